/*
 * Turns font names into file paths, opens those files through SDL_ttf and measures text with them.
 * A name goes through resolveFontPath first; the path it gives is what openFont and the two
 * measuring functions take. Both of these get their font from openFont, which loads and
 * initialises SDL_ttf on demand and keeps what it opened in one cache shared by all callers.
 * Failures come back as a null font or an estimated size, not as an exception.
 */
#include "engine/fonts.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <utility>

#include "engine/paths.h"
#include "engine/runtime.h"
#include "engine/ttf_loader.h"

namespace engine {
namespace {

// The last resort for names and for files that fail to open.
constexpr const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// The error_code overload reports a failed lookup as false instead of throwing; a directory is
// false too.
bool exists(const std::string& p) {
  std::error_code ec;
  return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

// Stand-ins from Debian packages for the platform fonts the app names.
const std::map<std::string, std::vector<std::string>>& knownFonts() {
  // Keys must be lower case, without spaces or extension, because resolveFontPath reduces a name
  // to that form before looking it up. Files are tried in the order listed.
  static const std::map<std::string, std::vector<std::string>> m = {
      {"helvetica", {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", kSans}},
      {"helveticaneue", {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", kSans}},
      {"helveticaneue-light", {"/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Light.ttf", kSans}},
      {"helveticaneue-medium", {"/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Medium.ttf", kSans}},
      {"helveticaneue-bold", {"/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf", kSansBold}},
      {"helvetica-bold", {"/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf", kSansBold}},
      {"roboto", {"/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf", kSans}},
      {"roboto-regular", {"/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf", kSans}},
      {"roboto-light", {"/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Light.ttf", kSans}},
      {"roboto-medium", {"/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Medium.ttf", kSans}},
      {"roboto-bold", {"/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf", kSansBold}},
      {"opensans", {"/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf", kSans}},
      {"opensans-regular", {"/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf", kSans}},
      {"opensans-bold", {"/usr/share/fonts/truetype/open-sans/OpenSans-Bold.ttf", kSansBold}},
      {"opensans-semibold", {"/usr/share/fonts/truetype/open-sans/OpenSans-Semibold.ttf", kSansBold}},
      {"opensans-light", {"/usr/share/fonts/truetype/open-sans/OpenSans-Light.ttf", kSans}},
      {"fontawesome", {"/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf", kSans}},
      {"native", {kSans}},
      {"nativebold", {kSansBold}},
  };
  return m;
}

}  // namespace

// Tries the name as an absolute path, then as a file in the resource directory or its fonts
// folder, then as a known font name. An app's own file therefore wins over a system font of the
// same name.
std::string resolveFontPath(const std::string& name) {
  if (name.empty()) return kSans;
  if (name.front() == '/' && exists(name)) return name;
  if (Runtime::exists() && isPlainFileName(name)) {
    std::string local = pathFor(name, BaseDir::Resource);
    if (exists(local)) return local;
    std::string inFonts = pathFor("fonts/" + name, BaseDir::Resource);
    if (exists(inFonts)) return inFonts;
  }
  // Lower-casing comes first so that ".TTF" is recognised as well: "Open Sans-Bold.TTF" becomes
  // "opensans-bold".
  std::string key = lower(name);
  for (const char* ext : {".ttf", ".otf"}) {
    if (key.size() > 4 && key.ends_with(ext)) key.resize(key.size() - 4);
  }
  key.erase(std::remove(key.begin(), key.end(), ' '), key.end());
  auto it = knownFonts().find(key);
  if (it != knownFonts().end()) {
    for (const auto& p : it->second)
      if (exists(p)) return p;
  }
  // Reached for an unknown name, or a known one with none of its files installed. "Georgia Bold"
  // gets the bold face. This path is returned unchecked, so a missing file only shows when it is
  // opened.
  bool bold = key.find("bold") != std::string::npos;
  return bold ? kSansBold : kSans;
}

// The cache owns the font, so callers must not close it. The same path and size give the same
// pointer each time.
void* openFont(const std::string& fontPath, int pixelSize) {
  static std::mutex mu;
  // Open fonts are kept for the whole run. The map is never destroyed, so they stay reachable to the end
  // (a map torn down at exit would leave them looking leaked to the leak checker).
  static auto& cache = *new std::map<std::pair<std::string, int>, TTF_Font*>;
  // Held through loading, initialising and opening, so two threads cannot open the same entry
  // twice.
  std::lock_guard lock(mu);
  if (!loadTtf()) return nullptr;
  if (!ttf().WasInit() && ttf().Init() != 0) return nullptr;
  // Clamped before the key is made, so sizes 0 and 1 share an entry.
  pixelSize = std::max(1, pixelSize);
  auto key = std::make_pair(fontPath, pixelSize);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  TTF_Font* f = ttf().OpenFont(fontPath.c_str(), pixelSize);
  if (!f && fontPath != kSans) f = ttf().OpenFont(kSans, pixelSize);
  // Stored under the requested path even when it is the fallback font or null, so a file that
  // failed is not tried again during the run.
  cache[key] = f;
  return f;
}

// Measuring happens at a fixed large pixel size and scales down, so a text measures the same whatever the
// device scale: layout never depends on the screen it is drawn on.
namespace {
constexpr int kMeasureSize = 64;
}

float measureTextWidth(const std::string& fontPath, float size, const std::string& text) {
  // Answered before any font is opened.
  if (text.empty() || size <= 0) return 0;
  auto* f = static_cast<TTF_Font*>(openFont(fontPath, kMeasureSize));
  if (!f) return 0;
  int w = 0, h = 0;
  if (ttf().SizeUTF8(f, text.c_str(), &w, &h) != 0) return 0;
  // A text 320 pixels wide at 64 measures 320 * 16 / 64 = 80 at size 16.
  return static_cast<float>(w) * size / kMeasureSize;
}

float fontLineHeight(const std::string& fontPath, float size) {
  auto* f = static_cast<TTF_Font*>(openFont(fontPath, kMeasureSize));
  // Without a font the height is estimated, so lines still get room: size 20 gives 24.
  if (!f) return size * 1.2f;
  return static_cast<float>(ttf().FontLineSkip(f)) * size / kMeasureSize;
}

}  // namespace engine
