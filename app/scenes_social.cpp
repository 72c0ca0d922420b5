// The social screens: friends and user lists, the profile.
#include "play/main/main.h"
#include "social/friends/friendslist.h"

namespace {

const bool kSocialScenesAdded = [] {
  play::addSceneInstaller([] { friends::registerFriendsListScene(); });
  return true;
}();

}  // namespace
