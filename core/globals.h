#pragma once
// The app's one shared-state record: device and layout constants, colours and fonts of the platform, the
// settings the backend hands out at start-up, the signed-in identity, the social and play-session state, the
// dot-command table and the cache-prefix table. Every module reads and writes the fields directly; everything
// runs on the engine's one thread, so there is no locking.
//
// core::loadGlobals() makes the record for the app (it also opens the signalling socket and loads the
// game-networking plug-in); core::globals() returns it. Tests call core::resetGlobals() for a fresh record
// without any socket or plug-in.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/display.h"
#include "engine/json.h"
#include "engine/timer.h"

namespace core {

/// The `servers` of the app event "updateInstantServers" while the rooms are being fetched again after the
/// signalling link was lost: list screens show their loading state until a list arrives.
inline constexpr const char* kRoomListLoading = "loading";
class SignalClient;
}  // namespace core
namespace plugins {
class MinecraftPlugin;
}

namespace core {

/// A width and a height in content units.
struct Size {
  float width = 0;   ///< across
  float height = 0;  ///< down
};

/// The font name of each text role (a platform font name or a font file that engine::resolveFontPath knows).
struct Fonts {
  std::string regular;       ///< body text
  std::string bold;          ///< headers, buttons
  std::string boldItalic;    ///< emphasised headers
  std::string thin;          ///< large light numbers
  std::string light;         ///< secondary text
  std::string italic;        ///< quotes, hints
  std::string lightItalic;   ///< faint hints
  std::string arialRounded;  ///< the rounded bold face of titles and badges
};

/// One in-game dot command.
struct Command {
  std::string command;      ///< what a player types, short and long form (".b or .ban")
  std::string id;           ///< the identifier used in permission groups ("ban")
  bool isHostOnly = false;  ///< only the host may use it
  std::string description;  ///< one line for the commands list
  std::string usage;        ///< how to type it
};

/// The 20 dot commands, in their fixed order.
const std::vector<Command>& defaultCommands();
/// The cache kinds by file-name prefix: true = deleted at every scene change, false = kept for the run.
const std::map<std::string, bool>& defaultImgSuffixes();

/// The font names for a platform: the Android set when `os` is "Android", the other set otherwise.
Fonts fontsFor(const std::string& os);

struct Globals {
  // ---- engine-wide content size ----
  float _W = 320;  ///< content width in content units
  float _H = 480;  ///< content height in content units

  // ---- device and platform, fixed once the record is made ----
  std::string model;          ///< device model name as the platform reports it
  int pixelHeight = 0;        ///< screen height in device pixels
  bool isiPhone5 = false;     ///< an iPhone/iPod touch 1136 pixels high
  bool isiPhone6 = false;     ///< an iPhone/iPod touch 1334 pixels high
  bool isiPhone6P = false;    ///< an iPhone/iPod touch 1920 pixels high
  float contentScaleX = 1;    ///< content units per device pixel, across
  float contentScaleY = 1;    ///< content units per device pixel, down
  float scaleFrom320 = 1;     ///< _W / 320: scales sizes laid out for a screen 320 units wide
  std::string imgSuff;        ///< launch-image suffix: "-568h", "-667h", "-736h" or ""
  std::string os;             ///< platform name; only compared with "Android"
  std::string environment;    ///< run environment; only compared with "simulator"
  std::string appstore;       ///< target store ("apple", "google", ...); "none" reads "google"
  float statusBarHeight = 0;  ///< top status bar height in content units

  // ---- app ----
  std::string appname = "Zondrel For Minecraft";  ///< the app's name in texts
  std::string onelink;                            ///< the store link the rate prompt opens (a setting)
  /// The value of the request envelope's extra field: the shared-state field named like the envelope setting's
  /// key (loaded from the plain setting of that same name).
  std::string appToken;

  // ---- colours ----
  engine::Color UIDefaultColor{54 / 255.f, 64 / 255.f, 77 / 255.f};      ///< toolbars, selected tab, lines
  engine::Color UIDefaultTextColor{48 / 255.f, 48 / 255.f, 48 / 255.f};  ///< default text
  engine::Color defaultBgColor{246 / 255.f, 246 / 255.f, 246 / 255.f};   ///< screen background

