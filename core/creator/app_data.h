#pragma once
// The app data file: the one record the app keeps between runs ("appdata.bin" in the documents directory):
// the last announcement seen, the rate prompt's counter, one-time hint flags, the saved server set-ups and the
// chat keyboard's height.
//
// On disk the record is JSON, then base64 with "=" padding, then a random letter "a".."z" after every
// character, so that the file does not read as plain text. Every change rewrites the whole file, and the
// rewrite replaces it atomically (written aside, then renamed over it), so a crash part of the way through
// leaves the previous file whole; the side file such a crash leaves behind is removed at the next start. A
// damaged or truncated file gives the record of defaults. The saved server set-ups keep their room passwords,
// so the file is written readable by its owner only (mode 0600).
//
// The file is read like any outside data: nesting is bounded, and every known value of the wrong kind (a
// `rateApp2` without `checks`, a `tutorials` that is no map, a saved set-up whose `serverName` is a number)
// is replaced by its default when the file is read, so no reader of the record meets a surprise.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/json.h"

namespace creator {

/// The file's name in the documents directory.
inline constexpr const char* kAppDataFile = "appdata.bin";

/// The record of defaults: alerts "", rateApp2 {checks 1, hasRated "no"}, tutorials {}, hostedServers [],
/// keyboardHeight 242, hasImportedOnce "no".
engine::Json defaultAppData();

/// Removes the leftover side files of interrupted writes, then makes the file from the defaults when it is
/// missing (or unreadable), or completes the record it holds: every top-level key of the defaults that it lacks
/// gets its default, and the file is written back when a key was added or a value repaired. Unknown keys stay.
/// Called once at start-up.
void makeAppData();

/// Deletes the side files ("<name>.tmp-<pid>") that writes cut short left in the documents directory.
void removeLeftoverSideFiles();

/// The record in the file, repaired; nullopt when there is no file; the defaults when the file is damaged.
std::optional<engine::Json> readAppData();

/// Makes `record` the shared app data and rewrites the file from it. Returns false when the file could not be
/// written (the previous file is then left as it was).
bool updateAppData(const engine::Json& record);

/// The shared app data record in memory: the shared state's `appdata` (what `updateAppData` last stored).
engine::Json& appData();

/// The file content for a record, with noise letters from the current noise source.
std::string encodeAppData(const engine::Json& record);
/// The record in a file content, repaired, or nullopt when it is not a well-formed record.
std::optional<engine::Json> decodeAppData(std::string_view text);

/// Seeds the noise letters, so tests get the same file for the same record.
void seedAppDataNoise(uint64_t seed);
/// Replaces the noise source by a function giving letters; an empty function returns to random letters.
void setAppDataNoise(std::function<char()> nextLetter);

}  // namespace creator
