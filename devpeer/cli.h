#pragma once
// Command-line handling shared by the two development peer programs.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace devpeer {

/// Flags both programs take.
struct CommandLine {
  /// --settings FILE: the app's settings file.
  std::filesystem::path settings;
  /// --port N: overrides the port from the settings.
  std::optional<std::uint16_t> port;
  /// --fixtures DIR: the answer folder (backend only).
  std::filesystem::path fixtures;
  /// --log FILE: where received traffic is appended as JSON lines.
  std::filesystem::path log;
  /// --help was given.
  bool help = false;
};

/// Parses argv (without the program name); defaults point into the source tree. Throws std::invalid_argument
/// with a readable message on a bad flag.
CommandLine parse_command_line(const std::vector<std::string>& args);

/// The usage text of a program named `program`.
std::string usage(const std::string& program);

/// Blocks until SIGINT or SIGTERM arrives. Call block_stop_signals() first, before any thread starts.
void wait_for_stop_signal();

/// Blocks SIGINT and SIGTERM in the calling thread (and threads it starts later).
void block_stop_signals();

}  // namespace devpeer
