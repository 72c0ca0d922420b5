#pragma once
// The table view: a vertical, virtualized scroll view whose content is a list of row records. Only the rows
// in or near the window own display objects: a row's view is built through its onRender when it comes near and
// destroyed when it leaves. Category rows stick to the top while their section scrolls under them. Touches on
// rows become the row events "press", "tap", "release", "swipeLeft" and "swipeRight".
//
// Row indices are 1-based, as the screens count them: rows[0] has index 1.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/json.h"
#include "ui/widgets/scroll_view.h"

namespace widgets {

class TableView;
struct TableRow;
class RowPool;

/// A counted handle to a row. Rows live in their list's pool, not one heap block each; a handle keeps its row
/// alive after the row has left its list (or the list is gone), so a screen that holds one never reads a freed
/// row. Compares, tests and dereferences like a shared pointer.
class RowPtr {
 public:
  RowPtr() = default;
  RowPtr(std::nullptr_t) {}  // NOLINT: a null handle converts like a null pointer
  RowPtr(const RowPtr& other);
  RowPtr(RowPtr&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
  RowPtr& operator=(RowPtr other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ~RowPtr();

  TableRow* get() const { return p_; }
  TableRow* operator->() const { return p_; }
  TableRow& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  friend bool operator==(const RowPtr& a, const RowPtr& b) { return a.p_ == b.p_; }
  friend bool operator==(const RowPtr& a, std::nullptr_t) { return a.p_ == nullptr; }

 private:
  friend class RowPool;
  explicit RowPtr(TableRow* row);
  TableRow* p_ = nullptr;
};

/// The display group of a rendered row: background, separator line, and what the row's onRender adds.
class RowView : public engine::Group {
 public:
  /// The background rectangle, filled with the row's colour.
  std::shared_ptr<engine::Rect> background;
  /// The separator line along the bottom; null when the list has no lines.
  std::shared_ptr<engine::Line> line;
  /// The index of the row it was built for (kept up to date as rows above come and go).
  int index = 0;
  /// Tweens a screen runs on the view (the list does not read them).
  std::vector<engine::TweenPtr> animations;
};
using RowViewPtr = std::shared_ptr<RowView>;

/// What a row's onRender and onEvent receive.
struct RowEvent {
  std::string name;             ///< "tableView_rowRender" or "tableView_rowTouch"
  std::string type;             ///< "render" or "touch"
  std::string phase;            ///< "render", or "press", "tap", "release", "swipeLeft", "swipeRight"
  TableView* parent = nullptr;  ///< the list
  RowPtr row;                   ///< the row record (also the event's target)
  engine::Json id;              ///< the row's id
  engine::Json data;            ///< the row's data (a copy; write through row->data)
  int index = 0;                ///< the row's index
  RowViewPtr view;              ///< the view just built (the header for a sticky header), or the row's view
  std::shared_ptr<engine::Rect> background;  ///< of that view
  std::shared_ptr<engine::Line> line;        ///< of that view
};
using RowCallback = std::function<void(const RowEvent&)>;

/// One row of a list. The list keeps its drawing state here, so a row can be drawn again at any time. A list
/// holds many of these, so a row carries only what differs between rows: the callbacks and colours that all
/// rows share live on the list, and `fields` stays empty until a screen writes to it.
struct TableRow {
  /// The caller's identifier and record, handed back in every row event.
  engine::Json id;
  engine::Json data;
  /// The caller's own fields: null until first written (`fields["page"] = 2` makes it an object).
  engine::Json fields;
  /// The row's display group while it is rendered.
  RowViewPtr view;
  /// The list's width, set at insertion.
  float width = 0;
  /// Height in px.
  float height = 56;
  /// Sum of the heights of the rows above.
  float topOffset = 0;
  /// The position asked for at insertion.
  int rowNr = 0;
  /// Current position in the list (1-based).
  int index = 0;
  /// A section header that sticks.
  bool isCategory = false;
  /// The view is not rebuilt when the row's touch turns into a scroll.
  bool dontRenderOnTouch = false;
  /// The background is 1 px shorter than the row, so it stops at the line.
  bool backgroundStopAtLine = false;
  /// True while the row lay inside the render window at the last pass.
  bool isRendered = false;
  /// Set to have the next render pass build a fresh view.
  bool reRender = false;
  /// True from "press" until the touch ends or turns into a scroll or swipe.
  bool isTouched = false;

  TableRow() = default;
  TableRow(const TableRow&) = delete;
  TableRow& operator=(const TableRow&) = delete;

  /// The row's top and bottom in the list's coordinates as of the last render pass.
  float top() const;
  float bottom() const { return top() + height; }
  /// The background and line colours: the row's own, else the list's.
  engine::Color rowColor() const;
  engine::Color lineColor() const;
  void setRowColor(const engine::Color& color);
  void setLineColor(const engine::Color& color);
  /// The row's own callbacks, else the list's (empty when neither has one).
  const RowCallback& onRender() const;
  const RowCallback& onEvent() const;
  void setOnRender(RowCallback fn);
  void setOnEvent(RowCallback fn);

 private:
  friend class TableView;
  friend class RowPool;
  friend class RowPtr;
  struct OwnCallbacks {
    RowCallback onRender, onEvent;
  };
  RowPool* pool_ = nullptr;
  std::unique_ptr<OwnCallbacks> own_;      // only rows with callbacks of their own pay for them
  float ownY_ = 0;                         // the list's content y, kept once the row has left its list
  uint32_t rowColor_ = 0, lineColor_ = 1;  // entries of the pool's palette (0 and 1: the list's colours)
  uint32_t stamp_ = 0;                     // the walk that last found the row in the render window
  uint32_t refs_ = 0;                      // handles to the row
  bool inList_ = false;                    // the row is one of its list's rows
  bool tracked_ = false;                   // the row is in the list's set of rows that own views
};

inline RowPtr::RowPtr(TableRow* row) : p_(row) {
  if (p_) ++p_->refs_;
}
inline RowPtr::RowPtr(const RowPtr& other) : p_(other.p_) {
  if (p_) ++p_->refs_;
}

/// Options of insertRow.
struct RowOptions {
  engine::Json id;
  engine::Json data;
  float height = 56;
  bool isCategory = false;
  /// Absent: the list's colours.
  std::optional<engine::Color> rowColor, lineColor;
  /// Absent: the list's onRowRender and onRowEvent. A callback that many rows share belongs on the list.
  RowCallback onRender;
  RowCallback onEvent;
  bool dontRenderOnTouch = false;
  bool backgroundStopAtLine = false;
  /// 1 .. number of rows + 1; absent: after the last row. Values outside are clamped.
  std::optional<int> rowNr;
  /// No render pass now (bulk loading renders once at the end).
  bool skipRender = false;
};

/// Options of newTableView.
struct TableViewOptions {
  std::string id = "widget_tableView";
  /// The group the list goes into; null: on top of the stage.
  engine::Group* parent = nullptr;
  float left = 0, top = 0;
  std::optional<float> width, height;
  float anchorX = 0, anchorY = 0;
  float renderThresh = 200;
  float maxVelocity = 10;
  float topPadding = 0, bottomPadding = 0;
  float categoryYPos = 0;
  bool scrollRegardlessOfConditions = false;
  bool noLines = false;
  ScrollListener listener;
  float friction = 0.935f;
  engine::Color bgColor{1, 1, 1, 1};
  bool isCropped = false;
  std::string maskFile;
  bool hideBackground = false;
  bool hideScrollBar = false;
  engine::Color scrollBarColor{0, 0, 0, 1};
  engine::BaseDir baseDir = engine::BaseDir::Resource;
  bool isPicker = false;
  float pickerTop = 0;
  float selectionHeight = 0;
  /// The colours of rows that bring none of their own.
  engine::Color rowColor{1, 1, 1, 1};
  engine::Color lineColor{128 / 255.f, 128 / 255.f, 128 / 255.f, 1};
  /// The callbacks of rows that bring none of their own.
  RowCallback onRowRender;
  RowCallback onRowEvent;
};

class TableView : public ScrollView {
 public:
  TableView();
  ~TableView() override;

  /// The rows in order, rows[0] at the top.
  std::vector<RowPtr> rows;
  /// The sticky header (a view built from the category row that is stuck), or null.
  RowViewPtr category;
  /// Render margin in px above and below the window; grows with tall rows, never shrinks.
  float renderThresh = 200;
  /// Cap of the scroll speed in px per ms.
  float maxVelocity = 10;
  /// scrollToY does not clamp its target.
  bool scrollRegardlessOfConditions = false;
  /// The caller's listener.
  ScrollListener userListener;
  /// Rows get no separator line.
  bool noLines = false;
  /// The caller's own fields (page, loadMore, isFetching, ...).
  engine::Json fields = engine::Json::object();
  /// The onRender and onEvent of every row that has none of its own.
  RowCallback onRowRender;
  RowCallback onRowEvent;

  /// Builds a row from the options and puts it in place (see RowOptions); returns the record.
  RowPtr insertRow(const RowOptions& options);
  /// Removes a row (by record or by 1-based index); a rendered view fades over `time` ms first.
  void deleteRow(const RowPtr& row, double time = 0);
  void deleteRow(int index, double time = 0);
  /// Removes every row and its view at once.
  void deleteAllRows();
  /// One render pass.
  void renderPass();
  /// When a header is stuck: builds it again from its row.
  void reRenderFixedCategory();
  /// Scrolls the content to y (default 0) in `time` ms (0: at once) with `easing` (default outCubic).
  void scrollToY(float y = 0, double time = 0, engine::Easing easing = nullptr);
  /// Scrolls row `index` to the top, below the room of its section's header.
  void scrollToIndex(int index, double time = 0, engine::Easing easing = nullptr);
  /// The first row whose view's bounds on screen contain y strictly; null when none.
  RowPtr getRowAtCoordinate(float y) const;
  /// The content layer's y.
  float getContentPosition() const { return content->y; }
  /// Sends "tap" to row `index` as if it had been tapped.
  void dispatchRowTouch(int index);
  /// Stops all motion: render timer, content tween, touch focus, coast, scroll bar.
  void stopScroll();
  /// The category rows' indices, top first (the category map in order).
  const std::vector<int>& categoryIndexes() const { return categories_; }
  /// The category row before the one at `index` (0 for the first category), or nullopt when `index` is none.
  std::optional<int> previousCategory(int index) const;
  /// The first category row's index, if the list has one.
  std::optional<int> firstCategoryIndex() const;
  /// The row at a 1-based index, or null.
  RowPtr rowAt(int index) const;
  /// The first row, top first, whose id equals `id`; null when none does.
  RowPtr findRow(const engine::Json& id) const;

 private:
  friend std::shared_ptr<TableView> newTableView(const TableViewOptions& options);
  void setup(const TableViewOptions& o);
  void reindex(size_t from);
  /// One walk over the render window; false when a row's onRender changed the rows under it.
  bool walkWindow();
  /// Chooses, builds and pushes up the sticky header after a walk.
  void placeHeader();
  /// Forgets a row that no longer owns a view.
  void untrack(TableRow& row);
  RowViewPtr buildView(const TableRow& row, engine::Group* into, bool ordered);
  void destroyView(TableRow& row);
  void makeHeader(const RowPtr& row);
  /// Tells the row's onRender that `view` was built for it (a row view or the sticky header).
  void callOnRender(const RowPtr& row, const RowViewPtr& view);
  void destroyHeader();
  void setHeaderOffset(float y);
  void onScrollEvent(const ScrollEvent& e);
  void forward(const ScrollEvent& e);
  void startRowTimer(bool scrolling, const ScrollEvent& e);
  void onPress(const ScrollEvent& e);
  void onMoved(const ScrollEvent& e);
  void onRelease(const ScrollEvent& e);
  void onRowFrame(const engine::FrameEvent& f);
  void sendRowEvent(const RowPtr& row, const std::string& phase);
  void cleanUp();

  RowPool* pool_ = nullptr;  // owned; outlives the list while a screen still holds one of its rows
  uint32_t walk_ = 0;
  uint64_t mutations_ = 0;  // grows whenever the rows or the content's place change
  bool inPass_ = false;     // a render pass is running
  bool passAgain_ = false;  // a render pass was asked for while one ran
  float headerHeight_ = 0;
  RowPtr headerRow_;              // the row the sticky header was built from
  std::vector<int> categories_;   // indices of the category rows, top first
  std::vector<RowPtr> rendered_;  // rows that own a view, by index after a settled pass
  RowPtr currentSelectedRow_;
  int rowListener_ = 0;
  int renderFramePace_ = 0, renderFrameCount_ = 0;
  bool hasScrolled_ = false;
  bool trackRowSelection_ = false;
  float yDistance_ = 0;
  double pressTime_ = 0;
};
using TableViewPtr = std::shared_ptr<TableView>;

/// Builds a table view in `options.parent`, or on top of the stage when there is none.
TableViewPtr newTableView(const TableViewOptions& options = {});

}  // namespace widgets
