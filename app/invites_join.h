#pragma once
// The invitation list runs the instant-server join checks of the server lists, in the form the invitations
// need: the inviter's room is taken from the latest room list (offline when there is none, full from its
// player count, password and version code from its announcement), and the invitation's own room id is joined.
// The app plants this in the list's slot, so that the social screens never include the server screens.
#include "servers/instant/row.h"
#include "social/invites/invites.h"

namespace app {

inline servers::instant::JoinRules inviteJoinRules() {
  servers::instant::JoinRules r;
  r.offlineHeader = "Offline";
  r.offlineMessage = "The server is currently offline. Please wait for the hoster to rehost it.";
  r.fullHeader = "Server is full";
  r.fullMessage =
      "The server is full and can no longer be joined. Please wait for a player to leave the server before retrying "
      "to join again.";
  r.checkFullInSimulator = true;
  r.passwordInSimulator = true;
  return r;
}

inline void plantInviteJoinChecks() {
  social::invites::joinChecksSlot() = [](const engine::Json& roomId, const std::string& hostUdid,
                                         const engine::Json* liveRoom) {
    servers::instant::JoinTarget target;
    target.roomId = roomId;
    target.hostUdid = hostUdid;
    target.offline = liveRoom == nullptr;
    if (liveRoom) {
      const engine::Json pd = engine::json::object(*liveRoom, "public_data");
      target.full = servers::instant::connectedOf(*liveRoom) >= servers::instant::kRoomCapacity;
      target.isPrivate = servers::instant::hasPassword(pd);
      target.versionCode = engine::json::member(pd, "appServersVersionCode");
    }
    servers::instant::runJoinChecks(target, inviteJoinRules());
  };
}

}  // namespace app
