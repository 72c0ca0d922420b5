/*
 * Checks the file store through its public calls on the fixture's fresh folders: a replacement
 * either happens whole or leaves the old content, names that are not plain file names are turned
 * down by each call, and list, remove and size agree about what is there. Forced write failures
 * are a setting outside the fixture, so the test that turns them on also turns them off.
 */
#include "engine/services/files.h"
#include "services_fixture.h"

namespace {

using engine::BaseDir;
namespace files = engine::files;
using ServicesFiles = svc::ServiceTest;

TEST_F(ServicesFiles, AWriteThatFailsPartWayLeavesTheOldFile) {
  ASSERT_TRUE(files::write("appdata.bin", BaseDir::Documents, "old record"));
  files::testing::failWritesAfter(3);
  EXPECT_FALSE(files::write("appdata.bin", BaseDir::Documents, "a much longer new record"));
  // Ends the forced failures, which the fixture does not reset. The check above is an EXPECT, so
  // this line is reached even when that check fails.
  files::testing::failWritesAfter(-1);
  EXPECT_EQ(files::read("appdata.bin", BaseDir::Documents).value_or(""), "old record");
  // And the side file is gone.
  EXPECT_EQ(files::list(BaseDir::Documents), std::vector<std::string>{"appdata.bin"});

  EXPECT_TRUE(files::write("appdata.bin", BaseDir::Documents, "new"));
  EXPECT_EQ(files::read("appdata.bin", BaseDir::Documents).value_or(""), "new");
  // Three bytes, although the old record had ten: a replacement leaves no tail of the longer
  // content.
  EXPECT_EQ(files::size("appdata.bin", BaseDir::Documents), 3);
}

TEST_F(ServicesFiles, NamesWithAPathInThemAreRefused) {
  ASSERT_TRUE(files::write("keep.txt", BaseDir::Documents, "x"));
  // The last name is built with an explicit length of 3, since a plain literal would stop at the
  // zero byte and become the valid name "a".
  for (const std::string& name :
       std::vector<std::string>{"../keep.txt", "sub/evil.txt", "/etc/passwd", "..", "", std::string("a\0b", 3)}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(files::write(name, BaseDir::Temporary, "evil"));
    EXPECT_FALSE(files::read(name, BaseDir::Temporary).has_value());
    EXPECT_FALSE(files::exists(name, BaseDir::Temporary));
    EXPECT_FALSE(files::remove(name, BaseDir::Temporary));
    EXPECT_EQ(files::size(name, BaseDir::Temporary), -1);
  }
  EXPECT_TRUE(files::list(BaseDir::Temporary).empty());
  EXPECT_TRUE(files::exists("keep.txt", BaseDir::Documents));
}

TEST_F(ServicesFiles, ListRemoveAndSizeOfTheTemporaryDirectory) {
  files::write("b.jpg", BaseDir::Temporary, "12345");
  // An empty file has size 0, while a missing one has size -1. The files are written b first, so
  // the expected list also shows that names come back sorted.
  files::write("a.jpg", BaseDir::Temporary, "");
  EXPECT_EQ(files::list(BaseDir::Temporary), (std::vector<std::string>{"a.jpg", "b.jpg"}));
  EXPECT_EQ(files::size("b.jpg", BaseDir::Temporary), 5);
  EXPECT_EQ(files::size("a.jpg", BaseDir::Temporary), 0);
  EXPECT_TRUE(files::remove("b.jpg", BaseDir::Temporary));
  EXPECT_FALSE(files::remove("b.jpg", BaseDir::Temporary));
  EXPECT_EQ(files::size("b.jpg", BaseDir::Temporary), -1);
}

}  // namespace
