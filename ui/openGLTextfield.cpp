/*
 * Builds a text-entry control that is drawn with display objects at rest and covered by a platform
 * input field while the user types. A tap passes the start conditions, may wait for an animation,
 * then opens the native field, a full-screen cancel rectangle and a frame listener that keeps the
 * field in place. Ending an edit copies the text back to the label and, after a short delay, tears
 * the pieces down and reports the result. The native pointer, the pre-edit blocker and the removal
 * timer together tell which stage the control is in. Callbacks hold the field weakly and check it
 * again before acting.
 */
#include "ui/openGLTextfield.h"

#include <cmath>
#include <limits>

#include "core/creator/alerts.h"
#include "core/creator/event_bus.h"
#include "core/globals.h"
#include "engine/runtime.h"
#include "engine/timer.h"
#include "engine/touch.h"

namespace openGLTextfield {
namespace {

constexpr double kFocusDelay = 5;    // ms between creating the native object and giving it the keyboard
constexpr double kEditedDelay = 5;   // ms between an accepted edit and onEditedCallback
constexpr double kRemovalDelay = 5;  // ms between the end of editing and removing the native object
constexpr float kDragSlop = 1;       // units a touch may travel on the field and still open it
constexpr float kLabelLeft = 8;      // label inset from the background's left edge
constexpr float kLabelTop = 3;
constexpr float kLabelHeightLess = 6;
constexpr float kFieldLeft = 8, kFieldTop = -0.87f;  // one-line native field
constexpr float kBoxLeft = 3, kBoxTop = -4;          // multi-line native box
// Android draws its native controls with their own insets: shift and enlarge them to sit over the label.
constexpr float kAndroidFieldDx = -8.5f, kAndroidFieldDy = -2.5f, kAndroidFieldDw = 10, kAndroidFieldDh = 8;
constexpr float kAndroidBoxDx = -3, kAndroidBoxDy = 3, kAndroidBoxDw = 4, kAndroidBoxDh = 8;
const std::string kAnimationDone = "hasFinishedTextfieldAnimation";
const std::string kSecureDot = "\u2022";

std::string fontOr(const std::string& font) { return font.empty() ? core::globals().fonts.light : font; }

}  // namespace

// The options are copied into the field, and later code reads that copy, so changes made there at
// run time take effect. The font is resolved in the copy once, which lets openNative and the width
// probe use it directly. An empty placeholder switches its display off, so the default text is
// what shows at the start.
TextFieldPtr newTextField(const Background& background, const TextFieldOptions& o) {
  auto field = widgets::make<TextField>(o.parent);
  field->id = o.id;
  field->x = o.x;
  field->y = o.y;
  field->bg.options = o;
  auto& opt = field->bg.options;
  opt.font = fontOr(o.font);
  if (opt.initialLabel.empty()) opt.displayInitialLabel = false;

  // Slices win over a file when both are given. They are copied because the size and parent are
  // overwritten here, while the caller's Background stays unchanged.
  if (background.slices) {
    creator::SliceOptions s = *background.slices;
    s.resWidth = o.width;
    s.resHeight = o.height;
    s.parent = field.get();
    field->bg.object = creator::makeImageFromSlices(s);
  } else if (!background.file.empty()) {
    field->bg.object = engine::newImageRect(background.file, engine::BaseDir::Resource, o.width, o.height, field.get());
  }
  if (!field->bg.object) {
    // No background, or an image that cannot be read: the field still answers to touch over its area.
    auto r = engine::newRect(0, 0, o.width, o.height, field.get());
    r->setFillColor(0, 0, 0, 0);
    field->bg.object = r;
  }
  field->bg.object->anchorX = field->bg.object->anchorY = 0;
  field->bg.object->x = field->bg.object->y = 0;
  field->bg.object->isHitTestable = true;

  // Both labels share this box. With a width of 200, a height of 30 and no paddings or additions,
  // it starts at (8, 3) and measures 192 by 24. Large paddings cannot push a side below 1 unit,
  // because makeLabel clamps it.
  float lx = kLabelLeft + o.leftPadding, ly = o.topPadding + kLabelTop + o.fakeLabelTopPadding;
  float lw = o.width + o.fakeLabelAdditionalWidth + o.textAdditionalWidth - o.leftPadding - kLabelLeft;
  float lh = o.height + o.fakeLabelAdditionalHeight + o.textAdditionalHeight - kLabelHeightLess;
  auto makeLabel = [&](const std::string& text, const std::string& font, const engine::Color& color) {
    engine::TextOptions t;
    t.parent = field.get();
    t.text = text;
    t.x = lx;
    t.y = ly;
    t.width = std::max(lw, 1.0f);
    t.height = std::max(lh, 1.0f);
    t.font = font;
    t.fontSize = o.size;
    t.align = o.align;
    auto label = engine::newText(t);
    label->anchorX = label->anchorY = 0;
    label->setFillColor(color);
    return label;
  };
  // The label member keeps the plain text while the text object may hold only dots. Anything that
  // needs the real text must read the member, as openNative does.
  field->fakeLabel.label = o.defaultLabel;
  field->fakeLabel.text = makeLabel(field->shown(o.defaultLabel), opt.font, o.defaultColor);
  field->initialLabel = makeLabel(o.initialLabel, o.initialFont.empty() ? opt.font : o.initialFont,
                                  o.initialColor.value_or(o.defaultColor));
  // Exactly one of the two labels is visible at the start. A default text given along with a
  // displayed placeholder stays hidden until something shows it.
  field->fakeLabel.text->isVisible = !opt.displayInitialLabel;
  field->initialLabel->isVisible = opt.displayInitialLabel;

  // The field owns the background and this activate function, so a strong pointer captured in
  // either would form a cycle and keep the field alive forever.
  std::weak_ptr<TextField> weak = field;
  field->bg.object->addTouchListener([weak](const engine::TouchEvent& e) {
    auto f = weak.lock();
    return f && f->onBackgroundTouch(e);
  });
  field->bg.activateTextfield = [weak] {
    if (auto f = weak.lock()) f->tryStartEditing();
  };
  return field;
}

std::string TextField::shown(const std::string& text) const {
  if (!bg.options.isSecure) return text;
  std::string dots;
  for (size_t i = 0; i < text.size(); ++i) dots += kSecureDot;
  return dots;
}

// Fills in only the id and the field; each caller adds the text, type or target that its callback
// needs. The const_cast hands callbacks a field they can change.
FieldEvent TextField::event() const {
  FieldEvent e;
  e.id = bg.options.id;
  e.group = const_cast<TextField*>(this);
  return e;
}

bool TextField::onBackgroundTouch(const engine::TouchEvent& e) {
  auto& touch = engine::rt().touch();
  if (e.phase == "began") {
    touch.setFocus(bg.object, e.id);
    isFocus = true;
    touchId_ = e.id;
    return true;
  }
  // Once the touch has been handed to another object, or was never claimed here, its later phases
  // are swallowed without opening the field.
  if (touch.focus(e.id) != bg.object) return true;
  if (e.phase == "moved") {
    // Travel is measured from the start of the touch on each axis separately: a shift of exactly 1
    // unit still counts as a tap, 1.5 does not. If there is neither a taker nor a live list, the
    // background keeps the touch and its end still opens the field.
    if (std::abs(e.x - e.xStart) > kDragSlop || std::abs(e.y - e.yStart) > kDragSlop) {
      if (auto taker = bg.options.giveTouchOnMove.lock()) {
        isFocus = false;
        touch.setFocus(taker, e.id);
      } else if (auto list = bg.options.list.lock(); list && !list->isRemoved()) {
        isFocus = false;
        touch.setFocus(nullptr);
        list->takeFocus(e);
      }
    }
    return true;
  }
  if (e.phase == "ended" || e.phase == "cancelled") {
    isFocus = false;
    // The focus is given up before editing can begin, so the background no longer holds the finger
    // when the cancel rectangle or blocker covers the screen.
    touch.setFocus(nullptr);
    tryStartEditing();
  }
  return true;
}

void TextField::tryStartEditing() {
  const auto& o = bg.options;
  // An open native object, a pending animation wait and a pending removal each refuse a second
  // start. This keeps one editing session per field at a time.
  if (!o.isEditable || bg.textfield || bg.prevTouch || removalTimer_ || !o.isTextfieldActivated) return;
  // A field taken off the screen (activateTextfield called late, say) has nothing to open a native object over.
  if (isGone()) return;
  // The sign-in guard prompts the user to log in when no one is signed in.
  if (o.checkForGameCenter && creator::isGameCenter() != engine::Json(true)) return;
  beginEditing();
}

// With a pre-edit animation, a blocker stands until the done event arrives and openNative runs
// from there; otherwise it runs at once. The listener is registered before onInitiatedCallback, so
// a callback that starts the animation cannot miss its end. On the direct path that callback finds
// the native object already created but without the keyboard.
void TextField::beginEditing() {
  if (bg.options.hasPreEditAnimation) {
    bg.prevTouch = guardedBlocker();
    std::weak_ptr<TextField> weak = std::static_pointer_cast<TextField>(shared_from_this());
    creator::addRuntimeListener(kAnimationDone, [weak](engine::Json& ev) {
      // One-shot: it goes with the first animation that ends, also when its field has gone meanwhile.
      const auto position = engine::json::integer(ev, "self_listenerid", 0, 0, std::numeric_limits<int>::max());
      if (position > 0) creator::removeRuntimeListener(kAnimationDone, static_cast<int>(position));
      auto f = weak.lock();
      // A blocker that is still set means the wait is still on. release() clears it, so an event
      // that arrives after a clean-up opens nothing.
      if (f && !f->isGone() && f->bg.prevTouch) f->openNative();
    });
  } else {
    openNative();
  }
  if (bg.options.onInitiatedCallback) bg.options.onInitiatedCallback(event());
}

// Works out the native object's corner and size in the field's own coordinates, creates it, then
// adds the cancel rectangle, the frame listener and the delayed keyboard focus. The pre-edit
// blocker goes first, as the wait it stood for is over.
void TextField::openNative() {
  const auto& o = bg.options;
  engine::remove(bg.prevTouch);
  bg.prevTouch = nullptr;

  bool box = o.boxType == "textbox";
  float W = o.width, H = o.height;
  float left, top, w, h = H + o.textAdditionalHeight + o.textfieldAdditionalHeight;
  if (box) {
    left = kBoxLeft + o.leftPadding + o.textfieldLeftPadding;
    top = kBoxTop + o.topPadding + o.textfieldTopPadding;
    w = W - o.leftPadding + o.textAdditionalWidth + o.textfieldAdditionalWidth;
  } else {
    left = kFieldLeft + o.leftPadding + o.textfieldLeftPadding;
    top = kFieldTop + o.topPadding + o.textfieldTopPadding;
    w = W - kFieldLeft - o.leftPadding + o.textAdditionalWidth + o.textfieldAdditionalWidth;
  }
  // For a one-line field of 200 by 30 without paddings, the corner (8, -0.87) and size 192 by 30
  // become (-0.5, -3.37) and 202 by 38 on Android.
  if (core::globals().os == "Android") {
    left += box ? kAndroidBoxDx : kAndroidFieldDx;
    top += box ? kAndroidBoxDy : kAndroidFieldDy;
    w += box ? kAndroidBoxDw : kAndroidFieldDw;
    h += box ? kAndroidBoxDh : kAndroidFieldDh;
  }
  nativeCorner_ = {left, top};
  nativeWidth_ = w;
  nativeHeight_ = h;
  auto nf = engine::native().createField(0, 0, w, h, box);
  nf->font = o.font;
  nf->size = o.size;
  nf->color = {o.defaultColor.r, o.defaultColor.g, o.defaultColor.b, o.defaultColor.a};
  nf->inputType = o.inputType;
  // The native object gets the plain text even in a secure field, since isSecure below leaves the
  // masking to it. The input handler is attached only afterwards, so this first setText cannot
  // reach onUserInput.
  nf->setText(fakeLabel.label);
  nf->align = o.align;
  nf->hasBackground = false;
  nf->isSecure = o.isSecure;
  if (!o.customReturnKey.empty()) nf->returnKey = o.customReturnKey;
  std::weak_ptr<TextField> weak = std::static_pointer_cast<TextField>(shared_from_this());
  nf->userInput = [weak](const engine::UserInputEvent& e) {
    if (auto f = weak.lock(); f && !f->isRemoved()) f->onUserInput(e);
  };
  // Must be set before followField, which returns at once without it and would leave the object at
  // the (0, 0) it was created with.
  bg.textfield = nf;
  followField();

  const auto& s = engine::rt().screen();
  auto cancel = engine::newRect(s.contentWidth / 2, s.contentHeight / 2, s.contentWidth, s.contentHeight,
                                o.insertCancelRectIntoGroup);
  cancel->setFillColor(0, 0, 0, 0);
  cancel->isHitTestable = true;
  cancel->id = "textFieldCancelRect";
  std::weak_ptr<engine::DisplayObject> weakCancel = cancel;
  cancel->addTouchListener([weak, weakCancel](const engine::TouchEvent& e) {
    auto f = weak.lock();
    auto me = weakCancel.lock();
    if (!me) return false;
    // Left behind by a field that is gone: it goes too, and this touch reaches what lies beneath.
    if (!f || f->isGone() || f->bg.cancelRectObject != me) {
      engine::remove(me);
      return false;
    }
    // Only the start of a touch ends editing. The other phases are swallowed too, so the tap that
    // closes the field does not also press what lies beneath.
    if (e.phase == "began" && f->bg.textfield && !f->removalTimer_) f->finishEditing("cancelled");
    return true;
  });
  bg.cancelRectObject = cancel;
  // Unlike the rectangle's own listener, this passes on the caller's reason. It does nothing once
  // the native object has gone or its removal is pending.
  bg.cancelRect = [weak](const std::string& type) {
    if (auto f = weak.lock(); f && f->bg.textfield && !f->removalTimer_) f->finishEditing(type);
  };

  // The native object floats above the stage: it follows the field every frame (the chat lifts its input bar
  // once editing has started), and goes as soon as the field is off the screen.
  auto listenerId = std::make_shared<int>(0);
  *listenerId = engine::rt().addEnterFrame([weak, nf, weakCancel, listenerId](const engine::FrameEvent&) {
    auto f = weak.lock();
    // Comparing with the captured object ties this listener to one editing session, so it cannot
    // act on a native object opened later.
    if (f && f->bg.textfield == nf) {
      if (f->isGone())
        f->release();
      else
        f->followField();
      return;
    }
    if (f) return;  // the field closed this native object itself and removed this listener
    // Reached only when the field itself has been destroyed. The listener's strong hold on the
    // native object is what still allows it to be taken down here.
    nf->removeSelf();
    engine::remove(weakCancel.lock());
    // The id sits in a shared integer because addEnterFrame returns it only after the lambda has
    // been built, yet the lambda needs it to remove itself.
    engine::rt().removeEnterFrame(*listenerId);
  });
  followListener_ = *listenerId;

  focusTimer_ = engine::timer::performWithDelay(kFocusDelay, [weak, nf] {
    auto f = weak.lock();
    // The session may have ended during the delay; without this test the keyboard could open for
    // an object already taken down.
    if (!f || f->isGone() || f->bg.textfield != nf) return;
    f->focusTimer_ = nullptr;
    // The native object now shows the text, so the drawn copy is blanked to avoid showing it
    // twice. The text itself stays in fakeLabel.label.
    f->fakeLabel.text->setText("");
    f->fakeLabel.text->setFillColor(f->bg.options.defaultColor);
    engine::native().setKeyboardFocus(nf);
  });
}

engine::Point TextField::shownTextBoxMiddle() const {
  if (bg.textfield) {
    float x = nativeCorner_.x + nativeWidth_ / 2;
    // On Android the field keeps its text inside its box by as much as it was moved left and widened for.
    if (core::globals().os == "Android") {
      const bool box = bg.options.boxType == "textbox";
      const float insetLeft = -(box ? kAndroidBoxDx : kAndroidFieldDx);
      const float insetRight = (box ? kAndroidBoxDw : kAndroidFieldDw) - insetLeft;
      // The shift undoes the Android correction made in openNative. For a one-line field the
      // insets are 8.5 and 1.5, so x moves by 3.5: with a field width of 200 and no paddings,
      // 100.5 becomes 104, the same middle as on other platforms. For a box they are 3 and 1,
      // which gives 1.
      x += (insetLeft - insetRight) / 2;
    }
    return {x, nativeCorner_.y + nativeHeight_ / 2};
  }
  if (!fakeLabel.text) return {0, 0};
  const auto& label = *fakeLabel.text;
  // The label is anchored at its top-left corner, so half its scaled size leads to the middle.
  return {label.x + label.width() * label.xScale / 2, label.y + label.height() * label.yScale / 2};
}

// Only the corner is converted to content coordinates; the stored size is added as it is, because
// the native object is placed by its centre. A corner at (18, 100) with a size of 192 by 30 gives
// (114, 115).
void TextField::followField() {
  if (!bg.textfield) return;
  engine::Point corner = localToContent(nativeCorner_.x, nativeCorner_.y);
  bg.textfield->x = corner.x + nativeWidth_ / 2;
  bg.textfield->y = corner.y + nativeHeight_ / 2;
}

// Being off the display is enough to take the native pieces down, whereas the edit and finish
// callbacks are withheld only from a removed field.
bool TextField::isGone() const { return isRemoved() || !isOnDisplay(); }

// Makes the blocker for both waits, before editing and after it. It counts as wanted only while
// the field still points to it as one of the two, so a replaced or orphaned blocker removes itself
// at the next touch or tap and lets that pass through.
engine::ObjectPtr TextField::guardedBlocker() {
  auto blocker = creator::makePreventTouch();
  // The shared blocker swallows every touch; this one first asks whether its field still wants it.
  blocker->removeAllListeners();
  std::weak_ptr<TextField> weak = std::static_pointer_cast<TextField>(shared_from_this());
  std::weak_ptr<engine::DisplayObject> weakBlocker = blocker;
  auto stillWanted = [weak, weakBlocker]() -> bool {
    auto f = weak.lock();
    auto me = weakBlocker.lock();
    if (!me) return false;
    if (f && !f->isGone() && (f->bg.prevTouch == me || f->endingBlocker_ == me)) return true;
    auto& touch = engine::rt().touch();
    // The focus is dropped before the removal, so later touches are not directed at an object that
    // has gone.
    if (touch.focus() == me) touch.setFocus(nullptr);
    engine::remove(me);
    return false;
  };
  blocker->addTouchListener([weakBlocker, stillWanted](const engine::TouchEvent& e) {
    if (!stillWanted()) return false;
    auto& touch = engine::rt().touch();
    if (e.phase == "began")
      touch.setFocus(weakBlocker.lock(), e.id);
    else if (e.phase == "ended" || e.phase == "cancelled")
      touch.setFocus(nullptr);
    return true;
  });
  blocker->addTapListener([stillWanted](const engine::TapEvent&) { return stillWanted(); });
  return blocker;
}

// Safe to repeat, as each piece is cleared once it is taken down. The frame listener and focus
// timer stop first, so neither can act on a half-closed session.
void TextField::closeNative() {
  if (followListener_) {
    engine::rt().removeEnterFrame(followListener_);
    followListener_ = 0;
  }
  engine::timer::cancel(focusTimer_);
  focusTimer_ = nullptr;
  // The member is emptied before the object is removed, so any input event raised by the removal
  // finds no session in onUserInput and is ignored.
  auto nf = std::move(bg.textfield);
  bg.textfield = nullptr;
  bg.cancelRect = nullptr;
  auto cancel = std::move(bg.cancelRectObject);
  bg.cancelRectObject = nullptr;
  engine::remove(cancel);
  if (nf) nf->removeSelf();  // takes the keyboard along when it has it
}

void TextField::release() {
  closeNative();
  // Cancelling the pending removal also cancels the finish callback, which that timer would have
  // called.
  engine::timer::cancel(removalTimer_);
  removalTimer_ = nullptr;
  engine::remove(endingBlocker_);
  endingBlocker_ = nullptr;
  engine::remove(bg.prevTouch);
  bg.prevTouch = nullptr;
  if (isFocus) {
    auto& touch = engine::rt().touch();
    // The touch may have passed to a list or another object in the meantime, so the focus is
    // cleared only if the background still holds it.
    if (touch.focus(touchId_) == bg.object) touch.setFocus(nullptr);
    isFocus = false;
  }
}

void TextField::cleanUp() { release(); }

void TextField::onUserInput(const engine::UserInputEvent& e) {
  auto nf = bg.textfield;
  if (!nf) return;
  const auto& o = bg.options;
  if (e.phase == "began") {
    // Runs for the first edit only, and not at all if setText has already supplied a text, since
    // both set hasEdited.
    if (!fakeLabel.hasEdited) {
      nf->setText(fakeLabel.label);
      nf->color = {o.defaultColor.r, o.defaultColor.g, o.defaultColor.b, o.defaultColor.a};
      fakeLabel.text->setFillColor(o.defaultColor);
      fakeLabel.hasEdited = true;
      initialLabel->isVisible = nf->text().empty();
      fakeLabel.text->isVisible = !nf->text().empty();
    }
  } else if (e.phase == "editing") {
    initialLabel->isVisible = e.text.empty();
    fakeLabel.text->isVisible = !e.text.empty();
    // The limit counts bytes, not characters. With a limit of 10, a text of 11 bytes is replaced
    // by the previous one, and the early return skips both the callback and the label update.
    if (o.maxLength && e.text.size() > *o.maxLength) {
      nf->setText(e.oldText);
      return;
    }
    FieldEvent ev = event();
    ev.target = nf.get();
    ev.text = e.text;
    ev.newCharacters = e.newCharacters;
    std::weak_ptr<TextField> weak = std::static_pointer_cast<TextField>(shared_from_this());
    // The strings are copied into the event, so the callback gets the text of this edit even if
    // another follows within the delay. A field removed in the meantime gets no call.
    engine::timer::performWithDelay(kEditedDelay, [weak, ev] {
      auto f = weak.lock();
      if (f && !f->isRemoved() && f->bg.options.onEditedCallback) f->bg.options.onEditedCallback(ev);
    });
    if (o.updateFakeLabelOnEdit) {
      fakeLabel.label = e.text;
      fakeLabel.text->setText(shown(e.text));
      // The label follows each accepted edit but stays hidden, because the native object is
      // already showing the same text.
      fakeLabel.text->isVisible = false;
    }
  } else if (e.phase == "submitted" && o.boxType != "textbox") {
    finishEditing("submitted");
  }
}

void TextField::showText(const std::string& text) {
  fakeLabel.label = text;
  fakeLabel.text->setText(shown(text));
  fakeLabel.text->isVisible = true;
}

// Ends editing in two steps: the label takes over the text and the keyboard goes now, while the
// native object goes after the delay. Meanwhile removalTimer_ marks the session as closing, which
// makes further attempts to end or start editing return early.
void TextField::finishEditing(const std::string& type) {
  auto nf = bg.textfield;
  if (!nf || removalTimer_) return;
  std::string text = nf->text();
  showText(text);
  engine::native().setKeyboardFocus(nullptr);
  engine::remove(endingBlocker_);
  endingBlocker_ = guardedBlocker();
  bg.cancelRect = nullptr;
  std::weak_ptr<TextField> weak = std::static_pointer_cast<TextField>(shared_from_this());
  // The timer holds the blocker, native object and cancel rectangle itself, so it can still remove
  // them when the field has been destroyed.
  auto blocker = endingBlocker_;
  auto cancel = bg.cancelRectObject;
  removalTimer_ = engine::timer::performWithDelay(kRemovalDelay, [weak, blocker, nf, cancel, text, type] {
    engine::remove(blocker);
    auto f = weak.lock();
    if (f && f->bg.textfield == nf) {
      // All session state is cleared before the finish callback runs, so the callback may start a
      // new edit or remove the field.
      f->removalTimer_ = nullptr;
      f->endingBlocker_ = nullptr;
      f->closeNative();
    } else {
      nf->removeSelf();
      engine::remove(cancel);
    }
    if (!f || f->isRemoved() || !f->bg.options.onFinishedCallback) return;
    FieldEvent ev = f->event();
    ev.text = text;
    ev.type = type;
    f->bg.options.onFinishedCallback(ev);
  });
}

// No value and an empty string differ: no value brings up the placeholder, while an empty string
// hides it when not editing. During an edit, a given text leaves the visibility of both labels
// alone.
void TextField::setText(const std::optional<std::string>& text) {
  bool editing = static_cast<bool>(bg.textfield);
  std::string t = text.value_or("");
  if (!text) {
    initialLabel->isVisible = true;
    fakeLabel.text->isVisible = false;
  } else {
    fakeLabel.hasEdited = true;
    if (!editing) {
      fakeLabel.text->isVisible = true;
      initialLabel->isVisible = false;
    }
  }
  fakeLabel.label = t;
  fakeLabel.text->setText(shown(t));
  if (editing) bg.textfield->setText(t);
  bg.options.defaultLabel = t;
}

void TextField::setFillColor(float r, float g, float b, float a) {
  fakeLabel.text->setFillColor(r, g, b, a);
  if (bg.textfield) bg.textfield->color = {r, g, b, a};
}

// Measures the string as drawn, which means the dots of a secure field, or nothing once the label
// has been blanked for editing. The temporary text object is removed before returning, so it does
// not stay on the stage.
float TextField::getFakeLabelTextWidth() const {
  engine::TextOptions t;
  t.text = fakeLabel.text->text();
  t.font = bg.options.font;
  t.fontSize = bg.options.size;
  t.align = bg.options.align;
  auto probe = engine::newText(t);
  float w = probe->width();
  probe->removeSelf();
  return w;
}

}  // namespace openGLTextfield
