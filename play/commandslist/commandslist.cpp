/*
 * Builds the screen that lists the chat commands in two sections, narrowed by a search.
 * newCommandsList() reads the search from the scene properties, creates the table, fills it
 * through commandSections() and then lays the toolbar, search field and back button over it. A new
 * search does not edit the rows: the scene is built again with the new text. Row heights are
 * measured while the list is filled, before a row is drawn, so the fonts, sizes and texts in
 * fillList() and renderCommand() have to agree.
 */
#include "play/commandslist/commandslist.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>

#include "core/creator/builders/display_basics.h"
#include "core/creator/builders/toolbar.h"
#include "core/creator/event_bus.h"
#include "core/creator/scene_stack.h"
#include "core/rateapp.h"
#include "ui/menu/menu.h"
#include "ui/menu/side_menus.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"
#include "ui/sub_menu.h"
#include "ui/widgets/button.h"
#include "ui/widgets/table_view.h"

namespace play {
namespace {

using engine::Json;
namespace json = engine::json;

constexpr const char* kHeaderRowId = "headersRow";
constexpr const char* kCommandRowId = "commandsRow";
constexpr float kTextGap = 3;
constexpr float kBottomPadding = 20;
constexpr float kBackButtonSize = 40;

// The bytes pass through unsigned char because std::tolower is undefined for negative values,
// which the bytes of UTF-8 text would give where char is signed.
std::string lowered(const std::string& text) {
  std::string out = text;
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

float leftSpacing() { return core::globals().listLeftSpacing * 1.25f; }

Json rowData(const core::Command& c, bool hasLine) {
  return {{"command", c.command},
          {"description", c.description},
          {"usage", c.usage},
          {"isHostOnly", c.isHostOnly},
          {"hasLine", hasLine}};
}

// The height a text takes when wrapped to the row's text width.
float wrappedHeight(const std::string& text, const std::string& font, float size) {
  engine::TextOptions o;
  o.text = text;
  o.font = font;
  o.fontSize = size;
  o.width = core::globals()._W - 2 * leftSpacing();
  // A throwaway text object is the measuring tool: it is created with the real font and width,
  // asked for its height and removed at once, so nothing of it stays on the screen.
  auto probe = engine::newText(o);
  const float height = probe->height();
  engine::remove(probe);
  return height;
}

std::shared_ptr<engine::Text> newWrappedText(const std::string& text, const std::string& font, float size, float y,
                                             engine::Group* parent) {
  engine::TextOptions o;
  o.parent = parent;
  o.text = text;
  o.font = font;
  o.fontSize = size;
  // This must stay the same width as in wrappedHeight(). With another width the text would break
  // into a different number of lines than the row's height allows for.
  o.width = core::globals()._W - 2 * leftSpacing();
  auto t = engine::newText(o);
  t->anchorX = 0;
  t->anchorY = 0;
  t->x = leftSpacing();
  t->y = y;
  t->setFillColor(core::globals().UIDefaultTextColor);
  return t;
}

void renderHeader(const widgets::RowEvent& e) {
  const auto& g = core::globals();
  auto band = engine::newRect(e.row->width / 2, e.row->height / 2, e.row->width, e.row->height, e.view.get());
  band->setFillColor(g.UIDefaultColor);
  band->alpha = 0.96f;
  // Header rows carry their title as a plain string, while command rows carry an object; data of
  // another type gives an empty title instead of a failed conversion.
  const std::string label = e.data.is_string() ? e.data.get<std::string>() : "";
  auto title = engine::newText(label, leftSpacing(), e.row->height / 2, g.fonts.bold, 14, e.view.get());
  title->anchorX = 0;
  title->setFillColor(1, 1, 1);
}

void renderCommand(const widgets::RowEvent& e) {
  const auto& g = core::globals();
  const float spacing = leftSpacing();
  auto command = engine::newText(json::text(e.data, "command"), spacing, spacing / 2, g.fonts.bold, 15, e.view.get());
  command->anchorX = 0;
  command->anchorY = 0;
  command->setFillColor(g.UIDefaultTextColor);
  // The three texts are stacked by their real heights: each one starts kTextGap below the lower
  // edge of the one before, so a description of several lines pushes the usage down.
  auto description = newWrappedText(json::text(e.data, "description"), g.fonts.light, 14,
                                    command->y + command->height() + kTextGap, e.view.get());
  auto usage = newWrappedText("Usage: " + json::text(e.data, "usage"), g.fonts.lightItalic, 13,
                              description->y + description->height() + kTextGap, e.view.get());
  usage->alpha = 0.75f;
  if (json::boolean(e.data, "hasLine", false)) {
    // The line starts at the text's left edge and runs to the row's right edge. With a spacing of
    // 20 in a row 320 wide, it is 300 wide and centred at 170, so it covers 20 to 320.
    const float width = e.row->width - spacing;
    auto line = engine::newRect(spacing + width / 2, e.row->height - 0.5f, width, 1, e.view.get());
    line->id = "commandsRowLine";
    line->setFillColor(g.UIDefaultTextColor);
    line->alpha = 0.5f;
  }
}

void renderRow(const widgets::RowEvent& e) {
  if (e.id == kHeaderRowId) {
    renderHeader(e);
  } else {
    renderCommand(e);
  }
}

void fillList(widgets::TableView& list, const std::string& search) {
  const auto& g = core::globals();
  // Both sections are inserted even when the search leaves them empty, so the two headers stay on
  // screen without rows below them.
  for (const CommandsSection& section : commandSections(g.commands, search)) {
    widgets::RowOptions header;
    header.id = kHeaderRowId;
    header.data = section.title;
    header.height = kCommandsHeaderHeight;
    header.isCategory = true;
    header.skipRender = true;
    list.insertRow(header);
    for (size_t i = 0; i < section.commands.size(); ++i) {
      const core::Command& c = section.commands[i];
      widgets::RowOptions row;
      row.id = kCommandRowId;
      // The last row of a section draws no line: the next header (or the list's end) closes it.
      row.data = rowData(c, i + 1 < section.commands.size());
      // The fixed 40 stands for the command line, the spacing above it and the gaps; the two
      // measured heights are added to it. Font, size and the "Usage: " prefix repeat those in
      // renderCommand(), and a change in one place needs the same change in the other.
      row.height = 40 + wrappedHeight(c.description, g.fonts.light, 14) +
                   wrappedHeight("Usage: " + c.usage, g.fonts.lightItalic, 13);
      row.skipRender = true;
      list.insertRow(row);
    }
  }
  // One pass after the last insert draws the list, as the rows were inserted with skipRender set.
  list.renderPass();
}

// The sub-menu in its search-only form, under the toolbar: its bar behind the toolbar's title layer, the field
// in front, so both move with the toolbar when it hides on scroll. A submitted, changed search stores the new
// `searchString` and builds this scene again.
void makeSearchBar(const creator::ToolbarPtr& toolbar, const std::shared_ptr<widgets::TableView>& list,
                   const std::string& search) {
  subMenu::SubMenuOptions o;
  o.list = list;
  o.choices = {};
  o.showOnlySearchField = true;
  auto menu = subMenu::makeSubMenu("", Json::object(), search, false, o);
  toolbar->bg->insert(menu.bar);
  toolbar->contents->insert(menu.controls);
}

void goBack() {
  creator::dispatchEvent("clearLocalTimersAndListeners");
  // The previous scene's name is read before the next line pops it from the property stack;
  // afterwards it would no longer be there.
  const std::string prevScene = json::text(creator::getSceneProperties(), "prevScene");
  creator::sceneStack::remove({"prevScene", "searchString"});
  sceneward::changeScene(prevScene, "toRightNew");
}

void makeBackButton(const creator::ToolbarPtr& toolbar) {
  widgets::ButtonOptions b;
  b.id = "commandsListBack";
  b.width = b.height = kBackButtonSize;
  b.default_ = "back.png";
  b.over = "back-over.png";
  b.left = 10;
  // The button is placed by its top edge, so half its size is taken off the toolbar's centre: a
  // centre at 45 gives a top of 25.
  b.top = toolbar->yCenter - kBackButtonSize / 2;
  b.parent = toolbar->contents.get();
  b.onRelease = std::function<bool(const engine::TouchEvent&)>([](const engine::TouchEvent&) {
    goBack();
    return true;
  });
  widgets::newButton(b);
}

}  // namespace

bool commandMatches(const core::Command& command, const std::string& search) {
  if (search.empty()) return true;
  const std::string needle = lowered(search);
  // The fields are searched one at a time, so a search text cannot match across the end of one
  // field and the start of the next.
  for (const std::string* field : {&command.command, &command.description, &command.usage}) {
    if (lowered(*field).find(needle) != std::string::npos) return true;
  }
  return false;
}

std::vector<CommandsSection> commandSections(const std::vector<core::Command>& commands, const std::string& search) {
  // The order is fixed, as the loop below addresses the sections by index. A host-only command
  // that matches is copied into both, so it appears twice on the screen.
  std::vector<CommandsSection> sections{{kAllCommandsTitle, {}}, {kHostOnlyCommandsTitle, {}}};
  for (const core::Command& c : commands) {
    if (!commandMatches(c, search)) continue;
    sections[0].commands.push_back(c);
    if (c.isHostOnly) sections[1].commands.push_back(c);
  }
  return sections;
}

engine::ObjectPtr newCommandsList(const Json&) {
  const auto& g = core::globals();
  const Json props = creator::getSceneProperties();
  const std::string search = json::text(props, "searchString");
  rateapp::checkHasRated();

  auto root = engine::newGroup();
  auto everything = menu::newEverything(root.get());
  auto background = engine::newRect(g._W / 2, g._H / 2, g._W, g._H, everything.get());
  background->setFillColor(g.defaultBgColor);

  // The list is needed to make the toolbar, yet the list's scroll listener needs the toolbar. The
  // listener therefore holds this shared slot, which is filled once the toolbar exists; until then
  // lock() gives null and scrolling moves nothing. The pointer inside is weak, so the listener
  // does not keep the toolbar alive.
  auto toolbarRef = std::make_shared<std::weak_ptr<creator::Toolbar>>();
  widgets::TableViewOptions o;
  o.id = "widget_tableView";
  o.parent = everything.get();
  o.width = g._W;
  o.height = g._H;
  // The list covers the whole screen and passes beneath the bars, so its first row has to start
  // below the status bar, the toolbar and the search bar together.
  o.topPadding = g.statusBarHeight + g.toolbarHeight + g.subMenuHeight;
  o.bottomPadding = kBottomPadding;
  o.bgColor = {0, 0, 0, 0};
  o.hideBackground = true;
  o.isCropped = true;
  o.noLines = true;
  o.rowColor = {0, 0, 0, 0};
  o.onRowRender = renderRow;
  o.listener = [toolbarRef](const widgets::ScrollEvent& e) {
    if (auto toolbar = toolbarRef->lock()) creator::animateToolbar(e, {toolbar});
  };
  auto list = widgets::newTableView(o);
  fillList(*list, search);

  creator::ToolbarOptions toolbarOptions;
  toolbarOptions.list = creator::toolbarList(list);
  toolbarOptions.parent = everything.get();
  auto toolbar = creator::makeToolbar("COMMANDS LIST", toolbarOptions);
  *toolbarRef = toolbar;
  makeSearchBar(toolbar, list, search);
  makeBackButton(toolbar);

  menu::addSideMenus(*root, everything);
  return root;
}

void registerCommandsListScene() { sceneward::registerScene(kCommandsListScene, newCommandsList); }

}  // namespace play
