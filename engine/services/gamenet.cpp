/*
 * Simulates a game network from a few flags and keeps the best score of each leaderboard in one
 * JSON file. A request changes its state or writes the file at once, then hands the answer to
 * later(), which posts it to the loop. signedIn() and highScore() can therefore be ahead of what
 * the listener has heard. Scores are not cached: each score call reads the file again.
 */
#include "engine/services/gamenet.h"

#include "engine/runtime.h"
#include "engine/services/files.h"
#include "engine/services/settings.h"

namespace engine {
namespace {
constexpr const char* kScoresFile = "gamenetwork-scores.json";
}

GameNetwork::GameNetwork(const Settings& s)
    : playerId_(s.getString("gameNetwork.playerId", "G:1001")),
      alias_(s.getString("gameNetwork.alias", "Player")),
      signInFails_(s.getBool("gameNetwork.signInFails", false)) {}

void GameNetwork::later(GameNetListener listener, GameNetEvent ev) {
  if (!listener) return;
  // The posted function owns its listener and event, so neither depends on the caller's variables.
  // Answers arrive in the order of the requests.
  rt().post([listener = std::move(listener), ev = std::move(ev)] { listener(ev); });
}

void GameNetwork::init(const std::string& provider, GameNetListener listener) {
  provider_ = provider;
  GameNetEvent ev;
  ev.type = "init";
  if (provider != "gamecenter" && provider != "google") {
    ev.isError = true;
    ev.errorMessage = "unknown provider " + provider;
  } else {
    // With sign-in working, "gamecenter" is signed in from here, while "google" gets data = true
    // but signedIn_ stays false until login().
    ev.data = !signInFails_;
    // Google's sign-in completes with the user's login; Game Center's with init.
    signedIn_ = ev.data && provider == "gamecenter";
  }
  later(std::move(listener), ev);
}

void GameNetwork::login(GameNetListener listener) {
  GameNetEvent ev;
  ev.type = "login";
  if (loginFails_ || signInFails_) {
    ev.isError = true;
    ev.errorMessage = "sign-in failed";
  } else {
    ev.data = true;
    signedIn_ = true;
  }
  later(std::move(listener), ev);
}

void GameNetwork::requestLocalPlayer(GameNetListener listener) {
  GameNetEvent ev;
  ev.type = "localPlayer";
  if (signInFails_) {
    ev.isError = true;
    ev.errorMessage = "not signed in";
  } else {
    ev.playerID = playerId_;
    ev.alias = alias_;
  }
  later(std::move(listener), ev);
}

std::string GameNetwork::scoresPath() const { return pathFor(kScoresFile, BaseDir::Documents); }

int64_t GameNetwork::highScore(const std::string& leaderboardId) const {
  auto text = files::readPath(scoresPath());
  Json j = text ? parseJson(*text) : Json();
  return json::integer(j, leaderboardId, 0);
}

void GameNetwork::setHighScore(const std::string& leaderboardId, int64_t value, GameNetListener listener) {
  auto text = files::readPath(scoresPath());
  Json j = text ? parseJson(*text) : Json::object();
  // Content that is not a JSON object is dropped, so the keyed assignment below has an object to
  // work on.
  if (!j.is_object()) j = Json::object();
  bool ok = true;
  const Json& kept = json::member(j, leaderboardId);
  // With 50 stored, submitting 40 or 50 writes nothing and still reports success, while 60
  // replaces it. Without a stored number any value is kept, even a negative one.
  if (!kept.is_number() || json::toInteger(kept, 0) < value) {
    j[leaderboardId] = value;
    // Writes back the whole object just read, so the scores of other leaderboards are carried
    // over.
    ok = files::writePath(scoresPath(), j.dump(2));
  }
  GameNetEvent ev;
  ev.type = "setHighScore";
  ev.data = ok;
  ev.isError = !ok;
  if (!ok) ev.errorMessage = "cannot store the score";
  later(std::move(listener), ev);
}

void GameNetwork::showLeaderboards() { ++leaderboardsShown_; }

void GameNetwork::setPlayer(const std::string& playerId, const std::string& alias) {
  playerId_ = playerId;
  alias_ = alias;
}

GameNetwork& gameNetwork() { return rt().get<GameNetwork>(); }

}  // namespace engine
