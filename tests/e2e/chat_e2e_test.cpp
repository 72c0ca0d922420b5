// The chat room against the development backend on 127.0.0.1, over the real HTTP client: the room opens with
// the backend's users and messages, a message the app posts is kept by the backend and is in the next poll of
// every other player, and what another player posts shows in the app at its next poll.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/creator/request.h"
#include "core/creator/scene_stack.h"
#include "core/creator/scramble.h"
#include "core/globals.h"
#include "devpeer/backend.h"
#include "devpeer/settings.h"
#include "e2e/peers.h"
#include "engine/json.h"
#include "engine/services/http.h"
#include "engine/services/native.h"
#include "social/chat/chat.h"
#include "support/app_fixture.h"
#include "support/harness.h"
#include "ui/menu/menu.h"
#include "ui/openGLTextfield.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"
#include "ui/widgets/table_view.h"

namespace {

using engine::Json;

class ChatEndToEnd : public test::e2e::BackendEndToEnd {
 protected:
  void SetUp() override {
    BackendEndToEnd::SetUp();
    core::globals().pmPollingTime = 1000;
    chat::registerChatScene();
  }

  // A request to the backend as another player's phone would send it.
  Json askAs(const std::string& name, const Json& params) {
    auto reply = backend->core().handle("POST", "/app/request.php", creator::requestBody(name, params, true));
    EXPECT_EQ(reply.status, 200) << name;
    return engine::parseJson(reply.body);
  }

  std::shared_ptr<widgets::TableView> list() {
    return std::dynamic_pointer_cast<widgets::TableView>(h->byId("chatList"));
  }
  int rowsWithText(const std::string& text) {
    int n = 0;
    if (auto l = list())
      for (const auto& r : l->rows)
        if (r->id == "messageRow" && engine::json::text(r->data, "message") == text) ++n;
    return n;
  }
  size_t pollsAnswered() {
    size_t n = 0;
    for (const auto& r : backend->core().requests())
      if (r.name == "updateChatRoom") ++n;
    return n;
  }
};

TEST_F(ChatEndToEnd, APostedMessageIsInTheNextPoll) {
  creator::sceneStack::update({{"section", "chat"}});
  sceneward::changeScene("chat");
  h->advance(100);
  ASSERT_TRUE(waitFor([&] { return list() && list()->findRow("welcomeMessage"); })) << h->screenText();
  h->advance(500);
  EXPECT_TRUE(h->has("4 users connected. Tap for full list.")) << h->screenText();
  EXPECT_EQ(rowsWithText("Anyone up for a survival world tonight?"), 1);
  int drawn = 0;
  waitFor([&] { return ++drawn > 60; });  // the avatars come from the backend's files
  h->advance(100);
  const char* keep = std::getenv("ZONDREL_SCREENSHOTS");
  EXPECT_NE(h->screenshot(keep ? std::string(keep) + "/chat_e2e_room.png" : "chat_e2e_room.png"), "");

  // The app posts; its own echo shows at once.
  auto field = h->byId("chatField");
  ASSERT_TRUE(field);
  h->tap(field);
  h->advance(500);
  engine::native().typeText("Hello from the app");
  h->advance(20);
  engine::native().pressReturn();
  h->advance(50);
  EXPECT_EQ(rowsWithText("Hello from the app"), 1);
  ASSERT_TRUE(waitFor([&] {
    for (const auto& r : backend->core().requests())
      if (r.name == "postNewChatMessage") return true;
    return false;
  }));

  // Another player's next poll brings it, with the app's name on it.
  const Json polled = askAs("updateChatRoom", {{"lastMsgID", 4}, {"udid", "G:1002"}});
  ASSERT_EQ(engine::json::array(polled, "messages").size(), 1u) << polled.dump();
  EXPECT_EQ(polled["messages"][0]["message"], "Hello from the app");
  EXPECT_EQ(polled["messages"][0]["nickname"], "DevPlayer");
  EXPECT_EQ(polled["messages"][0]["chatid"], 5);

  // That player answers, and the app's next poll shows it; the app's own message is not repeated.
  askAs("postNewChatMessage", {{"message", "Hi DevPlayer!"}, {"section", "chat"}, {"udid", "G:1002"}});
  h->advance(1100);
  ASSERT_TRUE(waitFor([&] { return rowsWithText("Hi DevPlayer!") == 1; })) << h->screenText();
  const size_t polls = pollsAnswered();
  h->advance(1100);
  ASSERT_TRUE(waitFor([&] { return pollsAnswered() > polls; }));
  int frames = 0;
  waitFor([&] { return ++frames > 30; });
  EXPECT_EQ(rowsWithText("Hello from the app"), 1);
  EXPECT_EQ(core::globals().lastMsgID, 6);
}

}  // namespace
