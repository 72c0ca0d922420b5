// devpeer_signal: the local stand-in for the app's signalling (room) server.
#include <iostream>

#include "devpeer/cli.h"
#include "devpeer/settings.h"
#include "devpeer/signal_hub.h"

int main(int argc, char** argv) {
  using namespace devpeer;
  try {
    CommandLine cl = parse_command_line({argv + 1, argv + argc});
    if (cl.help) {
      std::cout << usage("devpeer_signal");
      return 0;
    }
    PeerSettings settings = load_settings(cl.settings);
    SignalOptions opt;
    opt.log_file = cl.log;
    opt.port = cl.port.value_or(settings.signalling_port);
    block_stop_signals();
    SignalServer server(opt);
    std::uint16_t port = server.start();
    std::cerr << "[signal] listening on ws://127.0.0.1:" << port << std::endl;
    wait_for_stop_signal();
    server.stop();
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "devpeer_signal: " << e.what() << "\n" << usage("devpeer_signal");
    return 2;
  }
}
