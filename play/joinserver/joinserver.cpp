#include "play/joinserver/joinserver.h"

#include <iostream>

#include "core/creator/event_bus.h"
#include "core/creator/scene_stack.h"
#include "core/globals.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"

namespace play::joinserver {
namespace {

using engine::Json;
namespace json = engine::json;

std::optional<std::string> cacheName(const char* prefix, const Json& userId, int64_t seconds) {
  auto id = json::wholeNumberId(userId);
  if (!id || id->empty() || (*id)[0] == '-') return std::nullopt;
  return std::string(prefix) + *id + "-" + std::to_string(seconds) + ".jpg";
}

}  // namespace

std::optional<std::string> avatarFileName(const Json& userId, int64_t seconds) {
  return cacheName("av-joinserver-", userId, seconds);
}

std::optional<std::string> artworkFileName(const Json& userId, int64_t seconds) {
  return cacheName("aw-server-", userId, seconds);
}

void openServerPage(const Json& roomId) {
  const std::string from = sceneward::getCurrScene();
  creator::dispatchEvent("clearLocalTimersAndListeners");
  creator::sceneStack::insert({{"prevScene", from}, {"server", roomId}});
  sceneward::changeScene(kJoinServerScene, "overFromRightNew");
}

void leaveServer() {}

engine::ObjectPtr newJoinServer(const Json&) {
  ++core::globals().session;
  return engine::newGroup();
}

void registerJoinServerScene() { sceneward::registerScene(kJoinServerScene, newJoinServer); }

}  // namespace play::joinserver
