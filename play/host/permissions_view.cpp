// The permissions row of the hosting screen and the sheet of one group.
#include <algorithm>
#include <cmath>
#include <memory>

#include "core/creator/alerts.h"
#include "core/creator/builders/display_basics.h"
#include "core/creator/builders/input_windows.h"
#include "core/creator/text.h"
#include "core/globals.h"
#include "core/transitions.h"
#include "engine/runtime.h"
#include "engine/timer.h"
#include "engine/touch.h"
#include "engine/transition.h"
#include "play/host/permissions.h"
#include "ui/openGLTextfield.h"
#include "ui/widgets/button.h"
#include "ui/widgets/table_view.h"

namespace play::host {
namespace {

using engine::Json;
namespace json = engine::json;

constexpr float kMargin = 6;
constexpr float kGroupsListHeight = 123.5f;
constexpr float kGroupRowHeight = 24;
constexpr float kGroupButtonSize = 20;
constexpr float kHandOverOvershoot = 20;
// The bar, the name field and the command list are stacked, so the sheet is 40 + 50 + 300 = 390
// high.
constexpr float kSheetBarHeight = 40;
constexpr float kSheetFieldHeight = 50;
constexpr float kCommandListHeight = 300;
constexpr float kSelectRowHeight = 36;
constexpr float kSheetCloseDistance = 40;
constexpr double kSheetSlideMs = 320;
const engine::Color kLightGrey{240 / 255.f, 240 / 255.f, 240 / 255.f, 1};
const engine::Color kPressedGrey{217 / 255.f, 217 / 255.f, 217 / 255.f, 1};
const engine::Color kMarkedGreen{237 / 255.f, 252 / 255.f, 237 / 255.f, 1};
const engine::Color kWhite{1, 1, 1, 1};

std::string font(const char* role) { return creator::layout::font(role); }

// Timers, alerts and input windows can call back after the user has left the screen, so the
// callbacks below that change the form or open something check this again before they act.
bool current(const GroupsRowContext& ctx) { return core::globals().session == ctx.session; }

// Rows and lists are drawn afresh on the next turn: the change often comes from an event of the very list
// whose view the drawing replaces.
void later(std::function<void()> fn) { engine::timer::performWithDelay(0, std::move(fn)); }

void rerenderPermissionsRow(const GroupsRowContext& ctx) {
  later([ctx] {
    // The list and the row are looked up when the timer fires, not when the change happens, since
    // both may be gone by then. The row's data stays with it, and with that the scroll place saved
    // under "rowPos".
    auto list = ctx.list.lock();
    if (!list || !current(ctx)) return;
    if (auto row = list->findRow("permissionsRow")) {
      row->reRender = true;
      list->renderPass();
    }
  });
}

void formChanged(const GroupsRowContext& ctx) {
  if (ctx.onFormChanged) ctx.onFormChanged();
}

// Odd positions are white and even ones grey. The header above position 1 is grey too, so the
// stripes alternate from the top.
engine::Color groupRowColor(int position) { return position % 2 == 1 ? kWhite : kLightGrey; }

// A small image button inside a list: a drag of more than 1 px gives the touch to the list, a release acts.
widgets::ButtonPtr listButton(const std::string& image, const std::string& id, float left, float top, float width,
                              float height, engine::Group* parent, std::weak_ptr<widgets::TableView> list,
                              std::function<void()> onRelease) {
  widgets::ButtonOptions o;
  o.default_ = image + ".png";
  o.over = image + "-over.png";
  o.width = width;
  o.height = height;
  o.left = left;
  o.top = top;
  o.id = id;
  o.parent = parent;
  // The closure is kept by a button that sits in a row of this very list, so it holds the list
  // weakly; a strong pointer would let the list keep itself alive.
  o.onEvent = [list, onRelease](const engine::TouchEvent& e) {
    if (e.phase == "moved" && (std::abs(e.x - e.xStart) > 1 || std::abs(e.y - e.yStart) > 1)) {
      if (auto l = list.lock()) l->takeFocus(e);
    } else if (e.phase == "release" && onRelease) {
      onRelease();
    }
    return true;
  };
  return widgets::newButton(o);
}

// ---- adding a group ----

void openAddGroupWindow(const GroupsRowContext& ctx) {
  creator::InputWindowOptions o{};
  o.maxLength = static_cast<int>(kGroupNameLimit);
  o.initialLabel = "Group name";
  o.initialFont = font("lightItalic");
  o.callback = [ctx](const std::string& typed) {
    auto form = ctx.form.lock();
    if (!form || !current(ctx)) return;
    // Cut before the check, so the name that is checked is exactly the one that is stored. Cutting
    // later could turn a free name into one already in use.
    const std::string name = creator::cutToBytes(typed, kGroupNameLimit);
    if (auto problem = checkNewGroupName(*form, name); problem != GroupNameProblem::None) {
      const FormProblem alert = groupNameAlert(problem);
      creator::showAlert(alert.header, alert.message, {"Ok"}, [ctx](const engine::AlertResult&) {
        // Opens a new input window after the alert, so the user goes round until the name is
        // accepted or the window is left.
        if (current(ctx)) openAddGroupWindow(ctx);
      });
      return;
    }
    addGroup(*form, name);
    // The group is already in the form at this point, which the sheet relies on: it reads the
    // group's commands from the form when it opens.
    rerenderPermissionsRow(ctx);
    formChanged(ctx);
    openGroupSheet(ctx, name);
  };
  creator::makeInputWindow(nullptr, "Add group name", "Set a name to the new group", o);
}

void onAddPressed(const GroupsRowContext& ctx) {
  if (ctx.hosting || !current(ctx)) return;
  if (auto list = ctx.list.lock()) {
    if (auto row = list->findRow("permissionsRow")) list->scrollToIndex(row->index, 200);
  }
  // The wait equals the 200 ms of the scroll, so the window opens once the row has come to rest.
  // The user may leave in the meantime, hence the second check inside.
  engine::timer::performWithDelay(200, [ctx] {
    if (current(ctx)) openAddGroupWindow(ctx);
  });
}

void onDeletePressed(const GroupsRowContext& ctx, const std::string& name) {
  if (ctx.hosting || !current(ctx)) return;
  creator::showAlert("Delete group", "Remove this permissions group '" + name + "'?", {"Cancel", "Remove"},
                     [ctx, name](const engine::AlertResult& r) {
                       auto form = ctx.form.lock();
                       // Button indexes count from 1, so 2 is "Remove". "Cancel", or an alert
                       // closed in any other way, leaves the group alone.
                       if (!form || !current(ctx) || r.action != "clicked" || r.index != 2) return;
                       // deleteGroup looks the name up again, because the form may have changed
                       // while the alert was open; when it refuses, nothing is redrawn.
                       if (deleteGroup(*form, name)) {
                         rerenderPermissionsRow(ctx);
                         formChanged(ctx);
                       }
                     });
}

void onGroupChosen(const GroupsRowContext& ctx, int position, const std::string& name) {
  if (ctx.hosting || !current(ctx)) return;
  if (position == 1) {
    // The owner group is the host's, and the host may use every command.
    creator::showAlert(name, "Host is able to use all commands.", {"Ok"});
    return;
  }
  openGroupSheet(ctx, name);
}

// ---- the inner list of groups ----

void renderGroupRow(const GroupsRowContext& ctx, const widgets::RowEvent& r,
                    const std::weak_ptr<widgets::TableView>& inner) {
  const auto& g = core::globals();
  // Falls back to the width that renderPermissionsRow gives the inner list when the event carries
  // no parent.
  const float width = r.parent ? r.parent->content->maskWidth : g._W - 2 * kMargin;
  if (r.id == "groupsHeader") {
    auto label = engine::newText("Groups", 10, kGroupRowHeight / 2, font("bold"), 14, r.view.get());
    label->anchorX = 0;
    label->setFillColor(g.UIDefaultTextColor);
    listButton("hostNewServer-addGroupBtn", "addGroupButton", width - kGroupButtonSize - 4,
               (kGroupRowHeight - kGroupButtonSize) / 2, kGroupButtonSize, kGroupButtonSize, r.view.get(), inner,
               [ctx] { onAddPressed(ctx); });
    return;
  }
  // Group rows have their position, counted from 1, as id; only the header's id is text. The same
  // number picks the row's colour and its buttons.
  const int position = static_cast<int>(json::toInteger(r.id, 0, 0, 1000));
  const std::string name = json::text(r.data, "name");
  auto label = engine::newText(name, 10, kGroupRowHeight / 2, font("regular"), 13, r.view.get());
  label->anchorX = 0;
  label->setFillColor(g.UIDefaultTextColor);
  // Buttons are laid out from the right edge inwards. In a row 308 wide the edit button starts at
  // 308 - 20 - 4 = 284 and the delete button at 284 - 26 = 258.
  float right = width - kGroupButtonSize - 4;
  // The owner row gets no edit button; tapping the row itself still reaches onGroupChosen, which
  // shows the alert about the host.
  if (position >= 2) {
    listButton("hostNewServer-editGroupBtn", "editGroupButton", right, (kGroupRowHeight - kGroupButtonSize) / 2,
               kGroupButtonSize, kGroupButtonSize, r.view.get(), inner,
               [ctx, position, name] { onGroupChosen(ctx, position, name); });
    right -= kGroupButtonSize + 6;
  }
  auto form = ctx.form.lock();
  if (form && isDeletableGroup(*form, static_cast<std::size_t>(position))) {
    listButton("hostNewServer-deleteGroupBtn", "deleteGroupButton", right, (kGroupRowHeight - kGroupButtonSize) / 2,
               kGroupButtonSize, kGroupButtonSize, r.view.get(), inner, [ctx, name] { onDeletePressed(ctx, name); });
  }
}

void onGroupRowEvent(const GroupsRowContext& ctx, const widgets::RowEvent& r) {
  if (ctx.hosting || r.id == "groupsHeader" || !r.row) return;
  const int position = static_cast<int>(json::toInteger(r.id, 0, 0, 1000));
  if (r.phase == "press") {
    if (r.background) r.background->setFillColor(kPressedGrey);
    return;
  }
  // Phases other than "press" put the stripe colour back, so a touch that turns into a scroll does
  // not leave the row looking pressed.
  if (r.background) r.background->setFillColor(groupRowColor(position));
  if (r.phase == "tap" || r.phase == "release") {
    // The name is copied out now, because the event and its row may no longer exist when the
    // delayed call runs.
    const std::string name = json::text(r.data, "name");
    later([ctx, position, name] { onGroupChosen(ctx, position, name); });
  }
}

// ---- the sheet ----

struct Sheet {
  GroupsRowContext ctx;
  // The key for the form functions, so it must follow a successful rename at once; the text being
  // typed reaches only the title.
  std::string name;  // the group's current name
  std::weak_ptr<engine::Group> overlay, panel;
  std::weak_ptr<engine::Rect> backdrop, topArea;
  std::weak_ptr<engine::Text> title;
  std::weak_ptr<widgets::TableView> commands;
  std::weak_ptr<openGLTextfield::TextField> field;
  // The panel's y when fully open: the screen height less 390, so 90 on a screen 480 high.
  float restY = 0;
  // How far the finger has pulled the panel below restY; never negative.
  float drag = 0;
  // Set once and not taken back: from then on drags are swallowed and a second close does nothing,
  // so the closing slide is not disturbed.
  bool closing = false;
};
using SheetPtr = std::shared_ptr<Sheet>;

void setTitle(const Sheet& sheet, const std::string& name) {
  if (auto t = sheet.title.lock()) t->setText("Permissions for group " + name);
}

void closeSheet(const SheetPtr& sheet) {
  if (sheet->closing) return;
  sheet->closing = true;
  auto overlay = sheet->overlay.lock();
  auto panel = sheet->panel.lock();
  auto backdrop = sheet->backdrop.lock();
  if (!overlay || !panel) return;
  const float h = core::globals()._H;
  if (backdrop) {
    engine::TweenParams fade;
    fade.time = kSheetSlideMs;
    fade.alpha = 0;
    fade.transition = engine::easing::outCubic;
    transitions::to(backdrop, fade);
  }
  engine::TweenParams down;
  down.time = kSheetSlideMs;
  // Aims one screen height below the place where the finger let go: with a height of 480, restY 90
  // and a drag of 60 the panel goes from 150 to 630, well out of sight.
  down.y = sheet->restY + sheet->drag + h;
  down.transition = engine::easing::outCubic;
  // The panel is a child of the overlay, so its tween must not own the overlay; removing the
  // overlay at the end takes the whole sheet away.
  std::weak_ptr<engine::Group> weakOverlay = overlay;
  down.onComplete = [weakOverlay](const engine::ObjectPtr&) {
    if (auto o = weakOverlay.lock()) engine::remove(o);
  };
  transitions::to(panel, down, true);
}

// Moves the panel to restY + dip within 100 ms. With dip 8 a second call with 0 follows on
// completion and ends the chain. On a screen 480 high the backdrop goes to 1 - 8 / 480, about
// 0.98, and back to 1.
void settleSheet(const SheetPtr& sheet, float dip) {
  auto panel = sheet->panel.lock();
  auto backdrop = sheet->backdrop.lock();
  if (!panel) return;
  const float h = core::globals()._H;
  engine::TweenParams back;
  back.time = 100;
  back.y = sheet->restY + dip;
  back.transition = engine::easing::outCubic;
  if (dip > 0) {
    // A tap on the sheet makes it dip and come back, to show that it can be dragged away.
    std::weak_ptr<Sheet> weak = sheet;
    back.onComplete = [weak](const engine::ObjectPtr&) {
      if (auto s = weak.lock()) settleSheet(s, 0);
    };
  }
  transitions::to(panel, back);
  if (backdrop) {
    engine::TweenParams tint;
    tint.time = 100;
    tint.alpha = 1 - dip / h;
    tint.transition = engine::easing::outCubic;
    transitions::to(backdrop, tint);
  }
}

// Dragging the sheet: only downwards; the backdrop lightens as the sheet goes; a release past 40 px closes it.
bool dragSheet(const SheetPtr& sheet, const engine::TouchEvent& e) {
  if (sheet->closing) return true;
  auto panel = sheet->panel.lock();
  auto top = sheet->topArea.lock();
  if (!panel) return true;
  const float h = core::globals()._H;
  if (e.phase == "began") {
    // The focus goes to the top area whichever object was touched, so a drag begun on the backdrop
    // or the close button continues in the top area's listener.
    if (top) engine::rt().touch().setFocus(top, e.id);
    sheet->drag = 0;
    return true;
  }
  if (e.phase == "moved") {
    if (top) engine::rt().touch().setFocus(top, e.id);
    // Pulling upwards counts as 0, so the panel cannot rise above its resting place. On a screen
    // 480 high a pull of 120 gives the backdrop an alpha of 0.75.
    sheet->drag = std::max(0.f, e.y - e.yStart);
    panel->y = sheet->restY + sheet->drag;
    if (auto b = sheet->backdrop.lock()) b->alpha = 1 - sheet->drag / h;
    return true;
  }
  if (e.phase == "ended" || e.phase == "cancelled") {
    // Releases the focus before deciding what to do; otherwise later events of this touch id would
    // still go to the top area.
    engine::rt().touch().setFocus(nullptr, e.id);
    const float d = sheet->drag;
    // Strictly more than the limit: 40 px springs back, 41 closes. A cancelled touch is judged the
    // same way.
    if (d > kSheetCloseDistance) {
      closeSheet(sheet);
    } else {
      sheet->drag = 0;
      // A distance of 0 means a tap or an upward pull and gives the 8 px dip; any other short drag
      // just slides back.
      settleSheet(sheet, d == 0 ? 8 : 0);
    }
  }
  return true;
}

// Measures by laying out a real text object and removing it again. Row heights are needed when the
// rows are inserted, before their texts are drawn.
float wrappedHeight(const std::string& text, const std::string& f, float size, float width) {
  engine::TextOptions o;
  o.text = text;
  o.font = f;
  o.fontSize = size;
  o.width = width;
  auto t = engine::newText(o);
  const float height = t->height();
  engine::remove(t);
  return height;
}

void markRow(const widgets::RowPtr& row, bool marked) {
  // The colour is stored on the row and also put on its background when there is one, since a row
  // that is not drawn at the moment may have no view.
  row->setRowColor(marked ? kMarkedGreen : kWhite);
  if (row->view && row->view->background) row->view->background->setFillColor(row->rowColor());
}

void refreshCommandRows(const Sheet& sheet) {
  auto list = sheet.commands.lock();
  auto form = sheet.ctx.form.lock();
  if (!list || !form) return;
  const auto ids = groupCommands(*form, sheet.name);
  for (const auto& row : list->rows) {
    // The row with the two buttons is skipped because it stands for no command and must keep its
    // own colour.
    if (!row->id.is_string() || row->id == "selectRow") continue;
    markRow(row, std::find(ids.begin(), ids.end(), row->id.get<std::string>()) != ids.end());
  }
}

void buildCommandList(const SheetPtr& sheet, engine::Group* panel, float top) {
  const auto& g = core::globals();
  widgets::TableViewOptions o;
  o.id = "groupCommands";
  o.parent = panel;
  o.top = top;
  o.width = g._W;
  o.height = kCommandListHeight;
  o.isCropped = true;
  o.noLines = true;
  o.hideScrollBar = true;
  std::weak_ptr<Sheet> weak = sheet;
  auto list = widgets::newTableView(o);
  // The list stores the closures that use this pointer, so a strong one would form a cycle.
  std::weak_ptr<widgets::TableView> weakList = list;
  sheet->commands = list;
  const float textWidth = g._W - 48;

  list->onRowRender = [weak, weakList, textWidth](const widgets::RowEvent& r) {
    auto s = weak.lock();
    if (!s) return;
    const auto& g = core::globals();
    if (r.id == "selectRow") {
      auto pick = [weak](bool all) {
        auto s = weak.lock();
        auto form = s ? s->ctx.form.lock() : nullptr;
        // `form` is null when the sheet is gone as well, so this one test also covers the `s` used
        // after it.
        if (!form || !current(s->ctx)) return;
        all ? selectAllCommands(*form, s->name) : deselectAllCommands(*form, s->name);
        // Recolouring the existing rows is enough, as their texts do not depend on the marks, and
        // the list keeps its scroll place.
        refreshCommandRows(*s);
        formChanged(s->ctx);
      };
      // Both buttons are 60 wide and end 12 px from the right edge with a gap of 6: on a width of
      // 320 they start at 182 and 248.
      listButton("permissions-selectAll", "selectAllButton", g._W - 2 * 60 - 18, 6, 60, 24, r.view.get(), weakList,
                 [pick] { pick(true); });
      listButton("permissions-deselectAll", "deselectAllButton", g._W - 60 - 12, 6, 60, 24, r.view.get(), weakList,
                 [pick] { pick(false); });
      return;
    }
    const auto& commands = g.commands;
    const auto at = static_cast<std::size_t>(json::integer(r.data, "at", 0, 0, 1000));
    // The row holds just an index into the command table, which is read again at drawing time; an
    // index past its end leaves the row blank.
    if (at >= commands.size()) return;
    const auto& c = commands[at];
    auto command = engine::newText(c.command, 14, 8, font("bold"), 14, r.view.get());
    command->anchorX = 0;
    command->anchorY = 0;
    command->setFillColor(g.UIDefaultTextColor);
    engine::TextOptions d;
    d.parent = r.view.get();
    d.text = c.description;
    d.font = font("light");
    d.fontSize = 14;
    d.width = textWidth;
    d.x = 14;
    d.y = 26;
    auto desc = engine::newText(d);
    desc->anchorX = 0;
    desc->anchorY = 0;
    desc->setFillColor(g.UIDefaultTextColor);
    d.text = "Usage: " + c.usage;
    d.font = font("lightItalic");
    d.fontSize = 12;
    // Depends on the laid-out height of the description: one that is 34 high puts the usage line
    // at 26 + 34 + 2 = 62.
    d.y = 26 + desc->height() + 2;
    auto usage = engine::newText(d);
    usage->anchorX = 0;
    usage->anchorY = 0;
    usage->setFillColor(g.UIDefaultTextColor);
  };
  list->onRowEvent = [weak](const widgets::RowEvent& r) {
    auto s = weak.lock();
    auto form = s ? s->ctx.form.lock() : nullptr;
    if (!form || r.id == "selectRow" || !r.id.is_string() || !r.row) return;
    if (r.phase == "press") {
      if (r.background) r.background->setFillColor(kPressedGrey);
      return;
    }
    if (r.phase == "tap" || r.phase == "release") {
      if (!current(s->ctx)) return;
      // The return value is the mark after the change, so the row is coloured from the form's
      // answer and not from what it showed before.
      const bool marked = toggleGroupCommand(*form, s->name, r.id.get<std::string>());
      markRow(r.row, marked);
      formChanged(s->ctx);
      return;
    }
    // Phases other than press, tap and release restore the colour from the form, because the press
    // has painted the row grey.
    const auto ids = groupCommands(*form, s->name);
    markRow(r.row, std::find(ids.begin(), ids.end(), r.id.get<std::string>()) != ids.end());
  };

  widgets::RowOptions select;
  select.id = "selectRow";
  select.height = kSelectRowHeight;
  select.skipRender = true;
  list->insertRow(select);
  auto form = sheet->ctx.form.lock();
  const auto ids = form ? groupCommands(*form, sheet->name) : std::vector<std::string>{};
  for (std::size_t i = 0; i < g.commands.size(); ++i) {
    const auto& c = g.commands[i];
    widgets::RowOptions r;
    r.id = c.id;
    // Ties the row to its place in the command table for drawing, while the id ties it to the
    // group's list.
    r.data = {{"at", i}};
    // Must use the same fonts, sizes and width as onRowRender, or texts would overlap the next
    // row. The 42 is made up of 26 above the description, 2 between the texts and 14 below.
    r.height = 42 + wrappedHeight(c.description, font("light"), 14, textWidth) +
               wrappedHeight("Usage: " + c.usage, font("lightItalic"), 12, textWidth);
    r.rowColor = std::find(ids.begin(), ids.end(), c.id) != ids.end() ? kMarkedGreen : kWhite;
    r.skipRender = true;
    list->insertRow(r);
  }
  // The rows were inserted with skipRender, so this one pass draws them together.
  list->renderPass();
}

void onNameEdited(const SheetPtr& sheet, const std::string& typed) {
  auto form = sheet->ctx.form.lock();
  if (!form || !current(sheet->ctx)) return;
  const std::string text = creator::cutToBytes(typed, kGroupNameLimit);
  // sheet->name is still the old name here and finds the group; the form is not touched unless the
  // result is Renamed.
  const RenameResult result = renameGroup(*form, sheet->name, text);
  if (result == RenameResult::Renamed) {
    // Without this, later toggles would go to the old name, for which groupList would create a
    // stray entry.
    sheet->name = text;
    setTitle(*sheet, text);
    rerenderPermissionsRow(sheet->ctx);
    formChanged(sheet->ctx);
    return;
  }
  if (result == RenameResult::InUse || result == RenameResult::Missing) {
    const FormProblem alert =
        groupNameAlert(result == RenameResult::InUse ? GroupNameProblem::InUse : GroupNameProblem::Missing);
    std::weak_ptr<Sheet> weak = sheet;
    creator::showAlert(alert.header, alert.message, {"Ok"}, [weak](const engine::AlertResult&) {
      auto s = weak.lock();
      auto field = s ? s->field.lock() : nullptr;
      // The field keeps the refused text so that the user can correct it; the keyboard is opened
      // again unless the sheet is closing or the screen has been left.
      if (field && !s->closing && current(s->ctx) && field->bg.activateTextfield) field->bg.activateTextfield();
    });
  }
  // Anything else keeps the group's name: the field and the title show it again.
  setTitle(*sheet, sheet->name);
  if (result != RenameResult::InUse && result != RenameResult::Missing) {
    // Not done for a refused name, which stays in the field for correction. It also matters for
    // Unchanged, where a text cut to 30 bytes can equal the old name while the field shows more.
    if (auto field = sheet->field.lock()) field->setText(sheet->name);
  }
}

}  // namespace

void renderPermissionsRow(const GroupsRowContext& ctx, const widgets::RowEvent& e) {
  const auto& g = core::globals();
  auto form = ctx.form.lock();
  if (!form || !e.view) return;
  const float width = g._W - 2 * kMargin;
  auto bg =
      engine::newRect(g._W / 2, kPermissionsRowHeight / 2, width, kPermissionsRowHeight - 2 * kMargin, e.view.get());
  bg->setFillColor(kWhite);
  bg->alpha = 0.75f;

  engine::TextOptions t;
  t.parent = e.view.get();
  t.text =
      "Assign permissions for users who join your server. Users who join will only be able to use the commands "
      "specified below.";
  t.font = font("regular");
  t.fontSize = 14;
  t.width = width - 20;
  t.align = "center";
  t.x = g._W / 2;
  t.y = kMargin + 8;
  auto intro = engine::newText(t);
  intro->anchorY = 0;
  intro->setFillColor(g.UIDefaultTextColor);
  // The same options are reused for the second text; what is not set again, such as the width and
  // the centring, carries over from the first.
  t.text = "Tap the rows to view what permissions they can use.";
  t.fontSize = 13;
  // The intro's anchorY of 0 makes its y the top edge, so the hint starts 6 px under the last
  // wrapped line however many lines there are.
  t.y = intro->y + intro->height() + 6;
  auto hint = engine::newText(t);
  hint->anchorY = 0;
  hint->setFillColor(g.UIDefaultTextColor);

  widgets::TableViewOptions o;
  o.id = "groupsList";
  o.parent = e.view.get();
  o.left = kMargin;
  // Placed from the row's lower edge: 240 - 6 - 123.5 = 110.5, which leaves the space above for
  // the two texts.
  o.top = kPermissionsRowHeight - kMargin - kGroupsListHeight;
  o.width = width;
  o.height = kGroupsListHeight;
  o.isCropped = true;
  o.noLines = true;
  o.hideScrollBar = true;
  std::weak_ptr<widgets::TableView> outer = ctx.list;
  o.listener = [outer](const widgets::ScrollEvent& s) {
    auto list = outer.lock();
    if (!list || !s.target) return;
    auto& content = *s.target->content;
    // Dragged more than 20 px past either end, the groups list springs back and the page takes the touch on.
    if (s.type == "contentTouch" && s.phase == "moved") {
      // With an upper limit of 0 the hand-over starts beyond y = 20; with a lower limit of -60 it
      // starts below -80.
      const bool pastTop = content.y > content.upperLimit + kHandOverOvershoot;
      const bool pastBottom = content.y < content.lowerLimit - kHandOverOvershoot;
      if (pastTop || pastBottom) {
        auto* inner = dynamic_cast<widgets::TableView*>(s.target);
        // The running scroll is stopped before the list is sent back to its limit, so the two
        // movements do not compete.
        if (inner) inner->stopScroll();
        const float limit = pastTop ? content.upperLimit : content.lowerLimit;
        if (inner) inner->scrollToY(limit, 200);
        engine::TouchEvent handed;
        handed.phase = "moved";
        handed.x = s.x;
        handed.y = s.y;
        // The start is set to the present point, so the page measures its drag from the hand-over
        // and does not jump by the distance already covered in the inner list.
        handed.xStart = s.x;
        handed.yStart = s.y;
        handed.id = s.id;
        list->takeFocus(handed);
      }
    }
    // The inner list's place is kept with the row, so a redrawn row opens where it was left.
    if (auto row = list->findRow("permissionsRow")) row->data["rowPos"] = content.y;
  };
  auto inner = widgets::newTableView(o);
  std::weak_ptr<widgets::TableView> weakInner = inner;
  inner->onRowRender = [ctx, weakInner](const widgets::RowEvent& r) { renderGroupRow(ctx, r, weakInner); };
  inner->onRowEvent = [ctx](const widgets::RowEvent& r) { onGroupRowEvent(ctx, r); };

  widgets::RowOptions header;
  header.id = "groupsHeader";
  header.height = kGroupRowHeight;
  header.rowColor = kLightGrey;
  header.skipRender = true;
  inner->insertRow(header);
  int position = 0;
  if (form->permissionsOrder.is_array()) {
    for (const Json& name : form->permissionsOrder) {
      // Counted before the type check, so a skipped entry still uses up a number and positions
      // keep matching permissionsOrder, as isDeletableGroup expects.
      ++position;
      if (!name.is_string()) continue;
      widgets::RowOptions r;
      r.id = position;
      r.data = {{"name", name}};
      r.height = kGroupRowHeight;
      r.rowColor = groupRowColor(position);
      r.skipRender = true;
      inner->insertRow(r);
    }
  }
  inner->renderPass();
  // Read back from what the scroll listener saved. Scrolled positions are negative; 0, also used
  // when nothing was saved, means the top and needs no scroll. It follows the inserts and the
  // drawing because an empty list has nowhere to scroll to.
  const float rowPos = static_cast<float>(json::number(e.data, "rowPos", 0, -100000, 0));
  if (rowPos != 0) inner->scrollToY(rowPos);
}

void openGroupSheet(const GroupsRowContext& ctx, const std::string& name) {
  auto form = ctx.form.lock();
  // Checked here as well as in the button handlers, because this function is also called directly
  // by other code and by the add-group window.
  if (!form || ctx.hosting || !current(ctx)) return;
  const auto& g = core::globals();
  auto sheet = std::make_shared<Sheet>();
  sheet->ctx = ctx;
  sheet->name = name;

  auto overlay = engine::newGroup();
  overlay->id = "groupSheet";
  sheet->overlay = overlay;
  auto backdrop = engine::newRect(g._W / 2, g._H / 2, g._W, g._H, overlay.get());
  backdrop->setFillColor(0, 0, 0, 0.4f);
  sheet->backdrop = backdrop;
  // The one strong capture of the sheet: it keeps the record alive after this function returns.
  // Made weak like the others, it would let the sheet die at once and the callbacks would do
  // nothing.
  backdrop->addTouchListener([sheet](const engine::TouchEvent& e) { return dragSheet(sheet, e); });

  const float panelHeight = kSheetBarHeight + kSheetFieldHeight + kCommandListHeight;
  auto panel = engine::newGroup(overlay.get());
  sheet->panel = panel;
  sheet->restY = g._H - panelHeight;
  auto top = engine::newRect(g._W / 2, (kSheetBarHeight + kSheetFieldHeight) / 2, g._W,
                             kSheetBarHeight + kSheetFieldHeight, panel.get());
  top->setFillColor(kWhite);
  sheet->topArea = top;
  // The top area's listener holds the sheet weakly: the sheet's record holds the area.
  std::weak_ptr<Sheet> weak = sheet;
  top->addTouchListener([weak](const engine::TouchEvent& e) {
    if (auto s = weak.lock()) return dragSheet(s, e);
    return true;
  });
  auto bar = engine::newRect(g._W / 2, kSheetBarHeight / 2, g._W, kSheetBarHeight, panel.get());
  bar->setFillColor(g.UIDefaultColor);
  auto title = engine::newText("Permissions for group " + name, 12, kSheetBarHeight / 2, font("bold"), 13, panel.get());
  title->anchorX = 0;
  title->setFillColor(1, 1, 1);
  sheet->title = title;

  widgets::ButtonOptions close;
  close.default_ = "close.png";
  close.over = "close-over.png";
  close.width = 24;
  close.height = 24;
  close.left = g._W - 24 - 10;
  close.top = (kSheetBarHeight - 24) / 2;
  close.id = "groupSheetClose";
  close.parent = panel.get();
  close.onEvent = [weak](const engine::TouchEvent& e) {
    auto s = weak.lock();
    if (!s) return true;
    if (e.phase == "moved" && std::abs(e.y - e.yStart) > 1) {
      engine::TouchEvent began = e;
      // The drag started on the button, so the sheet never saw its beginning. A copy with phase
      // "began" resets the distance and moves the focus to the top area, then the real event
      // applies the movement so far.
      began.phase = "began";
      dragSheet(s, began);
      dragSheet(s, e);
    } else if (e.phase == "release") {
      closeSheet(s);
    }
    return true;
  };
  widgets::newButton(close);

  openGLTextfield::TextFieldOptions f;
  f.id = "nameField";
  f.parent = panel.get();
  f.x = 12;
  f.y = kSheetBarHeight + 5;
  f.width = g._W - 24;
  f.height = kSheetFieldHeight - 10;
  f.topPadding = 4;  // the one line sits in the middle of the field
  f.font = font("regular");
  f.size = 20;
  f.defaultColor = g.UIDefaultTextColor;
  f.defaultLabel = name;
  f.initialLabel = "Group name";
  f.initialFont = font("lightItalic");
  f.initialColor = engine::Color{g.UIDefaultTextColor.r, g.UIDefaultTextColor.g, g.UIDefaultTextColor.b, 0.5f};
  f.displayInitialLabel = name.empty();
  f.customReturnKey = "done";
  f.maxLength = kGroupNameLimit;
  f.giveTouchOnMove = top;
  f.updateFakeLabelOnEdit = true;
  // Typing changes just the title; the form is renamed once, when editing finishes, so half-typed
  // names are never checked or stored.
  f.onEditedCallback = [weak](const openGLTextfield::FieldEvent& e) {
    if (auto s = weak.lock()) setTitle(*s, e.text);
  };
  f.onFinishedCallback = [weak](const openGLTextfield::FieldEvent& e) {
    if (auto s = weak.lock()) onNameEdited(s, e.text);
  };
  sheet->field = openGLTextfield::newTextField({}, f);
  auto underline = engine::newRect(g._W / 2, kSheetBarHeight + kSheetFieldHeight - 4, g._W - 24, 1, panel.get());
  underline->setFillColor(g.UIDefaultColor);

  buildCommandList(sheet, panel.get(), kSheetBarHeight + kSheetFieldHeight);

  // It slides up from one screen height below while the backdrop fades in.
  backdrop->alpha = 0;
  // The starting places are set before the tweens are made, so each runs from hidden to shown: on
  // a screen 480 high the panel goes from 90 + 480 = 570 up to 90.
  panel->y = sheet->restY + g._H;
  engine::TweenParams fade;
  fade.time = kSheetSlideMs;
  fade.alpha = 1;
  fade.transition = engine::easing::inOutQuad;
  transitions::to(backdrop, fade);
  engine::TweenParams up;
  up.time = kSheetSlideMs;
  up.y = sheet->restY;
  up.transition = engine::easing::inOutQuad;
  transitions::to(panel, up, true);
}

}  // namespace play::host
