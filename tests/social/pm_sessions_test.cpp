// The list of private-message sessions: its pages, its rows, deleting a session and opening a conversation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "social/chat_support.h"
#include "social/pm/pmmessages.h"

namespace {

using engine::Json;

// One session record as the server sends it. The id is the userid plus 5000, so a test can tell
// which of the two a piece of code used. The age is in seconds before the test clock's epoch.
Json session(const std::string& udid, const std::string& nickname, int id, double age, bool unread = false) {
  return {{"udid", udid},
          {"userid", id},
          {"id", id + 5000},
          {"nickname", nickname},
          {"lastMessageSent", "Hello there " + nickname},
          {"lastMessage", test::chat::kEpoch - age},
          {"newMessage", unread}};
}

// Fixture for the sessions screen. The scene is registered in the constructor, before a test can
// ask for it by name.
class PmSessions : public test::chat::ChatScene {
 protected:
  PmSessions() { pm::registerSessionsScene(); }
  // Pushes the scene's inputs first and changes scene second, because the new scene takes them
  // from the stack; then lets the transition run out. The getSessions request is left pending for
  // the test to answer.
  void open(const std::string& searchString = "") {
    creator::sceneStack::insert({{"prevScene", "home"},
                                 {"section", "menuMessages"},
                                 {"searchString", searchString},
                                 {"isSearchActive", false}});
    sceneward::changeScene("pmmessages", "overFromBottom");
    h.advance(600);
  }
  // Null when the list is not on screen or is another kind of widget.
  std::shared_ptr<widgets::TableView> sessions() {
    return std::dynamic_pointer_cast<widgets::TableView>(h.byId("sessionsList"));
  }
  // Row ids in list order, spinner and "no messages" rows included; empty when there is no list.
  std::vector<std::string> ids() {
    std::vector<std::string> out;
    if (auto l = sessions())
      for (const auto& r : l->rows) out.push_back(engine::json::toText(r->id));
    return out;
  }
  // The first row with this nickname, or null. The tests dereference the result directly, so ask
  // only for a nickname that was put in the answer.
  widgets::RowPtr rowOf(const std::string& nickname) {
    if (auto l = sessions())
      for (const auto& r : l->rows)
        if (engine::json::text(r->data, "nickname") == nickname) return r;
    return nullptr;
  }
  // Drags sideways through the middle of the nickname's text, in two moves; a negative dx goes
  // left, so -60 runs from 200 over 170 to 140. A failed assertion in here leaves only this
  // helper, not the test that called it.
  void swipe(const std::string& nickname, float dx) {
    auto text = h.byText(nickname);
    ASSERT_TRUE(text) << h.screenText();
    const auto b = test::Harness::bounds(text);
    const float y = (b.yMin + b.yMax) / 2;
    h.drag({{200, y}, {200 + dx / 2, y}, {200 + dx, y}});
    h.advance(300);
  }
  // With the environment variable set the picture goes to that folder, otherwise under its bare
  // name. An empty path from the harness means that no screenshot was made.
  void shot(const std::string& name) {
    const char* keep = std::getenv("ZONDREL_SCREENSHOTS");
    EXPECT_NE(h.screenshot(keep ? std::string(keep) + "/" + name : name), "");
  }
};

TEST_F(PmSessions, AnEmptyListSaysSoAndASearchSaysNothingWasFound) {
  for (const std::string search : {"", "zed"}) {
    open(search);
    EXPECT_TRUE(h.has("Fetching messages"));
    // Asserted rather than expected, because the next check takes size() - 1, which would wrap
    // round on an empty list.
    ASSERT_FALSE(requests("getSessions").empty());
    // Requests add up over both passes of the loop, so the newest one is the one to read.
    EXPECT_EQ(sent("getSessions", requests("getSessions").size() - 1),
              Json({{"searchString", search}, {"page", 0}, {"udid", "G:me"}}));
    answer("getSessions", {{"sessions", Json::array()}, {"loadMore", false}});
    EXPECT_EQ(ids(), std::vector<std::string>{"noMessagesRow"});
    EXPECT_TRUE(h.has(search.empty() ? "No messages" : "No messages found")) << h.screenText();
    // Takes back the keys that open pushed, so the second pass does not stack its own on top of
    // them.
    creator::sceneStack::restore();
  }
}

TEST_F(PmSessions, PagesAppendUntilTheLastAndLinesMarkTheEnd) {
  open();
  Json first = Json::array();
  for (int i = 0; i < 12; ++i) first.push_back(session("G:" + std::to_string(i), "User" + std::to_string(i), i, 90));
  answer("getSessions", {{"sessions", first}, {"loadMore", true}});
  // Twelve sessions and the spinner row make 13.
  ASSERT_EQ(ids().size(), 13u);
  EXPECT_EQ(ids().back(), "loadingRow") << "a further page is announced by a spinner row";
  EXPECT_EQ(sessions()->rows[0]->data["topLine"], true);
  EXPECT_EQ(sessions()->rows[1]->data["topLine"], false);
  // Index 11 is the last session before the spinner row. Its line is "half" because the list goes
  // on; the true end of the list gets a full one, as checked after the second page.
  EXPECT_EQ(sessions()->rows[11]->data["bottomLine"], "half");

  // Scrolling near the end asks for page 1, once.
  h.drag({{200, 600}, {200, 450}, {200, 300}, {200, 150}});
  h.advance(800);
  ASSERT_EQ(requests("getSessions").size(), 2u);
  EXPECT_EQ(sent("getSessions", 1)["page"], 1);
  answer("getSessions", {{"sessions", {session("G:last", "Last", 99, 90)}}, {"loadMore", false}});
  // Still 13: the spinner row left and the one session of page 1 came.
  EXPECT_EQ(ids().size(), 13u);
  EXPECT_EQ(ids().back(), "messagesRow") << "the page's rows replace the spinner row";
  EXPECT_EQ(sessions()->rows.back()->data["bottomLine"], true);
  EXPECT_EQ(sessions()->rows.back()->data["topLine"], false);
  // The same gesture again, now after an answer with loadMore false, must send nothing.
  h.drag({{200, 600}, {200, 300}, {200, 100}});
  h.advance(800);
  EXPECT_EQ(requests("getSessions").size(), 2u) << "no more pages";
}

TEST_F(PmSessions, RowsShowTheAgeAndTheCutLastMessage) {
  struct Case {
    float scale;
    size_t shown;
  } cuts[] = {{1.f, 29}, {375.f / 320.f, 34}};
  for (const auto& c : cuts) {
    // 61 characters in 62 bytes, since the accented first letter takes two in UTF-8. The text is
    // longer than both limits, so each case really cuts, and counting bytes would give another
    // result.
    const std::string text = "\xC3\xA9" + std::string(60, 'x');
    EXPECT_EQ(chat::countCharacters(pm::cutLastMessage(text, c.scale)), c.shown);
    // A search from the back limited to position 0 is a test for a prefix.
    EXPECT_EQ(pm::cutLastMessage(text, c.scale).rfind("\xC3\xA9", 0), 0u) << "whole characters only";
  }
  open();
  answer(
      "getSessions",
      {{"sessions",
        {session("G:a", "Ann", 1, 90, true), session("G:b", "Bob", 2, 2 * 86400), session("G:c", "Cy", 3, 3 * 86400)}},
       {"loadMore", false}});
  // 90 seconds are one whole minute; the rest is dropped.
  EXPECT_EQ(rowOf("Ann")->data["timeDiff"], "1m");
  EXPECT_EQ(rowOf("Bob")->data["timeDiff"], "1d");
  EXPECT_EQ(rowOf("Cy")->data["timeDiff"], "3d");
  // The name carries the userid 1, not the session's id 5001.
  EXPECT_EQ(rowOf("Ann")->data["avatarPath"].get<std::string>().rfind("av-sessions-1-", 0), 0u);
  h.advance(200);
  shot("pm_sessions.png");
}

TEST_F(PmSessions, AFinishedAvatarDownloadReplacesTheSpinnerInTheDrawnRow) {
  open();
  answer("getSessions", {{"sessions", {session("G:a", "Ann", 1, 90)}}, {"loadMore", false}});
  // Gives the list time to draw the row, which puts up the spinner and starts the download.
  h.advance(50);
  EXPECT_TRUE(h.byId("rowAvatarSpinner"));
  auto call = http().pendingWithUrl("/pelloway/avatars/1/1.jpg?t=");
  ASSERT_TRUE(call) << "the avatar comes from the partner's userid folder";
  http().complete(call->id, 404);
  h.advance(50);
  EXPECT_FALSE(h.byId("rowAvatarSpinner"));
  EXPECT_TRUE(h.byId("rowAvatarImage")) << "the fallback picture";
  // A failed download counts as finished too: this flag ends the waiting, while hasAvatar tells
  // whether there is a picture to show.
  EXPECT_EQ(rowOf("Ann")->data["hasDownloaded"], true);
  EXPECT_EQ(rowOf("Ann")->data["hasAvatar"], false);
}

TEST_F(PmSessions, SwipesShowAndHideTheDeleteButtonWhichRemovesTheSession) {
  open();
  answer("getSessions", {{"sessions", {session("G:a", "Ann", 1, 90)}}, {"loadMore", false}});
  h.advance(100);
  swipe("Ann", -60);
  EXPECT_EQ(rowOf("Ann")->data["isShowingDelete"], true);
  swipe("Ann", -60);
  EXPECT_EQ(rowOf("Ann")->data["isShowingDelete"], true) << "a second swipe left changes nothing";
  swipe("Ann", 60);
  EXPECT_EQ(rowOf("Ann")->data["isShowingDelete"], false);
  // The swipe before hid the button, so it has to be shown again before it can be tapped.
  swipe("Ann", -60);
  shot("pm_sessions_delete.png");

  auto del = h.byId("sessionDelete");
  ASSERT_TRUE(del);
  h.tap(del);
  h.advance(400);
  ASSERT_EQ(requests("deletePMSession").size(), 1u);
  EXPECT_EQ(sent("deletePMSession"), Json({{"udid", "G:me"}, {"user", "G:a"}}));
  // The delete request has not been answered here: the row goes at once and does not wait for the
  // server.
  EXPECT_EQ(ids(), std::vector<std::string>{"noMessagesRow"});
  EXPECT_TRUE(h.has("No messages"));
}

TEST_F(PmSessions, ATapOpensTheConversationEvenWithTheDeleteButtonShown) {
  open();
  answer("getSessions", {{"sessions", {session("G:a", "Ann", 1, 90)}}, {"loadMore", false}});
  h.advance(100);
  swipe("Ann", -60);
  h.tap("Ann");
  h.advance(1000);
  EXPECT_EQ(sceneward::getCurrScene(), "chat");
  const Json props = creator::getSceneProperties();
  EXPECT_EQ(props["prevScene"], "pmmessages");
  EXPECT_EQ(props["fetchUdid"], "G:a");
  EXPECT_EQ(props["fetchNick"], "Ann");
  // The conversation is given the session's id, 1 + 5000, although the avatar folder uses the
  // userid.
  EXPECT_EQ(props["fetchUserid"], 5001);
  EXPECT_EQ(props["section"], "pm");
  ASSERT_EQ(requests("initPM").size(), 1u);

  // Back from the conversation, the list is built anew.
  answer("initPM", {{"success", true}, {"messages", Json::array()}, {"lastMsgID", 0}, {"newPMs", Json::array()}});
  h.advance(500);
  h.tap(h.byId("chatBack"));
  h.advance(1000);
  EXPECT_EQ(sceneward::getCurrScene(), "pmmessages");
  // The first request came from open, the second from the rebuilt scene.
  EXPECT_EQ(requests("getSessions").size(), 2u);

  // Its back button returns to where the menu opened it.
  h.tap(h.byId("sessionsBack"));
  h.advance(1000);
  EXPECT_EQ(sceneward::getCurrScene(), "home");
  // Each scene has taken back the keys it was opened with, so nothing is left on the stack after
  // the round trip.
  EXPECT_TRUE(creator::sceneStack::stackOf("prevScene").empty());
}

TEST_F(PmSessions, TheComposeButtonOpensTheFriendPicker) {
  open();
  // The session list has not been answered yet; composing does not depend on it.
  h.tap(h.byId("sessionsCompose"));
  h.advance(1000);
  EXPECT_EQ(sceneward::getCurrScene(), "friendslist");
  const Json props = creator::getSceneProperties();
  EXPECT_EQ(props["section"], "composenewpm");
  EXPECT_EQ(props["prevScene"], "pmmessages");
  // The picker lists the player's own friends, so it gets the own udid and not a partner's.
  EXPECT_EQ(props["fetchUdid"], "G:me");
  EXPECT_EQ(props["searchString"], "");
}

}  // namespace
