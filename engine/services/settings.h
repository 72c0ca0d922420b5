#pragma once
// The app's settings: one JSON file (addresses, keys, store links, the simulated device) with command-line
// overrides. Secrets and keys live only in the file, never in code.
#include <string>
#include <vector>

#include "engine/json.h"

namespace engine {

class Settings {
 public:
  /// Empty settings: every getter returns its default.
  Settings() = default;
  /// Settings holding `values` (an object).
  explicit Settings(Json values);

  /// Reads a JSON settings file; throws std::runtime_error when it is missing or not a JSON object (the message
  /// says where the parse failed).
  static Settings loadFile(const std::string& path);
  /// The settings file that ships with the source tree (settings/default.json).
  static std::string defaultFile();
  /// Builds settings from a command line: `--settings FILE` picks the file (default `defaultFile`), then each
  /// `--set key=value` overrides one dotted key, in order. Other arguments are returned in `rest` if given.
  /// Throws std::runtime_error on a malformed option, an unreadable file, or a value that cannot be used (see
  /// validate()).
  static Settings fromCommandLine(const std::vector<std::string>& args, const std::string& defaultPath,
                                  std::vector<std::string>* rest = nullptr);

  /// Sets a dotted key ("device.platform") from command-line text: JSON when the text parses as JSON, else the text.
  void setFromText(const std::string& dottedKey, const std::string& text);
  /// Sets a dotted key to a value, creating objects on the way.
  void set(const std::string& dottedKey, Json value);

  /// The value under a dotted key, or null when absent.
  Json get(const std::string& dottedKey) const;
  /// True when the dotted key is present.
  bool has(const std::string& dottedKey) const;
  /// The text under a key; numbers and booleans are given as their JSON text; `fallback` when absent or null.
  std::string getString(const std::string& dottedKey, const std::string& fallback = "") const;
  /// The integer under a key (a numeric text counts); `fallback` otherwise.
  int64_t getInt(const std::string& dottedKey, int64_t fallback = 0) const;
  /// The number under a key (a numeric text counts); `fallback` otherwise.
  double getDouble(const std::string& dottedKey, double fallback = 0) const;
  /// The boolean under a key (true/false, "true"/"false", non-zero numbers); `fallback` otherwise.
  bool getBool(const std::string& dottedKey, bool fallback = false) const;

  /// Why the settings cannot be used, one line per value that cannot ("setting device.pixelWidth = -5: ..."),
  /// or nothing. Only keys the engine and the app read as numbers, ports and flags are checked; a missing key
  /// keeps its default.
  std::vector<std::string> validate() const;

  /// Every setting, as one object.
  const Json& all() const { return values_; }

 private:
  const Json* lookup(const std::string& dottedKey) const;
  Json values_ = Json::object();
};

/// The settings the current runtime was given.
Settings& settings();

}  // namespace engine
