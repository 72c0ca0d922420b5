// Image uploads to the development backend: stored where the file route serves the avatars from, refused
// without the key.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <filesystem>
#include <fstream>
#include <map>

#include "devpeer/backend.h"

namespace devpeer {
namespace {

namespace fs = std::filesystem;

const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "picture bytes";

class DevpeerUpload : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    dir_ =
        fs::temp_directory_path() / ("devpeer-upload-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "files");
    std::ofstream(dir_ / "addUser.json") << R"({"userid": 1001, "nickname": "DevPlayer"})";
    BackendOptions opt;
    opt.fixtures = dir_;
    opt.settings.upload_key = "k3y";
    opt.console = [this](const std::string& line) { console_ += line + "\n"; };
    core_ = std::make_unique<BackendCore>(opt);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::map<std::string, std::string> headers(const std::string& kind, const std::string& key) {
    return {{"uploadimagetype", kind}, {"authorize", key}, {"filename", "au-toupload-1.jpg"}, {"userid", "G:1001"}};
  }

  fs::path dir_;
  std::string console_;
  std::unique_ptr<BackendCore> core_;
};

TEST_F(DevpeerUpload, StoresEachKindWhereTheAppDownloadsItFrom) {
  for (auto [kind, folder] : {std::pair{"avatar", "avatars"}, std::pair{"profilePicture", "profilepictures"},
                              std::pair{"artwork", "artworks"}}) {
    SCOPED_TRACE(kind);
    const std::string body = kJpeg + kind;
    EXPECT_EQ(core_->handle_upload(headers(kind, "k3y"), body).status, 201);
    auto served = core_->handle("GET", std::string("/pelloway/") + folder + "/1001/1001-upload.jpg?t=5", "");
    EXPECT_EQ(served.status, 200);
    EXPECT_EQ(served.body, body);
  }
  ASSERT_FALSE(core_->requests().empty());
  EXPECT_EQ(core_->requests().front().name, "uploadImage");
}

TEST_F(DevpeerUpload, RefusesWithoutTheKeyOrABadBodyAndNeverShowsTheKey) {
  struct Case {
    std::string kind, key, body;
    int status;
  };
  for (const Case& c :
       {Case{"avatar", "", kJpeg, 403}, Case{"avatar", "k3", kJpeg, 403}, Case{"avatar", "wrong", kJpeg, 403},
        Case{"banner", "k3y", kJpeg, 400}, Case{"avatar", "k3y", "not a jpeg", 400}, Case{"avatar", "k3y", "", 400}}) {
    SCOPED_TRACE(c.kind + "/" + c.key + "/" + c.body);
    EXPECT_EQ(core_->handle_upload(headers(c.kind, c.key), c.body).status, c.status);
    EXPECT_FALSE(fs::exists(dir_ / "files" / "avatars" / "1001" / "1001-upload.jpg"));
  }
  EXPECT_EQ(console_.find("k3y"), std::string::npos);
  for (const auto& r : core_->requests()) EXPECT_EQ(r.params.dump().find("k3"), std::string::npos);
}

TEST_F(DevpeerUpload, AnEmptyKeySettingRefusesEveryUpload) {
  BackendOptions opt;
  opt.fixtures = dir_;
  opt.console = [](const std::string&) {};
  BackendCore open(opt);
  EXPECT_EQ(open.handle_upload(headers("avatar", ""), kJpeg).status, 403);
}

TEST_F(DevpeerUpload, TheUserIdMustBeAWholeNumber) {
  for (const char* fixture : {R"({"userid": "../../x"})", R"({"userid": -4})", R"({"userid": "1001/.."})", "{}"}) {
    SCOPED_TRACE(fixture);
    std::ofstream(dir_ / "addUser.json", std::ios::trunc) << fixture;
    EXPECT_EQ(core_->handle_upload(headers("avatar", "k3y"), kJpeg).status, 500);
  }
  EXPECT_TRUE(fs::is_empty(dir_ / "files"));
}

// Over the wire: the listener hands the headers, whatever their case, to the upload handler.
TEST_F(DevpeerUpload, TheServerPassesTheHeaders) {
  namespace http = boost::beast::http;
  BackendOptions opt;
  opt.fixtures = dir_;
  opt.settings.upload_key = "k3y";
  opt.console = [](const std::string&) {};
  BackendServer server(opt);
  const auto port = server.start();

  boost::asio::io_context io;
  boost::beast::tcp_stream stream(io);
  stream.connect({boost::asio::ip::make_address("127.0.0.1"), port});
  http::request<http::string_body> req{http::verb::post, "/app/uploadImage.php", 11};
  req.set(http::field::host, "127.0.0.1");
  req.set("UPLOADIMAGETYPE", "avatar");
  req.set("AUTHORIZE", "k3y");
  req.set(http::field::content_type, "image/jpeg");
  req.body() = kJpeg;
  req.prepare_payload();
  http::write(stream, req);
  boost::beast::flat_buffer buffer;
  http::response<http::string_body> res;
  http::read(stream, buffer, res);
  EXPECT_EQ(res.result_int(), 201u);
  EXPECT_TRUE(fs::exists(dir_ / "files" / "avatars" / "1001" / "1001-upload.jpg"));
  server.stop();
}

}  // namespace
}  // namespace devpeer
