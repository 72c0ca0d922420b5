#pragma once
// The home page: one scrolling list with the promotion slide show, "MODDED SERVERS" (a grid of the PocketMine
// categories that open the directory) and "NEW SERVERS" (the instant servers other players host, as the shared
// instant-server rows draw and join them); on the first home page of a run an entry animation with the banner
// "COMMANDS ACTIVATED!", and on the very first run the guide after it.
#include <functional>
#include <string>

#include "engine/display.h"
#include "engine/json.h"

namespace servers {

/// The scene's name in the registry.
inline constexpr const char* kHomeScene = "home";
/// Players an instant server holds.
constexpr int kRoomCapacity = 4;

/// Registers the scene "home".
void registerHomeScene();
/// Builds the scene's root group for one visit.
engine::ObjectPtr newHome(const engine::Json& params);

/// The scale of the category grid for `categories` tiles on a screen `width` wide with margin `margin`: the
/// grid of up to three columns fitted to width - 2 * margin. 1 when there is no category.
float categoryGridScale(std::size_t categories, float width, float margin);
/// The plain form of a category name: its letters and digits, lower-cased; what its picture is fetched and
/// cached under.
std::string plainCategory(const std::string& category);

/// Opens the guide when the home page should do so by itself on the very first run, and says whether it did
/// (it checks and marks the app data itself). Empty: the home page opens the scene "info" once, as far as this
/// build holds one.
std::function<bool()>& openGuideOnFirstRunSlot();

/// The join checks of the home page on a room entry (a room record with its `serverStatus`).
void tryJoinRoom(const engine::Json& room);

}  // namespace servers
