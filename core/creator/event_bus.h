#pragma once
// The app event bus: in-process publish and subscribe keyed by event name, on the app's one thread.
//
// Screens, menus and the session controller talk through it. Its main use is the scene hand-over: before a
// scene change the caller dispatches "clearLocalTimersAndListeners", and every part that listens here removes
// its listeners by name and finally itself by the position it is told in `self_listenerid`.
//
// A dispatch walks the listeners from the last registered to the first. A listener may add listeners (those
// of the name being dispatched wait for the next dispatch), remove itself, or remove others -- of any name,
// including the one being dispatched -- without a listener that stays being skipped or called twice.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "engine/json.h"

namespace creator {

/// A listener of app events; it receives the event record, which is shared by all listeners of one dispatch.
using RuntimeListener = std::function<void(engine::Json&)>;

/// Appends `listener` to the listeners of `name` and returns its position (from 1), the list's new length.
int addRuntimeListener(const std::string& name, RuntimeListener listener);

/// Without `position`: removes every listener of `name`, whoever registered it. With `position`: removes only
/// the listener there, and the later ones move down one place. A name without listeners, or a position
/// outside the list, does nothing.
void removeRuntimeListener(const std::string& name, std::optional<int> position = std::nullopt);

/// Calls the listeners of `name`, last registered first, with one shared record: `event` (an empty record
/// when absent or null) with `name` set when it has none and `self_listenerid` set to the position of the
/// listener being called. Returns the record as the listeners left it.
engine::Json dispatchEvent(const std::string& name, engine::Json event = engine::Json::object());

/// The number of listeners of `name` now (0 when it has none).
std::size_t runtimeListenerCount(const std::string& name);

/// Drops every listener of every name; for tests, which start from an empty bus.
void resetRuntimeListeners();

}  // namespace creator
