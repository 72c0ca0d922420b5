// The chat screen as a user meets it: the rows and their blocks, the users overlay, the input bar.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "core/creator/app_data.h"
#include "social/chat_support.h"

namespace {

using engine::Json;
using test::chat::roomMessage;
using test::chat::user;

// Drives the chat screen through the headless app: each test opens a room or a private
// conversation, answers the screen's requests from the fake backend, moves the clock on and reads
// what is drawn. ChatOverlay adds the steps of the users overlay, where the title must have
// appeared before it can be tapped and the list can be read only while the overlay is open. Waits
// matter throughout, because scrolls and the moving bar hold touches while they run. Rows are
// judged by their data and height, and the bar by its bounds on the screen.
class ChatScreen : public test::chat::ChatScene {
 protected:
  // With the environment variable set, the picture goes into that directory, otherwise its bare
  // name is handed over. An empty result fails the test, so each call also checks that the screen
  // could be captured.
  void shot(const std::string& name) {
    const char* keep = std::getenv("ZONDREL_SCREENSHOTS");
    EXPECT_NE(h.screenshot(keep ? std::string(keep) + "/" + name : name), "");
  }
};

TEST_F(ChatScreen, TheRoomShowsBlocksOfMessagesOwnOnTheRight) {
  connectRoom(Json::array({user("G:a", "Ann", 2), user("G:me", "Me", 1)}),
              {roomMessage(1, "G:a", "Ann", "first of a block"), roomMessage(2, "G:a", "Ann", "goes on under it"),
               roomMessage(3, "G:me", "Me", "my own words")});
  shot("chat_room.png");
  auto l = list();
  ASSERT_TRUE(l);
  // Two rows stand above the messages, so the three messages are rows 2, 3 and 4.
  ASSERT_EQ(l->rows.size(), 5u);
  EXPECT_EQ(l->rows[2]->data["displayUserInfo"], true);
  EXPECT_EQ(l->rows[3]->data["displayUserInfo"], false) << "the same author continues the block";
  EXPECT_EQ(l->rows[4]->data["displayUserInfo"], true);
  EXPECT_EQ(l->rows[4]->data["alignRow"], "right");
  EXPECT_EQ(l->rows[2]->data["alignRow"], "left");
  EXPECT_GT(l->rows[2]->height, l->rows[3]->height + 50) << "only a block's first row has the avatar and name";
  auto mine = h.byText("my own words");
  auto theirs = h.byText("first of a block");
  ASSERT_TRUE(mine && theirs) << h.screenText();
  // The texts are measured on the screen as well, so the alignment is proved by where they are
  // drawn and not just by the row's data.
  EXPECT_GT(test::Harness::bounds(mine).xMax, core::globals()._W - 70);
  EXPECT_LT(test::Harness::bounds(theirs).xMin, 70);
}

}  // namespace

