// The right menu's bottom bar (messages, social options, online status), the options sheet with the online
// switch and the import of friends from the other app, and the corner button's unread-message mark.
#include <cmath>

#include "core/creator/alerts.h"
#include "core/creator/builders/action_sheet.h"
#include "core/creator/builders/display_basics.h"
#include "core/creator/event_bus.h"
#include "core/creator/request.h"
#include "core/creator/scene_stack.h"
#include "core/creator/text.h"
#include "core/globals.h"
#include "core/transitions.h"
#include "engine/services/native.h"
#include "ui/menu/right_menu.h"
#include "ui/menu/right_menu_internal.h"
#include "ui/sceneward.h"
#include "ui/switch.h"

namespace menu {
namespace right {

/// One swing of the corner button's unread mark, ms.
constexpr double kMarkPulseTime = 1600;

namespace {

using engine::Json;
namespace json = engine::json;

constexpr float kBarButtonSize = 40;
constexpr engine::Color kGreen{45 / 255.f, 213 / 255.f, 37 / 255.f};
constexpr engine::Color kRed{255 / 255.f, 59 / 255.f, 48 / 255.f};

const char* const kImportSuccessTail =
    " friends that you follow and who follow you back on Brindlewick have been found. Add them as friends on "
    "Pelloway today!";
const char* const kImportFailed =
    "Failed to find Brindlewick friends. Please try again in a few minutes. If the problem is persistent please let "
    "us know via the contact us button inside the right menu options.";

bool signedIn() { return creator::isGameCenter(false) == true; }

int newPMCount() {
  const Json& pms = core::globals().newPMs;
  return pms.is_array() ? static_cast<int>(pms.size()) : 0;
}

void openMessages(const StatePtr& state) {
  if (creator::isGameCenter() != true) return;
  if (sceneward::getCurrScene() == "pmmessages") {
    closeMenuThen(state, nullptr);
    return;
  }
  goToScene({{"section", "menuMessages"}, {"searchString", ""}, {"isSearchActive", false}}, "pmmessages",
            "overFromBottom");
}

// ---- the online switch row of the options sheet ----

void onOnlineAnswer(const std::weak_ptr<toggleSwitch::Switch>& weakSwitch,
                    const std::weak_ptr<engine::DisplayObject>& weakSpinner, const std::string& answer) {
  auto& g = core::globals();
  if (answer == "Activated") {
    creator::showAlert("Activated", "Your online status will now be visible in the app.", {"Ok"});
    g.onlineIndicator = 1;
  } else if (answer == "Deactivated") {
    creator::showAlert("Deactivated", "You will now appear as offline in the app.", {"Ok"});
    g.onlineIndicator = 0;
  }
  if (auto spinner = weakSpinner.lock()) engine::remove(spinner);
  if (auto sw = weakSwitch.lock()) sw->isVisible = true;
  creator::dispatchEvent("updateOnlineStatus");
}

engine::ObjectPtr makeOnlineRow(const creator::CustomRowContext& c) {
  const auto& g = core::globals();
  auto row = engine::newGroup(nullptr);
  row->id = "rightMenuOnlineRow";
  creator::SliceOptions bg = c.sheet.default_;
  bg.resWidth = c.width;
  bg.resHeight = c.height;
  bg.parent = row.get();
  auto background = creator::makeImageFromSlices(bg);
  background->addTouchListener([](const engine::TouchEvent&) { return true; });

  auto text =
      engine::newText("Show as online", c.width / 2, c.height / 2, creator::layout::font("regular"), 16, row.get());
  text->setFillColor(g.UIDefaultTextColor);
  auto holder = std::make_shared<std::weak_ptr<toggleSwitch::Switch>>();
  auto sw = toggleSwitch::new_(
      [holder](const toggleSwitch::SwitchEvent& e) {
        auto self = holder->lock();
        if (!self) return;
        self->isVisible = false;
        creator::SpriteOptions o;
        o.img = "activity_black.png";
        o.parent = self->parent();
        const float left = self->x - self->contentWidth() / 2;
        auto spinner = creator::makeSprite(left - 1, self->y, o);
        if (spinner) {
          spinner->id = "rightMenuOnlineSpinner";
          spinner->xScale = spinner->yScale = 0.9f;
          spinner->alpha = 0.8f;
          spinner->x = left - 1;
        }
        std::weak_ptr<engine::DisplayObject> weakSpinner = spinner;
        creator::network_request("changeOnlineIndicator",
                                 [holder, weakSpinner](const creator::ResponseEvent& r) {
                                   onOnlineAnswer(*holder, weakSpinner, r.response);
                                 },
                                 {{"udid", core::globals().udid}});
      },
      g.onlineIndicator == 1 ? "yes" : "no", nullptr, row.get());
  *holder = sw;
  sw->id = "rightMenuOnlineSwitch";
  sw->xScale = sw->yScale = 0.9f;
  sw->x = text->x + text->contentWidth() / 2 + 40 + sw->contentWidth() / 2;
  sw->y = text->y;

  if (!signedIn()) {
    text->alpha = 0.25f;
    sw->alpha = 0.25f;
    auto cover = engine::newRect(c.width / 2, c.height / 2, c.width, c.height, row.get());
    cover->id = "rightMenuOnlineCover";
    cover->setFillColor(0, 0, 0, 0);
    cover->isHitTestable = true;
    cover->addTouchListener([](const engine::TouchEvent&) { return true; });
  }
  return row;
}

// ---- import of friends from the other app ----

void onImportAnswer(const std::string& response) {
  engine::native().setActivityIndicator(false);
  Json answer = engine::parseJson(response);
  if (!json::boolean(answer, "success", false)) {
    creator::showAlert("Failed", kImportFailed, {"Ok"});
    return;
  }
  const int64_t amount = json::integer(answer, "amount", 0, 0, 1000000);
  std::vector<std::string> buttons = {"Cancel"};
  if (amount > 0) buttons.push_back("View list");
  Json friends = json::array(answer, "friends");
  creator::showAlert("Success!", std::to_string(amount) + kImportSuccessTail, buttons,
                     [amount, friends](const engine::AlertResult& r) {
                       if (r.action != "clicked" || r.index != 2 || amount <= 0) return;
                       if (creator::isGameCenter() != true) return;
                       auto& g = core::globals();
                       creator::dispatchEvent("clearLocalTimersAndListeners");
                       creator::sceneStack::insert({{"prevScene", sceneward::getCurrScene()},
                                                    {"section", "importFriends"},
                                                    {"searchString", ""},
                                                    {"fetchUdid", g.udid},
                                                    {"fetchNick", g.nickname}});
                       g.importedFriends = friends;
                       sceneward::changeScene("friendslist", "overFromBottom");
                     });
}

void importFriends() {
  if (creator::isGameCenter() != true) return;
  engine::native().setActivityIndicator(true);
  creator::network_request(
      "findBrindlewickFriends",
      creator::RequestCallback([](const creator::ResponseEvent& e) { onImportAnswer(e.response); },
                               [](const creator::ResponseEvent&) { engine::native().setActivityIndicator(false); }),
      {{"udid", core::globals().udid}});
}

void openOptions() {
  creator::ActionSheetHeader header;
  header.label = "Social options";
  creator::ActionSheetOption import;
  import.id = "importBrindlewickFriends";
  import.label = "Import Brindlewick friends";
  import.fontSize = 16;
  creator::ActionSheetOption cancel;
  cancel.label = "Cancel";
  cancel.font = "bold";
  creator::showActionSheet(header, {{creator::CustomRow(makeOnlineRow), import}, {cancel}}, [](const Json& e) {
    if (json::string(e, "id") == "importBrindlewickFriends") importFriends();
  });
}

}  // namespace

void drawStatusText(const StatePtr& state) {
  auto group = state->group.lock();
  if (!group || !state->pmButton.lock()) return;
  const auto& g = core::globals();
  creator::delete_(state->statusText);
  auto text = engine::newGroup(state->pmButton.lock()->parent());
  text->id = "rightMenuStatusText";
  const std::string bold = creator::layout::font("bold");
  auto you = engine::newText("You are ", 0, 0, bold, 15, text.get());
  you->anchorX = 0;
  you->setFillColor(1, 1, 1);
  const bool online = g.onlineIndicator == 1;
  auto word = engine::newText(online ? "Online" : "Offline", you->contentWidth(), 0, bold, 15, text.get());
  word->anchorX = 0;
  word->id = "rightMenuStatusWord";
  word->setFillColor(online ? kGreen : kRed);
  text->anchorChildren = true;
  text->x = menuCentre() + 1;
  text->y = g.tabbarHeight / 2;
  creator::scaleToFit(text, {.width = menuWidth() - 80});
  state->statusText = text;
}

void drawPmBadge(const StatePtr& state) {
  auto button = state->pmButton.lock();
  creator::delete_(state->pmBadge);
  const int n = newPMCount();
  if (!button || button->isRemoved() || n == 0) return;
  auto badge = creator::makeBadge(std::to_string(n), 12, button->parent());
  badge->id = "rightMenuPMBadge";
  badge->xScale = badge->yScale = 0.55f;
  const float right = button->x + button->buttonWidth - 2;
  const float bottom = button->y + button->buttonHeight - 5;
  const auto b = badge->contentBounds();
  badge->x = right - b.width() / 2;
  badge->y = bottom - b.height() / 2;
  state->pmBadge = badge;
}

void buildBottomBar(const StatePtr& state, MenuGroup& group) {
  const auto& g = core::globals();
  auto bar = engine::newGroup(group.front.get());
  bar->id = "rightMenuBottomBar";
  bar->y = g._H - g.tabbarHeight;
  auto swallow = engine::newRect(0, 0, g._W, g.tabbarHeight, bar.get());
  swallow->anchorX = swallow->anchorY = 0;
  swallow->setFillColor(0, 0, 0, 0);
  swallow->isHitTestable = true;
  swallow->addTouchListener([](const engine::TouchEvent&) { return true; });
  swallow->addTapListener([](const engine::TapEvent&) { return true; });

  std::weak_ptr<MenuState> weak = state;
  widgets::ButtonOptions pm;
  pm.width = pm.height = kBarButtonSize;
  pm.default_ = "pmMenuBtn.png";
  pm.over = "pmMenuBtn-over.png";
  pm.left = menuLeft() + 10;
  pm.top = (g.tabbarHeight - kBarButtonSize) / 2;
  pm.id = "pm";
  pm.parent = bar.get();
  pm.onRelease = [weak](const engine::TouchEvent&) {
    if (auto s = weak.lock()) openMessages(s);
    return true;
  };
  state->pmButton = widgets::newButton(pm);

  widgets::ButtonOptions settings;
  settings.width = settings.height = kBarButtonSize;
  settings.default_ = "settingsBtnWhiteBig.png";
  settings.over = "settingsBtnWhiteBig-over.png";
  settings.left = g._W - 5 - kBarButtonSize;
  settings.top = (g.tabbarHeight - kBarButtonSize) / 2;
  settings.id = "settings";
  settings.parent = bar.get();
  settings.onRelease = [](const engine::TouchEvent&) {
    openOptions();
    return true;
  };
  widgets::newButton(settings);

  drawPmBadge(state);
  drawStatusText(state);
}

void onNewPMs(const StatePtr& state) {
  if (auto list = state->liveList()) {
    const Json& pms = core::globals().newPMs;
    for (auto& row : list->rows) {
      if (!row->id.is_string() || row->id.get<std::string>() != "userRow") continue;
      const std::string udid = json::text(row->data, "udid");
      bool listed = false;
      if (pms.is_array())
        for (const Json& u : pms)
          if (!udid.empty() && json::toText(u) == udid) listed = true;
      row->data["newPM"] = listed;
      row->reRender = true;
    }
    list->renderPass();
  }
  drawPmBadge(state);
}

}  // namespace right

namespace {

using engine::Json;

// The corner button's mark and badge, kept for the life of the button's scene.
struct CornerMark {
  std::weak_ptr<engine::Group> group;
  std::weak_ptr<widgets::Button> button;
  std::shared_ptr<engine::Image> mark;
  engine::GroupPtr badge;
  transitions::Handle pulse;
};

void pulseMark(const std::shared_ptr<CornerMark>& m) {
  if (!m->mark || m->mark->isRemoved()) return;
  engine::TweenParams p;
  p.time = right::kMarkPulseTime;
  p.transition = engine::easing::inOutQuad;
  const float scale = 2.15f - m->mark->xScale;
  p.xScale = scale;
  p.yScale = scale;
  p.alpha = std::clamp(1.75f - m->mark->alpha, 0.f, 1.f);
  std::weak_ptr<CornerMark> weak = m;
  p.onComplete = [weak](const engine::ObjectPtr&) {
    if (auto mm = weak.lock()) pulseMark(mm);
  };
  m->pulse = transitions::to(m->mark, std::move(p));
}

void removeMark(CornerMark& m) {
  transitions::cancel(m.pulse);
  m.pulse = nullptr;
  creator::delete_(m.mark);
  creator::delete_(m.badge);
}

void drawMark(const std::shared_ptr<CornerMark>& m) {
  auto group = m->group.lock();
  auto button = m->button.lock();
  const auto& g = core::globals();
  const Json& pms = g.newPMs;
  const int n = pms.is_array() ? static_cast<int>(pms.size()) : 0;
  if (!group || group->isRemoved() || n == 0) {
    removeMark(*m);
    return;
  }
  const float size = g.cornerBtnsSize;
  float left = g._W - 10 - size, top = g.statusBarHeight + g.toolbarHeight / 2 - size / 2;
  float w = size, h = size;
  if (button) {
    left = button->x;
    top = button->y;
    w = button->buttonWidth;
    h = button->buttonHeight;
  }
  if (!m->mark || m->mark->isRemoved()) {
    const float k = size / 40;
    m->mark = engine::newImageRect("socialbtn-newpm.png", engine::BaseDir::Resource, 19 * k, 16 * k, group.get());
    if (m->mark) {
      m->mark->id = "newPM";
      m->mark->x = left + w / 2 + 0.5f * k;
      m->mark->y = top + h / 2;
      m->mark->alpha = 0;
      pulseMark(m);
    }
  }
  creator::delete_(m->badge);
  m->badge = creator::makeBadge(std::to_string(n), 14, group.get());
  m->badge->id = "newPMBadge";
  m->badge->xScale = m->badge->yScale = 0.6f;
  m->badge->x = left + w - 8;
  m->badge->y = top + h - 6;
}

}  // namespace

void addNewMessageMarker(const engine::GroupPtr& buttonGroup) {
  if (!buttonGroup) return;
  auto m = std::make_shared<CornerMark>();
  m->group = buttonGroup;
  for (auto& c : buttonGroup->children())
    if (auto b = std::dynamic_pointer_cast<widgets::Button>(c)) {
      m->button = b;
      break;
    }
  drawMark(m);
  creator::addRuntimeListener("updateNewPMs", [m](Json&) { drawMark(m); });
  creator::addRuntimeListener("clearLocalTimersAndListeners", [m](Json& e) {
    transitions::cancel(m->pulse);
    m->pulse = nullptr;
    creator::removeRuntimeListener("updateNewPMs");
    creator::removeRuntimeListener("clearLocalTimersAndListeners",
                                   static_cast<int>(engine::json::integer(e, "self_listenerid", 0)));
  });
}

}  // namespace menu
