#include "engine/paths.h"

#include "engine/runtime.h"

namespace engine {

std::string pathFor(const std::string& name, BaseDir dir) {
  const DirConfig& d = rt().dirs();
  const std::string& base = dir == BaseDir::Resource    ? d.resource
                            : dir == BaseDir::Documents ? d.documents
                                                        : d.temporary;
  if (base.empty()) return name;
  return base.back() == '/' ? base + name : base + "/" + name;
}

bool isPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    if (c == '/' || c == '\\' || c == '\0') return false;
  }
  return name.find("..") == std::string::npos;
}

// The folder is compiled into this one file only, so that the rest of the build does not depend on where the
// checkout lies.
const std::string& sourceDir() {
  static const std::string dir = ZONDREL_SOURCE_DIR;
  return dir;
}

}  // namespace engine
