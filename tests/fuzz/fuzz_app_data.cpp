// The app data file: any file content is read without harm, and a record read from it is written back to a
// file that reads as the same record.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/creator/app_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool seeded = [] {
    creator::seedAppDataNoise(7);
    return true;
  }();
  (void)seeded;
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto record = creator::decodeAppData(text);
  if (!record) return 0;
  auto again = creator::decodeAppData(creator::encodeAppData(*record));
  if (!again || *again != *record) std::abort();
  return 0;
}
