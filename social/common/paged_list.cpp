/*
 * Drives paging as a loop over fields stored in the list: a scroll near the end raises the page
 * number and dispatches an event, the listener fetches, and addPage stores the result and allows
 * the next round.
 */
#include "social/common/paged_list.h"

#include <algorithm>

#include "core/creator/event_bus.h"
#include "core/globals.h"

namespace social::common {

namespace json = engine::json;

namespace {
constexpr float kNearEnd = 400;
}

void startPaging(widgets::TableView& list) {
  list.fields["page"] = 0;
  list.fields["loadMore"] = false;
  list.fields["isFetching"] = false;
}

bool wantsNextPage(const widgets::TableView& list) {
  if (!json::boolean(list.fields, "loadMore", false) || json::boolean(list.fields, "isFetching", false)) return false;
  // The content's bottom edge on screen: its y plus the rows' height, inside the list's own frame.
  float contentHeight = 0;
  for (const auto& row : list.rows)
    if (row) contentHeight += row->height;
  // With y 50, content position -600 and rows of 1200 in total, the end is at 650; on a screen 568
  // high that is 82 below the bottom, so a page is wanted.
  const float end = list.y + list.getContentPosition() + contentHeight;
  return end - core::globals()._H < kNearEnd;
}

// Does not set isFetching itself: the listener must call beginFetch, or the next scroll raises the
// page again.
bool pageOnScroll(widgets::TableView& list, const std::string& eventName) {
  if (!wantsNextPage(list)) return false;
  list.fields["page"] = json::integer(list.fields, "page", 0, 0, 1 << 20) + 1;
  creator::dispatchEvent(eventName);
  return true;
}

void beginFetch(widgets::TableView& list) { list.fields["isFetching"] = true; }

void addPage(widgets::TableView& list, const PageRows& page) {
  list.fields["isFetching"] = false;
  list.fields["loadMore"] = page.loadMore;
  // Goes backwards because deleting a row shifts the indexes after it.
  for (int i = static_cast<int>(list.rows.size()); i >= 1; --i) {
    auto row = list.rowAt(i);
    if (!row) continue;
    const std::string id = json::toText(row->id);
    if (std::find(page.transientIds.begin(), page.transientIds.end(), id) != page.transientIds.end()) list.deleteRow(i);
  }
  for (const auto& options : page.rows) list.insertRow(options);
  if (page.loadMore) {
    if (page.spinnerRow) list.insertRow(page.spinnerRow());
  } else if (list.rows.empty() && page.emptyRow) {
    list.insertRow(page.emptyRow());
  }
}

}  // namespace social::common
