#pragma once
// Text codecs the app's backend traffic uses: base64, the reversed-base64 scramble, and form percent-coding.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace devpeer {

/// Standard base64 (RFC 4648 alphabet) of the bytes of `bytes`, padded with "=".
std::string b64encode(std::string_view bytes);

/// Bytes of a base64 text; characters outside the alphabet and every "=" are ignored.
std::string b64decode(std::string_view text);

/// The app's scramble: base64, reversed, with leading "=" moved to the end. Empty text stays empty.
std::string b64hash(std::string_view text);

/// Inverse of b64hash. Empty text stays empty.
std::string b64unhash(std::string_view text);

/// Encodes every byte other than an ASCII letter, digit or "_" as %XX (upper-case hex), as the app does.
std::string percent_encode(std::string_view text);

/// Decodes %XX escapes and "+" (a blank in form bodies); a malformed escape is kept literally.
std::string percent_decode(std::string_view text);

/// True when `name` is a non-empty run of ASCII letters, digits and "_": safe to use as a file name.
bool is_plain_name(std::string_view name);

/// One decoded request envelope: the form field's name and the JSON object it carried.
struct Envelope {
  /// Request name (the form field's name), percent-decoded.
  std::string name;
  /// Decoded parameters; null when the value was neither plain nor scrambled JSON of an object.
  nlohmann::json params;
  /// True when the value arrived scrambled.
  bool scrambled = false;
};

/// Decodes "<name>=<percent-encoded JSON or scrambled JSON>". The parameter travelling under `udid_key` is
/// renamed back to "udid".
Envelope decode_envelope(std::string_view body, const std::string& udid_key);

}  // namespace devpeer

namespace devpeer {

/// Current time, UTC, ISO 8601 with milliseconds; used to stamp log lines.
std::string utc_timestamp();

/// Copy of `value` in which every non-empty "password" entry, at any depth, reads "<redacted>"; for log files.
nlohmann::json redact_passwords(const nlohmann::json& value);

}  // namespace devpeer
