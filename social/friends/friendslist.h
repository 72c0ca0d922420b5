#pragma once
// The scene "friendslist": a paged list of users in one of four sections, named by the scene property
// `section` its opener pushes: "friends" (the friends of `fetchUdid`), "composenewpm" (the user's own friends,
// to pick the partner of a new private conversation), "whoisonline" (the users online now) and
// "importFriends" (the users found in the other app, kept in the shared state's `importedFriends`).
//
// A row shows avatar, online dot, platform mark and nickname, and for a signed-in user outside "composenewpm"
// a friend button whose request the backend decides. A tap opens the user's profile, or in "composenewpm" the
// private conversation.
#include <string>

#include "engine/display.h"
#include "engine/json.h"

namespace friends {

/// The scene's name.
inline constexpr const char* kFriendsListScene = "friendslist";

/// Builds the scene afresh from the scene-property stack.
engine::ObjectPtr newFriendsList(const engine::Json& params);

/// Registers the scene with the scene manager.
void registerFriendsListScene();

/// The text of the empty list's row for a section, search text, viewed user and signed-in user.
std::string emptyListText(const std::string& section, const std::string& searchString, const std::string& fetchUdid,
                          const std::string& fetchNick, const std::string& ownUdid);

/// The look of a friend button for an `isFriend` value: the image name without ".png", "" for no button.
/// "loading" gives the empty look that carries a spinner.
std::string friendButtonImage(const engine::Json& isFriend);

}  // namespace friends
