// The chat scene and the private-message sessions list.
#include "play/main/main.h"
#include "social/chat/chat.h"
#include "social/pm/pmmessages.h"

namespace {

const bool kChatScenesAdded = [] {
  play::addSceneInstaller([] {
    chat::registerChatScene();
    pm::registerSessionsScene();
  });
  return true;
}();

}  // namespace
