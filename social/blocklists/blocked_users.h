#pragma once
// The block list and the ban list: one screen template for the users the signed-in user has blocked and the
// users banned from the servers the user hosts. A tap on a user asks whether to lift the block or the ban; the
// backend toggles it and the row goes when the answer names the user as taken off. The fetched list is
// searched on the device by nickname.
#include <string>

#include "engine/display.h"
#include "engine/json.h"

namespace social {

/// Everything in which the two screens differ.
struct BlockedUsersKind {
  std::string scene;          ///< "blocklist" or "banlist"
  std::string title;          ///< the toolbar's title
  std::string listRequest;    ///< the request that fetches the list
  std::string ownKey;         ///< the key under which the own udid goes in both requests
  std::string toggleRequest;  ///< the request that takes a user off
  std::string userKey;        ///< the key of the row's udid in the toggle request
  std::string takenOff;       ///< the answer that takes the user off
  std::string question;       ///< the question's title; its message is question-verb, the nickname and "?"
  std::string verb;           ///< "Unblock" or "Unban": the question's message and its second button
  std::string confirmTitle, confirmMessage;
  bool showsInGameName = false;  ///< the row's second line "In game username of player: " + the in-game name
  std::string fetchingText, emptyText, emptyRowId, searchFieldId;
  std::string cachePlace;    ///< the avatar cache's place: files "av-<place>-<id>-<time>.jpg"
  std::string tutorialFlag;  ///< the first-visit flag in the app data's `tutorials`
  std::string overlayTitle, overlayText;
};

/// The block list's words, requests and keys.
const BlockedUsersKind& blockListKind();
/// The ban list's.
const BlockedUsersKind& banListKind();

/// True when `nickname` passes the search `search`: an empty search passes everything; otherwise the search
/// must occur in the nickname, ASCII letters compared without case, every other character as it is.
bool nicknameMatches(const std::string& nickname, const std::string& search);

/// Registers the scenes "blocklist" and "banlist".
void registerBlockedUsersScenes();
/// Builds a visit of one of the two scenes.
engine::ObjectPtr newBlockedUsers(const BlockedUsersKind& kind);

}  // namespace social
