#pragma once
// The game network (Game Center on iOS, Google Play game services on Android), simulated from the settings'
// "gameNetwork" object: who the local player is, whether sign-in fails. High scores are kept in a JSON file in
// the documents directory. Answers come one frame later, on the loop thread.
#include <functional>
#include <string>
#include <vector>

#include "engine/json.h"

namespace engine {

class Settings;

/// What the game network tells its listeners.
struct GameNetEvent {
  std::string type;          ///< "init", "login", "localPlayer", "setHighScore"
  bool data = false;         ///< for "init": signed in; for "login" and "setHighScore": it worked
  bool isError = false;      ///< the step failed
  std::string errorMessage;  ///< why
  std::string playerID;      ///< for "localPlayer"
  std::string alias;         ///< for "localPlayer"
};
using GameNetListener = std::function<void(const GameNetEvent&)>;

class GameNetwork {
 public:
  /// Reads gameNetwork.playerId, gameNetwork.alias and gameNetwork.signInFails.
  explicit GameNetwork(const Settings& s);

  /// Starts the service for "gamecenter" or "google"; the listener hears "init" with data = signed in.
  void init(const std::string& provider, GameNetListener listener);
  /// The Android user-initiated login; "login" with isError when it fails.
  void login(GameNetListener listener);
  /// Asks for the local player; "localPlayer" with its id and alias (isError when signed out).
  void requestLocalPlayer(GameNetListener listener);
  /// Submits a score; kept when higher than the stored one.
  void setHighScore(const std::string& leaderboardId, int64_t value, GameNetListener listener = nullptr);
  /// The best score stored for a leaderboard, 0 when none.
  int64_t highScore(const std::string& leaderboardId) const;
  /// Shows the leaderboards screen (recorded: there is none to draw).
  void showLeaderboards();

  /// The provider given to init, "" before.
  const std::string& provider() const { return provider_; }
  /// True after a successful init (and, for "google", a successful login).
  bool signedIn() const { return signedIn_; }
  /// How often showLeaderboards was called.
  int leaderboardsShown() const { return leaderboardsShown_; }

  /// Test control: makes init report signed out.
  void setSignInFails(bool fails) { signInFails_ = fails; }
  /// Test control: makes login answer with an error.
  void setLoginFails(bool fails) { loginFails_ = fails; }
  /// Test control: changes the local player (as after a resume with another account).
  void setPlayer(const std::string& playerId, const std::string& alias);

 private:
  void later(GameNetListener listener, GameNetEvent ev);
  std::string scoresPath() const;
  std::string provider_;
  std::string playerId_, alias_;
  bool signInFails_ = false, loginFails_ = false, signedIn_ = false;
  int leaderboardsShown_ = 0;
};

/// The current runtime's game network.
GameNetwork& gameNetwork();

}  // namespace engine
