/*
 * Shows an interstitial panel on the runtime's overlay and reports what happens to it. show()
 * records the type, builds the panel and posts its outcome, so the listener hears that in phase 1
 * of the next frame, while taps report straight from the touch callbacks. Both ways end in emit(),
 * which calls the one listener stored by init().
 */
#include "engine/services/ads.h"

#include "engine/display.h"
#include "engine/runtime.h"

namespace engine {

void Ads::init(const std::string& appId, const std::string& appSignature, AdListener listener) {
  listener_ = std::move(listener);
  ready_ = !appId.empty();
}

void Ads::emit(const std::string& phase, const std::string& type) {
  AdEvent ev{phase, type, phase == "failed"};
  // The copy is what gets called, so a listener that calls init() and replaces listener_ does not
  // destroy the function being run.
  auto l = listener_;
  if (l) l(ev);
}

Ads& ads() { return rt().get<Ads>(); }

namespace {

// Stands in for an advert network: a full-screen panel above the stage that the user closes or taps.
class WindowAds : public Ads, public std::enable_shared_from_this<WindowAds> {
 public:
  void show(const std::string& type) override {
    shown_.push_back(type);
    // panel_ owns the objects whose callbacks capture this pointer, so a shared one would form a
    // cycle and keep the service alive.
    std::weak_ptr<WindowAds> weak = weak_from_this();
    // A non-empty panel_ means an ad is still up: a second show() then fails and leaves the first
    // panel alone.
    if (!ready_ || !panel_.empty()) {
      rt().post([weak, type] {
        if (auto self = weak.lock()) self->emit("failed", type);
      });
      return;
    }
    const float w = rt().screen().contentWidth, h = rt().screen().contentHeight;
    Group& overlay = rt().overlay();
    auto bg = newRect(w / 2, h / 2, w, h, &overlay);
    bg->setFillColor(0.1f, 0.1f, 0.15f, 0.96f);
    bg->addTouchListener([weak, type](const TouchEvent& e) {
      if (e.phase == "ended") {
        if (auto self = weak.lock()) self->emit("clicked", type);
      }
      return true;
    });
    auto label = newText("Advertisement", w / 2, h / 2, "DejaVu Sans", 20, &overlay);
    label->setFillColor(1, 1, 1);
    auto close = newRect(w - 24, 24, 36, 36, &overlay);
    close->setFillColor(0.8f, 0.2f, 0.2f);
    close->addTouchListener([weak, type](const TouchEvent& e) {
      if (e.phase == "ended") {
        if (auto self = weak.lock()) self->hide(type);
      }
      return true;
    });
    auto x = newText("X", w - 24, 24, "DejaVu Sans", 18, &overlay);
    x->setFillColor(1, 1, 1);
    panel_ = {bg, label, close, x};
    rt().post([weak, type] {
      if (auto self = weak.lock()) self->emit("displayed", type);
    });
  }

 private:
  void hide(const std::string& type) {
    for (auto& o : panel_) o->removeSelf();
    panel_.clear();
    emit("closed", type);
  }
  std::vector<ObjectPtr> panel_;
};

}  // namespace

std::shared_ptr<Ads> makeWindowAds() { return std::make_shared<WindowAds>(); }

}  // namespace engine
