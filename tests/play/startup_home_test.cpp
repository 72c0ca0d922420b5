#include "core/creator/builders/input_windows.h"
#include "core/creator/scene_stack.h"
#include "startup_fixture.h"

namespace starttest {
namespace {

// A password field that the test finishes by hand.
class TypedField : public creator::InputField {
 public:
  explicit TypedField(const creator::InputFieldSpec& spec) : spec_(spec) {
    view_ = engine::newRect(spec.x, spec.y, spec.width, spec.height, spec.parent);
  }
  std::string text() const override { return text_; }
  void setText(const std::string& t) override { text_ = t; }
  engine::ObjectPtr view() const override { return view_; }
  // Runs the callback with the given text but leaves text_ alone, so a test must pass the password
  // here and not through setText.
  void finish(const std::string& t) { spec_.onFinished(t); }

 private:
  creator::InputFieldSpec spec_;
  engine::ObjectPtr view_;
  std::string text_;
};

// Builds a room record as a list would hold it. Keys in publicData replace the defaults, and
// hoster is read after that merge, so passing udid "G:me" changes the owner in both places.
Json room(const std::string& id, int connected, Json publicData = Json::object()) {
  Json pd = {{"serverName", "World " + id}, {"nickname", "Host" + id}, {"udid", "G:host" + id}, {"password", ""}};
  pd.update(publicData);
  return {
      {"id", id}, {"hoster", pd["udid"]}, {"players", Json::object()}, {"connected", connected}, {"public_data", pd}};
}

class HomeTest : public StartupTest {
 protected:
  // The recorders go in before changeScene, since building the page already asks for the room list
  // and a later listener would miss that first request.
  HomeTest() {
    auto& g = core::globals();
    g.udid = "G:me";
    g.gamecenter = true;
    // The entry animation of the run's first home page is not what these tests look at.
    g.firstLaunchStartAnimation = false;
    g.joinServer = [this](const std::string& kind, const Json& options, std::function<void()> onJoined) {
      // The join is recorded and its completion callback kept without being run. A test decides
      // for itself when, or whether, the join succeeds.
      joins.push_back({{"kind", kind}, {"options", options}});
      joined = std::move(onJoined);
    };
    creator::addRuntimeListener("restartRoomListener", [this](Json&) { ++roomListAsks; });
    creator::setInputFieldMaker([this](const creator::InputFieldSpec& spec) {
      auto f = std::make_shared<TypedField>(spec);
      field = f;
      return f;
    });
    sceneward::changeScene("home");
    h.frames(30);
  }
  // The maker captures this, so it has to be taken out before the fixture is gone.
  ~HomeTest() override { creator::setInputFieldMaker(nullptr); }

  void list(const Json& rooms) {
    creator::dispatchEvent("updateInstantServers", {{"servers", rooms}});
    h.frames(1);
  }
  // The asserts in here leave just this helper, not the calling test, so callers check the outcome
  // themselves afterwards.
  void tapRoom(const std::string& id) {
    // A tap opens the row's action alert; its first button runs the join checks.
    auto name = h.byText("World " + id);
    ASSERT_TRUE(name) << h.screenText();
    h.tap(name);
    h.frames(2);
    ASSERT_TRUE(native().clickLast(1));
    h.frames(2);
  }

