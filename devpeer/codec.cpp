/*
 * Turns a form-encoded request body into a name and a JSON object, and supplies the text codings
 * for that step. decode_envelope() drives the path: percent_decode() on the field, parse_object()
 * on the plain value, then b64unhash() and parse_object() again if the first try fails. b64hash()
 * and b64unhash() wrap the base64 pair, reversing the text and moving its padding. The functions
 * keep no state between calls. utc_timestamp() and redact_passwords() prepare log lines.
 */
#include "devpeer/codec.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/json.h"

namespace devpeer {
namespace {

using nlohmann::json;

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The position is also the 6-bit value: 'A' gives 0, 'a' 26 and '/' 63. -1 marks a character that
// b64decode() skips.
int alphabet_index(char c) {
  auto pos = kAlphabet.find(c);
  return pos == std::string_view::npos ? -1 : static_cast<int>(pos);
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool only_padding(std::string_view text) { return text.find_first_not_of('=') == std::string_view::npos; }

// A JSON array, number or string counts as a failure here just like unparsable text. Null is the
// one failure value, which decode_envelope() tests with is_null().
nlohmann::json parse_object(const std::string& text) {
  auto value = engine::parseJson(text);
  if (value.is_discarded() || !value.is_object()) return nullptr;
  return value;
}

}  // namespace

std::string b64encode(std::string_view bytes) {
  std::string out;
  // Rounds up to whole groups of three: 4 bytes give (4 + 2) / 3 * 4 = 8 characters, padding
  // included.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                 static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  std::size_t rest = bytes.size() - i;
  if (rest == 1) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += "==";
  } else if (rest == 2) {
    unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

std::string b64decode(std::string_view text) {
  std::string out;
  unsigned acc = 0;
  int bits = 0;
  for (char c : text) {
    int v = alphabet_index(c);
    if (v < 0) continue;  // "=" and anything outside the alphabet carry no bits
    // Old bits may run off the top of the unsigned value, since only the lowest ones are still
    // read. "YQ==" gives 24, then 24 * 64 + 16 = 1552; shifted right by the 4 spare bits that is
    // 97, 'a'.
    acc = (acc << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  return out;
}

// "a" becomes "YQ==", reversed "==QY", and finally "QY==", which ends in padding like ordinary
// base64. Text made up solely of "=" skips that last move.
std::string b64hash(std::string_view text) {
  if (text.empty()) return {};
  std::string out = b64encode(text);
  std::reverse(out.begin(), out.end());
  if (!only_padding(text)) {
    std::size_t lead = out.find_first_not_of('=');
    if (lead != std::string::npos && lead > 0) out = out.substr(lead) + std::string(lead, '=');
  }
  return out;
}

std::string b64unhash(std::string_view text) {
  if (text.empty()) return {};
  std::string work(text);
  // The test also guarantees that find_last_not_of() finds something, as npos would spoil the
  // arithmetic below. For "QY==" body_end is 1 and trail 2, giving "==QY" and, reversed, "YQ=="
  // again.
  if (!only_padding(text)) {
    std::size_t body_end = work.find_last_not_of('=');
    std::size_t trail = work.size() - body_end - 1;
    if (trail > 0) work = std::string(trail, '=') + work.substr(0, body_end + 1);
  }
  std::reverse(work.begin(), work.end());
  return b64decode(work);
}

std::string percent_encode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    bool keep = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
    if (keep) {
      out += c;
    } else {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 15];
    }
  }
  return out;
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%' && i + 2 < text.size()) {
      int hi = hex_value(text[i + 1]);
      int lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += (c == '+') ? ' ' : c;
  }
  return out;
}

bool is_plain_name(std::string_view name) {
  if (name.empty()) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

Envelope decode_envelope(std::string_view body, const std::string& udid_key) {
  Envelope env;
  // The app sends a single field; anything after a further "&" is not part of it.
  std::string_view field = body.substr(0, body.find('&'));
  auto eq = field.find('=');
  env.name = percent_decode(field.substr(0, eq));
  if (eq == std::string_view::npos) {
    env.params = nullptr;
    return env;
  }
  // A "+" inside scrambled text has to arrive as %2B; a bare one turns into a blank here, which
  // b64decode() would then skip.
  std::string value = percent_decode(field.substr(eq + 1));
  env.params = parse_object(value);
  if (env.params.is_null()) {
    env.params = parse_object(b64unhash(value));
    env.scrambled = !env.params.is_null();
  }
  if (env.params.is_object() && !udid_key.empty() && udid_key != "udid" && env.params.contains(udid_key)) {
    // Copied before the erase, which destroys the entry. A "udid" entry that is already there gets
    // overwritten.
    json udid = engine::json::member(env.params, udid_key);
    env.params.erase(udid_key);
    env.params["udid"] = std::move(udid);
  }
  return env;
}

std::string utc_timestamp() {
  auto now = std::chrono::system_clock::now();
  auto secs = std::chrono::system_clock::to_time_t(now);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &tm);
  char out[48];
  std::snprintf(out, sizeof out, "%s.%03dZ", date, static_cast<int>(ms));
  return out;
}

nlohmann::json redact_passwords(const nlohmann::json& value) {
  if (value.is_array()) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& v : value) out.push_back(redact_passwords(v));
    return out;
  }
  if (!value.is_object()) return value;
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [key, v] : value.items()) {
    // Null and "" stay visible, so a log still shows that no password was given; a number or
    // object under this key is replaced whole.
    bool secret = key == "password" && !(v.is_string() && v.get<std::string>().empty()) && !v.is_null();
    out[key] = secret ? nlohmann::json("<redacted>") : redact_passwords(v);
  }
  return out;
}

}  // namespace devpeer
