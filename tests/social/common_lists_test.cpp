// The pieces the social lists share: the row avatar's names, address and one download per visit, the paging
// helper, the touched-row shade and the unread background.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/creator/event_bus.h"
#include "core/creator/request.h"
#include "core/creator/text.h"
#include "core/globals.h"
#include "engine/paths.h"
#include "engine/services/settings.h"
#include "social/common/paged_list.h"
#include "social/common/row_avatar.h"
#include "social/common/row_touch.h"
#include "social/common/unread.h"
#include "support/app_fixture.h"
#include "ui/widgets/table_view.h"

namespace {

using engine::Json;
namespace common = social::common;

// Tests the pieces the social lists share on small lists built here, without opening a whole
// scene. avatarList makes a list of one row whose drawing starts the avatar's download; a test
// then completes that call by hand and looks at the row's data and at what is drawn. The session
// number handed over at drawing time ties a download to its visit, so raising it makes a later
// answer stale. The paging tests need no avatars: they work on the paging state kept in the list's
// fields.
class SocialCommon : public test::AppTest {
 protected:
  // The clock stands at half a second past a whole one, and the expected file names end in
  // 1700000000, so they also show that the fraction is dropped.
  SocialCommon() {
    creator::setCurrentTimeSource([] { return 1700000000.5; });
    core::globals().isGoogleResize = false;
  }
  // The time source is global and would otherwise stay pinned for the tests that follow.
  ~SocialCommon() override { creator::setCurrentTimeSource(nullptr); }

  // A list whose rows draw their avatar and count their events.
  std::shared_ptr<widgets::TableView> avatarList(const Json& entry) {
    widgets::TableViewOptions o;
    o.height = 400;
    // The session is read when the row is drawn, not when the list is made.
    o.onRowRender = [this](const widgets::RowEvent& e) {
      common::drawRowAvatar(e.row, *e.view, {.x = 30, .y = 25}, core::globals().session);
    };
    // The inner callback counts the row's action, and lastPhase takes just those phases for which
    // shadeRowTouch returns true.
    o.onRowEvent = [this](const widgets::RowEvent& e) {
      if (common::shadeRowTouch(e, [this] { ++actions; })) lastPhase = e.phase;
    };
    auto list = widgets::newTableView(o);
    // A copy, because addAvatarFields writes its fields into the object it is given.
    Json data = entry;
    common::addAvatarFields(data, "test");
    widgets::RowOptions r;
    r.height = 50;
    r.data = data;
    list->insertRow(r);
    // One frame draws the row, so the download has already been asked for when the list is
    // returned.
    h.frames(1);
    return list;
  }
  // Returns the spinner or the picture, whichever the avatar group holds, and null when there is
  // neither. The row must have been drawn. Tests call it again after a change, because the object
  // found earlier may have been replaced.
  engine::ObjectPtr avatarImage(const widgets::RowPtr& row) {
    for (auto& c : row->view->children())
      if (c->id == "rowAvatar")
        for (auto& d : std::static_pointer_cast<engine::Group>(c)->children())
          if (d->id == "rowAvatarImage" || d->id == "rowAvatarSpinner") return d;
    return nullptr;
  }
  // The pointers lead to the fake's own records in order of request; completed calls stay among
  // them, so a second list's download has index 1.
  std::vector<const engine::FakeHttp::Call*> avatarDownloads() {
    std::vector<const engine::FakeHttp::Call*> out;
    for (const auto& c : http().calls())
      if (c.request.url.find("/pelloway/avatars/") != std::string::npos) out.push_back(&c);
    return out;
  }

