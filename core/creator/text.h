#pragma once
// Small text and table helpers that screens across the app share: fitting a display object into a box,
// copying and counting records, splitting and grouping texts, reading a hex colour, writing an age, and
// releasing display objects.
#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display.h"
#include "engine/json.h"

namespace creator {

/// What `scaleToFit` fits an object into.
struct ScaleToFitOptions {
  /// The width to fit into; absent: the width does not limit.
  std::optional<float> width;
  /// The height to fit into; absent: the height does not limit.
  std::optional<float> height;
  /// False (the default) only ever shrinks; true also enlarges up to the box.
  bool allowUpScale = false;
};

/// Sets both scales of `object` to the smallest of: width / its unscaled width, height / its unscaled height
/// (each only when asked for and not exactly 1), and 1 (unless `allowUpScale`); 1 when none applies. Returns
/// the scale. An object whose width (or height) is 0 where that side is asked for keeps its scale, which is
/// returned; a null object gives 1.
float scaleToFit(const engine::ObjectPtr& object, const ScaleToFitOptions& options);

/// A deep copy of a record or list (every nested record and list is copied; other values are taken over).
engine::Json copyTable(const engine::Json& record);

/// The number of keys of a record, or of elements of a list; 0 for anything else.
std::size_t countTable(const engine::Json& record);

/// The pieces of `text` that are each followed by `separator`, in order; a piece may be empty and whatever
/// follows the last separator is dropped ("a#b#" -> a, b; "a#b" -> a; "#a#" -> "", a).
std::vector<std::string> split(std::string_view text, char separator);
/// As above with a one-character text as separator; an empty separator gives no pieces.
std::vector<std::string> split(std::string_view text, std::string_view separator);

/// `text` with its first character upper-cased when it is an ASCII letter a to z; otherwise unchanged.
std::string firstToUpper(std::string_view text);

/// `value` (a text or a number) as text with `separator` between groups of `n` characters counted from the
/// right: (1234567, " ", 3) -> "1 234 567". Characters are UTF-8 sequences, so non-ASCII text keeps whole
/// characters. A non-positive `n` gives the text unchanged.
std::string indentString(const engine::Json& value, std::string_view separator, int n);

/// The longest start of `text` that is at most `maxBytes` bytes long and ends on a whole UTF-8 character, so
/// a cut never leaves half of a multi-byte character behind ("Zoë" cut to 3 bytes is "Zo"). Text that already
/// fits is returned whole.
std::string cutToBytes(std::string_view text, std::size_t maxBytes);

/// A colour from six hexadecimal digits (either case), every "#" removed first; any other text gives white.
engine::Color hexToRgb(std::string_view hex);

/// An age in seconds as text.
/// Short form (`long_` false): "45s", "12m", "5h", "1d" (yesterday), "9d", "3m" (months), "2y".
/// Long form: "45 seconds", "1 minute", "5 hours", "Yesterday", "9 days", "1 month", "2 years", with `suffix`
/// appended to all but "Yesterday". A month is 2629743 s and a year 31556926 s. A negative age (a time
/// stamp in the future) counts as seconds.
std::string getTimeDiff(double seconds, bool long_ = false, std::string_view suffix = "");

/// The time now in whole seconds since the epoch, from the clock set by `setCurrentTimeSource` (by default
/// the wall clock).
double currentTime();
/// Replaces the clock behind `currentTime` (tests pin it); an empty function restores the wall clock.
void setCurrentTimeSource(std::function<double()> source);
/// getTimeDiff of the time passed since `timestamp` (seconds since the epoch) by `currentTime`.
std::string getTimeDiffSince(double timestamp, bool long_ = false, std::string_view suffix = "");

/// Removes a display object (or widget) that is still shown, tolerating null and already removed ones, and
/// clears the caller's handle, so the reference is gone in the same statement.
template <class T>
requires requires(T& t) { t.removeSelf(); }
void delete_(std::shared_ptr<T>& object) {
  if (object) {
    if constexpr (requires(const T& t) {
                    { t.isRemoved() } -> std::convertible_to<bool>;
                  }) {
      if (!object->isRemoved()) object->removeSelf();
    } else {
      object->removeSelf();
    }
  }
  object.reset();
}

}  // namespace creator
