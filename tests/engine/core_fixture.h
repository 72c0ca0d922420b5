/*
 * Builds a new runtime before each test and takes it down afterwards. The helpers reach it through
 * engine::rt(), and a subclass that overrides SetUp or TearDown has to call these versions as
 * well.
 */
#pragma once
// A bare runtime for the engine's own unit tests: virtual clock, no services, temp directories.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/display.h"
#include "engine/paths.h"
#include "engine/runtime.h"
#include "engine/timer.h"
#include "engine/touch.h"
#include "engine/transition.h"

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/zondrel-engine-XXXXXX";
    // mkdtemp writes the final name over the X's, so the template must be a writable array.
    dir_ = mkdtemp(tmpl);
    engine::Runtime::Config c;
    c.screen = {320, 480, 1, 60};
    c.dirs = {engine::sourceDir() + "/assets", dir_ + "/docs", dir_ + "/tmp"};
    std::filesystem::create_directories(c.dirs.documents);
    std::filesystem::create_directories(c.dirs.temporary);
    runtime_ = std::make_unique<engine::Runtime>(c);
  }
  void TearDown() override {
    // The runtime goes first, while its directories still exist.
    runtime_.reset();
    std::filesystem::remove_all(dir_);
  }
  // Delivers at once, without waiting for a frame as inject() does.
  void touch(const std::string& phase, float x, float y, int id = 0) {
    engine::rt().touch().deliver({phase, x, y, id});
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine::rt().step();
  }

  std::string dir_;
  std::unique_ptr<engine::Runtime> runtime_;
};
