// The development signalling server's frames: lines of the input are frames from three connections (the
// first byte of a line picks the sender), followed by a room listing as every client asks for it.
#include <cstdint>
#include <string>

#include "devpeer/signal_hub.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  devpeer::SignalHub hub(
      {}, [](const std::string&) {}, 8);
  devpeer::ConnId conns[3] = {hub.open(), hub.open(), hub.open()};
  const std::string input(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  int frames = 0;
  while (start < input.size() && frames++ < 64) {
    size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    std::string line = input.substr(start, end - start);
    start = end + 1;
    devpeer::ConnId from = conns[0];
    if (!line.empty() && line[0] >= '0' && line[0] <= '2') {
      from = conns[line[0] - '0'];
      line.erase(0, 1);
    }
    for (const auto& out : hub.receive(from, line)) (void)out.text.size();
  }
  for (const auto& out : hub.receive(conns[2], R"({"action":"room.list"})")) (void)out.text.size();
  (void)hub.rooms().dump();
  hub.close(conns[0]);
  hub.close(conns[1]);
  return 0;
}
