/*
 * Settings live in one JSON object tree, and a dotted key such as "device.platform" names a path
 * down it. Start-up loads a file, lays the command line's overrides on top and then validates, so
 * a bad value stops the program with a message instead of turning into a default. The typed
 * getters share one lookup and fall back when a key is missing, and some also do so when the value
 * does not convert. Validation runs only in the command-line path: a later set is not checked
 * against the rules.
 */
#include "engine/services/settings.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/paths.h"
#include "engine/runtime.h"

namespace engine {
namespace {

// Empty pieces are dropped, so "a..b" and ".a.b" name the same setting as "a.b", and "." yields no
// parts at all.
std::vector<std::string> splitKey(const std::string& key) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : key) {
    if (c == '.') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

}  // namespace

// Anything but an object becomes an empty one, because set and lookup start from an object root.
Settings::Settings(Json values) : values_(values.is_object() ? std::move(values) : Json::object()) {}

Settings Settings::loadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read settings file " + path);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string error;
  auto j = parseJsonReporting(ss.str(), error);
  if (!j) throw std::runtime_error("settings file " + path + " is not valid JSON: " + error);
  if (!j->is_object()) throw std::runtime_error("settings file " + path + " is not a JSON object");
  return Settings(std::move(*j));
}

std::string Settings::defaultFile() { return sourceDir() + "/settings/default.json"; }

// Overrides are collected first and applied after the file is loaded, so "--set" wins even when it
// stands before "--settings". The last "--settings" counts, and repeated keys apply in order.
// Other arguments go to `rest`, or are dropped when it is null.
Settings Settings::fromCommandLine(const std::vector<std::string>& args, const std::string& defaultPath,
                                   std::vector<std::string>* rest) {
  std::string file = defaultPath;
  std::vector<std::pair<std::string, std::string>> overrides;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Accepts both "--set=k=v" and "--set k=v"; the second form advances `i`, so the loop does not
    // see the value again as an argument.
    auto valueOf = [&](const std::string& opt) -> std::string {
      if (a.size() > opt.size() && a.compare(0, opt.size() + 1, opt + "=") == 0) return a.substr(opt.size() + 1);
      if (i + 1 >= args.size()) throw std::runtime_error(opt + " needs a value");
      return args[++i];
    };
    if (a == "--settings" || a.rfind("--settings=", 0) == 0) {
      file = valueOf("--settings");
    } else if (a == "--set" || a.rfind("--set=", 0) == 0) {
      std::string kv = valueOf("--set");
      // Only the first '=' splits: "a=b=c" sets "a" to "b=c".
      auto eq = kv.find('=');
      if (eq == std::string::npos || eq == 0) throw std::runtime_error("--set expects key=value, got " + kv);
      overrides.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
    } else if (rest) {
      rest->push_back(a);
    }
  }
  Settings s = loadFile(file);
  for (auto& [k, v] : overrides) s.setFromText(k, v);
  if (auto problems = s.validate(); !problems.empty()) {
    std::string all;
    for (const auto& p : problems) all += (all.empty() ? "" : "\n") + p;
    throw std::runtime_error(all);
  }
  return s;
}

// Text that parses as JSON keeps its type: "5" becomes a number and "true" a flag, while "abc"
// stays text. To store the text 5, the argument itself must carry JSON quotes.
void Settings::setFromText(const std::string& dottedKey, const std::string& text) {
  Json parsed = parseJson(text);
  set(dottedKey, parsed.is_discarded() ? Json(text) : parsed);
}

void Settings::set(const std::string& dottedKey, Json value) {
  auto parts = splitKey(dottedKey);
  if (parts.empty()) return;
  Json* node = &values_;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    Json& next = (*node)[parts[i]];
    // A plain value in the middle of the path is replaced: setting "a.b" when "a" is 5 discards
    // the 5.
    if (!next.is_object()) next = Json::object();
    node = &next;
  }
  (*node)[parts.back()] = std::move(value);
}

// The pointer leads into values_, so it must not be kept across a set.
const Json* Settings::lookup(const std::string& dottedKey) const {
  const Json* node = &values_;
  for (const auto& p : splitKey(dottedKey)) {
    if (!node->is_object()) return nullptr;
    auto it = node->find(p);
    if (it == node->end()) return nullptr;
    node = &*it;
  }
  // A key without parts finds nothing rather than the whole tree.
  return node == &values_ ? nullptr : node;
}

// A missing key and a stored null both give null here; has tells them apart.
Json Settings::get(const std::string& dottedKey) const {
  const Json* j = lookup(dottedKey);
  return j ? *j : Json();
}

