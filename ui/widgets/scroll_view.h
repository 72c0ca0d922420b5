#pragma once
// The scroll view: a window onto content that the finger drags along one axis, coasts after release, gives way
// at a quarter of the finger's movement past its ends and springs back, with a thin scroll bar while it moves.
// Controls inside it hand a dragging touch over through takeFocus(). The table view is a scroll view in its
// virtualized mode (vertical only, limits from the rows' summed height).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/display.h"
#include "engine/runtime.h"
#include "engine/timer.h"
#include "engine/transition.h"
#include "ui/widgets/widget.h"

namespace widgets {

class ScrollView;

/// What the scroll view tells its listener. `name` is "scrollEvent" for every type but "finishedTweening" and
/// "scrollToY", which carry no name.
struct ScrollEvent {
  std::string name = "scrollEvent";  ///< "scrollEvent" or ""
  std::string type;    ///< "contentTouch", "beganScroll", "endedScroll", "movingTo...Limit", "finishedTweening", ...
  std::string phase;   ///< "press", "moved", "release" for "contentTouch"; otherwise as the sender sets it
  float x = 0, y = 0;  ///< the finger (the touch's start point on coasting frames)
  float xStart = 0, yStart = 0;  ///< where the touch began
  float prevX = 0, prevY = 0;    ///< the content's position at the last drag sample
  int id = 0;                    ///< the touch's finger id
  double time = 0;               ///< ms on the runtime clock
  ScrollView* target = nullptr;  ///< the view; null for frame-driven events of the table view
};
using ScrollListener = std::function<void(const ScrollEvent&)>;

/// The moving layer with the drag and coast state; the table view reads and writes the marked fields.
class ScrollContent : public engine::Group {
 public:
  /// The window's width and height.
  float maskWidth = 0, maskHeight = 0;
  /// Speed factor applied once per coasting frame.
  float friction = 0.935f;
  /// The caller's scroll-event listener.
  ScrollListener listener;
  /// The spring-back tween's length and easing; callers pace their own timers by it.
  double moveToBoundsAnimTime = 220;
  engine::Easing moveToBoundsEasingEffect;
  /// No scroll bar.
  bool hideScrollBar = false;
  /// Speed along the chosen axis, px per ms, signed (table view reads and caps it).
  double velocity = 0;
  /// "vertical", "horizontal" or "" (not chosen yet).
  std::string moveDirection;
  /// True while the finger is down.
  bool trackVelocity = false;
  /// True while the view holds the touch.
  bool isFocus = false;
  /// Time of the last drag sample (of the touch start at first).
  double markTime = 0;
  /// Where the touch began, and the content's position at the last drag sample.
  float xStart = 0, yStart = 0, prevX = 0, prevY = 0;
  /// The limits, fixed at each touch start.
  float upperLimit = 0, lowerLimit = 0, leftLimit = 0, rightLimit = 0;
  /// Set when "beganScroll" has been sent, cleared by "endedScroll".
  bool hasScrolled = false;
  /// The running tween of this layer.
  engine::TweenPtr tween;
  /// While set, drag samples do not move the content (the table view holds it while deciding on a swipe).
  bool canSwipe = false;
  /// Set by a caller on a horizontal strip: no vertical movement.
  bool verticalScrollDisabled = false;
  /// Set at a touch start when the content is no wider than the window (and always in virtualized mode).
  bool horizontalScrollDisabled = false;
  /// Set by a picker column of at most two entries: a short column springs back to its lower limit.
  bool shortList = false;
  /// For the picker wheel's snap.
  float selectionHeight = 0;

  /// The height of the content layer's bounds (at least the invisible touch rectangle's height).
  float contentHeight() const { return height(); }
  /// The width of the content layer's bounds.
  float contentWidth() const { return width(); }

 private:
  friend class ScrollView;
  float lastFingerX_ = 0, lastFingerY_ = 0;  // the finger at the last drag sample
  double lastFrameTime_ = 0;                 // the time of the last coasting frame
  int restCounter_ = 0;
};

/// Options of newScrollView; the defaults are the widget's own.
struct ScrollViewOptions {
  /// Where the view goes; null puts it on top of the stage.
  engine::Group* parent = nullptr;
  float left = 0, top = 0;
  /// Window size; absent: the screen's width minus left, height minus top.
  std::optional<float> width, height;
  float anchorX = 0, anchorY = 0;
  std::string id = "widget_scrollView";
  engine::Color bgColor{1, 1, 1, 1};
  bool hideBackground = false;
  bool isCropped = false;
  /// Clips by a mask image instead of a rectangle.
  std::string maskFile;
  engine::BaseDir baseDir = engine::BaseDir::Resource;
  /// Size of the content's invisible touch rectangle; absent: the window's.
  std::optional<float> scrollWidth, scrollHeight;
  float friction = 0.935f;
  ScrollListener listener;
  bool hideScrollBar = false;
  engine::Color scrollBarColor{0, 0, 0, 1};
  float topPadding = 0, leftPadding = 0, bottomPadding = 0, rightPadding = 0;
  bool alwaysScrollable = false;
  bool isVirtualized = false;
  bool isPicker = false;
  float pickerTop = 0;
  float selectionHeight = 0;
};

class ScrollView : public Widget {
 public:
  ~ScrollView() override;

