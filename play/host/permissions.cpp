/*
 * Edits the permission groups held in a HostForm, copies them into one process-wide roster for the
 * hosted world, and decides from that roster which dot commands a peer may run. The copy goes one
 * way: a group edited in the form afterwards does not reach the roster until applyGroupPermissions
 * runs again. That call replaces the roster as a whole, players included, so playerJoined has to
 * come after it. runDotCommand then goes from the typed word to an entry of
 * core::globals().commands, from the peer to its group, and from the group to its list of command
 * ids.
 */
#include "play/host/permissions.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <map>
#include <sstream>

#include "core/globals.h"
#include "plugins/minecraft.h"

namespace play::host {
namespace {

using engine::Json;
namespace json = engine::json;

// Works byte by byte. The cast to unsigned char is needed because std::tolower is undefined for
// negative values, which a plain char can hold for the bytes of a UTF-8 letter.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Comparing the sizes first is sound because lower() keeps the length, and it spares two copies
// for names that cannot match.
bool sameIgnoringCase(std::string_view a, std::string_view b) { return a.size() == b.size() && lower(a) == lower(b); }

// The position (from 0) of the first name of the order equal to `name`; npos when none is.
std::size_t orderPosition(const HostForm& form, std::string_view name) {
  // Letter case counts here, unlike in isGroupNameInUse: "mods" does not find "Mods". Callers must
  // pass the name as it stands in the order.
  if (!form.permissionsOrder.is_array()) return std::string::npos;
  for (std::size_t i = 0; i < form.permissionsOrder.size(); ++i) {
    const Json& entry = form.permissionsOrder[i];
    if (entry.is_string() && entry.get_ref<const std::string&>() == name) return i;
  }
  return std::string::npos;
}

// Creates what is missing on the way: a field that is no object becomes {} and an entry that is no
// array becomes []. So even a caller that adds nothing leaves a key for the name behind. The
// result refers into form.permissions; finish with it before that object is changed elsewhere.
Json& groupList(HostForm& form, std::string_view name) {
  if (!form.permissions.is_object()) form.permissions = Json::object();
  Json& list = form.permissions[lower(name)];
  if (!list.is_array()) list = Json::array();
  return list;
}

bool knownCommand(std::string_view id) {
  const auto& commands = core::globals().commands;
  return std::any_of(commands.begin(), commands.end(), [&](const core::Command& c) { return c.id == id; });
}

// ---- the roster of the hosted world ----

struct Player {
  std::string nickname;
  std::string group;  // lower-cased; "" until ".perm" moves the player
};

struct Roster {
  // Set by applyGroupPermissions alone. A default Roster, as at program start or after
  // resetRosterForTests, counts as no hosted world.
  bool armed = false;
  std::vector<std::string> order;                           // lower-cased group names, as shown
  std::map<std::string, std::vector<std::string>> allowed;  // group -> command ids
  std::map<std::string, Player> players;                    // peer id -> player
};

Roster& roster() {
  static Roster r;
  return r;
}

// An armed roster is not enough, because it is filled before hosting starts; hostedServer must be
// an object as well.
bool hosting() { return roster().armed && core::globals().hostedServer.is_object(); }

std::string ownerGroup() { return roster().order.empty() ? "" : roster().order[0]; }
std::string defaultGroup() { return roster().order.size() < 2 ? ownerGroup() : roster().order[1]; }

// A peer may run commands only while it stands in the world: the host, a player the session accepted.
bool isKnownPeer(const std::string& peerId) {
  // The host has no entry among the players, since playerJoined ignores its id, so it is
  // recognised before the lookups.
  if (peerId == kHostPeer) return true;
  if (roster().players.count(peerId)) return true;
  return json::has(core::globals().playersInServerHosted, peerId);
}

std::string nicknameOf(const std::string& peerId) {
  if (peerId == kHostPeer) return core::globals().nickname.empty() ? "Host" : core::globals().nickname;
  auto it = roster().players.find(peerId);
  // A peer that is not in the roster, or joined with an empty nickname, is shown by its peer id.
  return it == roster().players.end() || it->second.nickname.empty() ? peerId : it->second.nickname;
}

// The result points into core::globals().commands, so it must not be kept across a change of that
// table. Null means that no written form matched.
const core::Command* findCommand(std::string_view word) {
  for (const auto& c : core::globals().commands) {
    // Each command is written "<short> or <long>".
    std::istringstream forms(c.command);
    std::string form;
    while (forms >> form) {
      // The word still carries its leading dot, so the table's forms must carry it too: ".p or
      // .perm" would match ".PERM" but not "perm". The separator "or" is passed over.
      if (form != "or" && sameIgnoringCase(form, word)) return &c;
    }
  }
  return nullptr;
}

bool groupMayUse(const std::string& group, const core::Command& command, const std::string& peerId) {
  // Tested before the owner group, so a player moved into the owner group still cannot run
  // host-only commands.
  if (command.isHostOnly) return peerId == kHostPeer;
  if (group == ownerGroup()) return true;  // the owner group's empty list means every command
  auto it = roster().allowed.find(group);
  return it != roster().allowed.end() &&
         std::find(it->second.begin(), it->second.end(), command.id) != it->second.end();
}

// ".perm g<Group> p<Playername>": the group and the player are the words after "g" and "p"; a player name may
// hold blanks, so "p" takes the rest of the line.
std::string movePlayer(std::istringstream& args, const core::Command& command) {
  std::string word, group, player;
  // Trace of ".perm gMods pBig Joe ": "gMods" gives the group "Mods", "pBig" starts the player as
  // "Big", getline adds " Joe " and the trim below leaves "Big Joe". The group has to come first:
  // in ".perm pJoe gMods" the first word is ignored, the player stays empty and the usage text is
  // returned.
  while (args >> word) {
    if (player.empty() && group.empty() && word.size() > 1 && (word[0] == 'g' || word[0] == 'G')) {
      group = word.substr(1);
    } else if (!group.empty() && player.empty() && word.size() > 1 && (word[0] == 'p' || word[0] == 'P')) {
      player = word.substr(1);
      std::string rest;
      std::getline(args, rest);
      player += rest;
    }
  }
  while (!player.empty() && std::isspace(static_cast<unsigned char>(player.back()))) player.pop_back();
  if (group.empty() || player.empty()) return "Usage: " + command.usage;
  // The roster keeps group names lower-cased, so the typed name is lowered before the search; the
  // replies repeat it as typed.
  const std::string target = lower(group);
  if (std::find(roster().order.begin(), roster().order.end(), target) == roster().order.end()) {
    return "There is no group named " + group + ".";
  }
  // The map runs in peer id order, so of two players with the same nickname the one with the
  // smaller peer id is moved. The host is not in the map and cannot be moved.
  for (auto& [peer, p] : roster().players) {
    if (sameIgnoringCase(p.nickname, player)) {
      p.group = target;
      return "Moved " + p.nickname + " to the group " + group + ".";
    }
  }
  return "There is no player named " + player + ".";
}

std::string listPlayers() {
  std::string out = nicknameOf(kHostPeer) + " (" + ownerGroup() + ")";
  for (const auto& [peer, p] : roster().players) out += ", " + nicknameOf(peer) + " (" + groupOf(peer) + ")";
  return out;
}

std::string helpFor(const std::string& peerId) {
  std::string out = "Your commands:";
  const std::string group = groupOf(peerId);
  for (const auto& c : core::globals().commands) {
    // Uses the same test as runDotCommand, so the help text and the refusals agree. It shows the
    // text up to the first blank; without a blank, find gives npos and substr returns the whole
    // string.
    if (groupMayUse(group, c, peerId)) out += " " + c.command.substr(0, c.command.find(' '));
  }
  return out;
}

}  // namespace

const std::vector<std::string>& newGroupCommands() {
  static const std::vector<std::string> ids = {"coord", "help", "info", "voice"};
  return ids;
}

// ---- the groups of the form ----

bool isGroupNameInUse(const HostForm& form, std::string_view name) {
  if (!form.permissionsOrder.is_array()) return false;
  return std::any_of(form.permissionsOrder.begin(), form.permissionsOrder.end(), [&](const Json& entry) {
    return entry.is_string() && sameIgnoringCase(entry.get_ref<const std::string&>(), name);
  });
}

GroupNameProblem checkNewGroupName(const HostForm& form, std::string_view name) {
  if (name.empty()) return GroupNameProblem::Missing;
  if (isGroupNameInUse(form, name)) return GroupNameProblem::InUse;
  return GroupNameProblem::None;
}

FormProblem groupNameAlert(GroupNameProblem problem) {
  if (problem == GroupNameProblem::Missing) {
    return {"Missing name",
            "Please fill in a name for the permission group. A name is needed in order to move players to this "
            "group in-game."};
  }
  // Reached for any value but Missing, so callers rule out None before they ask for an alert.
  return {"Name in use", "The name is already used for another group. Please fill in a unique name for the group."};
}

bool addGroup(HostForm& form, std::string_view name) {
  if (checkNewGroupName(form, name) != GroupNameProblem::None) return false;
  if (!form.permissionsOrder.is_array()) form.permissionsOrder = Json::array();
  Json& list = groupList(form, name);
  // Emptied because a key may already exist under this lower-cased name without an entry in the
  // order; its old commands must not pass to the new group.
  list = Json::array();
  for (const auto& id : newGroupCommands()) list.push_back(id);
  form.permissionsOrder.push_back(std::string(name));
  clearPresetChoice(form);
  return true;
}

RenameResult renameGroup(HostForm& form, std::string_view oldName, std::string_view newName) {
  // The order of the checks decides the answer: for the owner group an empty or taken name gives
  // Fixed, not Missing or InUse, while retyping the same text gives Unchanged for any group.
  const std::size_t at = orderPosition(form, oldName);
  if (at == std::string::npos) return RenameResult::NoSuchGroup;
  if (newName == oldName) return RenameResult::Unchanged;
  // The owner group keeps its name: the host's group is found by it on every phone.
  if (at == 0) return RenameResult::Fixed;
  // An empty name could never be typed after ".perm g", so it is refused as it is when adding a group.
  if (newName.empty()) return RenameResult::Missing;
  if (isGroupNameInUse(form, newName)) return RenameResult::InUse;
  Json list = Json::array();
  if (form.permissions.is_object()) {
    auto it = form.permissions.find(lower(oldName));
    // The list is copied out before the erase, which destroys the entry the iterator stands on. A
    // missing or malformed entry leaves the list empty and the rename still goes through.
    if (it != form.permissions.end() && it->is_array()) list = *it;
    form.permissions.erase(lower(oldName));
  }
  groupList(form, newName) = std::move(list);
  // The group keeps its place, so the default group stays the default.
  form.permissionsOrder[at] = std::string(newName);
  clearPresetChoice(form);
  return RenameResult::Renamed;
}

bool isDeletableGroup(const HostForm& form, std::size_t position) {
  // Positions count from 1 here and from 0 in orderPosition, hence the "at + 1" in deleteGroup.
  // With four groups, positions 3 and 4 pass.
  return form.permissionsOrder.is_array() && position >= 3 && position <= form.permissionsOrder.size();
}

bool deleteGroup(HostForm& form, std::string_view name) {
  const std::size_t at = orderPosition(form, name);
  if (at == std::string::npos || !isDeletableGroup(form, at + 1)) return false;
  if (form.permissions.is_object()) form.permissions.erase(lower(name));
  form.permissionsOrder.erase(form.permissionsOrder.begin() + static_cast<std::ptrdiff_t>(at));
  clearPresetChoice(form);
  return true;
}

std::vector<std::string> groupCommands(const HostForm& form, std::string_view name) {
  std::vector<std::string> ids;
  const Json& list = json::member(form.permissions, lower(name));
  if (!list.is_array()) return ids;
  for (const Json& id : list) {
    if (id.is_string()) ids.push_back(id.get<std::string>());
  }
  return ids;
}

bool toggleGroupCommand(HostForm& form, std::string_view name, std::string_view commandId) {
  Json& list = groupList(form, name);
  clearPresetChoice(form);
  // Unmarking is tried before knownCommand, so an id that the command table lacks can still be
  // taken out, though not put in. The loop must end with the erase, which invalidates the
  // iterator.
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->is_string() && it->get_ref<const std::string&>() == commandId) {
      list.erase(it);
      return false;
    }
  }
  if (!knownCommand(commandId)) return false;
  list.push_back(std::string(commandId));
  return true;
}

