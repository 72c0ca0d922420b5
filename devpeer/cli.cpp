#include "devpeer/cli.h"

#include <csignal>
#include <stdexcept>

#include "devpeer/settings.h"

namespace devpeer {

CommandLine parse_command_line(const std::vector<std::string>& args) {
  CommandLine cl;
  cl.settings = source_root() / "settings" / "default.json";
  cl.fixtures = source_root() / "devpeer" / "fixtures";
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      cl.help = true;
      continue;
    }
    if (a != "--settings" && a != "--port" && a != "--fixtures" && a != "--log")
      throw std::invalid_argument("unknown flag " + a);
    if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
    const std::string& v = args[++i];
    if (a == "--settings") {
      cl.settings = v;
    } else if (a == "--fixtures") {
      cl.fixtures = v;
    } else if (a == "--log") {
      cl.log = v;
    } else {
      std::size_t used = 0;
      long n = -1;
      try {
        n = std::stol(v, &used);
      } catch (const std::exception&) {
      }
      if (used != v.size() || n < 0 || n > 65535) throw std::invalid_argument("--port needs a number 0-65535");
      cl.port = static_cast<std::uint16_t>(n);
    }
  }
  return cl;
}

PhoneFlags parse_phone_flags(
    const std::vector<std::string>& args,
    const std::function<bool(const std::string& flag, const std::function<const std::string&()>& value)>& flag) {
  PhoneFlags flags;
  flags.settings = source_root() / "settings" / "default.json";
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const std::function<const std::string&()> value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
      return args[++i];
    };
    if (a == "--settings") {
      flags.settings = value();
    } else if (a == "--port") {
      const long port = std::stol(value());
      if (port < 1 || port > 65535) throw std::invalid_argument("--port must be 1 to 65535");
      flags.port = static_cast<std::uint16_t>(port);
    } else if (a == "--help" || a == "-h") {
      flags.help = true;
      return flags;
    } else if (!flag(a, value)) {
      throw std::invalid_argument("unknown option " + a);
    }
  }
  return flags;
}

std::uint16_t phone_port(const PhoneFlags& flags) {
  return flags.port ? *flags.port : load_settings(flags.settings).signalling_port;
}

std::string usage(const std::string& program) {
  return "usage: " + program +
         " [--settings FILE] [--port N] [--fixtures DIR] [--log FILE]\n"
         "  --settings FILE  the app's settings file (default: settings/default.json of the source tree)\n"
         "  --port N         listen on 127.0.0.1:N instead of the port the settings give (0: any free port)\n"
         "  --fixtures DIR   answer files (default: devpeer/fixtures of the source tree)\n"
         "  --log FILE       append every received request or frame to FILE as one JSON line\n";
}

void block_stop_signals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void wait_for_stop_signal() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  int sig = 0;
  sigwait(&set, &sig);
}

}  // namespace devpeer
