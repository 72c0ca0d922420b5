#include "servers/instant/list.h"

#include "ui/scene_registry.h"

namespace servers::instant {

engine::ObjectPtr newInstantServers(const engine::Json&) { return engine::newGroup(); }

void registerInstantServersScene() { sceneward::registerScene(kInstantServersScene, newInstantServers); }

}  // namespace servers::instant
