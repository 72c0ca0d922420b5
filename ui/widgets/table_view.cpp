#include "ui/widgets/table_view.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <new>
#include <tuple>

#include "core/transitions.h"
#include "engine/easing.h"
#include "engine/touch.h"

namespace widgets {
namespace {

constexpr float kDefaultRowHeight = 56;
constexpr float kTallRowMargin = 10;   // a row as tall as the margin raises it to its height plus this
constexpr float kScrollSlop = 3;       // px of vertical movement that turn a touch into a scroll
constexpr float kSwipeDistance = 6;    // px sideways, before any scroll, that make a swipe
constexpr double kPressDelay = 110;    // ms a still finger waits before the row is pressed
constexpr double kTimerStopDelay = 1;  // ms after an animated scroll, the render timer stops
constexpr float kHeaderOverlap = 2;    // px of the stuck header that the incoming one may cover

// Render-pass spacing while coasting, by speed in px per ms: every (pace + 1)-th frame renders.
int paceFor(double speed) {
  if (speed >= 10) return 4;
  if (speed >= 8) return 3;
  if (speed >= 6) return 2;
  if (speed >= 4) return 1;
  return 0;
}

constexpr int kMaxPassRounds = 16;                        // walks of one pass while callbacks keep changing the rows
constexpr size_t kFirstBlock = 64, kLargestBlock = 1024;  // rows per pool block

}  // namespace

// Rows are carved from blocks that grow to a fixed size, so a long list costs one slot per row rather than one
// heap block and a control block each. The pool also keeps what its rows share: the palette of their colours.
// It belongs to its list and outlives it while a screen still holds one of its rows.
class RowPool {
 public:
  TableView* list = nullptr;  // null once the list is gone
  float listY = 0;            // the list's content y at its last pass
  std::vector<engine::Color> palette;

  RowPtr make() {
    if (!free_) grow();
    Slot* slot = free_;
    free_ = slot->next;
    auto* row = new (slot->storage) TableRow();
    row->pool_ = this;
    ++live_;
    return RowPtr(row);
  }

  void release(TableRow* row) {
    row->~TableRow();
    auto* slot = reinterpret_cast<Slot*>(row);
    slot->next = free_;
    free_ = slot;
    --live_;
    if (!list && live_ == 0) delete this;
  }

  /// The list is going: the pool goes with its last row.
  void detach() {
    list = nullptr;
    if (live_ == 0) delete this;
  }

  uint32_t colorEntry(const engine::Color& c) {
    auto key = std::make_tuple(c.r, c.g, c.b, c.a);
    auto [it, fresh] = paletteIndex_.emplace(key, static_cast<uint32_t>(palette.size()));
    if (fresh) palette.push_back(c);
    return it->second;
  }

