// The notification list as a user meets it: its pages and filters, a filter change while a page is on its way,
// a tap that marks a notice read and hands it to the router, and marking everything read.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/creator/builders/toolbar.h"
#include "core/creator/event_bus.h"
#include "core/creator/scene_stack.h"
#include "core/creator/text.h"
#include "core/globals.h"
#include "engine/paths.h"
#include "social/notifications/user_notifications.h"
#include "social/settings/notification_settings.h"
#include "social/social_fixture.h"
#include "support/app_fixture.h"
#include "ui/menu/menu.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"
#include "ui/widgets/table_view.h"

namespace {

using engine::Json;
namespace json = engine::json;

// The clock is fixed, so date texts can be compared exactly: a notice 60 seconds old must read
// 22:12:20.
constexpr double kNow = 1700000000;  // 2023-11-14 22:13:20 UTC

// `custom` goes in as dumped text, so the record is JSON inside a JSON string and has to be
// decoded again before the router can act on it. Every notice is 60 seconds old unless a test
// overwrites `timeElapsed`.
Json notice(int id, const std::string& header, bool isNew, const Json& custom = {{"t", "news"}}) {
  return {{"id", id},          {"type", "news"},          {"header", header}, {"message", header + " happened."},
          {"timeElapsed", 60}, {"custom", custom.dump()}, {"isNew", isNew}};
}

// The two entries differ in shape: "News" has no `key`. Requests are compared with this whole
// array, so a filter must go back as it came, with nothing added for the missing field.
Json filters() {
  return Json::array({{{"label", "Invites"}, {"state", "off"}, {"key", "i"}}, {{"label", "News"}, {"state", "on"}}});
}

using test::socialscreens::fixture;

// The function takes any JSON value. A path, a name with a dot, an empty string, a number and null
// all fall back to the default icon, so a type from the server can't choose a file outside the
// bundled set.
TEST(NoticeRows, TheIconComesOnlyFromAPlainBundledKind) {
  struct Case {
    Json type;
    std::string icon;
  } cases[] = {
      {"news", "notificationIcons/news.png"},
      {"friendRequest", "notificationIcons/friendRequest.png"},
      {"../../secret", social::kDefaultNoticeIcon},
      {"news.png", social::kDefaultNoticeIcon},
      {"party", social::kDefaultNoticeIcon},  // plain, but no icon of that name is bundled
      {"", social::kDefaultNoticeIcon},
      {7, social::kDefaultNoticeIcon},
      {Json(), social::kDefaultNoticeIcon},
  };
  for (const auto& c : cases) EXPECT_EQ(social::noticeIconName(c.type), c.icon) << c.type.dump();
}

// The second argument is an age in seconds taken off the first: 86400 + 3 is a day and three
// seconds, so 22:13:20 on the 14th becomes 22:13:17 on the 13th. An age that isn't a number counts
// as zero. In messages each "Swipe to join." is replaced, but only with its full stop.
TEST(NoticeRows, DatesAndMessagesReadAsTheListShowsThem) {
  EXPECT_EQ(social::noticeReceiptDate(1700000000, 0), "2023-11-14 22:13:20");
  EXPECT_EQ(social::noticeReceiptDate(1700000000, 86400 + 3), "2023-11-13 22:13:17");
  EXPECT_EQ(social::noticeReceiptDate(1700000000, "many"), "2023-11-14 22:13:20");
  EXPECT_EQ(social::noticeMessage("Come play! Swipe to join. Swipe to join."), "Come play! Tap to join. Tap to join.");
  EXPECT_EQ(social::noticeMessage("Swipe to join"), "Swipe to join");
}

class NotificationList : public test::socialscreens::SocialScreenTest {
 protected:
  NotificationList() {
    creator::setCurrentTimeSource([] { return kNow; });
    social::registerUserNotificationsScene();
    emptyScenes({"home", "profile", "notificationsettings"});
    creator::addRuntimeListener("updateLeftMenuInfo", [this](Json&) { ++menuRefreshes; });
  }
  // The time source is cleared so that the fixed clock isn't left behind for the next test.
  ~NotificationList() override { creator::setCurrentTimeSource(nullptr); }
  void open() {
    creator::sceneStack::update({{"section", "notices"}});
    sceneward::changeScene("usernotifications");
    h.advance(400);
  }
  // Looks the list up afresh on each call. Several objects can carry this id, so it takes the
  // first visible table still in the tree whose top lies below 50. It returns null when there is
  // none, and tests that go straight through the pointer need the scene to be open.
  widgets::TableViewPtr list() {
    for (const auto& o : h.allById("widget_tableView")) {
      auto t = std::dynamic_pointer_cast<widgets::TableView>(o);
      // The cast gives null for an object of another type, so `t` is tested before its members are
      // read.
      if (t && t->top > 50 && t->parent() && !t->isRemoved() && h.visible(t)) return t;
    }
    return nullptr;
  }
  std::vector<std::string> rowIds() { return rowIdsOf(list()); }
  // Leaves out the loading and "no notifications" rows, so a test can compare the notices and
  // their order alone.
  std::vector<std::string> headers() {
    std::vector<std::string> out;
    if (auto l = list())
      for (const auto& r : l->rows)
        if (r->id == "notificationRow") out.push_back(json::text(r->data, "header"));
    return out;
  }
  // `i` counts from 0 in sending order. The session fields are removed so that the rest can be
  // compared as a whole record, where an extra or missing field also fails. An index past the end
  // gives null, which fails the comparison instead of reading out of range.
  Json sent(const std::string& name, size_t i) {
    auto all = requests(name);
    if (i >= all.size()) return Json();
    Json p = all[i].second;
    p.erase("appToken");
    p.erase("zuid");
    return p;
  }
  // Each page answered here reports 55 as the latest read notice, which is where the 55 in later
  // requests comes from. When two requests are waiting, the first call answers the older one.
  void answerPage(const Json& notices, bool loadMore, const Json& filterList = filters()) {
    answer(
        "getNotifications",
        {{"notifications", notices}, {"loadMore", loadMore}, {"latestReadNotification", 55}, {"filters", filterList}});
  }
  // The finger moves up 30 units in steps of ten. With a loading row at the end of a short list,
  // that is enough to ask for the next page.
  void scrollALittle() { h.drag({{200, 500}, {200, 490}, {200, 480}, {200, 470}}); }
  // Only one frame runs after the tap, so nearly all of the 400 ms reload delay is still ahead
  // when this returns.
  void toggle(const std::string& label) {
    h.tap(label);
    h.frames(1);
  }
  // Counts the "updateLeftMenuInfo" events heard since the fixture was built.
  int menuRefreshes = 0;
};

TEST_F(NotificationList, TheFirstPageBringsTheFiltersAndTheSecondSendsThemBack) {
  open();
  EXPECT_TRUE(h.has("NOTIFICATIONS"));
  EXPECT_TRUE(h.has(social::kFetchingNotifications));
  EXPECT_TRUE(h.has(social::kFetchingNotificationFilters));
  ASSERT_EQ(requests("getNotifications").size(), 1u);
  // Before the first answer there are no filters to send, so the word "loading" takes their place
  // and `latestReadNotification` is absent altogether.
  EXPECT_EQ(sent("getNotifications", 0), Json({{"notificationsFilters", "loading"}, {"page", 0}}));

  Json swipe = notice(1, "Castle invite", true, {{"t", "invite"}});
  swipe["message"] = "Join my castle! Swipe to join.";
  swipe["timeElapsed"] = 0;
  answerPage(Json::array({swipe, notice(2, "Update", false)}), true);
  EXPECT_EQ(rowIds(), (std::vector<std::string>{"notificationRow", "notificationRow", "loadingRow"}));
  EXPECT_TRUE(h.has("Join my castle! Tap to join."));
  EXPECT_TRUE(h.has("Date received 2023-11-14 22:13:20")) << "timeElapsed 0 is the time now";
  EXPECT_TRUE(h.has("Date received 2023-11-14 22:12:20"));
  EXPECT_TRUE(h.has("Invites"));
  EXPECT_FALSE(h.has(social::kFetchingNotificationFilters));
  // `rowAt` counts from 1. `bottomLine` holds either the text "half", for a notice with another
  // below it, or the boolean true, for the last one, as checked after the second page.
  EXPECT_EQ(json::text(list()->rowAt(1)->data, "bottomLine"), "half");
  h.advance(300);  // the unread green has faded in
  shot("notification_list.png");

  scrollALittle();
  ASSERT_EQ(requests("getNotifications").size(), 2u);
  EXPECT_EQ(sent("getNotifications", 1),
            Json({{"notificationsFilters", filters()}, {"page", 1}, {"latestReadNotification", 55}}));
  // The empty filter array would clear the strip if a later answer were allowed to replace the
  // filters, and `loadMore` false is what ends the paging.
  answer("getNotifications", {{"notifications", Json::array({notice(3, "Older", false)})},
                              {"loadMore", false},
                              {"latestReadNotification", 99},
                              {"filters", Json::array()}});
  EXPECT_EQ(headers(), (std::vector<std::string>{"Castle invite", "Update", "Older"}));
  EXPECT_EQ(rowIds().back(), "notificationRow") << "no page follows: no loading row";
  EXPECT_EQ(list()->rowAt(3)->data["bottomLine"], true);
  EXPECT_TRUE(h.has("Invites")) << "later answers never replace the filters";
  scrollALittle();
  EXPECT_EQ(requests("getNotifications").size(), 2u);
}

TEST_F(NotificationList, AFilterChangeWhileAPageIsOnItsWayKeepsTheOldFiltersRowsOut) {
  open();
  answerPage(Json::array({notice(1, "Old A", false), notice(2, "Old B", false)}), true);
  scrollALittle();
  ASSERT_EQ(requests("getNotifications").size(), 2u);  // page 1 of the old filter is on its way

  // Three toggles less than 400 ms apart reload once, with all of them applied.
  toggle("Invites");
  // Each toggle restarts the 400 ms wait. After the third one 300 ms pass with nothing sent,
  // though the first toggle is more than 900 ms old; the further 150 ms make 450 and the single
  // reload goes out.
  h.advance(300);
  toggle("News");
  h.advance(300);
  toggle("News");
  h.advance(300);
  EXPECT_EQ(requests("getNotifications").size(), 2u);
  h.advance(150);
  ASSERT_EQ(requests("getNotifications").size(), 3u);
  // "News" was switched off and on again, so only "Invites" differs from the filters the server
  // sent.
  Json wanted = filters();
  wanted[0]["state"] = "on";
  EXPECT_EQ(sent("getNotifications", 2),
            Json({{"notificationsFilters", wanted}, {"page", 0}, {"latestReadNotification", 55}}));
  // The old rows go as soon as the reload is sent, not when its answer comes.
  EXPECT_EQ(rowIds(), std::vector<std::string>{"loadingRow"});
  EXPECT_TRUE(h.has(social::kFetchingNotifications));
  EXPECT_EQ(list()->getContentPosition(), 0) << "back at the top";

  // The old filter's page arrives late: it is dropped.
  answerPage(Json::array({notice(3, "Old C", false)}), false);
  EXPECT_EQ(rowIds(), std::vector<std::string>{"loadingRow"});
  // This one reaches the reload, the request still waiting, so its row is shown.
  answerPage(Json::array({notice(4, "New A", true)}), false);
  EXPECT_EQ(headers(), std::vector<std::string>{"New A"});
  EXPECT_EQ(list()->rowAt(1)->data["topLine"], true);
}

TEST_F(NotificationList, AnEmptyFirstPageStillBuildsTheStripAndAToggleMarksIt) {
  open();
  answerPage(Json::array(), false);
  EXPECT_EQ(rowIds(), std::vector<std::string>{"noNotificationsRow"});
  EXPECT_TRUE(h.has(social::kNoNotifications));
  shot("notification_list_empty.png");
  // Finds the filter's picture among the objects that share a parent with its label, and gives an
  // empty string when there is none.
  auto mark = [&] {
    auto label = h.byText("Invites");
    for (const auto& child : h.parent(label)->children())
      if (auto img = std::dynamic_pointer_cast<engine::Image>(child)) return img->file;
    return std::string();
  };
  EXPECT_EQ(mark(), "notificationFilters-off.png");
  toggle("Invites");
  EXPECT_EQ(mark(), "notificationFilters-on.png");

  // Leaving before the reload sends nothing and touches no row.
  creator::dispatchEvent("clearLocalTimersAndListeners");
  sceneward::changeScene("home");
  // 600 ms is well past the 400 ms delay, so a reload timer that survived the scene change would
  // have sent a second request by now.
  h.advance(600);
  EXPECT_EQ(requests("getNotifications").size(), 1u);
}

TEST_F(NotificationList, ATapMarksTheNoticeReadAndHandsItToTheRouterOnSuccessOnly) {
  open();
  answerPage(Json::array({notice(1, "Big news", true), notice(2, "Other news", true)}), false);
  h.tap("Big news");
  h.advance(200);
  ASSERT_EQ(requests("checkNotificationAsViewed").size(), 1u);
  EXPECT_EQ(sent("checkNotificationAsViewed", 0), Json({{"noticeid", 1}}));
  // While the answer is awaited the row is flagged as loading; both this flag and `isNew` are
  // cleared once it comes.
  EXPECT_EQ(list()->rowAt(1)->data["isRowEventLoading"], true);
  answer("checkNotificationAsViewed", "success");
  h.advance(300);
  EXPECT_NE(alertTitled("News!"), nullptr) << "the router acts on the decoded custom record";
  EXPECT_EQ(menuRefreshes, 1);
  EXPECT_EQ(list()->rowAt(1)->data["isNew"], false);
  EXPECT_EQ(list()->rowAt(1)->data["isRowEventLoading"], false);

  h.tap("Other news");
  h.advance(200);
  // Any answer marks the row read and refreshes the menu; only "success" goes on to the router.
  answer("checkNotificationAsViewed", "error");
  EXPECT_EQ(alertTitles().size(), 1u) << "no second notice";
  EXPECT_EQ(menuRefreshes, 2);
  EXPECT_EQ(list()->rowAt(2)->data["isNew"], false);

  core::globals().gamecenter = false;
  h.tap("Big news");
  h.advance(200);
  EXPECT_EQ(requests("checkNotificationAsViewed").size(), 2u) << "signed out nothing is sent";
}

TEST_F(NotificationList, MarkAllReadClearsEveryUnreadRowOnSuccess) {
  open();
  answerPage(Json::array({notice(1, "One", true), notice(2, "Two", true)}), false);
  h.tap(h.byId("checkAllAsViewed"));
  EXPECT_TRUE(native().activityIndicator());
  // Unlike a tap on one notice, a word other than "success" changes no row and leaves the menu
  // alone; only the indicator goes away.
  answer("checkAllNotificationsAsViewed", "nope");
  EXPECT_FALSE(native().activityIndicator());
  EXPECT_EQ(list()->rowAt(1)->data["isNew"], true);
  EXPECT_EQ(menuRefreshes, 0);

  h.tap(h.byId("checkAllAsViewed"));
  answer("checkAllNotificationsAsViewed", "success");
  h.advance(300);
  for (int i : {1, 2}) EXPECT_EQ(list()->rowAt(i)->data["isNew"], false) << i;
  EXPECT_EQ(menuRefreshes, 1);

  h.tap(h.byId("checkAllAsViewed"));
  answer("checkAllNotificationsAsViewed", "", 500);
  EXPECT_FALSE(native().activityIndicator()) << "a failure hides the indicator";
}

TEST_F(NotificationList, AFailedPageStopsPagingButAFilterChangeStillReloads) {
  open();
  answerPage(Json::array({notice(1, "First", false)}), true);
  scrollALittle();
  ASSERT_EQ(requests("getNotifications").size(), 2u);
  answer("getNotifications", "", 500);
  EXPECT_NE(alertTitled("Oops!"), nullptr);
  EXPECT_EQ(rowIds(), (std::vector<std::string>{"notificationRow", "loadingRow"})) << "the loading row stays";
  scrollALittle();
  EXPECT_EQ(requests("getNotifications").size(), 2u) << "paging has stopped";

  toggle("News");
  h.advance(450);
  ASSERT_EQ(requests("getNotifications").size(), 3u);
  // A filter change starts again from page 0 and lifts the stop that the failed page had put on
  // paging.
  EXPECT_EQ(sent("getNotifications", 2)["page"], 0);
  answerPage(Json::array({notice(2, "Fresh", false)}), false);
  EXPECT_EQ(headers(), std::vector<std::string>{"Fresh"});
}

TEST_F(NotificationList, TheSettingsButtonOpensTheSettingsOnTopAndBackReturns) {
  creator::sceneStack::insert({{"prevScene", "profile"}, {"section", "notices"}});
  sceneward::changeScene("usernotifications", "overFromRightNew");
  h.advance(500);
  h.tap(h.byId("notificationSettingsButton"));
  h.advance(600);
  EXPECT_EQ(sceneward::getCurrScene(), "notificationsettings");
  EXPECT_EQ(creator::sceneStack::stackOf("prevScene").back(), "usernotifications");

  creator::sceneStack::remove({"prevScene"});
  sceneward::changeScene("usernotifications", "toRightNew");
  h.advance(600);
  h.tap(h.byId("userNotificationsBack"));
  h.advance(600);
  EXPECT_EQ(sceneward::getCurrScene(), "profile");
  EXPECT_TRUE(creator::sceneStack::stackOf("prevScene").empty());
  EXPECT_EQ(creator::sceneStack::stackOf("section"), std::vector<Json>{"home"}) << "the pushed section is popped";
}

TEST_F(NotificationList, AVerticalDragOnTheStripScrollsTheListAndTogglesNothing) {
  open();
  Json page = Json::array();
  // Twelve notices give the list enough height to scroll.
  for (int i = 1; i <= 12; ++i) page.push_back(notice(i, "Notice " + std::to_string(i), false));
  answerPage(page, false);
  const float stripY = core::globals().statusBarHeight + core::globals().toolbarHeight + 20;
  const auto filter = test::Harness::bounds(h.byText("Invites"));
  struct Case {
    const char* what;
    float x;
  } cases[] = {{"on a filter", (filter.xMin + filter.xMax) / 2}, {"between the filters", 260}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const float before = list()->getContentPosition();
    // The strip lies over the list's drag area, so the finger starts on it and moves up 120 units.
    // Scrolling down makes the content position smaller, hence the check for a fall of more than
    // 20.
    h.drag({{c.x, stripY}, {c.x, stripY - 6}, {c.x, stripY - 40}, {c.x, stripY - 80}, {c.x, stripY - 120}});
    EXPECT_LT(list()->getContentPosition(), before - 20) << "the list follows the finger";
    // Lets the list come to rest before the next case reads its starting position.
    h.advance(1500);
  }
  // A toggle would have reloaded after 400 ms, so by now it would show as a second request.
  h.advance(500);
  EXPECT_EQ(requests("getNotifications").size(), 1u) << "no filter was toggled";
}

TEST_F(NotificationList, TheDevelopmentAnswerFillsTheList) {
  open();
  const Json answerText = fixture("getNotifications");
  ASSERT_TRUE(answerText.is_object());
  answer("getNotifications", answerText);
  EXPECT_EQ(headers().size(), answerText["notifications"].size());
  for (const auto& f : answerText["filters"]) EXPECT_TRUE(h.has(json::text(f, "label"))) << f.dump();
  EXPECT_FALSE(h.screenText().find("Swipe to join.") != std::string::npos);
}

}  // namespace
