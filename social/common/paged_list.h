#pragma once
// The paging that the social lists share. The list's state lives in the table view's own fields: `page`
// (0-based), `loadMore` and `isFetching`. The next page is asked for through an app event only the list's own
// listener hears, once the end of the content comes within 400 px of the screen's bottom.
#include <functional>
#include <string>
#include <vector>

#include "ui/widgets/scroll_view.h"
#include "ui/widgets/table_view.h"

namespace social::common {

/// Sets the paging fields to their start: page 0, loadMore false, isFetching false.
void startPaging(widgets::TableView& list);

/// Whether the list should fetch its next page now: loadMore, no fetch running, and its end within 400 px of
/// the bottom of the screen.
bool wantsNextPage(const widgets::TableView& list);

/// Called from the list's scroll listener: when wantsNextPage, raises `page` and dispatches `eventName`.
/// Returns true when it asked.
bool pageOnScroll(widgets::TableView& list, const std::string& eventName);

/// Marks a fetch as running.
void beginFetch(widgets::TableView& list);

/// What one page adds.
struct PageRows {
  std::vector<std::string> transientIds;  ///< ids of the loading and empty-text rows to take out first
  std::vector<widgets::RowOptions> rows;  ///< the page's own rows, in order
  bool loadMore = false;
  std::function<widgets::RowOptions()> spinnerRow;  ///< added when loadMore
  std::function<widgets::RowOptions()> emptyRow;    ///< added when the list is left without rows
};

/// Adds a page: clears isFetching, stores loadMore, deletes every transient row (last to first), appends the
/// rows, then a spinner row when loadMore or the empty-text row when the list has no rows.
void addPage(widgets::TableView& list, const PageRows& page);

}  // namespace social::common
