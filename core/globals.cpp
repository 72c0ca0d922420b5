#include "core/globals.h"

#include <cmath>
#include <iostream>

#include "core/config.h"
#include "core/signal.h"
#include "engine/runtime.h"
#include "engine/services/device.h"
#include "engine/services/settings.h"
#include "engine/services/sound.h"
#include "plugins/minecraft.h"

namespace core {
namespace {

constexpr const char* kNewUserJoinedSound = "sfx/newuserjoined.mp3";
constexpr int kDefaultSignallingPort = 19132;

// Debian stand-ins for the fonts the app ships on Android (the Roboto family of fonts-roboto-unhinted) and for the
// two faces the engine's name table does not know on other platforms.
constexpr const char* kRobotoDir = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/";
constexpr const char* kLiberationDir = "/usr/share/fonts/truetype/liberation2/";
constexpr const char* kDejaVuDir = "/usr/share/fonts/truetype/dejavu/";

struct Store {
  Globals record;
  bool made = false;    // the record reflects a device (deriveDeviceFields ran on it)
  bool loaded = false;  // loadGlobals made it, with its clients
};

Store& store() {
  static Store s;
  return s;
}

void freshRecord(Globals& g) {
  g = Globals{};
  if (engine::Runtime::exists()) deriveDeviceFields(g);
}

}  // namespace

const std::vector<Command>& defaultCommands() {
  static const std::vector<Command> table = {
      {".b or .ban", "ban", false, "Ban player.", ".b or .ban <Playername>"},
      {".co or .coord", "coord", false, "Get user coordinates.",
       ".co or .coord [<Playername>]. If no playername is set command will list all users coordinates."},
      {".cr or .creative", "creative", false, "Enable creative mode for player.",
       ".cr or .creative enable/disable p<Playername>."},
      {".e or .effect", "effect", false, "Apply effect to player.", ".e or .effect e<EffectID> p<Playername>."},
      {".f or .fly", "fly", false, "Enable fly mode for player.", ".f or .fly enable/disable p<Playername>."},
      {".g or .give", "give", false, "Give item to player.", ".g or .give c<Amount> i<ItemID> p<Playername>."},
      {".h or .help", "help", false, "Show command help.", ".h or .help"},
      {".i or .info", "info", false, "Show world info.", ".i or .info"},
      {".kic or .kick", "kick", false, "Kick player.", ".kic or .kick <Playername>."},
      {".kil or .kill", "kill", false, "Kill player.", ".kil or .kill <Playername>."},
      {".li or .list", "list", false, "List all players and the permissions group they are in.", ".li or .list"},
      {".lo or .lock", "lock", false, "Make player unable to move.", ".lo or .lock enable/disable p<Playername>."},
      {".pe or .perm", "perm", false, "Move player to permissions group.", ".pe or .perm g<Group> p<Playername>."},
      {".pv or .pvp", "pvp", false, "Allow/Don't allow player to attack other players.",
       ".pv or .pvp enable/disable p<Playername>."},
      {".r or .restrict", "restrict", false, "Restrict player from breaking and placing blocks.",
       ".r or .restrict enable/disable p<Playername>."},
      {".t or .teleport", "teleport", false, "Teleport player.",
       ".t or .teleport p<Playername> x<XCoordinate> y<YCoordinate>. Hosts can currently not be teleported. Coming "
       "asap!"},
      {".va or .vaccept", "vaccept", true, "Accept voice request from player (Host only).",
       ".va or .vaccept <Playername>."},
      {".vd or .vdecline", "vdecline", true, "Decline voice request from player (Host only).",
       ".vd or .vdecline <Playername>."},
      {".vl or .vlist", "vlist", true, "Show list of pending voice requests (Host only).", ".vl or .vlist"},
      {".vo or .voice", "voice", false, "Enable/Disable voice for player.",
       ".vo or .voice enable/disable p<Playername>. After accepting a voice request, use this command to "
       "enable/disable voice for player."},
  };
  return table;
}

const std::map<std::string, bool>& defaultImgSuffixes() {
  static const std::map<std::string, bool> table = {
      {"pm", false}, {"wh", false}, {"tp", true}, {"ti", true}, {"av", true},  {"avl", false}, {"pp", true},
      {"ppu", true}, {"fs", false}, {"au", true}, {"aw", true}, {"awu", true}, {"ca", false},  {"su", true},
  };
  return table;
}

Fonts fontsFor(const std::string& os) {
  const std::string roboto = kRobotoDir;
  if (os == "Android") {
    return {roboto + "Roboto-Regular.ttf",     roboto + "Roboto-Bold.ttf",
            roboto + "Roboto-BoldItalic.ttf",  roboto + "Roboto-Thin.ttf",
            roboto + "Roboto-Light.ttf",       roboto + "Roboto-Italic.ttf",
            roboto + "Roboto-LightItalic.ttf", std::string(kDejaVuDir) + "DejaVuSans-Bold.ttf"};
  }
  const std::string liberation = kLiberationDir;
  return {"HelveticaNeue",
          "HelveticaNeue-Bold",
          liberation + "LiberationSans-BoldItalic.ttf",
          roboto + "Roboto-Thin.ttf",
          "HelveticaNeue-Light",
          liberation + "LiberationSans-Italic.ttf",
          roboto + "Roboto-LightItalic.ttf",
          "Arial Rounded MT Bold"};
}

void deriveDeviceFields(Globals& g) {
  const engine::ScreenConfig& screen = engine::rt().screen();
  g._W = screen.contentWidth;
  g._H = screen.contentHeight;

  engine::DeviceInfo info;
  if (auto* d = engine::rt().find<engine::Device>()) info = d->info();
  g.model = info.model;
  g.pixelHeight = info.pixelHeight;
  g.os = info.platform;
  g.environment = info.environment;
  g.appstore = info.targetStore == "none" ? "google" : info.targetStore;
  g.statusBarHeight = info.statusBarHeight;

  float fallbackScale = screen.pixelScale > 0 ? 1.0f / screen.pixelScale : 1.0f;
  g.contentScaleX = info.pixelWidth > 0 ? g._W / static_cast<float>(info.pixelWidth) : fallbackScale;
  g.contentScaleY = info.pixelHeight > 0 ? g._H / static_cast<float>(info.pixelHeight) : fallbackScale;

  bool iPhoneLike = g.model == "iPhone" || g.model == "iPod touch";
  g.isiPhone5 = iPhoneLike && g.pixelHeight == 1136;
  g.isiPhone6 = iPhoneLike && g.pixelHeight == 1334;
  g.isiPhone6P = iPhoneLike && g.pixelHeight == 1920;
  g.imgSuff = launchImageSuffix(g.model, g.pixelHeight);

  g.scaleFrom320 = g._W / 320.0f;
  g.pocketMineServersImageHeight = std::floor(40 * g.scaleFrom320);
  g.profilePictureSize = {g._W, std::floor(85 * g.scaleFrom320)};
  g.slideViewSize = {g._W, std::floor(160 * g.scaleFrom320)};

  g.fonts = fontsFor(g.os);

  if (auto* s = engine::rt().find<engine::Settings>()) {
    g.onelink = s->getString(g.appstore == "google" ? "rateStoreLinkGoogle" : "rateStoreLinkApple");
    g.appToken = s->getString("appToken");
  }
}

Globals& globals() {
  Store& s = store();
  if (!s.made && engine::Runtime::exists()) {
    freshRecord(s.record);
    s.made = true;
  }
  return s.record;
}

Globals& loadGlobals() {
  Store& s = store();
  if (s.loaded) return s.record;
  Globals& g = s.record;
  freshRecord(g);
  s.made = true;
  s.loaded = true;

  if (auto* snd = engine::rt().find<engine::Sound>()) g.newUserJoinedServerSound = snd->load(kNewUserJoinedSound);

  const engine::Settings* settings = engine::rt().find<engine::Settings>();
  bool simulator = g.environment == "simulator";
  std::string host = settings ? settings->getString("signallingHost", "127.0.0.1") : "127.0.0.1";
  int port =
      settings ? static_cast<int>(settings->getInt("signallingPort", kDefaultSignallingPort)) : kDefaultSignallingPort;
  g.signal = makeSignalClient(host, port, simulator);
  // In the simulator nothing is loaded and callers skip every plug-in operation; on a device a plug-in that
  // cannot be loaded is replaced by the do-nothing substitute so the app still runs.
  if (!simulator) {
    g.minecraft = plugins::loadMinecraftPlugin(settings ? settings->getString("plugin") : "");
    if (!g.minecraft) g.minecraft = std::make_shared<plugins::NullMinecraftPlugin>();
  }
  return g;
}

void resetGlobals() {
  Store& s = store();
  freshRecord(s.record);
  s.made = engine::Runtime::exists();
  s.loaded = false;
}

bool has_all_strings(const engine::Json& record, const std::vector<std::string>& names) {
  if (!record.is_object()) return false;
  for (const auto& name : names) {
    auto it = record.find(name);
    if (it == record.end() || !it->is_string()) return false;
  }
  return true;
}

engine::Json Switch::caseof(const Cases& cases) const {
  auto entry = [&](const engine::Json& key) -> const Case* {
    for (const auto& [k, fn] : cases) {
      if (k == key) return &fn;
    }
    return nullptr;
  };
  bool isSet = !value.is_null() && value != false;
  const Case* taken = isSet ? entry(value) : entry("missing");
  if (!taken) taken = entry("default");
  if (!taken || !*taken) return nullptr;
  return (*taken)(value, *this);
}

}  // namespace core
