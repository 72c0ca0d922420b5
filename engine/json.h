#pragma once
// Values that cross module boundaries: request parameters, answers, app events, scene properties, app data.
//
// Text from outside (server answers, signalling frames, request bodies, files, settings) is parsed only through
// parseJson, which refuses nesting deeper than kMaxJsonDepth, and fields of such values are read only through
// the readers below: a missing value or one of another type gives the caller's default, numbers are finite and
// clamped to the caller's range, so no answer of an unexpected shape can throw or convert out of range.
//
// Header-only so that the development peers, which do not link the engine, share the same rules.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
using Json = nlohmann::json;

/// Deepest nesting of arrays and objects accepted from outside; every record of the app is far shallower.
inline constexpr int kMaxJsonDepth = 64;

/// Deepest nesting of arrays and objects in `text`, counted outside string literals; stops counting past `limit`.
inline int jsonDepth(std::string_view text, int limit = kMaxJsonDepth) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) deepest = depth;
      if (deepest > limit) return deepest;
    } else if (c == ']' || c == '}') {
      if (depth > 0) --depth;
    }
  }
  return deepest;
}

/// Parses outside text. Invalid text, or nesting deeper than `maxDepth`, gives a discarded value
/// (`is_discarded()`); never throws.
inline Json parseJson(std::string_view text, int maxDepth = kMaxJsonDepth) {
  if (jsonDepth(text, maxDepth) > maxDepth) return Json(Json::value_t::discarded);
  return Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
}

/// Like parseJson, but says where and why the parse failed (for settings files a person edits).
inline std::optional<Json> parseJsonReporting(std::string_view text, std::string& error, int maxDepth = kMaxJsonDepth) {
  if (jsonDepth(text, maxDepth) > maxDepth) {
    error = "nested deeper than " + std::to_string(maxDepth) + " levels";
    return std::nullopt;
  }
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    error = e.what();
    return std::nullopt;
  }
}

namespace json {

/// The member `key` of an object, or null for a missing key or a value that is not an object.
inline const Json& member(const Json& record, std::string_view key) {
  static const Json none;
  if (!record.is_object()) return none;
  auto it = record.find(key);
  return it == record.end() ? none : *it;
}

/// True when `record` is an object that has `key`.
inline bool has(const Json& record, std::string_view key) { return record.is_object() && record.contains(key); }

/// A finite number from a number or from text that is wholly a number; nothing otherwise.
inline std::optional<double> numberOf(const Json& v) {
  double d;
  if (v.is_number()) {
    d = v.get<double>();
  } else if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    if (s.empty() || s.size() > 64) return std::nullopt;
    for (char c : s)  // plain decimal only: no hexadecimal, "inf", "nan" or white space
      if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E')) return std::nullopt;
    try {
      size_t used = 0;
      d = std::stod(s, &used);
      if (used != s.size()) return std::nullopt;
    } catch (...) {
      return std::nullopt;
    }
  } else {
    return std::nullopt;
  }
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

/// `v` as a number clamped to [lo, hi], or `fallback` when it has no finite number.
inline double toNumber(const Json& v, double fallback, double lo = -std::numeric_limits<double>::max(),
                       double hi = std::numeric_limits<double>::max()) {
  auto n = numberOf(v);
  if (!n) return fallback;
  return *n < lo ? lo : (*n > hi ? hi : *n);
}

/// `v` as an integer (truncated toward zero) clamped to [lo, hi], or `fallback`.
inline int64_t toInteger(const Json& v, int64_t fallback, int64_t lo = std::numeric_limits<int64_t>::min(),
                         int64_t hi = std::numeric_limits<int64_t>::max()) {
  if (v.is_number_integer()) {
    if (v.is_number_unsigned()) {
      auto u = v.get<uint64_t>();
      return u > static_cast<uint64_t>(hi) ? hi : std::max(static_cast<int64_t>(u), lo);
    }
    auto i = v.get<int64_t>();
    return i < lo ? lo : (i > hi ? hi : i);
  }
  auto n = numberOf(v);
  if (!n) return fallback;
  double t = std::trunc(*n);
  if (t <= static_cast<double>(lo)) return lo;
  if (t >= static_cast<double>(hi)) return hi;
  return static_cast<int64_t>(t);
}

/// `v` as text: a string as it is, a number as its shortest text, `fallback` for anything else.
inline std::string toText(const Json& v, std::string fallback = "") {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer()) return v.dump();
  if (v.is_number_float()) {
    double d = v.get<double>();
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<int64_t>(d));
    return v.dump();
  }
  return fallback;
}

/// `v` as a flag: a boolean as it is, `fallback` for anything else.
inline bool toBool(const Json& v, bool fallback) { return v.is_boolean() ? v.get<bool>() : fallback; }

/// Field readers: `record[key]` read as above; a missing key or a non-object record gives the fallback.
inline double number(const Json& record, std::string_view key, double fallback,
                     double lo = -std::numeric_limits<double>::max(), double hi = std::numeric_limits<double>::max()) {
  return toNumber(member(record, key), fallback, lo, hi);
}
inline int64_t integer(const Json& record, std::string_view key, int64_t fallback,
                       int64_t lo = std::numeric_limits<int64_t>::min(),
                       int64_t hi = std::numeric_limits<int64_t>::max()) {
  return toInteger(member(record, key), fallback, lo, hi);
}
inline std::string text(const Json& record, std::string_view key, std::string fallback = "") {
  return toText(member(record, key), std::move(fallback));
}
/// Only a real string counts: numbers are not turned into text.
inline std::string string(const Json& record, std::string_view key, std::string fallback = "") {
  const Json& v = member(record, key);
  return v.is_string() ? v.get<std::string>() : fallback;
}
inline bool boolean(const Json& record, std::string_view key, bool fallback) {
  return toBool(member(record, key), fallback);
}
/// The member as an object or an array, or an empty one.
inline Json object(const Json& record, std::string_view key) {
  const Json& v = member(record, key);
  return v.is_object() ? v : Json::object();
}
inline Json array(const Json& record, std::string_view key) {
  const Json& v = member(record, key);
  return v.is_array() ? v : Json::array();
}

/// True for a plain whole number written in decimal digits (an optional leading "-" allowed only when
/// `allowNegative`), at most 19 digits: the form an id must have before it becomes part of a file name or path.
inline bool isWholeNumberText(std::string_view s, bool allowNegative = false) {
  if (allowNegative && !s.empty() && s.front() == '-') s.remove_prefix(1);
  if (s.empty() || s.size() > 19) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

/// An id value (a whole number, or text that is one) as its decimal text, or nothing.
inline std::optional<std::string> wholeNumberId(const Json& v) {
  if (v.is_number_integer()) return v.dump();
  if (v.is_number_float()) {
    double d = v.get<double>();
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<int64_t>(d));
    return std::nullopt;
  }
  if (v.is_string() && isWholeNumberText(v.get_ref<const std::string&>(), true)) return v.get<std::string>();
  return std::nullopt;
}

/// True for a plain token: 1 to 128 ASCII letters, digits, "-" and "_".
inline bool isPlainToken(std::string_view s) {
  if (s.empty() || s.size() > 128) return false;
  for (char c : s) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace json
}  // namespace engine
