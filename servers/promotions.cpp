/*
 * Runs the home page's promotion row from the shared promotion list: it fetches missing pictures
 * into the temporary directory, builds the carousel once the last of them is settled, and turns a
 * tap into an alert, a link or a scene change. create() prepares the promotions and registers the
 * listeners, render() draws the layers and starts downloads, and stop() ends the visit. Slides
 * change through the event "viewingImage": the timer dispatches it, and its listener stores the
 * number, redraws the caption, moves the carousel and sets the next timer. The number in view is
 * 1-based and lives in the shared globals, so it outlasts one show.
 */
#include "servers/promotions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include "core/creator/alerts.h"
#include "core/creator/builders/display_basics.h"
#include "core/creator/event_bus.h"
#include "core/creator/request.h"
#include "core/creator/scene_stack.h"
#include "core/creator/scramble.h"
#include "core/creator/text.h"
#include "core/globals.h"
#include "engine/easing.h"
#include "engine/runtime.h"
#include "engine/services/files.h"
#include "engine/services/http.h"
#include "engine/services/native.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"

namespace servers {
namespace {

using engine::Json;
namespace json = engine::json;

constexpr float kCaptionHeight = 30;
constexpr float kDotSize = 6, kDotStep = 14;
// One frame at about 60 a second; onListScroll divides the list's spring time by it to get a
// number of frames.
constexpr double kFrameMs = 16.6;

// The events this slide show listens to while the home page is shown.
const char* const kListenedEvents[] = {"viewingImage", "cancelledSlideViewMove", "beganSlideView",
                                       "cancelPromoImagesTimer", "resumePromoImagesTimer"};

// Scenes a promotion may open: compiled in, and built from nothing but `prevScene`. A scene that needs other
// inputs on the stack would open in a broken state.
const std::set<std::string>& scenesWithoutInput() {
  static const std::set<std::string> names{"home", "info", "killsometime", "submityourown"};
  return names;
}

// The name must pass both tests: a scene on the list above is still refused when the registry does
// not know it.
bool canOpenScene(const std::string& name) {
  return !name.empty() && scenesWithoutInput().count(name) > 0 && sceneward::findScene(name) != nullptr;
}

// A picture name from the backend that may become part of a cache file's name: a plain file name of letters,
// digits, ".", "-" and "_" that does not start with a dot.
bool isPlainPictureName(const std::string& name) {
  // Refusing a leading dot rules out ".." and hidden files; the character test below rules out
  // path separators, so "a/b.png" fails while "a-b.png" passes.
  if (name.empty() || name.size() > 128 || name.front() == '.') return false;
  return std::all_of(name.begin(), name.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '-' || c == '_'; });
}

// The lambda takes an unsigned char because std::toupper is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
  return s;
}

// One promotion with the state of its picture. The state belongs to the show, not to the row's
// drawing, so a row that is rendered again neither repeats a running download nor waits for a
// finished one.
struct Promo {
  Json record;
  std::string img;   // the checked picture name; "" when the backend's name was unusable
  std::string path;  // the cache file
  // Holds one of three values: the string "loading" until the outcome is known, then true or
  // false. Compare it with the value meant instead of testing it as a flag.
  Json hasImage = "loading";
  bool isDownloading = false;
  // Set once the picture's outcome is known, whether good or bad. The carousel waits until this is
  // true for the whole list, so a failed download must set it too.
  bool reported = false;
};

}  // namespace

struct PromotionSlideShow::Impl {
  std::weak_ptr<widgets::TableView> list;
  // The global session number at creation. Once the global one differs, current() is false and
  // late callbacks leave the page alone.
  int64_t session = 0;
  std::vector<Promo> promos;
  engine::TimerPtr timer;
  // The layers of the row's current drawing, and what stands in them.
  std::weak_ptr<engine::Group> back, front, view;
  // These pointers are weak because the display tree owns the objects; lock them at each use and
  // expect null after the row is gone.
  std::weak_ptr<engine::DisplayObject> spinner;
  std::weak_ptr<slideView::SlideView> carousel;
  int springFrames = 0;
  int frameListener = 0;
  bool stopped = false;

  // The gate for work that touches the page: false after stop() and also when the global session
  // has moved on without it.
  bool current() const { return !stopped && core::globals().session == session; }

  bool rowOnScreen() const {
    auto v = view.lock();
    return v && !v->isRemoved();
  }

  void stopTimer() {
    engine::timer::cancel(timer);
    timer.reset();
  }