bool Settings::has(const std::string& dottedKey) const { return lookup(dottedKey) != nullptr; }

std::string Settings::getString(const std::string& dottedKey, const std::string& fallback) const {
  const Json* j = lookup(dottedKey);
  if (!j || j->is_null()) return fallback;
  if (j->is_string()) return j->get<std::string>();
  // Other types come back as their JSON text, so the number 19132 reads as "19132".
  return j->dump();
}

int64_t Settings::getInt(const std::string& dottedKey, int64_t fallback) const {
  const Json* j = lookup(dottedKey);
  if (!j) return fallback;
  // Clamped: a value such as 1e300 must not overflow the conversion.
  return json::toInteger(*j, fallback);
}

double Settings::getDouble(const std::string& dottedKey, double fallback) const {
  const Json* j = lookup(dottedKey);
  if (!j) return fallback;
  return json::toNumber(*j, fallback);
}

bool Settings::getBool(const std::string& dottedKey, bool fallback) const {
  const Json* j = lookup(dottedKey);
  if (!j) return fallback;
  if (j->is_boolean()) return j->get<bool>();
  if (j->is_number()) return j->get<double>() != 0;
  if (j->is_string()) {
    // Only these exact spellings count; text such as "1" or "yes" gives the fallback.
    if (*j == "true") return true;
    if (*j == "false") return false;
  }
  return fallback;
}

namespace {

enum class Want { WholeNumber, Number, Flag, Text };

// Both bounds are inclusive and matter only for the two numeric kinds.
struct Rule {
  const char* key;
  Want want;
  double lo, hi;
  bool textNumberAllowed;  // numeric text such as "19132" counts (the readers accept it)
};

// Values that are read as numbers or flags; anything else there would be taken silently as a default.
constexpr Rule kRules[] = {
    {"device.pixelWidth", Want::WholeNumber, 1, 16384, false},
    {"device.pixelHeight", Want::WholeNumber, 1, 16384, false},
    {"device.statusBarHeight", Want::Number, 0, 1000, true},
    {"signallingPort", Want::WholeNumber, 1, 65535, true},
    {"devBackendPort", Want::WholeNumber, 1, 65535, true},
    {"httpMaxAnswerBytes", Want::WholeNumber, 1, 1099511627776.0, true},
    {"gameNetwork.signInFails", Want::Flag, 0, 0, false},
    {"device.platform", Want::Text, 0, 0, false},
    {"device.scaleMode", Want::Text, 0, 0, false},
    {"signallingHost", Want::Text, 0, 0, false},
};

std::string range(const Rule& r) {
  auto n = [](double v) {
    std::string t = std::to_string(v);
    // std::to_string writes six decimals, so 1000 arrives as "1000.000000"; trimming stops at the
    // point, which keeps the zeros of the whole part.
    t.erase(t.find_last_not_of('0') + 1);
    if (!t.empty() && t.back() == '.') t.pop_back();
    return t;
  };
  switch (r.want) {
    case Want::WholeNumber:
      return "a whole number from " + n(r.lo) + " to " + n(r.hi);
    case Want::Number:
      return "a number from " + n(r.lo) + " to " + n(r.hi);
    case Want::Flag:
      return "true or false";
    case Want::Text:
      return "a text";
  }
  return "";
}

// Stricter than getBool for flags: the number 1 or the text "true" is refused here.
bool usable(const Rule& r, const Json& v) {
  switch (r.want) {
    case Want::Flag:
      return v.is_boolean();
    case Want::Text:
      return v.is_string();
    case Want::WholeNumber:
    case Want::Number: {
      if (!v.is_number() && !(r.textNumberAllowed && v.is_string())) return false;
      auto n = json::numberOf(v);
      if (!n || *n < r.lo || *n > r.hi) return false;
      return r.want == Want::Number || *n == std::trunc(*n);
    }
  }
  return false;
}

}  // namespace

// A missing key passes, since the readers have fallbacks, but a stored null is reported. Problems
// are gathered, not thrown, so the caller can show them together.
std::vector<std::string> Settings::validate() const {
  std::vector<std::string> problems;
  for (const Rule& r : kRules) {
    const Json* v = lookup(r.key);
    if (!v || usable(r, *v)) continue;
    problems.push_back(std::string("setting ") + r.key + " = " + (v->is_string() ? v->get<std::string>() : v->dump()) +
                       ": cannot be used, it must be " + range(r));
  }
  return problems;
}

Settings& settings() { return rt().get<Settings>(); }

}  // namespace engine
