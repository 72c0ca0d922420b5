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

void resetThemes() { themes() = Themes{}; }

}  // namespace widgets