  // ---- layout constants (content units unless stated) ----
  float toolbarHeight = 44;                 ///< top toolbar below the status bar
  float tabbarHeight = 50;                  ///< bottom tab bar
  float subMenuHeight = 32;                 ///< sub-menu bar under the toolbar
  float cornerBtnsSize = 36;                ///< square corner buttons of the toolbar
  float listLeftSpacing = 12;               ///< left and right margin of list cards
  float imgsWidth = 113;                    ///< instant-server thumbnail / category tile width
  float imgsHeight = 64;                    ///< instant-server thumbnail / category tile height
  float imgsScale = 1;                      ///< scale of those tiles; the home page stores its own
  float generalTextfieldInputHeights = 45;  ///< height of a one-line input row
  float pocketMineServersImageHeight = 40;  ///< banner height of a PocketMine card: floor(40 * scaleFrom320)
  float pocketmineTopGradientHeight = 30;   ///< dark gradient over the top of a large PocketMine card
  float pocketmineBottomBgHeight = 32;      ///< bottom bar of a PocketMine card
  Size profilePictureSize{320, 85};         ///< _W by floor(85 * scaleFrom320)
  Size slideViewSize{320, 160};             ///< _W by floor(160 * scaleFrom320)
  Size artworkSize{375, 186};               ///< a server artwork
  int avatarSize = 1024;                    ///< pixels of the square avatar saved for upload
  double initialSplashAnimDelay = 2000;     ///< ms before the splash fades / the first-launch animation
  int imageInView = 1;                      ///< promotion image the home carousel shows, kept across visits
  bool firstLaunchStartAnimation = true;    ///< until the home page has played its first-launch animation

  // ---- fonts ----
  Fonts fonts;  ///< font name of each role, for this platform

  // ---- bus and scene bookkeeping (the bus's listener store lives in the event-bus module) ----
  std::vector<std::string> listenersToRemove;  ///< app events whose listeners go at every scene change
  int64_t session = 0;                         ///< scene counter: every scene adds 1 when built
  bool sceneLoaded = true;                     ///< false while the scene manager changes scenes
  engine::Json appdata;                        ///< the AppData record; null until read at start-up

  // ---- counters in names of uploaded and cached images ----
  int avatarNr = 1;           ///< avatar upload file
  int profilePictureNr = 1;   ///< profile picture upload file
  int artworkNr = 1;          ///< artwork upload file
  int menuAvatarVersion = 1;  ///< the left menu's cached own avatar

  // ---- server settings (from getAppInfo) ----
  std::string identifier;                                     ///< server-given identifier
  engine::Json whatsHotCategories = engine::Json::array();    ///< PocketMine category names
  double backgroundRefreshTime = 0;                           ///< ms between background refreshes
  engine::Json promoImages = engine::Json::array();           ///< PromoImageRecord list
  engine::Json notificationHeaders = engine::Json::object();  ///< headers of in-app notifications
  engine::Json signInMessages = engine::Json::array();        ///< sign-in message texts
  bool isGoogleResize = true;                                 ///< image downloads go through the resizing proxy
  int64_t imageSizeLimit = 10485760;                          ///< largest pickable image, bytes
  double pmPollingTime = 5000;                                ///< ms between chat / conversation polls
  bool voiceFix = false;                                      ///< server flag

  // ---- identity (SignedInAccount) ----
  std::string udid;                 ///< game-network player id; "" when signed out
  int64_t userid = 0;               ///< numeric user id; 0 when signed out
  std::string nickname;             ///< "" when signed out
  std::string avatar_code;          ///< the user's avatar code; "" when signed out
  engine::Json gamecenter = false;  ///< sign-in state: false, "loading" or true
  int artwork = 0;                  ///< server artwork shown (1) or disabled (0)
  int onlineIndicator = 1;          ///< shows the user online
  int userSignInMessage = 0;        ///< chosen sign-in message, 0 = disabled
  std::string pushtoken;            ///< push device token; "" until registration delivers one

  // ---- social state ----
  engine::Json onlineFriends = "loading";                   ///< "loading" until the first refresh
  engine::Json userFriends = engine::Json::object();        ///< friend udid -> true
  engine::Json favInstantServers = engine::Json::object();  ///< host udid -> true
  engine::Json serversBanned = engine::Json::object();      ///< hosts who banned the user
  engine::Json newPMs = engine::Json::array();              ///< udids with unread private messages
  engine::Json importedFriends = engine::Json::array();     ///< UserRecords found in the other app
  engine::Json chatMsgsSent = engine::Json::array();        ///< times (s) of recent chat posts
  engine::Json lastMsgID;                                   ///< chat cursor; null until first fetched
  engine::TimerPtr backgroundRefreshT;                      ///< the background refresh timer

