#include "core/creator/app_data.h"

#include <iostream>
#include <random>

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
  Json record;
};

FileRead readFile() {
  if (!engine::files::exists(kAppDataFile, engine::BaseDir::Documents)) return {FileState::Missing, {}};
  auto text = engine::files::read(kAppDataFile, engine::BaseDir::Documents);
  if (!text) return {FileState::Damaged, {}};
  auto record = decodeAppData(*text);
  if (!record) return {FileState::Damaged, {}};
  return {FileState::Ok, std::move(*record)};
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
  std::string b64;
  b64.reserve(text.size() / 2 + 1);
  for (size_t i = 0; i < text.size(); i += 2) b64 += text[i];
  Json record = Json::parse(b64decode(b64), nullptr, /*allow_exceptions=*/false);
  if (record.is_discarded() || !record.is_object()) return std::nullopt;
  return record;
}

Json& appData() { return core::globals().appdata; }

bool updateAppData(const Json& record) {
  // Writers usually pass the shared record itself; copy first so the assignment cannot alias.
  Json copy = record;
  appData() = std::move(copy);
  bool ok = engine::files::write(kAppDataFile, engine::BaseDir::Documents, encodeAppData(appData()));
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

void makeAppData() {
  auto file = readFile();
  if (file.state != FileState::Ok) {
    if (file.state == FileState::Damaged) {
      std::cout << "makeAppData: " << kAppDataFile << " is damaged; starting from the defaults" << std::endl;
    }
    updateAppData(defaultAppData());
    return;
  }
  Json record = std::move(file.record);
  bool added = false;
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
