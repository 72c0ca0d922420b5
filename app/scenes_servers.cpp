// The server-list screens: the home page, the instant-server list, the PocketMine directory and the recently
// played and favourite lists, registered with start-up before the first scene change.
#include "play/main/main.h"
#include "servers/home.h"
#include "servers/instant/list.h"
#include "servers/personal/personal_list.h"
#include "servers/pocketmine/directory.h"

namespace {

const bool kServerScenesAdded = [] {
  play::addSceneInstaller([] {
    servers::registerHomeScene();
    servers::instant::registerInstantServersScene();
    servers::registerPocketMineScene();
    servers::personal::registerPersonalServersScene();
  });
  return true;
}();

}  // namespace