  std::vector<Json> joins;
  std::function<void()> joined;
  int roomListAsks = 0;
  std::shared_ptr<TypedField> field;
};

TEST_F(HomeTest, EachBuildAsksForTheRoomsAndDrawsTheListedOnes) {
  EXPECT_EQ(sceneward::getCurrScene(), "home");
  EXPECT_EQ(roomListAsks, 1);
  EXPECT_TRUE(h.has("Fetching servers"));
  list(Json::array({room("1", 2), room("2", 1, {{"password", "*"}})}));
  EXPECT_TRUE(h.has("World 1"));
  EXPECT_TRUE(h.has("By Host1"));
  EXPECT_TRUE(h.has("2/4 ONLINE"));
  EXPECT_EQ(h.allById("serverRowLock").size(), 1u) << "only the private room is locked";
  EXPECT_EQ(h.allById("serverRowCard").size(), 2u);

  // Listeners are cleared before the page is built a second time. The count of 2 below shows that
  // the rebuilt page asks again and does not reuse the earlier list.
  creator::dispatchEvent("clearLocalTimersAndListeners");
  sceneward::changeScene("home");
  h.frames(30);
  EXPECT_EQ(roomListAsks, 2);
}

// Each row names the first check that should stop the attempt. The row with both a password and
// version code 7 pins the order: the password window opens first, and the version alert follows
// once the password has been entered.
TEST_F(HomeTest, ATapRunsTheChecksInOrderThenJoins) {
  struct Case {
    const char* name;
    std::function<void()> setUp;
    Json room;
    std::string alert;  // the alert that ends the attempt, "" for none
    bool asksPassword;
    bool joins;
  };
  auto& g = core::globals();
  const Case cases[] = {
      {"signed out", [&] { g.gamecenter = false; }, room("1", 1), "Game Services", false, false},
      {"full", nullptr, room("1", 4), "Server is full", false, false},
      {"hosting",
       [&] {
         g.hostedServer = {{"serverName", "Mine"}};
       },
       room("1", 1), "Could not join", false, false},
      {"version mismatch", nullptr, room("1", 1, {{"appServersVersionCode", 7}}), "Version mismatch", false, false},
      {"private, then version", nullptr, room("1", 1, {{"password", "*"}, {"appServersVersionCode", 7}}),
       "Version mismatch", true, false},
      {"public", nullptr, room("1", 1, {{"appServersVersionCode", 1}}), "", false, true},
      {"private", nullptr, room("1", 1, {{"password", "*"}}), "", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes what the previous row changed, such as the sign-out or the hosted server, before this
    // row's own setup runs. Otherwise an earlier check would go on stopping the later rows.
    g.gamecenter = true;
    g.hostedServer = nullptr;
    creator::resetAlerts();
    joins.clear();
    field.reset();
    if (c.setUp) c.setUp();
    Json entry = c.room;
    // tryJoinRoom is called directly here, without a list event, so the test fills in the status
    // itself: 4 connected gives "full", 1 gives "online".
    entry["serverStatus"] = entry["connected"] >= 4 ? "full" : "online";
    servers::tryJoinRoom(entry);
    h.frames(2);
    if (c.asksPassword) {
      ASSERT_TRUE(field) << "the password window opens";
      // The typed text is not compared with the "*" in the record. It travels on with the join
      // options, as the private row checks below.
      field->finish("secret");
      h.frames(2);
    } else {
      EXPECT_FALSE(field);
    }
    if (!c.alert.empty()) {
      ASSERT_TRUE(native().lastAlert());
      EXPECT_EQ(native().lastAlert()->title, c.alert);
      native().clickLast(1);
    }
    ASSERT_EQ(joins.size(), c.joins ? 1u : 0u);
    if (c.joins) {
      EXPECT_EQ(joins[0]["kind"], "instant");
      // For room("1", 1) the id "1" becomes room_id and the udid "G:host1" becomes serverID. A
      // password key is expected for private rooms alone, so a public join that carried an empty
      // one would fail the comparison.
      Json want = {{"room_id", "1"}, {"serverID", "G:host1"}};
      if (c.asksPassword) want["password"] = "secret";
      EXPECT_EQ(joins[0]["options"], want);
    }
  }
}

TEST_F(HomeTest, ARoomGoneFromALaterListIsOffline) {
  list(Json::array({room("1", 1), room("2", 1)}));
  // Room 1 is absent from this second list, yet its row stays and falls to 0/4, while room 2 takes
  // its new count of 3.
  list(Json::array({room("2", 3)}));
  EXPECT_TRUE(h.has("0/4 OFFLINE"));
  EXPECT_TRUE(h.has("3/4 ONLINE"));
  tapRoom("1");
  ASSERT_TRUE(native().lastAlert());
  EXPECT_EQ(native().lastAlert()->title, "Server offline");
  EXPECT_TRUE(joins.empty());
}

TEST_F(HomeTest, JoinedClearsTheScreenAndOwnRoomsSkipTheJoin) {
  // The page of the running server, as far as the home page needs it.
  sceneward::registerScene("joinserver", [](const Json&) { return engine::newGroup(); });
  int clears = 0;
  creator::addRuntimeListener("clearLocalTimersAndListeners", [&](Json&) { ++clears; });
  list(Json::array({room("1", 1), room("me", 1, {{"udid", "G:me"}})}));
  tapRoom("1");
  ASSERT_EQ(joins.size(), 1u);
  ASSERT_TRUE(joined);
  // Plays the part of a join that succeeded. Until this call the page has asked to join but has
  // not moved on.
  joined();
  h.frames(30);
  EXPECT_EQ(clears, 1);
  EXPECT_EQ(sceneward::getCurrScene(), "joinserver");
  EXPECT_EQ(creator::getSceneProperties()["server"], "1");

  sceneward::changeScene("home");
  h.frames(30);
  list(Json::array({room("me", 1, {{"udid", "G:me"}})}));
  tapRoom("me");
  h.frames(30);
  EXPECT_EQ(joins.size(), 1u) << "the user's own room is not joined";
  // One clear came from the joined callback and one from opening the user's own room. Returning to
  // the home scene in between added none.
  EXPECT_EQ(clears, 2);
  EXPECT_EQ(sceneward::getCurrScene(), "joinserver");
}

TEST_F(StartupTest, TheHomePageShowsItsLoadingStateFromALostLinkUntilTheNextList) {
  auto& sockets = h.rt().get<engine::FakeWebSocketFactory>();
  // Counts list requests on the factory's latest socket. After a reconnect the count therefore
  // starts afresh, which is why 1 is expected there and 2 after the first opening.
  auto roomLists = [&] {
    size_t n = 0;
    for (const auto& text : sockets.last()->sent()) n += engine::parseJson(text) == Json({{"action", "room.list"}});
    return n;
  };
  auto receiveRooms = [&](const Json& rooms) {
    sockets.last()->message(Json({{"action", "room.list"}, {"data", rooms}}).dump());
    h.frames(1);
  };
  Json pub = {{"public", true}, {"udid", "G:h1"}, {"serverName", "Old World"}, {"nickname", "H"}, {"password", ""}};
  launch();
  answer("getAppInfo", Json::object());
  h.frames(30);
  ASSERT_EQ(sceneward::getCurrScene(), "home");
  // The home page asked before the link was open; the opening link asks again.
  sockets.last()->open();
  EXPECT_EQ(roomLists(), 2u);
  receiveRooms(Json::array({{{"id", "r1"}, {"connected", 1}, {"public_data", pub}}}));
  ASSERT_TRUE(h.has("Old World"));

  sockets.last()->serverClose();
  h.frames(2);
  EXPECT_FALSE(h.has("Old World"));
  EXPECT_TRUE(h.has("Fetching servers"));
  sockets.last()->open();
  EXPECT_EQ(roomLists(), 1u);
  pub["serverName"] = "New World";
  // The new list has id r2, so r1 would show up as an offline row if the page still remembered
  // rooms from before the link was lost.
  receiveRooms(Json::array({{{"id", "r2"}, {"connected", 1}, {"public_data", pub}}}));
  EXPECT_TRUE(h.has("New World"));
  EXPECT_FALSE(h.has("Old World")) << "the old room is not kept as offline";
  EXPECT_FALSE(h.has("Fetching servers"));
}

TEST_F(StartupTest, ARoomListNestedTooDeeplyEndsNothing) {
  launch();
  answer("getAppInfo", Json::object());
  h.frames(30);
  auto& socket = *h.rt().get<engine::FakeWebSocketFactory>().last();
  socket.open();
  // The brackets balance, so depth is the sole oddity: 20000 nested arrays. The message must be
  // dropped without a crash, leaving the page waiting as if no list had come.
  socket.message(R"({"action":"room.list","data":)" + std::string(20000, '[') + std::string(20000, ']') + "}");
  h.frames(2);
  EXPECT_EQ(sceneward::getCurrScene(), "home");
  EXPECT_TRUE(h.has("Fetching servers"));
}

}  // namespace
}  // namespace starttest
