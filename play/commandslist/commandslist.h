#pragma once
// The list of dot commands that players type in a hosted world: every command, then the host-only ones, each
// list narrowed by the search typed in the bar under the toolbar. The screen reads `prevScene` and
// `searchString` from the scene-property stack; its back button pops both and returns to `prevScene`.
#include <string>
#include <vector>

#include "core/globals.h"
#include "engine/display.h"
#include "engine/json.h"

namespace play {

/// The scene's name in the registry.
inline constexpr const char* kCommandsListScene = "commandslist";
/// The section titles, in their order on screen.
inline constexpr const char* kAllCommandsTitle = "ALL COMMANDS";
inline constexpr const char* kHostOnlyCommandsTitle = "HOST ONLY COMMANDS";
/// Height of a section's header row.
constexpr float kCommandsHeaderHeight = 26;

/// True when `search` is "" or occurs, ignoring letter case, as plain text in the command, its description or
/// its usage. Nothing in the search is a pattern: "(", "%", "." and "*" match only themselves.
bool commandMatches(const core::Command& command, const std::string& search);

/// One section of the list: its title and the commands it shows, in table order.
struct CommandsSection {
  std::string title;
  std::vector<core::Command> commands;
};
/// The two sections for a search: every matching command, then the matching host-only ones.
std::vector<CommandsSection> commandSections(const std::vector<core::Command>& commands, const std::string& search);

/// Registers the scene "commandslist".
void registerCommandsListScene();
/// Builds the scene's root group for one visit.
engine::ObjectPtr newCommandsList(const engine::Json& params);

}  // namespace play
