/*
 * Builds the banner as a group with a shade and a moving panel, and runs its touch handling. The
 * text is laid out first, because its height fixes how far the panel comes down; the panel then
 * slides in from above. Its `y` is measured from rest: 0 is fully down, minus `restHeight` is out
 * of view. Touches on the panel's back move it, and the lift goes through a decision function to a
 * dismissal, a tap or a return. A shared record links these steps, and a list of weak pointers
 * tracks the groups.
 */
#include "play/notifications_banner.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/creator/builders/display_basics.h"
#include "core/globals.h"
#include "core/transitions.h"
#include "engine/runtime.h"
#include "engine/touch.h"
#include "ui/sceneward.h"

namespace play {
namespace {

using engine::Json;

const engine::Color kPanelColour{0.110f, 0.145f, 0.2f, 1};

// State of one banner, kept alive by the touch listener on the panel's back. The display objects
// are held weakly: the back belongs to the group, so strong pointers here would close an ownership
// cycle.
struct Banner {
  std::weak_ptr<engine::Group> group;
  std::weak_ptr<engine::Group> panel;
  std::weak_ptr<engine::Rect> shade;
  float restHeight = 0;
  float touchStartY = 0;
  int moves = 0;
  // Set when the dismissal starts and not reset, so touches during the slide out cannot run the
  // tap action again.
  bool leaving = false;
  std::function<void()> onTap;
};

// Weak entries, so being listed does not keep a banner alive; readers must skip expired and
// removed ones.
std::vector<std::weak_ptr<engine::Group>>& shown() {
  static std::vector<std::weak_ptr<engine::Group>> list;
  return list;
}

void topLeft(engine::DisplayObject& o) {
  o.anchorX = 0;
  o.anchorY = 0;
}

std::shared_ptr<engine::Text> label(engine::Group* parent, const std::string& text, const std::string& role, float size,
                                    float x, float y, float wrap = 0) {
  engine::TextOptions o;
  o.parent = parent;
  o.text = text;
  o.x = x;
  o.y = y;
  o.width = wrap;
  o.font = creator::layout::font(role);
  o.fontSize = size;
  auto t = engine::newText(o);
  topLeft(*t);
  t->setFillColor(1, 1, 1);
  return t;
}

void dismiss(const std::shared_ptr<Banner>& b) {
  b->leaving = true;
  auto group = b->group.lock();
  if (!group) return;
  engine::TweenParams fade;
  fade.time = kBannerSettleMs;
  fade.transition = engine::easing::outCubic;
  fade.alpha = 0;
  if (auto shade = b->shade.lock()) transitions::to(shade, fade);
  engine::TweenParams up;
  up.time = kBannerSettleMs;
  up.transition = engine::easing::outCubic;
  up.y = -b->restHeight;
  std::weak_ptr<engine::Group> weak = group;
  // The group goes only when the slide has ended, and takes the shade with it. The shade's fade
  // lasts just as long.
  up.onEnd = [weak](engine::TweenEnd) { engine::remove(weak.lock()); };
  if (auto panel = b->panel.lock()) {
    transitions::to(panel, up);
  } else {
    // Without a panel there is no slide whose end could remove the group, so it goes at once.
    engine::remove(group);
  }
}

void release(const std::shared_ptr<Banner>& b) {
  auto panel = b->panel.lock();
  if (!panel) return;
  int moves = b->moves;
  b->moves = 0;
  // `y` plus the resting height is the bottom edge on screen: with a height of 80 and the panel at
  // -50 it is 30, under the limit of 40, so a drag of five moves dismisses.
  switch (bannerReleaseDecision(panel->y + b->restHeight, moves)) {
    case BannerRelease::Dismiss:
      dismiss(b);
      break;
    case BannerRelease::Route: {
      // The dismissal comes first, so the banner is already marked as leaving when the callback
      // opens an alert or a screen.
      dismiss(b);
      auto onTap = std::move(b->onTap);
      if (onTap) onTap();
      break;
    }
    case BannerRelease::ReturnToRest: {
      engine::TweenParams back;
      back.time = kBannerSettleMs;
      back.transition = engine::easing::outCubic;
      back.y = 0;
      transitions::to(panel, back);
      break;
    }
  }
}

bool onPanelTouch(const std::shared_ptr<Banner>& b, const engine::TouchEvent& e) {
  auto panel = b->panel.lock();
  if (!panel || b->leaving) return true;
  auto& touch = engine::rt().touch();
  if (e.phase == "began") {
    // The panel keeps the finger until it lifts, however far the drag goes.
    touch.setFocus(e.target, e.id);
    b->moves = 0;
    // The panel may be caught away from rest, while it is still sliding, so the drag counts from
    // where it stands.
    b->touchStartY = panel->y;
  } else if (e.phase == "moved") {
    ++b->moves;
    // Computed from the whole distance since the touch began, not step by step, so the damping in
    // bannerFollow is applied once and not compounded with each move.
    panel->y = bannerFollow(b->touchStartY, e.y - e.yStart);
  } else if (e.phase == "ended" || e.phase == "cancelled") {
    touch.setFocus(nullptr, e.id);
    release(b);
  }
  return true;
}

}  // namespace

// A tap wins over the position. With the edge at 30, four moves route and five dismiss; with the
// edge at exactly 40, five moves return the panel to rest.
BannerRelease bannerReleaseDecision(float bottomEdge, int moves) {
  bool tap = moves <= kBannerTapMoves;
  if (bottomEdge < kBannerDismissEdge && !tap) return BannerRelease::Dismiss;
  return tap ? BannerRelease::Route : BannerRelease::ReturnToRest;
}

// Damping acts on the sum, so only on the part past rest: from -20, a drag of 10 gives -10, and a
// drag of 50 gives 30, damped to 3.
float bannerFollow(float startY, float dy) {
  float y = startY + dy;
  return y > 0 ? y / 10 : y;
}

std::string bannerText(const Json& notice, const Json& custom) {
  std::string text = engine::json::string(notice, "alert");
  if (engine::json::string(custom, "t") != "invite") return text;
  const std::string from = "Swipe to join", to = "Tap to join";
  // The search goes on behind the inserted text, so each occurrence is replaced once and the loop
  // ends.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

void showNoticeBanner(const Json& notice, const Json& custom, std::function<void()> onTap) {
  const auto& g = core::globals();
  bool hasCustom = custom.is_object();
  std::string kind = engine::json::string(custom, "t");
  // The wider margin makes room for the icon, which is 30 wide and centred at 29, so it spans 14
  // to 44.
  float start = hasCustom ? 60 : 14;
  float headerTop = g.statusBarHeight + (hasCustom ? 5 : 8);

  auto b = std::make_shared<Banner>();
  b->onTap = std::move(onTap);
  auto group = engine::newGroup();
  group->id = "noticeBanner";
  sceneward::setScenewardId(*group, "nil");

  // The height of 1 is provisional; the real one is set once the message has been measured.
  auto shade = engine::newRect(0, 0, g._W, 1, group.get());
  topLeft(*shade);
  shade->id = "noticeBannerShade";
  shade->setFillGradient({{0, 0, 0, 0.6f}, {0, 0, 0, 0}, "down"});
  auto panel = engine::newGroup(group.get());
  panel->id = "noticeBannerPanel";
  auto back = engine::newRect(0, 0, g._W, kBannerPanelHeight, panel.get());
  topLeft(*back);
  back->setFillColor(kPanelColour);

  // A kind without a header of its own reads as a plain notice.
  std::string header = engine::json::string(engine::json::member(g.notificationHeaders, kind), "header");
  if (!hasCustom || header.empty()) header = "New notification";
  auto head = label(panel.get(), header, "bold", 15, start, headerTop);
  auto now = label(panel.get(), "Now", "light", 12, start + head->contentWidth() + 3, headerTop + 20);
  // Makes `headerTop` + 20 the bottom edge of "Now" instead of its top.
  now->anchorY = 1;
  now->alpha = 0.5f;
  auto message = label(panel.get(), bannerText(notice, custom), "light", 13, start,
                       headerTop + head->contentHeight() + 2, g._W - start - 14);
  message->id = "noticeBannerText";

  // A message 16 high gives a rest of 80: the back is 200 high and starts at -120, so its bottom
  // edge lies at 80. From a message height above 136 the back grows with the text and starts at 0.
  float rest = 64 + message->contentHeight();
  b->restHeight = rest;
  // The panel's back reaches above the screen, so a pull downwards shows more of it, never its top.
  float backHeight = std::max(kBannerPanelHeight, rest);
  back->h = backHeight;
  back->y = rest - backHeight;
  shade->h = rest * 2;

  if (auto stripe = engine::newImageRect("alert-bottomStripe.png", engine::BaseDir::Resource, g._W, 7, panel.get())) {
    topLeft(*stripe);
    stripe->y = rest - 7;
    stripe->smooth = false;
  }
  if (hasCustom) {
    // A kind without an icon image shows none; the text keeps its place.
    if (auto icon = engine::newImageRect("notificationIcons/" + kind + "-white.png", engine::BaseDir::Resource, 30, 30,
                                         panel.get())) {
      icon->id = "noticeBannerIcon";
      icon->x = 14 + 15;
      // Halfway between the header's top and the stripe: with 25 and a rest of 80, (25 + 80 - 7) /
      // 2 = 49.
      icon->y = (headerTop + rest - 7) / 2;
    }
  }

  b->group = group;
  b->panel = panel;
  b->shade = shade;
  back->addTouchListener([b](const engine::TouchEvent& e) { return onPanelTouch(b, e); });

  group->toFront();
  shade->alpha = 0;
  // Puts the bottom edge at the top of the screen, so the slide to 0 begins out of view.
  panel->y = -rest;
  engine::TweenParams fadeIn;
  fadeIn.time = kBannerEnterMs;
  fadeIn.transition = engine::easing::outCubic;
  fadeIn.alpha = 1;
  transitions::to(shade, fadeIn);
  engine::TweenParams down;
  down.time = kBannerEnterMs;
  down.transition = engine::easing::outCubic;
  down.y = 0;
  transitions::to(panel, down);

  auto& list = shown();
  // Drops entries of banners that are gone before adding the new one, so the list does not grow
  // with each notice. Appending keeps it oldest first.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [](const std::weak_ptr<engine::Group>& w) {
                              auto s = w.lock();
                              return !s || s->isRemoved();
                            }),
             list.end());
  list.push_back(group);
}

std::vector<engine::GroupPtr> noticeBanners() {
  std::vector<engine::GroupPtr> out;
  for (const auto& w : shown())
    if (auto s = w.lock(); s && !s->isRemoved()) out.push_back(s);
  // Filters again, since a banner may have gone after the last clean-up.
  return out;
}

// Finds the panel by id, as the shade is a child of the same group.
engine::GroupPtr bannerPanel(const engine::GroupPtr& banner) {
  if (!banner) return nullptr;
  for (const auto& child : banner->children())
    if (child->id == "noticeBannerPanel") return std::dynamic_pointer_cast<engine::Group>(child);
  return nullptr;
}

}  // namespace play
