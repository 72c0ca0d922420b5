#pragma once
// The top bar of nearly every screen: a bar in the app's colour under the status bar with a centred title, a
// front layer for the screen's buttons, and a tap that brings the screen's list back to its top. Screens with
// a long list pass every scroll event of the list to animateToolbar, which slides the bar out of the way while
// the user reads down and brings it back on the way up, then snaps it fully in or out when scrolling stops.
//
// The toolbar lives in core and the lists in ui, so the toolbar sees a list through ToolbarList: a handful of
// reads and one scroll, made from a scroll view or a table view by toolbarList() at the screen's call site.
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/transitions.h"
#include "engine/display.h"

namespace creator {

/// What the toolbar reads of, and does to, the screen's scroll view or table view.
struct ToolbarList {
  /// "widget_tableView" or "widget_scrollView": how the list is brought back to its top.
  std::string id;
  /// The content's vertical position: the top padding at the top, smaller further down.
  std::function<float()> y;
  /// The list's top padding and its top edge.
  std::function<float()> topPadding;
  std::function<float()> top;
  /// The virtual content height of a table view, the content's height of a scroll view.
  std::function<float()> contentHeight;
  /// Scrolls to (x 0 for a scroll view) y in `ms`.
  std::function<void(float y, double ms)> scrollTo;
  /// The list's still layer, which moves with the bar; may return null.
  std::function<engine::GroupPtr()> fixed;
  /// The list's background, stretched into the room the bar gives up; may return null.
  std::function<engine::ObjectPtr()> bg;
  /// True while the list still exists.
  std::function<bool()> alive;

  explicit operator bool() const { return static_cast<bool>(y); }
};

/// A ToolbarList over a scroll view or table view of the widget set (duck-typed, so core needs no ui header).
/// The functions hold the view weakly: a removed list reads as a list at rest at 0.
template <class View>
ToolbarList toolbarList(const std::shared_ptr<View>& view);

/// The title group, centred on the bar.
class ToolbarHeader : public engine::Group {
 public:
  /// The title text and the optional second line.
  std::shared_ptr<engine::Text> headerLabel;
  std::shared_ptr<engine::Text> suHeader;
  /// The scale at which the header fits (at most _W - 140 wide, never above 1).
  float origScale = 1;
  /// Replaces the title (nothing gives "") and fits the header again.
  void setLabel(const std::optional<std::string>& text);
  /// Scales the header down (never up) to fit and keeps the scale in origScale.
  void fit();
};
using ToolbarHeaderPtr = std::shared_ptr<ToolbarHeader>;

/// The group that makeToolbar returns.
class Toolbar : public engine::Group {
 public:
  /// Back layer: holds the bar (and a sub-menu bar, which then moves with it).
  engine::GroupPtr bg;
  /// Front layer: holds the header; screens add their corner buttons to it.
  engine::GroupPtr contents;
  /// The bar: _W by toolbarHeight + statusBarHeight from the top of the screen; fields["color"] holds its colour.
  std::shared_ptr<engine::Rect> toolbar;
  /// The title group.
  ToolbarHeaderPtr header;
  /// Vertical centre of the bar below the status bar; screens place their buttons on it.
  float yCenter = 0;
  /// The screen's list, if given.
  ToolbarList list;
  /// The bar's colour.
  engine::Color color;
  /// The status-bar cover, added in front of the toolbar by the first animateToolbar call.
  std::shared_ptr<engine::Rect> animToolbar_statusBarSub;
  /// The snap tweens now running (of the cover, the toolbar, its contents and its header).
  std::vector<transitions::Handle> snapTweens;

  /// The title's font and size.
  struct Info {
    std::string font;
    float fontSize = 18;
  };
  Info getInfo() const;
};
using ToolbarPtr = std::shared_ptr<Toolbar>;

struct ToolbarOptions {
  /// The list a tap on the bar brings back to its top padding.
  ToolbarList list;
  /// The bar's colour; default UIDefaultColor.
  std::optional<engine::Color> toolbarColor;
  /// A second, smaller title line.
  std::string subHeader;
  /// Where the toolbar goes; null puts it on top of the stage.
  engine::Group* parent = nullptr;
};

/// Makes a toolbar with this title.
ToolbarPtr makeToolbar(const std::string& title, const ToolbarOptions& options = {});

/// The parts of a list's scroll event that the animation reads.
struct ToolbarScrollEvent {
  std::string type;   ///< "contentTouch", "endedScroll", "movingToTopLimit", "movingToBottomLimit", "scrollToY", ...
  std::string phase;  ///< "press", "moved", "release", "endedScroll", ...
};

struct AnimateToolbarOptions {
  /// The toolbar to move.
  ToolbarPtr toolbar;
  /// The list; absent: the toolbar's own list.
  ToolbarList list;
  /// While the list's offset from its top is within this height (0 = off), the bar moves at slowDownSpeed.
  float slowDownSpeedAtHeight = 0;
  float slowDownSpeed = 0;
};

/// Moves the toolbar for one scroll event of its list (see the file comment).
void animateToolbar(const ToolbarScrollEvent& event, const AnimateToolbarOptions& options);
/// The same for any scroll event with `type` and `phase` members (the widget set's ScrollEvent).
template <class Event>
requires requires(const Event& e) {
  { e.type } -> std::convertible_to<std::string>;
  { e.phase } -> std::convertible_to<std::string>;
}
void animateToolbar(const Event& event, const AnimateToolbarOptions& options) {
  animateToolbar(ToolbarScrollEvent{event.type, event.phase}, options);
}

/// The gesture state of the animation: one set for the whole app, since one screen shows at a time.
struct ToolbarGesture {
  float lastPosition = 0;  ///< the list's y at the last move
  float anchor = 0;        ///< the list's y where the current gesture or direction began
  bool following = false;  ///< the bar follows the finger
  float lastStep = 0;      ///< the last non-zero step
};
ToolbarGesture& toolbarGesture();
/// Tests: back to the starting state.
void resetToolbarGesture();

// ---- implementation of toolbarList ----

template <class View>
ToolbarList toolbarList(const std::shared_ptr<View>& view) {
  ToolbarList l;
  if (!view) return l;
  std::weak_ptr<View> weak = view;
  auto live = [weak]() -> std::shared_ptr<View> {
    auto v = weak.lock();
    return v && !v->isRemoved() ? v : nullptr;
  };
  l.id = view->id;
  l.alive = [live] { return live() != nullptr; };
  l.topPadding = [live] {
    auto v = live();
    return v ? v->topPadding : 0.f;
  };
  l.top = [live] {
    auto v = live();
    return v ? v->top : 0.f;
  };
  l.y = [live] {
    auto v = live();
    return v && v->content ? v->content->y : 0.f;
  };
  l.contentHeight = [live] {
    auto v = live();
    if (!v || !v->content) return 0.f;
    if constexpr (requires { v->rows; }) {
      return v->virtualContentHeight.value_or(0.f);
    } else {
      return v->content->contentHeight();
    }
  };
  l.scrollTo = [live](float y, double ms) {
    auto v = live();
    if (!v) return;
    if constexpr (requires { v->scrollToY(y, ms); }) {
      v->scrollToY(y, ms);
    } else {
      v->scrollToPosition(0.f, y, ms);
    }
  };
  l.fixed = [live]() -> engine::GroupPtr {
    auto v = live();
    return v ? v->fixed : nullptr;
  };
  l.bg = [live]() -> engine::ObjectPtr {
    auto v = live();
    return v ? v->bg : nullptr;
  };
  return l;
}

}  // namespace creator