  // Replaces a running timer, so there is at most one. The old timer is cancelled before the
  // current() test, which means a late resume event after stop() cannot start a new one.
  void restartTimer() {
    stopTimer();
    if (!current()) return;
    const int64_t s = session;
    const int count = static_cast<int>(promos.size());
    // The callback captures plain numbers and reaches the show only through the event, so it does
    // not keep the show alive. The listener for that event calls restartTimer(), which keeps the
    // slides going.
    timer = engine::timer::performWithDelay(kPromoAdvanceMs, [s, count] {
      if (core::globals().session != s || count == 0) return;
      const int now = core::globals().imageInView;
      // Wraps from the last to the first: with 3 promotions, 2 leads to 3 and 3 leads to 1.
      const int next = now >= count ? 1 : now + 1;
      creator::dispatchEvent("viewingImage", {{"imgNum", next}, {"doAnimate", true}});
    });
  }

  // The 1-based number of the promotion in view, or 0 when there are none. Empty is handled first
  // because std::clamp needs a lower bound no greater than the upper. A stored 7 with 3 promotions
  // gives 3.
  int inView() const {
    const int count = static_cast<int>(promos.size());
    const int n = core::globals().imageInView;
    return count == 0 ? 0 : std::clamp(n, 1, count);
  }

  // Rebuilds the front layer from nothing on each call, so the band, caption and dots never pile
  // up and always match the number in view.
  void drawCaption() {
    auto f = front.lock();
    if (!f || f->isRemoved()) return;
    while (f->numChildren() > 0) engine::remove(f->at(f->numChildren() - 1));
    // Without promotions there is no caption to show: the row keeps only its placeholder picture.
    if (promos.empty()) return;
    const auto& g = core::globals();
    const float h = g.slideViewSize.height;
    // The band is placed by its centre: with a height of 200 it stands at 185 and covers 170 to
    // 200.
    auto band = engine::newRect(g._W / 2, h - kCaptionHeight / 2, g._W, kCaptionHeight, f.get());
    band->setFillColor(0, 0, 0, 0.4f);
    const int n = inView();
    if (n == 0) return;
    auto caption = engine::newText(upper(json::text(promos[n - 1].record, "label")), 10, h - kCaptionHeight / 2,
                                   creator::layout::font("arialRounded"), 14, f.get());
    caption->anchorX = 0;
    caption->id = "promoCaption";
    caption->setFillColor(1, 1, 1);
    caption->yScale = 0.95f;
    // The text starts at 10, so this width ends it 66 short of the right edge, where the dots
    // stand.
    creator::scaleToFit(caption, {.width = g._W - 76});
    // The fit may have shrunk the text, so the height is set again from the new width scale to
    // keep the 0.95 flattening.
    caption->yScale = caption->xScale * 0.95f;
    const int count = static_cast<int>(promos.size());
    for (int i = 1; i <= count; ++i) {
      // Counts back from the right edge so the last dot stays in place whatever the count. With a
      // width of 320 and 3 promotions the centres are 279, 293 and 307.
      const float x = g._W - 10 - kDotSize / 2 - static_cast<float>(count - i) * kDotStep;
      auto dot = engine::newImageRect(i == n ? "dot-on.png" : "dot-off.png", engine::BaseDir::Resource, kDotSize,
                                      kDotSize, f.get());
      if (!dot) continue;
      dot->x = x;
      dot->y = h - kCaptionHeight / 2;
      dot->id = i == n ? "promoDotOn" : "promoDotOff";
    }
  }

  // Called from render() and after each finished download; whichever call finds the last condition
  // met builds the carousel. The test on `carousel` allows one per drawing, and render() clears it
  // to permit the next.
  void buildCarouselIfReady(const std::shared_ptr<PromotionSlideShow>& self) {
    if (!rowOnScreen() || carousel.lock() || !current()) return;
    if (!std::all_of(promos.begin(), promos.end(), [](const Promo& p) { return p.reported; })) return;
    auto b = back.lock();
    if (!b || b->isRemoved()) return;
    if (auto s = spinner.lock()) engine::remove(s);
    if (promos.empty()) return;
    const auto& g = core::globals();
    auto images = std::make_shared<std::vector<slideView::ImageEntry>>();
    for (const Promo& p : promos) {
      slideView::ImageEntry e;
      e.path = p.path.empty() ? "fs-none" : p.path;
      e.dir = engine::BaseDir::Temporary;
      // Only a true value counts; a failed or refused picture still gets its entry, so the entries
      // keep the same order and numbers as `promos`.
      e.hasImage = p.hasImage == true;
      images->push_back(std::move(e));
    }
    slideView::Options o;
    o.parent = b.get();
    o.list = list;
    o.imgNum = inView();
    o.lineSeparator = slideView::LineSeparator{g.UIDefaultColor, 2, g.slideViewSize.height};
    std::weak_ptr<PromotionSlideShow> weak = self;
    // A weak pointer, so the carousel's callback does not keep the show alive.
    o.callback = [weak] {
      if (auto s = weak.lock()) s->onTap();
    };
    auto c = slideView::new_(images, o);
    c->id = "promoCarousel";
    c->x = 0;
    // The back layer's origin is the top centre of the row, so x = 0 and half the height put the
    // carousel in the middle.
    c->y = g.slideViewSize.height / 2;
    carousel = c;
    restartTimer();
  }

