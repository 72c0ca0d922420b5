#include "engine/services/settings.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/paths.h"
#include "engine/runtime.h"

namespace engine {
namespace {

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

Settings::Settings(Json values) : values_(values.is_object() ? std::move(values) : Json::object()) {}

Settings Settings::loadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read settings file " + path);
  std::stringstream ss;
  ss << in.rdbuf();
  Json j = Json::parse(ss.str(), nullptr, false);
  if (!j.is_object()) throw std::runtime_error("settings file " + path + " is not a JSON object");
  return Settings(std::move(j));
}

std::string Settings::defaultFile() { return sourceDir() + "/settings/default.json"; }

Settings Settings::fromCommandLine(const std::vector<std::string>& args, const std::string& defaultPath,
                                   std::vector<std::string>* rest) {
  std::string file = defaultPath;
  std::vector<std::pair<std::string, std::string>> overrides;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto valueOf = [&](const std::string& opt) -> std::string {
      if (a.size() > opt.size() && a.compare(0, opt.size() + 1, opt + "=") == 0) return a.substr(opt.size() + 1);
      if (i + 1 >= args.size()) throw std::runtime_error(opt + " needs a value");
      return args[++i];
    };
    if (a == "--settings" || a.rfind("--settings=", 0) == 0) {
      file = valueOf("--settings");
    } else if (a == "--set" || a.rfind("--set=", 0) == 0) {
      std::string kv = valueOf("--set");
      auto eq = kv.find('=');
      if (eq == std::string::npos || eq == 0) throw std::runtime_error("--set expects key=value, got " + kv);
      overrides.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
    } else if (rest) {
      rest->push_back(a);
    }
  }
  Settings s = loadFile(file);
  for (auto& [k, v] : overrides) s.setFromText(k, v);
  return s;
}

void Settings::setFromText(const std::string& dottedKey, const std::string& text) {
  Json parsed = Json::parse(text, nullptr, false);
  set(dottedKey, parsed.is_discarded() ? Json(text) : parsed);
}

void Settings::set(const std::string& dottedKey, Json value) {
  auto parts = splitKey(dottedKey);
  if (parts.empty()) return;
  Json* node = &values_;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    Json& next = (*node)[parts[i]];
    if (!next.is_object()) next = Json::object();
    node = &next;
  }
  (*node)[parts.back()] = std::move(value);
}

const Json* Settings::lookup(const std::string& dottedKey) const {
  const Json* node = &values_;
  for (const auto& p : splitKey(dottedKey)) {
    if (!node->is_object()) return nullptr;
    auto it = node->find(p);
    if (it == node->end()) return nullptr;
    node = &*it;
  }
  return node == &values_ ? nullptr : node;
}

Json Settings::get(const std::string& dottedKey) const {
  const Json* j = lookup(dottedKey);
  return j ? *j : Json();
}

bool Settings::has(const std::string& dottedKey) const { return lookup(dottedKey) != nullptr; }

std::string Settings::getString(const std::string& dottedKey, const std::string& fallback) const {
  const Json* j = lookup(dottedKey);
  if (!j || j->is_null()) return fallback;
  if (j->is_string()) return j->get<std::string>();
  return j->dump();
}

int64_t Settings::getInt(const std::string& dottedKey, int64_t fallback) const {
  const Json* j = lookup(dottedKey);
  if (!j) return fallback;
  if (j->is_number()) return j->is_number_float() ? static_cast<int64_t>(j->get<double>()) : j->get<int64_t>();
  if (j->is_string()) {
    try {
      size_t used = 0;
      std::string s = j->get<std::string>();
      int64_t v = std::stoll(s, &used);
      if (used == s.size()) return v;
    } catch (...) {
    }
  }
  return fallback;
}

double Settings::getDouble(const std::string& dottedKey, double fallback) const {
  const Json* j = lookup(dottedKey);
  if (!j) return fallback;
  if (j->is_number()) return j->get<double>();
  if (j->is_string()) {
    try {
      size_t used = 0;
      std::string s = j->get<std::string>();
      double v = std::stod(s, &used);
      if (used == s.size()) return v;
    } catch (...) {
    }
  }
  return fallback;
}

bool Settings::getBool(const std::string& dottedKey, bool fallback) const {
  const Json* j = lookup(dottedKey);
  if (!j) return fallback;
  if (j->is_boolean()) return j->get<bool>();
  if (j->is_number()) return j->get<double>() != 0;
  if (j->is_string()) {
    if (*j == "true") return true;
    if (*j == "false") return false;
  }
  return fallback;
}

Settings& settings() { return rt().get<Settings>(); }

}  // namespace engine
