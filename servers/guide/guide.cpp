/*
 * Builds the guide scene for one visit: newGuide creates the list, the toolbar, the tab bar and
 * the side menus, and insertRows fills the list with fixed-height rows. The list calls renderRow
 * when a row is to be drawn, and renderRow picks the drawing function by the row's id. The same
 * ids tie together sectionLabels, rowHeight and renderRow, so a section has to be known to all
 * three. Heights are set at insertion, before drawing, so spacing in a drawing function and the
 * allowance in rowHeight have to change together. Callbacks that live inside the scene hold the
 * list, the overlay and the root weakly, so that the scene can be released.
 */
#include "servers/guide/guide.h"

#include <cmath>
#include <functional>
#include <memory>

#include "core/creator/alerts.h"
#include "core/creator/app_data.h"
#include "core/creator/builders/action_sheet.h"
#include "core/creator/builders/display_basics.h"
#include "core/creator/builders/tab_bar.h"
#include "core/creator/builders/toolbar.h"
#include "core/creator/event_bus.h"
#include "core/creator/scene_stack.h"
#include "core/creator/text.h"
#include "core/globals.h"
#include "core/rateapp.h"
#include "core/transitions.h"
#include "engine/runtime.h"
#include "engine/services/native.h"
#include "engine/services/settings.h"
#include "engine/touch.h"
#include "servers/companion/companion.h"
#include "servers/guide/guide_text.h"
#include "ui/menu/menu.h"
#include "ui/menu/side_menus.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"
#include "ui/widgets/button.h"
#include "ui/widgets/table_view.h"
#include "ui/widgets/widget.h"

namespace servers::guide {
namespace {

using engine::Json;
namespace json = engine::json;

inline constexpr const char* kTitle = "INFO";
inline constexpr const char* kIntroductionRowId = "introductionRow";
inline constexpr const char* kMakerName = "Tarvolin";
inline constexpr const char* kMakerMessage = "Check out our other apps on the App Store!";
inline constexpr const char* kCommandsLead = "For the full list of commands, tap";
inline constexpr const char* kCommandsLink = " here.";
// The settings that hold the maker's addresses, and the support address of the mail.
inline constexpr const char* kStorePageSetting = "makerStorePage";
inline constexpr const char* kSocialPageSetting = "makerSocialPage";
inline constexpr const char* kSocialHandleSetting = "makerSocialHandle";
inline constexpr const char* kSupportEmailSetting = "supportEmail";

constexpr float kLeftSpacing = 20;
constexpr float kTopSpacing = 8;
// The gap above the first paragraph of a section and above each sub-heading. rowHeight counts it
// by name in one place and inside plain numbers elsewhere, so a new value here means new
// allowances there.
constexpr float kTopSpacing2 = 14;
// The height of one index line and also of its touch area; rowHeight multiplies it by the number
// of sections.
constexpr float kIndexLineGap = 24;
constexpr float kSubHeadingSize = 13;
constexpr float kCornerButtonSize = 40;
constexpr float kOtherAppsWidth = 50;
constexpr float kIconSize = 40;
constexpr double kScrollToSectionMs = 200;
constexpr double kOverlaySlideMs = 320;
// A touch that moves further than this hands over to the list: index lines and buttons, and the text link.
constexpr float kButtonTravel = 2;
constexpr float kLinkTravel = 1;
constexpr engine::Color kRed{216 / 255.f, 0, 0, 1};

using WeakList = std::weak_ptr<widgets::TableView>;

// Factor for the logo buttons. Their heights are floored after the multiplication, both where they
// are drawn and in rowHeight, so the two agree to the point: a factor of 1.17 turns 60 into 70 in
// both places.
float scale() { return core::globals().scaleFrom320; }

// Looked up at each call, so a link opens the address that the settings hold at the moment of the
// tap.
std::string setting(const char* key) { return engine::settings().getString(key); }

// Anchored at its top left corner, so `x` and `y` are that corner and several labels can be
// chained by adding widths. The default colour is evaluated at each call and therefore follows the
// shared state.
std::shared_ptr<engine::Text> label(const std::string& text, float x, float y, const std::string& role, float size,
                                    engine::Group* parent, engine::Color color = core::globals().UIDefaultTextColor) {
  auto t = engine::newText(text, x, y, creator::layout::font(role), size, parent);
  t->anchorX = 0;
  t->anchorY = 0;
  t->setFillColor(color);
  return t;
}

// Takes the vertical anchor into account: an object at y 100 with height 40 ends at 140 when
// anchored at its top (0) and at 120 when anchored at its middle (0.5).
float bottomOf(const engine::DisplayObject& o) { return o.y + o.contentHeight() * (1 - o.anchorY); }

// ---- what the guide's links and buttons do ----

void showMakerAlert() {
  creator::showAlert(kMakerName, kMakerMessage, {"Later", "Check it out!"}, [](const engine::AlertResult& r) {
    // The indices count from one, so 2 is "Check it out!". "Later" and an alert that closes
    // without a click do nothing.
    if (r.action == "clicked" && r.index == 2) engine::native().openURL(setting(kStorePageSetting));
  });
}

void openMail() {
  engine::MailOptions mail;
  mail.to = {setting(kSupportEmailSetting)};
  mail.subject = "Contact";
  mail.body = "";
  mail.isBodyHtml = true;
  engine::native().showMailComposer(std::move(mail), nullptr);
}

void openCommandsList() {
  creator::dispatchEvent("clearLocalTimersAndListeners");
  // The current scene is read before the change; read afterwards, it could no longer serve as the
  // way back.
  creator::sceneStack::insert({{"prevScene", sceneward::getCurrScene()}, {"searchString", ""}});
  sceneward::changeScene("commandslist", "overFromRightNew");
}

void goBack(const std::string& prevScene) {
  creator::dispatchEvent("clearLocalTimersAndListeners");
  // Takes off the two entries that openOnFirstRun puts on. `prevScene` was copied when the scene
  // was built, so the removal does not touch the target of the change below.
  creator::sceneStack::remove({"prevScene", "section"});
  sceneward::changeScene(prevScene, "toBottom");
}

// The social page over the whole scene. The web view is native and does not slide: it opens once the
// overlay stands and closes before it leaves, and a scene change that sweeps the overlay away closes it too.
class SocialOverlay : public widgets::Widget {
 public:
  int webView = 0;
  // Zero stands for "no web view". Resetting it makes a second call harmless, which happens when
  // the back button has closed the view and cleanUp runs later for the same overlay.
  void closeWebView() {
    if (webView) engine::native().removeWebView(webView);
    webView = 0;
  }

