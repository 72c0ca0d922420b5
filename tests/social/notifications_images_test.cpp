// The pictures of the notification list and the block and ban lists are bundled at the size the screens draw
// them, each with its @2x and @3x files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/paths.h"
#include "social/notifications/user_notifications.h"

namespace {

struct Picture {
  std::string name;
  int w, h;  // 1x pixels
};

std::string scaled(const std::string& name, const char* suffix) {
  return name.substr(0, name.rfind('.')) + suffix + name.substr(name.rfind('.'));
}

TEST(SocialListPictures, EveryPictureHasItsSizeAtEachScale) {
  std::vector<Picture> pictures = {
      {social::kDefaultNoticeIcon, 30, 30},      {"checkallasviewed.png", 80, 40},
      {"checkallasviewed-over.png", 80, 40},     {"notificationFilters-on.png", 20, 20},
      {"notificationFilters-off.png", 20, 20},   {"searchbg-semiWhite-slice1.png", 12, 23},
      {"searchbg-semiWhite-slice2.png", 12, 23}, {"searchbg-semiWhite-slice3.png", 1, 23},
  };
  for (const char* kind : {"news", "invite", "friendRequest", "pm"})
    pictures.push_back({social::noticeIconName(kind), 30, 30});
  const std::string dir = engine::sourceDir() + "/assets/";
  for (const Picture& p : pictures) {
    const std::pair<std::string, int> files[] = {{p.name, 1}, {scaled(p.name, "@2x"), 2}, {scaled(p.name, "@3x"), 3}};
    for (const auto& [file, k] : files) {
      engine::PixelSize s = engine::imageFileSize(dir + file);
      EXPECT_EQ(s.w, p.w * k) << file;
      EXPECT_EQ(s.h, p.h * k) << file;
    }
  }
}

}  // namespace