  void report(Promo& p, const std::shared_ptr<PromotionSlideShow>& self) {
    p.reported = true;
    buildCarouselIfReady(self);
  }

  // Marks the promotion before sending the request, so a second render() during the download does
  // not send another. The callback finds the promotion again by index and checks it against the
  // list.
  void startDownload(size_t i, const std::shared_ptr<PromotionSlideShow>& self) {
    Promo& p = promos[i];
    p.isDownloading = true;
    engine::HttpRequest req;
    req.method = "GET";
    // The current time in the query makes the address differ from one request to a later one.
    req.url = creator::getSite(0) + "pelloway/promoimages/" + creator::percentEncode(p.img) +
              "?t=" + std::to_string(static_cast<int64_t>(creator::currentTime()));
    req.downloadTo = engine::FileRef{p.path, engine::BaseDir::Temporary};
    std::weak_ptr<PromotionSlideShow> weak = self;
    const int64_t s = session;
    req.callback = [weak, i, s](const engine::HttpEvent& e) {
      const bool ok = !e.isError && e.status == 200;
      auto self = weak.lock();
      // create() takes an existing file for a finished picture, so what a failed request left
      // under that name is removed while the show still exists.
      if (!ok && self && i < self->impl_->promos.size())
        engine::files::remove(self->impl_->promos[i].path, engine::BaseDir::Temporary);
      // A picture that arrives after the home page was left waits in the cache for the next visit.
      if (!self || core::globals().session != s || i >= self->impl_->promos.size()) return;
      Promo& p = self->impl_->promos[i];
      p.isDownloading = false;
      p.hasImage = ok;
      self->impl_->report(p, self);
    };
    engine::http().request(std::move(req));
  }

  // Places the picture layer from the list's position; the front layer is left alone, so the
  // caption keeps its size and its place in the row.
  void applyStretch() {
    auto l = list.lock();
    auto b = back.lock();
    if (!l || !b || b->isRemoved()) return;
    const float p = l->getContentPosition();
    const float t = l->topPadding;
    const float h = core::globals().slideViewSize.height;
    // With a height of 200 and no padding, a pull of 50 gives 1.25: the picture becomes 250 high.
    // The lower limit of 1 keeps it from shrinking on a scroll.
    const float s = std::max(1.f, 1 + (p - t) / h);
    b->xScale = b->yScale = s;
    // Pulled down: the layer moves up by the pull, so the enlarged picture starts at the list's
    // top and still ends at the row's lower edge.
    if (p > t) {
      b->y = -(p - t);
    } else if (p < -(h + t)) {
      b->y = 0;
    } else {
      // Scrolled up: the layer moves back down by 0.6 of the way, so after a scroll of 100 the
      // picture has risen only 40.
      b->y = 0.6f * (t - p);
    }
  }

  // Zero in `frameListener` means that none is registered, so calling this twice is harmless.
  void stopSpringFrames() {
    if (frameListener) engine::rt().removeEnterFrame(frameListener);
    frameListener = 0;
    springFrames = 0;
  }
};

