// An avatar framed on the crop screen goes over the real HTTP client to the development backend, which keeps it
// where the left menu downloads the own avatar from.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "core/globals.h"
#include "devpeer/backend.h"
#include "devpeer/settings.h"
#include "e2e/peers.h"
#include "engine/services/files.h"
#include "engine/services/http.h"
#include "engine/services/native.h"
#include "support/app_fixture.h"
#include "support/harness.h"
#include "ui/upload/image_upload.h"

namespace {

namespace fs = std::filesystem;

// Gives the backend a temporary folder of its own, holding one copied fixture, so that the
// uploaded picture stays out of the source tree.
class ImageUploadEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel runs apart; remove_all then clears what an earlier run with
    // the same id may have left.
    fixtures = fs::temp_directory_path() / ("zondrel-upload-e2e-" + std::to_string(::getpid()));
    fs::remove_all(fixtures);
    fs::create_directories(fixtures / "files");
    fs::copy_file(devpeer::source_root() / "devpeer" / "fixtures" / "addUser.json", fixtures / "addUser.json");
    backend = test::e2e::makeBackend(fixtures);
    // The port is known once the server has started, and the harness takes the upload address in
    // its options, so the backend must come up first.
    const std::uint16_t port = backend->start();

    test::Harness::Options options;
    options.settings = {{"imageUploadUrl", "http://127.0.0.1:" + std::to_string(port) + "/app/uploadImage.php"}};
    h = std::make_unique<test::Harness>(options);
    h->rt().provide<engine::Http>(engine::makeCurlHttp());
    test::resetAppState();
  }

  // The order matters: app state is reset while the harness exists, the harness goes before the
  // server it talks to, and the folder is deleted once the backend has stopped.
  void TearDown() override {
    test::resetAppState();
    h.reset();
    backend->stop();
    fs::remove_all(fixtures);
  }

  bool waitFor(const std::function<bool()>& done) { return test::e2e::waitFor(*h, done); }

  bool alertShown(const std::string& title) { return test::e2e::alertShown(*h, title); }

  fs::path fixtures;
  std::unique_ptr<devpeer::BackendServer> backend;
  std::unique_ptr<test::Harness> h;
};

TEST_F(ImageUploadEndToEnd, TheAvatarIsStoredAndServedBack) {
  SDL_Surface* photo = SDL_CreateRGBSurfaceWithFormat(0, 400, 300, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(photo, nullptr);
  SDL_FillRect(photo, nullptr, SDL_MapRGBA(photo->format, 30, 160, 60, 255));
  auto picked = engine::files::checkedPath("au1-upload.jpg", engine::BaseDir::Temporary);
  ASSERT_TRUE(picked);
  // Writes PNG data under a .jpg name, so the extension does not tell the format.
  ASSERT_EQ(IMG_SavePNG(photo, picked->c_str()), 0);
  SDL_FreeSurface(photo);
  core::globals().udid = "G:1001";

  upload::makeUploadImageScreen(nullptr, "avatar", "avatar", "au1-upload.jpg", engine::BaseDir::Temporary,
                                "au-toupload-1.jpg", engine::BaseDir::Temporary, 295, 295, "updateAvatar",
                                {1024, 1024});
  h->advance(400);
  h->tap(h->byId("set"));
  // Leaves time for the activity indicator to come up; the wait below ends when there is none, so
  // it could otherwise pass before the upload began.
  h->advance(50);
  ASSERT_TRUE(waitFor([&] { return !engine::native().activityIndicator(); })) << "the backend answers";
  h->advance(500);
  EXPECT_TRUE(alertShown("Success!"));
  EXPECT_FALSE(alertShown("Oops!"));

  // The path follows from the udid set above: G:1001 gives the folder 1001 and the file
  // 1001-upload.jpg.
  auto served = backend->core().handle("GET", "/pelloway/avatars/1001/1001-upload.jpg", "");
  ASSERT_EQ(served.status, 200);
  SDL_Surface* stored = IMG_Load_RW(SDL_RWFromConstMem(served.body.data(), int(served.body.size())), 1);
  ASSERT_NE(stored, nullptr);
  // 1024 is the size passed last to the screen, not the photo's 400 by 300 or the 295 by 295
  // before it.
  EXPECT_EQ(stored->w, 1024);
  EXPECT_EQ(stored->h, 1024);
  SDL_FreeSurface(stored);
  EXPECT_FALSE(engine::files::exists("au-toupload-1.jpg", engine::BaseDir::Temporary));
}

}  // namespace
