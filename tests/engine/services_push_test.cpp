// The push inbox as a queue: what waits at launch, what arrives while the app runs, what the next launch sees.
#include <memory>
#include <string>
#include <vector>

#include "engine/services/files.h"
#include "engine/services/push.h"
#include "engine/services/settings.h"
#include "services_fixture.h"

namespace {

using engine::Json;

using PushInbox = svc::ServiceTest;

TEST_F(PushInbox, TheNewestWaitingLineLaunchesTheAppAndReadLinesLeaveTheFile) {
  std::string inbox = tmpPath("inbox.jsonl");
  engine::files::writePath(inbox,
                           "{\"alert\":\"older\"}\n{\"alert\":\"newest\",\"custom\":{\"t\":\"news\"}}\nbroken\n");
  engine::Settings settings;
  std::vector<engine::PushEvent> got;
  {
    engine::Push p(settings);
    p.setListener([&](const engine::PushEvent& e) { got.push_back(e); });
    p.watchInbox(inbox);
    ASSERT_TRUE(p.launchNotification());
    EXPECT_EQ(engine::json::string(*p.launchNotification(), "alert"), "newest");
    rt_->advance(1100);
    EXPECT_TRUE(got.empty());  // waiting lines are not delivered again while the app runs

    std::string now = *engine::files::readPath(inbox);
    engine::files::writePath(inbox, now + "{\"alert\":\"live\",\"custom\":\"{\\\"t\\\":\\\"pm\\\"}\"}\n[1]\n{\"al");
    rt_->advance(1100);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].alert, "live");
    EXPECT_EQ(got[0].custom, "{\"t\":\"pm\"}");  // handed on as sent; the router decodes it
  }
  // The service is gone: only the half-written line is left for the next launch.
  EXPECT_EQ(*engine::files::readPath(inbox), "{\"al");

  engine::files::writePath(inbox, "");
  engine::Push empty(settings);
  empty.watchInbox(inbox);
  EXPECT_FALSE(empty.launchNotification());
}

TEST_F(PushInbox, ADeviceWithoutATokenIsNeverToldOfARegistration) {
  engine::Settings settings;  // no push.token
  engine::Push p(settings);
  int told = 0;
  p.setListener([&](const engine::PushEvent&) { ++told; });
  p.registerForPush();
  rt_->advance(100);
  EXPECT_EQ(told, 0);
}

TEST_F(PushInbox, AlertAndCustomOfOddShapesAreReadSafely) {
  engine::Settings settings;
  engine::Push p(settings);
  std::vector<engine::PushEvent> got;
  p.setListener([&](const engine::PushEvent& e) { got.push_back(e); });
  p.deliver({{"alert", 5}, {"custom", {{"t", "news"}}}});
  p.deliver(Json::array({1, 2}));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].alert, "");
  EXPECT_EQ(got[0].custom["t"], "news");
  EXPECT_TRUE(got[1].custom.is_null());
}

}  // namespace