  /// Position and size of the window.
  float top = 0, left = 0, widgetWidth = 0, widgetHeight = 0;
  engine::Color bgColor{1, 1, 1, 1};
  bool isVirtualized = false;
  /// Read afresh at every touch start; callers change topPadding at run time.
  float topPadding = 0, bottomPadding = 0, leftPadding = 0, rightPadding = 0;
  bool alwaysScrollable = false;
  /// The picker-wheel flag and the picker's top.
  bool isPicker = false;
  float pickerTop = 0;
  engine::Color scrollBarColor{0, 0, 0, 1};

  /// Set by the table view: called at every touch start.
  std::function<void()> reRender;
  /// Set by the table view: its render timer, cancelled at a touch start, every move and after a spring-back.
  engine::TimerPtr rowTimer;
  /// Set by the table view: replaces the content's height for the lower limit and the scroll bar.
  std::optional<float> virtualContentHeight;
  /// Set by the table view: runs first at removal.
  std::function<void()> clean;
  /// Set by the picker wheel: its snap, run when a picker view comes to rest.
  std::function<void()> pickerSnap;

  /// The background: takes touches even when hidden; a touch that begins on it drags the content.
  std::shared_ptr<engine::Rect> bg;
  /// The moving layer.
  std::shared_ptr<ScrollContent> content;
  /// A still layer where the table view keeps and places its row views.
  engine::GroupPtr virtual_;
  /// A still layer for the scroll bar and what a caller pins over the content.
  engine::GroupPtr fixed;
  /// The scroll bar while it is shown.
  std::shared_ptr<engine::Rect> scrollBar;

  /// Puts an object into the content layer (at `index`, 0 = bottom, when given).
  void insert(const engine::ObjectPtr& object);
  void insert(int index, const engine::ObjectPtr& object);
  /// Hand-over of a touch that a control inside the view holds: the view drags from here on.
  void takeFocus(const engine::TouchEvent& event);
  /// The content layer's x and y.
  engine::Point getContentPosition() const;
  /// Tweens the content: x alone (500 ms, inOutQuad), y alone (500 ms, inOutQuad, touches blocked), or both
  /// (220 ms, outQuad, then "scrollToY"). Nothing without either coordinate.
  void scrollToPosition(std::optional<float> x, std::optional<float> y, std::optional<double> time = std::nullopt,
                        std::function<void()> onComplete = nullptr);
  /// Tweens the content's y to 0 (500 ms, outQuad), without touch blocking.
  void scrollToTop(std::optional<double> time = std::nullopt, std::function<void()> onComplete = nullptr);
  /// The scroll bar's operations (the table view's stopScroll uses the last two).
  void update_scrollbar();
  void hide_scrollbar();
  void cancel_scrollbar_hide();
  /// Stops the coast: detaches the content's frame callback and the scroll bar's.
  void stopFling();
  /// Stops the scroll bar's following frame callback.
  void stopScrollbarListener();

 protected:
  friend std::shared_ptr<ScrollView> newScrollView(const ScrollViewOptions& options);
  /// Runs the table view's clean, stops every tween, timer and frame callback, and drops the layers.
  void cleanUp() override;
  /// Builds the layers; subclasses call it before their own setup.
  void build(const ScrollViewOptions& options);
  /// Sends an event to the content's listener, if any.
  void send(ScrollEvent e);

 private:
  bool onContentTouch(const engine::TouchEvent& e);
  void touchStart(const engine::TouchEvent& e);
  void fingerMoved(const engine::TouchEvent& e);
  void fingerLifted(const engine::TouchEvent& e);
  void onFrame(const engine::FrameEvent& f);
  void fixLimits();
  void boundsCheck(bool vertical);
  void springBack(bool vertical, float target);
  ScrollEvent touchEvent(const std::string& phase, const engine::TouchEvent& e) const;
  void attachFrame();
  void cancelContentTween();

  int frameListener_ = 0;
  int scrollbarListener_ = 0;
  engine::TimerPtr hideTimer_;
  engine::TweenPtr barFade_;
  std::shared_ptr<engine::Container> clip_;
  std::shared_ptr<engine::Rect> touchRect_;
  engine::TouchEvent lastTouch_;
};
using ScrollViewPtr = std::shared_ptr<ScrollView>;

/// Builds a scroll view in options.parent; made without a parent it goes on top of the stage.
ScrollViewPtr newScrollView(const ScrollViewOptions& options = {});

}  // namespace widgets
