#include "social/chat/chat.h"
#include "ui/scene_registry.h"

namespace chat {

engine::ObjectPtr newChat(const engine::Json&) { return engine::newGroup(); }

void registerChatScene() { sceneward::registerScene(kChatScene, newChat); }

}  // namespace chat
