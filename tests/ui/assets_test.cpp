// The images that the builders ask for are in assets/, drawn at the size the code draws them, each with its
// @2x and @3x files, and the builders show them rather than their plain stand-ins.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/creator/builders/action_sheet.h"
#include "core/creator/builders/display_basics.h"
#include "core/creator/builders/input_windows.h"
#include "core/globals.h"
#include "core/transitions.h"
#include "engine/display.h"
#include "engine/paths.h"
#include "play/main/join_windows.h"
#include "play/main/startup.h"
#include "support/harness.h"

namespace {

// Sizes are kept for the 1x file only; the size test multiplies them by 2 and 3 for the other two
// files, so an entry of 24 x 24 also demands 48 x 48 and 72 x 72.
struct Asset {
  std::string name;
  int w, h;  // 1x pixels
};

// Pieces of a sliced image, numbered as makeImageFromSlices numbers them: the corners (or, with three slices,
// the two ends) are w x h; the pieces that stretch are one pixel across.
std::vector<Asset> slices(const std::string& prefix, int count, int w, int h) {
  std::vector<Asset> out;
  // With three slices the third piece is the one that stretches, across only, so it keeps the full
  // height. The badge's slices(prefix, 3, 10, 22) gives 1 and 2 at 10 x 22 and 3 at 1 x 22.
  if (count == 3) return {{prefix + "1.png", w, h}, {prefix + "2.png", w, h}, {prefix + "3.png", 1, h}};
  // Shared by both remaining layouts: a count of 4 ends with these corners, while a count of 9
  // goes on to the edges and the centre.
  for (int n = 1; n <= 4; ++n) out.push_back({prefix + std::to_string(n) + ".png", w, h});
  // Pieces 5 and 7 stretch across and keep the height h, 6 and 8 stretch down and keep the width
  // w, and 9 stretches both ways from a single pixel. For the password window's background, w = h
  // = 4, so 5 is 1 x 4 and 6 is 4 x 1.
  if (count == 9) {
    out.insert(out.end(), {{prefix + "5.png", 1, h},
                           {prefix + "6.png", w, 1},
                           {prefix + "7.png", 1, h},
                           {prefix + "8.png", w, 1},
                           {prefix + "9.png", 1, 1}});
  }
  return out;
}

// The list is kept by hand: an image that a builder starts to ask for is not checked until it has
// an entry here, under the same path relative to assets/ and with its 1x size.
std::vector<Asset> askedFor() {
  std::vector<Asset> all = {
      {"activity_white.png", 300, 25},
      {"activity_black.png", 300, 25},
      {"activity_white_progressive.png", 300, 25},
      {"activity_black_progressive.png", 300, 25},
      {"password-lock.png", 10, 12},
      {"importedUsername.png", 312, 48},
      {"Default.png", 320, 480},
      {"Default-568h.png", 320, 568},
      {"Default-667h.png", 375, 667},
      {"Default-736h.png", 414, 736},
      {"switch/switch-fill-green.png", 51, 31},
      {"switch/switch-border-green.png", 51, 31},
      {"switch/switch-knob-green.png", 31, 32},
      {"switch/switch-fill-gray.png", 51, 31},
      {"switch/switch-fill-white.png", 51, 31},
      {"switch/switch-border-gray.png", 51, 31},
      {"switch/switch-knob-gray.png", 31, 32},
      {"missingimage.png", 320, 160},
  };
  auto add = [&](std::vector<Asset> more) { all.insert(all.end(), more.begin(), more.end()); };
  add(slices("notificationsbadge-slice", 3, 10, 22));
  // Four kinds, each in a normal and an "over" state with four corners, make 32 entries and so 96
  // files once the scales are counted.
  for (int kind = 1; kind <= 4; ++kind) {
    add(slices("actionsheet/actionsheet-" + std::to_string(kind) + "-slice", 4, 13, 13));
    add(slices("actionsheet/actionsheet-" + std::to_string(kind) + "-over-slice", 4, 13, 13));
  }
  add(slices("choosepassword-bg-slice", 9, 4, 4));
  add(slices("choosepassword-cancel-slice", 3, 4, 48));
  add(slices("choosepassword-cancel-over-slice", 3, 4, 48));
  add(slices("searchbg-slice", 3, 3, 23));
  add(slices("sortOptionsSelectRect-slice", 3, 10, 19));
  add({{"search-cross.png", 14, 14}});
  for (const char* tab : {"home", "instantservers", "pocketmine", "chat"}) {
    add({{std::string("tabbar/") + tab + ".png", 24, 24}, {std::string("tabbar/") + tab + "-selected.png", 24, 24}});
  }
  // This tab's second picture is "hosted", not "host-selected", so it cannot join the loop above.
  add({{"tabbar/host.png", 24, 24}, {"tabbar/hosted.png", 24, 24}});
  add({{"leftMenuBg.png", 320, 568},
       {"leftMenuAvatarBg.png", 98, 98},
       {"mask-leftMenuAvatar.png", 192, 192},
       {"missingAvatar.png", 96, 96},
       {"missingAvatar-small.png", 50, 50},
       {"leftMenuStatsIcon-android.png", 21, 24},
       {"leftMenuStatsIcon-iOS.png", 19, 22},
       {"profilebtn.png", 36, 36},
       {"profilebtn-over.png", 36, 36},
       {"socialbtn.png", 36, 36},
       {"socialbtn-over.png", 36, 36}});
  for (const char* section : {"home", "recentlyPlayed", "favorited", "information", "killsometime", "contactus"}) {
    add({{std::string("leftMenuIcons-") + section + ".png", 25, 25}});
  }
  return all;
}

std::string scaled(const std::string& name, const char* suffix) {
  return name.substr(0, name.rfind('.')) + suffix + name.substr(name.rfind('.'));
}

TEST(Assets, EveryAskedImageHasItsSizeAtEachScale) {
  const std::string dir = engine::sourceDir() + "/assets/";
  for (const Asset& a : askedFor()) {
    const std::pair<std::string, int> files[] = {{a.name, 1}, {scaled(a.name, "@2x"), 2}, {scaled(a.name, "@3x"), 3}};
    // The checks are EXPECTs with the file name attached, so one run lists every file that is
    // wrong instead of stopping at the first.
    for (const auto& [file, k] : files) {
      engine::PixelSize s = engine::imageFileSize(dir + file);
      EXPECT_EQ(s.w, a.w * k) << file;
      EXPECT_EQ(s.h, a.h * k) << file;
    }
  }
}

class BuilderImages : public ::testing::Test {
 protected:
  void SetUp() override {
    core::resetGlobals();
    transitions::reset();
    play::resetJoinWindowsForTests();
  }
  // Runs while the harness member is still alive, as gtest destroys the fixture only after
  // TearDown, and leaves no joining window behind for the next test.
  void TearDown() override { play::resetJoinWindowsForTests(); }

