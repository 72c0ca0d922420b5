/*
 * Builds buttons from one of several kinds of look and turns raw touches into press, drag and
 * release callbacks. newButton makes a normal look, a pressed look and a label as children of the
 * button, and showPressed switches between the looks. onTouch takes the focus when a touch begins;
 * isFocus then decides whether later events count, which lets yieldTouch give a touch away in
 * mid-gesture. Callbacks go through call, where onEvent takes precedence over the separate ones.
 */
#include "ui/widgets/button.h"

#include <cmath>

#include "core/creator/builders/display_basics.h"
#include "engine/runtime.h"
#include "engine/touch.h"

namespace widgets {
namespace {

constexpr float kPlainWidth = 124;
constexpr float kPlainHeight = 42;
constexpr float kBlackHighlightAlpha = 76 / 255.f;
constexpr float kLowerAlphaVeil = 0.5f;
const engine::Color kPlainDefault{1, 1, 1, 1};
const engine::Color kPlainOver{128 / 255.f, 128 / 255.f, 128 / 255.f, 1};

// Puts the object's top-left corner on the parent's origin, so that the two looks lie exactly over
// each other.
void topLeft(const engine::ObjectPtr& o) {
  o->anchorX = 0;
  o->anchorY = 0;
  o->x = 0;
  o->y = 0;
}

// An image at w x h; a missing file becomes a transparent rectangle of that size, so the button still has its
// size and still takes touches.
engine::ObjectPtr imageOr(const std::string& file, engine::BaseDir dir, float w, float h, engine::Group* parent) {
  engine::ObjectPtr o = engine::newImageRect(file, dir, w, h, parent);
  if (!o) {
    auto r = engine::newRect(0, 0, w, h, parent);
    r->alpha = 0;
    r->isHitTestable = true;
    o = r;
  }
  topLeft(o);
  return o;
}

// Takes the size from the file. If it does not load, the fallback has size 0 x 0, and newButton
// then measures the button from that.
engine::ObjectPtr naturalImageOr(const std::string& file, engine::BaseDir dir, engine::Group* parent) {
  engine::ObjectPtr o = engine::newImage(file, dir, parent);
  if (!o) return imageOr(file, dir, 0, 0, parent);
  topLeft(o);
  return o;
}

// look.width and look.height describe the source image, while w and h are the size the assembled
// picture is to have.
engine::ObjectPtr sliced(const SliceLook& look, float w, float h, engine::Group* parent) {
  creator::SliceOptions s;
  s.filename = look.filename;
  s.width = look.width;
  s.height = look.height;
  s.slices = look.slices;
  s.fillColor = look.fillColor;
  s.resWidth = w;
  s.resHeight = h;
  s.parent = parent;
  auto g = creator::makeImageFromSlices(s);
  topLeft(g);
  return g;
}

// The default image with a veil of `veil` over it, as one look.
engine::ObjectPtr veiled(const ButtonOptions& o, float w, float h, const engine::Color& veil, engine::Group* parent) {
  auto g = engine::newGroup(parent);
  topLeft(g);
  // Requires default_ to be set; newButton calls this only from a branch that has checked it.
  imageOr(*o.default_, o.baseDir, w, h, g.get());
  auto r = engine::newRect(0, 0, w, h, g.get());
  topLeft(r);
  r->setFillColor(veil);
  return g;
}

}  // namespace

// Missing green and blue copy the first value and missing alpha is opaque: {0.5} gives a mid grey,
// {0.2, 0.4} gives (0.2, 0.4, 0.2, 1), and an empty list gives opaque black.
engine::Color toColor(const ColorList& c) {
  if (c.empty()) return {0, 0, 0, 1};
  return {c[0], c.size() > 1 ? c[1] : c[0], c.size() > 2 ? c[2] : c[0], c.size() > 3 ? c[3] : 1.0f};
}

ButtonPtr newButton(const ButtonOptions& o) {
  auto b = make<Button>(o.parent);
  b->id = o.id;
  b->anchorX = 0;
  b->anchorY = 0;
  b->onEvent = o.onEvent;
  b->onPress = o.onPress;
  b->onDrag = o.onDrag;
  b->onRelease = o.onRelease;
  if (o.defaultColor) b->defaultColor = toColor(*o.defaultColor);
  if (o.overColor) b->overColor = toColor(*o.overColor);

  // The look, first match wins.
  engine::Group* g = b.get();
  // A sheetOver without a sheetDefault does not match and falls through to the looks below. With
  // sheetDefault alone, the pressed look is the same picture.
  if ((o.sheetDefault || o.sheetOver) && o.width && o.height && o.sheetDefault) {
    b->defaultLook = sliced(*o.sheetDefault, *o.width, *o.height, g);
    b->overLook = sliced(o.sheetOver ? *o.sheetOver : *o.sheetDefault, *o.width, *o.height, g);
    b->buttonWidth = *o.width;
    b->buttonHeight = *o.height;
  } else if (o.default_ && o.width && o.height) {
    const float w = *o.width, h = *o.height;
    b->defaultLook = imageOr(*o.default_, o.baseDir, w, h, g);
    // These two words are reserved in this branch and select a veil over the normal image; another
    // string is taken as a file name.
    if (o.over.is_string() && o.over == "blackHighlight") {
      b->overLook = veiled(o, w, h, {0, 0, 0, kBlackHighlightAlpha}, g);
    } else if (o.over.is_string() && o.over == "lowerAlpha") {
      b->overLook = veiled(o, w, h, {1, 1, 1, kLowerAlphaVeil}, g);
    } else if (o.over.is_array()) {
      ColorList veil;
      for (const auto& c : o.over) veil.push_back(static_cast<float>(engine::json::toNumber(c, 0, 0, 1)));
      b->overLook = veiled(o, w, h, toColor(veil), g);
    } else {
      // A string names the pressed image; none (or false: no pressed look) shows the normal image again.
      b->overLook = imageOr(o.over.is_string() ? o.over.get<std::string>() : *o.default_, o.baseDir, w, h, g);
    }
    b->buttonWidth = w;
    b->buttonHeight = h;
  } else if (o.default_) {
    b->defaultLook = naturalImageOr(*o.default_, o.baseDir, g);
    // Without a given size a string is taken as a file name, the veil words included, and an array
    // shows the normal image again.
    b->overLook = naturalImageOr(o.over.is_string() ? o.over.get<std::string>() : *o.default_, o.baseDir, g);
    // Measured from the normal look; a pressed image of another size does not change the button's
    // size.
    b->buttonWidth = b->defaultLook->width();
    b->buttonHeight = b->defaultLook->height();
  } else {
    const float w = o.width.value_or(kPlainWidth), h = o.height.value_or(kPlainHeight);
    auto d = engine::newRect(0, 0, w, h, g);
    auto v = engine::newRect(0, 0, w, h, g);
    topLeft(d);
    topLeft(v);
    d->setFillColor(b->defaultColor);
    v->setFillColor(b->overColor);
    b->defaultLook = d;
    b->overLook = v;
    b->buttonWidth = w;
    b->buttonHeight = h;
  }
  b->overLook->isVisible = false;

  // The label, over the looks.
  if (o.labelColor.default_) b->labelDefaultColor = toColor(*o.labelColor.default_);
  if (o.labelColor.over) b->labelOverColor = toColor(*o.labelColor.over);
  b->labelXOffset = o.xOffset;
  // A given yOffset wins, even if it is 0; `offset` counts only without one.
  b->labelYOffset = o.yOffset ? *o.yOffset : o.offset.value_or(0);
  b->label = engine::newText(o.label, 0, 0, creator::layout::font(o.font.value_or("regular")), o.fontSize, g);
  b->label->setFillColor(b->labelDefaultColor);
  b->label->anchorX = o.labelAnchorX;
  b->label->anchorY = o.labelAnchorY;
  // Rounded down to a whole unit before the offset is added: a width of 75 puts the label at 37.
  b->label->x = std::floor(b->buttonWidth / 2) + b->labelXOffset;
  b->label->y = std::floor(b->buttonHeight / 2) + b->labelYOffset;

  b->enableTouch();
  b->x = o.left;
  b->y = o.top;
  return b;
}

// No value leaves the label as it is, while an empty string clears it. The anchors go back to the
// centre, so anchors chosen in the options hold only until the first text is set here.
void Button::setLabel(const std::optional<std::string>& text) {
  if (!text) return;
  label->setText(*text);
  label->anchorX = 0.5f;
  label->anchorY = 0.5f;
  label->x = buttonWidth / 2 + labelXOffset;
  label->y = buttonHeight / 2 + labelYOffset;
}

std::string Button::getLabel() const { return label->text(); }

// listenerId_ is 0 exactly while no listener is attached, so repeated calls to this or to
// enableTouch do nothing.
void Button::disableTouch() {
  if (!listenerId_) return;
  removeTouchListener(listenerId_);
  listenerId_ = 0;
}

void Button::enableTouch() {
  if (listenerId_) return;
  // The button owns the listener, so it is captured weakly to avoid a cycle.
  std::weak_ptr<DisplayObject> weak = self();
  listenerId_ = addTouchListener([weak](const engine::TouchEvent& e) {
    auto me = std::static_pointer_cast<Button>(weak.lock());
    return me ? me->onTouch(e) : false;
  });
}

// For a callback that passes the touch on. Clearing isFocus makes onTouch ignore the rest of the
// gesture; the runtime's touch focus is left alone, as it may already belong to the new taker.
void Button::yieldTouch() {
  showPressed(false);
  isFocus = false;
}

void Button::cleanUp() {
  // Clears the focus only if this button still holds it, since another object may have taken it
  // over.
  if (isFocus && engine::rt().touch().focus(focusTouchId_).get() == this) engine::rt().touch().setFocus(nullptr);
  isFocus = false;
}

void Button::showPressed(bool pressed) {
  defaultLook->isVisible = !pressed;
  overLook->isVisible = pressed;
  label->setFillColor(pressed ? labelOverColor : labelDefaultColor);
}

bool Button::inside(float x, float y) const { return contentBounds().contains(x, y); }

// With onEvent set, the separate callback is not called. With neither, the touch counts as
// handled.
bool Button::call(const ButtonCallback& fallback, const engine::TouchEvent& e) {
  const ButtonCallback& fn = onEvent ? onEvent : fallback;
  return fn ? fn(e) : true;
}

bool Button::onTouch(const engine::TouchEvent& touch) {
  auto keep = self();  // a callback may remove the button
  // Works on a copy, because name, target and phase are rewritten for the callbacks: "began"
  // reaches them as "press" and a lift inside the button as "release", while "moved" keeps its
  // name.
  engine::TouchEvent e = touch;
  e.name = "buttonEvent";
  e.target = keep;
  if (e.phase == "began") {
    engine::rt().touch().setFocus(keep, e.id);
    focusTouchId_ = e.id;
    // Set before onPress runs, so that a yieldTouch from inside the callback is not overwritten
    // afterwards.
    isFocus = true;
    e.phase = "press";
    bool handled = call(onPress, e);
    // A callback that handed the touch straight to a list has already yielded it.
    if (isFocus) showPressed(true);
    return handled;
  }
  if (!isFocus) return true;
  if (e.phase == "moved") {
    // The pressed look follows the finger: it goes off outside the button and comes back on
    // return, while onDrag is called in both cases.
    showPressed(inside(e.x, e.y));
    return call(onDrag, e);
  }
  if (e.phase == "ended" || e.phase == "cancelled") {
    showPressed(false);
    bool handled = true;
    // A finger lifted outside the button ends the gesture without a callback.
    if (inside(e.x, e.y)) {
      e.phase = "release";
      handled = call(onRelease, e);
    }
    engine::rt().touch().setFocus(nullptr);
    isFocus = false;
    return handled;
  }
  return true;
}

}  // namespace widgets
