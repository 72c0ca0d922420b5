// devpeer_backend: the local stand-in for the app's HTTP backend.
#include <iostream>

#include "devpeer/backend.h"
#include "devpeer/cli.h"

int main(int argc, char** argv) {
  using namespace devpeer;
  try {
    CommandLine cl = parse_command_line({argv + 1, argv + argc});
    if (cl.help) {
      std::cout << usage("devpeer_backend");
      return 0;
    }
    BackendOptions opt;
    opt.settings = load_settings(cl.settings);
    opt.fixtures = cl.fixtures;
    opt.log_file = cl.log;
    opt.port = cl.port.value_or(opt.settings.backend_port);
    block_stop_signals();
    BackendServer server(opt);
    std::uint16_t port = server.start();
    std::cerr << "[backend] listening on http://127.0.0.1:" << port << opt.settings.endpoint_path << " (fixtures "
              << opt.fixtures.string() << ")" << std::endl;
    wait_for_stop_signal();
    server.stop();
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "devpeer_backend: " << e.what() << "\n" << usage("devpeer_backend");
    return 2;
  }
}
