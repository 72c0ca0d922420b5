#include "engine/command_line.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace engine {

std::optional<long long> wholeNumberIn(const std::string& text, long long lo, long long hi) {
  if (text.empty() || text.size() > 19) return std::nullopt;
  size_t start = text[0] == '-' ? 1 : 0;
  if (start == text.size()) return std::nullopt;
  for (size_t i = start; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  errno = 0;
  long long v = std::strtoll(text.c_str(), nullptr, 10);
  if (errno == ERANGE || v < lo || v > hi) return std::nullopt;
  return v;
}

CommandLineOptions parseCommandLineOptions(const std::vector<std::string>& args) {
  CommandLineOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
      return args[++i];
    };
    auto refuse = [&](const std::string& v, const char* want) {
      return std::invalid_argument(a + " " + v + ": cannot be used, it must be " + want);
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--demo") {
      o.demo = true;
    } else if (a == "--frames") {
      const std::string& v = value();
      auto n = wholeNumberIn(v, 0, 100000000);
      if (!n) throw refuse(v, "a whole number from 0 to 100000000");
      o.frames = static_cast<int>(*n);
    } else if (a == "--screenshot") {
      o.screenshot = value();
      if (o.screenshot.empty()) throw refuse("\"\"", "a file name");
    } else if (a == "--window-scale") {
      const std::string& v = value();
      char* end = nullptr;
      double s = std::strtod(v.c_str(), &end);
      if (v.empty() || end != v.c_str() + v.size() || !std::isfinite(s) || s < 0.1 || s > 8)
        throw refuse(v, "a number from 0.1 to 8");
      o.windowScale = static_cast<float>(s);
    } else {
      throw std::invalid_argument("unknown option " + a);
    }
  }
  return o;
}

}  // namespace engine
