// The scramble and its base64 coder: any text decodes without harm, and every text comes back from its coded
// and scrambled forms. The development backend's own copy must agree with the app's.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/creator/scramble.h"
#include "devpeer/codec.h"

namespace {
void check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)creator::b64decode(text);
  (void)creator::b64unhash(text);
  (void)devpeer::b64unhash(text);

  const std::string coded = creator::b64encode(text);
  check(creator::b64decode(coded) == text);
  const std::string scrambled = creator::b64hash(text);
  check(creator::b64unhash(scrambled) == text);
  check(devpeer::b64hash(text) == scrambled);
  check(devpeer::b64unhash(scrambled) == text);
  check(devpeer::percent_decode(devpeer::percent_encode(text)) == text);
  return 0;
}
