#pragma once
// Account settings ("SETTINGS"): the way to the block and ban lists, the sign-in message that other users see
// when the user signs in, and whether the user's server artwork is shown. The backend toggles the artwork
// setting itself: the screen sends no wanted value and shows the value the answer names.
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/json.h"

namespace social {

/// The scene's name in the registry.
inline constexpr const char* kUserSettingsScene = "usersettings";

/// The picker's choices for the sign-in phrases: "... " and each phrase without its " just", then "Disable".
std::vector<std::string> signInMessageChoices(const engine::Json& signInMessages);
/// The 1-based choice the picker opens on for the phrase number `chosen` (0 or a number past the phrases:
/// "Disable", the last choice).
int signInChoiceFor(int64_t chosen, size_t phraseCount);
/// The phrase number a 1-based choice stands for: its position, or 0 for "Disable".
int64_t signInMessageForChoice(int choice, size_t phraseCount);

/// The artwork row's label for a value of `artwork`.
std::string artworkRowLabel(int artwork);

/// Registers the scene "usersettings".
void registerUserSettingsScene();
/// Builds the scene's root group for one visit.
engine::ObjectPtr newUserSettings(const engine::Json& params);

}  // namespace social