 private:
  union Slot {
    Slot* next;
    alignas(TableRow) unsigned char storage[sizeof(TableRow)];
  };
  void grow() {
    size_t n = blocks_.empty() ? kFirstBlock : std::min(blockSize_ * 2, kLargestBlock);
    blockSize_ = n;
    blocks_.push_back(std::make_unique<Slot[]>(n));
    Slot* block = blocks_.back().get();
    for (size_t i = n; i-- > 0;) {
      block[i].next = free_;
      free_ = &block[i];
    }
  }
  std::vector<std::unique_ptr<Slot[]>> blocks_;
  std::map<std::tuple<float, float, float, float>, uint32_t> paletteIndex_;
  Slot* free_ = nullptr;
  size_t blockSize_ = 0;
  size_t live_ = 0;
};

RowPtr::~RowPtr() {
  if (p_ && --p_->refs_ == 0) p_->pool_->release(p_);
}

float TableRow::top() const { return (inList_ ? pool_->listY : ownY_) + topOffset; }
engine::Color TableRow::rowColor() const { return pool_->palette[rowColor_]; }
engine::Color TableRow::lineColor() const { return pool_->palette[lineColor_]; }
void TableRow::setRowColor(const engine::Color& color) { rowColor_ = pool_->colorEntry(color); }
void TableRow::setLineColor(const engine::Color& color) { lineColor_ = pool_->colorEntry(color); }

namespace {
const RowCallback kNoCallback;
}

const RowCallback& TableRow::onRender() const {
  if (own_ && own_->onRender) return own_->onRender;
  return pool_->list ? pool_->list->onRowRender : kNoCallback;
}
const RowCallback& TableRow::onEvent() const {
  if (own_ && own_->onEvent) return own_->onEvent;
  return pool_->list ? pool_->list->onRowEvent : kNoCallback;
}
void TableRow::setOnRender(RowCallback fn) {
  if (!own_) own_ = std::make_unique<OwnCallbacks>();
  own_->onRender = std::move(fn);
}
void TableRow::setOnEvent(RowCallback fn) {
  if (!own_) own_ = std::make_unique<OwnCallbacks>();
  own_->onEvent = std::move(fn);
}

TableView::TableView() : pool_(new RowPool) {
  pool_->list = this;
  TableViewOptions defaults;
  pool_->palette = {defaults.rowColor, defaults.lineColor};
}

TableViewPtr newTableView(const TableViewOptions& o) {
  auto view = std::make_shared<TableView>();
  place(view, o.parent);
  ScrollViewOptions so;
  so.left = o.left;
  so.top = o.top;
  so.width = o.width;
  so.height = o.height;
  so.anchorX = o.anchorX;
  so.anchorY = o.anchorY;
  so.id = o.id;
  so.bgColor = o.bgColor;
  so.hideBackground = o.hideBackground;
  so.isCropped = o.isCropped;
  so.maskFile = o.maskFile;
  so.baseDir = o.baseDir;
  so.friction = o.friction;
  so.hideScrollBar = o.hideScrollBar;
  so.scrollBarColor = o.scrollBarColor;
  so.topPadding = o.topPadding;
  so.bottomPadding = o.bottomPadding;
  so.isVirtualized = true;
  so.isPicker = o.isPicker;
  so.pickerTop = o.pickerTop;
  so.selectionHeight = o.selectionHeight;
  view->build(so);
  view->setup(o);
  return view;
}

void TableView::setup(const TableViewOptions& o) {
  renderThresh = o.renderThresh;
  maxVelocity = o.maxVelocity;
  scrollRegardlessOfConditions = o.scrollRegardlessOfConditions;
  userListener = o.listener;
  noLines = o.noLines;
  onRowRender = o.onRowRender;
  onRowEvent = o.onRowEvent;
  pool_->palette = {o.rowColor, o.lineColor};
  content->y = topPadding;
  fixed->y = o.categoryYPos;

  std::weak_ptr<TableView> weak = std::static_pointer_cast<TableView>(shared_from_this());
  content->listener = [weak](const ScrollEvent& e) {
    if (auto t = weak.lock()) t->onScrollEvent(e);
  };
  reRender = [weak] {
    if (auto t = weak.lock()) t->renderPass();
  };
  clean = [weak] {
    if (auto t = weak.lock()) t->cleanUp();
  };
}

TableView::~TableView() {
  if (engine::Runtime::exists() && rowListener_) engine::rt().removeEnterFrame(rowListener_);
  for (auto& r : rows) {
    r->ownY_ = pool_->listY;
    r->inList_ = false;
  }
  rows.clear();
  rendered_.clear();
  currentSelectedRow_ = nullptr;
  headerRow_ = nullptr;
  pool_->detach();
}

RowPtr TableView::rowAt(int index) const {
  if (index < 1 || index > static_cast<int>(rows.size())) return nullptr;
  return rows[index - 1];
}

RowPtr TableView::findRow(const engine::Json& id) const {
  for (auto& r : rows)
    if (r->id == id) return r;
  return nullptr;
}

std::optional<int> TableView::firstCategoryIndex() const {
  if (categories_.empty()) return std::nullopt;
  return categories_.front();
}

std::optional<int> TableView::previousCategory(int index) const {
  auto it = std::lower_bound(categories_.begin(), categories_.end(), index);
  if (it == categories_.end() || *it != index) return std::nullopt;
  if (it == categories_.begin()) return 0;
  return *(it - 1);
}

// Offsets and indices change only from the first row that moved, so appending stays cheap on long lists.
void TableView::reindex(size_t from) {
  from = std::min(from, rows.size());
  float offset = from > 0 ? rows[from - 1]->topOffset + rows[from - 1]->height : 0;
  categories_.erase(std::lower_bound(categories_.begin(), categories_.end(), static_cast<int>(from) + 1),
                    categories_.end());
  for (size_t i = from; i < rows.size(); ++i) {
    auto& r = *rows[i];
    r.topOffset = offset;
    r.index = static_cast<int>(i) + 1;
    r.inList_ = true;
    if (r.view) r.view->index = r.index;
    if (r.isCategory) categories_.push_back(r.index);
    offset += r.height;
  }
  virtualContentHeight = rows.empty() ? 0 : rows.back()->topOffset + rows.back()->height;
  // A header stuck from a row further down follows its row when rows above it come or go.
  if (category && headerRow_ && headerRow_->inList_) category->index = headerRow_->index;
  ++mutations_;
}

RowPtr TableView::insertRow(const RowOptions& o) {
  auto row = pool_->make();
  row->id = o.id;
  row->data = o.data;
  row->width = widgetWidth;
  row->height = o.height;
  row->isCategory = o.isCategory;
  if (o.rowColor) row->setRowColor(*o.rowColor);
  if (o.lineColor) row->setLineColor(*o.lineColor);
  if (o.onRender) row->setOnRender(o.onRender);
  if (o.onEvent) row->setOnEvent(o.onEvent);
  row->dontRenderOnTouch = o.dontRenderOnTouch;
  row->backgroundStopAtLine = o.backgroundStopAtLine;
  int count = static_cast<int>(rows.size());
  row->rowNr = std::clamp(o.rowNr.value_or(count + 1), 1, count + 1);

  if (row->height >= renderThresh) renderThresh = row->height + kTallRowMargin;
  destroyHeader();
  rows.insert(rows.begin() + (row->rowNr - 1), row);
  reindex(row->rowNr - 1);
  if (!o.skipRender) renderPass();
  return row;
}

void TableView::deleteRow(int index, double time) {
  auto row = rowAt(index);
  if (row) {
    deleteRow(row, time);
  } else {
    reindex(0);
    renderPass();
  }
}

void TableView::deleteRow(const RowPtr& given, double time) {
  RowPtr row = given;  // `given` may be an element of rows, which the erase below moves
  auto it = row ? std::find(rows.begin(), rows.end(), row) : rows.end();
  size_t from = rows.size();
  if (it != rows.end()) {
    from = it - rows.begin();
    rows.erase(it);
    RowViewPtr view = row->view;
    row->view = nullptr;
    row->isRendered = false;
    row->ownY_ = pool_->listY;
    row->inList_ = false;
    untrack(*row);
    if (category && headerRow_ == row) destroyHeader();
    if (view && time > 0) {
      // The gap closes at once; the old view fades where it stood.
      engine::ObjectPtr old = view;
      engine::TweenParams p;
      p.time = time;
      p.alpha = 0;
      p.onEnd = [old](engine::TweenEnd) { engine::remove(old); };
      engine::transition::to(old, std::move(p));
    } else {
      engine::remove(view);
    }
  }
  reindex(from);
  renderPass();
}

void TableView::deleteAllRows() {
  std::vector<RowPtr> gone, previous;
  gone.swap(rows);
  previous.swap(rendered_);
  for (auto& r : previous) r->tracked_ = false;
  for (auto& r : gone) {
    r->isRendered = false;
    r->ownY_ = pool_->listY;
    r->inList_ = false;
    destroyView(*r);
  }
  currentSelectedRow_ = nullptr;
  destroyHeader();
  reindex(0);
  renderPass();
}

RowViewPtr TableView::buildView(const TableRow& row, engine::Group* into, bool ordered) {
  auto view = std::make_shared<RowView>();
  if (ordered) {
    // Row views stay in index order, so a later row always draws over an earlier one.
    int at = into->numChildren();
    for (int i = 0; i < into->numChildren(); ++i) {
      auto* other = dynamic_cast<RowView*>(into->at(i).get());
      if (other && other->index > row.index) {
        at = i;
        break;
      }
    }
    into->insert(at, view);
  } else {
    into->insert(view);
  }
  float bgHeight = row.backgroundStopAtLine ? row.height - 1 : row.height;
  view->background = engine::newRect(0, 0, row.width, bgHeight, view.get());
  view->background->anchorX = view->background->anchorY = 0;
  view->background->setFillColor(row.rowColor());
  if (!noLines) {
    view->line = engine::newLine(0, row.height, row.width, row.height, view.get());
    view->line->stroke = row.lineColor();
  }
  view->index = row.index;
  return view;
}

void TableView::destroyView(TableRow& row) {
  engine::remove(row.view);
  row.view = nullptr;
}

void TableView::untrack(TableRow& row) {
  if (!row.tracked_) return;
  row.tracked_ = false;
  rendered_.erase(std::remove_if(rendered_.begin(), rendered_.end(), [&](const RowPtr& r) { return r.get() == &row; }),
                  rendered_.end());
}

// A row's onRender may insert or delete rows, scroll the list or ask for another pass. The pass therefore never
// runs inside itself: a pass asked for while one runs is done by the running one once its walk is over, and a
// walk whose rows changed under a callback starts again from the top instead of reading rows that have moved.
void TableView::renderPass() {
  if (isRemoved() || !content || content->isRemoved()) {
    stopFling();
    if (rowListener_) engine::rt().removeEnterFrame(rowListener_);
    rowListener_ = 0;
    return;
  }
  if (inPass_) {
    passAgain_ = true;
    return;
  }
  auto keep = shared_from_this();
  inPass_ = true;
  for (int round = 0; round < kMaxPassRounds; ++round) {
    passAgain_ = false;
    uint64_t before = mutations_;
    bool settled = walkWindow();
    if (isRemoved()) break;
    if (settled) placeHeader();
    if (isRemoved()) break;
    if (settled && !passAgain_ && mutations_ == before) break;
  }
  inPass_ = false;
}

bool TableView::walkWindow() {
  const float Y = content->y, H = widgetHeight, T = renderThresh;
  const uint64_t before = mutations_;
  pool_->listY = Y;
  const uint32_t walk = ++walk_;

  // The rows in the render window: from the first whose bottom lies below -T to the first whose top reaches
  // H + T. Rows are sorted by offset, so the window is found without walking the list.
  size_t i = std::partition_point(rows.begin(), rows.end(),
                                  [&](const RowPtr& r) { return Y + r->topOffset + r->height <= -T; }) -
             rows.begin();
  std::vector<RowPtr> inWindow;
  for (; mutations_ == before && i < rows.size() && Y + rows[i]->topOffset < H + T; ++i) {
    RowPtr row = rows[i];  // held: a callback may drop it from the list
    row->isRendered = true;
    row->stamp_ = walk;
    if (row->reRender) {
      destroyView(*row);
      row->reRender = false;
    }
    if (!row->view) {
      row->view = buildView(*row, virtual_.get(), true);
      row->view->x = 0;
      row->view->y = row->top();
      if (!row->tracked_) {
        row->tracked_ = true;
        rendered_.push_back(row);
      }
      if (row->onRender()) {
        callOnRender(row, row->view);
        if (isRemoved()) return false;
      }
    } else {
      row->view->y = row->top();
    }
    if (row->view) row->view->isVisible = true;
    inWindow.push_back(std::move(row));
  }
  if (mutations_ != before || isRemoved()) return false;
  // Removing a view may run the clean-up of controls inside it, so the set is swapped out before the walk.
  std::vector<RowPtr> previous;
  previous.swap(rendered_);
  for (auto& r : inWindow) r->tracked_ = true;
  rendered_ = std::move(inWindow);
  for (auto& old : previous) {
    if (old->stamp_ == walk && old->inList_) continue;
    old->isRendered = false;
    old->tracked_ = false;
    destroyView(*old);
  }
  return true;
}

void TableView::placeHeader() {
  const float Y = content->y, F = fixed->y;
  // The header: the lowest category row at or above the band.
  auto topOf = [&](int index) { return Y + rows[index - 1]->topOffset; };
  auto firstBelow = std::partition_point(categories_.begin(), categories_.end(), [&](int c) { return topOf(c) <= F; });
  RowPtr chosen = firstBelow == categories_.begin() ? nullptr : rows[*(firstBelow - 1) - 1];
  bool headerGone = false;
  if (category && headerRow_ && headerRow_->inList_) {
    RowPtr own = headerRow_;
    // The stuck row has moved back below the band: the section above takes over, or no header at all.
    // Strictly below: a row resting exactly on the band keeps its header.
    if (own->isCategory && own->top() > F) {
      auto prev = previousCategory(own->index);
      if (prev && *prev == 0) {
        destroyHeader();
        headerGone = true;
        chosen = nullptr;
      } else if (prev) {
        chosen = rows[*prev - 1];
      }
    }
  }
  if (category && !headerGone) {
    // Push-up: a category row coming up under the stuck header slides it up ahead of itself.
    float reach = headerHeight_ - kHeaderOverlap;
    auto it = std::partition_point(categories_.begin(), categories_.end(), [&](int c) { return topOf(c) < F; });
    for (; it != categories_.end() && topOf(*it) < F + reach; ++it)
      if (*it != category->index) setHeaderOffset(topOf(*it) - reach - F);
  }
  if (chosen) makeHeader(chosen);
  if (isRemoved()) return;
  // Only the row the header stands in for is hidden; other category rows above the band stay in sight.
  if (category && headerRow_ && headerRow_->view) headerRow_->view->isVisible = false;
}

void TableView::makeHeader(const RowPtr& row) {
  if (category && headerRow_ == row && !category->isRemoved()) return;
  destroyHeader();
  category = buildView(*row, fixed.get(), false);
  category->x = 0;
  category->y = 0;
  headerRow_ = row;
  headerHeight_ = row->height;
  if (row->onRender()) callOnRender(row, category);
}

void TableView::callOnRender(const RowPtr& row, const RowViewPtr& view) {
  RowEvent e;
  e.name = "tableView_rowRender";
  e.type = "render";
  e.phase = "render";
  e.parent = this;
  e.row = row;
  e.id = row->id;
  e.data = row->data;
  e.index = row->index;
  e.view = view;
  e.background = view->background;
  e.line = view->line;
  auto keep = shared_from_this();
  auto fn = row->onRender();  // a copy: the callback may replace itself
  fn(e);
}

void TableView::destroyHeader() {
  if (headerRow_ && headerRow_->view) headerRow_->view->isVisible = true;
  engine::remove(category);
  category = nullptr;
  headerRow_ = nullptr;
}

void TableView::reRenderFixedCategory() {
  if (!category) return;
  auto row = headerRow_;
  destroyHeader();
  if (row && row->inList_) {
    makeHeader(row);
    if (!isRemoved() && category && row->view) row->view->isVisible = false;
  }
}

void TableView::setHeaderOffset(float y) {
  if (category) category->y = y;
}

RowPtr TableView::getRowAtCoordinate(float y) const {
  for (auto& r : rendered_) {
    if (!r->view || r->view->isRemoved()) continue;
    auto b = r->view->contentBounds();
    if (b.yMin < y && y < b.yMax) return r;
  }
  return nullptr;
}

void TableView::scrollToY(float y, double time, engine::Easing easing) {
  if (!scrollRegardlessOfConditions) {
    float C = content->contentHeight();
    if (virtualContentHeight && y < -*virtualContentHeight + C) {
      y = *virtualContentHeight > C - bottomPadding ? -*virtualContentHeight + C - bottomPadding : topPadding;
    } else if (y > topPadding) {
      y = topPadding;
    }
  }
  if (!easing) easing = engine::easing::outCubic;
  if (time > 0) {
    engine::transition::cancel(content->tween);
    std::weak_ptr<TableView> weak = std::static_pointer_cast<TableView>(shared_from_this());
    engine::TweenParams p;
    p.time = time;
    p.transition = easing;
    p.y = y;
    p.onComplete = [weak](const engine::ObjectPtr&) {
      engine::timer::performWithDelay(kTimerStopDelay, [weak] {
        if (auto t = weak.lock()) engine::timer::cancel(t->rowTimer);
      });
    };
    auto handle = transitions::to(content, std::move(p), true);
    content->tween = handle ? handle->tween : nullptr;
    ScrollEvent e;
    e.name = "";
    e.type = "scrollToY";
    e.time = engine::rt().now();
    e.target = this;
    onScrollEvent(e);
    return;
  }
  content->y = y;
  std::vector<RowPtr> previous;
  previous.swap(rendered_);
  for (auto& r : previous) {
    r->isRendered = false;
    r->tracked_ = false;
    destroyView(*r);
  }
  ++mutations_;  // a pass under way (this was called from an onRender) walks again from the new place
  renderPass();
  if (inPass_) return;  // the running pass lays the rows out; its header choice stands
  if (isRemoved()) return;
  // The row at the top edge by its own extent: a view's bounds reach half a line below the row, so a row
  // resting exactly on the edge would otherwise lose to the one above it and the wrong section would stick.
  const float edge = 0;  // the list's top in its own coordinates
  auto found = std::partition_point(rows.begin(), rows.end(), [&](const RowPtr& r) { return r->bottom() <= edge; });
  if (found == rows.end() || (*found)->top() > edge) return;
  auto atTop = *found;
  for (int i = atTop->index; i >= 1; --i) {
    if (rows[i - 1]->isCategory) {
      auto cat = rows[i - 1];
      makeHeader(cat);
      if (isRemoved()) return;
      if (category && headerRow_ == cat && cat->view) cat->view->isVisible = false;
      break;
    }
  }
}

void TableView::scrollToIndex(int index, double time, engine::Easing easing) {
  auto row = rowAt(index);
  if (!row) return;
  float y = topPadding - row->topOffset;
  for (int i = index; i >= 1; --i) {
    if (rows[i - 1]->isCategory) {
      y += rows[i - 1]->height;
      break;
    }
  }
  scrollToY(y, time, std::move(easing));
}

void TableView::dispatchRowTouch(int index) {
  if (auto row = rowAt(index)) sendRowEvent(row, "tap");
}

void TableView::stopScroll() {
  engine::timer::cancel(rowTimer);
  engine::transition::cancel(content->tween);
  content->tween = nullptr;
  engine::rt().touch().setFocus(nullptr);
  content->isFocus = false;
  stopFling();
  stopScrollbarListener();
  cancel_scrollbar_hide();
  content->moveDirection.clear();
}

void TableView::cleanUp() {
  if (rowListener_) engine::rt().removeEnterFrame(rowListener_);
  rowListener_ = 0;
  engine::timer::cancel(rowTimer);
  engine::transition::cancel(content->tween);
  content->tween = nullptr;
  destroyHeader();
}

void TableView::sendRowEvent(const RowPtr& row, const std::string& phase) {
  if (!row || !row->onEvent()) return;
  RowEvent e;
  e.name = "tableView_rowTouch";
  e.type = "touch";
  e.phase = phase;
  e.parent = this;
  e.row = row;
  e.id = row->id;
  e.data = row->data;
  e.index = row->index;
  if (row->view) {
    e.view = row->view;
    e.background = row->view->background;
    e.line = row->view->line;
  }
  auto keep = shared_from_this();
  auto fn = row->onEvent();
  fn(e);
}

void TableView::forward(const ScrollEvent& e) {
  if (e.type == "beganScroll") {
    if (hasScrolled_) return;
    hasScrolled_ = true;
  } else if (e.type == "endedScroll") {
    if (!hasScrolled_) return;
    hasScrolled_ = false;
  }
  if (userListener) {
    auto keep = shared_from_this();
    auto fn = userListener;
    fn(e);
  }
}

void TableView::startRowTimer(bool scrolling, const ScrollEvent& e) {
  engine::timer::cancel(rowTimer);
  std::weak_ptr<TableView> weak = std::static_pointer_cast<TableView>(shared_from_this());
  ScrollEvent tick = e;
  tick.type = "scrollingToY";
  tick.phase = "moved";
  rowTimer = engine::timer::performWithDelay(
      1,
      [weak, scrolling, tick](const engine::TimerEvent& te) {
        auto t = weak.lock();
        if (!t) return;
        t->renderPass();
        if (scrolling && !t->isRemoved()) {
          ScrollEvent ev = tick;
          ev.time = te.time;
          t->forward(ev);
        }
      },
      0);
}

void TableView::onScrollEvent(const ScrollEvent& e) {
  if (isRemoved()) return;
  if (e.type == "contentTouch") {
    if (e.phase == "press")
      onPress(e);
    else if (e.phase == "moved")
      onMoved(e);
    else if (e.phase == "release")
      onRelease(e);
    return;
  }
  if (e.type == "movingToTopLimit" || e.type == "movingToBottomLimit" || e.type == "scrollToY") {
    forward(e);
    setHeaderOffset(0);
    startRowTimer(e.type == "scrollToY", e);
    return;
  }
  forward(e);
}

void TableView::onPress(const ScrollEvent& e) {
  forward(e);
  if (isRemoved()) return;
  engine::timer::cancel(rowTimer);
  if (rowListener_) engine::rt().removeEnterFrame(rowListener_);
  std::weak_ptr<TableView> weak = std::static_pointer_cast<TableView>(shared_from_this());
  rowListener_ = engine::rt().addEnterFrame([weak](const engine::FrameEvent& f) {
    if (auto t = weak.lock()) t->onRowFrame(f);
  });
  renderFramePace_ = renderFrameCount_ = 0;
  currentSelectedRow_ = getRowAtCoordinate(e.y);
  yDistance_ = 0;
  content->canSwipe = true;
  trackRowSelection_ = true;
  // From when the finger came down: a control in the row that hands its touch over has already held it.
  pressTime_ = engine::rt().touch().startTime(e.id, e.time);
}

void TableView::onMoved(const ScrollEvent& e) {
  forward(e);
  if (isRemoved()) return;
  float dy = std::abs(e.y - e.yStart);
  if (dy > kScrollSlop) {
    yDistance_ = dy;
    trackRowSelection_ = false;
  }
  bool held = content->canSwipe;
  if (held && dy > kScrollSlop) content->canSwipe = false;
  if (!held) {
    // The touch is a scroll: a pressed row loses its highlight by being drawn afresh.
    if (currentSelectedRow_ && currentSelectedRow_->isTouched) {
      currentSelectedRow_->isTouched = false;
      if (!currentSelectedRow_->dontRenderOnTouch) currentSelectedRow_->reRender = true;
    }
    renderPass();
    if (isRemoved()) return;
  }
  if (currentSelectedRow_ && content->canSwipe) {
    float dx = e.x - e.xStart;
    if (dx > kSwipeDistance || dx < -kSwipeDistance) {
      auto row = currentSelectedRow_;
      sendRowEvent(row, dx > 0 ? "swipeRight" : "swipeLeft");
      if (isRemoved()) return;
      row->isTouched = false;
      currentSelectedRow_ = nullptr;
      renderPass();
      content->velocity = 0;
      trackRowSelection_ = false;
      // The swipe ends the list's part of this touch: later phases reach neither the list nor the row.
      engine::rt().touch().setFocus(nullptr);
      content->isFocus = false;
    }
  }
}

void TableView::onRelease(const ScrollEvent& e) {
  forward(e);
  if (isRemoved()) return;
  if (auto row = currentSelectedRow_) {
    if (yDistance_ <= kScrollSlop && trackRowSelection_) {
      currentSelectedRow_ = nullptr;
      sendRowEvent(row, "tap");
    } else if (row->isTouched) {
      currentSelectedRow_ = nullptr;
      sendRowEvent(row, "release");
      row->isTouched = false;
      if (!isRemoved()) renderPass();
    }
  }
  if (isRemoved()) return;
  yDistance_ = 0;
  content->canSwipe = false;
  trackRowSelection_ = false;
  setHeaderOffset(0);
}

void TableView::onRowFrame(const engine::FrameEvent& f) {
  if (isRemoved()) return;
  auto keep = shared_from_this();
  double v = content->velocity;
  content->velocity = std::clamp<double>(content->velocity, -maxVelocity, maxVelocity);

  ScrollEvent began;
  began.name = "enterFrame";
  began.type = began.phase = "beganScroll";
  began.time = f.time;
  forward(began);
  if (isRemoved()) return;

  if (content->trackVelocity) {
    if (trackRowSelection_ && f.time - pressTime_ > kPressDelay) {
      trackRowSelection_ = false;
      if (auto row = currentSelectedRow_) {
        row->isTouched = true;
        sendRowEvent(row, "press");
      }
    }
    return;
  }
  if (content->velocity == 0) {
    ScrollEvent ended;
    ended.name = "enterFrame";
    ended.type = ended.phase = "endedScroll";
    ended.time = f.time;
    forward(ended);
    if (rowListener_) engine::rt().removeEnterFrame(rowListener_);
    rowListener_ = 0;
    if (isRemoved()) return;
  }
  setHeaderOffset(0);
  renderFramePace_ = paceFor(std::abs(v));
  if (renderFrameCount_ >= renderFramePace_) {
    renderFrameCount_ = 0;
    renderPass();
  } else {
    ++renderFrameCount_;
  }
}

}  // namespace widgets
