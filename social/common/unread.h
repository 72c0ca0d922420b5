#pragma once
// Unread entries of the social lists (invitations, notifications) stand on a light green background.
#include "engine/json.h"
#include "ui/widgets/table_view.h"

namespace social::common {

/// The unread background (237, 252, 237 of 255).
engine::Color unreadColor();

/// Colours the row's background for an unread entry (`isNew` true in its data): the first drawing fades the
/// green in over 200 ms and records `hasFadedIn` on the entry; later drawings show it at once.
void showUnread(const widgets::RowPtr& row, const widgets::RowEvent& e);

/// Clears `isNew` on the entry and fades the row back to white over 200 ms when it is drawn.
void clearUnread(const widgets::RowPtr& row);

}  // namespace social::common
