/*
 * Shows a loading row while the backend is asked for the settings, then swaps it for one row per
 * setting. Each setting row's `data` is its state: `value` decides whether a switch or a spinner
 * is drawn, and a change is made by writing `value` and redrawing the row. Turning a switch writes
 * "loading" and sends a request, whose answer writes `value` again. The request callbacks hold the
 * list weakly and give up when it has gone.
 */
#include "social/settings/notification_settings.h"

#include <memory>
#include <string>

#include "core/creator/alerts.h"
#include "core/creator/builders/action_sheet.h"
#include "core/creator/builders/display_basics.h"
#include "core/creator/builders/toolbar.h"
#include "core/creator/request.h"
#include "core/creator/scene_stack.h"
#include "core/globals.h"
#include "core/rateapp.h"
#include "social/settings/back_button.h"
#include "social/settings/list_screen.h"
#include "social/settings/separators.h"
#include "ui/menu/menu.h"
#include "ui/menu/side_menus.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"
#include "ui/switch.h"
#include "ui/widgets/table_view.h"

namespace social {
namespace {

using engine::Json;
namespace json = engine::json;

constexpr const char* kSpacingRowId = "spacingRow";
constexpr const char* kLoadingRowId = "loadingRow";
constexpr const char* kSettingRowId = "settingRow";
constexpr float kSpacingRowHeight = 56;
constexpr float kRowHeight = 50;
constexpr float kLeftSpacing = 16;
constexpr float kSwitchFromRight = 40;
constexpr float kSwitchScale = 0.9f;
constexpr float kSpinnerAlpha = 0.75f;
constexpr float kLabelSize = 15;

void renderSetting(const widgets::RowEvent& e, const std::weak_ptr<widgets::TableView>& weakList);

// The row that shows the setting `id`, or null when it has gone.
widgets::RowPtr settingRow(widgets::TableView& list, const Json& id) {
  // Matching on the stored setting id, not on an index or a kept row, lets a late answer find its
  // row again or learn that it has gone.
  for (const auto& row : list.rows)
    if (row && row->id == kSettingRowId && json::member(row->data, "setting") == id) return row;
  return nullptr;
}

void redraw(widgets::TableView& list, const widgets::RowPtr& row) {
  row->reRender = true;
  list.renderPass();
}

// The switch of a setting was turned: the row waits with a spinner for the state that the backend names.
void turned(const std::weak_ptr<widgets::TableView>& weakList, const Json& id, const toggleSwitch::SwitchPtr& sw) {
  // Anything but a JSON true ends here, before the row is touched or a request is sent.
  if (creator::isGameCenter() != Json(true)) return;
  auto list = weakList.lock();
  if (!list) return;
  auto row = settingRow(*list, id);
  if (!row) return;
  sw->isVisible = false;
  // With "loading" renderSetting draws a spinner in place of the switch, so the setting can't be
  // turned again until an answer brings "yes" or "no".
  row->data["value"] = "loading";
  redraw(*list, row);
  creator::network_request("setNotificationSettings",
                           [weakList, id](const creator::ResponseEvent& event) {
                             // List and row are looked up afresh, because the scene may have
                             // closed while the request was under way.
                             auto list = weakList.lock();
                             if (!list || list->isRemoved()) return;
                             auto row = settingRow(*list, id);
                             if (!row) return;
                             row->data["value"] = settingValueFromAnswer(event.response);
                             redraw(*list, row);
                           },
                           {{"setting", id}, {"udid", core::globals().udid}});
}

void renderSetting(const widgets::RowEvent& e, const std::weak_ptr<widgets::TableView>& weakList) {
  const auto& g = core::globals();
  auto label = engine::newText(json::text(e.data, "label"), kLeftSpacing, e.row->height / 2, g.fonts.light, kLabelSize,
                               e.view.get());
  label->anchorX = 0;
  label->setFillColor(g.UIDefaultTextColor);
  // In a row 320 wide and 50 high, the switch or spinner is placed at x = 280, y = 25.
  const float x = e.row->width - kSwitchFromRight, y = e.row->height / 2;
  const std::string value = json::text(e.data, "value");
  if (value == "loading") {
    if (auto spinner = darkSpinner(x, y, e.view.get())) {
      spinner->xScale = spinner->yScale = kSwitchScale;
      spinner->alpha = kSpinnerAlpha;
    }
  } else {
    const Json id = json::member(e.data, "setting");
    // The handler captures the weak pointer, since a switch inside the list that held it strongly
    // could keep the list alive.
    auto sw =
        toggleSwitch::new_([weakList, id](const toggleSwitch::SwitchEvent& se) { turned(weakList, id, se.target); },
                           value, weakList.lock(), e.view.get());
    sw->x = x;
    sw->y = y;
    sw->xScale = sw->yScale = kSwitchScale;
    sw->fields["setting"] = id;
    sw->fields["index"] = e.index;
  }
  addRowLines(*e.view, *e.row, kLeftSpacing);
}

void fillSettings(widgets::TableView& list, const Json& answer) {
  // Passing the row count asks for the last row, which is deleted only if it is the loading row.
  // The spacing row stays on top, and an empty `settings` adds nothing below it.
  if (auto last = list.rowAt(static_cast<int>(list.rows.size())); last && last->id == kLoadingRowId)
    list.deleteRow(last);
  // Entries that aren't objects are dropped before the rows are built, so the line flags count
  // only rows that are inserted. If one of three entries is dropped, the first row gets the top
  // line and a "half" bottom line, and the second gets the full bottom line.
  Json entries = Json::array();
  for (const Json& entry : json::array(answer, "settings"))
    if (entry.is_object()) entries.push_back(entry);
  for (size_t i = 0; i < entries.size(); ++i) {
    widgets::RowOptions row;
    row.id = kSettingRowId;
    row.height = kRowHeight;
    row.data = {{"setting", json::member(entries[i], "id")},
                {"label", json::text(entries[i], "label")},
                {"value", json::text(entries[i], "value")},
                {"topLine", i == 0},
                {"bottomLine", bottomLineFor(i, entries.size())}};
    // Rows go in without being drawn one by one; the single renderPass after the loop draws them
    // together.
    row.skipRender = true;
    list.insertRow(row);
  }
  list.renderPass();
}

}  // namespace

// The match is exact, so "on" or an empty answer gives "loading".
std::string settingValueFromAnswer(const std::string& answer) {
  if (answer == "On") return "yes";
  if (answer == "Off") return "no";
  return "loading";
}

engine::ObjectPtr newNotificationSettings(const Json&) {
  const auto& g = core::globals();
  const ListScreenFrame frame = newListScreenFrame();

  const float top = g.statusBarHeight + g.toolbarHeight;
  // The render callback has to be in the options before the list exists, so it shares this holder,
  // which is filled right after the list is made and before the first row goes in. The pointer
  // inside is weak, so the list's own callback doesn't keep the list alive.
  auto weakList = std::make_shared<std::weak_ptr<widgets::TableView>>();
  widgets::TableViewOptions o;
  o.onRowRender = [weakList](const widgets::RowEvent& e) {
    if (e.id == kLoadingRowId) {
      renderSpinnerRow(e, kFetchingNotificationSettings, kLabelSize);
    } else if (e.id == kSettingRowId) {
      renderSetting(e, *weakList);
    }
  };
  auto list = newScreenList(frame, top, o);
  *weakList = list;

  // The render callback has no branch for this row's id, so it stays an empty gap of 56 above the
  // settings.
  widgets::RowOptions spacing;
  spacing.id = kSpacingRowId;
  spacing.height = kSpacingRowHeight;
  spacing.rowColor = engine::Color{0, 0, 0, 0};
  list->insertRow(spacing);
  widgets::RowOptions loading;
  loading.id = kLoadingRowId;
  loading.height = kRowHeight;
  list->insertRow(loading);

  // Sent once the loading row is in place, because fillSettings expects to find it last when the
  // answer comes.
  creator::network_request("getNotificationSettings",
                           [weak = *weakList](const creator::ResponseEvent& event) {
                             auto list = weak.lock();
                             if (list && !list->isRemoved()) fillSettings(*list, creator::decodeAnswer(event));
                           },
                           {{"udid", g.udid}});

  auto toolbar = addScreenToolbar(frame, list, kNotificationSettingsTitle);
  addBackButton(*toolbar, "notificationSettingsBack", frame.prevScene);

  menu::addSideMenus(*frame.root, frame.everything);
  return frame.root;
}

void registerNotificationSettingsScene() {
  sceneward::registerScene(kNotificationSettingsScene, newNotificationSettings);
}

}  // namespace social
