#include "core/creator/builders/action_sheet.h"

#include <cmath>

#include "core/globals.h"
#include "engine/runtime.h"
#include "engine/touch.h"

namespace creator {
namespace {

constexpr float kPadding = 9;
constexpr float kRowHeight = 57;
constexpr float kBlockGap = 9;
constexpr float kRowGap = 1;
constexpr float kCorner = 13;
constexpr double kSheetTime = 200;
constexpr float kDarkenAlpha = 0.4f;
const engine::Color kRowFill{244 / 255.f, 244 / 255.f, 244 / 255.f};
const engine::Color kRowOverFill{217 / 255.f, 217 / 255.f, 217 / 255.f};
const engine::Color kSeparator{217 / 255.f, 217 / 255.f, 217 / 255.f};
const engine::Color kOptionBlue{0, 122 / 255.f, 1};

constexpr float kDragToClose = 50;
constexpr double kCloseTime = 320;
constexpr double kSpringTime = 100;
constexpr float kDip = 8;

void topLeft(const engine::ObjectPtr& o, float x, float y) {
  o->anchorX = 0;
  o->anchorY = 0;
  o->x = x;
  o->y = y;
}

RowSheet sheetFor(int kind, float width) {
  RowSheet s;
  s.default_.filename = "actionsheet/actionsheet-" + std::to_string(kind) + "-slice";
  s.over.filename = "actionsheet/actionsheet-" + std::to_string(kind) + "-over-slice";
  for (SliceOptions* o : {&s.default_, &s.over}) {
    o->width = kCorner;
    o->height = kCorner;
    o->slices = 4;
    o->resWidth = width;
    o->resHeight = kRowHeight;
  }
  s.default_.fillColor = kRowFill;
  s.over.fillColor = kRowOverFill;
  return s;
}

engine::TweenParams tween(double time, engine::Easing easing) {
  engine::TweenParams p;
  p.time = time;
  p.transition = std::move(easing);
  return p;
}

// Held by the option rows' listeners; it refers to the display objects weakly, so the display tree owns it.
struct Sheet {
  std::weak_ptr<engine::Group> group, back, front;
  ActionSheetListener listener;
  bool closing = false;
};

void closeSheet(const std::shared_ptr<Sheet>& sheet, int index, const engine::Json& id) {
  if (sheet->closing) return;
  sheet->closing = true;
  const float H = core::globals()._H;
  auto back = sheet->back.lock(), front = sheet->front.lock();
  if (!back || !front) return;
  auto fade = tween(kSheetTime, engine::easing::outExpo);
  fade.alpha = 0;
  transitions::to(back, fade, true);
  auto down = tween(kSheetTime, engine::easing::outExpo);
  down.y = H + front->height();
  // The listener hears of the choice only once the sheet has gone.
  down.onComplete = [sheet, index, id](const engine::ObjectPtr&) {
    engine::remove(sheet->group.lock());
    if (sheet->listener) sheet->listener({{"action", "clicked"}, {"index", index}, {"id", id}});
  };
  transitions::to(front, down, true);
}

// A row that looks pressed while the finger is on it and acts when the finger is lifted on it.
engine::GroupPtr optionRow(const engine::GroupPtr& front, const RowSheet& looks, const std::string& label,
                           const std::string& font, float fontSize, engine::Color color, float width,
                           std::function<void()> onRelease) {
  auto row = engine::newGroup(front.get());
  topLeft(row, 0, 0);
  SliceOptions d = looks.default_, o = looks.over;
  d.parent = row.get();
  o.parent = row.get();
  auto normal = makeImageFromSlices(d);
  auto pressed = makeImageFromSlices(o);
  pressed->isVisible = false;
  auto text = engine::newText(label, width / 2, kRowHeight / 2, layout::font(font), fontSize, row.get());
  text->setFillColor(color);
  if (!onRelease) return row;
  std::weak_ptr<engine::Group> weak = row;
  row->addTouchListener([weak, normal, pressed, onRelease](const engine::TouchEvent& e) {
    auto me = weak.lock();
    if (!me) return true;
    auto& touch = engine::rt().touch();
    const bool inside = me->contentBounds().contains(e.x, e.y);
    auto look = [&](bool down) {
      normal->isVisible = !down;
      pressed->isVisible = down;
    };
    if (e.phase == "began") {
      touch.setFocus(me, e.id);
      me->fields["isFocus"] = true;
      look(true);
    } else if (!me->fields.value("isFocus", false)) {
      return true;
    } else if (e.phase == "moved") {
      look(inside);
    } else if (e.phase == "ended" || e.phase == "cancelled") {
      look(false);
      touch.setFocus(nullptr);
      me->fields["isFocus"] = false;
      if (inside) onRelease();
    }
    return true;
  });
  return row;
}

void show(const std::optional<ActionSheetHeader>& header, const std::vector<ActionSheetGroup>& groups,
          ActionSheetListener listener) {
  const float W = core::globals()._W, H = core::globals()._H;
  const float rowW = W - 2 * kPadding;
  auto sheet = std::make_shared<Sheet>();
  sheet->listener = std::move(listener);
  auto group = engine::newGroup();
  auto back = engine::newGroup(group.get());
  auto front = engine::newGroup(group.get());
  sheet->group = group;
  sheet->back = back;
  sheet->front = front;
  topLeft(group, 0, 0);
  topLeft(back, 0, 0);

  auto darken = engine::newRect(W / 2, H / 2, W, H, back.get());
  darken->setFillColor(0, 0, 0, kDarkenAlpha);
  darken->addTouchListener([](const engine::TouchEvent&) { return true; });
  darken->addTapListener([](const engine::TapEvent&) { return true; });

  float bottom = 0;
  for (const SheetSlot& slot : layoutActionSheet(header.has_value(), groups)) {
    const float top = bottom + slot.gap;
    const RowSheet looks = sheetFor(slot.kind, rowW);
    engine::ObjectPtr row;
    if (slot.isHeader) {
      row = optionRow(front, looks, header->label, header->font.empty() ? "regular" : header->font, header->fontSize,
                      header->color, rowW, nullptr);
    } else if (auto* opt = std::get_if<ActionSheetOption>(&groups[slot.group][slot.item])) {
      const int index = slot.index;
      const engine::Json id = opt->id;
      row = optionRow(front, looks, opt->label, opt->font, opt->fontSize, opt->color, rowW,
                      [sheet, index, id] { closeSheet(sheet, index, id); });
    } else {
      const auto& make = std::get<CustomRow>(groups[slot.group][slot.item]);
      row = make ? make({rowW, kRowHeight, kPadding, looks, kOptionBlue}) : nullptr;
      if (row) front->insert(row);
    }
    if (row) {
      row->id = "actionSheetRow" + std::to_string(slot.kind);
      row->fields["kind"] = slot.kind;
      topLeft(row, 0, top);
    }
    if (slot.separator) {
      auto line = engine::newRect(0, 0, rowW, 1, front.get());
      line->setFillColor(kSeparator);
      topLeft(line, 0, top + kRowHeight);
    }
    bottom = top + kRowHeight;
  }

  // The rows as one block, anchored at their bottom centre 9 px above the screen's bottom edge.
  front->anchorChildren = true;
  front->anchorX = 0.5f;
  front->anchorY = 1;
  front->x = W / 2;
  front->y = H - kPadding;

  auto fadeIn = tween(kSheetTime, engine::easing::outQuad);
  fadeIn.alpha = 0;
  transitions::from(back, fadeIn);
  auto up = tween(kSheetTime, engine::easing::outQuad);
  up.y = H + front->height();
  transitions::from(front, up, true);
}

}  // namespace

std::vector<SheetSlot> layoutActionSheet(bool hasHeader, const std::vector<ActionSheetGroup>& groups) {
  std::vector<SheetSlot> out;
  int number = 0;
  if (hasHeader) out.push_back({1, kBlockGap, true, ++number, true, -1, -1});
  for (int g = 0; g < static_cast<int>(groups.size()); ++g) {
    const auto& group = groups[g];
    const bool joinedToHeader = g == 0 && hasHeader;
    const int n = static_cast<int>(group.size());
    for (int i = 0; i < n; ++i) {
      SheetSlot slot;
      slot.group = g;
      slot.item = i;
      if (n == 1 && !joinedToHeader) {
        slot.kind = 4;
        slot.gap = kBlockGap;
      } else if (i == 0 && !joinedToHeader) {
        slot.kind = 1;
        slot.gap = kBlockGap;
      } else {
        slot.kind = i == n - 1 ? 3 : 2;
        slot.gap = kRowGap;
      }
      slot.separator = i < n - 1;
      if (std::holds_alternative<ActionSheetOption>(group[i])) slot.index = ++number;
      out.push_back(slot);
    }
  }
  return out;
}

void showActionSheet(const ActionSheetHeader& header, const std::vector<ActionSheetGroup>& groups,
                     ActionSheetListener listener) {
  show(header, groups, std::move(listener));
}

void showActionSheet(const std::string&, const std::vector<ActionSheetGroup>& groups, ActionSheetListener listener) {
  show(std::nullopt, groups, std::move(listener));
}

std::shared_ptr<engine::Rect> makeBg(std::optional<engine::Color> color, engine::Group* parent) {
  const auto& g = core::globals();
  const engine::Color c = color.value_or(g.defaultBgColor);
  auto r = engine::newRect(g._W / 2, g._H / 2, g._W, g._H, parent);
  r->setFillColor(c);
  r->fields["color"] = {c.r, c.g, c.b, c.a};
  r->addTouchListener([](const engine::TouchEvent&) { return true; });
  r->addTapListener([](const engine::TapEvent&) { return true; });
  return r;
}

// ---- backdrop ----

ModalCardPtr newModalCard(engine::Group* parent) {
  auto card = std::make_shared<ModalCard>();
  if (parent)
    parent->insert(card);
  else
    engine::rt().stage().insert(card);
  topLeft(card, 0, 0);
  card->back = engine::newGroup(card.get());
  card->front = engine::newGroup(card.get());
  topLeft(card->back, 0, 0);
  return card;
}

BackdropPtr makeBackMovement(const ModalCardPtr& group, BackMovementOptions options) {
  const auto& g = core::globals();
  auto b = std::make_shared<BackMovementBackdrop>();
  b->w = g._W;
  b->h = g._H;
  b->x = g._W / 2;
  b->y = g._H / 2;
  b->setFillColor(options.tintColor);
  b->isHitTestable = true;  // a transparent tint still takes the drag
  b->group = group;
  b->params = std::move(options);
  std::weak_ptr<BackMovementBackdrop> weak = b;
  b->addTouchListener([weak](const engine::TouchEvent& e) {
    auto me = weak.lock();
    return me ? me->goBackF(e) : true;
  });
  return b;
}

float BackMovementBackdrop::tint(float d) const {
  auto card = group.lock();
  const float H = core::globals()._H;
  const float top = card->origY - card->front->height() * card->front->anchorY;
  const float span = H - top;
  return span <= 0 ? 0 : std::max(0.0f, 1 - std::abs(d) / span);
}

void BackMovementBackdrop::begin(const engine::TouchEvent& e) {
  auto card = group.lock();
  engine::rt().touch().setFocus(self(), e.id);
  transitions::cancel(card->backTransition);
  const bool entering = card->frontTransition != nullptr;
  transitions::cancel(card->frontTransition);
  startY = entering ? card->front->y : card->origY;
}

bool BackMovementBackdrop::goBackF(const engine::TouchEvent& e) {
  auto card = group.lock();
  if (!card || card->isRemoved() || closing_) return true;
  auto keep = self();
  const float origY = card->origY;
  if (e.phase == "began") {
    begin(e);
  } else if (e.phase == "moved") {
    if (!startY) begin(e);  // a drag handed over from another object
    const float d = e.yStart - e.y;
    const auto& dir = params.direction;
    if (dir == "both" || (dir == "up" && *startY - d <= origY) || (dir == "down" && *startY - d >= origY))
      dragPos = d;
    else
      dragPos = *startY - origY;
    card->front->y = *startY - dragPos;
    card->back->alpha = tint(origY - card->front->y);
  } else if (e.phase == "ended" || e.phase == "cancelled") {
    const float d = origY - card->front->y;
    const auto& dir = params.direction;
    const bool close = finishedRect || params.cancelOnTap == "yes" || (dir == "both" && std::abs(d) > kDragToClose) ||
                       (dir == "up" && d > kDragToClose) || (dir == "down" && d < -kDragToClose);
    if (close) {
      this->close(d);
    } else if (d == 0) {
      // A tap: the card dips and comes back.
      auto backDown = tween(kSpringTime, engine::easing::outCubic);
      backDown.alpha = tint(kDip);
      std::weak_ptr<ModalCard> weakCard = card;
      backDown.onComplete = [weakCard](const engine::ObjectPtr& o) {
        auto p = tween(kSpringTime, engine::easing::outCubic);
        p.alpha = 1;
        transitions::to(o, p);
      };
      transitions::to(card->back, backDown);
      auto cardDown = tween(kSpringTime, engine::easing::outCubic);
      cardDown.y = origY + kDip;
      cardDown.onComplete = [origY](const engine::ObjectPtr& o) {
        auto p = tween(kSpringTime, engine::easing::outCubic);
        p.y = origY;
        transitions::to(o, p, true);
      };
      transitions::to(card->front, cardDown, true);
    } else {
      auto p = tween(kSpringTime, engine::easing::outCubic);
      p.alpha = 1;
      transitions::to(card->back, p, true);
      auto q = tween(kSpringTime, engine::easing::outCubic);
      q.y = origY;
      transitions::to(card->front, q, true);
    }
    startY.reset();
    dragPos = 0;
    engine::rt().touch().setFocus(nullptr);
  }
  return true;
}

void BackMovementBackdrop::close(float d) {
  closing_ = true;
  auto card = group.lock();
  const float H = core::globals()._H;
  std::weak_ptr<BackMovementBackdrop> weak = std::static_pointer_cast<BackMovementBackdrop>(self());
  auto fade = tween(kCloseTime, engine::easing::outCubic);
  fade.alpha = 0;
  std::weak_ptr<ModalCard> weakCard = card;
  auto callback = params.callback;
  fade.onComplete = [weakCard, callback](const engine::ObjectPtr&) {
    if (auto c = weakCard.lock()) {
      for (auto& t : c->timers) engine::timer::cancel(t);
      for (auto& t : c->transitions) transitions::cancel(t);
      engine::remove(c);
    }
    if (callback) callback();
  };
  transitions::to(card->back, fade, true);
  auto leave = tween(kCloseTime, engine::easing::outCubic);
  const float h = card->front->height(), ay = card->front->anchorY;
  leave.y = d > kDragToClose ? (ay - 1) * h : ay * h + H;
  transitions::to(card->front, leave);
}

}  // namespace creator
