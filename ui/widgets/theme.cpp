/*
 * Keeps the registered themes and the installed one in a single static that the functions share
 * through themes(). Controls read it through themeEntry(), which returns a copy, and pass that
 * entry to themeColor().
 */
#include "ui/widgets/theme.h"

#include <map>

namespace widgets {
namespace {

struct Themes {
  std::map<std::string, engine::Json> registered;
  std::optional<engine::Json> current;
};

Themes& themes() {
  static Themes t;
  return t;
}

}  // namespace

void registerTheme(const std::string& name, engine::Json theme) { themes().registered[name] = std::move(theme); }

bool setTheme(const std::string& name) {
  auto it = themes().registered.find(name);
  if (it == themes().registered.end()) return false;
  // A copy: registering the same name again leaves the installed theme as it was until setTheme()
  // runs again.
  themes().current = it->second;
  return true;
}

const engine::Json* currentTheme() { return themes().current ? &*themes().current : nullptr; }

engine::Json themeEntry(const std::string& kind, const std::optional<std::string>& style) {
  const engine::Json* theme = currentTheme();
  engine::Json entry = theme ? engine::json::object(*theme, kind) : engine::Json::object();
  if (style) entry = engine::json::object(entry, *style);
  return entry;
}

std::optional<std::vector<float>> themeColor(const engine::Json& entry, const char* key) {
  const engine::Json& v = engine::json::member(entry, key);
  if (!v.is_array()) return std::nullopt;
  std::vector<float> c;
  // An empty array gives an empty list, not nullopt, so callers treat it as a colour that was set.
  for (const auto& part : v) c.push_back(static_cast<float>(engine::json::toNumber(part, 0, 0, 1)));
  return c;
}

void resetThemes() { themes() = Themes{}; }

}  // namespace widgets
