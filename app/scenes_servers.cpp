// The server-list screens: the home page, the instant-server list and the PocketMine directory, registered
// with start-up before the first scene change.
#include "play/main/main.h"
#include "servers/home.h"
#include "servers/instant/list.h"
#include "servers/pocketmine/directory.h"

namespace {

const bool kServerScenesAdded = [] {
  play::addSceneInstaller([] {
    servers::registerHomeScene();
    servers::instant::registerInstantServersScene();
    servers::registerPocketMineScene();
  });
  return true;
}();

}  // namespace