  // The bytes of a real picture, for downloads that must decode.
  static std::string pictureBytes() {
    // Binary mode keeps the bytes of the picture exactly as they are in the file.
    std::ifstream in(engine::sourceDir() + "/assets/missingAvatar.png", std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    return buf.str();
  }

  int actions = 0;
  std::string lastPhase;
};

// The id becomes part of a file name and of an address, so anything but a whole number of zero or
// more, as a number or as text, must give neither. "../12", for example, would bring a path into
// the name.
TEST_F(SocialCommon, AnIdNamesAFileAndAnAddressOnlyAsAWholeNumber) {
  struct Case {
    Json id;
    std::string path;  // "" when nothing may be downloaded
  } cases[] = {
      {12, "av-test-12-1700000000.jpg"},
      {"12", "av-test-12-1700000000.jpg"},
      {1.5, ""},
      {"../12", ""},
      {"12/../../x", ""},
      {-3, ""},
      {Json(), ""},
  };
  for (const auto& c : cases) {
    Json entry = {{"id", c.id}};
    common::addAvatarFields(entry, "test");
    EXPECT_EQ(entry["avatarPath"], c.path) << c.id.dump();
    // The three flags are written for a refused id as well, so drawing code can read them without
    // a check.
    EXPECT_EQ(entry["hasAvatar"], false);
    EXPECT_EQ(entry["hasDownloaded"], false);
    EXPECT_EQ(entry["isDownloading"], false);
    // Name and address must agree: one is empty exactly when the other is.
    EXPECT_EQ(common::avatarUrl(c.id, 64).empty(), c.path.empty()) << c.id.dump();
  }
  const std::string direct = common::avatarUrl(12, 64);
  EXPECT_NE(direct.find("/pelloway/avatars/12/12.jpg?t=1700000000"), std::string::npos) << direct;
  EXPECT_EQ(direct.find("//pelloway"), std::string::npos) << "one slash between the site and the folder";

  // Through the proxy the direct address becomes a parameter, so it has to be percent-encoded; its
  // own "?t=" would otherwise mix with the proxy's parameters. The size 64 serves as both width
  // and height.
  core::globals().isGoogleResize = true;
  const std::string proxied = common::avatarUrl(12, 64);
  EXPECT_EQ(proxied, engine::settings().getString("imageResizeProxy") + "?url=" + creator::percentEncode(direct) +
                         "&container=focus&resize_w=64&resize_h=64&refresh=10");
}

TEST_F(SocialCommon, TheAvatarDownloadsOncePerVisitAndAFailureShowsTheFallback) {
  auto list = avatarList({{"id", 1002}});
  auto row = list->rows[0];
  ASSERT_EQ(avatarDownloads().size(), 1u);
  EXPECT_EQ(avatarImage(row)->id, "rowAvatarSpinner");
  // drawn again while the download runs: nothing more is asked
  row->reRender = true;
  list->renderPass();
  EXPECT_EQ(avatarDownloads().size(), 1u);
  const auto* call = avatarDownloads()[0];
  // The name is copied before the call completes, to look for the file afterwards.
  const std::string file = call->request.downloadTo->filename;
  http().complete(call->id, 404, "not found");
  h.frames(1);
  EXPECT_FALSE(std::filesystem::exists(engine::pathFor(file, engine::BaseDir::Temporary))) << "the file is deleted";
  auto image = std::dynamic_pointer_cast<engine::Image>(avatarImage(row));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->file, "missingAvatar-small.png");
  // hasDownloaded means that the attempt is over, not that it succeeded; hasAvatar tells the
  // success. It is this flag that stops the redraw below from asking again.
  EXPECT_EQ(row->data["hasDownloaded"], true);
  EXPECT_EQ(row->data["isDownloading"], false);
  row->reRender = true;
  list->renderPass();
  EXPECT_EQ(avatarDownloads().size(), 1u) << "no retry during the visit";
}

TEST_F(SocialCommon, ADownloadedAvatarShowsItsFileAndALateAnswerIsIgnored) {
  auto list = avatarList({{"id", 7}});
  auto row = list->rows[0];
  const auto* call = avatarDownloads()[0];
  // The bytes have to decode, since the file is shown as an image right after.
  http().complete(call->id, 200, pictureBytes());
  h.frames(1);
  EXPECT_EQ(row->data["hasAvatar"], true);
  auto image = std::dynamic_pointer_cast<engine::Image>(avatarImage(row));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->file, engine::json::string(row->data, "avatarPath"));

  auto later = avatarList({{"id", 8}});
  // The row was drawn with the old number, so the answer below belongs to an ended visit and
  // changes nothing despite its status 200.
  core::globals().session += 1;  // the visit ended
  http().complete(avatarDownloads()[1]->id, 200, "bytes");
  h.frames(1);
  EXPECT_EQ(later->rows[0]->data["hasAvatar"], false);
}

