/*
 * Builds the account settings screen as a table of fixed rows and reacts to touches on them. The
 * builder sets up the frame, list, toolbar and side menus, and the list then calls back to draw a
 * row or handle its touch, telling rows apart by id. The artwork value and the chosen sign-in
 * phrase live in the shared globals: server answers write them there, and drawing a row or opening
 * the picker reads them back. Actions run only when the game service state is exactly true.
 * Requests finish later, so the artwork answer reaches the list through a weak pointer and checks
 * that it still exists.
 */
#include "social/settings/user_settings.h"

#include <memory>
#include <string>

#include "core/creator/alerts.h"
#include "core/creator/builders/action_sheet.h"
#include "core/creator/builders/toolbar.h"
#include "core/creator/event_bus.h"
#include "core/creator/request.h"
#include "core/creator/scene_stack.h"
#include "core/globals.h"
#include "core/rateapp.h"
#include "core/transitions.h"
#include "engine/services/native.h"
#include "engine/timer.h"
#include "social/common/row_touch.h"
#include "social/settings/back_button.h"
#include "social/settings/list_screen.h"
#include "social/settings/separators.h"
#include "ui/menu/menu.h"
#include "ui/menu/side_menus.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"
#include "ui/widgets/picker_wheel.h"
#include "ui/widgets/table_view.h"
#include "ui/widgets/theme.h"