  // The pieces and pictures on display, by the file names they were asked for.
  std::vector<engine::ObjectPtr> pictures() {
    return engine::findAll([](const engine::DisplayObject& o) { return o.id.ends_with(".png"); });
  }

  test::Harness h;
};

TEST_F(BuilderImages, WindowsAndSheetsShowTheirPiecesNotStandIns) {
  creator::ActionSheetOption a, b, c, cancel;
  a.label = "Join";
  b.label = "Favourite";
  c.label = "Report";
  cancel.label = "Cancel";
  creator::ActionSheetHeader header;
  header.label = "Sky castle";
  // A header, then a block of three below it and a block of one: every row kind.
  creator::showActionSheet(header, {{a, b, c}, {cancel}});
  creator::makeBadge("7");
  creator::makeInputServerPasswordWindow(nullptr, [](const std::string&) {});
  play::makeAlert({{"type", "joining"}});
  // Gives anything timed in the four builders 400 ms to run before the display is searched.
  h.advance(400);

  std::set<std::string> shown;
  for (const auto& p : pictures()) {
    EXPECT_NE(std::dynamic_pointer_cast<engine::Image>(p), nullptr) << p->id << " is drawn as a stand-in";
    shown.insert(p->id);
  }
  // The loop above checks nothing if no picture is on display, so these names prove that the
  // pieces are there: one from each of the four action sheet kinds, one of the badge and two of
  // the password window.
  for (const char* name :
       {"actionsheet/actionsheet-1-slice1.png", "actionsheet/actionsheet-2-over-slice3.png",
        "actionsheet/actionsheet-3-slice4.png", "actionsheet/actionsheet-4-slice2.png", "notificationsbadge-slice3.png",
        "choosepassword-bg-slice9.png", "choosepassword-cancel-over-slice1.png"})
    EXPECT_TRUE(shown.count(name)) << name;
  // The spinner is looked for by type, below the joining window's own group, so that a sprite
  // elsewhere on the display cannot satisfy the check.
  EXPECT_NE(engine::findFirst([](const engine::DisplayObject& o) { return dynamic_cast<const engine::Sprite*>(&o); },
                              play::joinWindowGroup()),
            nullptr)
      << "the joining window's spinner";
}

TEST_F(BuilderImages, SplashForEveryScreenHeight) {
  // The same four name endings as the Default images listed in askedFor, which are 480, 568, 667
  // and 736 high.
  for (const char* suffix : {"", "-568h", "-667h", "-736h"}) {
    core::globals().imgSuff = suffix;
    play::showSplash();
    auto s = play::splash();
    EXPECT_NE(std::dynamic_pointer_cast<engine::Image>(s), nullptr) << "Default" << suffix << ".png";
    // Each splash is taken off before the next suffix is tried, so they do not pile up on the
    // display.
    engine::remove(s);
  }
}

}  // namespace
