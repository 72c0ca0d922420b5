// The executable's screens: the scene layers sit above the start-up code, so the executable hands their
// registration to start-up, which runs it before the first scene change.
#include "play/commandslist/commandslist.h"
#include "play/host/host_screen.h"
#include "play/main/main.h"

namespace {

const bool kScenesAdded = [] {
  play::addSceneInstaller([] {
    play::registerCommandsListScene();
    play::host::registerHostScene();
  });
  return true;
}();

}  // namespace
