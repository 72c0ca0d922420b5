// The hosting module and the running-server page, installed with the app's scenes.
#include "play/host/hosting.h"
#include "play/joinserver/joinserver.h"
#include "play/main/main.h"

namespace {

const bool kHostScenesAdded = [] {
  play::addSceneInstaller([] {
    play::host::installHosting();
    play::joinserver::registerJoinServerScene();
  });
  return true;
}();

}  // namespace
