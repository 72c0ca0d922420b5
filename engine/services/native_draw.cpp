/*
 * Draws the state held by NativeControls as display objects in the runtime's overlay and turns
 * touches on them back into calls on that service. Each frame a sync compares a text signature per
 * kind of control with the last one and rebuilds the layers whose signature changed, so listeners
 * change state and leave redrawing to the next sync. The second half is the window's own service:
 * it keeps a pending photo choice for the drawn list and passes URLs on to a platform service.
 * Helpers list picture files and turn a mail into a mailto URL.
 */
#include "engine/services/native_draw.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <numbers>
#include <sstream>

#include "engine/display.h"
#include "engine/runtime.h"
#include "engine/services/device.h"
#include "engine/services/files.h"
#include "engine/services/settings.h"
#include "engine/touch.h"

namespace engine {
namespace {

constexpr const char* kFont = "DejaVu Sans";
constexpr const char* kBold = "DejaVu Sans Bold";
constexpr const char* kBullet = "\xE2\x80\xA2";
const Color kBlue{0.0f, 0.48f, 1.0f, 1};
const Color kInk{0.1f, 0.1f, 0.1f, 1};
const Color kHairline{0.78f, 0.78f, 0.8f, 1};
const Color kPanel{0.97f, 0.97f, 0.97f, 1};

constexpr float kBarHeight = 44;     // title bars of the full-screen panels
constexpr float kRowHeight = 44;     // rows of lists and alert buttons
constexpr float kWheelRow = 32;      // one row of a picker wheel
constexpr float kWheelHeight = 222;  // a picker wheel's panel
constexpr float kTapSlop = 10;       // a press that moved no further than this is a click

float screenW() { return rt().screen().contentWidth; }
float screenH() { return rt().screen().contentHeight; }

// Counts characters by skipping UTF-8 continuation bytes, which have the bit pattern 10xxxxxx. An
// "é" stored as C3 A9 has one lead byte and one continuation byte, so it counts as 1.
size_t utf8Length(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

void clear(const GroupPtr& g) {
  // A copy of the child list is walked, because removeSelf takes each child out of the group while
  // the loop runs.
  auto children = g->children();
  for (auto& c : children) c->removeSelf();
}

// Text is placed by its centre unless the caller changes anchorX or anchorY afterwards, as the
// left-aligned rows below do. A wrap of 0 leaves the text on one line; a positive value is the
// width at which it wraps.
std::shared_ptr<Text> label(Group* parent, const std::string& text, float x, float y, float size, bool bold,
                            Color color, const std::string& align = "center", float wrap = 0) {
  TextOptions o;
  o.parent = parent;
  o.text = text;
  o.x = x;
  o.y = y;
  o.width = wrap;
  o.font = bold ? kBold : kFont;
  o.fontSize = size;
  o.align = align;
  auto t = newText(o);
  t->setFillColor(color);
  return t;
}

std::shared_ptr<Rect> rect(Group* parent, float x, float y, float w, float h, Color fill) {
  auto r = newRect(x, y, w, h, parent);
  r->setFillColor(fill);
  return r;
}

// Takes every touch and tap that lands on `o`, so nothing beneath hears it.
void swallow(const ObjectPtr& o) {
  o->addTouchListener([](const TouchEvent&) { return true; });
  o->addTapListener([](const TapEvent&) { return true; });
}

// A drawn button: highlights while pressed, and runs `action` when the press is released over it.
void makePressable(const std::shared_ptr<Rect>& hit, std::function<void()> action, Color pressed = {0, 0, 0, 0.1f}) {
  // The resting colour is read once, here, so the fill must be set before this call; a later
  // change would be undone by the next release.
  Color idle = hit->fill;
  hit->addTouchListener([action = std::move(action), idle, pressed](const TouchEvent& e) {
    ObjectPtr me = e.target;
    if (!me) return true;
    bool inside = me->contentBounds().contains(e.x, e.y);
    if (e.phase == "began") {
      // Taking the touch focus keeps the moves and the release coming here after the finger has
      // left the button, so the highlight can go off outside it and come back on return.
      rt().touch().setFocus(me, e.id);
      me->fill = pressed;
    } else if (e.phase == "moved") {
      me->fill = inside ? pressed : idle;
    } else {
      rt().touch().setFocus(nullptr);
      me->fill = idle;
      // The action comes last, after the focus is released and the colour restored, since it may
      // run app code that changes the controls. A release outside the button or a cancelled touch
      // restores the colour and runs nothing.
      if (e.phase == "ended" && inside && action) action();
    }
    return true;
  });
  hit->addTapListener([](const TapEvent&) { return true; });
}

// Listeners look the service up when they fire instead of holding a pointer, so they cope with a
// runtime or service that has gone since they were made. Callers must handle nullptr.
NativeControls* controls() { return Runtime::exists() ? rt().find<NativeControls>() : nullptr; }

std::string colorKey(const std::array<float, 4>& c) {
  std::ostringstream s;
  s << c[0] << ',' << c[1] << ',' << c[2] << ',' << c[3];
  return s.str();
}

// ---- the drawing ----

class NativeDrawing {
 public:
  int frameListener = 0;

  void sync() {
    NativeControls* n = controls();
    ensureRoot();
    if (!n) {
      for (auto* l : layers()) clear(*l);
      // With the service gone the layers are emptied but the signatures stay as they were. The
      // flag makes everything build again when a service returns, even if its signatures equal the
      // old ones.
      fresh_ = true;
      return;
    }
    // This runs before the field signature is taken, so a field that loses the keyboard here is
    // redrawn without its caret in the same sync.
    endEditingIfStillFocused(*n);
    update(sigFields_, fieldsKey(*n), [&] { buildFields(*n); });
    update(sigWeb_, webKey(*n), [&] { buildWebViews(*n); });
    // A rebuild of the wheels also fills in their labels. The flag saves filling them a second
    // time when layout and selection changed together, while the selection signature is still
    // brought up to date.
    bool wheelsBuilt = false;
    update(sigWheels_, wheelsKey(*n), [&] {
      buildWheels(*n);
      wheelsBuilt = true;
    });
    update(sigSelection_, selectionKey(*n), [&] {
      if (!wheelsBuilt) fillWheels(*n);
    });
    update(sigMail_, mailKey(*n), [&] { buildMail(*n); });
    update(sigPhoto_, photoKey(*n), [&] { buildPhotoList(*n); });
    update(sigActivity_, n->activityIndicator() ? "on" : "", [&] { buildActivity(*n); });
    update(sigAlerts_, alertsKey(*n), [&] { buildAlerts(*n); });
    // Cleared only after every layer had its chance to build. The animation follows because it
    // works on the caret and dots that may just have been made.
    fresh_ = false;
    animate();
  }

 private:
  // ---- layers ----
  void ensureRoot() {
    Group& overlay = rt().overlay();
    // The root can be missing on the first call, removed by someone else, or attached to another
    // overlay. In each case new groups are made and all content is rebuilt, as the old content
    // hung under the old root.
    if (!root_ || root_->isRemoved() || root_->parent() != &overlay) {
      root_ = newGroup(&overlay);
      root_->id = "nativeControls";
      for (auto* l : layers()) *l = newGroup(root_.get());
      fresh_ = true;
    }
    // Native controls stay above whatever else is drawn in the overlay.
    if (overlay.children().back() != root_) root_->toFront();
  }
  std::vector<GroupPtr*> layers() {
    // The order is the stacking order, bottom to top. The catcher must stay under the fields, so
    // that a press on a field reaches the field's own hit area first, and alerts come last so they
    // cover the full-screen panels.
    return {&catcher_, &fields_, &web_, &wheels_, &mail_, &photo_, &activity_, &alerts_};
  }
  void update(std::string& sig, const std::string& now, const std::function<void()>& rebuild) {
    // An empty signature is a normal value: when a control closes, its signature turns empty and
    // the rebuild runs once more. Each build function therefore clears its layer first and copes
    // with having nothing to draw.
    if (sig == now && !fresh_) return;
    sig = now;
    rebuild();
  }

  // ---- alerts ----
  static std::string alertsKey(const NativeControls& n) {
    std::string k;
    // Ids alone identify what is shown; title, text and buttons are not compared, so it takes a
    // new id to redraw an alert.
    for (const auto& a : n.alerts()) k += std::to_string(a.id) + ",";
    return k;
  }

  void buildAlerts(const NativeControls& n) {
    clear(alerts_);
    const float W = screenW(), H = screenH();
    const auto& all = n.alerts();
    for (size_t k = 0; k < all.size(); ++k) {
      const OpenAlert& a = all[k];
      auto g = newGroup(alerts_.get());
      g->id = "nativeAlert";
      g->fields["alertId"] = a.id;
      // Each alert dims what is under it; the first one most, so a stack does not go black.
      auto backdrop = rect(g.get(), W / 2, H / 2, W, H, {0, 0, 0, k == 0 ? 0.4f : 0.25f});
      backdrop->id = "nativeAlertBackdrop";
      backdrop->isHitTestable = true;
      swallow(backdrop);

      // The card is 270 wide or leaves 20 at each side of a narrow screen: 270 at a width of 320,
      // 260 at 300. Text wraps 16 inside each edge.
      const float cw = std::min(270.0f, W - 40), inner = cw - 32;
      // The card is made before its texts so that it lies under them, though its height is not
      // known yet. It gets its real size and place once the texts have been measured.
      auto card = newRoundedRect(W / 2, H / 2, cw, 0, 13, g.get());
      card->setFillColor(kPanel);
      card->id = "nativeAlertCard";
      // Runs down the card from its top edge, not the screen's. With a title 20 high and a message
      // 16 high it ends at 20 + 20 + 4 + 16 + 20 = 80, which is where the buttons start.
      float cursor = 20;
      std::vector<std::shared_ptr<Text>> texts;
      if (!a.title.empty()) {
        auto t = label(g.get(), a.title, W / 2, 0, 17, true, kInk, "center", inner);
        t->anchorY = 0;
        t->y = cursor;
        cursor += t->height();
        texts.push_back(t);
      }
      if (!a.message.empty()) {
        if (!a.title.empty()) cursor += 4;
        auto t = label(g.get(), a.message, W / 2, 0, 13, false, kInk, "center", inner);
        t->anchorY = 0;
        t->y = cursor;
        cursor += t->height();
        texts.push_back(t);
      }
      cursor += 20;
      const size_t nb = a.buttons.size();
      const bool sideBySide = nb == 2;
      // No buttons take no height, one or two share a single row of 44, and three or more are
      // stacked, so three take 132.
      const float buttonsH = nb == 0 ? 0 : (nb <= 2 ? kRowHeight : kRowHeight * static_cast<float>(nb));
      const float cardH = cursor + buttonsH;
      // For a screen 480 high and a card of 80 + 44 = 124, the top is 178. The texts were placed
      // relative to the card and are moved down by this amount below; rounding down keeps the top
      // on a whole unit.
      const float top = std::floor((H - cardH) / 2);
      card->setSize(cw, cardH);
      card->y = top + cardH / 2;
      for (auto& t : texts) t->y += top;

      const float left = W / 2 - cw / 2;
      for (size_t i = 0; i < nb; ++i) {
        float bw = sideBySide ? cw / 2 : cw;
        // Two buttons split the card at its middle. On a screen 320 wide the card starts at 25,
        // each half is 135 wide, and the centres fall at 92.5 and 227.5.
        float bx = sideBySide ? left + bw * (static_cast<float>(i) + 0.5f) : W / 2;
        float by = top + cursor + kRowHeight * (sideBySide ? 0.5f : static_cast<float>(i) + 0.5f);
        rect(g.get(), bx, by - kRowHeight / 2, bw, 0.5f, kHairline);
        if (sideBySide && i == 1) rect(g.get(), W / 2, by, 0.5f, kRowHeight, kHairline);
        auto hit = rect(g.get(), bx, by, bw, kRowHeight, {0, 0, 0, 0});
        hit->id = "nativeAlertButton";
        hit->fields["index"] = static_cast<int>(i) + 1;
        // The id and the index are copied into the action, because `a` refers into the service's
        // list, which may have changed by the time of the press.
        const int id = a.id, index = static_cast<int>(i) + 1;
        makePressable(hit, [id, index] {
          if (auto* c = controls()) c->clickAlert(id, index);
        });
        label(g.get(), a.buttons[i], bx, by, 17, false, kBlue);
      }
      // The card itself takes the touches that miss its buttons.
      swallow(card);
    }
  }

  // ---- text fields ----
  static std::string fieldsKey(const NativeControls& n) {
    std::ostringstream s;
    FieldPtr focus = n.keyboardFocus();
    for (const auto& f : n.fields()) {
      if (!f->isVisible) continue;
      // The field's address separates two fields that look the same, and the focus flag makes the
      // caret appear and go. The text is preceded by its length so that separators typed by the
      // user cannot blur where it ends. Properties with no effect on the drawing, such as
      // isEditable or returnKey, are left out.
      s << f.get() << '|' << f->x << ',' << f->y << ',' << f->width << ',' << f->height << '|' << f->font << '|'
        << f->size << '|' << colorKey(f->color) << '|' << f->align << '|' << f->isSecure << f->hasBackground
        << f->multiline() << (f == focus) << '|' << f->placeholder << '|' << f->text().size() << ':' << f->text()
        << ';';
    }
    return s.str();
  }

  void buildFields(NativeControls& n) {
    clear(fields_);
    clear(catcher_);
    caret_.reset();
    // Restarting the blink at each rebuild shows the caret at once after every keystroke, so it
    // stays solid during steady typing.
    caretSince_ = rt().now();
    FieldPtr focus = n.keyboardFocus();
    bool focusShown = false;
    for (const auto& f : n.fields()) {
      if (!f->isVisible) continue;
      buildField(*f, f == focus);
      focusShown = focusShown || f == focus;
      auto hit = rect(fields_.get(), f->x, f->y, f->width, f->height, {0, 0, 0, 0});
      // The area has alpha 0 and is marked hit-testable: it exists for touches and adds nothing to
      // the picture.
      hit->alpha = 0;
      hit->isHitTestable = true;
      hit->id = "nativeFieldHit";
      // The weak pointer keeps the drawing from prolonging the field's life. The service holds its
      // fields weakly too, so the app's own pointer decides how long a field lasts.
      std::weak_ptr<NativeField> weak = f;
      hit->addTouchListener([weak](const TouchEvent& e) {
        auto field = weak.lock();
        auto* c = controls();
        if (e.phase == "began" && field && c && !field->removed() && c->keyboardFocus() != field)
          c->setKeyboardFocus(field);
        return true;
      });
      hit->addTapListener([](const TapEvent&) { return true; });
    }
    if (!focus) return;
    // A press outside the field with the keyboard ends its editing. The press still goes on to what is under
    // it, and the editing ends only after that had its say: an app that ends or moves the editing itself in
    // answer to the press keeps its own order of events.
    const float W = screenW(), H = screenH();
    // Covers the whole screen, beneath the fields. A press on another field is taken by that
    // field's hit area, and the focus change there ends the old editing, so this listener deals
    // with presses elsewhere.
    auto catcher = rect(catcher_.get(), W / 2, H / 2, W, H, {0, 0, 0, 0});
    catcher->alpha = 0;
    catcher->isHitTestable = true;
    catcher->id = "nativeFieldOutside";
    std::weak_ptr<NativeField> weak = focus;
    catcher->addTouchListener([this, weak, focusShown](const TouchEvent& e) {
      auto f = weak.lock();
      if (e.phase != "began" || !f) return false;
      Bounds box{f->x - f->width / 2, f->y - f->height / 2, f->x + f->width / 2, f->y + f->height / 2};
      // The press is only noted here; the next sync acts on it. When the focused field is
      // invisible it has no place on screen, so a press anywhere counts as outside.
      if (!focusShown || !box.contains(e.x, e.y)) pendingEnd_ = weak;
      return false;
    });
  }

  void endEditingIfStillFocused(NativeControls& n) {
    // If the app moved the keyboard to another field in the meantime, the noted field no longer
    // matches and nothing is ended. The note is dropped first in either case, so one press has at
    // most one effect.
    auto f = pendingEnd_.lock();
    pendingEnd_.reset();
    if (f && n.keyboardFocus() == f) n.endEditing();
  }

  void buildField(const NativeField& f, bool focused) {
    auto g = newGroup(fields_.get());
    g->id = "nativeField";
    if (f.hasBackground) {
      auto box = newRoundedRect(f.x, f.y, f.width, f.height, 4, g.get());
      box->setFillColor(1, 1, 1);
      box->setStrokeColor(kHairline.r, kHairline.g, kHairline.b);
      box->strokeWidth = 1;
    }
    const float pad = f.hasBackground ? 6 : 0;
    // Android's own fields keep their text a little inside their box even without a background, and apps
    // move and widen them to make up for it; iOS's borderless fields do not. The drawn field does the same, so
    // typed text lands where the app's label showed it.
    float insetLeft = 0, insetRight = 0;
    const auto* dev = rt().find<Device>();
    if (!f.hasBackground && dev && dev->info().isAndroid()) {
      insetLeft = f.multiline() ? 3.0f : 8.5f;
      insetRight = f.multiline() ? 1.0f : 1.5f;
    }
    // For a one-line field 200 wide without a background on Android, the inner width is 200 - 8.5
    // - 1.5 = 190. The container then moves right by 3.5, which puts its edges exactly 8.5 and 1.5
    // inside the box. The lower limit of 1 keeps a very narrow field from giving a zero or
    // negative width.
    const float iw = std::max(1.0f, f.width - 2 * pad - insetLeft - insetRight);
    auto clip = newContainer(iw, f.height, g.get());
    clip->x = f.x + (insetLeft - insetRight) / 2;
    clip->y = f.y;

    std::string shown;
    if (f.isSecure) {
      // One dot per character, not per byte, so an accented letter does not show up as two. The
      // dots are what is measured below, which puts the caret after them rather than where the
      // real text would end.
      for (size_t i = 0; i < utf8Length(f.text()); ++i) shown += kBullet;
    } else {
      shown = f.text();
    }
    const bool placeholder = shown.empty() && !f.placeholder.empty();
    Color ink{f.color[0], f.color[1], f.color[2], f.color[3]};
    TextOptions o;
    o.parent = clip.get();
    o.text = placeholder ? f.placeholder : shown;
    o.font = f.font;
    o.fontSize = f.size;
    o.align = f.align;
    o.width = f.multiline() ? iw : 0;
    auto t = newText(o);
    t->id = "nativeFieldText";
    t->setFillColor(placeholder ? Color{0.7f, 0.7f, 0.72f, 1} : ink);
    const float lh = t->lineHeight();
    // The placeholder counts as no width, so the caret waits where typing will start instead of
    // behind the hint.
    const float textW = placeholder ? 0 : t->width();
    float caretX = 0, caretY = 0;

    if (!f.multiline()) {
      t->anchorX = 0;
      t->anchorY = 0.5f;
      t->y = 0;
      // Positions are relative to the container's centre, so -iw/2 is its left edge. Because the
      // anchor is the text's left side, each alignment comes down to choosing where that side
      // goes.
      float lx = -iw / 2;
      if (f.align == "center") lx = -t->width() / 2;
      if (f.align == "right") lx = iw / 2 - t->width();
      // While typing, a line longer than the field scrolls so its end (and the caret) stays in view.
      if (focused && !placeholder && textW > iw - 2) lx = iw / 2 - 2 - textW;
      t->x = lx;
      // When an inner width of 188 holds text 250 wide, the text starts at 94 - 2 - 250 = -158 and
      // the caret lands at 92, two units inside the right edge. Beside a placeholder the caret
      // goes to the start, middle or end according to the alignment.
      caretX = placeholder ? (f.align == "center" ? 0 : (f.align == "right" ? iw / 2 - 1 : -iw / 2 + 1)) : lx + textW;
      caretY = 0;
    } else {
      t->anchorX = 0;
      t->anchorY = 0;
      t->x = -iw / 2;
      // A box keeps 4 units free above and below its text. In a focused box 100 high with text 120
      // high, the room is 92, so the top moves from -46 to -74 and the last line ends at 46, still
      // 4 above the edge.
      float top = -f.height / 2 + 4;
      float bottomRoom = f.height - 8;
      if (focused && t->height() > bottomRoom) top -= t->height() - bottomRoom;
      t->y = top;
      const auto& widths = t->lineWidths();
      size_t nl = std::max<size_t>(1, t->lines().size());
      float lw = placeholder || widths.empty() ? 0 : widths.back();
      caretX = -iw / 2 + lw;
      if (f.align == "center") caretX = lw / 2;
      if (f.align == "right") caretX = iw / 2 - 1;
      caretY = top + static_cast<float>(nl - 1) * lh + lh / 2;
    }
    if (focused) {
      auto caret = rect(clip.get(), caretX, caretY, 1.5f, std::max(lh, f.size * 1.15f), kBlue);
      caret->id = "nativeCaret";
      caret_ = caret;
    }
  }

  // ---- web views ----
  static std::string webKey(const NativeControls& n) {
    std::ostringstream s;
    for (const auto& v : n.webViews())
      s << v.id << '|' << v.url << '|' << v.x << ',' << v.y << ',' << v.width << ',' << v.height << ';';
    return s.str();
  }

  // Draws a panel in place of the page: the address in a bar, a note, and a button that hands the
  // address to openURL. Touches elsewhere on the panel are swallowed, so what lies behind it stays
  // untouched.
  void buildWebViews(const NativeControls& n) {
    clear(web_);
    for (const auto& v : n.webViews()) {
      auto g = newGroup(web_.get());
      g->id = "nativeWebView";
      auto page = rect(g.get(), v.x, v.y, v.width, v.height, {1, 1, 1, 1});
      page->setStrokeColor(kHairline.r, kHairline.g, kHairline.b);
      page->strokeWidth = 1;
      swallow(page);
      const float top = v.y - v.height / 2;
      // A low view gives at most a third of its height to the bar: 20 for a height of 60, the full
      // 28 from 84 upwards.
      const float barH = std::min(28.0f, v.height / 3);
      rect(g.get(), v.x, top + barH / 2, v.width, barH, {0.93f, 0.93f, 0.94f, 1});
      auto bar = newContainer(std::max(1.0f, v.width - 12), barH, g.get());
      bar->x = v.x;
      bar->y = top + barH / 2;
      auto url = label(bar.get(), v.url, 0, 0, 11, false, {0.3f, 0.3f, 0.32f, 1});
      url->id = "nativeWebViewUrl";
      // Too long for the bar: show its start, as an address bar does.
      if (url->width() > bar->width()) {
        url->anchorX = 0;
        url->x = -bar->width() / 2;
      }
      label(g.get(), "This page opens in your browser.", v.x, v.y - 8, 13, false, kInk, "center",
            std::max(1.0f, v.width - 24));
      auto button = newRoundedRect(v.x, v.y + 26, std::min(170.0f, v.width - 16), 34, 8, g.get());
      button->setFillColor(kBlue);
      button->id = "nativeWebViewOpen";
      const std::string target = v.url;
      makePressable(button,
                    [target] {
                      if (auto* c = controls()) c->openURL(target);
                    },
                    {0.0f, 0.38f, 0.85f, 1});
      label(g.get(), "Open in browser", v.x, v.y + 26, 15, false, {1, 1, 1, 1});
    }
  }

  // ---- picker wheels ----
  static float wheelWidth(const PickerWheelState& w) {
    // A wheel reaches from its x to the right edge, or takes the whole screen width when less than
    // 100 is left. On a screen 320 wide, x = 20 gives 300, while x = 250 leaves 70 and so gives
    // 320.
    float room = screenW() - w.x;
    return room >= 100 ? room : screenW();
  }

  // The wheels' layout; a change rebuilds them. Turning a wheel only changes its labels (selectionKey), so the
  // column under a dragging finger stays the same object and keeps the touch.
  static std::string wheelsKey(const NativeControls& n) {
    std::ostringstream s;
    for (const auto& w : n.pickerWheels()) {
      s << w.id << '|' << w.x << ',' << w.y << '|';
      for (const auto& col : w.columns) {
        // Each label is preceded by its length, so that "ab", "c" and "a", "bc" give different
        // keys: "2.ab1.c" and "1.a2.bc".
        for (const auto& l : col) s << l.size() << '.' << l;
        s << '/';
      }
      s << ';';
    }
    return s.str();
  }
  static std::string selectionKey(const NativeControls& n) {
    std::ostringstream s;
    for (const auto& w : n.pickerWheels()) {
      s << w.id << ':';
      for (int sel : w.selected) s << sel << ',';
      s << ';';
    }
    return s.str();
  }

  void buildWheels(const NativeControls& n) {
    clear(wheels_);
    wheelColumns_.clear();
    for (const auto& w : n.pickerWheels()) {
      auto g = newGroup(wheels_.get());
      g->id = "nativePickerWheel";
      g->fields["wheelId"] = w.id;
      // A wheel that would run past the right edge, as one widened to the full screen at x = 250
      // does, starts at 0 instead.
      const float pw = wheelWidth(w), left = w.x + pw > screenW() ? 0 : w.x;
      const float cy = w.y + kWheelHeight / 2;
      auto bg = rect(g.get(), left + pw / 2, cy, pw, kWheelHeight, {0.96f, 0.96f, 0.97f, 1});
      swallow(bg);
      rect(g.get(), left + pw / 2, cy, pw, kWheelRow, {0.88f, 0.88f, 0.9f, 1});
      // Counting at least one column avoids dividing by zero for a wheel without any; its panel
      // and band are still drawn.
      const size_t cols = std::max<size_t>(1, w.columns.size());
      const float colW = pw / static_cast<float>(cols);
      auto& clips = wheelColumns_[w.id];
      for (size_t c = 0; c < w.columns.size(); ++c) {
        const float cx = left + colW * (static_cast<float>(c) + 0.5f);
        auto clip = newContainer(colW, kWheelHeight, g.get());
        clip->x = cx;
        clip->y = cy;
        clips.push_back(clip);
        // The touch area is separate from the clipped labels and lies above them, so the labels
        // can be replaced during a drag without disturbing the object that has the touch.
        auto hit = rect(g.get(), cx, cy, colW, kWheelHeight, {0, 0, 0, 0});
        hit->alpha = 0;
        hit->isHitTestable = true;
        hit->id = "nativePickerColumn";
        const int wheelId = w.id, column = static_cast<int>(c);
        hit->addTouchListener([this, wheelId, column, cy](const TouchEvent& e) {
          wheelTouch(wheelId, column, cy, e);
          return true;
        });
        hit->addTapListener([](const TapEvent&) { return true; });
      }
    }
    fillWheels(n);
  }

  // The selected row of each column in the middle band, a few of its neighbours above and below.
  void fillWheels(const NativeControls& n) {
    for (const auto& w : n.pickerWheels()) {
      auto it = wheelColumns_.find(w.id);
      if (it == wheelColumns_.end()) continue;
      for (size_t c = 0; c < w.columns.size() && c < it->second.size(); ++c) {
        auto clip = it->second[c].lock();
        if (!clip) continue;
        clear(clip);
        const auto& labels = w.columns[c];
        // A column without an entry in `selected` shows its first row, the same default that
        // wheelTouch fills in.
        const int sel = c < w.selected.size() ? w.selected[c] : 1;
        // Rows are numbered from 1 and cut off at both ends: with 12 labels, a selection of 5
        // draws rows 2 to 8 and a selection of 1 draws rows 1 to 4. Each row sits 32 from the
        // next, measured from the middle band.
        for (int r = std::max(1, sel - 3); r <= std::min<int>(static_cast<int>(labels.size()), sel + 3); ++r) {
          auto t = label(clip.get(), labels[r - 1], 0, static_cast<float>(r - sel) * kWheelRow, 17, r == sel, kInk);
          t->id = r == sel ? "nativePickerSelected" : "nativePickerRow";
          t->alpha = r == sel ? 1.0f : 0.45f;
        }
      }
    }
  }

  // A drag turns the wheel by whole rows; a click on a row above or below the middle selects it. The column's
  // objects are rebuilt as it turns, so the row it started from is kept here rather than in the objects.
  void wheelTouch(int wheelId, int column, float centreY, const TouchEvent& e) {
    auto* c = controls();
    PickerWheelState* w = c ? c->pickerWheel(wheelId) : nullptr;
    if (!w || column >= static_cast<int>(w->columns.size())) return;
    // The list may be shorter than the number of columns; filling it with 1 makes the indexing
    // below valid.
    w->selected.resize(w->columns.size(), 1);
    const int count = static_cast<int>(w->columns[column].size());
    const auto key = std::make_pair(wheelId, column);
    if (e.phase == "began") {
      rt().touch().setFocus(e.target, e.id);
      wheelDragFrom_[key] = w->selected[column];
      return;
    }
    if (e.phase == "ended" || e.phase == "cancelled") rt().touch().setFocus(nullptr);
    auto from = wheelDragFrom_.find(key);
    // A move or release without a recorded start is ignored. An empty column has to leave here
    // too, because clamping between 1 and 0 is undefined.
    if (from == wheelDragFrom_.end() || count == 0) return;
    const int start = from->second;
    // The row is worked out from the start of the drag, not step by step, so rounding does not add
    // up. Dragging down brings earlier rows: from row 5, a drag of 70 gives 70 / 32, rounded to 2,
    // and so row 3. A click uses the distance from the middle instead: 64 below it from row 5
    // selects row 7.
    int row = start - static_cast<int>(std::lround((e.y - e.yStart) / kWheelRow));
    if (e.phase == "ended" && std::abs(e.y - e.yStart) <= kTapSlop && std::abs(e.x - e.xStart) <= kTapSlop)
      row = start + static_cast<int>(std::lround((e.y - centreY) / kWheelRow));
    if (e.phase == "cancelled") row = start;
    // Writing the selection is enough to turn the wheel on screen: the next sync sees a new
    // selection key and refills the labels. A cancelled touch goes back to the starting row.
    w->selected[column] = std::clamp(row, 1, count);
    if (e.phase == "ended" || e.phase == "cancelled") wheelDragFrom_.erase(from);
  }

  // ---- mail composer ----
  static std::string mailKey(const NativeControls& n) {
    const auto& m = n.mailComposer();
    if (!m) return "";
    std::ostringstream s;
    s << "mail|";
    for (const auto& t : m->to) s << t.size() << ':' << t;
    s << '|' << m->subject.size() << ':' << m->subject << '|' << m->isBodyHtml << m->body;
    return s.str();
  }

  void buildMail(const NativeControls& n) {
    clear(mail_);
    const auto& m = n.mailComposer();
    if (!m) return;
    const float W = screenW(), H = screenH();
    auto g = mail_;
    auto page = rect(g.get(), W / 2, H / 2, W, H, {1, 1, 1, 1});
    page->id = "nativeMailComposer";
    swallow(page);
    barWithButtons(g.get(), "New Message", "Cancel", [] {
      if (auto* c = controls()) c->finishMail("cancelled");
    });
    auto send = rect(g.get(), W - 40, kBarHeight / 2, 80, kBarHeight, {0, 0, 0, 0});
    send->id = "nativeMailSend";
    // The button owns a copy of the mail, so the URL it builds does not depend on the service's
    // composer still holding the same options at the time of the press.
    MailOptions copy = *m;
    makePressable(send, [copy] {
      auto* c = controls();
      if (!c) return;
      // The desktop's mail program does the sending; when it cannot be started the mail has failed.
      bool handedOver = c->openURL(mailtoUrl(copy));
      c->finishMail(handedOver ? "sent" : "failed");
    });
    auto sendLabel = label(g.get(), "Send", W - 12, kBarHeight / 2, 17, true, kBlue);
    sendLabel->anchorX = 1;

    std::string to;
    for (const auto& t : m->to) to += (to.empty() ? "" : ", ") + t;
    float y = kBarHeight;
    for (const auto& line : {"To: " + to, "Subject: " + m->subject}) {
      auto t = label(g.get(), line, 16, y + 10, 15, false, kInk, "left", W - 32);
      t->anchorX = 0;
      t->anchorY = 0;
      // A line that fits takes one row of 44, and a longer one grows: text 17 high needs 37 and
      // gets 44, wrapped text 60 high gets 80. The divider and the next line follow from the new
      // y.
      y += std::max(kRowHeight, t->height() + 20);
      rect(g.get(), W / 2, y, W - 16, 0.5f, kHairline);
    }
    // The body gets what is left below the header lines, with 12 free above and below. A body
    // longer than that is cut off by the container.
    auto body = newContainer(W - 32, std::max(1.0f, H - y - 24), g.get());
    body->anchorY = 0;
    body->x = W / 2;
    body->y = y + 12;
    auto bt = label(body.get(), m->isBodyHtml ? htmlToText(m->body) : m->body, -(W - 32) / 2, 0, 15, false, kInk,
                    "left", W - 32);
    bt->anchorX = 0;
    bt->anchorY = 0;
    bt->id = "nativeMailBody";
  }

  // A panel's title bar with a left-hand button.
  void barWithButtons(Group* g, const std::string& title, const std::string& leftText, std::function<void()> left) {
    const float W = screenW();
    rect(g, W / 2, kBarHeight / 2, W, kBarHeight, kPanel);
    rect(g, W / 2, kBarHeight, W, 0.5f, kHairline);
    label(g, title, W / 2, kBarHeight / 2, 17, true, kInk);
    auto hit = rect(g, 44, kBarHeight / 2, 88, kBarHeight, {0, 0, 0, 0});
    hit->id = "nativePanelLeft";
    makePressable(hit, std::move(left));
    auto t = label(g, leftText, 12, kBarHeight / 2, 17, false, kBlue);
    t->anchorX = 0;
  }

  // ---- photo list ----
  static std::string photoKey(NativeControls& n) {
    // Only DrawnWindowNative has a photo choice to show. With another implementation of the
    // service the key stays empty and the layer stays bare.
    auto* d = dynamic_cast<DrawnWindowNative*>(&n);
    if (!d || !d->photoChoice()) return "";
    std::ostringstream s;
    const auto& c = *d->photoChoice();
    s << "photo|" << c.dest.filename << '|' << c.folder << '|';
    for (const auto& f : c.files) s << f.size() << ':' << f;
    return s.str();
  }

  void buildPhotoList(NativeControls& n) {
    clear(photo_);
    auto* d = dynamic_cast<DrawnWindowNative*>(&n);
    if (!d || !d->photoChoice()) return;
    const auto& choice = *d->photoChoice();
    const float W = screenW(), H = screenH();
    Group* g = photo_.get();
    auto page = rect(g, W / 2, H / 2, W, H, {1, 1, 1, 1});
    page->id = "nativePhotoList";
    swallow(page);
    const float listH = H - kBarHeight;
    auto list = newContainer(W, listH, g);
    list->anchorY = 0;
    list->x = W / 2;
    list->y = kBarHeight;
    auto rows = newGroup(list.get());
    if (choice.files.empty()) {
      label(list.get(), "No pictures in the photo folder.", 0, listH / 2, 15, false, {0.45f, 0.45f, 0.47f, 1});
    }
    for (size_t i = 0; i < choice.files.size(); ++i) {
      // The list is anchored at its top but centred across, so rows count down from 0 while their
      // left edge is at -W / 2.
      float ry = kRowHeight * (static_cast<float>(i) + 0.5f);
      auto t = label(rows.get(), choice.files[i], -W / 2 + 16, ry, 16, false, kInk);
      t->anchorX = 0;
      t->id = "nativePhotoRow";
      rect(rows.get(), 8, ry + kRowHeight / 2, W - 16, 0.5f, kHairline);
    }
    photoScroll_ = 0;
    // The height of all rows sets how far the list may scroll. With 15 files in a list 436 high it
    // is 660, so the scroll runs from -224 to 0; a list that fits has the range 0 to 0 and does
    // not move.
    const float contentH = kRowHeight * static_cast<float>(choice.files.size());
    std::weak_ptr<Group> weakRows = rows;
    auto hit = rect(g, W / 2, kBarHeight + listH / 2, W, listH, {0, 0, 0, 0});
    hit->alpha = 0;
    hit->isHitTestable = true;
    hit->id = "nativePhotoListHit";
    hit->addTouchListener([this, weakRows, contentH, listH](const TouchEvent& e) {
      auto rowsNow = weakRows.lock();
      if (!rowsNow) return true;
      if (e.phase == "began") {
        rt().touch().setFocus(e.target, e.id);
        photoScrollFrom_ = photoScroll_;
      } else if (e.phase == "moved") {
        // A list longer than the screen is dragged, as a phone's list is.
        photoScroll_ = std::clamp(photoScrollFrom_ + (e.y - e.yStart), std::min(0.0f, listH - contentH), 0.0f);
        rowsNow->y = photoScroll_;
      } else if (e.phase == "ended" || e.phase == "cancelled") {
        rt().touch().setFocus(nullptr);
        if (e.phase == "cancelled" || std::abs(e.y - e.yStart) > kTapSlop) return true;
        // Converts the screen position to a place in the scrolled list. At y = 150 with a scroll
        // of -88 this is 150 - 44 + 88 = 194, and 194 / 44 rounds down to 4, so row 5 is chosen. A
        // click below the last row gives too high an index, which choosePhoto turns down.
        float inList = e.y - kBarHeight - photoScroll_;
        int index = static_cast<int>(std::floor(inList / kRowHeight)) + 1;
        auto* c = dynamic_cast<DrawnWindowNative*>(controls());
        if (c && inList >= 0) c->choosePhoto(index);
      }
      return true;
    });
    hit->addTapListener([](const TapEvent&) { return true; });
    barWithButtons(g, choice.source == PhotoSource::Camera ? "Camera" : "Photos", "Cancel", [] {
      if (auto* c = dynamic_cast<DrawnWindowNative*>(controls())) c->cancelPhotoChoice();
    });
  }

  // ---- activity indicator ----
  static constexpr int kDots = 10;

  void buildActivity(const NativeControls& n) {
    clear(activity_);
    dots_.clear();
    if (!n.activityIndicator()) return;
    const float cx = screenW() / 2, cy = screenH() / 2;
    auto hud = newRoundedRect(cx, cy, 56, 56, 10, activity_.get());
    hud->setFillColor(0, 0, 0, 0.6f);
    hud->id = "nativeActivityIndicator";
    for (int i = 0; i < kDots; ++i) {
      // The dots stand on a circle of radius 14, the first at the top because of the quarter turn
      // subtracted, the others following clockwise as y grows downwards.
      double a = 2 * std::numbers::pi * i / kDots - std::numbers::pi / 2;
      auto dot = newCircle(cx + 14 * static_cast<float>(std::cos(a)), cy + 14 * static_cast<float>(std::sin(a)), 2.6f,
                           activity_.get());
      dot->setFillColor(1, 1, 1);
      dots_.push_back(dot);
    }
  }

  // The parts that move without a change of state: the caret blinks, the activity indicator turns (its dots
  // fade behind a bright head that goes round).
  void animate() {
    const double now = rt().now();
    // Whole periods of 500 since the last rebuild are counted, and an even count shows the caret:
    // at 1200 the count is 2, so it is visible.
    if (auto c = caret_.lock()) c->isVisible = static_cast<int64_t>((now - caretSince_) / 500) % 2 == 0;
    if (!dots_.empty()) {
      int head = static_cast<int>(static_cast<int64_t>(now / 80) % kDots);
      for (int i = 0; i < kDots; ++i) {
        if (auto d = dots_[i].lock()) {
          // Counts how many steps behind the head a dot is; adding kDots avoids a negative
          // remainder. With the head at 2, dot 2 has age 0 and alpha 1, dot 1 has age 1 and about
          // 0.91, and dot 3 has age 9 and 0.2.
          int age = (head - i + kDots) % kDots;
          d->alpha = 1.0f - 0.8f * static_cast<float>(age) / (kDots - 1);
        }
      }
    }
  }

  GroupPtr root_, catcher_, fields_, web_, wheels_, mail_, photo_, activity_, alerts_;
  // Set when the layers were just made (or emptied), so each one builds once whatever its key.
  bool fresh_ = true;
  // What each layer was last built from. The wheels have two, layout and selection; the catcher
  // has none because it is rebuilt together with the fields.
  std::string sigFields_, sigWeb_, sigWheels_, sigSelection_, sigMail_, sigPhoto_, sigActivity_, sigAlerts_;
  std::weak_ptr<Rect> caret_;
  double caretSince_ = 0;
  std::vector<std::weak_ptr<Circle>> dots_;
  // The field whose editing an outside press asked to end, kept from the press until the next
  // sync.
  std::weak_ptr<NativeField> pendingEnd_;
  // The row selected when a drag began, by wheel id and column; an entry goes when its touch ends
  // or is cancelled.
  std::map<std::pair<int, int>, int> wheelDragFrom_;
  std::map<int, std::vector<std::weak_ptr<Container>>> wheelColumns_;
  float photoScroll_ = 0, photoScrollFrom_ = 0;
};

// Works on bytes, so a character outside ASCII becomes one escape per byte: "é" turns into %C3%A9
// and a space into %20. The loop variable must be unsigned, both for isalnum and for the shift
// that indexes the digit table. `keepAt` leaves the @ of a mail address readable.
std::string percentEncode(const std::string& s, bool keepAt) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || (keepAt && c == '@')) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// ---- the switch ----

void enableNativeDrawing() {
  // A second call does nothing, which keeps a single drawing and a single frame listener per
  // runtime.
  if (rt().find<NativeDrawing>()) return;
  auto d = std::make_shared<NativeDrawing>();
  rt().provide<NativeDrawing>(d);
  d->frameListener = rt().addEnterFrame([](const FrameEvent&) { syncNativeDrawing(); });
  // Syncing at once shows controls that are already open without waiting for the next frame.
  d->sync();
}

bool nativeDrawingEnabled() { return Runtime::exists() && rt().find<NativeDrawing>() != nullptr; }

// May be called at any time: without a runtime, or before the drawing is enabled, it does nothing.
void syncNativeDrawing() {
  if (!Runtime::exists()) return;
  if (auto* d = rt().find<NativeDrawing>()) d->sync();
}

// ---- the window's controls ----

DrawnWindowNative::DrawnWindowNative(std::shared_ptr<NativeControls> platform, std::string photoFile,
                                     std::string photoDir)
    : platform_(std::move(platform)), photoFile_(std::move(photoFile)), photoDir_(std::move(photoDir)) {}

// Without a platform service this reports false, which the mail composer turns into "failed".
bool DrawnWindowNative::openURL(const std::string& url) { return platform_ && platform_->openURL(url); }

void DrawnWindowNative::pickPhoto(PhotoSource source, const FileRef& dest, PhotoCallback onComplete) {
  // A picture named in the settings is taken as it is; the list is for choosing among several.
  if (!photoFile_.empty() || photoDir_.empty()) {
    if (platform_) {
      platform_->pickPhoto(source, dest, std::move(onComplete));
    } else if (onComplete) {
      onComplete({.done = false, .cancelled = true, .file = dest});
    }
    return;
  }
  // One picker at a time: a new pick replaces a waiting one, which counts as cancelled.
  if (choice_) cancelPhotoChoice();
  // The folder is read once, here, so the list on screen and the indexes passed to choosePhoto
  // refer to the same names even if the folder changes meanwhile. The callback waits until
  // choosePhoto or cancelPhotoChoice ends the choice.
  choice_ = PhotoChoice{source, dest, photoDir_, pictureFilesIn(photoDir_), std::move(onComplete)};
}

// The index is 1-based, and one outside the list returns false and leaves the choice open. True
// means that a row was taken, not that the picture was copied; that is told by the result given to
// the callback.
bool DrawnWindowNative::choosePhoto(int index) {
  if (!choice_ || index < 1 || index > static_cast<int>(choice_->files.size())) return false;
  PhotoChoice c = std::move(*choice_);
  // The choice is moved out and closed before the callback runs, so a callback that starts another
  // pick does not have its new choice wiped afterwards.
  choice_.reset();
  PhotoResult r;
  r.file = c.dest;
  auto bytes = files::readPath((std::filesystem::path(c.folder) / c.files[index - 1]).string());
  // The bytes are written only if they could be read. A failure of either step reaches the app as
  // a cancelled pick.
  r.done = bytes && files::write(c.dest.filename, c.dest.baseDir, *bytes);
  r.cancelled = !r.done;
  if (c.onComplete) c.onComplete(r);
  return true;
}

bool DrawnWindowNative::cancelPhotoChoice() {
  if (!choice_) return false;
  PhotoChoice c = std::move(*choice_);
  choice_.reset();
  if (c.onComplete) c.onComplete({.done = false, .cancelled = true, .file = c.dest});
  return true;
}

std::shared_ptr<NativeControls> makeDrawnWindowNative(const Settings& settings) {
  return std::make_shared<DrawnWindowNative>(makeWindowNative(settings), settings.getString("photoFile"),
                                             settings.getString("photoDir"));
}

std::vector<std::string> pictureFilesIn(const std::string& folder) {
  std::vector<std::string> out;
  if (folder.empty()) return out;
  for (const auto& name : files::listPath(folder)) {
    if (name.empty() || name[0] == '.') continue;
    std::string l = lower(name);
    // Only the lower-case copy is compared, so "A.JPG" passes, and the name is returned in its
    // original spelling because it is used to open the file.
    if (!l.ends_with(".png") && !l.ends_with(".jpg") && !l.ends_with(".jpeg")) continue;
    std::error_code ec;
    // The error-code form does not throw for an entry that cannot be examined; it returns false,
    // and the entry is skipped.
    if (!std::filesystem::is_regular_file(std::filesystem::path(folder) / name, ec)) continue;
    out.push_back(name);
  }
  return out;
}

// A single pass that drops tags, turns some of them into line breaks and decodes a few entities.
// "<p>Hi &amp; bye</p><br>" first gives "Hi & bye" with two line breaks, which are then trimmed.
// Other whitespace is copied as it stands.
std::string htmlToText(const std::string& html) {
  std::string out;
  for (size_t i = 0; i < html.size();) {
    char c = html[i];
    if (c == '<') {
      size_t end = html.find('>', i);
      // A "<" with no ">" after it ends the conversion, and the rest of the input is dropped.
      if (end == std::string::npos) break;
      std::string tag = lower(html.substr(i + 1, end - i - 1));
      // The name ends at a space or slash, so "br/" gives "br" and "p class=x" gives "p". For a
      // closing tag the search starts after its leading slash, which keeps "/p" whole.
      std::string tname = tag.substr(0, tag.find_first_of(" \t\n/", tag[0] == '/' ? 1 : 0));
      if (tname == "br" || tname == "/p" || tname == "/div" || tname == "/li" || tname == "/h1" || tname == "/h2" ||
          tname == "/h3" || tname == "/tr")
        out += '\n';
      i = end + 1;
    } else if (c == '&') {
      static const std::pair<const char*, const char*> entities[] = {{"&amp;", "&"},   {"&lt;", "<"},  {"&gt;", ">"},
                                                                     {"&quot;", "\""}, {"&#39;", "'"}, {"&apos;", "'"},
                                                                     {"&nbsp;", " "}};
      bool matched = false;
      for (const auto& [from, to] : entities) {
        if (html.compare(i, std::strlen(from), from) == 0) {
          out += to;
          // The whole entity is skipped, and its replacement is not looked at again, so "&amp;lt;"
          // becomes the text "&lt;" and not "<". An ampersand that starts none of the listed
          // entities is copied as it is.
          i += std::strlen(from);
          matched = true;
          break;
        }
      }
      if (!matched) {
        out += c;
        ++i;
      }
    } else {
      out += c;
      ++i;
    }
  }
  // Trailing line breaks from closing tags add nothing.
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

std::string mailtoUrl(const MailOptions& mail) {
  std::string to;
  // The commas between recipients are added after encoding. A comma inside a recipient becomes %2C
  // and so cannot be taken for a separator.
  for (const auto& t : mail.to) to += (to.empty() ? "" : ",") + percentEncode(t, true);
  std::string url = "mailto:" + to;
  std::string body = mail.isBodyHtml ? htmlToText(mail.body) : mail.body;
  char sep = '?';
  if (!mail.subject.empty()) {
    // The std::string is needed: adding a char to a plain literal would move the pointer instead
    // of joining text. Subject "Hi there" and body "Yes" give "?subject=Hi%20there&body=Yes";
    // without a subject the body follows the question mark.
    url += sep + std::string("subject=") + percentEncode(mail.subject, false);
    sep = '&';
  }
  if (!body.empty()) url += sep + std::string("body=") + percentEncode(body, false);
  return url;
}

}  // namespace engine
