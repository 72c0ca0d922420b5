// The snake game, the guide and the server submission form join the executable's scenes.
#include "play/main/main.h"
#include "servers/guide/guide.h"
#include "servers/snake/snake_scene.h"
#include "servers/submit/submit_form.h"

namespace {

const bool kExtraScenesAdded = [] {
  play::addSceneInstaller([] {
    servers::snake::registerSnakeScene();
    servers::guide::registerGuideScene();
    servers::submit::registerSubmitScene();
  });
  return true;
}();

}  // namespace
