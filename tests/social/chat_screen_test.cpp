// The chat screen as a user meets it: the rows and their blocks, the users overlay, the input bar.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/creator/app_data.h"
#include "social/chat_support.h"

namespace {

using engine::Json;
using test::chat::roomMessage;
using test::chat::user;

class ChatScreen : public test::chat::ChatScene {
 protected:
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
  EXPECT_GT(test::Harness::bounds(mine).xMax, core::globals()._W - 70);
  EXPECT_LT(test::Harness::bounds(theirs).xMin, 70);
}

}  // namespace
