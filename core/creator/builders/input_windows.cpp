/*
 * Builds the password and text-input cards and the text field inside them. openWindow lays out the
 * card, fills an InputFieldSpec and passes it to makeField, which uses the installed maker or else
 * the built-in NativeBackedField. That field draws a label; a tap opens a native field in its
 * place plus a full-screen touch area, edits flow through onInput into text_, and finish() closes
 * both and calls onFinished. The window's onFinished then closes the card through its backdrop and
 * passes the text on. The callbacks hold weak references, because the view on the card is what
 * keeps the field alive.
 */
#include "core/creator/builders/input_windows.h"

#include <cctype>
#include <cmath>

#include "core/creator/alerts.h"
#include "core/globals.h"
#include "engine/runtime.h"
#include "engine/services/native.h"
#include "engine/touch.h"

namespace creator {
namespace {

constexpr float kCardMargin = 20;  // on each side of the screen
constexpr float kCardTopBelowToolbar = 60;
constexpr float kPasswordCardHeight = 184;
// Height of the input card without its message; openWindow measures the message and adds it, so
// one 32 high gives a card of 154.
constexpr float kInputCardBaseHeight = 122;
constexpr float kTitleTop = 20;
constexpr float kMessageGap = 8;
constexpr float kFieldGap = 10;
constexpr float kFieldHeight = 40;
constexpr float kTextInset = 20;  // message and field, on each side of the card
constexpr float kUnderlineInset = 24;
constexpr float kUnderlineAboveBottom = 6;
constexpr float kSliceCorner = 4;
constexpr double kEntryTime = 320;
constexpr size_t kPasswordMax = 30;
// Compared per axis and strictly: a finger that shifts by 1 still counts as a tap, one that shifts
// by 1.5 starts a drag.
constexpr float kHandOverDistance = 1;
const char* const kPasswordTitle = "Password required";
const char* const kPasswordMessage =
    "Please fill in the server password below to join. Remember that passwords are case sensitive.";
const char* const kPasswordPlaceholder = "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022";
const char* const kBullet = "\u2022";

// Counts characters rather than bytes by skipping UTF-8 continuation bytes, whose top two bits are
// 10. "é" is stored as C3 A9, and the A9 is skipped, so it counts as one.
size_t utf8Length(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// The built-in field: a label on the card that opens the engine's native field in its place when tapped, with a
// full-screen area over the stage whose touch ends editing.
class NativeBackedField : public InputField, public std::enable_shared_from_this<NativeBackedField> {
 public:
  explicit NativeBackedField(InputFieldSpec spec) : spec_(std::move(spec)), text_(spec_.defaultLabel) {}

  // The view owns the field and is owned by the card. It is widget-flagged, so removing the card closes an open
  // native field first.
  class View : public engine::Group {
   public:
    View() { isWidget = true; }
    std::shared_ptr<NativeBackedField> owner;
    // The native field does not live in this group, so it has to be closed explicitly before the
    // group goes. A second call returns at once.
    void removeSelf() override {
      if (isRemoved()) return;
      if (owner) owner->closeNative();
      engine::Group::removeSelf();
    }
  };

  // Separate from the constructor because shared_from_this() needs a shared_ptr that already owns
  // the object. The view holds the field strongly and the field holds the view weakly; two strong
  // links would form a cycle and neither would be freed.
  void build() {
    auto view = std::make_shared<View>();
    view_ = view;
    view->owner = shared_from_this();
    view->id = spec_.id;
    spec_.parent->insert(view);
    view->anchorX = 0;
    view->anchorY = 0;
    view->x = spec_.x;
    view->y = spec_.y;
    auto hit = engine::newRect(0, 0, spec_.width, spec_.height, view.get());
    hit->anchorX = 0;
    hit->anchorY = 0;
    // Invisible but touchable, so the full field area answers a tap even when the label is short.
    hit->alpha = 0;
    hit->isHitTestable = true;
    label_ = engine::newText("", 0, spec_.height / 2, spec_.font, spec_.size, view.get());
    label_->anchorX = 0;
    refreshLabel();
    std::weak_ptr<NativeBackedField> weak = weak_from_this();
    view->addTouchListener([weak](const engine::TouchEvent& e) {
      auto me = weak.lock();
      return me ? me->onTouch(e) : true;
    });
  }

  std::string text() const override { return text_; }
  // Does not call onEdited itself, so an onEdited handler can rewrite the text through it.
  void setText(const std::string& t) override {
    text_ = t;
    if (native_) native_->setText(t);
    refreshLabel();
  }
  engine::ObjectPtr view() const override { return view_.lock(); }

  bool isShown() const {
    auto v = view_.lock();
    return v && !v->isRemoved() && v->isOnDisplay();
  }

  // Both members are cleared before their objects are removed, so an event raised during the
  // removal finds native_ null and finish() does nothing. Safe to repeat, and it reports no text:
  // that is how a card dragged away stays silent. The keyboard focus is dropped only if this field
  // still has it, so another field's focus is left alone.
  void closeNative() {
    if (auto c = cancelRect_) {
      cancelRect_ = nullptr;
      engine::remove(c);
    }
    if (!native_) return;
    auto f = std::move(native_);
    native_ = nullptr;
    f->removeSelf();
    if (auto* n = engine::rt().find<engine::NativeControls>(); n && n->keyboardFocus() == f)
      n->setKeyboardFocus(nullptr);
  }

 private:
  // Draws the placeholder or the text, with fitting font and colour. A secure text shows one
  // bullet per character, not per byte, and an empty placeholderFont falls back to the text font.
  void refreshLabel() {
    if (text_.empty()) {
      label_->setText(spec_.placeholder);
      label_->setFont(spec_.placeholderFont.empty() ? spec_.font : spec_.placeholderFont, spec_.size);
      label_->setFillColor(spec_.placeholderColor);
    } else {
      std::string shown;
      if (spec_.isSecure)
        for (size_t i = 0; i < utf8Length(text_); ++i) shown += kBullet;
      label_->setText(spec_.isSecure ? shown : text_);
      label_->setFont(spec_.font, spec_.size);
      label_->setFillColor(spec_.color);
    }
  }

  // Tells a tap from a drag. A tap opens the native field on release; a drag gives the touch focus
  // to the backdrop and passes it the current event, so the card follows from that point. moved_
  // then keeps a release from opening the field. If the backdrop is gone, moved_ stays false and
  // the release still opens it.
  bool onTouch(const engine::TouchEvent& e) {
    auto& touch = engine::rt().touch();
    if (e.phase == "began") {
      touch.setFocus(view_.lock(), e.id);
      moved_ = false;
    } else if (e.phase == "moved") {
      if (std::abs(e.x - e.xStart) > kHandOverDistance || std::abs(e.y - e.yStart) > kHandOverDistance) {
        // A drag that starts on the field moves the card.
        if (auto backdrop = spec_.giveTouchOnMove.lock()) {
          moved_ = true;
          touch.setFocus(backdrop, e.id);
          engine::TouchEvent handed = e;
          handed.target = backdrop;
          backdrop->goBackF(handed);
        }
      }
    } else if (e.phase == "ended" || e.phase == "cancelled") {
      touch.setFocus(nullptr);
      if (!moved_ && e.phase == "ended") open();
    }
    return true;
  }

  // Does nothing when there are no native controls, the field is already open or the view is gone.
  // The native field is placed by its centre in content coordinates, so the position comes from
  // the view's content bounds and not from spec_.x and spec_.y, which are relative to the card.
  void open() {
    auto* n = engine::rt().find<engine::NativeControls>();
    auto view = view_.lock();
    if (!n || native_ || !view) return;
    const engine::Bounds b = view->contentBounds();
    native_ = n->createField((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2, spec_.width, spec_.height);
    native_->isSecure = spec_.isSecure;
    native_->returnKey = spec_.returnKey;
    native_->font = spec_.font;
    native_->size = spec_.size;
    native_->color = {spec_.color.r, spec_.color.g, spec_.color.b, spec_.color.a};
    native_->hasBackground = false;
    native_->placeholder = spec_.placeholder;
    native_->setText(text_);
    std::weak_ptr<NativeBackedField> weak = weak_from_this();
    // The field owns native_, which owns this handler; a strong capture would make a cycle.
    native_->userInput = [weak](const engine::UserInputEvent& e) {
      if (auto me = weak.lock()) me->onInput(e);
    };
    // A touch anywhere outside the field while the keyboard is up ends editing.
    const auto& g = core::globals();
    cancelRect_ = engine::newRect(g._W / 2, g._H / 2, g._W, g._H);
    cancelRect_->alpha = 0;
    cancelRect_->isHitTestable = true;
    cancelRect_->tag = "nil";
    std::weak_ptr<engine::Rect> weakRect = cancelRect_;
    cancelRect_->addTouchListener([weak, weakRect](const engine::TouchEvent& e) {
      auto me = weak.lock();
      auto rect = weakRect.lock();
      if (!rect) return false;
      // Left behind by a field that is gone, or no longer on the screen: it goes, with the native field, and
      // the touch reaches what lies beneath.
      if (!me || me->cancelRect_ != rect) {
        engine::remove(rect);
        return false;
      }
      if (!me->isShown()) {
        me->closeNative();
        return false;
      }
      // finish() removes this rectangle too. Returning true keeps the touch from also acting on
      // what lies below.
      if (e.phase == "began") me->finish();
      return true;
    });
    n->setKeyboardFocus(native_);
  }

  // An edit past the limit is undone whole, not cut: with a limit of 5, pasting "def" after "abc"
  // gives back "abc". text_ is stored before onEdited runs, since the handler reads it through
  // text(), and the label is redrawn afterwards to show whatever the handler left.
  void onInput(const engine::UserInputEvent& e) {
    if (e.phase == "editing") {
      std::string t = e.text;
      if (spec_.maxLength && utf8Length(t) > static_cast<size_t>(*spec_.maxLength)) {
        t = e.oldText;  // the field refuses input past its limit
        if (native_) native_->setText(t);
      }
      text_ = t;
      if (spec_.onEdited) spec_.onEdited(*this);
      refreshLabel();
    } else if (e.phase == "submitted" || e.phase == "ended") {
      finish();
    }
  }

  // Reached from the return key, the end of editing or a touch outside. The first call clears
  // native_, so later ones return early and onFinished runs once per opening. The text is read
  // before closing, because native_ is null afterwards.
  void finish() {
    if (!native_) return;
    text_ = native_->text();
    closeNative();
    refreshLabel();
    if (spec_.onFinished) spec_.onFinished(text_);
  }

  // Must stay declared before text_: members are initialised in declaration order, and text_ takes
  // its start value from spec_.defaultLabel.
  InputFieldSpec spec_;
  std::string text_;
  std::weak_ptr<View> view_;
  std::shared_ptr<engine::Text> label_;
  engine::FieldPtr native_;
  std::shared_ptr<engine::Rect> cancelRect_;
  bool moved_ = false;
};

// A function-local static, created on first use. An empty function means the built-in field.
InputFieldMaker& maker() {
  static InputFieldMaker m;
  return m;
}

InputFieldPtr makeField(const InputFieldSpec& spec) {
  if (maker()) return maker()(spec);
  auto f = std::make_shared<NativeBackedField>(spec);
  f->build();
  return f;
}

struct WindowText {
  std::string title, message, fieldId;
  bool isPassword = false;
  InputWindowOptions options;
};

// Shared by both windows. The card is built from top to bottom, as each y depends on the measured
// height of the piece above; the entry tweens come last.
ModalCardPtr openWindow(engine::Group* parent, const WindowText& w, std::function<void(const std::string&)> done) {
  const auto& g = core::globals();
  const float W = g._W, H = g._H;
  const float cardW = W - 2 * kCardMargin;
  const float textW = cardW - 2 * kTextInset;

  auto card = newModalCard(parent);
  auto backdrop = makeBackMovement(card);
  card->back->insert(backdrop);

  auto front = card->front;
  // With these anchors the card's position is the middle of its top edge, while its children are
  // laid out from 0 to cardW. On a screen 320 wide the card is 280 wide, its text 240, and origX
  // is 160.
  front->anchorChildren = true;
  front->anchorX = 0.5f;
  front->anchorY = 0;
  card->origX = W / 2;
  card->origY = g.statusBarHeight + g.toolbarHeight + kCardTopBelowToolbar;

  // The message is laid out once to size the card before anything is drawn.
  float cardH = kPasswordCardHeight;
  if (!w.isPassword) {
    engine::TextOptions measure;
    measure.text = w.message;
    measure.width = textW;
    measure.font = g.fonts.light;
    measure.fontSize = 13;
    measure.align = "center";
    auto probe = engine::newText(measure);
    cardH = kInputCardBaseHeight + probe->height();
    engine::remove(probe);
  }

  SliceOptions bg;
  bg.filename = "choosepassword-bg-slice";
  bg.width = kSliceCorner;
  bg.height = kSliceCorner;
  bg.resWidth = cardW;
  bg.resHeight = cardH;
  bg.slices = 4;
  bg.fillColor = engine::Color{1, 1, 1, 1};
  bg.parent = front.get();
  auto bgImage = makeImageFromSlices(bg);
  bgImage->id = "inputWindowCard";

  auto title = engine::newText(w.title, cardW / 2, kTitleTop, g.fonts.bold, 15, front.get());
  title->anchorY = 0;
  title->setFillColor(g.UIDefaultTextColor);

  engine::TextOptions mo;
  mo.parent = front.get();
  mo.text = w.message;
  mo.x = cardW / 2;
  mo.y = kTitleTop + title->height() + kMessageGap;
  mo.width = textW;
  mo.font = g.fonts.light;
  mo.fontSize = 13;
  mo.align = "center";
  auto message = engine::newText(mo);
  message->anchorY = 0;
  message->setFillColor(g.UIDefaultTextColor);

  InputFieldSpec spec;
  spec.id = w.fieldId;
  spec.parent = front.get();
  spec.x = kTextInset;
  spec.y = mo.y + message->height() + kFieldGap;
  spec.width = textW;
  spec.height = kFieldHeight;
  spec.font = g.fonts.light;
  spec.size = 18;
  spec.color = g.UIDefaultTextColor;
  spec.isSecure = w.isPassword;
  spec.giveTouchOnMove = backdrop;
  if (w.isPassword) {
    spec.placeholder = kPasswordPlaceholder;
    spec.placeholderColor = {g.UIDefaultTextColor.r, g.UIDefaultTextColor.g, g.UIDefaultTextColor.b, 0.2f};
    // Runs after each edit. The text is written back only if the filter changed it, so ordinary
    // typing leaves the native field untouched.
    spec.onEdited = [](InputField& f) {
      const std::string t = f.text(), kept = filterPassword(t);
      if (kept != t) f.setText(kept);
    };
  } else {
    spec.maxLength = w.options.maxLength;
    spec.defaultLabel = w.options.defaultLabel.value_or("");
    spec.placeholder = w.options.initialLabel.value_or("");
    spec.placeholderFont = w.options.initialFont.value_or("");
    spec.placeholderColor = {g.UIDefaultTextColor.r, g.UIDefaultTextColor.g, g.UIDefaultTextColor.b, 0.4f};
  }
  // Ending the edit closes the card as the backdrop's dismissal does, and hands the text over at once.
  std::weak_ptr<BackMovementBackdrop> weakBackdrop = backdrop;
  // Shared through a pointer because spec, and the handler in it, is copied into the field: all
  // copies must see the same flag for the caller to get the text at most once, even if the field
  // is opened again while the card leaves.
  auto entered = std::make_shared<bool>(false);
  spec.onFinished = [weakBackdrop, entered, done](const std::string& text) {
    if (*entered) return;
    *entered = true;
    // Plays the end of a touch to the backdrop so the card leaves by the same path as a dismissal.
    // A card already closing is not sent off twice, but its text is still delivered.
    if (auto b = weakBackdrop.lock(); b && !b->isClosing()) {
      b->finishedRect = true;
      engine::TouchEvent end;
      end.phase = "ended";
      end.target = b;
      b->goBackF(end);
    }
    if (done) done(text);
  };
  // The returned pointer is not kept. The built-in field lives on through its view's owner link; a
  // field from a custom maker must likewise be kept alive by its display object or its maker.
  makeField(spec);

  auto underline = engine::newRect(0, 0, textW - kUnderlineInset, 1, front.get());
  underline->anchorX = 0.5f;
  underline->anchorY = 0;
  underline->x = cardW / 2;
  underline->y = spec.y + kFieldHeight - kUnderlineAboveBottom;
  underline->setFillColor(g.UIDefaultColor);

  // The resting place is set before the entry tweens are made, as they run from the values given
  // below to the current ones: the back fades in from alpha 0 and the card rises from one screen
  // height lower.
  front->x = card->origX;
  front->y = card->origY;

  engine::TweenParams fade;
  fade.time = kEntryTime;
  fade.transition = engine::easing::inOutQuad;
  fade.alpha = 0;
  card->backTransition = transitions::from(card->back, fade);
  engine::TweenParams slide;
  slide.time = kEntryTime;
  slide.transition = engine::easing::inOutQuad;
  slide.y = card->origY + H;
  card->frontTransition = transitions::from(front, slide, true);
  return card;
}

}  // namespace

void setInputFieldMaker(InputFieldMaker m) { maker() = std::move(m); }

// Works byte by byte. Each byte of a non-ASCII character is 128 or more, so such a character is
// dropped whole: "pässword" becomes "pssword". Dropped characters do not count towards the limit
// of 30.
std::string filterPassword(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (out.size() == kPasswordMax) break;
    if (c < 128 && (std::isalnum(c) || std::ispunct(c) || std::isspace(c))) out += static_cast<char>(c);
  }
  return out;
}

void makeInputServerPasswordWindow(engine::Group* parent, std::function<void(const std::string&)> onEntered) {
  WindowText w;
  w.title = kPasswordTitle;
  w.message = kPasswordMessage;
  w.fieldId = "passwordField";
  w.isPassword = true;
  openWindow(parent, w, std::move(onEntered));
}

ModalCardPtr makeInputWindow(engine::Group* parent, const std::string& title, const std::string& message,
                             const InputWindowOptions& options) {
  WindowText w;
  w.title = title;
  w.message = message;
  w.fieldId = "textField";
  w.options = options;
  return openWindow(parent, w, options.callback);
}

void showWrongPasswordAlert() {
  showAlert("Wrong password",
            "The password did not match. Please try again.\n\nKeep in mind that passwords are case sensitive, this "
            "means that if a character is upper/lower case it has to be typed in accordingly.",
            {"Ok"});
}

}  // namespace creator
