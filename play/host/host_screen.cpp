/*
 * Runs the screen on which a room is set up, and which shows the form dimmed and locked while a
 * room is hosted. newHost() raises the session number, makes a HostVisit and builds a list whose
 * rows draw themselves from the visit's form. Touches change the form through the form functions
 * and then mark the affected rows for redrawing; work that would destroy the row being touched
 * waits for a timer. Callbacks mostly hold the visit weakly, and several compare its session, so
 * late ones do nothing. HOST and CLOSE SERVER go out through two slots, and leaveHostScreen() is
 * the common way out.
 */
#include "play/host/host_screen.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>

#include "core/creator/alerts.h"
#include "core/creator/app_data.h"
#include "core/creator/builders/display_basics.h"
#include "core/creator/builders/toolbar.h"
#include "core/creator/event_bus.h"
#include "core/creator/scene_stack.h"
#include "core/creator/text.h"
#include "core/globals.h"
#include "core/transitions.h"
#include "engine/runtime.h"
#include "engine/timer.h"
#include "engine/touch.h"
#include "engine/transition.h"
#include "play/host/invite.h"
#include "play/host/permissions.h"
#include "play/main/adverts.h"
#include "ui/menu/menu.h"
#include "ui/menu/side_menus.h"
#include "ui/openGLTextfield.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"
#include "ui/widgets/table_view.h"

