#pragma once
// The three base directories and paths in them.
#include <string>

namespace engine {

enum class BaseDir { Resource, Documents, Temporary };

/// The absolute path of `name` in `dir` of the current runtime. `name` may contain sub-folders
/// ("sfx/newuserjoined.wav"); callers with names made from outside data check them with isPlainFileName first.
std::string pathFor(const std::string& name, BaseDir dir);

/// True for a name with no path separator, no "..", not empty and no NUL: safe to use as a file name.
bool isPlainFileName(const std::string& name);

/// The folder this build was configured from: its assets and settings are the defaults.
const std::string& sourceDir();

}  // namespace engine