std::shared_ptr<PromotionSlideShow> PromotionSlideShow::create(std::weak_ptr<widgets::TableView> list) {
  auto show = std::make_shared<PromotionSlideShow>();
  show->impl_ = std::make_shared<Impl>();
  Impl& d = *show->impl_;
  d.list = std::move(list);
  auto& g = core::globals();
  d.session = g.session;
  for (const Json& record : g.promoImages) {
    // Skipped records get no number: slide numbers count the entries of `promos`, not those of the
    // shared list.
    if (!record.is_object()) continue;
    Promo p;
    p.record = record;
    const std::string img = json::string(record, "img");
    if (isPlainPictureName(img)) {
      p.img = img;
      p.path = "fs" + img;
      // The file's presence alone decides; otherwise the promotion stays at "loading" and render()
      // starts the download.
      if (engine::files::exists(p.path, engine::BaseDir::Temporary)) p.hasImage = true;
    } else {
      // A name that could reach outside the cache is never downloaded: the promotion shows the placeholder.
      p.hasImage = false;
    }
    d.promos.push_back(std::move(p));
  }
  const int count = static_cast<int>(d.promos.size());
  // The number may come from an earlier visit with a longer list, so it is brought into range
  // before anything is drawn.
  if (count > 0) g.imageInView = std::clamp(g.imageInView, 1, count);

  std::weak_ptr<PromotionSlideShow> weak = show;
  // The one place where a slide change takes effect. Without a carousel the number and caption
  // still change, and a carousel built later opens at that number.
  creator::addRuntimeListener("viewingImage", [weak](Json& e) {
    auto self = weak.lock();
    if (!self || !self->impl_->current()) return;
    Impl& d = *self->impl_;
    const int count = static_cast<int>(d.promos.size());
    if (count == 0) return;
    core::globals().imageInView = static_cast<int>(json::integer(e, "imgNum", 1, 1, count));
    d.drawCaption();
    auto c = d.carousel.lock();
    if (json::boolean(e, "doAnimate", false) && c && !c->isRemoved())
      c->animateTo(core::globals().imageInView, 400, engine::easing::inOutQuad);
    d.restartTimer();
  });
  creator::addRuntimeListener("cancelledSlideViewMove", [weak](Json&) {
    if (auto self = weak.lock()) self->impl_->restartTimer();
  });
  creator::addRuntimeListener("beganSlideView", [weak](Json&) {
    auto self = weak.lock();
    if (self && self->impl_->current()) creator::dispatchEvent("cancelPromoImagesTimer");
  });
  creator::addRuntimeListener("cancelPromoImagesTimer", [weak](Json&) {
    if (auto self = weak.lock()) self->impl_->stopTimer();
  });
  creator::addRuntimeListener("resumePromoImagesTimer", [weak](Json&) {
    if (auto self = weak.lock()) self->impl_->restartTimer();
  });
  return show;
}

float PromotionSlideShow::rowHeight() const { return core::globals().slideViewSize.height; }

// May run again for the same show when the row is redrawn: it stores the new layers and drops the
// old carousel, while the promotions keep their download state.
void PromotionSlideShow::render(const widgets::RowEvent& event) {
  if (!event.view) return;
  Impl& d = *impl_;
  if (!d.current()) return;
  const auto& g = core::globals();
  const float h = g.slideViewSize.height;
  auto* view = event.view.get();
  // The back layer's origin is its top centre, so the stretch scales it about that point.
  auto back = engine::newGroup(view);
  back->x = g._W / 2;
  back->id = "promoBack";
  auto front = engine::newGroup(view);
  front->id = "promoFront";
  d.back = back;
  d.front = front;
  d.view = event.view;
  d.carousel.reset();

  auto self = shared_from_this();
  bool anyLoading = false;
  for (size_t i = 0; i < d.promos.size(); ++i) {
    Promo& p = d.promos[i];
    if (p.hasImage == "loading") {
      anyLoading = true;
      if (!p.isDownloading) d.startDownload(i, self);
    } else {
      // This picture needs no download, so no callback will report it. Without this line the
      // carousel would wait for it forever.
      p.reported = true;
    }
  }
  if (anyLoading) {
    creator::SpriteOptions so;
    so.parent = back.get();
    if (auto s = creator::makeSprite(0, h / 2, so)) {
      s->alpha = 0.4f;
      s->id = "promoSpinner";
      d.spinner = s;
    }
  }
  if (d.promos.empty()) {
    if (auto none = engine::newImageRect("missingimage.png", engine::BaseDir::Resource, g._W, h, back.get())) {
      none->anchorY = 0;
      none->id = "promoPlaceholder";
    }
  }
  d.drawCaption();
  d.buildCarouselIfReady(self);
  d.applyStretch();
}

