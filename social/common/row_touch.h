#pragma once
// The shade a touched row of a social list shows: black at 10 % from the row's first touch event; a tap or a
// release clears it 100 ms later and runs the row's action at once.
#include <functional>

#include "ui/widgets/table_view.h"

namespace social::common {

/// Handles one row event: shades the background and, on "tap" or "release", runs `action` and clears the shade
/// 100 ms later. Returns true when the action ran.
bool shadeRowTouch(const widgets::RowEvent& e, const std::function<void()>& action);

}  // namespace social::common
