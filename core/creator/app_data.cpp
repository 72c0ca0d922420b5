#include "core/creator/app_data.h"

#include <iostream>
#include <random>
#include <vector>

#include "core/creator/scramble.h"
#include "core/globals.h"
#include "engine/paths.h"
#include "engine/services/files.h"

namespace creator {
namespace {

using engine::Json;

struct Noise {
  std::mt19937_64 engine{std::random_device{}()};
  std::function<char()> custom;
  char next() {
    if (custom) return custom();
    return static_cast<char>('a' + std::uniform_int_distribution<int>(0, 25)(engine));
  }
};

Noise& noise() {
  static Noise n;
  return n;
}

enum class FileState { Missing, Damaged, Ok };

struct FileRead {
  FileState state;
  Json record;            ///< repaired
  bool repaired = false;  ///< the file's record needed repair
};

// The record a file content holds, as stored: nullopt when it is not a well-formed record.
std::optional<Json> decodeStored(std::string_view text) {
  std::string b64;
  b64.reserve(text.size() / 2 + 1);
  for (size_t i = 0; i < text.size(); i += 2) b64 += text[i];
  // The file is outside data once it is on disk: its nesting is bounded like any answer's.
  Json record = engine::parseJson(b64decode(b64));
  if (!record.is_object()) return std::nullopt;
  return record;
}

namespace json = engine::json;

// Bounds of the stored numbers; anything past them is a damaged value, not a real count or height.
constexpr int64_t kMaxRateChecks = 999'999'999;  // as rateapp's counter, a count never due
constexpr int64_t kMaxKeyboardHeight = 100'000;

// The default of a field inside a nested record, and the test a stored value must pass to be kept.
struct FieldRule {
  const char* key;
  Json fallback;
  bool (*fits)(const Json&);
};

bool isText(const Json& v) { return v.is_string(); }
bool isNumber(const Json& v) { return json::numberOf(v).has_value(); }
bool isMap(const Json& v) { return v.is_object(); }
bool isList(const Json& v) { return v.is_array(); }

const std::vector<FieldRule>& rateRules() {
  static const std::vector<FieldRule> rules = {{"checks", 1, isNumber}, {"hasRated", "no", isText}};
  return rules;
}

const std::vector<FieldRule>& hostedServerRules() {
  static const std::vector<FieldRule> rules = {
      {"serverName", "", isText},
      {"serverDesc", "", isText},
      {"gameMode", "Creative", isText},
      {"password", "", isText},
      {"permissions", Json::object(), isMap},
      {"permissionsOrder", Json::array(), isList},
      {"artwork", 0, isNumber},
  };
  return rules;
}

// The hint flags are absent until set, then true; anything else under their names is as good as absent.
const char* const kTutorialFlags[] = {"banListTutorial", "blockListTutorial", "showInfoPage", "infoBtn",
                                      "hasHintedAboutSwipeRightMenu"};

// A nested record with every field of `rules` present and of its kind; other fields stay as they are.
Json repairedRecord(const Json& stored, const std::vector<FieldRule>& rules) {
  Json record = stored.is_object() ? stored : Json::object();
  for (const auto& rule : rules) {
    const Json& v = json::member(record, rule.key);
    if (!rule.fits(v)) record[rule.key] = rule.fallback;
  }
  return record;
}

// The record with the nested records and the values of the known keys repaired. A known key that is missing
// stays missing here (completing the record is makeAppData's job), one of the wrong kind gets its default.
Json repaired(Json record) {
  for (auto& [key, value] : record.items()) {
    if (key == "rateApp2") {
      value = repairedRecord(value, rateRules());
      value["checks"] = json::integer(value, "checks", 1, 0, kMaxRateChecks);
    } else if (key == "tutorials") {
      if (!value.is_object()) value = Json::object();
      for (const char* flag : kTutorialFlags)
        if (value.contains(flag) && !value[flag].is_boolean()) value.erase(flag);
    } else if (key == "hostedServers") {
      Json list = Json::array();
      if (value.is_array())
        for (const Json& entry : value)
          if (entry.is_object()) list.push_back(repairedRecord(entry, hostedServerRules()));
      value = std::move(list);
    } else if (key == "keyboardHeight") {
      value = json::toInteger(value, 242, 0, kMaxKeyboardHeight);
    } else if (key == "alerts") {
      if (!value.is_string() && !isNumber(value)) value = "";
    } else if (key == "hasImportedOnce") {
      if (!value.is_string()) value = "no";
    }
  }
  return record;
}

// A write cut short by the end of the process leaves its side file ("<name>.tmp-<pid>") beside the target.
bool isLeftoverSideFile(const std::string& name) {
  auto at = name.rfind(".tmp-");
  return at != std::string::npos && at > 0 && json::isWholeNumberText(std::string_view(name).substr(at + 5));
}

FileRead readFile() {
  if (!engine::files::exists(kAppDataFile, engine::BaseDir::Documents)) return {FileState::Missing, {}};
  auto text = engine::files::read(kAppDataFile, engine::BaseDir::Documents);
  if (!text) return {FileState::Damaged, {}};
  auto stored = decodeStored(*text);
  if (!stored) return {FileState::Damaged, {}};
  Json record = repaired(*stored);
  bool changed = record != *stored;
  return {FileState::Ok, std::move(record), changed};
}

}  // namespace

Json defaultAppData() {
  return Json{
      {"alerts", ""},
      {"rateApp2", {{"checks", 1}, {"hasRated", "no"}}},
      {"tutorials", Json::object()},
      {"hostedServers", Json::array()},
      {"keyboardHeight", 242},
      {"hasImportedOnce", "no"},
  };
}

std::string encodeAppData(const Json& record) {
  // Replacing bad UTF-8 rather than throwing: a stray byte in a server name must not cost the whole save.
  std::string b64 = b64encode(record.dump(-1, ' ', false, Json::error_handler_t::replace));
  std::string out;
  out.reserve(b64.size() * 2);
  for (char c : b64) {
    out += c;
    out += noise().next();
  }
  return out;
}

std::optional<Json> decodeAppData(std::string_view text) {
  auto stored = decodeStored(text);
  if (!stored) return std::nullopt;
  return repaired(std::move(*stored));
}

Json& appData() { return core::globals().appdata; }

bool updateAppData(const Json& record) {
  // Writers usually pass the shared record itself; copy first so the assignment cannot alias.
  Json copy = record;
  appData() = std::move(copy);
  bool ok = engine::files::write(kAppDataFile, engine::BaseDir::Documents, encodeAppData(appData()), 0600);
  if (!ok) std::cout << "updateAppData: could not write " << kAppDataFile << "; the previous file is kept" << std::endl;
  return ok;
}

std::optional<Json> readAppData() {
  auto file = readFile();
  switch (file.state) {
    case FileState::Missing:
      return std::nullopt;
    case FileState::Damaged:
      std::cout << "readAppData: " << kAppDataFile << " is damaged; using the defaults" << std::endl;
      return defaultAppData();
    case FileState::Ok:
      break;
  }
  return std::move(file.record);
}

void removeLeftoverSideFiles() {
  for (const auto& name : engine::files::list(engine::BaseDir::Documents)) {
    if (!isLeftoverSideFile(name)) continue;
    std::cout << "makeAppData: removing " << name << ", left behind by an interrupted write" << std::endl;
    engine::files::remove(name, engine::BaseDir::Documents);
  }
}

void makeAppData() {
  removeLeftoverSideFiles();
  auto file = readFile();
  if (file.state != FileState::Ok) {
    if (file.state == FileState::Damaged) {
      std::cout << "makeAppData: " << kAppDataFile << " is damaged; starting from the defaults" << std::endl;
    }
    updateAppData(defaultAppData());
    return;
  }
  Json record = std::move(file.record);
  // A record that needed repair is written back repaired, as one that needed completing is.
  bool added = file.repaired;
  const Json defaults = defaultAppData();
  for (const auto& [key, value] : defaults.items()) {
    if (!record.contains(key)) {
      record[key] = value;
      added = true;
    }
  }
  if (added) updateAppData(record);
}

void seedAppDataNoise(uint64_t seed) {
  noise().custom = nullptr;
  noise().engine.seed(seed);
}

void setAppDataNoise(std::function<char()> nextLetter) { noise().custom = std::move(nextLetter); }

}  // namespace creator
