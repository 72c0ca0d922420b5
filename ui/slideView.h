#pragma once
// The image carousel: one picture at a time in a clipping window, swiped sideways with the finger. A release
// more than 30 px to one side moves to the next or previous picture, anything less snaps back, and a touch
// that ends within 10 px of its start is a tap. Pictures not yet on the device are downloaded behind a
// spinner. Inside a list, a drag that starts out mostly vertical is handed to the list.
//
// At rest the strip is "stacked": every slot sits in the window's place and only the current one shows. A
// touch or a move lays the slots "sidebyside" until the move's tween ends; both layouts show the current
// picture in the same place, so switching between them changes nothing on screen.
//
// The view announces its moves on the app event bus: "beganSlideView" at every touch start, "viewingImage"
// {imgNum} when a move to another picture starts, "cancelledSlideViewMove" when a snap back starts (also on a
// tap, before the callback).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/easing.h"
#include "engine/json.h"
#include "engine/transition.h"
#include "ui/widgets/scroll_view.h"

namespace slideView {

/// One picture, in display order. The view reads and writes it.
struct ImageEntry {
  /// true: the file `path` in `dir` exists; a record {url, isDownloading}: the file is to be downloaded from
  /// url into `path`; anything else: there is no picture. A download sets isDownloading, then true or false.
  engine::Json hasImage;
  /// The file's plain name and its directory.
  std::string path;
  engine::BaseDir dir = engine::BaseDir::Temporary;
  /// No texture keeper for this picture.
  bool dontCache = false;
};
/// The caller's entries, shared with the view so that the caller sees what downloads wrote.
using Images = std::shared_ptr<std::vector<ImageEntry>>;

/// The separators between pictures.
struct LineSeparator {
  engine::Color color{0, 0, 0, 1};
  float width = 0, height = 0;
};

struct Options {
  /// Called on a tap.
  std::function<void()> callback;
  /// The list that takes over a mostly vertical drag.
  std::weak_ptr<widgets::ScrollView> list;
  /// Without a list: the object that takes the touch focus for a mostly vertical drag.
  engine::WeakObject cancelRect;
  std::optional<LineSeparator> lineSeparator;
  /// The picture shown first (1-based).
  int imgNum = 1;
  /// Where the view goes; null puts it on top of the stage.
  engine::Group* parent = nullptr;
};

class SlideView : public engine::Container {
 public:
  /// The strip that holds the slots; its x is its left edge.
  engine::GroupPtr imagesGroup;
  /// The slot groups by picture (images[0] is picture 1).
  std::vector<engine::GroupPtr> images;
  /// The picture shown (1-based).
  int imgNum = 1;
  /// The layout: "stacked" or "sidebyside".
  std::string imagesState = "stacked";
  /// The transparent rectangle over the strip that takes the touches.
  std::shared_ptr<engine::Rect> touchRect;

  /// Moves to picture `n` in `time` ms (default 200) with `easing` (default outExpo); sends no app event.
  void animateTo(int n, std::optional<double> time = std::nullopt, engine::Easing easing = nullptr);
  /// The three moves of a swipe: one picture on, one back, or back to the same one.
  void nextImage();
  void prevImage();
  void cancelMove();

  /// The strip's x that shows picture n.
  float stripX(int n) const;
  /// The window's size and the separators' width.
  float slideWidth() const { return w_; }
  float slideHeight() const { return h_; }
  float separatorWidth() const { return s_; }
  /// True while a touch is being followed.
  bool isTouchActive() const { return active_; }

 private:
  friend std::shared_ptr<SlideView> new_(Images images, Options options);
  void buildSlot(int i);
  void startDownload(int i);
  void applyStacked();
  void applySideBySide();
  void move(double time, engine::Easing easing);
  void cancelRunningMove();
  bool onTouch(const engine::TouchEvent& e);
  void touchMoved(const engine::TouchEvent& e);
  void touchEnded(const engine::TouchEvent& e);
  void settle(float total);
  void release();
  int count() const { return static_cast<int>(entries_->size()); }
  float slotOrigin() const;
  float stripWidth() const;

  Images entries_;
  Options options_;
  float w_ = 0, h_ = 0, s_ = 0;
  int64_t session_ = 0;
  engine::TweenPtr moveTween_;
  bool active_ = false;
  bool horizontal_ = false;
  float startX_ = 0, prevX_ = 0;
  int touchId_ = 0;
};
using SlideViewPtr = std::shared_ptr<SlideView>;

/// Builds a carousel of `images` (the slide view size of the shared state), centred at its own origin.
SlideViewPtr new_(Images images, Options options = {});

/// How many texture keepers stand (one per cached file path).
std::size_t textureKeeperCount();
/// Forgets the slide view size read at first use and the texture keepers (tests; the runtime is fresh per test).
void reset();

}  // namespace slideView
