// A fixture of several answers: one file serves the pages and sections of a paged list by the request's
// parameters.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "devpeer/backend.h"
#include "devpeer/codec.h"

namespace devpeer {
namespace {

namespace fs = std::filesystem;

TEST(DevpeerPagedFixture, AnswersByTheParametersAndOtherwise) {
  fs::path dir = fs::temp_directory_path() / ("devpeer-paged-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "getList.json") << R"({"byParams": [
      {"when": {"section": "a", "page": 0}, "answer": {"n": "a0"}},
      {"when": {"section": "a", "page": 1}, "answer": "word"},
      {"when": "not an object", "answer": {"n": "never"}}],
    "otherwise": {"n": "rest"}})";
  std::ofstream(dir / "plain.json") << R"({"byParams": 1, "n": "plain"})";
  BackendOptions opt;
  opt.fixtures = dir;
  opt.console = [](const std::string&) {};
  BackendCore core(opt);
  auto ask = [&](const std::string& name, const nlohmann::json& params) {
    return core.handle("POST", "/app/v101/request.php", name + "=" + percent_encode(params.dump()));
  };
  struct Case {
    nlohmann::json params;
    std::string body;
  } cases[] = {
      {{{"section", "a"}, {"page", 0}, {"udid", "G:1"}}, R"({"n":"a0"})"},
      {{{"section", "a"}, {"page", 1}}, "word"},
      {{{"section", "a"}, {"page", "0"}}, R"({"n":"rest"})"},  // a page sent as text is another page
      {{{"section", "b"}, {"page", 0}}, R"({"n":"rest"})"},
      {nlohmann::json::object(), R"({"n":"rest"})"},
  };
  for (const auto& c : cases) EXPECT_EQ(ask("getList", c.params).body, c.body) << c.params.dump();
  // A fixture whose byParams is no list is an answer like any other.
  EXPECT_EQ(ask("plain", nlohmann::json::object()).body, R"({"byParams":1,"n":"plain"})");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace devpeer
