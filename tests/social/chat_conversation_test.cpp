// The chat conversation: its rules, its requests and how a visit ends.
#include <gtest/gtest.h>

#include <string>

#include "social/chat/conversation.h"
#include "social/chat_support.h"

namespace {

using engine::Json;
using test::chat::roomMessage;
using test::chat::user;

TEST(ChatRules, CharactersAreCountedAsUtf8Sequences) {
  // `count` goes with the whole text and `firstTwo` with a cut after two characters. The cut never
  // splits a sequence: for é, t, é it keeps three bytes, and a text shorter than two characters
  // comes back without being padded.
  struct Case {
    std::string text;
    size_t count;
    std::string firstTwo;
  } cases[] = {
      {"", 0, ""},
      {"abc", 3, "ab"},
      {"\xC3\xA9t\xC3\xA9", 3, "\xC3\xA9t"},           // é counts once for its two bytes
      {"\xF0\x9F\x98\x80!x", 3, "\xF0\x9F\x98\x80!"},  // a four-byte emoji is one character
      {"a\x80\x80", 1, "a\x80\x80"},                   // continuation bytes belong to the character before
      {"\xC0\xC1z", 1, "z"},                           // bytes that start no character count as none and drop
  };
  for (const auto& c : cases) {
    EXPECT_EQ(chat::countCharacters(c.text), c.count) << c.text;
    EXPECT_EQ(chat::firstCharacters(c.text, 2), c.firstTwo) << c.text;
  }
}

TEST(ChatRules, TheFloodRuleAllowsFourPostsInTenSeconds) {
  // The expected waits follow from the fourth newest post: its time plus 10 minus `now`, and 0
  // when that is not positive or when there are fewer than four. For 90, 97, 98, 99, 100 at 100
  // the fourth newest is 97, so 97 + 10 - 100 = 7.
  struct Case {
    Json sent;
    int64_t now;
    int wait;
  } cases[] = {
      {Json::array(), 100, 0},         {{97, 98, 99}, 100, 0},  // three recent posts: a fourth may go
      {{100, 100, 100, 100}, 100, 10},                          // four this second: wait the whole window
      {{90, 97, 98, 99, 100}, 100, 7},                          // the fourth newest is 3 s old: 7 s to go
      {{50, 60, 91, 92, 93}, 100, 0},                           // only three within the window
      {{91, 92, 93, 94}, 100, 1},                               // the oldest of the four is 9 s old
      {{90, 92, 93, 94}, 100, 0},                               // exactly 10 s old no longer counts
  };
  for (const auto& c : cases) EXPECT_EQ(chat::floodWait(c.sent, c.now), c.wait) << c.sent.dump();
}

TEST(ChatRules, TheSendKeyIsALineBreakAddedByAOneByteEdit) {
  // The first argument is the text after the edit, the second the piece that was added. Both
  // conditions must hold: a line break somewhere in the text and an added piece of exactly one
  // byte.
  EXPECT_TRUE(chat::isSendKey("hello\n", "\n"));
  EXPECT_TRUE(chat::isSendKey("hel\nlo", "o")) << "with a line break standing, any one-byte edit sends";
  EXPECT_FALSE(chat::isSendKey("hello", "o"));
  EXPECT_FALSE(chat::isSendKey("two\nlines", "\nlines")) << "a paste is no key";
  // The text has its line break, but é is two bytes long, so this edit does not send.
  EXPECT_FALSE(chat::isSendKey("\xC3\xA9\n", "\xC3\xA9"));
}

TEST(ChatRules, TheUsersDiffKeepsEachListsOrder) {
  const Json before = {user("a", "Ann", 1), user("b", "Bob", 2), user("c", "Cid", 3)};
  const Json after = {user("d", "Dee", 4), user("b", "Bob", 2), user("e", "Eve", 5)};
  // Users are matched by udid. Those who left come in the order of the old list, newcomers in that
  // of the new one, and Bob, who is in both, appears in neither result.
  auto d = chat::diffUsers(before, after);
  ASSERT_EQ(d.left.size(), 2u);
  EXPECT_EQ(d.left[0]["udid"], "a");
  EXPECT_EQ(d.left[1]["udid"], "c");
  ASSERT_EQ(d.joined.size(), 2u);
  EXPECT_EQ(d.joined[0]["udid"], "d");
  EXPECT_EQ(d.joined[1]["udid"], "e");
  EXPECT_TRUE(chat::diffUsers(before, before).left.empty());
  EXPECT_EQ(chat::diffUsers(Json(), after).joined.size(), 3u) << "a missing list counts as empty";
}

// Adds nothing to the chat fixture; it gives these tests their suite name.
class ChatConversation : public test::chat::ChatScene {};

TEST_F(ChatConversation, TheRoomOpensWithItsUsersMessagesAndCursor) {
  openRoom();
  // Until the opening answer arrives, the loading row is the whole table.
  EXPECT_EQ(rowIds(), std::vector<std::string>{"loadingRow"});
  EXPECT_TRUE(h.has("Connecting to chat..."));
  EXPECT_TRUE(h.has("connecting"));
  ASSERT_EQ(requests("initChat").size(), 1u);
  EXPECT_EQ(sent("initChat", 0)["udid"], "G:me");

  answer("initChat", {{"success", true},
                      {"users", {user("G:a", "Ann", 2), user("G:me", "Me", 1)}},
                      {"messages", {roomMessage(8, "G:a", "Ann", "hi"), roomMessage(9, "G:a", "Ann", "again")}},
                      {"lastMsgID", 9}});
  // The welcome line and a spacing row stand before the messages, so the first message is the
  // third row.
  EXPECT_EQ(rowIds(), (std::vector<std::string>{"welcomeMessage", "spacing", "messageRow", "messageRow"}));
  EXPECT_FALSE(h.has("connecting"));
  // The count is that of the answer's user list, which includes the own user.
  EXPECT_TRUE(h.has("2 users connected. Tap for full list.")) << h.screenText();
  EXPECT_EQ(core::globals().lastMsgID, 9);
  EXPECT_EQ(messageTexts(), (std::vector<std::string>{"hi", "again"}));
}

TEST_F(ChatConversation, APollIsSentOnlyAfterThePreviousOneEnded) {
  connectRoom(Json::array({user("G:a", "Ann", 2)}), Json::array(), 10);
  // The first poll goes out 5 s after the room is connected and carries the cursor given by the
  // opening answer.
  h.advance(5000);
  ASSERT_EQ(requests("updateChatRoom").size(), 1u);
  EXPECT_EQ(sent("updateChatRoom", 0)["lastMsgID"], 10);
  // Long enough for two more polls if the timer did not wait for the first to end.
  h.advance(11000);
  EXPECT_EQ(requests("updateChatRoom").size(), 1u) << "no second poll while the first is on its way";

  answer("updateChatRoom", {{"messages",
                             {roomMessage(11, "G:a", "Ann", "one"), roomMessage(12, "G:a", "Ann", "two"),
                              roomMessage(13, "G:a", "Ann", "three")}},
                            {"users", Json::array({user("G:a", "Ann", 2)})}});
  // The poll's answer has no `lastMsgID` of its own, so the cursor moves from 10 to the id of the
  // last message, 13. A cursor left behind would fetch the same messages again.
  EXPECT_EQ(core::globals().lastMsgID, 13) << "the cursor is the last message's id";
  h.advance(5000);
  ASSERT_EQ(requests("updateChatRoom").size(), 2u);
  EXPECT_EQ(sent("updateChatRoom", 1)["lastMsgID"], 13);

  // A failed poll shows nothing, and the next one goes out with the same cursor.
  http().fail(pending("updateChatRoom"));
  h.advance(50);
  EXPECT_TRUE(alertTitles().empty());
  h.advance(5000);
  ASSERT_EQ(requests("updateChatRoom").size(), 3u);
  // The failed poll must neither stop the polling nor move the cursor, or messages would be lost.
  EXPECT_EQ(sent("updateChatRoom", 2)["lastMsgID"], 13);
  answer("updateChatRoom", {{"messages", Json::array()}, {"users", Json::array({user("G:a", "Ann", 2)})}});
  EXPECT_EQ(core::globals().lastMsgID, 13) << "an answer without messages keeps the cursor";
  EXPECT_EQ(messageTexts(), (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(ChatConversation, UsersWhoLeaveShowOnlyAfterTenSecondsAndJoinersAtOnce) {
  connectRoom({user("G:a", "Ann", 2), user("G:b", "Bob", 3)});
  // One round of polling: waits out the 5 s interval and answers the poll that is then on its way.
  // It fits when no poll is pending yet.
  auto poll = [&](const Json& users) {
    h.advance(5000);
    answer("updateChatRoom", {{"messages", Json::array()}, {"users", users}});
  };
  // Bob drops out of one poll and is back in the next, within 10 s: nothing shows.
  poll(Json::array({user("G:a", "Ann", 2)}));
  poll({user("G:a", "Ann", 2), user("G:b", "Bob", 3)});
  // Goes past the 10 s since Bob was missed. The poll sent meanwhile stays unanswered, so no new
  // user list can affect the result.
  h.advance(12000);
  EXPECT_FALSE(h.has("Bob has left the chat."));
  EXPECT_TRUE(h.has("2 users connected. Tap for full list."));

  // Ann stays away: her line comes 10 s after the poll that first missed her.
  while (pending("updateChatRoom") == 0) h.advance(100);
  // This is the poll that first misses Ann; her 10 s start with its answer.
  answer("updateChatRoom", {{"messages", Json::array()}, {"users", Json::array({user("G:b", "Bob", 3)})}});
  const double missed = h.now();
  // 9.8 s is just inside the hold, and the loop below goes to 10.1 s, just past it. Together they
  // pin the delay to about 10 s.
  h.advance(9800);
  EXPECT_FALSE(h.has("Ann has left the chat."));
  while (h.now() < missed + 10100) h.advance(100);
  EXPECT_TRUE(h.has("Ann has left the chat.")) << h.screenText();
  // Her line and the lower count are both there once the hold is over.
  EXPECT_TRUE(h.has("1 user connected. Tap for full list."));
  // The row id is made of the action and the udid, so a leave line and a join line of the same
  // user are different rows.
  ASSERT_TRUE(list()->findRow("userActionLeftG:a"));

  // Newcomers get a join line at once, and the count follows.
  while (pending("updateChatRoom") == 0) h.advance(100);
  answer("updateChatRoom", {{"messages", Json::array()},
                            {"users", {user("G:b", "Bob", 3), user("G:a", "Ann", 2), user("G:c", "Cy", 4)}}});
  // Ann's leaving has been shown by now, so her return counts as joining.
  EXPECT_TRUE(h.has("Ann has joined the chat."));
  EXPECT_TRUE(h.has("Cy has joined the chat."));
  EXPECT_TRUE(h.has("3 users connected. Tap for full list."));
  EXPECT_TRUE(list()->findRow("userActionJoinG:c"));
}

TEST_F(ChatConversation, TypingBeforeTheOpeningAnswerOnlySaysConnecting) {
  openRoom();
  focusField();
  native().typeText("h");
  h.advance(20);
  EXPECT_EQ(alertMessage("Connecting.."), "Connecting to chat.");
  // The alert is closed here, so the one found after the next letter must be a new one.
  clickAlert("Connecting..", 1);
  native().typeText("i");
  h.advance(20);
  EXPECT_TRUE(alertTitled("Connecting..")) << "every edit says it again";
  EXPECT_TRUE(requests("postNewChatMessage").empty());
}

TEST_F(ChatConversation, SendingKeepsToTheLengthBlankAndFloodRules) {
  connectRoom(Json::array({user("G:a", "Ann", 2)}));
  focusField();
  // 200 characters go (one of them two bytes long); 201 do not.
  sendText("\xC3\xA9" + std::string(199, 'x'));
  // The flood rule counts in whole seconds. The second of the first post is kept to time the fifth
  // one below.
  const int64_t firstSecond = static_cast<int64_t>(h.now() / 1000);
  ASSERT_EQ(requests("postNewChatMessage").size(), 1u);
  EXPECT_EQ(sent("postNewChatMessage", 0),
            Json({{"message", "\xC3\xA9" + std::string(199, 'x')}, {"section", "chat"}, {"udid", "G:me"}}));
  // No answer has been given to the post, so this row can come from the device alone.
  EXPECT_EQ(messageTexts().back(), "\xC3\xA9" + std::string(199, 'x')) << "the local echo shows at once";
  // The field is emptied after a post, which brings the counter back to the full 200.
  EXPECT_TRUE(h.has("200 characters left"));

  sendText(std::string(201, 'y'));
  EXPECT_EQ(alertMessage(""), "Message too long");
  EXPECT_EQ(requests("postNewChatMessage").size(), 1u);
  clickAlert("", 1);
  // The counter may go below zero: 200 - 201 = -1. The refused text is kept so that the user can
  // shorten it.
  EXPECT_TRUE(h.has("-1 characters left")) << "the text stays";

  // Spaces only: nothing at all.
  auto f = std::dynamic_pointer_cast<openGLTextfield::TextField>(h.byId("chatField"));
  ASSERT_TRUE(f);
  // The 201 characters are still in the field, and the spaces would be added to them, so the field
  // is cleared by hand.
  f->setText(std::nullopt);
  sendText("   ");
  EXPECT_TRUE(alertTitles().empty());
  EXPECT_EQ(requests("postNewChatMessage").size(), 1u);

  // Three more within the window go; the fifth, 3 s after the first, must wait 7 s.
  f->setText(std::nullopt);
  for (const char* text : {"two", "three", "four"}) sendText(text);
  // The long message and the three short ones make four, which fills the window.
  ASSERT_EQ(requests("postNewChatMessage").size(), 4u);
  while (static_cast<int64_t>(h.now() / 1000) < firstSecond + 3) h.advance(50);
  sendText("five");
  // The fourth newest post is the first one, now 3 s old, which leaves 10 - 3 = 7 s.
  EXPECT_EQ(alertMessage("Flood detected"), "You are posting too fast. Please try again in 7 seconds");
  EXPECT_EQ(requests("postNewChatMessage").size(), 4u);
  // The refused post is not recorded, so trying again does not make the wait longer.
  EXPECT_EQ(core::globals().chatMsgsSent.size(), 4u);
}

TEST_F(ChatConversation, SigningOutStopsASendAtTheSignInPrompt) {
  connectRoom(Json::array({user("G:a", "Ann", 2)}));
  focusField();
  // The user signs out after the room is connected, so the send itself has to ask for the sign-in
  // and not the opening of the scene.
  core::globals().gamecenter = false;
  sendText("hello");
  EXPECT_TRUE(requests("postNewChatMessage").empty());
  // The local echo is missing too: the sign-in is tested before the message is shown.
  EXPECT_TRUE(messageTexts().empty());
}

TEST_F(ChatConversation, AConversationUsesItsOwnCursorAndUnreadList) {
  openPM("pmmessages");
  ASSERT_EQ(requests("initPM").size(), 1u);
  EXPECT_EQ(sent("initPM", 0), Json({{"fetchUdid", "G:pal"}, {"udid", "G:me"}}));
  Json told;
  // Registered before the answer, because the event goes out while the answer is handled.
  creator::addRuntimeListener("updateNewPMs", [&](Json& e) { told = e["pms"]; });
  answer("initPM", {{"success", true},
                    {"messages", {{{"msgid", 40}, {"udid", "G:pal"}, {"nickname", "Pal"}, {"message", "yo"}}}},
                    {"lastMsgID", 40},
                    {"newPMs", {"G:x"}}});
  EXPECT_TRUE(h.has("PMing Pal"));
  EXPECT_EQ(core::globals().newPMs, Json({"G:x"}));
  EXPECT_EQ(told, Json({"G:x"}));
  // A conversation keeps its cursor apart from the room's, so a visit here cannot make the room
  // skip or repeat messages.
  EXPECT_TRUE(core::globals().lastMsgID.is_null()) << "the room's cursor is not touched";

  h.advance(5000);
  ASSERT_EQ(requests("getNewPMMessages").size(), 1u);
  EXPECT_EQ(sent("getNewPMMessages", 0), Json({{"lastMsgID", 40}, {"fetchUdid", "G:pal"}, {"udid", "G:me"}}));
  // The answer names no cursor, so the next poll must take 41 from the message's `msgid`. Its
  // empty `newPMs` replaces the earlier list instead of being added to it.
  answer("getNewPMMessages",
         {{"messages", {{{"msgid", 41}, {"udid", "G:pal"}, {"message", "there?"}}}}, {"newPMs", Json::array()}});
  EXPECT_EQ(core::globals().newPMs, Json::array());
  h.advance(5000);
  EXPECT_EQ(sent("getNewPMMessages", 1)["lastMsgID"], 41);

  focusField();
  sendText("hi pal");
  ASSERT_EQ(requests("postNewChatMessage").size(), 1u);
  // Compared with a post in the room, the section is "pm" and two fields are added: the other
  // user's udid and the own nickname.
  EXPECT_EQ(
      sent("postNewChatMessage", 0),
      Json({{"message", "hi pal"}, {"section", "pm"}, {"udid", "G:me"}, {"fetchUdid", "G:pal"}, {"nickname", "Me"}}));
}

TEST_F(ChatConversation, AFailedOpeningLeavesForHomeWhenThereIsNoPreviousScene) {
  // An empty name stands for having no previous scene.
  openPM("");
  EXPECT_FALSE(h.byId("chatBack")) << "nothing to go back to";
  answer("initPM", {{"success", false}});
  EXPECT_EQ(alertMessage("Oops!"),
            "Seems like something went wrong when initiating the PM session. If the problem is persistent please "
            "double check your internet connection or try again in just a few minutes.");
  clickAlert("Oops!", 1);
  h.advance(1000);
  EXPECT_EQ(sceneward::getCurrScene(), "home");
  // Leaving through the alert has to pop the conversation's inputs as the back button does, or the
  // next visit would find an old udid.
  EXPECT_TRUE(creator::sceneStack::stackOf("fetchUdid").empty());
  // Two poll intervals: the failed opening must not have started the timer.
  h.advance(10000);
  EXPECT_TRUE(requests("getNewPMMessages").empty()) << "nothing polls";
}

TEST_F(ChatConversation, TheBackButtonPopsTheInputsAndStopsThePolls) {
  openPM("profile");
  answer("initPM", {{"success", true}, {"messages", Json::array()}, {"lastMsgID", 1}, {"newPMs", Json::array()}});
  h.advance(500);
  auto back = h.byId("chatBack");
  ASSERT_TRUE(back);
  h.tap(back);
  h.advance(1000);
  EXPECT_EQ(sceneward::getCurrScene(), "profile");
  // The inputs were pushed for this visit. Each stack must be empty afterwards, so that a later
  // conversation does not read this one's user.
  for (const char* key : {"prevScene", "fetchUdid", "fetchUserid", "fetchNick"})
    EXPECT_TRUE(creator::sceneStack::stackOf(key).empty()) << key;
  // The conversation was connected and its polls were due, so more than two intervals without a
  // request show that leaving stopped them.
  h.advance(12000);
  EXPECT_TRUE(requests("getNewPMMessages").empty());
}

TEST_F(ChatConversation, ALateOpeningAnswerAfterLeavingChangesNothing) {
  openPM("pmmessages");
  h.tap(h.byId("chatBack"));
  h.advance(1000);
  ASSERT_EQ(sceneward::getCurrScene(), "pmmessages");
  // A successful answer with an unread list is used because it would change `newPMs` and start the
  // polls if it were still handled.
  answer("initPM", {{"success", true}, {"messages", Json::array()}, {"lastMsgID", 1}, {"newPMs", {"G:late"}}});
  h.advance(6000);
  EXPECT_EQ(core::globals().newPMs, Json::array());
  EXPECT_TRUE(requests("getNewPMMessages").empty());
}

TEST_F(ChatConversation, ReportAndBlockRemoveOnlyWhatTheirAnswerSays) {
  // Ann has two messages with Bob's between them, so the test can tell the removal of one row from
  // that of all rows of an author.
  connectRoom(Json::array({user("G:a", "Ann", 2)}),
              {roomMessage(1, "G:a", "Ann", "spam"), roomMessage(2, "G:b", "Bob", "ok"),
               roomMessage(3, "G:a", "Ann", "more spam")});
  focusField();
  sendText("mine");
  closeField();
  ASSERT_EQ(messageTexts(), (std::vector<std::string>{"spam", "ok", "more spam", "mine"}));

  // The sheet is reached in three taps: the message, its "More" entry and the choice. Each needs
  // time to open before the next text can be found.
  auto openSheet = [&](const std::string& text, const std::string& choice) {
    h.tap(text);
    h.advance(400);
    h.tap("More");
    h.advance(400);
    h.tap(choice);
    h.advance(400);
  };
  openSheet("ok", "Report");
  EXPECT_EQ(alertMessage("Report as spam?"),
            "This will report Bob's message as spam.\nTo help reduce spam and inappropriate messages please report "
            "conservatively and only the messages in question.");
  clickAlert("Report as spam?", 1);
  ASSERT_EQ(requests("reportChatUser").size(), 1u);
  // The report carries the message itself besides its author, and its id is the number 2 given to
  // `roomMessage` for Bob's line.
  EXPECT_EQ(sent("reportChatUser", 0), Json({{"reportUdid", "G:b"},
                                             {"timestamp", "1699999970"},
                                             {"reporter", "G:me"},
                                             {"message", "ok"},
                                             {"messageid", 2}}));
  EXPECT_TRUE(native().activityIndicator());
  // The backend answers a second report of the same message by taking the first one back. Such an
  // answer must remove nothing, so all four rows stay.
  answer("reportChatUser", "Unreported");
  EXPECT_FALSE(native().activityIndicator());
  EXPECT_EQ(alertMessage("Thank you!"), "Your report has been removed.");
  clickAlert("Thank you!", 1);
  h.advance(300);
  EXPECT_EQ(messageTexts().size(), 4u);

  openSheet("spam", "Block");
  clickAlert("Block user?", 1);
  // The request names Ann by udid, taken from the row that was tapped.
  EXPECT_EQ(sent("blockUser", 0), Json({{"blocked", "G:a"}, {"blocker", "G:me"}}));
  answer("blockUser", "Blocked");
  EXPECT_TRUE(alertTitled("Success!"));
  h.advance(300);
  EXPECT_EQ(messageTexts(), (std::vector<std::string>{"ok", "mine"})) << "every row of the author, no echo";
  clickAlert("Success!", 1);

  openSheet("ok", "Report");
  clickAlert("Report as spam?", 1);
  answer("reportChatUser", "Reported");
  h.advance(300);
  // "Reported" takes away the one reported message. The own message is left, since Ann's rows went
  // with the block.
  EXPECT_EQ(messageTexts(), (std::vector<std::string>{"mine"}));
  EXPECT_TRUE(list()->findRow("welcomeMessage")) << "lines never leave";
}

}  // namespace

namespace {

TEST_F(ChatConversation, LeavingSlidesBackTheWayTheConversationCameIn) {
  struct Case {
    std::string prevScene;
    bool sideways;  // "toRightNew" slides the leaving scene right, "toBottom" down
  } cases[] = {{"pmmessages", true}, {"profile", false}, {"friendslist", false}};
  for (const auto& c : cases) {
    // Each round starts from the restored scene stack, so that `prevScene` is the one of this
    // case.
    creator::sceneStack::restore();
    openPM(c.prevScene);
    answer("initPM", {{"success", true}, {"messages", Json::array()}, {"lastMsgID", 0}, {"newPMs", Json::array()}});
    // The entrance must be over before the resting place is measured, or its own movement would be
    // taken for the leaving one.
    h.advance(500);
    // The pointer is kept because the object is measured again while the scene is on its way out.
    auto listBefore = h.byId("chatList");
    ASSERT_TRUE(listBefore);
    const auto rest = test::Harness::bounds(listBefore);
    h.tap(h.byId("chatBack"));
    // 120 ms falls within the slide: the list has left its place, but the scene is not yet gone.
    h.advance(120);
    const auto moving = test::Harness::bounds(listBefore);
    if (c.sideways) {
      // More than 5 units along the expected axis counts as movement, and at most 1 unit is
      // allowed on the other. This tells the two directions apart without depending on the exact
      // speed.
      EXPECT_GT(moving.xMin, rest.xMin + 5) << c.prevScene;
      EXPECT_NEAR(moving.yMin, rest.yMin, 1) << c.prevScene;
    } else {
      // The vertical coordinate grows downwards, so a larger `yMin` means that the list has moved
      // down.
      EXPECT_GT(moving.yMin, rest.yMin + 5) << c.prevScene;
      EXPECT_NEAR(moving.xMin, rest.xMin, 1) << c.prevScene;
    }
    h.advance(1000);
    EXPECT_EQ(sceneward::getCurrScene(), c.prevScene);
  }
}

}  // namespace
