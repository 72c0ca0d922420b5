#pragma once
// The executable's own options (everything but --settings and --set, which Settings::fromCommandLine takes).
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

struct CommandLineOptions {
  bool headless = false;
  bool demo = false;
  int frames = -1;  ///< -1: not given
  std::string screenshot;
  float windowScale = 1;
};

/// Parses the options; a missing value, a value that cannot be used (`--frames abc`, `--window-scale 0`) or an
/// unknown option throws std::invalid_argument whose message names the option and the value.
CommandLineOptions parseCommandLineOptions(const std::vector<std::string>& args);

/// `text` as a whole number in [lo, hi], or nothing: only decimal digits with an optional leading "-".
std::optional<long long> wholeNumberIn(const std::string& text, long long lo, long long hi);

}  // namespace engine
