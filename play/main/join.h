#pragma once
// Joining a server: joinServer("instant", ...) links to a host's phone through the plug-in after the ban check;
// joinServer("pocketmine", ...) has the plug-in connect to a dedicated server. Both open the joining window
// with its 60 s countdown and arm the join time-out; the session controller finishes a join when the plug-in
// reports the link up.
#include <functional>
#include <string>

#include "engine/json.h"

namespace play {

/// How long a join may take before it is given up, in ms (the window counts the same time down).
constexpr double kJoinTimeoutMs = 60000;
/// How long the joining panel fades before "Join timed out" shows, in ms.
constexpr double kJoinTimeoutFadeMs = 500;
/// The port of a PocketMine server whose port is not a number.
constexpr int kDefaultPocketMinePort = 19132;

/// The latest join that started.
struct PendingJoin {
  std::string kind;                ///< "instant" or "pocketmine"; "" before the first join
  engine::Json serverID;           ///< the host's udid or the PocketMine server's backend id
  std::function<void()> onJoined;  ///< the caller's follow-up once joined; may be empty
  std::string password;            ///< what the user typed for a private room, "" otherwise
  bool running = false;            ///< true from the start until it is joined, cancelled, timed out or refused
};

/// The latest join (kept after it ended: the joined report reads its kind and serverID).
const PendingJoin& pendingJoin();
/// True while a join is running (see PendingJoin::running).
bool joinRunning();
/// The room the offer goes to: room_id of the running instant join once the ban check passed; null before.
const engine::Json& joiningRoomId();
/// Marks the running join ended (joined or refused); nothing is cancelled.
void endRunningJoin();

/// Starts a join of `kind` with `options` ({room_id, serverID, password} or {ip, port, serverID}); `onJoined`
/// runs once joined. An instant join needs sign-in (the prompt shows otherwise); other kinds do nothing.
void joinServer(const std::string& kind, const engine::Json& options, std::function<void()> onJoined);
/// Arms the join time-out (kJoinTimeoutMs) in globals().timeoutTimer, replacing one that is armed.
void setTimeoutTimer();
/// Cancels the armed join time-out and clears globals().timeoutTimer.
void cancelTimeoutTimer();
/// The cancel step of the joining window: the plug-in stops the attempt, "join.close" goes to the signalling
/// server and the time-out is cancelled.
void cancelJoin();

/// Runs the continuation of a join after an interstitial advert (Android only). Start-up plants the advert
/// module here; when nothing is planted the join goes on at once.
std::function<void(std::function<void()> continuation)>& showAdBeforeJoin();

/// Tests: forgets the pending join and the joining room.
void resetJoinForTests();

}  // namespace play
