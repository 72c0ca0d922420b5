#pragma once
// The scene "profile": one user's profile, from the scene properties `fetchUdid`, `fetchNick`, `fetchUserid`
// and `prevScene`. It shows the banner, the avatar, the nickname, the online status, the friends and favourited
// counts and the server artwork. Another user's profile carries the friend button (the backend decides each
// change), the PM button and the More sheet that blocks or bans; the own profile leads to the notifications,
// the account settings and the hosting screen.
#include <functional>
#include <string>

#include "engine/display.h"
#include "engine/json.h"

namespace profile {

inline constexpr const char* kProfileScene = "profile";

/// Builds the scene afresh from the scene-property stack.
engine::ObjectPtr newProfile(const engine::Json& params);

/// Registers the scene with the scene manager.
void registerProfileScene();

/// The friend button to show for an `isFriend` value: "addFriend", "addFriendRequest", "addedFriend",
/// "addFriendAccept", or "" for none.
std::string friendButtonFor(const engine::Json& isFriend);

/// Where the own profile's "Change nickname" goes; the nickname editor plants it. Empty: the choice does nothing.
std::function<void()>& changeNicknameSlot();

}  // namespace profile
