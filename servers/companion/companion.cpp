/*
 * Shows two sideways-scrolling strips of app icons inside a table row and fetches the data for
 * them. fetchCompanionApps turns the answer into records, stores them under "apps" in the row's
 * data and has the row rendered again; renderStrips draws spinners until that object exists. Icons
 * are downloaded into the temporary directory, and a finished download swaps its loading slot for
 * the real entry. The flags in the records carry progress from one rendering to the next, because
 * a row's view can go away while its data stays.
 */
#include "servers/companion/companion.h"

#include <cmath>
#include <ctime>
#include <memory>

#include "core/creator/alerts.h"
#include "core/creator/builders/display_basics.h"
#include "core/creator/request.h"
#include "core/creator/text.h"
#include "core/globals.h"
#include "core/transitions.h"
#include "engine/services/files.h"
#include "engine/services/http.h"
#include "engine/services/native.h"
#include "engine/services/settings.h"
#include "ui/widgets/button.h"
#include "ui/widgets/scroll_view.h"

namespace servers::companion {
namespace {

using engine::Json;
namespace json = engine::json;

// These names are keys in the server's answer and in the row's data. Their order matters too:
// renderStrips pairs index 0 and 1 with fixed titles.
inline constexpr const char* kLists[] = {"otherApps", "miniGames"};
inline constexpr const char* kIconPrefix = "ca-companion-";
constexpr std::size_t kLabelMaxBytes = 14;
constexpr std::size_t kLabelKeptBytes = 12;
constexpr float kFirstEntryX = 20;
constexpr float kEntryStep = 92;
constexpr float kEntryY = 6;
constexpr float kSlotSize = 60;
constexpr float kIconSize = 68;
constexpr float kTitleX = 26;
constexpr float kFirstTitleGap = 34;
constexpr float kSecondTitleGap = 14;
constexpr float kStarSize = 11;
constexpr int kProxyPixels = 120;
constexpr double kFadeMs = 200;

std::string stripId(const std::string& list) { return list + "ScrollView"; }
// The id holds no list name, so both strips can contain companionLoading:0; a search for it must
// start at the strip, not at the row.
std::string slotId(int n) { return "companionLoading:" + std::to_string(n); }

// The record of entry n of a list in the contact row's data, or null once it is gone.
Json* recordOf(const widgets::RowPtr& row, const std::string& list, int n) {
  // The result points into the row's data and is valid only until that data is replaced or its
  // list changes. Code that runs later therefore looks the record up again by list and n instead
  // of keeping the pointer.
  if (!row || !row->data.is_object()) return nullptr;
  auto apps = row->data.find("apps");
  if (apps == row->data.end() || !apps->is_object()) return nullptr;
  auto entries = apps->find(list);
  if (entries == apps->end() || !entries->is_array() || n < 0 || n >= static_cast<int>(entries->size())) return nullptr;
  return &(*entries)[n];
}

std::string iconAddress(const std::string& img) {
  if (!core::globals().isGoogleResize) return img;
  const std::string px = std::to_string(kProxyPixels);
  // The icon's address is percent-encoded because its own ? and & would otherwise be read as part
  // of the proxy's query.
  return engine::settings().getString("imageResizeProxy") + "?url=" + creator::percentEncode(img) +
         "&container=focus&resize_w=" + px + "&resize_h=" + px + "&refresh=10";
}

std::shared_ptr<engine::Text> caption(const std::string& text, float centreX, float top, engine::Group* parent) {
  auto t = engine::newText(text, centreX, top, creator::layout::font("arialRounded"), 13, parent);
  t->anchorY = 0;
  t->setFillColor(core::globals().UIDefaultTextColor);
  return t;
}

void openEntryAlert(const std::string& appname, const std::string& link) {
  creator::showAlert(appname, "Check out " + appname + " on the store!", {"Later", "Check it out!"},
                     [link](const engine::AlertResult& r) {
                       // The index counts from 1 in the order of the labels, so 2 is "Check it
                       // out!"; any other outcome leaves the store closed.
                       if (r.action == "clicked" && r.index == 2) engine::native().openURL(link);
                     });
}

// A touch that starts on an icon goes to its strip when it moves sideways and to the guide's list when it moves
// up or down; while both distances are equal it stays on the icon.
void handOver(const engine::TouchEvent& te, const std::weak_ptr<widgets::ScrollView>& strip,
              const std::weak_ptr<widgets::TableView>& list) {
  const float dx = std::abs(te.x - te.xStart), dy = std::abs(te.y - te.yStart);
  if (dx > dy) {
    if (auto s = strip.lock()) s->takeFocus(te);
  } else if (dy > dx) {
    if (auto l = list.lock()) l->takeFocus(te);
  }
}

// Draws the final form of entry n: button, caption and, for one app id, a star. It is called while
// a strip is rendered and also when a download ends, so it finds the strip through the row's
// current view instead of being given one.
void placeIcon(const widgets::RowPtr& row, const std::string& list, int n, float x, float y,
               const std::weak_ptr<widgets::TableView>& guideList) {
  // The row may have left the render window meanwhile: the flags are set, and its next rendering places the icon.
  if (!row || !row->view || row->view->isRemoved()) return;
  auto stripObject =
      engine::findFirst([&](const engine::DisplayObject& o) { return o.id == stripId(list); }, row->view);
  auto strip = std::dynamic_pointer_cast<widgets::ScrollView>(stripObject);
  Json* record = recordOf(row, list, n);
  if (!strip || !record) return;
  // An entry that was already finished when the strip was rendered never had a loading slot, so
  // finding none is normal.
  if (auto slot = engine::findFirst([&](const engine::DisplayObject& o) { return o.id == slotId(n); }, strip)) {
    engine::remove(slot);
  }

  auto entry = engine::newGroup();
  entry->id = "companionEntry";
  strip->insert(entry);
  const bool hasImage = json::boolean(*record, "hasImage", false);
  const std::string appname = json::text(*record, "appname");
  const std::string link = json::text(*record, "link");
  const std::string appid = json::text(*record, "appid");
  // The button lives inside the strip; a strong pointer in its handler would form a cycle and keep
  // the strip alive.
  std::weak_ptr<widgets::ScrollView> weakStrip = strip;
  const float size = hasImage ? kIconSize : kSlotSize;
  widgets::ButtonOptions b;
  b.id = "companionApp:" + appid;
  b.width = b.height = size;
  b.default_ = hasImage ? json::text(*record, "imgPath") : "missingAppImage.png";
  b.baseDir = hasImage ? engine::BaseDir::Temporary : engine::BaseDir::Resource;
  b.over = "lowerAlpha";
  b.left = x;
  b.top = y;
  b.parent = entry.get();
  b.onEvent = [weakStrip, guideList, appname, link](const engine::TouchEvent& te) {
    if (te.phase == "moved") {
      handOver(te, weakStrip, guideList);
    } else if (te.phase == "release") {
      openEntryAlert(appname, link);
    }
    return true;
  };
  widgets::newButton(b);

  // The caption is centred under the picture. For the first entry (x 20, y 6) an icon of 68 puts
  // it at x 54, top 73; the placeholder of 60 puts it at x 50, top 69.
  auto text = caption(json::text(*record, "label"), x + size / 2, y + size + (hasImage ? -1.f : 3.f), entry.get());
  text->id = "companionCaption";
  if (appid == kStarredAppId) {
    if (auto star = engine::newImageRect("otherapps-brindlewick-star.png", engine::BaseDir::Resource, kStarSize,
                                         kStarSize, entry.get())) {
      star->id = "companionStar";
      // Puts the star 3 units left of the caption. With the caption centred at 54 and 40 wide, its
      // left edge is 34 and the star's centre 34 - 3 - 5.5 = 25.5.
      star->x = text->x - text->width() / 2 - 3 - kStarSize / 2;
      star->y = text->y + text->height() / 2 - 0.5f;
    }
  }
  // The flag lives in the record, so an entry fades in once and appears at full alpha when its row
  // is rendered again.
  if (!json::boolean(*record, "hasAnimated", false)) {
    (*record)["hasAnimated"] = true;
    entry->alpha = 0;
    transitions::to(entry, {.time = kFadeMs, .transition = engine::easing::outCirc, .alpha = 1.f});
  }
}

void downloadIcon(const widgets::RowPtr& row, const std::string& list, int n, float x, float y,
                  const std::weak_ptr<widgets::TableView>& guideList) {
  // Marking the record as downloading before the request goes out keeps a rendering in the
  // meantime from starting a second download; it only draws the loading slot again.
  Json* record = recordOf(row, list, n);
  if (!record) return;
  (*record)["isDownloading"] = true;
  const std::string file = json::text(*record, "imgPath");
  const int64_t session = core::globals().session;
  // Runs once the outcome is known, with an HTTP status or 0 when no request was made. It captures
  // the row and the entry's position but no record pointer, since the data may have changed by
  // then.
  auto finish = [row, list, n, x, y, guideList, session, file](int status) {
    // A download that ends after the guide was left changes nothing.
    if (core::globals().session != session) return;
    Json* record = recordOf(row, list, n);
    if (!record) return;
    if (status == 200) {
      (*record)["hasImage"] = true;
    } else if (!file.empty()) {
      // What a failed download left there is no icon; a later visit must not take it for one.
      engine::files::remove(file, engine::BaseDir::Temporary);
    }
    (*record)["hasDownloaded"] = true;
    (*record)["isDownloading"] = false;
    // The flags have to be set by now: placeIcon reads hasImage to choose picture and size.
    // hasDownloaded is set after a failure as well, so later renderings show the placeholder and
    // do not try again.
    placeIcon(row, list, n, x, y, guideList);
  };
  const std::string img = json::text(*record, "img");
  // An entry whose id cannot name a file, or that has no address, keeps the placeholder.
  if (file.empty() || img.empty()) {
    // Status 0 takes the failure path at once, within the rendering that asked for the icon.
    finish(0);
    return;
  }
  engine::HttpRequest req;
  req.method = "GET";
  req.url = iconAddress(img);
  req.downloadTo = engine::FileRef{file, engine::BaseDir::Temporary};
  req.callback = [finish](const engine::HttpEvent& e) { finish(e.status); };
  engine::http().request(std::move(req));
}

void addLoadingSlot(widgets::ScrollView& strip, int n, float x, float y) {
  // Frame, spinner and caption share one group, so placeIcon can remove them in a single step.
  auto slot = engine::newGroup();
  slot->id = slotId(n);
  strip.insert(slot);
  if (auto frame =
          engine::newImageRect("app-loadingFrame.png", engine::BaseDir::Resource, kSlotSize, kSlotSize, slot.get())) {
    frame->anchorX = frame->anchorY = 0;
    frame->x = x;
    frame->y = y;
  }
  creator::makeSprite(x + kSlotSize / 2, y + kSlotSize / 2, {.img = "activity_black.png", .parent = slot.get()});
  caption("LOADING", x + kSlotSize / 2, y + kSlotSize + 3, slot.get());
}

void renderStrip(const widgets::RowEvent& e, const std::string& list, const std::string& title, float titleTop,
                 const std::weak_ptr<widgets::TableView>& guideList, const std::shared_ptr<bool>& lockedSideways,
                 float& bottom) {
  const auto& g = core::globals();
  auto heading = engine::newText(title, kTitleX, titleTop, creator::layout::font("bold"), 15, e.view.get());
  heading->anchorX = heading->anchorY = 0;
  heading->setFillColor(g.UIDefaultTextColor);

  widgets::ScrollViewOptions o;
  o.parent = e.view.get();
  o.id = stripId(list);
  o.left = 0;
  // The strip starts right below the heading, whose height is known only after the text has been
  // made.
  o.top = titleTop + heading->height();
  o.width = g._W;
  o.height = kStripHeight;
  o.bgColor = {0, 0, 0, 0};
  o.hideBackground = true;
  o.hideScrollBar = true;
  o.alwaysScrollable = true;
  o.rightPadding = -20;
  o.listener = [guideList, lockedSideways](const widgets::ScrollEvent& se) {
    if (se.type != "contentTouch") return;
    if (se.phase == "release") {
      *lockedSideways = false;
      return;
    }
    if (se.phase != "moved") return;
    const float dx = std::abs(se.x - se.xStart), dy = std::abs(se.y - se.yStart);
    // A mostly vertical move goes to the guide's list unless the touch has already gone sideways.
    // After a move of 10 across and 3 down the lock is set, so 10 across and 15 down still stays
    // with the strip; the release clears it.
    if (dy > dx && !*lockedSideways) {
      engine::TouchEvent te;
      te.phase = "moved";
      te.x = se.x;
      te.y = se.y;
      te.xStart = se.xStart;
      te.yStart = se.yStart;
      te.id = se.id;
      te.time = se.time;
      if (auto l = guideList.lock()) l->takeFocus(te);
    } else if (dx > dy) {
      *lockedSideways = true;
    }
  };
  auto strip = widgets::newScrollView(o);
  strip->content->verticalScrollDisabled = true;
  // Set before the early return below, because the caller needs it to place the next strip even
  // while there is no data.
  bottom = o.top + kStripHeight;

  // A copy: downloadIcon and placeIcon change flags in the row's data during the loop, while the
  // loop keeps reading the state from the start of this rendering.
  const Json apps = json::member(e.row->data, "apps");
  if (!apps.is_object()) {
    if (auto spinner = creator::makeSprite(kTitleX + 12.5f, kStripHeight / 2, {.img = "activity_black.png"})) {
      spinner->id = "companionSpinner";
      spinner->alpha = 0.75f;
      strip->insert(spinner);
    }
    return;
  }
  const Json entries = json::array(apps, list);
  for (int n = 0; n < static_cast<int>(entries.size()); ++n) {
    const Json& record = entries[n];
    // Entries start at x 20, 112, 204 and so on, whether they show a slot, a placeholder or an
    // icon.
    const float x = kFirstEntryX + n * kEntryStep;
    // Only an entry with neither flag is still loading. One with hasDownloaded but no hasImage has
    // failed and goes to placeIcon for the placeholder.
    if (!json::boolean(record, "hasImage", false) && !json::boolean(record, "hasDownloaded", false)) {
      addLoadingSlot(*strip, n, x, kEntryY);
      if (!json::boolean(record, "isDownloading", false)) downloadIcon(e.row, list, n, x, kEntryY, guideList);
    } else {
      placeIcon(e.row, list, n, x, kEntryY, guideList);
    }
  }
}

}  // namespace

// Only a plain token becomes part of a file name: abc gives ca-companion-abc.png. Callers test for
// an empty name before they touch a file.
std::string iconFile(const std::string& appid) { return json::isPlainToken(appid) ? kIconPrefix + appid + ".png" : ""; }

std::string shortLabel(const std::string& label) {
  // The limits count bytes, not characters. A label of 14 bytes stays whole; one of 15 is cut with
  // a limit of 12, and the dots are added on top of that.
  if (label.size() <= kLabelMaxBytes) return label;
  return creator::cutToBytes(label, kLabelKeptBytes) + "...";
}

Json prepareAnswer(const Json& answer) {
  // Null tells fetchCompanionApps that there is nothing to store; an object without usable entries
  // still gives two empty lists, which end the spinners.
  if (!answer.is_object()) return nullptr;
  Json prepared = Json::object();
  for (const char* list : kLists) {
    Json entries = Json::array();
    for (const Json& r : json::array(answer, list)) {
      // Skipped entries leave no gap, so the n used elsewhere counts the kept records, not the
      // positions in the answer.
      if (!r.is_object()) continue;
      const std::string appid = json::text(r, "appid");
      Json record = {{"appid", appid},
                     {"label", shortLabel(json::text(r, "label"))},
                     {"img", json::text(r, "img")},
                     {"link", json::text(r, "link")},
                     {"appname", json::text(r, "appname")},
                     {"imgPath", iconFile(appid)},
                     {"imgDir", "temporary"},
                     {"hasImage", false},
                     {"hasDownloaded", false},
                     {"isDownloading", false},
                     {"hasAnimated", false}};
      const std::string file = record["imgPath"];
      // An icon left by an earlier download is used straight away, without a request. This relies
      // on downloadIcon deleting the file of a failed one.
      if (!file.empty() && engine::files::exists(file, engine::BaseDir::Temporary)) record["hasImage"] = true;
      entries.push_back(std::move(record));
    }
    prepared[list] = std::move(entries);
  }
  return prepared;
}

void fetchCompanionApps(const widgets::TableViewPtr& list, const std::string& contactRowId) {
  // The request must not keep the list alive; if the list is gone or removed when the answer
  // arrives, the answer is dropped.
  std::weak_ptr<widgets::TableView> weak = list;
  creator::network_request("getCompanionApps", [weak, contactRowId](const creator::ResponseEvent& e) {
    Json apps = prepareAnswer(creator::decodeAnswer(e));
    // Anything but an object leaves the spinners standing.
    if (apps.is_null()) return;
    auto l = weak.lock();
    if (!l || l->isRemoved()) return;
    auto row = l->findRow(contactRowId);
    if (!row) return;
    if (!row->data.is_object()) row->data = Json::object();
    row->data["apps"] = std::move(apps);
    // The new data must be in place before renderPass, which draws the marked row from it.
    row->reRender = true;
    l->renderPass();
  });
}

void renderStrips(const widgets::RowEvent& e, float top, const widgets::TableViewPtr& list) {
  if (!e.row || !e.view) return;
  // One sideways lock serves both strips.
  auto locked = std::make_shared<bool>(false);
  float bottom = 0;
  renderStrip(e, kLists[0], kOtherAppsTitle, top + kFirstTitleGap, list, locked, bottom);
  // The second heading is placed from the lower edge that the first call wrote to bottom, so the
  // two calls cannot change places.
  renderStrip(e, kLists[1], kMiniGamesTitle, bottom + kSecondTitleGap, list, locked, bottom);
}

}  // namespace servers::companion
