#include "core/creator/scramble.h"

#include <algorithm>
#include <cstdint>

#include "engine/runtime.h"
#include "engine/services/settings.h"

namespace creator {
namespace {

constexpr const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr const char* kBundleIdentifier = "com.tarvolin.pelloway";
constexpr bool kIsPaidApp = true;

int alphabetIndex(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool holdsOtherThanPadding(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return c != '='; });
}

// The build keeps these values scrambled in the settings file; they are turned back on every read so a test
// runtime with its own settings sees its own values.
std::string unscrambledSetting(const char* key) {
  if (!engine::Runtime::exists()) return "";
  auto* s = engine::rt().find<engine::Settings>();
  return s ? b64unhash(s->getString(key)) : "";
}

}  // namespace

std::string b64encode(const std::string& text) {
  std::string out;
  out.reserve((text.size() + 2) / 3 * 4);
  uint32_t bits = 0;
  int count = 0;
  for (unsigned char byte : text) {
    bits = (bits << 8) | byte;
    count += 8;
    while (count >= 6) {
      count -= 6;
      out.push_back(kAlphabet[(bits >> count) & 0x3f]);
    }
  }
  // The remaining bits are padded with zeros into one last group.
  if (count > 0) out.push_back(kAlphabet[(bits << (6 - count)) & 0x3f]);
  size_t rest = text.size() % 3;
  if (rest == 1) out += "==";
  if (rest == 2) out += "=";
  return out;
}

std::string b64decode(const std::string& text) {
  std::string out;
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    int v = alphabetIndex(c);
    if (v < 0) continue;  // padding, blanks and anything outside the alphabet
    bits = (bits << 6) | static_cast<uint32_t>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<char>((bits >> count) & 0xff));
    }
  }
  return out;
}

std::string b64hash(const std::string& text) {
  if (text.empty()) return text;
  std::string s = b64encode(text);
  std::reverse(s.begin(), s.end());
  if (holdsOtherThanPadding(text)) {
    size_t lead = s.find_first_not_of('=');
    if (lead != std::string::npos && lead > 0) s = s.substr(lead) + std::string(lead, '=');
  }
  return s;
}

std::string b64unhash(const std::string& text) {
  if (text.empty()) return text;
  std::string s = text;
  if (holdsOtherThanPadding(s)) {
    size_t last = s.find_last_not_of('=');
    size_t trail = s.size() - 1 - last;
    if (trail > 0) s = std::string(trail, '=') + s.substr(0, last + 1);
  }
  std::reverse(s.begin(), s.end());
  return b64decode(s);
}

std::string getAppIdentifier() { return kBundleIdentifier; }

bool getAppType() { return kIsPaidApp; }

std::string getSite(int variant) {
  std::string prefix = unscrambledSetting(variant == 1 ? "backendPrefix1" : "backendPrefix2");
  return prefix + unscrambledSetting("backendSite");
}

std::string appScriptFile() {
  return unscrambledSetting("endpointFirst") + std::to_string(kAppVersion) + unscrambledSetting("endpointLast");
}

std::string requestExtraKey() { return unscrambledSetting("requestExtraKey"); }

std::string requestUdidKey() { return unscrambledSetting("requestUdidKey"); }

}  // namespace creator
