#include "core/creator/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace creator {
namespace {

constexpr double kMinute = 60;
constexpr double kHour = 3600;
constexpr double kDay = 86400;
constexpr double kTwoDays = 172800;
constexpr double kMonth = 2629743;  // 30.44 days
constexpr double kYear = 31556926;  // 365.24 days

// Whole numbers without a fraction ("60", not "60.0"), others in their shortest usual form.
std::string numberText(double v) {
  char buf[64];
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) {
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
  } else {
    std::snprintf(buf, sizeof buf, "%.14g", v);
  }
  return buf;
}

std::string valueText(const engine::Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return value.dump();
  if (value.is_number()) return numberText(value.get<double>());
  if (value.is_null()) return "";
  return value.dump();
}

// Splits UTF-8 text into whole characters; a stray continuation byte counts as a character of its own.
std::vector<std::string_view> characters(std::string_view text) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < text.size()) {
    auto lead = static_cast<unsigned char>(text[i]);
    size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    size_t j = i + 1;
    while (j < text.size() && j < i + len && (static_cast<unsigned char>(text[j]) & 0xC0) == 0x80) ++j;
    out.push_back(text.substr(i, j - i));
    i = j;
  }
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::function<double()>& timeSource() {
  static std::function<double()> source;
  return source;
}

}  // namespace

float scaleToFit(const engine::ObjectPtr& object, const ScaleToFitOptions& options) {
  if (!object) return 1;
  float ownW = object->width();
  float ownH = object->height();
  // A side of zero length cannot be fitted; leave whatever scale the object has.
  if ((options.width && ownW == 0) || (options.height && ownH == 0)) return object->xScale;

  std::optional<float> scale;
  auto consider = [&](float candidate) {
    if (!scale || candidate < *scale) scale = candidate;
  };
  if (options.width) {
    float ratio = *options.width / ownW;
    if (ratio != 1) consider(ratio);
  }
  if (options.height) {
    float ratio = *options.height / ownH;
    if (ratio != 1) consider(ratio);
  }
  if (!options.allowUpScale) consider(1);
  float result = scale.value_or(1);
  object->xScale = result;
  object->yScale = result;
  return result;
}

engine::Json copyTable(const engine::Json& record) {
  // Json values own their children, so a copy is already deep.
  return record;
}

std::size_t countTable(const engine::Json& record) {
  return record.is_object() || record.is_array() ? record.size() : 0;
}

std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == separator) {
      pieces.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return pieces;
}

std::vector<std::string> split(std::string_view text, std::string_view separator) {
  if (separator.empty()) return {};
  return split(text, separator.front());
}

std::string firstToUpper(std::string_view text) {
  std::string out(text);
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

std::string indentString(const engine::Json& value, std::string_view separator, int n) {
  std::string text = valueText(value);
  if (n <= 0) return text;
  auto chars = characters(text);
  // Group from the right: the first group (at the left) holds what is left over.
  std::string out;
  size_t total = chars.size();
  for (size_t i = 0; i < total; ++i) {
    out += chars[i];
    size_t remaining = total - i - 1;
    if (remaining > 0 && remaining % static_cast<size_t>(n) == 0) out += separator;
  }
  return out;
}

std::string cutToBytes(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return std::string(text);
  std::size_t end = 0;
  for (std::string_view ch : characters(text)) {
    if (end + ch.size() > maxBytes) break;
    end += ch.size();
  }
  return std::string(text.substr(0, end));
}

engine::Color hexToRgb(std::string_view hex) {
  std::string digits;
  for (char c : hex) {
    if (c != '#') digits += c;
  }
  engine::Color white{1, 1, 1, 1};
  if (digits.size() != 6) return white;
  float parts[3];
  for (int i = 0; i < 3; ++i) {
    int hi = hexDigit(digits[2 * i]);
    int lo = hexDigit(digits[2 * i + 1]);
    if (hi < 0 || lo < 0) return white;
    parts[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return {parts[0], parts[1], parts[2], 1};
}

std::string getTimeDiff(double s, bool long_, std::string_view suffix) {
  auto counted = [&](double count, const char* unit) {
    std::string text = numberText(count) + unit;
    if (count != 1) text += "s";
    return text + std::string(suffix);
  };
  if (!long_) {
    if (s <= kMinute) return numberText(s) + "s";
    if (s <= kHour) return numberText(std::floor(s / kMinute)) + "m";
    if (s <= kDay) return numberText(std::floor(s / kHour)) + "h";
    if (s <= kTwoDays) return "1d";
    if (s <= kMonth) return numberText(std::floor(s / kDay)) + "d";
    if (s <= kYear) return numberText(std::floor(s / kMonth)) + "m";
    return numberText(std::floor(s / kYear)) + "y";
  }
  if (s <= kMinute) return counted(s, " second");
  if (s <= kHour) return counted(std::floor(s / kMinute), " minute");
  if (s <= kDay) return counted(std::floor(s / kHour), " hour");
  if (s <= kTwoDays) return "Yesterday";
  if (s <= kMonth) return numberText(std::floor(s / kDay)) + " days" + std::string(suffix);
  if (s <= kYear) return counted(std::floor(s / kMonth), " month");
  return counted(std::floor(s / kYear), " year");
}

double currentTime() {
  auto& source = timeSource();
  if (source) return source();
  return static_cast<double>(std::time(nullptr));
}

void setCurrentTimeSource(std::function<double()> source) { timeSource() = std::move(source); }

std::string getTimeDiffSince(double timestamp, bool long_, std::string_view suffix) {
  return getTimeDiff(currentTime() - timestamp, long_, suffix);
}

}  // namespace creator
