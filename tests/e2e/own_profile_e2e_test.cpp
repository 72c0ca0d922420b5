// The own profile against the development backend on 127.0.0.1, over the real HTTP client: an avatar picked from
// the photo folder is framed, uploaded, stored by the backend, and the left menu downloads it anew.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/creator/builders/toolbar.h"
#include "core/creator/scene_stack.h"
#include "core/creator/scramble.h"
#include "core/globals.h"
#include "devpeer/backend.h"
#include "devpeer/settings.h"
#include "e2e/peer_wait.h"
#include "engine/paths.h"
#include "engine/services/files.h"
#include "engine/services/http.h"
#include "engine/services/native.h"
#include "social/profile/profile.h"
#include "support/app_fixture.h"
#include "support/harness.h"
#include "ui/menu/left_menu.h"
#include "ui/menu/menu.h"
#include "ui/sceneward.h"

namespace {

namespace fs = std::filesystem;

// Runs one test against its own backend and its own writable copy of the fixtures. The backend
// comes up before the harness because the app's settings must hold the port it was given.
class OwnProfileEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // A copy of the fixtures, so that the upload lands in a folder of this test's own.
    fixtures = fs::temp_directory_path() / ("zondrel-own-profile-e2e-" + std::to_string(::getpid()));
    // A folder left behind under the same process id would make the copy below fail, since a
    // recursive copy without an overwrite option reports an error on files that already exist.
    fs::remove_all(fixtures);
    fs::copy(devpeer::source_root() / "devpeer" / "fixtures", fixtures, fs::copy_options::recursive);
    devpeer::BackendOptions b;
    b.settings = devpeer::load_settings(devpeer::source_root() / "settings" / "default.json");
    b.fixtures = fixtures;
    b.console = [](const std::string&) {};
    backend = std::make_unique<devpeer::BackendServer>(b);
    const std::uint16_t port = backend->start();
    const std::string site = "127.0.0.1:" + std::to_string(port) + "/";
    test::Harness::Options options;
    options.settings = {{"backendSite", creator::b64hash(site)},
                        {"endpointFirst", creator::b64hash("http://" + site + "app/v")},
                        {"imageUploadUrl", "http://" + site + "app/uploadImage.php"}};
    h = std::make_unique<test::Harness>(options);
    h->rt().provide<engine::Http>(engine::makeCurlHttp());
    test::resetAppState();
    menu::resetMenuFrame();
    creator::resetToolbarGesture();
    // The player is set after the resets above, so that they cannot undo it, and before the
    // profile scene is opened.
    auto& g = core::globals();
    g.gamecenter = true;
    g.udid = "G:1001";
    g.nickname = "DevPlayer";
    g.userid = 1001;
    g.isGoogleResize = false;
    creator::sceneStack::restore();
    profile::registerProfileScene();
  }

  void TearDown() override {
    test::resetAppState();
    menu::resetMenuFrame();
    creator::resetToolbarGesture();
    creator::sceneStack::restore();
    // The harness goes before the backend its HTTP client talks to, and the fixtures go last
    // because the backend serves from them until it stops.
    h.reset();
    backend->stop();
    fs::remove_all(fixtures);
  }

  bool waitFor(const std::function<bool()>& done) { return test::e2e::waitFor(*h, done); }
  // Gives an empty string when the object is missing or is not an image, so a wait can poll it
  // before the picture exists.
  std::string imageFile(const std::string& id) {
    auto image = std::dynamic_pointer_cast<engine::Image>(h->byId(id));
    return image ? image->file : "";
  }
  engine::FakeNative& native() { return h->rt().get<engine::FakeNative>(); }

  fs::path fixtures;
  std::unique_ptr<devpeer::BackendServer> backend;
  std::unique_ptr<test::Harness> h;
};

// The centre pixel of a picture file, as RGB.
std::vector<int> centreOf(const std::string& path) {
  // The result holds four numbers: red, green, blue and the picture's width in pixels. It is empty
  // when the file cannot be loaded or converted, so callers check for a size of 4 before indexing.
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return {};
  // RGBA32 puts the bytes in memory as red, green, blue, alpha on any byte order, so the indexing
  // below works for PNG and JPEG alike.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!s) return {};
  // The pitch is the length of a row in bytes and may include padding, so rows are stepped by it
  // and not by the width. With 1024 by 1024 pixels and a pitch of 4096 the offset is 512 * 4096 +
  // 512 * 4 = 2099200.
  const auto* p = static_cast<const Uint8*>(s->pixels) + (s->h / 2) * s->pitch + (s->w / 2) * 4;
  std::vector<int> rgb{p[0], p[1], p[2], s->w};
  SDL_FreeSurface(s);
  return rgb;
}

