/*
 * Holds the rules of the hosting form, apart from drawing. A form starts from newSetupForm() or
 * newHostingForm(), is changed by picks, edits and deletions, and ends in checkForm() and
 * hostedRecord(). The saved set-ups in it are copies marked with a position and row state, and
 * positions count from 1 throughout. A change of the form's values runs clearPresetChoice(), so
 * presetPosition() names a set-up only while the form still equals what was picked. deleteSetup()
 * is the one function here that also writes to the app data.
 */
#include "play/host/host_form.h"

#include <cstdint>

#include "core/creator/app_data.h"
#include "core/creator/text.h"

namespace play::host {
namespace {

using engine::Json;
namespace json = engine::json;

// One saved set-up as the screen keeps it: a copy with its place and row state.
Json screenCopy(const Json& saved, std::size_t position, bool selected) {
  // An entry that is not an object becomes an empty one, so the row keeps its place and the marks
  // below can still be written to it.
  Json copy = saved.is_object() ? creator::copyTable(saved) : Json::object();
  copy["index"] = position;
  copy["isRowSelected"] = selected;
  copy["isDeleteOpen"] = false;
  return copy;
}

Json screenCopies(const Json& savedSetups, std::optional<int64_t> selected) {
  Json out = Json::array();
  if (!savedSetups.is_array()) return out;
  for (std::size_t i = 0; i < savedSetups.size(); ++i) {
    // The array index i becomes position i + 1: a selected value of 2 marks savedSetups[1]. A
    // value of 0, or one past the end, marks nothing.
    out.push_back(screenCopy(savedSetups[i], i + 1, selected && *selected == static_cast<int64_t>(i + 1)));
  }
  return out;
}

// Returns a copy of the member when it has the wanted type, an object if wantMap is set and an
// array if not; a member of the wrong type gives the fallback.
Json groupsOr(const Json& record, const char* key, const Json& fallback, bool wantMap) {
  const Json& v = json::member(record, key);
  if (wantMap ? v.is_object() : v.is_array()) return creator::copyTable(v);
  return fallback;
}

// Accepts the printable ASCII range and the white-space controls from tab to carriage return.
// Bytes from 0x80 up fail, so a UTF-8 letter such as "é" loses both of its bytes and leaves no
// half character behind.
bool isPasswordByte(unsigned char c) { return (c >= 0x20 && c <= 0x7E) || (c >= '\t' && c <= '\r'); }

}  // namespace

Json defaultPermissions() { return {{"admin", Json::array()}, {"guest", {"coord", "help", "info", "voice"}}}; }

Json defaultPermissionsOrder() { return {"Admin", "Guest"}; }

HostForm newSetupForm(const Json& savedSetups) {
  HostForm form;
  form.servers = screenCopies(savedSetups, std::nullopt);
  form.permissions = defaultPermissions();
  form.permissionsOrder = defaultPermissionsOrder();
  return form;
}

HostForm newHostingForm(const Json& savedSetups, const Json& hostedServer) {
  HostForm form;
  std::optional<int64_t> preset;
  // A record without presetServer leaves preset empty, and the 0 used as default selects nothing
  // either. Only the row mark is set from it: presetChosen stays false, so presetPosition() gives
  // none for a form made here.
  if (json::has(hostedServer, "presetServer")) preset = json::integer(hostedServer, "presetServer", 0, 0, INT32_MAX);
  form.servers = screenCopies(savedSetups, preset);
  form.serverName = json::text(hostedServer, "serverName");
  form.serverDesc = json::text(hostedServer, "serverDesc");
  form.gameMode = json::string(hostedServer, "gameMode", "Creative");
  form.password = json::text(hostedServer, "password");
  form.passwordLastText = form.password;
  form.permissions = groupsOr(hostedServer, "permissions", defaultPermissions(), true);
  form.permissionsOrder = groupsOr(hostedServer, "permissionsOrder", defaultPermissionsOrder(), false);
  return form;
}

// Only the marks go; the name, password and groups taken from a picked set-up stay in the form as
// the user's starting point.
void clearPresetChoice(HostForm& form) {
  for (Json& entry : form.servers) entry["isRowSelected"] = false;
  form.presetChosen = false;
}

bool pickSetup(HostForm& form, std::size_t position) {
  if (position < 1 || position > form.servers.size()) return false;
  Json& entry = form.servers[position - 1];
  // This test comes before the marks are cleared, so a second tap on the picked row changes
  // nothing and the caller can skip its redraw.
  if (json::boolean(entry, "isRowSelected", false)) return false;
  for (Json& other : form.servers) other["isRowSelected"] = false;
  entry["isRowSelected"] = true;
  form.presetChosen = true;
  form.serverName = creator::cutToBytes(json::text(entry, "serverName"), kNameLimit);
  form.serverDesc = creator::cutToBytes(json::text(entry, "serverDesc"), kDescLimit);
  form.password = json::text(entry, "password");
  form.gameMode = json::string(entry, "gameMode", "Creative");
  form.permissions = groupsOr(entry, "permissions", defaultPermissions(), true);
  form.permissionsOrder = groupsOr(entry, "permissionsOrder", defaultPermissionsOrder(), false);
  return true;
}

std::string editName(HostForm& form, std::string_view typed) {
  clearPresetChoice(form);
  form.serverName = creator::cutToBytes(typed, kNameLimit);
  return form.serverName;
}

std::string editDesc(HostForm& form, std::string_view typed) {
  clearPresetChoice(form);
  form.serverDesc = creator::cutToBytes(typed, kDescLimit);
  return form.serverDesc;
}

void setGameMode(HostForm& form, std::string_view mode) {
  // The test stands ahead of both changes, so an unknown mode leaves a picked set-up picked.
  if (mode != "Creative" && mode != "Survival") return;
  form.gameMode = std::string(mode);
  clearPresetChoice(form);
}

std::string passwordFieldText(std::string_view typed) {
  std::string kept;
  for (char c : typed) {
    if (isPasswordByte(static_cast<unsigned char>(c))) kept += c;
  }
  // The cut follows the filter so that dropped bytes do not use up the limit. "é" and 30 letters
  // make 32 bytes: filtered first, all 30 letters stay, while cutting first would lose two of
  // them.
  return creator::cutToBytes(kept, kPasswordLimit);
}

void savePassword(HostForm& form, std::string_view text) {
  form.password = passwordFieldText(text);
  form.passwordLastText = form.password;
  clearPresetChoice(form);
}

void makePublic(HostForm& form) {
  // passwordLastText is left alone, so the password window offers the last saved password when it
  // is opened again.
  form.password.clear();
  clearPresetChoice(form);
}

bool deleteSetup(HostForm& form, std::size_t position) {
  if (position < 1 || position > form.servers.size()) return false;
  // Read before the erase, after which this index would belong to the next set-up or to none.
  const bool wasPicked = json::boolean(form.servers[position - 1], "isRowSelected", false);
  Json record = creator::appData();
  auto saved = record.find("hostedServers");
  // The stored list is checked separately from the screen's copy, since it may be absent or
  // shorter; the screen's entry is removed in either case.
  if (saved != record.end() && saved->is_array() && position <= saved->size()) {
    saved->erase(saved->begin() + static_cast<std::ptrdiff_t>(position - 1));
    creator::updateAppData(record);
  }
  form.servers.erase(form.servers.begin() + static_cast<std::ptrdiff_t>(position - 1));
  // Positions must stay without gaps: after deleting 2 of 3, the former third entry gets index 2,
  // which is now its place in the stored list too.
  for (std::size_t i = 0; i < form.servers.size(); ++i) form.servers[i]["index"] = i + 1;
  // The form still holds the deleted set-up's values, but no stored entry holds them any more: HOST has to
  // store them again, so this counts as a change.
  if (wasPicked) clearPresetChoice(form);
  return true;
}

std::optional<std::size_t> presetPosition(const HostForm& form) {
  if (!form.presetChosen) return std::nullopt;
  for (std::size_t i = 0; i < form.servers.size(); ++i) {
    if (json::boolean(form.servers[i], "isRowSelected", false)) return i + 1;
  }
  return std::nullopt;
}

std::optional<FormProblem> checkForm(const HostForm& form) {
  if (form.serverName.empty()) return FormProblem{"Missing server name", "Please fill in a server name."};
  if (form.serverDesc.empty()) {
    return FormProblem{"Missing server description", "Please fill in a server description."};
  }
  return std::nullopt;
}

Json hostedRecord(const HostForm& form, int artwork) {
  Json record = {{"artwork", artwork},
                 {"gameMode", form.gameMode},
                 {"password", form.password},
                 {"serverName", form.serverName},
                 {"serverDesc", form.serverDesc},
                 {"permissions", creator::copyTable(form.permissions)},
                 {"permissionsOrder", creator::copyTable(form.permissionsOrder)}};
  // Without a picked set-up the key is left out rather than set to 0, which lets newHostingForm()
  // test for its presence.
  if (auto position = presetPosition(form)) record["presetServer"] = *position;
  return record;
}

}  // namespace play::host
