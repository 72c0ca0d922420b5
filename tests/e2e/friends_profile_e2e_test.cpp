// The friends list and the profile against the development backend on 127.0.0.1, over the real HTTP client:
// the list shows the backend's friends with their avatars, a row opens that user's profile, which shows the
// backend's counts, status and pictures, and the friend button's request is answered by the backend.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/creator/scene_stack.h"
#include "core/creator/scramble.h"
#include "core/globals.h"
#include "devpeer/backend.h"
#include "devpeer/settings.h"
#include "e2e/peers.h"
#include "engine/json.h"
#include "engine/services/http.h"
#include "social/friends/friendslist.h"
#include "social/profile/profile.h"
#include "support/app_fixture.h"
#include "support/harness.h"
#include "ui/menu/menu.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"
#include "ui/widgets/table_view.h"

namespace {

using engine::Json;

class FriendsProfileEndToEnd : public test::e2e::BackendEndToEnd {
 protected:
  void SetUp() override {
    BackendEndToEnd::SetUp();
    friends::registerFriendsListScene();
    profile::registerProfileScene();
  }

  std::shared_ptr<widgets::TableView> list() {
    return std::dynamic_pointer_cast<widgets::TableView>(h->byId("friendsList"));
  }
  std::string imageFile(const std::string& id) {
    auto image = std::dynamic_pointer_cast<engine::Image>(h->byId(id));
    return image ? image->file : "";
  }
};

TEST_F(FriendsProfileEndToEnd, AFriendFromTheListOpensTheirProfileWithTheBackendsPictures) {
  creator::sceneStack::update({{"section", "friends"}, {"fetchUdid", "G:1001"}, {"fetchNick", "DevPlayer"}});
  sceneward::changeScene(friends::kFriendsListScene);
  h->advance(100);
  ASSERT_TRUE(waitFor([&] { return list() && list()->findRow("friendRow"); })) << h->screenText();
  EXPECT_TRUE(h->has("RedstoneRita"));
  EXPECT_TRUE(h->has("CreeperKeeper"));
  // The avatars come from the backend's files.
  ASSERT_TRUE(waitFor([&] {
    for (const auto& r : list()->rows)
      if (!engine::json::boolean(r->data, "hasDownloaded", false)) return false;
    return true;
  }));
  EXPECT_EQ(list()->rows[0]->data["hasAvatar"], true);

  h->tap(h->byText("RedstoneRita"));
  h->advance(600);
  EXPECT_TRUE(h->has("REDSTONERITA")) << h->screenText();
  ASSERT_TRUE(waitFor([&] { return h->has("Online") && h->byText("4"); })) << h->screenText();
  ASSERT_TRUE(waitFor([&] {
    return imageFile("profileAvatar").rfind("av-profile-1002-", 0) == 0 &&
           imageFile("profileBanner").rfind("pp-profile-1002-", 0) == 0 &&
           imageFile("profileArtwork").rfind("aw-profile-1002-", 0) == 0;
  })) << imageFile("profileAvatar")
      << " / " << imageFile("profileBanner") << " / " << imageFile("profileArtwork");

  // The fixture's isFriend is false: the add button, and the backend's answer to it.
  auto add = h->byId("addFriend");
  ASSERT_TRUE(add && add->isVisible);
  h->tap(add);
  ASSERT_TRUE(waitFor([&] {
    auto b = h->byId("addFriendRequest");
    return b && b->isVisible;
  }));
  h->advance(300);
  if (const char* keep = std::getenv("ZONDREL_SCREENSHOTS"))
    h->screenshot(std::string(keep) + "/profile_from_friends_list.png");

  // Back to the list the profile was opened from.
  h->tap(h->byId("profileBack"));
  h->advance(600);
  EXPECT_TRUE(h->has("DEVPLAYER'S FRIENDS"));
  EXPECT_EQ(creator::getSceneProperties()["section"], "friends");
  EXPECT_FALSE(creator::getSceneProperties().contains("prevScene"));
}

}  // namespace
