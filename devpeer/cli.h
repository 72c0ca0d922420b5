#pragma once
// Command-line handling shared by the two development peer programs.
#include <cstdint>
#include <filesystem>
#include <functional>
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

/// Flags both scripted phones (devpeer_host, devpeer_join) take.
struct PhoneFlags {
  /// --settings FILE: the app's settings file (its signallingPort is the default port).
  std::filesystem::path settings;
  /// --port N: the signalling server's port, 1 to 65535.
  std::optional<std::uint16_t> port;
  /// --help or -h was given; the flags after it were not read.
  bool help = false;
};

/// Reads a scripted phone's argv (without the program name): --settings, --port and --help here, every other
/// flag through `flag`, given the flag and a reader of its value; `flag` returns false for a flag it does not
/// know. Throws std::invalid_argument (or std::out_of_range for a huge port) with a readable message.
PhoneFlags parse_phone_flags(
    const std::vector<std::string>& args,
    const std::function<bool(const std::string& flag, const std::function<const std::string&()>& value)>& flag);

/// The port from --port, else the signalling port of the settings file.
std::uint16_t phone_port(const PhoneFlags& flags);

/// Blocks until SIGINT or SIGTERM arrives. Call block_stop_signals() first, before any thread starts.
void wait_for_stop_signal();

/// Blocks SIGINT and SIGTERM in the calling thread (and threads it starts later).
void block_stop_signals();

}  // namespace devpeer