TEST_F(OwnProfileEndToEnd, APickedAvatarIsUploadedAndTheLeftMenuShowsIt) {
  creator::sceneStack::insert({{"fetchUdid", "G:1001"}, {"fetchNick", "DevPlayer"}, {"fetchUserid", 1001}});
  sceneward::changeScene(profile::kProfileScene);
  h->advance(100);
  ASSERT_TRUE(waitFor([&] { return imageFile("profileAvatar").rfind("av-profile-1001-", 0) == 0; }))
      << "the fixture's own avatar";
  ASSERT_TRUE(waitFor([&] { return engine::files::exists(menu::leftMenuAvatarFile(), engine::BaseDir::Temporary); }))
      << "the left menu's own avatar";
  // Noted before the upload, so that the name used afterwards can be compared with it.
  const std::string before = menu::leftMenuAvatarFile();

  h->tap(h->byId("profileAvatar"));
  h->advance(300);
  ASSERT_TRUE(h->has("Remove current avatar")) << h->screenText();
  h->tap("Choose from album");
  h->advance(300);
  ASSERT_EQ(native().photoPicks().size(), 1u);

  // The photo folder's picture: plain green.
  SDL_Surface* photo = SDL_CreateRGBSurfaceWithFormat(0, 400, 300, 32, SDL_PIXELFORMAT_RGBA32);
  // At 400 by 300 the photo is narrower than the stored avatar, so the width of 1024 checked later
  // shows that it was rescaled and not passed through.
  ASSERT_NE(photo, nullptr);
  SDL_FillRect(photo, nullptr, SDL_MapRGBA(photo->format, 30, 160, 60, 255));
  const std::string made = h->root() + "/photo.png";
  ASSERT_EQ(IMG_SavePNG(photo, made.c_str()), 0);
  SDL_FreeSurface(photo);
  std::string bytes;
  {
    std::ifstream in(made, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_TRUE(native().supplyPhoto(bytes));
  h->advance(400);
  ASSERT_TRUE(h->byId("set")) << "the crop screen";
  // A drawn frame, as on a device, where the photo is on screen before "set" is pressed.
  const char* keep = std::getenv("ZONDREL_SCREENSHOTS");
  ASSERT_NE(h->screenshot(keep ? std::string(keep) + "/own_profile_crop_avatar.png" : "crop.png"), "");
  h->tap(h->byId("set"));
  // The wait below ends as soon as no activity indicator shows, so the press needs this time to
  // raise it first.
  h->advance(50);
  ASSERT_TRUE(waitFor([&] { return !engine::native().activityIndicator(); })) << "the backend answers";
  h->advance(500);
  ASSERT_TRUE(test::e2e::alertShown(*h, "Success!"));
  EXPECT_FALSE(test::e2e::alertShown(*h, "Oops!"));

  // Stored where the pictures are served from, at the avatar's size.
  auto stored = centreOf((fixtures / "files" / "avatars" / "1001" / "1001-upload.jpg").string());
  ASSERT_EQ(stored.size(), 4u);
  EXPECT_EQ(stored[3], 1024);
  // The photo was filled with red 30 and green 160. The limits of 80 and 120 leave room for what
  // rescaling and JPEG compression change.
  EXPECT_GT(stored[1], 120) << "green";
  EXPECT_LT(stored[0], 80) << stored[0] << "," << stored[1] << "," << stored[2];

  // The left menu's next own-avatar file is downloaded anew and shown.
  const std::string after = menu::leftMenuAvatarFile();
  EXPECT_NE(after, before);
  // A matching name shows only which file the menu uses; the pixel check that follows shows that
  // the file holds the new picture.
  ASSERT_TRUE(waitFor([&] { return imageFile("leftMenuAvatar") == after; })) << imageFile("leftMenuAvatar");
  auto shown = centreOf(engine::pathFor(after, engine::BaseDir::Temporary));
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_GT(shown[1], 120);
  EXPECT_LT(shown[0], 80) << shown[0] << "," << shown[1] << "," << shown[2] << " of " << shown[3];
  // The profile's own slot reloads the new picture too.
  ASSERT_TRUE(waitFor([&] { return imageFile("profileAvatar").rfind("av-profile-1001-", 0) == 0; }));
}

}  // namespace
