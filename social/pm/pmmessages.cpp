#include "social/pm/pmmessages.h"

#include <cmath>

#include "social/chat/conversation.h"
#include "ui/scene_registry.h"

namespace pm {

std::string cutLastMessage(const std::string& text, float scaleFrom320) {
  const int keep = static_cast<int>(std::floor(30 * scaleFrom320)) - 1;
  return chat::firstCharacters(text, keep > 0 ? static_cast<size_t>(keep) : 0);
}

engine::ObjectPtr newSessions(const engine::Json&) { return engine::newGroup(); }

void registerSessionsScene() { sceneward::registerScene(kSessionsScene, newSessions); }

}  // namespace pm