namespace {

class ChatOverlay : public ChatScreen {
 protected:
  // The assertion leaves this helper and not the calling test, which goes on and then fails at its
  // own checks.
  void openOverlay() {
    auto area = h.byId("chatTitleArea");
    ASSERT_TRUE(area) << "the title is tappable once the count shows";
    h.tap(area);
    h.advance(500);
  }
  void closeOverlay() {
    h.tap(h.byId("chatUsersClose"));
    h.advance(500);
  }
  // Rows with another id are skipped. A missing list gives the same empty result as a list with no
  // users, so a test expecting no names would have to check for the list itself.
  std::vector<std::string> shownUsers() {
    std::vector<std::string> out;
    auto l = std::dynamic_pointer_cast<widgets::TableView>(h.byId("chatUsersList"));
    if (l)
      for (const auto& r : l->rows)
        if (r->id == "userRow") out.push_back(engine::json::text(r->data, "nickname"));
    return out;
  }
  void search(const std::string& text) {
    h.tap(h.byId("searchField"));
    h.advance(50);
    native().typeText(text);
    h.advance(20);
    native().pressReturn();
    h.advance(50);
  }
};

TEST_F(ChatOverlay, BeforeTheOpeningAnswerTheTitleIsNotTappable) {
  // The room is opened without an answer to initChat, so the screen has no user count to show yet.
  openRoom();
  EXPECT_FALSE(h.byId("chatTitleArea"));
  h.tap(core::globals()._W / 2, 40);
  h.advance(500);
  EXPECT_FALSE(h.byId("chatUsersOverlay")) << "the toolbar's tap only scrolls the list";
}

TEST_F(ChatOverlay, TheCountIsTheOneOfItsOpening) {
  connectRoom(Json::array({user("G:a", "Ann", 2)}));
  openOverlay();
  EXPECT_TRUE(h.has("USERS LIST"));
  EXPECT_TRUE(h.has("1 user connected")) << h.screenText();
  closeOverlay();
  EXPECT_FALSE(h.byId("chatUsersOverlay"));

  // Time for the screen's next poll, which the answer below then fulfils.
  h.advance(4500);
  answer("updateChatRoom",
         {{"messages", Json::array()}, {"users", {user("G:a", "Ann", 2), user("G:b", "Bo", 3), user("G:c", "Cy", 4)}}});
  h.advance(500);
  openOverlay();
  // The new user list replaces the old one: Ann comes a second time and is counted once, giving 3
  // and not 4.
  EXPECT_TRUE(h.has("3 users connected"));
  EXPECT_EQ(shownUsers(), (std::vector<std::string>{"Ann", "Bo", "Cy"}));
  shot("chat_users.png");
}

// "ab" finds Abby and abc whatever their case, but not Gabe, which has it in the middle. "a." must
// not find abc, as it would if the dot matched any character, and "a%" finds the percent sign
// itself. The empty text brings all five back.
TEST_F(ChatOverlay, TheSearchMatchesTheStartOfNicknamesLiterally) {
  connectRoom({user("G:1", "Abby", 11), user("G:2", "abc", 12), user("G:3", "Gabe", 13), user("G:4", "a.c", 14),
               user("G:5", "a%c", 15)});
  openOverlay();
  ASSERT_EQ(shownUsers().size(), 5u);
  struct Case {
    std::string text;
    std::vector<std::string> shown;
  } cases[] = {
      {"ab", {"Abby", "abc"}},
      {"a.", {"a.c"}},
      {"a%", {"a%c"}},
      {"", {"Abby", "abc", "Gabe", "a.c", "a%c"}},
  };
  for (const auto& c : cases) {
    // Looked up again in each round, so the loop doesn't depend on the field object outliving a
    // search.
    auto f = std::dynamic_pointer_cast<openGLTextfield::TextField>(h.byId("searchField"));
    ASSERT_TRUE(f);
    // Each case starts from an empty field, so that "a." isn't typed behind the "ab" of the case
    // before.
    f->setText(std::nullopt);
    search(c.text);
    EXPECT_EQ(shownUsers(), c.shown) << c.text;
  }
  // The overlay's avatars have cache names of their own, apart from the right menu's.
  auto l = std::dynamic_pointer_cast<widgets::TableView>(h.byId("chatUsersList"));
  ASSERT_TRUE(l);
  for (const auto& r : l->rows) {
    if (r->id == "userRow") {
      // rfind from position 0 can match only at the start, so this checks for a prefix.
      EXPECT_EQ(engine::json::text(r->data, "avatarPath").rfind("av-chatusers-", 0), 0u);
    }
  }
}

TEST_F(ChatScreen, TheCounterFollowsEditsAndResetsAfterASend) {
  connectRoom(Json::array({user("G:a", "Ann", 2)}));
  focusField();
  // 205 characters against a limit of 200 give the -5 below; the field takes the excess and the
  // counter goes negative.
  native().typeText(std::string(205, 'z'));
  h.advance(20);
  auto counter = std::dynamic_pointer_cast<engine::Text>(h.byId("chatCounter"));
  ASSERT_TRUE(counter);
  EXPECT_EQ(counter->text(), "-5 characters left");
  EXPECT_NEAR(counter->fill.r, 0.784f, 0.01f) << "red above the limit";
  auto f = std::dynamic_pointer_cast<openGLTextfield::TextField>(h.byId("chatField"));
  // A text within the limit replaces the long one before the send. sendText("") then types nothing
  // more and just presses return.
  f->setText("fine");
  sendText("");
  EXPECT_EQ(counter->text(), "200 characters left");
  EXPECT_NEAR(counter->fill.r, 0, 0.01f);
}

TEST_F(ChatScreen, DraggingTheBarKeepsTheKeyboardHeightWithinItsBounds) {
  connectRoom(Json::array({user("G:a", "Ann", 2)}));
  auto bg = h.byId("chatBarBackground");
  ASSERT_TRUE(bg);
  const auto box = test::Harness::bounds(bg);
  const float x = core::globals()._W - 20, y = (box.yMin + box.yMax) / 2;
  // Up by 100: the height grows by half of it, and the bar springs back when not typing.
  h.drag({{x, y}, {x, y - 50}, {x, y - 100}});
  h.advance(600);
  EXPECT_EQ(creator::appData()["keyboardHeight"], 292);
  // The file is read back too, since the height must be saved by the drag and not merely kept in
  // memory.
  auto onDisk = creator::readAppData();
  ASSERT_TRUE(onDisk);
  EXPECT_EQ((*onDisk)["keyboardHeight"], 292);
  EXPECT_NEAR(test::Harness::bounds(bg).yMax, box.yMax, 1) << "back at rest";

  const auto& g = core::globals();
  // The highest bar position leaves room for the two top bars and a fixed 160 px. With a height of
  // 568 and bars of 50 and 20, for example, the bound is 568 - 230 = 338.
  const float upper = g._H - (100 + g.toolbarHeight + g.statusBarHeight + 10 + 50);
  std::vector<engine::Point> far = {{x, y}};
  // Twenty steps of 60 px are 1200 px, half of which takes the height far past the bound, so the
  // clamp decides the result.
  for (int i = 1; i <= 20; ++i) far.push_back({x, y - 60.f * i});
  h.drag(far);
  h.advance(600);
  EXPECT_EQ(creator::appData()["keyboardHeight"], std::floor(upper));
  far = {{x, 0}};
  for (int i = 1; i <= 30; ++i) far.push_back({x, 60.f * i});
  h.drag(far);
  h.advance(600);
  // The lower bound is a fixed 180, however far down the finger goes.
  EXPECT_EQ(creator::appData()["keyboardHeight"], 180);
}

TEST_F(ChatScreen, TypingLiftsTheBarByTheKeptHeight) {
  // Starting from the defaults keeps the rest of the record valid. It is stored before the
  // conversation opens, so the bar has a height other than the default to show.
  Json record = creator::defaultAppData();
  record["keyboardHeight"] = 300;
  ASSERT_TRUE(creator::updateAppData(record));
  openPM("pmmessages");
  answer("initPM", {{"success", true}, {"messages", Json::array()}, {"lastMsgID", 0}, {"newPMs", Json::array()}});
  h.advance(500);
  auto bg = h.byId("chatBarBackground");
  const float rest = test::Harness::bounds(bg).yMax;
  // At rest the bar's lower edge lies half a pixel below the screen's.
  EXPECT_NEAR(rest, core::globals()._H + 0.5f, 0.01f);
  focusField();
  EXPECT_NEAR(test::Harness::bounds(bg).yMax, rest - 300, 1) << "the bar stands on the keyboard";
  shot("chat_pm_typing.png");
  closeField();
  EXPECT_NEAR(test::Harness::bounds(bg).yMax, rest, 1);
}

TEST_F(ChatScreen, ASwipeOverAMessageOpensNothing) {
  connectRoom(Json::array({user("G:a", "Ann", 2)}),
              {roomMessage(1, "G:a", "Ann", "swipe me"), roomMessage(2, "G:a", "Ann", "x")});
  auto text = h.byText("swipe me");
  ASSERT_TRUE(text);
  const float y = (test::Harness::bounds(text).yMin + test::Harness::bounds(text).yMax) / 2;
  // The finger moves 70 px sideways at the height of the text, which must count as a swipe and not
  // as a tap on the message.
  h.drag({{150, y}, {180, y}, {220, y}});
  h.advance(150);
  EXPECT_FALSE(h.has("Go to profile"));
  auto row = list()->rows[2];
  ASSERT_TRUE(row->view);
  // Full opacity shows that the touch left no pressed look on the row.
  EXPECT_FLOAT_EQ(row->view->alpha, 1);
}

}  // namespace

