#pragma once
// The hosting form as data: the saved set-ups the screen shows, the name, description, game mode and password
// the user fills in, and the permission groups. The screen draws from it and changes it only through these
// functions, so the rules (byte limits, the password's characters, when a picked set-up stops counting) hold
// the same on every path and can be checked without a screen.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/json.h"

namespace play::host {

/// Longest room name, in bytes.
inline constexpr std::size_t kNameLimit = 30;
/// Longest room description, in bytes.
inline constexpr std::size_t kDescLimit = 160;
/// Longest room password, in characters: the joiner's password window keeps no more, so a longer one could
/// never be typed by anyone joining.
inline constexpr std::size_t kPasswordLimit = 30;

struct HostForm {
  /// The screen's deep copies of the saved set-ups, oldest first, each with `index` (from 1), `isRowSelected`
  /// and `isDeleteOpen`.
  engine::Json servers = engine::Json::array();
  std::string serverName;
  std::string serverDesc;
  std::string gameMode = "Creative";
  std::string password;          ///< "" for a public room
  std::string passwordLastText;  ///< what the choose-password window last saved
  engine::Json permissions;
  engine::Json permissionsOrder;
  /// True after a saved set-up was picked, false again after any change of the form.
  bool presetChosen = false;
};

/// The groups a new set-up starts with: "Admin" (owner, no list: every command) and "Guest".
engine::Json defaultPermissions();
engine::Json defaultPermissionsOrder();

/// The form of a screen in set-up mode: copies of `savedSetups` (the app data's `hostedServers`), none picked,
/// an empty name and description, "Creative", public, the default groups.
HostForm newSetupForm(const engine::Json& savedSetups);
/// The form of a screen in hosting mode: the values of `hostedServer`, the set-up at its `presetServer`
/// selected.
HostForm newHostingForm(const engine::Json& savedSetups, const engine::Json& hostedServer);

/// Unselects every saved set-up and clears `presetChosen`: every change of the form runs it.
void clearPresetChoice(HostForm& form);

/// Picks the saved set-up at `position` (from 1): it alone is selected, and the form takes its name,
/// description, password, game mode and groups (copies, so later edits leave the set-up alone);
/// `passwordLastText` is kept. False (nothing changes) for a position out of range or the set-up already picked.
bool pickSetup(HostForm& form, std::size_t position);

/// A typed name or description as the form keeps it: cut to its limit in bytes on a whole character. Each
/// edit clears the set-up choice.
std::string editName(HostForm& form, std::string_view typed);
std::string editDesc(HostForm& form, std::string_view typed);

/// Switches the game mode ("Creative" or "Survival"; anything else is ignored) and clears the set-up choice.
void setGameMode(HostForm& form, std::string_view mode);

/// The password field's text after a keystroke: only ASCII letters, digits, punctuation and white space,
/// at most kPasswordLimit characters.
std::string passwordFieldText(std::string_view typed);
/// "Save" in the choose-password window: the password and the window's last text become `text` (cleaned as
/// the field cleans it); "" makes the room public. Clears the set-up choice.
void savePassword(HostForm& form, std::string_view text);
/// "Public", or "Cancel" in the window: the room is public again. Clears the set-up choice.
void makePublic(HostForm& form);

/// Removes the saved set-up at `position` (from 1) from the app data's `hostedServers` and writes the app
/// data at once; the screen's copy loses it and the later ones are renumbered. Deleting the picked set-up is a
/// change of the form: the choice is cleared, so HOST stores the form as a new entry. False for a position out
/// of range.
bool deleteSetup(HostForm& form, std::size_t position);

/// The position (from 1) of the selected set-up while `presetChosen`; none otherwise.
std::optional<std::size_t> presetPosition(const HostForm& form);

/// The alert HOST shows for an unfit form, as {header, message}; none when the form may be hosted. Only an
/// empty text fails: a name of blanks passes.
struct FormProblem {
  std::string header;
  std::string message;
};
std::optional<FormProblem> checkForm(const HostForm& form);

/// The hosted-server record of the form: artwork, gameMode, password, serverName, serverDesc, permissions,
/// permissionsOrder, and presetServer while a saved set-up is picked.
engine::Json hostedRecord(const HostForm& form, int artwork);

}  // namespace play::host
