#include "plugins/minecraft.h"

#include "plugins/minecraft_simulated.h"

namespace plugins {

std::shared_ptr<MinecraftPlugin> loadMinecraftPlugin(const std::string& kind) {
  if (kind == "simulated") return std::make_shared<SimulatedMinecraftPlugin>();
  // No native plug-in of that kind here: the app runs on without game networking.
  return std::make_shared<NullMinecraftPlugin>();
}

}  // namespace plugins