void PromotionSlideShow::onListScroll(const widgets::ScrollEvent& event) {
  Impl& d = *impl_;
  if (!d.current()) return;
  // A finger on the list takes over from the spring, so following it frame by frame ends here.
  if (event.type == "contentTouch" && event.phase == "press") d.stopSpringFrames();
  const bool bound = event.type == "movingToTopLimit" || event.type == "movingToBottomLimit";
  if (event.phase == "moved" || event.type == "scrollToY" || bound) d.applyStretch();
  if (!bound) return;
  // The list springs back on its own tween: follow it frame by frame until it has settled.
  auto l = d.list.lock();
  // 220 ms stands in when the list or its content is gone; it gives 220 / 16.6, rounded up to 14
  // frames.
  const double springMs = l && l->content ? l->content->moveToBoundsAnimTime : 220;
  // Must come before the two assignments below: it unregisters an earlier listener whose id would
  // otherwise be overwritten, and it sets the frame count to 0.
  d.stopSpringFrames();
  d.springFrames = static_cast<int>(std::ceil(springMs / kFrameMs));
  std::weak_ptr<Impl> weak = impl_;
  d.frameListener = engine::rt().addEnterFrame([weak](const engine::FrameEvent&) {
    auto d = weak.lock();
    if (!d) return;
    d->applyStretch();
    if (--d->springFrames <= 0 || !d->current()) d->stopSpringFrames();
  });
}

// Once `stopped` is set, current() stays false, so a download that finishes later builds no
// carousel and a late event starts no timer.
void PromotionSlideShow::stop() {
  Impl& d = *impl_;
  d.stopTimer();
  d.stopSpringFrames();
  d.stopped = true;
  for (const char* name : kListenedEvents) creator::removeRuntimeListener(name);
}

int PromotionSlideShow::imageInView() const { return core::globals().imageInView; }

slideView::SlideViewPtr PromotionSlideShow::carousel() const { return impl_->carousel.lock(); }

// A timer that has fired stays in the pointer until stopTimer() resets it, so the pointer alone
// does not tell whether it runs.
bool PromotionSlideShow::isTimerRunning() const { return impl_->timer && !impl_->timer->isDone(); }

void PromotionSlideShow::onTap() {
  Impl& d = *impl_;
  if (!d.current()) return;
  const int n = d.inView();
  if (n == 0) return;
  // A copy, because the alert's answer arrives later, when another promotion may be in view.
  const Json record = d.promos[n - 1].record;
  const Json tap = json::object(record, "tap");
  const std::string type = json::string(tap, "type");
  const auto& g = core::globals();
  // Shared by the types "scene" and "sceneWAlert". The current scene's name is put on the stack
  // before the change, since afterwards it would name the new scene.
  auto openScene = [tap] {
    const std::string scene = json::string(tap, "scene");
    if (!canOpenScene(scene)) return;
    creator::dispatchEvent("clearLocalTimersAndListeners");
    creator::sceneStack::insert({{"prevScene", sceneward::getCurrScene()}});
    sceneward::changeScene(scene, json::string(tap, "sceneChangeEffect"));
  };
  if (type == "join") {
    if (g.voiceFix) return;
    creator::dispatchEvent("cancelPromoImagesTimer");
    const std::string name = json::text(record, "name");
    creator::showAlert("Join " + name + "?", "Hit Play to jump in and play on " + name + "!", {"Cancel", "Play"},
                       [record](const engine::AlertResult& r) {
                         // Buttons count from 1, so 2 is "Play"; "Cancel" or any other way of
                         // closing the alert does nothing.
                         if (r.action != "clicked" || r.index != 2) return;
                         auto& g = core::globals();
                         // Tested when the player answers, not when the alert opens, so it sees
                         // the hosting state of that moment.
                         if (!g.hostedServer.is_null()) {
                           creator::showAlert("Could not join",
                                              "You can not join servers while hosting. Please disconnect your "
                                              "server first before joining another.",
                                              {"Ok"});
                           return;
                         }
                         if (g.joinServer)
                           g.joinServer("pocketmine",
                                        {{"ip", json::text(record, "ip")},
                                         {"port", json::member(record, "port")},
                                         {"serverID", json::member(record, "id")}},
                                        nullptr);
                       });
  } else if (type == "news" || type == "sceneWAlert") {
    creator::dispatchEvent("cancelPromoImagesTimer");
    std::vector<std::string> buttons;
    for (const Json& b : json::array(tap, "buttons"))
      if (b.is_string()) buttons.push_back(b.get<std::string>());
    creator::showAlert(json::text(tap, "header"), json::text(tap, "message"), buttons,
                       [tap, type, openScene](const engine::AlertResult& r) {
                         // Only the second of the backend's buttons acts, so an alert with a
                         // single button merely informs.
                         if (r.action != "clicked" || r.index != 2) return;
                         if (type == "news") {
                           const std::string url = json::string(tap, "url");
                           if (!url.empty()) engine::native().openURL(url);
                         } else {
                           openScene();
                         }
                       });
  } else if (type == "direct") {
    const std::string url = json::string(tap, "url");
    if (!url.empty()) engine::native().openURL(url);
  } else if (type == "scene") {
    openScene();
  }
}

}  // namespace servers