void selectAllCommands(HostForm& form, std::string_view name) {
  Json& list = groupList(form, name);
  for (const auto& c : core::globals().commands) {
    // Ids already held keep their place: ["voice"] with a table of coord, help, voice becomes
    // ["voice", "coord", "help"].
    if (std::find(list.begin(), list.end(), Json(c.id)) == list.end()) list.push_back(c.id);
  }
  clearPresetChoice(form);
}

void deselectAllCommands(HostForm& form, std::string_view name) {
  groupList(form, name) = Json::array();
  clearPresetChoice(form);
}

// ---- the hosted world ----

void applyGroupPermissions(const HostForm& form) {
  Roster fresh;
  fresh.armed = true;
  if (form.permissionsOrder.is_array()) {
    for (const Json& name : form.permissionsOrder) {
      if (name.is_string()) fresh.order.push_back(lower(name.get_ref<const std::string&>()));
    }
  }
  if (form.permissions.is_object()) {
    for (auto it = form.permissions.begin(); it != form.permissions.end(); ++it) {
      std::vector<std::string> ids;
      if (it->is_array()) {
        for (const Json& id : *it) {
          if (id.is_string()) ids.push_back(id.get<std::string>());
        }
      }
      // The key is taken as it stands because groupList writes it lower-cased; groupMayUse looks
      // it up with a lower-cased group name.
      fresh.allowed[it.key()] = std::move(ids);
    }
  }
  // Has to come before the plug-in calls, because ownerGroup() reads the shared roster and would
  // otherwise name the previous world's group.
  roster() = std::move(fresh);

  auto& g = core::globals();
  if (g.environment == "simulator" || !g.minecraft) return;
  const Roster& r = roster();
  g.minecraft->set_owner_group(ownerGroup());
  g.minecraft->set_default_group(r.order.size() < 2 ? ownerGroup() : r.order[1]);
  for (const auto& [group, ids] : r.allowed) g.minecraft->set_group_permission(group, ids);
}

