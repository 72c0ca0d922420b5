#pragma once
// A bare runtime on fresh documents and temporary folders, with the fake services, for the service tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "engine/paths.h"
#include "engine/runtime.h"
#include "engine/services/install.h"

namespace svc {

class ServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("zsvc-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
    std::filesystem::create_directories(root_ / "doc");
    std::filesystem::create_directories(root_ / "tmp");
    engine::Runtime::Config c;
    c.dirs = {engine::sourceDir() + "/assets", (root_ / "doc").string(), (root_ / "tmp").string()};
    rt_ = std::make_unique<engine::Runtime>(c);
    engine::installFakeServices();
  }
  void TearDown() override {
    rt_.reset();
    std::filesystem::remove_all(root_);
  }
  /// Steps frames until `done` holds. Real sockets answer from other threads, so each frame yields 1 ms of
  /// real time; bounded to about 3 s.
  bool pumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 3000; ++i) {
      rt_->step();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  std::string tmpPath(const std::string& name) const { return (root_ / "tmp" / name).string(); }

  std::filesystem::path root_;
  std::unique_ptr<engine::Runtime> rt_;

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
};

}  // namespace svc