 protected:
  void cleanUp() override { closeWebView(); }
};

void openSocialPage(engine::Group* root) {
  // The caller passes what is left of a weak pointer, which is null when the root is gone or was
  // never found.
  if (!root) return;
  const auto& g = core::globals();
  auto overlay = std::make_shared<SocialOverlay>();
  overlay->id = "guideSocialOverlay";
  root->insert(overlay);
  auto page = engine::newRect(g._W / 2, g._H / 2, g._W, g._H, overlay.get());
  page->setFillColor(1, 1, 1);
  // Consumes the touches on the page, so that they do not reach the guide underneath.
  page->addTouchListener([](const engine::TouchEvent&) { return true; });
  creator::ToolbarOptions to;
  to.parent = overlay.get();
  auto toolbar = creator::makeToolbar("TWITTER", to);
  // The back button is a child of the overlay. A strong pointer in its callback would make the
  // overlay keep itself alive.
  std::weak_ptr<SocialOverlay> weak = overlay;
  widgets::ButtonOptions b;
  b.id = "guideSocialBack";
  b.width = b.height = kCornerButtonSize;
  b.default_ = "return.png";
  b.over = "return-over.png";
  b.left = 10;
  b.top = toolbar->yCenter - kCornerButtonSize / 2;
  b.parent = toolbar->contents.get();
  b.onRelease = [weak](const engine::TouchEvent&) {
    auto o = weak.lock();
    if (!o) return true;
    // The native view goes first, since it would stay in place while the overlay slides away
    // beneath it. The overlay itself is removed only when the slide has ended.
    o->closeWebView();
    transitions::to(o,
                    {.time = kOverlaySlideMs,
                     .transition = engine::easing::outCubic,
                     .y = o->y + core::globals()._H,
                     .onComplete = [](const engine::ObjectPtr& target) { engine::remove(target); }},
                    true);
    return true;
  };
  widgets::newButton(b);

  // Starts one screen height down, just out of sight, and slides up to 0. The back button reverses
  // this by adding the same height.
  overlay->y = g._H;
  transitions::to(overlay,
                  {.time = kOverlaySlideMs,
                   .transition = engine::easing::outCubic,
                   .y = 0.f,
                   .onComplete =
                       [weak](const engine::ObjectPtr&) {
                         auto o = weak.lock();
                         // The slide may end after the overlay has gone, and a view that is
                         // already open must not be opened twice, because only one handle is kept
                         // for closing.
                         if (!o || o->isRemoved() || o->webView) return;
                         const auto& g = core::globals();
                         // The web view fills what lies below the toolbar and is placed by its
                         // centre. With a screen 480 high and bars of 20 and 44, `top` is 64, the
                         // height 416 and the centre 64 + 208 = 272.
                         const float top = g.statusBarHeight + g.toolbarHeight;
                         o->webView = engine::native().showWebView(setting(kSocialPageSetting), g._W / 2,
                                                                   top + (g._H - top) / 2, g._W, g._H - top);
                       }},
                  true);
}

// ---- touches inside the list ----

// A touch area that keeps its touch, hands a touch that moves further than `travel` to the list, and acts when
// the touch ends without that.
void addListTouch(engine::DisplayObject& area, const WeakList& list, float travel, std::function<void()> act) {
  area.addTouchListener([list, travel, act = std::move(act)](const engine::TouchEvent& e) {
    auto& touch = engine::rt().touch();
    if (e.phase == "began") {
      // With the focus set, later phases of this touch arrive here even when the finger leaves the
      // area.
      touch.setFocus(e.target, e.id);
    } else if (e.phase == "moved") {
      // Each axis is checked on its own and the limit itself still counts as a tap: with a travel
      // of 2, a move from 100 to 102 stays here and one to 103 goes to the list.
      if (std::abs(e.x - e.xStart) > travel || std::abs(e.y - e.yStart) > travel) {
        if (auto l = list.lock()) l->takeFocus(e);
      }
    } else if (e.phase == "ended" || e.phase == "cancelled") {
      // Once the list has taken the focus, this area no longer holds it, so the end of a scroll
      // does not trigger the action.
      if (touch.focus(e.id) != e.target) return true;
      // The focus is given back before acting, because the action may leave the scene and with it
      // this area.
      touch.setFocus(nullptr, e.id);
      act();
    }
    return true;
  });
}

// A button inside the list: a drag hands the touch to the list, a release on the button acts.
widgets::ButtonPtr listButton(widgets::ButtonOptions b, const WeakList& list, std::function<void()> act) {
  // Replaces whatever handler the options carried. The button reports its own "release" phase, so
  // unlike addListTouch there is no focus to keep here; only the hand-over of a drag has to be
  // added.
  b.onEvent = [list, act = std::move(act)](const engine::TouchEvent& te) {
    if (te.phase == "moved") {
      if (std::abs(te.x - te.xStart) > kButtonTravel || std::abs(te.y - te.yStart) > kButtonTravel) {
        if (auto l = list.lock()) l->takeFocus(te);
      }
    } else if (te.phase == "release") {
      act();
    }
    return true;
  };
  return widgets::newButton(b);
}

// ---- the rows ----

// A paragraph at the left margin; returns its bottom.
float paragraph(const widgets::RowEvent& e, const std::string& key, float y, GuideTextOptions o = {}) {
  // The row's view replaces any parent set in the options, while width, font and alignment pass
  // through.
  o.parent = e.view.get();
  auto t = guideText(key, o);
  t->x = kLeftSpacing;
  t->y = y;
  return bottomOf(*t);
}

// A bold sub-heading 14 below `y` and its paragraph 2 below it; returns the paragraph's bottom.
float subSection(const widgets::RowEvent& e, const std::string& heading, const std::string& key, float y) {
  auto h = label(heading, kLeftSpacing, y + kTopSpacing2, "bold", kSubHeadingSize, e.view.get());
  return paragraph(e, key, bottomOf(*h) + 2);
}

// "For the full list of commands, tap" and its link " here."; returns the line's bottom.
float commandsLink(const widgets::RowEvent& e, float y, const WeakList& list) {
  auto lead = label(kCommandsLead, kLeftSpacing, y, "light", 13, e.view.get());
  // The link starts where the lead's measured width ends. The space between them belongs to the
  // link's text, so it is underlaid by the touch area as well.
  auto link = label(kCommandsLink, kLeftSpacing + lead->width(), y, "bold", 13, e.view.get());
  link->id = "guideCommandsLink";
  addListTouch(*link, list, kLinkTravel, openCommandsList);
  return bottomOf(*lead);
}

// All header rows share one id, so the title comes from the row's data, where insertRows put it.
void renderHeader(const widgets::RowEvent& e) {
  const auto& g = core::globals();
  auto bar = engine::newRect(e.row->width / 2, e.row->height / 2, e.row->width, e.row->height, e.view.get());
  bar->setFillColor(g.UIDefaultColor);
  bar->alpha = 0.96f;
  auto title = engine::newText(json::text(e.data, "title"), 10, e.row->height / 2, creator::layout::font("bold"), 14,
                               e.view.get());
  title->anchorX = 0;
  title->setFillColor(1, 1, 1);
}

void renderIntroduction(const widgets::RowEvent& e, const WeakList& list) {
  const auto& g = core::globals();
  auto important = engine::newText("IMPORTANT", g._W / 2, kTopSpacing, creator::layout::font("bold"), 15, e.view.get());
  important->anchorY = 0;
  important->setFillColor(kRed);
  // The line is 1 high and placed by its centre, so the half point puts its upper edge exactly at
  // the bottom of the word. The same half point is added again below to start the next text 4
  // under the line.
  auto underline = engine::newRect(g._W / 2, bottomOf(*important) + 0.5f, important->width(), 1, e.view.get());
  underline->setFillColor(kRed);
  GuideTextOptions centred;
  centred.align = "center";
  centred.parent = e.view.get();
  auto remember = guideText("rememberText", centred);
  remember->x = kLeftSpacing;
  remember->y = underline->y + 0.5f + 4;
  remember->setFillColor(kRed);

  float y = commandsLink(e, bottomOf(*remember) + kTopSpacing2, list) + kTopSpacing2;
  auto sections = label("SECTIONS", kLeftSpacing, y, "bold", 14, e.view.get());
  const float indexTop = bottomOf(*sections) + 2;
  const auto& all = sectionLabels();
  for (size_t i = 0; i < all.size(); ++i) {
    // Centre of line `i`: the first lies 12 below `indexTop`, the second 36, the ninth 204.
    // Number, text and touch area share this centre, so they stay aligned whatever the font's
    // height.
    const float centre = indexTop + kIndexLineGap * i + kIndexLineGap / 2;
    auto number = engine::newText(std::to_string(i + 1) + ".  ", kLeftSpacing, centre, creator::layout::font("light"),
                                  14, e.view.get());
    number->anchorX = 0;
    number->setFillColor(g.UIDefaultTextColor);
    auto text = engine::newText(all[i].label, kLeftSpacing + number->width(), centre, creator::layout::font("light"),
                                14, e.view.get());
    text->anchorX = 0;
    text->setFillColor(g.UIDefaultTextColor);
    // One point narrower than the text and centred accordingly, so the underline begins exactly at
    // the text's left edge.
    auto line = engine::newRect(text->x + (text->width() - 1) / 2, centre + text->height() / 2 - 2, text->width() - 1,
                                1, e.view.get());
    line->setFillColor(g.UIDefaultTextColor);
    // Reaches from the row's left edge to 30 past the text. Its height equals the line gap, so
    // neighbouring areas meet without overlapping and a tap belongs to one line.
    const float areaWidth = text->x + text->width() + 30;
    auto area = engine::newRect(areaWidth / 2, centre, areaWidth, kIndexLineGap, e.view.get());
    area->id = "guideIndex:" + all[i].label;
    // Fully transparent: the rectangle is there to be touched, not seen.
    area->setFillColor(0, 0, 0, 0);
    const std::string rowId = all[i].row;
    addListTouch(*area, list, kButtonTravel, [list, rowId] {
      auto l = list.lock();
      if (!l) return;
      // The row is looked up by its id at the tap, not by a stored position, so the index does not
      // depend on how many rows come before. An id without a row leaves the list where it is.
      if (auto row = l->findRow(rowId)) l->scrollToIndex(row->index, kScrollToSectionMs);
    });
  }
  // Follows the whole index: nine lines of 24 make 216, plus a gap of 10.
  paragraph(e, "tapOnAny", indexTop + kIndexLineGap * all.size() + 10);
}

void renderHosting(const widgets::RowEvent& e) {
  const auto& g = core::globals();
  float y = paragraph(e, "hostingAServer", kTopSpacing2);
  auto heading = label("PASSWORD", kLeftSpacing, y + kTopSpacing2, "bold", kSubHeadingSize, e.view.get());
  y = bottomOf(*heading) + 4;
  // Without the picture the block is skipped, and the following paragraph moves up to the heading.
  if (auto picture =
          engine::newImageRect("info-hosting-password.png", engine::BaseDir::Resource, 363, 45, e.view.get())) {
    // Fits the picture between the two margins of 20. The factor is needed again below, because
    // `y` has to advance by the scaled height: on a screen 320 wide, 280 / 363 is about 0.77,
    // which makes the 45 high picture about 35 high.
    const float s = creator::scaleToFit(picture, {.width = g._W - 40});
    picture->anchorY = 0;
    picture->x = g._W / 2;
    picture->y = y;
    y += picture->height() * s;
  }
  y = paragraph(e, "hostingPassword", y + 4);
  subSection(e, "PERMISSIONS", "hostingPermissions", y);
}

void renderJoining(const widgets::RowEvent& e) {
  float y = paragraph(e, "joiningAServer", kTopSpacing2);
  y = subSection(e, "POCKETMINE", "joiningPocketMine", y);
  subSection(e, "INSTANT", "joiningInstant", y);
}

void renderCommands(const widgets::RowEvent& e, const WeakList& list) {
  float y = paragraph(e, "commands", kTopSpacing2);
  y = commandsLink(e, y + kTopSpacing2, list);
  // One sentence in three labels, since the middle part is bold. Each part starts at the end of
  // the one before, and the line break before "while you play." is made by hand with a fourth
  // label.
  auto type = label("Type ", kLeftSpacing, y + kTopSpacing2, "light", 13, e.view.get());
  auto help = label(".help or .h ", type->x + type->width(), type->y, "bold", 13, e.view.get());
  label("in-game to get a full list of all commands", help->x + help->width(), type->y, "light", 13, e.view.get());
  auto play = label("while you play.", kLeftSpacing, bottomOf(*type), "light", 13, e.view.get());
  y = subSection(e, "SINGLE DOT", "singleDotCommands", bottomOf(*play));
  y = subSection(e, "DOUBLE DOT", "doubleDotCommands", y);
  y = paragraph(e, "additionalCommandsInfo", y + kTopSpacing2);
  subSection(e, "LOCK COMMAND", "lockCommand", y);
}

void renderFaqs(const widgets::RowEvent& e) {
  const auto& g = core::globals();
  float y = paragraph(e, "faqsLabel", kTopSpacing2);
  // The count of seven has to match the numbered keys in the text table and the loop in rowHeight;
  // a number without a text draws an empty paragraph.
  for (int n = 1; n <= 7; ++n) {
    y += kTopSpacing2;
    auto q = label("Q. ", kLeftSpacing, y, "bold", 13, e.view.get());
    GuideTextOptions qo;
    qo.font = "lightItalic";
    // Leaves room for the "Q. " in front, so that wrapped lines stay indented beside it. On a
    // screen 320 wide with a label of 20, the question gets 320 - 40 - 20 - 10 = 250.
    qo.width = g._W - 40 - q->width() - 10;
    qo.parent = e.view.get();
    auto question = guideText("faqsQuestion" + std::to_string(n), qo);
    question->x = q->x + q->width();
    question->y = y;
    question->id = "guideFaqQuestion";
    y = bottomOf(*question) + kTopSpacing;
    auto a = label("A. ", kLeftSpacing, y, "bold", 13, e.view.get());
    GuideTextOptions ao;
    ao.width = g._W - 40 - a->width() - 10;
    ao.parent = e.view.get();
    auto answer = guideText("faqsAnswer" + std::to_string(n), ao);
    answer->x = a->x + a->width();
    answer->y = y;
    answer->id = "guideFaqAnswer";
    y = bottomOf(*answer);
  }
}

void renderAbout(const widgets::RowEvent& e, const WeakList& list) {
  const auto& g = core::globals();
  widgets::ButtonOptions b;
  b.id = "otherApps";
  b.width = g._W;
  // rowHeight repeats this expression for the same row; change both together.
  b.height = std::floor(60 * scale());
  b.default_ = "contactUsLogo.png";
  b.over = "lowerAlpha";
  b.parent = e.view.get();
  listButton(b, list, showMakerAlert);
  GuideTextOptions bold;
  bold.font = "bold";
  bold.parent = e.view.get();
  auto header = guideText("aboutHeader", bold);
  header->x = kLeftSpacing;
  header->y = *b.height + 20;
  float y = bottomOf(*header) + 10;
  for (int n = 1; n <= 5; ++n) {
    auto bullet = label("\xE2\x80\xA2", kLeftSpacing, y, "bold", 26, e.view.get());
    GuideTextOptions o;
    o.font = n == 5 ? "bold" : "light";
    o.width = g._W - 40 - bullet->width() - 6;
    o.parent = e.view.get();
    auto text = guideText("about-bulletPoint" + std::to_string(n), o);
    text->x = bullet->x + bullet->width() + 6;
    // The bullet's dot sits on the text's first line.
    text->y = y + (bullet->height() - text->lineHeight()) / 2;
    // The next bullet starts below whichever ends lower. The large dot's box is taller than a line
    // of text, so 6 of it are not counted: with the text ending at 118 and the bullet at 130, the
    // next one starts at max(118, 124) + 8 = 132.
    y = std::max(bottomOf(*text), bottomOf(*bullet) - 6) + 8;
  }
}

widgets::ButtonPtr contactButton(const widgets::RowEvent& e, const std::string& id, const std::string& icon,
                                 const std::string& text, float y, const WeakList& list, std::function<void()> act) {
  widgets::ButtonOptions b;
  b.id = id;
  b.width = b.height = kIconSize;
  // Both pictures come from one base name: "info-email" gives "info-email.png" and
  // "info-email-over.png".
  b.default_ = icon + ".png";
  b.over = icon + "-over.png";
  b.left = 26;
  b.top = y;
  b.label = text;
  b.font = "light";
  b.fontSize = 13;
  b.labelAnchorX = 0;
  // Half the icon's size plus a gap of 8, so the offset is 28 and grows with the icon.
  b.xOffset = kIconSize / 2 + 8;
  b.labelColor.default_ = widgets::ColorList{48 / 255.f, 48 / 255.f, 48 / 255.f};
  b.labelColor.over = widgets::ColorList{0, 0, 0};
  b.parent = e.view.get();
  return listButton(b, list, std::move(act));
}

void renderContact(const widgets::RowEvent& e, const WeakList& list) {
  const auto& g = core::globals();
  GuideTextOptions centred;
  centred.align = "center";
  centred.parent = e.view.get();
  auto intro = guideText("contact-ifYouHave", centred);
  intro->x = kLeftSpacing;
  intro->y = 28;
  widgets::ButtonOptions b;
  b.id = "tarvolinlogo";
  b.width = g._W - 59;
  b.height = std::floor(94 * scale());
  b.default_ = "contactUsTarvolinLogo.png";
  b.over = "lowerAlpha";
  b.left = (g._W - *b.width) / 2;
  b.top = bottomOf(*intro) + 26;
  b.parent = e.view.get();
  listButton(b, list, showMakerAlert);
  auto shoot = label("SHOOT US A MESSAGE", 26, b.top + *b.height + 36, "bold", 15, e.view.get());
  const float mailTop = bottomOf(*shoot) + 6;
  contactButton(e, "email", "info-email", setting(kSupportEmailSetting), mailTop, list, openMail);
  const float socialTop = mailTop + kIconSize + 6;
  // The social page has to cover the toolbar and the tab bar too, so it goes into the scene's root
  // and not into the row. The root is found by its id on the way up from the row's view. It is
  // held weakly because the button that keeps it lives below that same root.
  std::weak_ptr<engine::Group> root;
  for (auto* p = e.view->parent(); p; p = p->parent()) {
    if (p->id == "guideRoot") root = std::static_pointer_cast<engine::Group>(p->self());
  }
  contactButton(e, "followTwitter", "info-twitter", setting(kSocialHandleSetting), socialTop, list,
                [root] { openSocialPage(root.lock().get()); });
  // The strips follow directly under the second contact button; their content comes from this
  // row's `apps` data.
  companion::renderStrips(e, socialTop + kIconSize, list.lock());
}

void renderRow(const widgets::RowEvent& e, const WeakList& list) {
  // An id that is not a string becomes empty, matches nothing and leaves the row blank, as does an
  // unknown id.
  const std::string id = e.id.is_string() ? e.id.get<std::string>() : "";
  if (id == kHeaderRowId) return renderHeader(e);
  if (id == kIntroductionRowId) return renderIntroduction(e, list);
  if (id == "hostingRow") return renderHosting(e);
  if (id == "joiningRow") return renderJoining(e);
  if (id == "commandsRow") return renderCommands(e, list);
  if (id == "faqsRow") return renderFaqs(e);
  if (id == "aboutRow") return renderAbout(e, list);
  if (id == kContactRowId) return renderContact(e, list);
  if (id == "gettingStartedRow") paragraph(e, "gettingStarted", kTopSpacing2);
  if (id == "voiceChatRow") paragraph(e, "voiceChat", kTopSpacing2);
  if (id == "kickBanUsersRow") paragraph(e, "kickBanCommands", kTopSpacing2);
}

std::string upper(std::string text) {
  // Changes a to z only and leaves other bytes alone, so "Kick/Ban users" becomes "KICK/BAN
  // USERS".
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

void insertRows(widgets::TableView& list) {
  auto header = [&](const std::string& title) {
    widgets::RowOptions r;
    r.id = kHeaderRowId;
    r.data = {{"title", title}};
    r.height = kHeaderRowHeight;
    r.isCategory = true;
    // Both kinds of row skip drawing on insertion. The single renderPass at the end then works on
    // the complete list instead of once per row.
    r.skipRender = true;
    list.insertRow(r);
  };
  auto content = [&](const std::string& id, Json data) {
    widgets::RowOptions r;
    r.id = id;
    r.data = std::move(data);
    // Measured here, before the row is drawn; the drawing functions do not correct it afterwards.
    r.height = rowHeight(id);
    r.skipRender = true;
    list.insertRow(r);
  };
  header("INTRODUCTION");
  Json labels = Json::array();
  for (const Section& s : sectionLabels()) labels.push_back({{"label", s.label}, {"row", s.row}});
  content(kIntroductionRowId, labels);
  const auto& all = sectionLabels();
  for (size_t i = 0; i < all.size(); ++i) {
    // Numbers the header like its index line: the first entry gives "1. GETTING STARTED".
    header(std::to_string(i + 1) + ". " + upper(all[i].label));
    // The contact row starts with a placeholder string in `apps`, until the answer to
    // fetchCompanionApps replaces it.
    content(all[i].row, all[i].row == kContactRowId ? Json{{"apps", "loading"}} : Json::object());
  }
  list.renderPass();
}

}  // namespace

// The order here sets the index, the header numbers and the order of the rows. The list is built
// on the first call and lives until the program ends, so references to it stay valid. A new entry
// also needs a case in renderRow and in rowHeight, or it shows as a blank row 56 high.
const std::vector<Section>& sectionLabels() {
  static const std::vector<Section> sections = {
      {"Getting started", "gettingStartedRow"},
      {"Hosting a server", "hostingRow"},
      {"Joining a server", "joiningRow"},
      {"Commands", "commandsRow"},
      {"Voice chat", "voiceChatRow"},
      {"Kick/Ban users", "kickBanUsersRow"},
      {"FAQ", "faqsRow"},
      {"About", "aboutRow"},
      {"Contact us", kContactRowId},
  };
  return sections;
}

// Each result is a fixed allowance plus the measured paragraphs. The allowance stands for what is
// not measured: headings, gaps, short labels and pictures. For "joiningRow", 94 holds the 14 at
// the top and twice 14 + 2 around the sub-headings, 46 in all, which leaves 48 for the two
// headings and the space at the end.
float rowHeight(const std::string& id) {
  const float s = scale();
  if (id == kHeaderRowId) return kHeaderRowHeight;
  if (id == kIntroductionRowId) {
    return 120 + 2 * kTopSpacing + kIndexLineGap * sectionLabels().size() + measure("tapOnAny") +
           measure("rememberText");
  }
  if (id == "gettingStartedRow") return 2 * kTopSpacing2 + measure("gettingStarted");
  if (id == "hostingRow") {
    return 140 + measure("hostingAServer") + measure("hostingPassword") + measure("hostingPermissions");
  }
  if (id == "joiningRow") {
    return 94 + measure("joiningAServer") + measure("joiningPocketMine") + measure("joiningInstant");
  }
  if (id == "commandsRow") {
    return 230 + measure("commands") + measure("singleDotCommands") + measure("doubleDotCommands") +
           measure("additionalCommandsInfo") + measure("lockCommand");
  }
  if (id == "voiceChatRow") return 50 + measure("voiceChat");
  if (id == "kickBanUsersRow") return 50 + measure("kickBanCommands");
  if (id == "faqsRow") {
    // "faqsLabel" is not measured, so this number has to hold that paragraph as well as the gaps
    // of 14 and 8 for each of the seven pairs, 154 together.
    float h = 410;
    for (int n = 1; n <= 7; ++n)
      h += measure("faqsQuestion" + std::to_string(n)) + measure("faqsAnswer" + std::to_string(n));
    return h;
  }
  if (id == "aboutRow") {
    float h = 120 + measure("aboutHeader") + std::floor(60 * s);
    for (int n = 1; n <= 5; ++n) h += measure("about-bulletPoint" + std::to_string(n));
    return h;
  }
  // Of the 470, the gaps and the two buttons in renderContact take 182 and the two companion
  // strips 2 * 90 = 180. The remaining 108 are for the heading, the strips' titles and their
  // spacing.
  if (id == kContactRowId) return 470 + measure("contact-ifYouHave") + std::floor(94 * s);
  return 56;
}

bool shouldOpenOnFirstRun() {
  if (core::globals().voiceFix) return false;
  // A missing flag counts as false, so new app data leads to the opening.
  return !json::boolean(json::object(creator::appData(), "tutorials"), "showInfoPage", false);
}

bool openOnFirstRun() {
  if (!shouldOpenOnFirstRun()) return false;
  Json& data = creator::appData();
  // A key can only be set on an object, so app data or `tutorials` of another kind is replaced
  // first. `data` refers to the shared app data, which is therefore changed in place.
  if (!data.is_object()) data = Json::object();
  if (!data.contains("tutorials") || !data["tutorials"].is_object()) data["tutorials"] = Json::object();
  // The flag is saved before the change, so the guide opens by itself only once even if the app stops on it.
  data["tutorials"]["showInfoPage"] = true;
  creator::updateAppData(data);
  creator::sceneStack::insert({{"prevScene", sceneward::getCurrScene()}, {"section", "information"}});
  sceneward::changeScene(Json{{"fxTime", 500}}, kGuideScene, "overFromBottom");
  return true;
}

engine::ObjectPtr newGuide(const Json&) {
  auto& g = core::globals();
  // A new number for each visit, raised before the request below goes out, so an answer that
  // belongs to an earlier visit can be told apart and dropped.
  ++g.session;
  const std::string prevScene = json::text(creator::getSceneProperties(), "prevScene");
  rateapp::checkHasRated();

  auto root = engine::newGroup();
  root->id = "guideRoot";
  auto everything = menu::newEverything(root.get());
  creator::makeBg(std::nullopt, everything.get());

  // The list's scroll listener needs the toolbar, but the toolbar is made from the finished list.
  // This shared slot is captured empty and filled once the toolbar exists; scroll events before
  // that find nothing and are ignored.
  auto toolbarRef = std::make_shared<std::weak_ptr<creator::Toolbar>>();
  widgets::TableViewOptions o;
  o.parent = everything.get();
  o.width = g._W;
  o.height = g._H - g.tabbarHeight;
  // The list runs under the toolbar up to the top of the screen, and the padding makes its first
  // row start below the bars.
  o.topPadding = g.statusBarHeight + g.toolbarHeight;
  o.bottomPadding = 20;
  o.bgColor = {0, 0, 0, 0};
  o.hideBackground = true;
  o.isCropped = true;
  o.noLines = true;
  o.rowColor = {0, 0, 0, 0};
  o.listener = [toolbarRef](const widgets::ScrollEvent& e) {
    if (auto toolbar = toolbarRef->lock()) creator::animateToolbar(e, {toolbar});
  };
  auto list = widgets::newTableView(o);
  list->id = "guideList";
  // The list owns the callback on the next line, so a strong pointer in it would keep the list
  // alive for good.
  WeakList weakList = list;
  list->onRowRender = [weakList](const widgets::RowEvent& e) { renderRow(e, weakList); };
  // Needs onRowRender in place, because it ends with a render pass, and has to come before the
  // request, whose answer looks for the contact row.
  insertRows(*list);
  companion::fetchCompanionApps(list, kContactRowId);

  creator::ToolbarOptions to;
  to.list = creator::toolbarList(list);
  to.parent = everything.get();
  auto toolbar = creator::makeToolbar(kTitle, to);
  *toolbarRef = toolbar;
  // With a scene to return to, the toolbar gets a back button; otherwise, the guide was opened
  // without one and shows the menu button.
  if (!prevScene.empty()) {
    menu::createBackButton(*toolbar->contents, toolbar->yCenter, "guideBack", 10, true,
                           [prevScene](const engine::TouchEvent&) {
                             goBack(prevScene);
                             return true;
                           });
  } else {
    toolbar->contents->insert(menu::createLeftMenuButton(everything));
  }
  widgets::ButtonOptions other;
  other.id = "guideOtherApps";
  other.width = kOtherAppsWidth;
  other.height = kCornerButtonSize;
  other.default_ = "otherapps.png";
  other.over = "otherapps-over.png";
  // Keeps 10 free at the right edge: on a screen 320 wide the button runs from 260 to 310.
  other.left = g._W - 10 - kOtherAppsWidth;
  other.top = toolbar->yCenter - kCornerButtonSize / 2;
  other.parent = toolbar->contents.get();
  other.onRelease = [](const engine::TouchEvent&) {
    showMakerAlert();
    return true;
  };
  widgets::newButton(other);

  creator::makeTabBar(everything.get());
  menu::addSideMenus(*root, everything);
  return root;
}

// Has to run before anything changes to the guide, since scenes are found by their registered
// name.
void registerGuideScene() { sceneward::registerScene(kGuideScene, newGuide); }

}  // namespace servers::guide