namespace {

TEST_F(ChatScreen, ANewMessageScrollsOnlyWhenTheEndIsNear) {
  Json many = Json::array();
  // The authors alternate, so each message begins a block with a tall row and the thirty together
  // overflow the screen.
  for (int i = 1; i <= 30; ++i) many.push_back(roomMessage(i, i % 2 ? "G:a" : "G:b", "U", "line " + std::to_string(i)));
  connectRoom(Json::array({user("G:a", "Ann", 2)}), many, 30);
  auto l = list();
  ASSERT_TRUE(l);
  const float atEnd = l->getContentPosition();
  EXPECT_LT(atEnd, 0) << "the opening scrolls to the end";

  // Near the end, a polled message brings the view along.
  while (pending("updateChatRoom") == 0) h.advance(100);
  answer("updateChatRoom",
         {{"messages", {roomMessage(31, "G:a", "Ann", "news")}}, {"users", Json::array({user("G:a", "Ann", 2)})}});
  h.advance(600);
  // The position becomes more negative as the view moves down, so a smaller value means the list
  // followed the message.
  EXPECT_LT(l->getContentPosition(), atEnd);

  // Read back up to the top: the next message leaves the view where it is.
  l->scrollToY(l->topPadding);
  h.advance(100);
  // Taken after the scroll to the top has settled, so that a later difference could come only from
  // the new message.
  const float reading = l->getContentPosition();
  while (pending("updateChatRoom") == 0) h.advance(100);
  answer("updateChatRoom",
         {{"messages", {roomMessage(32, "G:a", "Ann", "more news")}}, {"users", Json::array({user("G:a", "Ann", 2)})}});
  h.advance(600);
  EXPECT_FLOAT_EQ(l->getContentPosition(), reading);
}

}  // namespace
