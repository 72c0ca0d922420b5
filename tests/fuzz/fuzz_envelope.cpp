// The development backend's request envelope: any POST body is decoded and answered without harm, and a
// decoded request scrambled again decodes to the same parameters.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "devpeer/backend.h"
#include "devpeer/codec.h"

namespace {
void check(bool ok) {
  if (!ok) std::abort();
}

devpeer::BackendCore& backend() {
  static devpeer::BackendCore core([] {
    devpeer::BackendOptions o;
    o.fixtures = "/nonexistent-fixtures";  // every request gets the built-in answer
    o.console = [](const std::string&) {};
    o.memory_window = 4;
    return o;
  }());
  return core;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  const std::string key = "zuid";
  devpeer::Envelope env = devpeer::decode_envelope(body, key);
  (void)backend().handle("POST", "/app/v101/request.php", body);

  if (devpeer::is_plain_name(env.name) && env.params.is_object() && !env.params.contains(key)) {
    const std::string again = env.name + "=" + devpeer::percent_encode(devpeer::b64hash(env.params.dump()));
    devpeer::Envelope back = devpeer::decode_envelope(again, key);
    check(back.name == env.name);
    check(back.scrambled);
    check(back.params == env.params);
  }
  return 0;
}