namespace play::host {
namespace {

using engine::Json;
namespace json = engine::json;

constexpr float kMargin = 6;
constexpr float kHeaderHeight = 30;
constexpr float kSetupRowHeight = 50;
constexpr float kDeleteWidth = 60;
constexpr float kSidePageWidth = 60;
// The blank row at the list's end has this height, and newHost() takes 576 of it back through the
// list's negative bottom padding, which leaves 24. Both places use the constant, so the remainder
// holds if it changes.
constexpr float kBottomPadding = 600;
const engine::Color kHostingRed{208 / 255.f, 46 / 255.f, 46 / 255.f, 1};
const engine::Color kPickedBg{209 / 255.f, 228 / 255.f, 195 / 255.f, 1};
const engine::Color kPickedSquare{95 / 255.f, 200 / 255.f, 24 / 255.f, 1};
const engine::Color kPlaceholderGrey{0.75f, 0.75f, 0.75f, 1};
const engine::Color kPasswordOrange{240 / 255.f, 140 / 255.f, 30 / 255.f, 1};

// One visit of the screen: its form and the pieces later touches reach.
struct HostVisit {
  // Copied from the global counter when the visit begins. The counter goes up with a new visit, so
  // a stored number that differs marks an old one.
  int64_t session = 0;
  bool hosting = false;
  std::string prevScene;
  std::string section = "host";  // the scene property the friends requests carry
  HostForm form;
  std::weak_ptr<widgets::TableView> list;
  std::weak_ptr<engine::Group> sidePage;
  std::weak_ptr<engine::Group> overlay;   // the choose-password window while open
  bool touchWentVertical = false;         // the list's touch moved up or down first: it never moves the page
  bool touchWentSideways = false;         // the list's touch is drawing the side page in
  float pageOffset = 0;                   // how far the side page is drawn in (0 .. -kSidePageWidth)
  FriendsSectionPtr friends;              // the friends section and its invitations
  std::weak_ptr<engine::Group> closeBar;  // CLOSE SERVER, beside which INVITE appears
  transitions::Handle closePulse;         // the running step of CLOSE SERVER's pulse
};

std::string font(const char* role) { return creator::layout::font(role); }

// The scene the current visit was opened from: leaving returns there even when a later screen pushed
// scene properties of its own meanwhile.
std::string& openedFrom() {
  // Kept outside the visit because leaveHostScreen() is called without one. newHost() overwrites
  // it, so it holds the origin of the latest visit.
  static std::string scene;
  return scene;
}

// Timers ask this as well as locking the visit: an old visit may still be in memory for a while
// after a new one has begun.
bool current(const HostVisit& visit) { return core::globals().session == visit.session; }

// CLOSE SERVER's label grows to 1.1 and back, a second each way, for as long as the visit is current.
void pulseCloseLabel(const std::weak_ptr<HostVisit>& weak, const std::weak_ptr<engine::DisplayObject>& label,
                     bool grow) {
  auto v = weak.lock();
  auto l = label.lock();
  // This is where the endless pulse stops: when the visit or label is gone, or a newer visit has
  // started, no further step is made.
  if (!v || !l || l->isRemoved() || !current(*v)) return;
  engine::TweenParams step;
  step.time = 1000;
  step.transition = engine::easing::inOutQuad;
  step.xScale = step.yScale = grow ? 1.1f : 1.f;
  // Each finished step starts the next with grow turned round, so the targets run 1.1, 1, 1.1 and
  // so on. The captures are weak, so the animation keeps neither the visit nor the label alive.
  step.onComplete = [weak, label, grow](const engine::ObjectPtr&) { pulseCloseLabel(weak, label, !grow); };
  // The handle is replaced at every step, so cancelling closePulse always reaches the step now
  // running.
  v->closePulse = transitions::to(l, step);
}

void rerender(HostVisit& visit, const char* rowId) {
  auto list = visit.list.lock();
  // A list already destroyed or a row that does not exist is passed over, so callers may name
  // "serversRow" even when there are no saved set-ups.
  if (!list) return;
  if (auto row = list->findRow(rowId)) {
    row->reRender = true;
    list->renderPass();
  }
}

void rerenderForm(HostVisit& visit) {
  for (const char* id : {"serversRow", "newServerLabels", "optionsRow", "permissionsRow"}) rerender(visit, id);
}

// A filled bar with a label, for buttons that have no image of their own in this build.
engine::GroupPtr labelledBar(const std::string& label, float x, float y, float w, float h, const engine::Color& fill,
                             const engine::Color& textColor, float size, engine::Group* parent) {
  auto group = engine::newGroup(parent);
  group->x = x;
  group->y = y;
  // The fill is inserted first and the label second. newHost() depends on this order when it takes
  // children()[1] as the label to pulse.
  auto bg = engine::newRect(w / 2, h / 2, w, h, group.get());
  bg->setFillColor(fill);
  auto text = engine::newText(label, w / 2, h / 2, font("bold"), size, group.get());
  text->setFillColor(textColor);
  return group;
}

// ---- saved set-ups ----

void deleteSetupAt(const std::shared_ptr<HostVisit>& v, std::size_t position) {
  // The form and the stored data change first; everything after this is drawing, and is skipped
  // when the list is gone.
  deleteSetup(v->form, position);
  auto list = v->list.lock();
  if (!list) return;
  if (v->form.servers.empty()) {
    // The section goes with its last set-up.
    if (auto header = list->findRow("previousServersHeader")) list->deleteRow(header);
    if (auto row = list->findRow("serversRow")) list->deleteRow(row);
    return;
  }
  if (auto row = list->findRow("serversRow")) {
    // The same rule as in buildList(): one row's height for each set-up, up to three. Five set-ups
    // take 150, and when two are left the row shrinks to 100.
    row->height = kSetupRowHeight * std::min<float>(3, static_cast<float>(v->form.servers.size()));
  }
  rerender(*v, "serversRow");
}

void drawSetup(const std::shared_ptr<HostVisit>& visit, std::size_t position, engine::Group* into) {
  const auto& g = core::globals();
  // An id that cannot be read as a number arrives here as 0, which this test turns away before the
  // subtraction below would wrap round.
  if (position < 1 || position > visit->form.servers.size()) return;
  const Json& entry = visit->form.servers[position - 1];
  const bool picked = json::boolean(entry, "isRowSelected", false);
  const bool deleteOpen = json::boolean(entry, "isDeleteOpen", false);
  // The red button is drawn first and so lies under the row's content. Opening it moves the
  // content left by the button's width: on a screen 320 wide the button covers 260 to 320 and the
  // content then ends at 260.
  auto del =
      labelledBar("X", g._W - kDeleteWidth, 0, kDeleteWidth, kSetupRowHeight, kHostingRed, {1, 1, 1, 1}, 14, into);
  del->id = "setupDelete";
  del->isVisible = deleteOpen;
  auto content = engine::newGroup(into);
  content->x = deleteOpen ? -kDeleteWidth : 0;
  auto bg = engine::newRect(g._W / 2, kSetupRowHeight / 2, g._W, kSetupRowHeight, content.get());
  bg->setFillColor(picked ? kPickedBg : engine::Color{1, 1, 1, 1});
  const float square = kSetupRowHeight - 2 * kMargin;
  auto icon = engine::newRect(kMargin + square / 2, kSetupRowHeight / 2, square, square, content.get());
  icon->setFillColor(picked ? kPickedSquare : g.UIDefaultColor);
  auto name = engine::newText(json::text(entry, "serverName"), 2 * kMargin + square + 8, kSetupRowHeight / 2,
                              font("regular"), 16, content.get());
  name->anchorX = 0;
  name->setFillColor(g.UIDefaultTextColor);
  // The delete action is attached only to an open button, and not at all while a room is hosted.
  if (!deleteOpen || visit->hosting) return;
  std::weak_ptr<HostVisit> weak = visit;
  del->addTapListener([weak, position](const engine::TapEvent&) {
    // The list row holding this button is rebuilt by the deletion, so it waits for the tap to finish.
    engine::timer::performWithDelay(0, [weak, position] {
      // By the time the timer fires, the visit may have ended or been followed by another, so both
      // are checked before anything is deleted.
      if (auto v = weak.lock(); v && current(*v)) deleteSetupAt(v, position);
    });
    return true;
  });
}

// The saved set-ups scroll in a list of their own, three rows high.
void renderSetups(const std::shared_ptr<HostVisit>& visit, const widgets::RowEvent& e) {
  const auto& g = core::globals();
  widgets::TableViewOptions o;
  o.id = "setupList";
  o.parent = e.view.get();
  o.width = g._W;
  o.height = e.row->height;
  o.isCropped = true;
  o.noLines = true;
  o.hideScrollBar = true;
  std::weak_ptr<HostVisit> weak = visit;
  o.onRowRender = [weak](const widgets::RowEvent& r) {
    if (auto v = weak.lock())
      drawSetup(v, static_cast<std::size_t>(json::toInteger(r.id, 0, 0, INT32_MAX)), r.view.get());
  };
  o.onRowEvent = [weak](const widgets::RowEvent& r) {
    auto v = weak.lock();
    if (!v || v->hosting) return;  // the set-ups are shown, not chosen, while a room is hosted
    const auto position = static_cast<std::size_t>(json::toInteger(r.id, 0, 0, INT32_MAX));
    if (position < 1 || position > v->form.servers.size()) return;
    Json& setup = v->form.servers[position - 1];
    const bool open = json::boolean(setup, "isDeleteOpen", false);
    bool changed = false;
    // With the delete button open, a tap on the row does not pick the set-up; it has to be swiped
    // shut first. The open state belongs to each entry, so several rows may be open together.
    if ((r.phase == "tap" || r.phase == "release") && !open) {
      changed = pickSetup(v->form, position);
    } else if (r.phase == "swipeLeft" && !open) {
      // One assignment sets both the row's flag and changed, which asks for the redraw below.
      setup["isDeleteOpen"] = changed = true;
    } else if (r.phase == "swipeRight" && open) {
      setup["isDeleteOpen"] = false;
      changed = true;
    }
    if (!changed) return;
    // The inner list is drawn afresh after its own event has finished.
    engine::timer::performWithDelay(0, [weak] {
      if (auto visit = weak.lock(); visit && current(*visit)) rerenderForm(*visit);
    });
  };
  auto inner = widgets::newTableView(o);
  for (std::size_t i = 0; i < visit->form.servers.size(); ++i) {
    widgets::RowOptions r;
    // The row's id is the set-up's position from 1, which the two callbacks above read back to
    // find the entry.
    r.id = i + 1;
    r.height = kSetupRowHeight;
    r.skipRender = true;
    inner->insertRow(r);
  }
  inner->renderPass();
}

// ---- name and description ----

// Scrolls the list so that the lower edge of row `rowId` lies `distance` below the list's top, with every touch
// held off meanwhile, then lets the waiting text field open its native field.
void moveListToRowID(const HostVisit& visit, const char* rowId, float distance) {
  auto list = visit.list.lock();
  if (!list) return;
  float sum = 0;
  for (const auto& row : list->rows) {
    // The row's own height is added before the test, so the sum reaches its lower edge. With two
    // set-ups and fields 40 high, the rows up to "newServerLabels" make 30 + 100 + 30 + 178 = 338,
    // and a distance of 245 scrolls to -93.
    sum += row->height;
    if (row->id == rowId) break;
  }
  auto blocker = creator::makePreventTouch();
  list->scrollToY(distance - sum, 320);
  // The delay equals the scroll time above, and the two must change together: a shorter one would
  // open the field while the list still moves. The timer does not depend on the visit, so the
  // touch blocker is removed even if the screen has been left.
  engine::timer::performWithDelay(320, [blocker] {
    engine::remove(blocker);
    creator::dispatchEvent("hasFinishedTextfieldAnimation");
  });
}

void addFormField(const std::shared_ptr<HostVisit>& visit, const widgets::RowEvent& e, const char* id, float y,
                  float height, const char* boxType, float size, const char* placeholder) {
  const auto& g = core::globals();
  openGLTextfield::TextFieldOptions o;
  o.id = id;
  o.parent = e.view.get();
  o.x = kMargin;
  o.y = y;
  o.width = g._W - 2 * kMargin;
  o.height = height;
  o.boxType = boxType;
  o.size = size;
  o.font = font("regular");
  o.defaultColor = g.UIDefaultTextColor;
  const std::string& text = std::string(id) == "serverName" ? visit->form.serverName : visit->form.serverDesc;
  o.defaultLabel = text;
  o.initialLabel = placeholder;
  o.initialColor = kPlaceholderGrey;
  // The placeholder stands in for the text only while the form holds none.
  o.displayInitialLabel = text.empty();
  o.customReturnKey = std::string(id) == "serverName" ? "done" : "";
  o.isEditable = !visit->hosting;
  o.list = visit->list;
  o.leftPadding = 8;
  o.hasPreEditAnimation = true;
  std::weak_ptr<HostVisit> weak = visit;
  const bool isName = std::string(id) == "serverName";
  o.onInitiatedCallback = [weak, isName](const openGLTextfield::FieldEvent&) {
    // The name sits higher in the shared row than the description, so the row's lower edge is
    // brought to a different distance for each field.
    if (auto v = weak.lock()) moveListToRowID(*v, "newServerLabels", isName ? 245 : 200);
  };
  o.onEditedCallback = [weak, isName](const openGLTextfield::FieldEvent& f) {
    auto v = weak.lock();
    if (!v) return;
    // The edit functions return the text they kept. The open field is written to only when that
    // differs from what was typed, so ordinary keystrokes leave it alone.
    std::string kept = isName ? editName(v->form, f.text) : editDesc(v->form, f.text);
    // A paste past the limit is cut in the open field too, so what the user sees is what is kept.
    if (kept != f.text && f.group && f.group->bg.textfield) f.group->bg.textfield->setText(kept);
    // An edit ends the choice of a saved set-up, so the list of set-ups has to lose its highlight.
    // The other rows are left out on purpose: redrawing "newServerLabels" would rebuild the field
    // that is being typed in.
    rerender(*v, "serversRow");
  };
  o.onFinishedCallback = [weak, isName](const openGLTextfield::FieldEvent& f) {
    auto v = weak.lock();
    if (!v) return;
    std::string& field = isName ? v->form.serverName : v->form.serverDesc;
    // Writes the field directly instead of calling editName() or editDesc(), so opening a field
    // and closing it again without typing does not end the choice of a saved set-up. The byte
    // limit still applies.
    field = creator::cutToBytes(f.text, isName ? kNameLimit : kDescLimit);
  };
  auto card = engine::newRect(kMargin + o.width / 2, y + height / 2, o.width, height, e.view.get());
  card->setFillColor(1, 1, 1);
  card->setStrokeColor(0.9f, 0.9f, 0.9f);
  card->strokeWidth = 1;
  openGLTextfield::newTextField({}, o);
}

// ---- game mode and access ----

void openPasswordWindow(const std::shared_ptr<HostVisit>& visit);

void addOptionPair(const std::shared_ptr<HostVisit>& visit, const widgets::RowEvent& e, float y, const char* left,
                   const char* right, bool leftActive) {
  const auto& g = core::globals();
  // Two equal halves between the margins: on a screen 320 wide each is 154, the left one starting
  // at 6 and the right one at 160.
  const float w = (g._W - 2 * kMargin) / 2;
  const float h = g.generalTextfieldInputHeights;
  auto card = engine::newRect(g._W / 2, y + h / 2, g._W - 2 * kMargin, h, e.view.get());
  card->setFillColor(1, 1, 1);
  std::weak_ptr<HostVisit> weak = visit;
  for (int side = 0; side < 2; ++side) {
    const bool active = side == 0 ? leftActive : !leftActive;
    const std::string label = side == 0 ? left : right;
    auto button = engine::newGroup(e.view.get());
    button->id = "option:" + label;
    button->x = kMargin + w * static_cast<float>(side);
    button->y = y;
    auto bg = engine::newRect(w / 2, h / 2, w - 4, h - 4, button.get());
    bg->setFillColor(active ? g.UIDefaultColor : engine::Color{1, 1, 1, 0.01f});
    auto text = engine::newText(label, w / 2, h / 2, font("bold"), 12, button.get());
    text->setFillColor(active ? engine::Color{1, 1, 1, 1} : g.UIDefaultTextColor);
    if (label == "Private" && !visit->form.password.empty()) {
      auto lock = engine::newImageRect("password-lock.png", engine::BaseDir::Resource, 10, 12, button.get());
      // The image may fail to load, in which case the button is shown without its lock.
      if (lock) {
        lock->id = "passwordLock";
        lock->x = w / 2 + text->contentWidth() / 2 + 10;
        lock->y = h / 2;
      }
    }
    // The active half takes no tap, and neither half does while hosting. Once a password is set,
    // "Private" is therefore inert until "Public" clears it.
    if (active || visit->hosting) continue;
    bg->addTapListener([weak, label](const engine::TapEvent&) {
      auto v = weak.lock();
      if (!v) return true;
      // The label decides the action, so the strings passed in by buildList() must match the ones
      // compared here; a label not named falls through to the password window.
      if (label == "Creative" || label == "Survival") {
        setGameMode(v->form, label);
      } else if (label == "Public") {
        makePublic(v->form);
      } else {
        openPasswordWindow(v);
        // Returns without a redraw, since the form has not changed yet; closePasswordWindow()
        // redraws when the window goes.
        return true;
      }
      rerenderForm(*v);
      return true;
    });
  }
}

void closePasswordWindow(HostVisit& visit) {
  if (auto overlay = visit.overlay.lock()) engine::remove(overlay);
  // With the pointer cleared, openPasswordWindow() may open a new window even if something still
  // holds the old group.
  visit.overlay.reset();
  rerenderForm(visit);
}

void openPasswordWindow(const std::shared_ptr<HostVisit>& visit) {
  // A second tap while the window is open must not stack another one on top.
  if (visit->overlay.lock()) return;
  const auto& g = core::globals();
  // The group is made without a parent, so it is not part of the scene's root group. For that
  // reason the clean-up listener in newHost() removes it separately.
  auto overlay = engine::newGroup();
  overlay->id = "choosePassword";
  visit->overlay = overlay;
  auto backdrop = engine::newRect(g._W / 2, g._H / 2, g._W, g._H, overlay.get());
  backdrop->setFillColor(0, 0, 0, 0.45f);
  // The backdrop fills the screen and consumes touches and taps, so the form behind the window
  // cannot be changed while it is open.
  backdrop->addTouchListener([](const engine::TouchEvent&) { return true; });
  backdrop->addTapListener([](const engine::TapEvent&) { return true; });
  const float pw = g._W - 40, ph = 200;
  auto panel = engine::newGroup(overlay.get());
  panel->x = 20;
  panel->y = (g._H - ph) / 2;
  auto card = engine::newRect(pw / 2, ph / 2, pw, ph, panel.get());
  card->setFillColor(1, 1, 1);
  auto title = engine::newText("Choose password", pw / 2, 28, font("bold"), 18, panel.get());
  title->setFillColor(kPasswordOrange);
  auto hint = engine::newText("(Players will need this password to join the server)", pw / 2, 56, font("regular"), 10,
                              panel.get());
  hint->setFillColor(kPasswordOrange);
  auto line = engine::newRect(pw / 2, 120, pw - 40, 1, panel.get());
  line->setFillColor(kPasswordOrange);

  // The text being typed lives in a string shared by the field's callbacks and the Save button.
  // The form itself is untouched until Save is tapped, so closing the window by Cancel drops what
  // was typed.
  auto typed = std::make_shared<std::string>(visit->form.passwordLastText);
  openGLTextfield::TextFieldOptions o;
  o.id = "hostPassword";
  o.parent = panel.get();
  o.x = 20;
  o.y = 76;
  o.width = pw - 40;
  o.height = 40;
  o.size = 18;
  o.font = font("regular");
  o.defaultColor = kPasswordOrange;
  o.defaultLabel = *typed;
  o.initialLabel = "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2";
  o.initialColor = engine::Color{kPasswordOrange.r, kPasswordOrange.g, kPasswordOrange.b, 0.2f};
  o.displayInitialLabel = typed->empty();
  o.updateFakeLabelOnEdit = true;
  o.onEditedCallback = [typed](const openGLTextfield::FieldEvent& f) {
    *typed = passwordFieldText(f.text);
    if (*typed != f.text && f.group && f.group->bg.textfield) f.group->bg.textfield->setText(*typed);
  };
  o.onFinishedCallback = [typed](const openGLTextfield::FieldEvent& f) { *typed = passwordFieldText(f.text); };
  openGLTextfield::newTextField({}, o);

  std::weak_ptr<HostVisit> weak = visit;
  auto cancel =
      labelledBar("Cancel", 0, ph - 48, pw / 2, 48, {0.95f, 0.95f, 0.95f, 1}, {0.5f, 0.5f, 0.5f, 1}, 16, panel.get());
  cancel->addTapListener([weak](const engine::TapEvent&) {
    if (auto v = weak.lock()) {
      // Cancel does more than close the window: a password already in the form is cleared as well.
      makePublic(v->form);
      closePasswordWindow(*v);
    }
    return true;
  });
  auto save = labelledBar("Save", pw / 2, ph - 48, pw / 2, 48, {0.95f, 0.95f, 0.95f, 1}, {0.5f, 0.5f, 0.5f, 1}, 16,
                          panel.get());
  save->addTapListener([weak, typed](const engine::TapEvent&) {
    if (auto v = weak.lock()) {
      // Saving an empty text is allowed and leaves the room public, so the redraw then shows
      // "Public" as the active half.
      savePassword(v->form, *typed);
      closePasswordWindow(*v);
    }
    return true;
  });
}

// ---- permission groups ----

GroupsRowContext groupsContext(const std::shared_ptr<HostVisit>& visit) {
  GroupsRowContext ctx;
  // The row reaches the form through the visit, so the form lives exactly as long as the visit.
  ctx.form = std::shared_ptr<HostForm>(visit, &visit->form);
  // The list is passed on as a weak pointer, as the visit holds it, so the context does not
  // prolong the list's life.
  ctx.list = visit->list;
  ctx.hosting = visit->hosting;
  ctx.session = visit->session;
  std::weak_ptr<HostVisit> weak = visit;
  ctx.onFormChanged = [weak] {
    if (auto v = weak.lock()) rerender(*v, "serversRow");
  };
  return ctx;
}

// ---- the list ----

void addHeader(widgets::TableView& list, const char* id, const char* label, float alpha) {
  widgets::RowOptions r;
  r.id = id;
  r.isCategory = true;
  r.height = kHeaderHeight;
  // Label and strength travel in the row's data, so the renderer below captures nothing and a
  // later redraw gives the same result.
  r.data = {{"label", label}, {"alpha", alpha}};
  r.rowColor = core::globals().defaultBgColor;
  r.onRender = [](const widgets::RowEvent& e) {
    auto text = engine::newText(json::text(e.data, "label"), core::globals()._W / 2, kHeaderHeight / 2, font("bold"),
                                12, e.view.get());
    text->setFillColor(core::globals().UIDefaultTextColor);
    e.view->alpha = static_cast<float>(json::number(e.data, "alpha", 1, 0, 1));
  };
  r.skipRender = true;
  list.insertRow(r);
}

void addRow(widgets::TableView& list, const char* id, float height, float alpha, widgets::RowCallback render) {
  widgets::RowOptions r;
  r.id = id;
  r.height = height;
  r.data = {{"alpha", alpha}};
  r.rowColor = core::globals().defaultBgColor;
  r.onRender = [render](const widgets::RowEvent& e) {
    // The row draws first and the alpha is applied to its whole view afterwards, so individual
    // renderers need not know about the dimming.
    render(e);
    e.view->alpha = static_cast<float>(json::number(e.data, "alpha", 1, 0, 1));
  };
  r.dontRenderOnTouch = true;
  r.skipRender = true;
  list.insertRow(r);
}

void buildList(const std::shared_ptr<HostVisit>& visit, widgets::TableView& list) {
  const auto& g = core::globals();
  const float dim = visit->hosting ? 0.5f : 1.f;
  const float h = g.generalTextfieldInputHeights;
  // The section exists only when there is something in it. Its two row ids are the ones
  // deleteSetupAt() looks for when the last set-up is deleted.
  if (!visit->form.servers.empty()) {
    addHeader(list, "previousServersHeader", "PREVIOUS SERVERS", dim);
    const float rows = std::min<float>(3, static_cast<float>(visit->form.servers.size()));
    // The row renderers hold the visit with a shared pointer, and this is what keeps it alive
    // after newHost() returns. The visit's own pointer to the list is weak, so the two do not hold
    // each other in a cycle.
    addRow(list, "serversRow", rows * kSetupRowHeight, dim,
           [visit](const widgets::RowEvent& e) { renderSetups(visit, e); });
  }
  addHeader(list, "newServerHeader", "NEW SERVER", dim);
  // Four field heights and three margins: with fields 40 high, the name covers 6 to 46 and the
  // description 52 to 172, and a last margin of 6 gives 178.
  addRow(list, "newServerLabels", 4 * h + 3 * kMargin, dim, [visit, h](const widgets::RowEvent& e) {
    addFormField(visit, e, "serverName", kMargin, h, "textfield", 20, "Server name...");
    addFormField(visit, e, "serverDesc", 2 * kMargin + h, 3 * h, "textbox", 16, "Server description...");
  });
  // The two option pairs follow the same spacing: at a height of 40 they cover 6 to 46 and 52 to
  // 92, in a row of 98.
  addRow(list, "optionsRow", 2 * h + 3 * kMargin, dim, [visit, h](const widgets::RowEvent& e) {
    addOptionPair(visit, e, kMargin, "Creative", "Survival", visit->form.gameMode == "Creative");
    addOptionPair(visit, e, 2 * kMargin + h, "Public", "Private", visit->form.password.empty());
  });
  addHeader(list, "permissionsHeader", "SET PERMISSIONS", dim);
  addRow(list, "permissionsRow", kPermissionsRowHeight, dim,
         [visit](const widgets::RowEvent& e) { renderPermissionsRow(groupsContext(visit), e); });
  FriendsSectionOptions fo;
  fo.list = visit->list;
  fo.hosting = visit->hosting;
  fo.session = visit->session;
  fo.section = visit->section;
  std::weak_ptr<HostVisit> weak = visit;
  fo.makeInviteBtn = [weak](bool show) {
    auto v = weak.lock();
    // The bar is looked up when the button is wanted, because newHost() creates it after this list
    // is built. A call that comes before that finds no bar and does nothing.
    auto bar = v ? v->closeBar.lock() : nullptr;
    if (!bar) return;
    makeInviteBtn(*bar, show, [weak] {
      if (auto visit = weak.lock()) sendInvitations(visit->friends, true);
    });
  };
  fo.moveListToRowID = [weak](const char* rowId, float distance) {
    if (auto v = weak.lock()) moveListToRowID(*v, rowId, distance);
  };
  fo.leaveScreen = [] { leaveHostScreen(false); };
  visit->friends = addFriendsSection(list, fo);
  widgets::RowOptions pad;
  pad.id = "bottomPaddingRow";
  pad.height = kBottomPadding;
  pad.skipRender = true;
  list.insertRow(pad);
  // The rows above were inserted with skipRender set, so this single pass draws them once all of
  // them are in place.
  list.renderPass();
}

// ---- the side page ----

void dragSidePage(HostVisit& v, widgets::TableView& list, float d);
void releaseSidePage(HostVisit& v, widgets::TableView& list);

void buildSidePage(const std::shared_ptr<HostVisit>& visit, engine::Group* into) {
  const auto& g = core::globals();
  auto page = engine::newGroup(into);
  page->id = "hostSidePage";
  // The page starts just past the right edge of the content it belongs to. Moving the content left
  // by up to kSidePageWidth is what brings it into view.
  page->x = g._W;
  auto bg = engine::newRect(kSidePageWidth / 2, g._H / 2, kSidePageWidth, g._H, page.get());
  bg->setFillColor(g.defaultBgColor);
  auto label = engine::newText("Server\nPage", kSidePageWidth / 2, g._H / 2 - 14, font("light"), 14, page.get());
  label->setFillColor(g.UIDefaultTextColor);
  auto arrow = engine::newText(">", kSidePageWidth / 2, g._H / 2 + 18, font("bold"), 16, page.get());
  arrow->setFillColor(g.UIDefaultTextColor);
  visit->sidePage = page;
  std::weak_ptr<HostVisit> weak = visit;
  page->addTouchListener([weak](const engine::TouchEvent& t) {
    auto v = weak.lock();
    auto list = v ? v->list.lock() : nullptr;
    // The page acts only on a touch that onListTouch() has judged to be sideways; other touches
    // that land on it are consumed without effect.
    if (!v || !list || !v->touchWentSideways) return true;
    if (t.phase == "moved") {
      // The distance counts from the start to the left, so it is positive when the finger moves
      // left and draws the page in.
      dragSidePage(*v, *list, t.xStart - t.x);
    } else if (t.phase == "ended" || t.phase == "cancelled") {
      // The focus is given back before the release is handled, because that may leave the screen.
      engine::rt().touch().setFocus(nullptr, t.id);
      releaseSidePage(*v, *list);
    }
    return true;
  });
}

// A touch that moves sideways before it moves up or down draws the side page in: for 0 < d < 50 the content
// follows the finger, from 50 on the page shows whole; released whole it opens the server page, anywhere else
// it slides back.
void dragSidePage(HostVisit& v, widgets::TableView& list, float d) {
  // From 49 to 50 the offset jumps from -49 to -60, and a movement to the right gives 0. The full
  // -kSidePageWidth is therefore reached only when the page shows whole, which is the value
  // releaseSidePage() tests for.
  v.pageOffset = d <= 0 ? 0 : d >= kSidePageWidth - 10 ? -kSidePageWidth : -d;
  list.content->x = v.pageOffset;
}

void releaseSidePage(HostVisit& v, widgets::TableView& list) {
  v.touchWentSideways = false;
  // The offset is saved before it is reset. Flag and offset are both cleared up front, so a second
  // release of the same touch finds 0 and neither leaves the screen nor starts a slide.
  const float offset = v.pageOffset;
  v.pageOffset = 0;
  if (offset <= -kSidePageWidth) {
    leaveHostScreen(true);
  } else if (offset != 0) {
    engine::TweenParams back;
    back.time = 200;
    back.x = 0;
    back.transition = engine::easing::outQuad;
    engine::transition::to(list.content, back);
  }
}

void onListTouch(const std::weak_ptr<HostVisit>& weak, const widgets::ScrollEvent& e) {
  auto v = weak.lock();
  // The friends section is told of every event, including those that the next line filters out for
  // the side page.
  if (v) onFriendsListScroll(v->friends);
  if (!v || e.type != "contentTouch") return;
  auto list = v->list.lock();
  auto page = v->sidePage.lock();
  if (e.phase == "press") {
    // A new touch starts undecided; without this reset, the direction found for the last one would
    // carry over.
    v->touchWentVertical = false;
    v->touchWentSideways = false;
    return;
  }
  if (!list || !page) return;
  if (e.phase == "moved") {
    if (v->touchWentVertical) return;
    const float dx = std::abs(e.x - e.xStart), dy = std::abs(e.y - e.yStart);
    if (!v->touchWentSideways) {
      // The larger movement decides, and a vertical verdict stands until the next press. A tie
      // such as 3 and 3 decides nothing and waits for the next move.
      if (dy > dx) {
        v->touchWentVertical = true;
        return;
      }
      // While the page is hidden, for instance with a side menu in use, a sideways touch is not
      // taken over.
      if (dx <= dy || !page->isVisible) return;
      v->touchWentSideways = true;
      // The list gives a sideways touch up as a row swipe once this listener returns, so the page takes
      // the touch over on the next turn.
      const int touchId = e.id;
      engine::timer::performWithDelay(0, [weak, touchId] {
        auto visit = weak.lock();
        auto p = visit ? visit->sidePage.lock() : nullptr;
        auto& touch = engine::rt().touch();
        if (!p || !visit->touchWentSideways) return;
        // The touch may have ended before this turn came, and then no further event would release
        // the page. A negative start time, the default passed here, shows that, and the release is
        // done at once.
        if (touch.startTime(touchId, -1) < 0) {
          if (auto l = visit->list.lock()) releaseSidePage(*visit, *l);
          return;
        }
        touch.setFocus(p, touchId);
      });
    }
    // This also runs for the event that decided the direction, so the content follows without
    // waiting for the focus to change.
    dragSidePage(*v, *list, e.xStart - e.x);
    return;
  }
  if (e.phase == "release" && v->touchWentSideways) releaseSidePage(*v, *list);
}

void setSidePageVisible(const HostVisit& visit, bool shown) {
  if (auto page = visit.sidePage.lock()) page->isVisible = shown;
}

}  // namespace

std::function<void(const HostForm&)>& hostNewServerSlot() {
  // Empty until a function is assigned through the returned reference, so callers test it before
  // the call. Being local to the function, it is constructed on first use, whichever part of the
  // program gets here first.
  static std::function<void(const HostForm&)> slot;
  return slot;
}

std::function<void(bool)>& closeHostedServerSlot() {
  static std::function<void(bool)> slot;
  return slot;
}

bool onHostReleased(const HostForm& form) {
  // Anything but a definite true stops here, and this function shows no alert of its own for it.
  if (creator::isGameCenter() != true) return false;
  if (auto problem = checkForm(form)) {
    creator::showAlert(problem->header, problem->message, {"Ok"});
    return false;
  }
  // The form is handed over as it is now: later edits under the starting alert do not change the room.
  auto handOver = [form] {
    // The slot is tested when the hand-over runs rather than when HOST is tapped, as on Android it
    // is passed to the advert call first.
    if (hostNewServerSlot()) {
      hostNewServerSlot()(form);
    } else {
      std::cout << "host: no hosting module to start the room" << std::endl;
    }
  };
  if (core::globals().os == "Android") {
    play::showAd("interstitial", handOver);
  } else {
    handOver();
  }
  // True means that the form was accepted and passed on, not that a room is running.
  return true;
}

void leaveHostScreen(bool goToJoinServer) {
  // The origin is taken as a copy before the clean-up and the scene change, since building this
  // scene anew would overwrite the shared string.
  const std::string prevScene = openedFrom();
  // Clean-up comes first, so the listeners and the password window of this visit are gone before
  // another scene is built.
  creator::dispatchEvent("clearLocalTimersAndListeners");
  creator::sceneStack::remove({"prevScene", "section"});
  if (goToJoinServer) {
    // The old properties were popped above, so the server page gets a fresh pair: the hosted
    // room's id, and this screen's origin as its own previous scene.
    creator::sceneStack::insert({{"prevScene", prevScene}, {"server", core::globals().hosting_id}});
    sceneward::changeScene("joinserver", "moveFromRight");
    return;
  }
  sceneward::changeScene(prevScene.empty() ? "home" : prevScene, "toBottom");
}

engine::ObjectPtr newHost(const Json&) {
  auto& g = core::globals();
  // Must come before the visit copies the number: raising it is what makes pending timers of the
  // previous visit fail current().
  ++g.session;
  auto visit = std::make_shared<HostVisit>();
  visit->session = g.session;
  visit->prevScene = json::text(creator::getSceneProperties(), "prevScene");
  openedFrom() = visit->prevScene;
  visit->section = json::text(creator::getSceneProperties(), "section", "host");
  // A hosted-server record in the globals puts the screen into hosting mode for the whole visit;
  // the form is then filled from that record and cannot be edited.
  visit->hosting = g.hostedServer.is_object();
  const Json saved = json::array(creator::appData(), "hostedServers");
  visit->form = visit->hosting ? newHostingForm(saved, g.hostedServer) : newSetupForm(saved);
  std::weak_ptr<HostVisit> weak = visit;

  auto root = engine::newGroup();
  auto everything = menu::newEverything(root.get());
  auto background = engine::newRect(g._W / 2, g._H / 2, g._W, g._H, everything.get());
  background->setFillColor(g.defaultBgColor);

  creator::addRuntimeListener("closeScene",
                              [](Json& e) { leaveHostScreen(json::boolean(e, "goToJoinServer", false)); });
  creator::addRuntimeListener("beginMenuInteract", [weak](Json&) {
    if (auto v = weak.lock()) setSidePageVisible(*v, false);
  });
  creator::addRuntimeListener("stoppedMenuInteract", [weak](Json&) {
    if (auto v = weak.lock()) setSidePageVisible(*v, true);
  });
  creator::addRuntimeListener("clearLocalTimersAndListeners", [weak](Json& e) {
    if (auto v = weak.lock()) {
      transitions::cancel(v->closePulse);
      setSidePageVisible(*v, false);
      if (auto overlay = v->overlay.lock()) engine::remove(overlay);
    }
    // The listeners are removed even if the visit is already gone. "getFriends" and
    // "inviteFriends" are not added in this function but are taken down here with the rest.
    for (const char* name : {"closeScene", "getFriends", "inviteFriends", "beginMenuInteract", "stoppedMenuInteract"})
      creator::removeRuntimeListener(name);
    // Removes itself last and by its own id, not by name alone, as other listeners may be waiting
    // for the same event.
    creator::removeRuntimeListener("clearLocalTimersAndListeners", e.value("self_listenerid", 0));
  });

  const float top = g.statusBarHeight + g.toolbarHeight;
  widgets::TableViewOptions lo;
  lo.parent = everything.get();
  lo.top = top;
  lo.width = g._W;
  lo.height = g._H - top - g.tabbarHeight;
  lo.hideBackground = true;
  lo.isCropped = true;
  lo.hideScrollBar = true;
  lo.noLines = true;
  lo.bgColor = g.defaultBgColor;
  lo.bottomPadding = -(kBottomPadding - 24);
  lo.listener = [weak](const widgets::ScrollEvent& e) { onListTouch(weak, e); };
  auto list = widgets::newTableView(lo);
  list->fields = {{"page", 0}, {"isFetching", false}, {"searchStringFriends", ""}};
  // Must be set before buildList(), which copies this pointer into the friends section's options
  // and into the contexts of the rows.
  visit->list = list;
  buildList(visit, *list);

  if (visit->hosting || g.environment == "simulator") {
    // The strip hangs at the content's right edge, so it slides in with the content.
    creator::addRuntimeListener("sceneLoaded", [weak, list = std::weak_ptr<widgets::TableView>(list)](Json& e) {
      // One use is enough, so the listener removes itself first, even when the visit has ended and
      // no page is built.
      creator::removeRuntimeListener("sceneLoaded", e.value("self_listenerid", 0));
      auto v = weak.lock();
      auto l = list.lock();
      if (v && l && current(*v)) buildSidePage(v, l->content.get());
    });
  }

  creator::ToolbarOptions to;
  to.parent = everything.get();
  if (visit->hosting) to.toolbarColor = kHostingRed;
  const char* title =
      visit->hosting ? (g.voiceFix ? "CREATED" : "HOSTED") : (g.voiceFix ? "CREATE NEW ROOM" : "HOST NEW SERVER");
  auto toolbar = creator::makeToolbar(title, to);
  auto close = engine::newText("\xC3\x97", g._W - 22, g.statusBarHeight + g.toolbarHeight / 2, font("regular"), 28,
                               toolbar->contents.get());
  close->id = "hostClose";
  close->setFillColor(1, 1, 1);
  close->addTapListener([](const engine::TapEvent&) {
    leaveHostScreen(false);
    return true;
  });

  // HOST (or CLOSE SERVER) stands where the tab bar would be.
  const bool hosting = visit->hosting;
  auto bar = labelledBar(hosting ? (g.voiceFix ? "END" : "CLOSE SERVER") : "HOST", 0, g._H - g.tabbarHeight, g._W,
                         g.tabbarHeight, hosting ? kHostingRed : engine::Color{95 / 255.f, 200 / 255.f, 24 / 255.f, 1},
                         {1, 1, 1, 1}, 15, everything.get());
  bar->id = hosting ? "closeServerButton" : "hostButton";
  visit->closeBar = bar;
  // The pulse is given the label, not the whole bar, so the red area that takes the tap keeps its
  // size. The size test guards the index in case the bar has no second child.
  if (hosting && bar->children().size() > 1) {
    auto label = bar->children()[1];
    label->id = "closeServerLabel";
    pulseCloseLabel(weak, label, true);
  }
  // The bar stands over the edge of the frame: a touch on it must end here, or whatever lies hidden beneath
  // (a side menu's banner while the menu is shut) acts on it as well.
  bar->addTouchListener([](const engine::TouchEvent&) { return true; });
  bar->addTapListener([weak, hosting](const engine::TapEvent&) {
    auto v = weak.lock();
    // A tap that arrives after a newer visit has begun is consumed without hosting or closing
    // anything.
    if (!v || !current(*v)) return true;
    if (hosting) {
      if (closeHostedServerSlot()) {
        closeHostedServerSlot()(true);
      } else {
        std::cout << "host: no hosting module to close the room" << std::endl;
      }
    } else {
      onHostReleased(v->form);
    }
    return true;
  });

  menu::addSideMenus(*root, everything);
  toolbar->contents->insert(menu::createLeftMenuButton(everything));
  return root;
}

void registerHostScene() { sceneward::registerScene(kHostScene, newHost); }

}  // namespace play::host
