/*
 * Builds the sub-menu as two groups, one with the bar and its filter panel, the other with the
 * segments, the "..." button and the search, joined by a shared State. makeSubMenu copies the
 * scene's values into State; a touch on a segment or filter choice, or a submitted search, changes
 * one value there and calls apply. The new look then comes from the rebuilt scene, not from
 * changes to the objects on screen. Opening or closing the panel or the search only moves objects
 * and flips a flag, and writes nothing to the stack. The controls own State, and the listeners
 * hold weak pointers that they lock on each call.
 */
#include "ui/sub_menu.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "core/creator/builders/display_basics.h"
#include "core/creator/event_bus.h"
#include "core/creator/scene_stack.h"
#include "core/creator/text.h"
#include "core/globals.h"
#include "core/transitions.h"
#include "engine/easing.h"
#include "engine/runtime.h"
#include "engine/touch.h"

namespace subMenu {

namespace layout = creator::layout;

// What the controls change before apply writes it to the stack.
struct State {
  // The lower-case label of the chosen segment, such as "creative" for "Creative". A value that
  // matches no label leaves the segments unmarked, with no line under them.
  std::string sort;
  // Filter key to stored value, such as "platform" to "android". The keys present decide which
  // rows the panel shows; a touch on a choice replaces the value of a key already there, so it
  // adds no row.
  engine::Json sortOptions = engine::Json::object();
  std::string searchString;
  // Weak because the controls own this State; a strong pointer back would keep both alive for
  // good.
  std::weak_ptr<SubMenuControls> controls;
  // The search-only form owns nothing but the search: the sort and filters on the stack belong to the scene
  // below (or to no one), so it never writes them.
  bool searchOnly = false;
  // The scene visit that built the sub-menu; a late edit of a visit that has ended changes nothing.
  int64_t session = 0;
};

namespace {

constexpr float kButtonSize = 32;
constexpr double kPanelMs = 320;
constexpr double kSearchMs = 220;
constexpr float kSmallMagnifier = 0.7f;
constexpr float kOpenMagnifierX = 18;
constexpr float kOpenSearchX = 4;
constexpr float kRowHeight = 30;
constexpr float kFirstChoiceX = 100;
constexpr float kChoiceGap = 20;
// How far, in pixels on either axis, a finger may stray and still tap a filter choice: 2 is still
// a tap, 2.5 is a drag.
constexpr float kDragSlop = 2;

// Turns a label into its stored value: "Password protected" becomes "password protected".
// Rewording a label therefore changes the value that is stored and compared. The lambda takes
// unsigned char because std::tolower is undefined for negative char values.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Adds 0.2 to each colour channel and stops at 1, so 0.5 gives 0.7 and 0.9 gives 1. Alpha stays as
// it is.
engine::Color lightened(engine::Color c) {
  c.r = std::min(1.f, c.r + 0.2f);
  c.g = std::min(1.f, c.g + 0.2f);
  c.b = std::min(1.f, c.b + 0.2f);
  return c;
}

widgets::ColorList list(const engine::Color& c) { return {c.r, c.g, c.b, c.a}; }

float barTop() { return layout::statusBarHeight() + layout::toolbarHeight(); }

float subMenuHeight() { return core::globals().subMenuHeight; }

// Swallows every touch that reaches the object, so nothing under the bar or the panel reacts.
void swallow(const engine::ObjectPtr& o) {
  o->addTouchListener([](const engine::TouchEvent&) { return true; });
}

// Writes the sub-menu's values to the tops of the stacks and builds the current scene again from them.
void apply(const std::shared_ptr<State>& state) {
  auto& g = core::globals();
  if (g.session != state->session) return;
  auto controls = state->controls.lock();
  engine::Json values = engine::Json::object();
  // Read from the controls only now, so the search's open or closed look at the time of the change
  // goes along with it, whichever control made the change.
  values["isSearchActive"] = controls ? controls->isSearchActive : false;
  values["searchString"] = state->searchString;
  if (!state->searchOnly) {
    values["sortOptions"] = state->sortOptions;
    values["sort"] = state->sort;
  }
  // The values must be on the stack before the scene is asked for again, since the rebuilt scene
  // reads them there.
  creator::sceneStack::update(values);
  creator::dispatchEvent("clearLocalTimersAndListeners");
  // With either function unset the values are still written, but no rebuild follows.
  if (g.changeScene && g.getCurrScene) g.changeScene(g.getCurrScene(), "");
}

void buildSegments(SubMenuControls& c, const std::shared_ptr<State>& state, const SubMenuOptions& options) {
  const float W = layout::W();
  const float h = subMenuHeight();
  const engine::Color base = layout::uiDefaultColor();
  const engine::Color light = lightened(base);
  const std::size_t n = options.choices.size();
  // The segments share what the two square buttons at the right leave over. With W = 320 and three
  // choices each is (320 - 64) / 3, about 85.3 wide. With no choices the loop below does not run.
  const float segmentWidth = n ? (W - 2 * kButtonSize) / static_cast<float>(n) : 0;
  std::weak_ptr<State> weak = state;
  for (std::size_t i = 0; i < n; ++i) {
    const std::string& label = options.choices[i];
    const std::string id = lower(label);
    // The current segment gets no onPress, so touching it does not rebuild the scene.
    const bool current = id == state->sort;
    widgets::ButtonOptions o;
    o.parent = c.segments.get();
    o.id = id;
    o.label = label;
    o.fontSize = 13;
    o.font = current ? "bold" : "light";
    o.width = segmentWidth;
    o.height = h;
    o.left = segmentWidth * static_cast<float>(i);
    o.top = 0;
    if (current) {
      o.defaultColor = o.overColor = list(light);
      o.labelColor.default_ = o.labelColor.over = widgets::ColorList{1, 1, 1, 1};
    } else {
      o.defaultColor = list(base);
      o.overColor = list(light);
      o.labelColor.default_ = o.labelColor.over = widgets::ColorList{1, 1, 1, 200 / 255.f};
      // Segments act the moment the finger lands, not on release.
      o.onPress = [weak, id](const engine::TouchEvent&) {
        auto s = weak.lock();
        if (!s) return true;
        s->sort = id;
        apply(s);
        return true;
      };
    }
    auto b = widgets::newButton(o);
    // Long labels are shrunk to leave 7 px free on either side of the segment.
    if (b->label) creator::scaleToFit(b->label, {.width = segmentWidth - 14});
    c.segmentButtons.push_back(b);
    if (current) {
      // Created after its button in the same group, so it draws over the button's lowest 3 px.
      c.segmentLine = engine::newRect(o.left, h - 3, segmentWidth, 3, c.segments.get());
      c.segmentLine->anchorX = c.segmentLine->anchorY = 0;
      c.segmentLine->setFillColor(options.lineColor);
    }
  }
}

void buildPanelRows(SubMenuBar& bar, const std::shared_ptr<State>& state) {
  const float W = layout::W();
  auto content = bar.panelContent.get();
  // No filters at all gives a single centred line of text in place of rows; panelHeight has its
  // own height for that case.
  const std::size_t k = creator::countTable(state->sortOptions);
  if (k == 0) {
    auto t = engine::newText("No additional sort options available", W / 2, bar.panelHeight / 2,
                             layout::font("lightItalic"), 14, content);
    return;
  }
  auto header = engine::newText("Additional filters", 14, 10, layout::font("light"), 12, content);
  header->anchorX = header->anchorY = 0;
  float y = header->y + header->contentHeight() + 1;
  std::weak_ptr<State> weak = state;
  for (const auto& row : filterRows(core::globals().voiceFix)) {
    // filterRows sets the order of the rows and sortOptions only selects among them, so the order
    // of the stored keys does not matter.
    if (!engine::json::has(state->sortOptions, row.key)) continue;
    // A missing match is harmless to the layout: if the stored value equals none of the row's
    // choices, no choice is highlighted and each one can be touched.
    const std::string currentValue = engine::json::string(state->sortOptions, row.key, "");
    widgets::ScrollViewOptions so;
    so.parent = content;
    so.left = 0;
    so.top = y;
    so.width = W;
    so.height = kRowHeight;
    so.hideBackground = true;
    so.hideScrollBar = true;
    so.isCropped = true;
    so.alwaysScrollable = true;
    so.rightPadding = -14;
    so.id = "subMenuRow_" + row.key;
    auto strip = widgets::newScrollView(so);
    strip->content->verticalScrollDisabled = true;
    bar.rows.emplace_back(row.key, strip);
    std::weak_ptr<widgets::ScrollView> weakStrip = strip;

    auto title = engine::newText(row.header + ":", 14, kRowHeight / 2, layout::font("light"), 12);
    title->anchorX = 0;
    strip->insert(title);
    float x = kFirstChoiceX;
    for (const auto& choice : row.choices) {
      const bool current = choice.value == currentValue;
      auto group = engine::newGroup();
      strip->insert(group);
      auto text = engine::newText(choice.label, 0, 0, layout::font(current ? "bold" : "light"), 12);
      // The highlight is 7 px wider than the text on each side. A 40 px text at x = 100 gets a 54
      // px highlight from 93 to 147; the next text starts at 160 and its highlight at 153, which
      // leaves 6 px between the two.
      const float w = text->contentWidth() + 14;
      creator::SliceOptions sl;
      sl.filename = "sortOptionsSelectRect-slice";
      sl.width = 10;
      sl.height = 19;
      sl.resWidth = w;
      sl.resHeight = 19;
      sl.slices = 3;
      sl.parent = group.get();
      auto highlight = creator::makeImageFromSlices(sl);
      highlight->x = x - 7;
      highlight->y = (kRowHeight - 19) / 2;
      highlight->id = "subMenuChoice_" + choice.value;
      group->insert(text);
      text->anchorX = 0;
      text->x = x;
      text->y = kRowHeight / 2;
      if (!current) {
        highlight->isVisible = false;
        // An invisible object normally gets no touches. This keeps the hidden highlight as the
        // touch area of its choice, larger than the text itself.
        highlight->isHitTestable = true;
        std::weak_ptr<engine::Group> weakHighlight = highlight;
        const std::string key = row.key, value = choice.value;
        // The listener is stored on the highlight, so it holds the highlight weakly; a strong
        // capture would make the highlight own itself. Key and value are copied because the rows
        // they come from are gone once the panel is built.
        highlight->addTouchListener([weak, weakStrip, weakHighlight, key, value](const engine::TouchEvent& e) {
          auto hl = weakHighlight.lock();
          if (!hl) return false;
          auto& touch = engine::rt().touch();
          if (e.phase == "began") {
            hl->isVisible = true;
            hl->alpha = 0.5f;
            touch.setFocus(hl, e.id);
            return true;
          }
          // Only the finger that began on this choice may go on; the phases of a touch that began
          // elsewhere, or was already handed to the strip, fall through.
          if (touch.focus(e.id) != hl) return false;
          if (e.phase == "moved") {
            if (std::abs(e.x - e.xStart) > kDragSlop || std::abs(e.y - e.yStart) > kDragSlop) {
              // A drag: the row scrolls and no filter changes.
              hl->isVisible = false;
              // The focus is given up before the strip takes the touch over. In the other order
              // this call would clear the focus after the handover.
              touch.setFocus(nullptr, e.id);
              if (auto st = weakStrip.lock()) st->takeFocus(e);
            }
            return true;
          }
          hl->isVisible = false;
          touch.setFocus(nullptr, e.id);
          auto s = weak.lock();
          if (!s) return true;
          // Reached only while the choice still holds the focus, so the finger has not gone beyond
          // the slop.
          s->sortOptions[key] = value;
          apply(s);
          return true;
        });
      } else {
        highlight->isVisible = true;
      }
      x += text->contentWidth() + kChoiceGap;
    }
    y += kRowHeight;
  }
}

// Slides the panel's rows in or out and moves the list by the same height. isOpen flips at the
// start of the slide, so a second tap during it runs the opposite move.
void togglePanel(const std::weak_ptr<SubMenuBar>& weakBar, const std::weak_ptr<widgets::TableView>& weakList) {
  auto bar = weakBar.lock();
  if (!bar) return;
  const float h = bar->panelHeight;
  auto list = weakList.lock();
  if (list && list->isRemoved()) list = nullptr;
  if (!bar->isOpen) {
    bar->isOpen = true;
    bar->panel->isVisible = true;
    // Moves the clipping window at once to just under the bar. With the bar at 60, 32 high, and a
    // panel of 62, restY is 30 and the open y is 92, the bar's lower edge. Only the content then
    // slides, from -h, where it is clipped away, down to 0; the fill is not part of it and shows
    // from the start.
    bar->panel->y = bar->restY + h;
    bar->panelContent->y = -h;
    transitions::to(bar->panelContent, {.time = kPanelMs, .transition = engine::easing::outExpo, .y = 0.f}, true);
    if (list) {
      // The padding and the scroll position change by the same h, so the rows move down together
      // with the opening panel. Closing must take off exactly what was added here, or the list
      // would drift with each toggle.
      list->topPadding += h;
      list->scrollToY(list->getContentPosition() + h, kPanelMs, engine::easing::outExpo);
    }
    return;
  }
  bar->isOpen = false;
  if (list) {
    list->topPadding -= h;
    list->scrollToY(list->getContentPosition() - h, kPanelMs, engine::easing::outExpo);
  }
  engine::TweenParams p{.time = kPanelMs, .transition = engine::easing::outExpo, .y = -h};
  // The panel is hidden and put back behind the bar only after the slide; doing it earlier would
  // cut the animation off.
  p.onComplete = [weakBar](const engine::ObjectPtr&) {
    if (auto b = weakBar.lock()) {
      b->panel->y = b->restY;
      b->panel->isVisible = false;
    }
  };
  transitions::to(bar->panelContent, p, true);
}

// Puts the search in its open or closed place; animated, or at once for a scene built with it open.
void placeSearch(SubMenuControls& c, bool open, bool animate) {
  const float W = layout::W();
  // The "..." button is a child of segments too, so moving the group by a full width takes it out
  // of the clipping strip along with the segments.
  const float segmentsX = open ? -W : 0;
  const float groupX = open ? kOpenSearchX : c.restX;
  // Positions inside the search group. With W = 320 the closed magnifier is at 256 + 48 = 304, the
  // centre of the button at the right end; open, it is at 4 + 18 = 22, at the left of the field.
  const float magnifierX = open ? kOpenMagnifierX : kButtonSize + kButtonSize / 2;
  const float scale = open ? kSmallMagnifier : 1;
  const float crossAlpha = open ? 1 : 0;
  c.activated = open;
  if (!animate) {
    c.segments->x = segmentsX;
    c.searchGroup->x = groupX;
    c.back->isVisible = open;
    c.magnifier->x = magnifierX;
    c.magnifier->xScale = c.magnifier->yScale = scale;
    c.crossImage->alpha = crossAlpha;
    return;
  }
  std::weak_ptr<SubMenuControls> weak = std::static_pointer_cast<SubMenuControls>(c.self());
  // Shown for both directions, since the field must be visible while it slides away as well; when
  // closing, the group tween's onComplete hides it.
  c.back->isVisible = true;
  engine::TweenParams strip{.time = kSearchMs, .x = segmentsX};
  strip.onComplete = [weak, open](const engine::ObjectPtr&) {
    auto controls = weak.lock();
    if (!controls) return;
    // The text field is activated only once the slide has ended, and only when opening.
    if (open) {
      if (controls->searchField && controls->searchField->bg.activateTextfield)
        controls->searchField->bg.activateTextfield();
    }
  };
  transitions::to(c.segments, strip, true);
  engine::TweenParams group{.time = kSearchMs, .x = groupX};
  if (!open) {
    group.onComplete = [weak](const engine::ObjectPtr&) {
      if (auto controls = weak.lock()) controls->back->isVisible = false;
    };
  }
  transitions::to(c.searchGroup, group);
  transitions::to(c.magnifier, {.time = kSearchMs, .x = magnifierX, .xScale = scale, .yScale = scale});
  transitions::to(c.crossImage, {.time = kSearchMs, .alpha = crossAlpha});
}

void buildSearch(SubMenuControls& c, const std::shared_ptr<State>& state, const SubMenuOptions& options) {
  const float W = layout::W();
  const float h = subMenuHeight();
  const engine::Color base = layout::uiDefaultColor();
  c.restX = W - 2 * kButtonSize;

  // The button keeps the right end of the bar: at rest the magnifier rests on it, while the search is open the
  // magnifier sits in the field and the button shows the cross that closes the search.
  widgets::ButtonOptions bo;
  bo.parent = &c;
  bo.id = "subMenuMagnifier";
  bo.width = bo.height = kButtonSize;
  bo.left = W - kButtonSize;
  bo.top = 0;
  bo.defaultColor = list(base);
  bo.overColor = list(lightened(base));
  std::weak_ptr<SubMenuControls> weakControls = std::static_pointer_cast<SubMenuControls>(c.self());
  bo.onRelease = [weakControls](const engine::TouchEvent&) {
    auto controls = weakControls.lock();
    if (!controls) return true;
    // Toggling changes neither the stack nor the search string, so closing the search does not
    // clear its results. The flag is stored with the next apply.
    controls->isSearchActive = !controls->isSearchActive;
    placeSearch(*controls, controls->isSearchActive, true);
    return true;
  };
  c.magnifierButton = widgets::newButton(bo);
  c.crossImage = engine::newImageRect("search-cross.png", engine::BaseDir::Resource, 14, 14, &c);
  c.crossImage->x = W - kButtonSize / 2;
  c.crossImage->y = h / 2;
  c.crossImage->alpha = 0;

  // Created after the button and the cross, so the magnifier draws over the button. While closed,
  // the field lies across the button as well, which is why its group, back, has to be hidden then.
  c.searchGroup = engine::newGroup(&c);
  c.back = engine::newGroup(c.searchGroup.get());
  c.front = engine::newGroup(c.searchGroup.get());

  // With W = 320 and the group at x = 4, the field ends at 286, 2 px short of the button at 288.
  // The search-only form has no button and ends at 316, leaving 4 px on both sides.
  const float fieldWidth = options.showOnlySearchField ? W - 8 : W - 38;
  openGLTextfield::TextFieldOptions fo;
  fo.parent = c.back.get();
  fo.id = "subMenuSearchField";
  fo.boxType = "textfield";
  fo.x = 0;
  fo.y = (h - 23) / 2;
  fo.width = fieldWidth;
  fo.height = 23;
  fo.font = layout::font("light");
  fo.size = 13;
  fo.defaultColor = {230 / 255.f, 230 / 255.f, 230 / 255.f, 1};
  fo.leftPadding = 18;
  fo.textfieldTopPadding = 1.5f;
  fo.customReturnKey = "search";
  fo.defaultLabel = state->searchString;
  fo.initialLabel = "Search..";
  fo.displayInitialLabel = state->searchString.empty();
  std::weak_ptr<State> weak = state;
  fo.onFinishedCallback = [weak](const openGLTextfield::FieldEvent& e) {
    // Only a return with a new text searches; a touch outside the field leaves everything as it was.
    if (e.type != "submitted") return;
    auto s = weak.lock();
    // An empty text counts as new if there was a search before, so submitting an empty field
    // clears the search.
    if (!s || e.text == s->searchString) return;
    s->searchString = e.text;
    apply(s);
  };
  creator::SliceOptions bgSlices;
  bgSlices.filename = "searchbg-slice";
  bgSlices.width = 3;
  bgSlices.height = 23;
  bgSlices.slices = 3;
  c.searchField = openGLTextfield::newTextField({.slices = bgSlices}, fo);

  c.magnifier = engine::newGroup(c.front.get());
  c.magnifier->y = h / 2;
  c.magnifyerImage = engine::newImageRect("search-magnifyer.png", engine::BaseDir::Resource, 18, 18, c.magnifier.get());
}

}  // namespace

std::vector<FilterRow> filterRows(bool voiceFix) {
  auto choices = [](std::vector<std::string> labels) {
    std::vector<FilterChoice> out;
    // The value is made from the label here, before any relabelling.
    for (auto& l : labels) out.push_back({l, lower(l)});
    return out;
  };
  auto platform = choices({"All", "iOS", "Android"});
  // Changes only the label shown; the stored value stays "android", so saved filters still match.
  // Index 2 relies on the order of the list above.
  if (voiceFix) platform[2].label = "A";
  return {
      {"platform", "Platform", platform},
      {"password", "Password", choices({"All", "Password protected", "No password"})},
      {"uploadDate", "Upload date", choices({"Anytime", "Today", "This week", "This month"})},
      {"players", "Players", choices({"All", "Server is not full"})},
  };
}

// The first filter's 62 px include the header, and each further one adds a row of 30: one key
// gives 62, four give 152.
float panelHeight(std::size_t keys) { return keys == 0 ? 32 : 62 + static_cast<float>(keys - 1) * kRowHeight; }

SubMenu makeSubMenu(const std::string& sort, const engine::Json& sortOptions, const std::string& searchString,
                    bool isSearchActive, const SubMenuOptions& options) {
  const float W = layout::W();
  const float h = subMenuHeight();
  const float top = barTop();
  auto state = std::make_shared<State>();
  state->sort = sort;
  // Anything but an object leaves the filters empty, and the panel then shows its line of text.
  if (sortOptions.is_object()) state->sortOptions = sortOptions;
  state->searchString = searchString;
  state->searchOnly = options.showOnlySearchField;
  // Taken at build time; apply compares it with the session at the time of the touch.
  state->session = core::globals().session;

  // ---- the bar group: the panel first, so it rests behind the bar ----
  auto bar = std::make_shared<SubMenuBar>();
  engine::rt().stage().insert(bar);
  bar->panelHeight = panelHeight(creator::countTable(state->sortOptions));
  // Lines the panel's lower edge up with the bar's, so at rest it lies behind the bar and extends
  // upwards if it is taller.
  bar->restY = top + h - bar->panelHeight;
  bar->panel = engine::newContainer(W, bar->panelHeight, bar.get());
  bar->panel->anchorX = bar->panel->anchorY = 0;
  bar->panel->x = 0;
  bar->panel->y = bar->restY;
  // Hidden as well as behind the bar, so it never shows over a toolbar it was put in front of.
  bar->panel->isVisible = false;
  bar->panelBg = engine::newRect(0, 0, W, bar->panelHeight, bar->panel.get());
  bar->panelBg->anchorX = bar->panelBg->anchorY = 0;
  bar->panelBg->setFillColor(layout::uiDefaultColor());
  swallow(bar->panelBg);
  bar->panelContent = engine::newGroup(bar->panel.get());
  buildPanelRows(*bar, state);
  bar->bar = engine::newRect(0, top, W, h, bar.get());
  bar->bar->anchorX = bar->bar->anchorY = 0;
  bar->bar->setFillColor(layout::uiDefaultColor());
  swallow(bar->bar);

  // ---- the controls group ----
  auto c = std::make_shared<SubMenuControls>();
  engine::rt().stage().insert(c);
  c->state = state;
  // Set after the filter rows are built. That is early enough, because their listeners look the
  // controls up only when touched.
  state->controls = c;
  c->isSearchActive = isSearchActive;
  c->y = top;
  c->segmentStrip = engine::newContainer(W, h, c.get());
  c->segmentStrip->anchorX = c->segmentStrip->anchorY = 0;
  c->segments = engine::newGroup(c->segmentStrip.get());
  buildSegments(*c, state, options);

  const engine::Color base = layout::uiDefaultColor();
  widgets::ButtonOptions mo;
  mo.parent = c->segments.get();
  mo.id = "subMenuMore";
  mo.label = "...";
  mo.font = "bold";
  mo.fontSize = 20;
  mo.labelColor.default_ = mo.labelColor.over = widgets::ColorList{1, 1, 1, 1};
  mo.defaultColor = list(base);
  mo.overColor = list(lightened(base));
  mo.width = mo.height = kButtonSize;
  // Fits between the segments and the search button: with W = 320 the segments take 0 to 256, this
  // button 256 to 288 and the search button 288 to 320.
  mo.left = W - 2 * kButtonSize;
  mo.top = 0;
  std::weak_ptr<SubMenuBar> weakBar = bar;
  auto weakList = options.list;
  mo.onRelease = [weakBar, weakList](const engine::TouchEvent&) {
    togglePanel(weakBar, weakList);
    return true;
  };
  c->moreButton = widgets::newButton(mo);

  buildSearch(*c, state, options);

  if (options.showOnlySearchField) {
    // Hiding the strip also hides the "..." button, so this form has no way to open the filter
    // panel.
    c->segmentStrip->isVisible = false;
    c->magnifierButton->isVisible = false;
    c->back->isVisible = true;
    // The open positions are set by hand here, without placeSearch, so isSearchActive keeps the
    // value passed in and the cross stays invisible.
    c->searchGroup->x = kOpenSearchX;
    c->magnifier->x = kOpenMagnifierX;
    c->magnifier->xScale = c->magnifier->yScale = kSmallMagnifier;
  } else {
    placeSearch(*c, isSearchActive, false);
  }
  return {bar, c};
}

}  // namespace subMenu