TEST_F(SocialCommon, APageReplacesTheTransientRowsAndEndsWithASpinnerOrTheEmptyRow) {
  widgets::TableViewOptions o;
  auto list = widgets::newTableView(o);
  common::startPaging(*list);
  EXPECT_EQ(list->fields["page"], 0);
  widgets::RowOptions loading;
  loading.id = "loadingRow";
  list->insertRow(loading);
  auto row = [](const std::string& id) {
    widgets::RowOptions r;
    r.id = id;
    return r;
  };
  auto ids = [&] {
    std::vector<std::string> out;
    for (auto& r : list->rows) out.push_back(engine::json::toText(r->id));
    return out;
  };
  // In order: the ids of the rows to remove first, the rows to add, whether more pages follow, and
  // the makers of the spinner and of the empty row.
  common::PageRows page{{"loadingRow", "emptyRow"},
                        {row("a"), row("b")},
                        true,
                        [&] { return row("loadingRow"); },
                        [&] { return row("emptyRow"); }};
  common::beginFetch(*list);
  // The spinner row goes, a and b come, and a new spinner closes the list because more is to
  // follow. The fetch mark set by beginFetch is cleared here too.
  common::addPage(*list, page);
  EXPECT_EQ(ids(), (std::vector<std::string>{"a", "b", "loadingRow"}));
  EXPECT_EQ(list->fields["isFetching"], false);
  EXPECT_EQ(list->fields["loadMore"], true);
  page.rows = {row("c")};
  page.loadMore = false;
  // The last page adds c and no closing row, as the list has rows.
  common::addPage(*list, page);
  EXPECT_EQ(ids(), (std::vector<std::string>{"a", "b", "c"}));

  list->deleteAllRows();
  // With no rows in the page or in the list and nothing more to load, the empty row appears.
  page.rows.clear();
  common::addPage(*list, page);
  EXPECT_EQ(ids(), (std::vector<std::string>{"emptyRow"}));
}

TEST_F(SocialCommon, TheNextPageIsAskedOnlyNearTheEndWhileNoFetchRuns) {
  widgets::TableViewOptions o;
  o.height = core::globals()._H;
  auto list = widgets::newTableView(o);
  common::startPaging(*list);
  for (int i = 0; i < 60; ++i) {
    widgets::RowOptions r;
    r.height = 50;
    list->insertRow(r);
  }
  int asked = 0;
  creator::addRuntimeListener("nextTestPage", [&](Json&) { ++asked; });
  const float H = core::globals()._H;
  list->fields["loadMore"] = true;
  EXPECT_FALSE(common::pageOnScroll(*list, "nextTestPage")) << "at the top, 3000 px of rows";
  // Sixty rows of 50 px are 3000 px, so this leaves 390 px below the view. With a height of 568
  // the position is -2042 and the view ends at 2610.
  list->scrollToY(-(3000 - H - 390));
  EXPECT_TRUE(common::pageOnScroll(*list, "nextTestPage"));
  // The successful ask itself raises the page, from 0 to 1.
  EXPECT_EQ(list->fields["page"], 1);
  common::beginFetch(*list);
  EXPECT_FALSE(common::pageOnScroll(*list, "nextTestPage")) << "one fetch at a time";
  // The fetch is over but no page is left, so loadMore alone must stop the ask.
  list->fields["isFetching"] = false;
  list->fields["loadMore"] = false;
  EXPECT_FALSE(common::pageOnScroll(*list, "nextTestPage"));
  EXPECT_EQ(asked, 1);
}

TEST_F(SocialCommon, ATouchedRowIsShadedAndClearedAMomentAfterItsAction) {
  auto list = avatarList({{"id", 1}});
  auto row = list->rows[0];
  h.touch("began", 100, 25);
  h.advance(150);  // held: "press"
  EXPECT_FLOAT_EQ(row->view->background->fill.a, 0.1f);
  EXPECT_EQ(actions, 0);
  h.touch("ended", 100, 25);
  // The action runs at the release, while the shade is still there.
  EXPECT_EQ(actions, 1);
  EXPECT_EQ(lastPhase, "release");
  h.advance(120);
  EXPECT_NE(row->view->background->fill.a, 0.1f) << "the shade goes 100 ms later";
}

TEST_F(SocialCommon, AnUnreadRowFadesInOnceAndClearsWhenRead) {
  widgets::TableViewOptions o;
  o.onRowRender = [](const widgets::RowEvent& e) { common::showUnread(e.row, e); };
  auto list = widgets::newTableView(o);
  widgets::RowOptions r;
  r.height = 50;
  r.data = {{"isNew", true}};
  list->insertRow(r);
  h.frames(1);
  auto row = list->rows[0];
  // Searched by id at each use, because a redraw may build the row's children again.
  auto overlay = [&] {
    for (auto& c : row->view->children())
      if (c->id == "unreadBackground") return c;
    return engine::ObjectPtr();
  };
  ASSERT_TRUE(overlay());
  // After a single frame the fade has hardly begun.
  EXPECT_LT(overlay()->alpha, 0.2f) << "it fades in";
  h.advance(250);
  EXPECT_FLOAT_EQ(overlay()->alpha, 1);
  EXPECT_EQ(overlay()->fill.g, common::unreadColor().g);
  row->reRender = true;
  list->renderPass();
  EXPECT_FLOAT_EQ(overlay()->alpha, 1) << "drawn again: no second fade";
  common::clearUnread(row);
  // The data changes at once, while the overlay gets time to fade before it must be gone.
  EXPECT_EQ(row->data["isNew"], false);
  h.advance(250);
  EXPECT_FALSE(overlay());
}

}  // namespace
