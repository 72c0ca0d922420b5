#pragma once
// The invitation list ("INVITES"): the invitations that hosts sent the signed-in user, a page at a time. Each
// row shows the inviter's avatar, whether the inviter's room is live now (from the shared room list, followed
// on every "updateInstantServers") or OFFLINE, the server's name, the inviter and the day. Unread invitations
// stand on the light green of the social lists. A tap marks the invitation read and, once the backend confirms,
// runs the instant-server join checks against the inviter's live room; the button at the top marks all read.
//
// The join checks belong to the server lists. This screen reaches them through joinChecksSlot(), which the app
// plants at start-up (app/invites_join.h), so that the social screens never include the server screens.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/display.h"
#include "engine/json.h"

namespace social::invites {

/// The scene's name in the registry.
inline constexpr const char* kInvitesScene = "invites";
/// The app event that fetches the page now in the list's `page` (heard only by the scene).
inline constexpr const char* kFetchInvitesEvent = "fetchInvites";
/// The loading row's text until the first answer.
inline constexpr const char* kFetchingInvites = "Fetching invites";
/// The empty list's text.
inline constexpr const char* kNoInvites = "You have not received any invites yet";
/// The row ids.
inline constexpr const char* kCheckAllRowId = "checkAllRow";
inline constexpr const char* kLoadingRowId = "loadinginvites";
inline constexpr const char* kLoadingMoreRowId = "loadingmoreinvites";
inline constexpr const char* kEmptyRowId = "noinvites";
inline constexpr const char* kInviteRowId = "invitesRow";

/// The join checks of an invitation: `roomId` and `hostUdid` from the invitation, `liveRoom` the inviter's
/// room in the latest room list (null when the inviter hosts none now).
using JoinChecks =
    std::function<void(const engine::Json& roomId, const std::string& hostUdid, const engine::Json* liveRoom)>;
/// Where the app plants the join checks; empty until then (a tap then joins nothing).
JoinChecks& joinChecksSlot();

/// The day of an invitation: `timestamp` (Unix seconds) as "%Y-%m-%d" in local time; "" when it is no number.
std::string inviteDate(const engine::Json& timestamp);
/// The server's name as a row shows it: the live room's `serverName` when `liveRoom` is given (the inviter is
/// live and this is the inviter's first invitation in the list), else the nickname + "'s server"; cut to
/// floor(30 * scaleFrom320) - 1 whole characters.
std::string serverNameLabel(const engine::Json& invite, const engine::Json* liveRoom, float scaleFrom320);
/// True when the room announces a password: anything but an empty (or absent) value.
bool announcesPassword(const engine::Json& publicData);
/// The pill's platform mark: "serverlist-ios-white.png" for "apple", "serverlist-android-white.png" otherwise.
std::string platformMark(const engine::Json& platform);
/// The pill's connection mark: "serverlist-3g-white.png" or "serverlist-wifi-white.png"; "" for any other
/// announced type (no mark is drawn).
std::string connectionMark(const engine::Json& connectionType);

/// Registers the scene "invites".
void registerInvitesScene();
/// Builds the scene's root group for one visit.
engine::ObjectPtr newInvites(const engine::Json& params);

}  // namespace social::invites