void playerJoined(const std::string& peerId, const std::string& nickname) {
  if (peerId == kHostPeer) return;
  // A second join under the same peer id overwrites the entry, so an earlier ".perm" move is lost.
  roster().players[peerId] = Player{nickname, ""};
}

void playerLeft(const std::string& peerId) { roster().players.erase(peerId); }

std::string groupOf(const std::string& peerId) {
  if (!hosting()) return "";
  if (peerId == kHostPeer) return ownerGroup();
  auto it = roster().players.find(peerId);
  if (it != roster().players.end() && !it->second.group.empty()) return it->second.group;
  return defaultGroup();
}

DotCommandResult runDotCommand(const std::string& peerId, std::string_view line) {
  DotCommandResult result;
  std::string text(line);
  const auto start = text.find_first_not_of(" \t");
  // Leading blanks and tabs are allowed: "  .list" is a command, "hi .list" is not.
  if (start == std::string::npos || text[start] != '.') return result;
  result.isCommand = true;
  std::istringstream words(text.substr(start));
  std::string word;
  words >> word;
  if (!hosting()) {
    result.reply = "No world is hosted.";
    return result;
  }
  if (!isKnownPeer(peerId)) {
    // A line from someone who is not in the world is not run, whatever it asks for.
    result.reply = "You are not in this world.";
    return result;
  }
  const core::Command* command = findCommand(word);
  if (!command) {
    result.reply = "Unknown command " + word + ". Type .help for your commands.";
    return result;
  }
  // Filled in before the group check, so a refused command still reports its id, with `allowed`
  // left false.
  result.commandId = command->id;
  if (!groupMayUse(groupOf(peerId), *command, peerId)) {
    result.reply = command->isHostOnly ? "Only the host can use " + word + "."
                                       : "Your group " + groupOf(peerId) + " may not use " + word + ".";
    return result;
  }
  result.allowed = true;
  if (command->id == "perm") {
    result.reply = movePlayer(words, *command);
  } else if (command->id == "list") {
    result.reply = listPlayers();
  } else if (command->id == "help") {
    result.reply = helpFor(peerId);
  } else {
    // Nothing more is done here for other commands; the caller can tell from `allowed` and
    // commandId which one was granted.
    result.reply = "Running " + word + ".";
  }
  std::cout << "host: " << nicknameOf(peerId) << " ran " << word << (result.allowed ? "" : " (refused)") << std::endl;
  return result;
}

void resetRosterForTests() { roster() = Roster{}; }

// The screen's section: see permissions_view.cpp.

}  // namespace play::host
