// The social screens: friends and user lists, the profile.
#include "play/main/main.h"
#include "social/friends/friendslist.h"
#include "social/profile/profile.h"

namespace {

const bool kSocialScenesAdded = [] {
  play::addSceneInstaller([] {
    friends::registerFriendsListScene();
    profile::registerProfileScene();
  });
  return true;
}();

}  // namespace
