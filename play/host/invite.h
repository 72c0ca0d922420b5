#pragma once
// Friend invitations: the "INVITE FRIENDS" section of the hosting screen. It lists the user's friends page by
// page, searches them, lets the user mark those to invite, and sends `inviteFriends` once the room exists:
// at once when the session controller dispatches "inviteFriends" after the room is confirmed, or from the
// INVITE button while a room is hosted.
//
// Invitations never carry the room password: a private room is marked "*", and the invitee types the
// password as anyone joining does.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display.h"
#include "engine/json.h"
#include "ui/widgets/table_view.h"

namespace play::host {

/// The password an invitation carries: "" for a public room, the marker "*" for a private one.
std::string invitationPassword(const std::string& realPassword);
/// A nickname as a friend row shows it: with N = floor(26 * scaleFrom320), fewer than N characters whole,
/// otherwise the first N - 1 characters and "...". Counts UTF-8 characters.
std::string shortNickname(std::string_view nickname, float scaleFrom320);
/// The avatar cache file of a friend: "av-host-" + id + "-" + seconds + ".jpg" when the backend's `id` is a whole
/// number; none otherwise (the row then shows the missing-avatar picture).
std::optional<std::string> friendAvatarFile(const engine::Json& id, int64_t seconds);

/// What the friends section reaches on its screen.
struct FriendsSectionOptions {
  std::weak_ptr<widgets::TableView> list;  ///< the screen's list; the section's rows sit before its padding row
  bool hosting = false;                    ///< hosting mode: marking a friend shows or hides INVITE
  int64_t session = 0;                     ///< the visit's session value
  std::string section = "host";            ///< the scene property `section`, sent with every page request
  /// Shows (true) or hides the INVITE button beside CLOSE SERVER; hosting mode only.
  std::function<void(bool show)> makeInviteBtn;
  /// Scrolls the list so that the row's lower edge lies `distance` below its top, then opens the field.
  std::function<void(const char* rowId, float distance)> moveListToRowID;
  /// Leaves the screen backwards (after "Invited!").
  std::function<void()> leaveScreen;
};

class FriendsSection;
using FriendsSectionPtr = std::shared_ptr<FriendsSection>;

/// Adds the section's header and its loading row "Fetching friends..." to the end of the list (the screen adds
/// its padding row after them) and registers the listeners of "getFriends" and "inviteFriends". The first page
/// is asked for by requestFirstPage, once the scene change has finished.
FriendsSectionPtr addFriendsSection(widgets::TableView& list, const FriendsSectionOptions& options);
/// Asks for the first page of friends.
void requestFirstPage(const FriendsSectionPtr& section);
/// The list's scroll listener hands every event here: near the end of the rows the next page is asked for.
void onFriendsListScroll(const FriendsSectionPtr& section);
/// Sends `inviteFriends` for the marked friends, while the screen is current and the user is signed in;
/// `fromButton` (INVITE) then shows "Invited!", whose "Ok" leaves the screen.
void sendInvitations(const FriendsSectionPtr& section, bool fromButton);
/// The `udid` of every marked friend, in list order.
std::vector<std::string> markedFriends(const FriendsSection& section);

/// The INVITE button beside CLOSE SERVER: `show` true halves the bar (a group whose first child is its
/// background and whose second is its label) and slides INVITE in; false slides it out. Anything else does
/// nothing. `onInvite` runs on INVITE's release.
void makeInviteBtn(engine::Group& closeBar, bool show, std::function<void()> onInvite);

}  // namespace play::host
