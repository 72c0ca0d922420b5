#pragma once
// Permission groups: which dot commands the players of a hosted world may use.
//
// The form keeps the groups as two fields: `permissionsOrder`, the names as typed (the first is the host's
// owner group, the second the default group every joining player starts in), and `permissions`, the command
// ids of each group under its lower-cased name. The functions below are the only ones that change them, so
// names stay unique ignoring case, the first two groups keep their roles and a new or changed name is never "".
//
// While a world is hosted, the roster keeps the group each player stands in: a joined player lands in the
// default group, ".perm" moves players, and every dot command a player types is checked against the group's
// list before it runs.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json.h"
#include "play/host/host_form.h"
#include "ui/widgets/table_view.h"

namespace play::host {

/// Longest group name, in bytes.
inline constexpr std::size_t kGroupNameLimit = 30;
/// The peer id under which the host's own dot commands are run.
inline constexpr const char* kHostPeer = "";

/// The commands a group added by the user starts with.
const std::vector<std::string>& newGroupCommands();

// ---- the groups of the form ----

/// Why a typed group name cannot be taken.
enum class GroupNameProblem { None, Missing, InUse };

/// True when a name of `permissionsOrder` equals `name` ignoring case.
bool isGroupNameInUse(const HostForm& form, std::string_view name);
/// None when `name` may be added as a new group: "" is Missing, a name in use (any letter case) is InUse.
GroupNameProblem checkNewGroupName(const HostForm& form, std::string_view name);
/// The alert for a refused name, as {header, message}.
FormProblem groupNameAlert(GroupNameProblem problem);

/// Adds the group `name` at the end with its own copy of newGroupCommands(), and clears the set-up choice.
/// False (nothing changes) when checkNewGroupName refuses the name.
bool addGroup(HostForm& form, std::string_view name);

/// What renameGroup did.
enum class RenameResult { Renamed, Unchanged, Fixed, Missing, InUse, NoSuchGroup };
/// Gives the group `oldName` the name `newName` in its place in `permissionsOrder` (so the owner and default
/// groups keep their roles), moving its command list to the new lower-cased key; clears the set-up choice.
/// The same text is Unchanged; the owner group keeps its name (Fixed); "" is Missing; a name in use, the group's own in
/// another case included, is InUse.
RenameResult renameGroup(HostForm& form, std::string_view oldName, std::string_view newName);

/// True when the group at `position` (from 1) of `permissionsOrder` may be deleted: from the third on.
bool isDeletableGroup(const HostForm& form, std::size_t position);
/// Deletes the group `name` (the first equal name of the order, its key of `permissions`) and clears the set-up
/// choice. False for the owner and default groups and for an unknown name.
bool deleteGroup(HostForm& form, std::string_view name);

/// The command ids of the group `name`, in the order added; empty for an unknown group.
std::vector<std::string> groupCommands(const HostForm& form, std::string_view name);
/// Marks or unmarks one command of a group: an unmarked id is appended, a marked one loses its first
/// occurrence. Clears the set-up choice. Returns whether the command is marked now.
bool toggleGroupCommand(HostForm& form, std::string_view name, std::string_view commandId);
/// Appends, in the table's order, every command id the group does not hold yet; clears the set-up choice.
void selectAllCommands(HostForm& form, std::string_view name);
/// Empties the group's list; clears the set-up choice.
void deselectAllCommands(HostForm& form, std::string_view name);

// ---- the hosted world ----

/// Hands the form's groups to the game-networking plug-in before its hosting starts: the owner group, the
/// default group, then each group's commands, all names lower-cased; and starts a fresh roster from them. The
/// plug-in calls are skipped in the desktop simulator. Called by HOST and nowhere else.
void applyGroupPermissions(const HostForm& form);

/// A player accepted into the hosted world: they stand in the default group until ".perm" moves them.
void playerJoined(const std::string& peerId, const std::string& nickname);
/// A player left: they are forgotten.
void playerLeft(const std::string& peerId);
/// The lower-cased group `peerId` stands in: the owner group for the host (kHostPeer), the default group for a
/// player nobody moved, "" while no world is hosted.
std::string groupOf(const std::string& peerId);

/// What one typed line did.
struct DotCommandResult {
  bool isCommand = false;  ///< the line is a dot command (starts with ".")
  bool allowed = false;    ///< the player's group may use it
  std::string commandId;   ///< the command's id; "" for an unknown command
  std::string reply;       ///< what the player is told
};
/// Runs a line that the player `peerId` typed in the hosted world. A known command runs only when the player's
/// group may use it (the owner group may use all); ".perm g<Group> p<Playername>" moves a player, ".list" tells
/// everyone's group. Lines that are not dot commands are left alone (isCommand false).
DotCommandResult runDotCommand(const std::string& peerId, std::string_view line);

/// Tests: forgets the roster.
void resetRosterForTests();

// ---- the screen's section ----

/// What the permissions row of the hosting screen reaches.
struct GroupsRowContext {
  std::weak_ptr<HostForm> form;            ///< the screen's form; expired once the visit is gone
  std::weak_ptr<widgets::TableView> list;  ///< the screen's list (the row scrolls it and re-renders in it)
  bool hosting = false;                    ///< hosting mode: the groups are shown, not changed
  int64_t session = 0;                     ///< the visit's session value
  std::function<void()> onFormChanged;     ///< after every change: the screen redraws its set-up rows
};

/// Height of the permissions row.
inline constexpr float kPermissionsRowHeight = 240;
/// Draws the permissions row into `e.view`: the two hints and the inner list of groups with its buttons.
void renderPermissionsRow(const GroupsRowContext& context, const widgets::RowEvent& e);
/// Opens the sheet of the group `name` over the whole screen: its name field and its commands.
void openGroupSheet(const GroupsRowContext& context, const std::string& name);

}  // namespace play::host