namespace social {
namespace {

using engine::Json;
namespace json = engine::json;

constexpr const char* kSpacingRowId = "spacingRow";
constexpr const char* kBlockListRowId = "blockListRow";
constexpr const char* kBannedUsersRowId = "bannedUsersRow";
constexpr const char* kSignInMessageRowId = "signInMessageRow";
constexpr const char* kArtworkRowId = "artworkRow";
constexpr float kSpacingHeight = 32;
constexpr float kRowHeight = 40;
constexpr float kLeftSpacing = 16;
constexpr float kLabelSize = 15;
constexpr float kScreenGrey = 0.965f;
// Used only for the artwork row when signed out; the other rows leave their shade to
// shadeRowTouch.
constexpr double kShadeClearMs = 100;
// Height of the card, its white panel, the clip and the wheel alike, so the four must change
// together. It also fixes the card's resting place above the bottom edge.
constexpr float kPickerCardHeight = 222;
constexpr float kPickerFontSize = 18;
constexpr double kCardSlideMs = 320;
constexpr const char* kPickerTheme = "accountSettings";
const engine::Color kDisableRed{1, 0.231f, 0.188f, 1};
const engine::Color kEnableGreen{0, 0.784f, 0, 1};

// The colour goes with the action offered, not the state: 1 means artwork is on, so the row offers
// the red "Disable". 0, 2 or a negative number gives green. The test must stay the same as in
// artworkRowLabel, or colour and words would disagree.
engine::Color artworkColor(int artwork) { return artwork == 1 ? kDisableRed : kEnableGreen; }

// Spacing rows get neither text nor lines. For the others the label comes from the row's data,
// except on the artwork row, whose data label is empty.
void renderRow(const widgets::RowEvent& e) {
  if (e.id == kSpacingRowId) return;
  const auto& g = core::globals();
  std::string label = json::text(e.data, "label");
  engine::Color colour = g.UIDefaultTextColor;
  // The artwork row reads the shared setting whenever it is drawn, so a redraw shows the last answer.
  if (e.id == kArtworkRowId) {
    label = artworkRowLabel(g.artwork);
    colour = artworkColor(g.artwork);
  }
  // The text is centred on the row's height; the zero anchor below makes kLeftSpacing its left
  // edge instead of its middle, in line with the "half" lines.
  auto text = engine::newText(label, kLeftSpacing, e.row->height / 2, g.fonts.light, kLabelSize, e.view.get());
  text->anchorX = 0;
  text->setFillColor(colour);
  addRowLines(*e.view, *e.row, kLeftSpacing);
}

// Leaves for another scene. The local timers and listeners are cleared and this scene is put on
// the stack as prevScene before the change starts.
void openOnTop(const std::string& scene) {
  creator::dispatchEvent("clearLocalTimersAndListeners");
  creator::sceneStack::insert({{"prevScene", kUserSettingsScene}});
  sceneward::changeScene(scene, "overFromRightNew");
}

// The picker wheel draws only with a widget theme; the app's own is installed the first time it is needed.
void ensurePickerTheme() {
  const Json* theme = widgets::currentTheme();
  // A current theme that already has wheel colours is left in place, so this does nothing from the
  // second call on unless the theme is changed elsewhere.
  if (theme && json::has(*theme, "pickerWheel")) return;
  widgets::registerTheme(kPickerTheme, {{"pickerWheel", {{"columnColor", {1}}, {"fontColor", {0}}}}});
  widgets::setTheme(kPickerTheme);
}

// The 1-based choice under the middle of the selection band, read from the column's place (the column's rows
// may no longer be drawn once the card has gone); 0 when none is.
int pickedChoice(const widgets::PickerWheel& picker) {
  if (picker.columnLists.empty() || !picker.columnLists[0]) return 0;
  const widgets::TableView& column = *picker.columnLists[0];
  // Turns the band's middle into the column's own coordinates by taking off the scroll position.
  // With selectionTop 95, selectionHeight 32 and a content position of -64 the result is 175,
  // which falls in a row with topOffset 160 and height 32.
  const float middle = picker.selectionTop + picker.selectionHeight / 2 - column.getContentPosition();
  // A row owns its top edge but not its bottom edge, so a point exactly between two rows belongs
  // to the lower one and is not matched twice.
  for (const auto& row : column.rows)
    if (row && middle >= row->topOffset && middle < row->topOffset + row->height) return row->index;
  return 0;
}

// Sends the phrase number, 0 meaning "Disable". The global changes only on the answer "Success",
// so after a failure the picker opens on the old choice again. Both callbacks must switch the
// activity indicator off, since it is switched on before the request.
void sendSignInMessage(int64_t number) {
  engine::native().setActivityIndicator(true);
  creator::network_request("updateSignInMessage",
                           {[number](const creator::ResponseEvent& event) {
                              engine::native().setActivityIndicator(false);
                              if (event.response != "Success") return;
                              core::globals().userSignInMessage = static_cast<int>(number);
                              creator::showAlert("Updated!", "Your sign in message has been updated.", {"Ok"});
                            },
                            [](const creator::ResponseEvent&) { engine::native().setActivityIndicator(false); }},
                           {{"signInMessageID", number}, {"udid", core::globals().udid}});
}

// Slides a card with the phrase wheel up from the bottom edge. It has no confirm button: closing
// the card by its backdrop is what applies the choice.
void openSignInMessagePicker(engine::Group* parent) {
  const auto& g = core::globals();
  const std::vector<std::string> choices = signInMessageChoices(g.signInMessages);
  // Leaves out the final "Disable". The list holds at least that entry, so the subtraction cannot
  // wrap even without phrases.
  const size_t phrases = choices.size() - 1;
  ensurePickerTheme();

  auto card = creator::newModalCard(parent);
  card->id = "signInMessageCard";
  // The close callback has to be in the options before the wheel exists, so both share this
  // holder, which is filled once the wheel is made.
  auto picker = std::make_shared<widgets::PickerWheelPtr>();
  creator::BackMovementOptions options;
  options.direction = "down";
  options.cancelOnTap = "yes";
  options.callback = [picker, phrases] {
    // The holder is emptied after the first reading, so a second call finds nothing and cannot
    // send the choice twice.
    if (!*picker) return;
    const int choice = pickedChoice(**picker);
    *picker = nullptr;
    // No row under the band must end here: signInMessageForChoice would turn 0 into "Disable" and
    // switch the message off.
    if (choice == 0) return;
    const int64_t number = signInMessageForChoice(choice, phrases);
    // Closing the card on the phrase already in use sends nothing.
    if (number == core::globals().userSignInMessage) return;
    sendSignInMessage(number);
  };
  auto backdrop = creator::makeBackMovement(card, options);
  card->back->insert(backdrop);

  card->origX = 0;
  // The resting place of the card's top edge, which puts its bottom on the screen's bottom. It
  // relies on the zero anchorY set next.
  card->origY = g._H - kPickerCardHeight;
  card->front->anchorY = 0;
  auto panel = engine::newRect(g._W / 2, kPickerCardHeight / 2, g._W, kPickerCardHeight, card->front.get());
  panel->id = "signInMessagePanel";
  panel->setFillColor(1, 1, 1);
  // Takes touches on the card's face, so that they don't reach the backdrop behind it and close
  // the card.
  panel->addTouchListener([](const engine::TouchEvent&) { return true; });

  // The wheel's rows above and below its window are clipped to the card.
  auto clip = engine::newContainer(g._W, kPickerCardHeight, card->front.get());
  clip->anchorX = clip->anchorY = 0;
  widgets::PickerWheelOptions po;
  po.id = "signInMessagePicker";
  po.parent = clip.get();
  po.left = g._W / 2;
  po.top = kPickerCardHeight / 2;
  po.width = g._W;
  po.bgWidth = g._W;
  po.height = kPickerCardHeight;
  po.font = g.fonts.regular;
  po.fontSize = kPickerFontSize;
  po.columns =
      std::vector<widgets::PickerColumn>{{choices, g._W, "center", signInChoiceFor(g.userSignInMessage, phrases)}};
  *picker = widgets::newPickerWheel(po);

  // Starts with the top edge at the screen's bottom, just out of sight, and moves up to origY
  // while the backdrop fades in over the same time.
  card->front->y = g._H;
  engine::TweenParams slide;
  slide.time = kCardSlideMs;
  slide.transition = engine::easing::inOutQuad;
  slide.y = card->origY;
  card->frontTransition = transitions::to(card->front, slide, true);
  card->back->alpha = 0;
  engine::TweenParams fade;
  fade.time = kCardSlideMs;
  fade.transition = engine::easing::inOutQuad;
  fade.alpha = 1;
  card->backTransition = transitions::to(card->back, fade);
}

// Asks the server to switch the setting and takes over the number it answers. The list is held
// weakly because the user may leave the screen before the answer comes.
void toggleArtwork(const std::weak_ptr<widgets::TableView>& weakList) {
  engine::native().setActivityIndicator(true);
  creator::network_request("updateServerArtworkSetting",
                           {[weakList](const creator::ResponseEvent& event) {
                              engine::native().setActivityIndicator(false);
                              // Any number is taken; a word leaves the row dark until it is drawn again.
                              const auto value = json::numberOf(Json(event.response));
                              if (!value) return;
                              core::globals().artwork =
                                  static_cast<int>(json::toInteger(Json(*value), 0, -1000000, 1000000));
                              // The global is already set here, so an answer that arrives after
                              // the screen has gone still counts on the next visit.
                              auto list = weakList.lock();
                              if (!list || list->isRemoved()) return;
                              if (auto row = list->findRow(kArtworkRowId)) {
                                // Marks just this row for redrawing; the pass then calls
                                // renderRow, which reads the new value for label and colour.
                                row->reRender = true;
                                list->renderPass();
                              }
                            },
                            [](const creator::ResponseEvent&) { engine::native().setActivityIndicator(false); }},
                           {{"udid", core::globals().udid}});
}

// Splits the rows in two kinds. Most hand their action to the common shading helper; the artwork
// row shades itself, because its shade has to last until the server answers.
void onRowEvent(const widgets::RowEvent& e, const std::weak_ptr<widgets::TableView>& weakList, engine::Group* scene) {
  if (e.id == kSpacingRowId) return;
  const std::string id = json::toText(e.id);
  if (id != kArtworkRowId) {
    social::common::shadeRowTouch(e, [id, scene] {
      // The state can also be the text "loading", so it is compared with true instead of being
      // used as a condition. The call itself shows the log-in prompt when needed.
      if (creator::isGameCenter() != Json(true)) return;
      if (id == kBlockListRowId) {
        openOnTop("blocklist");
      } else if (id == kBannedUsersRowId) {
        openOnTop("banlist");
      } else if (id == kSignInMessageRowId) {
        openSignInMessagePicker(scene);
      }
    });
    return;
  }
  // The artwork row stays dark until its answer redraws it.
  auto background = e.background ? e.background : (e.view ? e.view->background : nullptr);
  // Comes before the phase check, so the row darkens at the first event of a touch, while only a
  // tap or release goes on to the request.
  if (background) background->setFillColor(0, 0, 0, 0.1f);
  if (e.phase != "tap" && e.phase != "release") return;
  if (creator::isGameCenter() == Json(true)) {
    toggleArtwork(weakList);
    return;
  }
  // Signed out nothing is asked, so nothing would ever clear the shade: it clears as on the other rows.
  std::weak_ptr<engine::Rect> weak = background;
  // The row may be redrawn or its screen closed within the delay, so the timer holds the
  // background weakly and also checks that it was not removed.
  engine::timer::performWithDelay(kShadeClearMs, [weak] {
    auto bg = weak.lock();
    if (bg && !bg->isRemoved()) bg->setFillColor(1, 1, 1);
  });
}

// Adds the rows without drawing them and then draws once, with the whole list in place.
void insertRows(widgets::TableView& list) {
  struct Row {
    const char* id;
    const char* label;
    float height;
    bool topLine;
    // Json because the value is either a bool or the text "half", as addRowLines reads it.
    Json bottomLine;
  };
  const Row rows[] = {
      {kSpacingRowId, "", kSpacingHeight, false, false},
      {kBlockListRowId, "Block List", kRowHeight, true, "half"},
      {kBannedUsersRowId, "Banned Users", kRowHeight, false, true},
      {kSpacingRowId, "", kSpacingHeight, false, false},
      {kSignInMessageRowId, "Change log in message", kRowHeight, true, true},
      {kArtworkRowId, "", kRowHeight, true, true},
  };
  for (const Row& r : rows) {
    widgets::RowOptions o;
    o.id = r.id;
    o.height = r.height;
    o.data = {{"label", r.label}, {"topLine", r.topLine}, {"bottomLine", r.bottomLine}};
    // A fully transparent row lets the screen's grey show through as a gap between the groups.
    if (std::string(r.id) == kSpacingRowId) o.rowColor = engine::Color{0, 0, 0, 0};
    o.skipRender = true;
    list.insertRow(o);
  }
  list.renderPass();
}

}  // namespace

// Anything but an array yields "Disable" alone. "has just logged in" becomes "... has logged in".
std::vector<std::string> signInMessageChoices(const Json& signInMessages) {
  std::vector<std::string> choices;
  if (signInMessages.is_array()) {
    for (const Json& phrase : signInMessages) {
      std::string text = json::toText(phrase);
      const std::string just = " just";
      // Searches on from the place of the cut, where the rest of the text has moved up, so "a just
      // just b" loses both and becomes "a b".
      for (size_t at = text.find(just); at != std::string::npos; at = text.find(just, at)) text.erase(at, just.size());
      choices.push_back("... " + text);
    }
  }
  choices.push_back("Disable");
  return choices;
}

// With 3 phrases, 2 stays 2, while 0, -1 and 7 all give 4. The lower bound is tested first, since
// a negative number cast to unsigned would look huge.
int signInChoiceFor(int64_t chosen, size_t phraseCount) {
  if (chosen >= 1 && static_cast<uint64_t>(chosen) <= phraseCount) return static_cast<int>(chosen);
  return static_cast<int>(phraseCount) + 1;
}

// Reverses signInChoiceFor: with 3 phrases, choice 3 gives 3 and choice 4 gives 0. Choice 0 gives
// 0 too, so callers must sort out "nothing picked" beforehand.
int64_t signInMessageForChoice(int choice, size_t phraseCount) {
  if (choice < 1 || static_cast<size_t>(choice) > phraseCount) return 0;
  return choice;
}

std::string artworkRowLabel(int artwork) { return artwork == 1 ? "Disable server artwork" : "Enable server artwork"; }

engine::ObjectPtr newUserSettings(const Json&) {
  const auto& g = core::globals();
  const ListScreenFrame frame = newListScreenFrame(engine::Color{kScreenGrey, kScreenGrey, kScreenGrey, 1});

  const float top = g.statusBarHeight + g.toolbarHeight;
  // The touch listener is part of the options and so is made before the list. It shares this slot,
  // filled after creation, and the slot is weak because a strong pointer would make the list keep
  // itself alive through its own listener.
  auto weakList = std::make_shared<std::weak_ptr<widgets::TableView>>();
  widgets::TableViewOptions o;
  o.onRowRender = renderRow;
  engine::Group* scene = frame.everything.get();
  o.onRowEvent = [weakList, scene](const widgets::RowEvent& e) { onRowEvent(e, *weakList, scene); };
  auto list = newScreenList(frame, top, o);
  *weakList = list;
  insertRows(*list);

  auto toolbar = addScreenToolbar(frame, list, "SETTINGS");
  addBackButton(*toolbar, "userSettingsBack", frame.prevScene);

  menu::addSideMenus(*frame.root, frame.everything);
  return frame.root;
}

void registerUserSettingsScene() { sceneward::registerScene(kUserSettingsScene, newUserSettings); }

}  // namespace social
