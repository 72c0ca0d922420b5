// The invitation list, with the join checks it borrows from the server lists.
#include "app/invites_join.h"
#include "play/main/main.h"
#include "social/invites/invites.h"

namespace {

const bool kInvitesSceneAdded = [] {
  play::addSceneInstaller([] {
    app::plantInviteJoinChecks();
    social::invites::registerInvitesScene();
  });
  return true;
}();

}  // namespace