  // ---- play-session state ----
  engine::Json hostedServer;                                    ///< HostedServerRecord while hosting, else null
  engine::Json joinedServer;                                    ///< the joined server, else null
  engine::Json hosting_data;                                    ///< the hosted room's announced data
  engine::Json hosting_id;                                      ///< the hosted room's id
  engine::Json hosting_alert;                                   ///< id of the hosting alert
  engine::TimerPtr hosting_timer;                               ///< hosting retry timer
  engine::TimerPtr timeoutTimer;                                ///< the join time-out
  engine::Json serversCurrentlyHosted = engine::Json::array();  ///< RoomRecord list from the signalling server
  engine::Json playersInServerHosted = engine::Json::object();  ///< players in the hosted world
  int appServersVersionCode = 1;                                ///< room protocol version of hosted rooms
  int adsShowChance = 2;                                        ///< one in this many joins shows an advert
  int newUserJoinedServerSound = 0;                             ///< sound handle; 0 when not loaded

  /// Starts a join of `kind` ("instant" or "pocketmine") with `options` ({room_id, serverID, password} or
  /// {ip, port, serverID}); `onJoined` (may be empty) runs once the join has succeeded. Planted at start-up.
  std::function<void(const std::string& kind, const engine::Json& options, std::function<void()> onJoined)> joinServer;
  /// Arms the join time-out. Planted at start-up.
  std::function<void()> setTimeoutTimer;
  /// Cancels the join time-out. Planted at start-up.
  std::function<void()> cancelTimeoutTimer;

  // ---- scene manager slots, planted by sceneward::load() for the core builders (core cannot reach ui) ----
  /// Changes to the scene `name` with `effect` ("" for none); false when the scene cannot be made.
  std::function<bool(const std::string& name, const std::string& effect)> changeScene;
  /// The current scene's name.
  std::function<std::string()> getCurrScene;
  /// True when a scene of this name is compiled in.
  std::function<bool(const std::string& name)> hasScene;

  // ---- clients ----
  std::shared_ptr<core::SignalClient> signal;           ///< the signalling client; null until loadGlobals
  std::shared_ptr<plugins::MinecraftPlugin> minecraft;  ///< the plug-in or its substitute; null in the simulator

  // ---- tables ----
  std::vector<Command> commands = defaultCommands();               ///< the dot commands, fixed order
  std::map<std::string, bool> imgSuffixes = defaultImgSuffixes();  ///< cache kinds by file-name prefix
};

/// The one record. Before loadGlobals has run it is a record made from the current device (or the defaults
/// when no runtime exists), without clients.
Globals& globals();

/// Makes the record for the app, once per run: reads the device, sets every field to its initial value, picks
/// the fonts, creates the signalling client (which connects at once) and, unless the environment is
/// "simulator", loads the game-networking plug-in. A second call returns the record already made.
Globals& loadGlobals();

/// Tests: a fresh record in its initial state, derived from the current device if a runtime exists; no
/// signalling socket and no plug-in. The next loadGlobals makes the record again.
void resetGlobals();

/// Fills the device, layout and font fields of `g` from the current runtime's device and screen. Exposed for
/// the derivation tests; loadGlobals and resetGlobals call it.
void deriveDeviceFields(Globals& g);

/// False when `record` is not an object; otherwise true exactly when every name holds a text in it.
bool has_all_strings(const engine::Json& record, const std::vector<std::string>& names);

/// A listener for plug-in events {type, param}: when `handlers` has an operation under the event's type it is
/// called with (param, the whole event); other events are ignored. Works with any event type that has `type`
/// and `param` members (plugins::MinecraftEvent).
template <class Event>
std::function<void(const Event&)> create_event_listener_dispatch(
    std::map<int, std::function<void(const engine::Json& param, const Event& event)>> handlers) {
  return [handlers = std::move(handlers)](const Event& e) {
    auto it = handlers.find(e.type);
    if (it != handlers.end() && it->second) it->second(e.param, e);
  };
}

/// The value-dispatch helper: `switch_(value).caseof({{1, f}, {"default", g}, {"missing", h}})`.
class Switch {
 public:
  /// An operation of a case: gets the value and the switch object; its result is what caseof returns.
  using Case = std::function<engine::Json(const engine::Json& value, const Switch& self)>;
  /// The cases: a value and its operation. The keys "default" and "missing" are the fall-backs.
  using Cases = std::vector<std::pair<engine::Json, Case>>;

  explicit Switch(engine::Json value) : value(std::move(value)) {}

  /// A set value (anything but null or false) takes its own entry, else "default"; an unset one takes
  /// "missing", else "default". Runs what it took with (value, *this) and returns its result; null when it
  /// took nothing or an empty operation.
  engine::Json caseof(const Cases& cases) const;

  engine::Json value;  ///< the value being dispatched
};

/// Starts a value dispatch (see Switch).
inline Switch switch_(engine::Json value) { return Switch(std::move(value)); }

}  // namespace core
