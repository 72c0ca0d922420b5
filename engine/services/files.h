#pragma once
// Whole-file reads and writes, listing, existence, size and deletion. Files are real in tests too (on temporary
// directories), so these are plain functions rather than a service.
//
// Two flavours: functions on a path (for paths the engine builds itself) and functions on (name, BaseDir) for
// names that may come from outside data; the latter refuse any name that is not a plain file name, so a
// server-given id can never reach outside its base directory.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/paths.h"

namespace engine::files {

/// The whole content of the file at `path`, or nullopt when it cannot be read.
std::optional<std::string> readPath(const std::string& path);
/// Replaces the file at `path` with `data` atomically: the bytes go to a file beside it which is then renamed
/// over the target, so a failure part of the way leaves the old file as it was. The new file gets the
/// permission bits `mode` (0600 for a file only its owner may read). Returns false on failure.
bool writePath(const std::string& path, std::string_view data, unsigned mode = 0644);
/// True when something exists at `path`.
bool existsPath(const std::string& path);
/// Deletes the file at `path`; true when it existed and is gone.
bool removePath(const std::string& path);
/// The size of the file at `path` in bytes, or -1 when there is none.
int64_t sizePath(const std::string& path);
/// The names of the entries of a directory, sorted; empty when it cannot be read.
std::vector<std::string> listPath(const std::string& dirPath);
/// Creates a directory and its parents; true when it exists afterwards.
bool makeDirs(const std::string& dirPath);

/// The path of a plain file name in a base directory, or nullopt when `name` is not a plain name.
std::optional<std::string> checkedPath(const std::string& name, BaseDir dir);
/// As readPath, for a plain file name in a base directory; nullopt for a name with a path in it.
std::optional<std::string> read(const std::string& name, BaseDir dir);
/// As writePath, for a plain file name in a base directory; false for a name with a path in it.
bool write(const std::string& name, BaseDir dir, std::string_view data, unsigned mode = 0644);
/// As existsPath, for a plain file name; false for a name with a path in it.
bool exists(const std::string& name, BaseDir dir);
/// As removePath, for a plain file name; false for a name with a path in it.
bool remove(const std::string& name, BaseDir dir);
/// As sizePath, for a plain file name; -1 for a name with a path in it.
int64_t size(const std::string& name, BaseDir dir);
/// The entries of a base directory, sorted.
std::vector<std::string> list(BaseDir dir);

namespace testing {
/// Makes the next atomic writes fail after `bytes` bytes have gone to the side file (as a full disk would);
/// a negative value switches the fault off.
void failWritesAfter(int64_t bytes);
}  // namespace testing

}  // namespace engine::files
