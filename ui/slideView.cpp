#include "ui/slideView.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/creator/builders/display_basics.h"
#include "core/creator/event_bus.h"
#include "core/globals.h"
#include "core/transitions.h"
#include "engine/runtime.h"
#include "engine/services/http.h"
#include "engine/touch.h"
#include "ui/sceneward.h"

namespace slideView {
namespace {

constexpr double kMoveTime = 200;        // ms of a move, unless animateTo says otherwise
constexpr float kMoveDistance = 30;      // px of horizontal travel a release needs, beyond this, to move
constexpr float kTapDistance = 10;       // px of horizontal travel under which a release is a tap
constexpr float kHorizontalLock = 10;    // px of horizontal travel after which the carousel keeps the touch
constexpr float kHandOverDistance = 5;   // px of vertical travel, beyond this, that hand the touch over
constexpr float kOverscrollRate = 0.2f;  // a drag past the strip's end moves it this much of the finger
constexpr float kPlaceholderAlpha = 0.1f;
constexpr float kKeeperSize = 10;
const char* const kMissingImage = "missingimage.png";

struct Module {
  std::optional<core::Size> size;                    // the slide view size, read once
  std::map<std::string, engine::ObjectPtr> keepers;  // texture keepers by file path, for the run
};

Module& module() {
  static Module m;
  return m;
}

const core::Size& viewSize() {
  auto& m = module();
  if (!m.size) m.size = core::globals().slideViewSize;
  return *m.size;
}

bool isDownloadRecord(const engine::Json& hasImage) { return hasImage.is_object(); }

// A tiny invisible copy of a shown file holds its texture for the rest of the run; scenes leave it in place.
void keepTexture(const ImageEntry& entry) {
  std::string key = engine::scaledImagePath(entry.path, entry.dir);
  auto& keepers = module().keepers;
  auto it = keepers.find(key);
  if (it != keepers.end() && !it->second->isRemoved()) return;
  auto copy = engine::newImageRect(entry.path, entry.dir, kKeeperSize, kKeeperSize);
  if (!copy) return;
  copy->isVisible = false;
  sceneward::setScenewardId(*copy, "nil");
  keepers[key] = copy;
}

}  // namespace

SlideViewPtr new_(Images images, Options options) {
  if (!images) images = std::make_shared<std::vector<ImageEntry>>();
  auto view = std::make_shared<SlideView>();
  if (options.parent)
    options.parent->insert(view);
  else
    engine::rt().stage().insert(view);

  const auto& size = viewSize();
  view->w_ = size.width;
  view->h_ = size.height;
  view->setSize(view->w_, view->h_);
  view->s_ = options.lineSeparator ? options.lineSeparator->width : 0;
  view->entries_ = std::move(images);
  view->session_ = core::globals().session;
  int n = view->count();
  // An image number kept from an earlier visit may point past a list that has since shrunk.
  view->imgNum = n > 0 ? std::clamp(options.imgNum, 1, n) : 1;
  view->options_ = std::move(options);

  view->imagesGroup = engine::newGroup(view.get());
  view->imagesGroup->y = -view->h_ / 2;
  view->images.resize(n);
  for (int i = 1; i <= n; ++i) view->buildSlot(i);

  view->touchRect = engine::newRect(0, 0, view->w_, view->h_, view.get());
  view->touchRect->isVisible = false;
  view->touchRect->isHitTestable = true;
  std::weak_ptr<SlideView> weak = view;
  view->touchRect->addTouchListener([weak](const engine::TouchEvent& e) {
    auto v = weak.lock();
    return v && v->onTouch(e);
  });

  view->imagesGroup->x = view->stripX(view->imgNum);
  view->applyStacked();
  return view;
}

float SlideView::stripX(int n) const { return -(n - 1) * (w_ + s_) - w_ / 2 - s_; }

// The strip's children are placed from its left edge: slot 1's centre lies one separator and half a picture in.
float SlideView::slotOrigin() const { return s_ + w_ / 2; }

float SlideView::stripWidth() const { return s_ + count() * (w_ + s_); }

void SlideView::buildSlot(int i) {
  auto& entry = (*entries_)[i - 1];
  auto& slot = images[i - 1];
  engine::remove(slot);
  slot = engine::newGroup(imagesGroup.get());
  float sideBySideX = (i - 1) * (w_ + s_);
  slot->fields["sideBySideX"] = sideBySideX;
  slot->x = slotOrigin() + sideBySideX;
  slot->y = 0;

  if (isDownloadRecord(entry.hasImage)) {
    auto shade = engine::newRect(0, h_ / 2, w_, h_, slot.get());
    shade->setFillColor(0, 0, 0, kPlaceholderAlpha);
    creator::SpriteOptions spin;
    spin.parent = slot.get();
    creator::makeSprite(0, h_ / 2, spin);
    slot->id = "slidePlaceholder";
    if (!engine::json::boolean(entry.hasImage, "isDownloading", false)) startDownload(i);
    return;
  }

  engine::ObjectPtr picture;
  if (entry.hasImage.is_boolean() && entry.hasImage.get<bool>()) {
    picture = engine::newImageRect(entry.path, entry.dir, w_, h_, slot.get());
    if (picture && !entry.dontCache) keepTexture(entry);
  }
  if (!picture) picture = engine::newImageRect(kMissingImage, engine::BaseDir::Resource, w_, h_, slot.get());
  if (!picture) {
    // Even without the resource the slot keeps its size, so the strip's geometry holds.
    auto blank = engine::newRect(0, 0, w_, h_, slot.get());
    blank->setFillColor(0.8f, 0.8f, 0.8f);
    picture = blank;
  }
  picture->anchorX = 0.5f;
  picture->anchorY = 0;
  picture->x = 0;
  picture->y = 0;
  slot->id = "slideImage";

  if (options_.lineSeparator) {
    const auto& sep = *options_.lineSeparator;
    auto right = engine::newRect(w_ / 2, h_ / 2, sep.width, sep.height, slot.get());
    right->anchorX = 0;
    right->setFillColor(sep.color);
    if (i == 1) {
      auto left = engine::newRect(-w_ / 2, h_ / 2, sep.width, sep.height, slot.get());
      left->anchorX = 1;
      left->setFillColor(sep.color);
    }
  }
}

void SlideView::startDownload(int i) {
  auto& entry = (*entries_)[i - 1];
  entry.hasImage["isDownloading"] = true;
  engine::HttpRequest req;
  req.method = "GET";
  req.url = engine::json::string(entry.hasImage, "url");
  req.downloadTo = engine::FileRef{entry.path, entry.dir};
  std::weak_ptr<SlideView> weak = std::static_pointer_cast<SlideView>(shared_from_this());
  Images entries = entries_;
  int64_t session = session_;
  req.callback = [weak, entries, i, session](const engine::HttpEvent& e) {
    // A download that ends after the user has left the screen changes nothing.
    if (core::globals().session != session) return;
    if (i > static_cast<int>(entries->size())) return;
    (*entries)[i - 1].hasImage = !e.isError && e.status == 200;
    auto v = weak.lock();
    if (!v || v->isRemoved() || v->entries_ != entries) return;
    v->buildSlot(i);
    // The rebuilt slot stands at its side-by-side place; at rest every slot belongs in the window's place with
    // only the current one showing, or the new picture would show where another one belongs.
    if (v->imagesState == "stacked") v->applyStacked();
  };
  engine::http().request(std::move(req));
}

void SlideView::applyStacked() {
  imagesState = "stacked";
  for (int i = 1; i <= count(); ++i) {
    auto& slot = images[i - 1];
    slot->x = slotOrigin();
    slot->isVisible = i == imgNum;
  }
  imagesGroup->x = stripX(1);
}

void SlideView::applySideBySide() {
  imagesState = "sidebyside";
  for (auto& slot : images) {
    slot->x = slotOrigin() + static_cast<float>(engine::json::number(slot->fields, "sideBySideX", 0));
    slot->isVisible = true;
  }
  imagesGroup->x = stripX(imgNum);
}

void SlideView::cancelRunningMove() {
  engine::transition::cancel(moveTween_);
  moveTween_ = nullptr;
}

void SlideView::move(double time, engine::Easing easing) {
  cancelRunningMove();
  engine::TweenParams p;
  p.time = time;
  p.transition = easing ? std::move(easing) : engine::easing::outExpo;
  p.x = stripX(imgNum);
  std::weak_ptr<SlideView> weak = std::static_pointer_cast<SlideView>(shared_from_this());
  p.onComplete = [weak](const engine::ObjectPtr&) {
    auto v = weak.lock();
    if (!v || v->isRemoved()) return;
    v->moveTween_ = nullptr;
    v->applyStacked();
  };
  auto handle = transitions::to(imagesGroup, std::move(p));
  moveTween_ = handle ? handle->tween : nullptr;
}

void SlideView::animateTo(int n, std::optional<double> time, engine::Easing easing) {
  applySideBySide();
  imgNum = n;
  move(time.value_or(kMoveTime), std::move(easing));
}

void SlideView::nextImage() {
  ++imgNum;
  move(kMoveTime, nullptr);
  creator::dispatchEvent("viewingImage", {{"imgNum", imgNum}});
}

void SlideView::prevImage() {
  --imgNum;
  move(kMoveTime, nullptr);
  creator::dispatchEvent("viewingImage", {{"imgNum", imgNum}});
}

void SlideView::cancelMove() {
  move(kMoveTime, nullptr);
  creator::dispatchEvent("cancelledSlideViewMove");
}

bool SlideView::onTouch(const engine::TouchEvent& e) {
  if (isRemoved()) return false;
  auto keep = shared_from_this();
  if (e.phase == "began") {
    engine::rt().touch().setFocus(touchRect, e.id);
    touchId_ = e.id;
    startX_ = prevX_ = e.x;
    active_ = true;
    horizontal_ = false;
    cancelRunningMove();
    applySideBySide();
    creator::dispatchEvent("beganSlideView");
    return true;
  }
  if (!active_) return true;
  if (e.phase == "moved") {
    touchMoved(e);
  } else if (e.phase == "ended" || e.phase == "cancelled") {
    touchEnded(e);
  }
  return true;
}

void SlideView::settle(float total) {
  if (total < -kMoveDistance && imgNum < count())
    nextImage();
  else if (total > kMoveDistance && imgNum > 1)
    prevImage();
  else
    cancelMove();
}

void SlideView::release() {
  engine::rt().touch().setFocus(nullptr);
  active_ = false;
}

void SlideView::touchMoved(const engine::TouchEvent& e) {
  float step = e.x - prevX_;
  float total = e.x - startX_;
  float adx = std::abs(e.x - e.xStart), ady = std::abs(e.y - e.yStart);

  auto list = options_.list.lock();
  auto cancelRect = options_.cancelRect.lock();
  if ((list || cancelRect) && ady > kHandOverDistance && adx < ady && !horizontal_) {
    settle(total);
    if (isRemoved()) return;
    release();
    if (list) {
      list->takeFocus(e);
    } else {
      engine::rt().touch().setFocus(cancelRect, e.id);
    }
    return;
  }

  if (adx > kHorizontalLock) horizontal_ = true;
  prevX_ = e.x;
  float left = imagesGroup->x, right = imagesGroup->x + stripWidth();
  bool stripBeyond = step > 0 ? left < -w_ / 2 : right > w_ / 2;
  imagesGroup->x += stripBeyond ? step : step * kOverscrollRate;
}

void SlideView::touchEnded(const engine::TouchEvent& e) {
  float total = e.x - startX_;
  if (e.phase == "cancelled") {
    cancelMove();
  } else if (std::abs(total) < kTapDistance && options_.callback) {
    cancelMove();
    auto callback = options_.callback;
    callback();
  } else {
    settle(total);
  }
  if (isRemoved()) {
    active_ = false;
    return;
  }
  release();
}

std::size_t textureKeeperCount() { return module().keepers.size(); }

void reset() { module() = Module{}; }

}  // namespace slideView
