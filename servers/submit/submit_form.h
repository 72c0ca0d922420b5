#pragma once
// The scene "submityourown": the form on which a signed-in user prepares a PocketMine server for the directory.
// A picture for the server's card (from the photo library or the user's own server artwork), previewed at the
// card's proportions; the server's address and port, checked with the live status query a moment after each
// edit and marked green or red; and a button that sends the lot to the backend (`submitServer`). Only a
// promotion of the home page opens it, by its scene name, pushing `prevScene`.
#include <functional>
#include <string>

#include "engine/display.h"
#include "engine/json.h"

namespace servers::submit {

/// The scene's name in the registry.
inline constexpr const char* kSubmitScene = "submityourown";
/// The three outcomes of a server's status query.
enum ServerCheck : int { kCheckOnline = 0, kCheckOffline = 1, kCheckError = 2 };
/// Where the PocketMine status query is plugged in: asks about `ip` and `port` and calls `done` once with one of
/// the ServerCheck outcomes. While nothing is plugged in, every check ends as kCheckError.
std::function<void(const std::string& ip, int port, std::function<void(int state)> done)>& statusQuerySlot();

/// The largest image the user may pick, in bytes, when the server setting gives none.
constexpr int64_t kDefaultImageSizeLimit = 10485760;
/// The limit in force: the shared state's `imageSizeLimit` when it is a positive number, else the default.
int64_t imageSizeLimit();
/// The limit as the "File too big" alert names it: megabytes cut to one decimal, no ".0" ("10", "9.5").
std::string megabytesText(int64_t bytes);
/// The largest width and height of a picture the display can hold (the setting "device.maxTextureSize",
/// 4096 when absent).
int largestTextureSide();

/// Registers the scene "submityourown".
void registerSubmitScene();
/// Builds the scene's root group for one visit; `params` is not read.
engine::ObjectPtr newSubmitForm(const engine::Json& params);

}  // namespace servers::submit
