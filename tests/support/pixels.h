#pragma once
// Reading image files back in tests: sizes and pixel colours.
#include <ostream>
#include <string>
#include <vector>

namespace test {

struct Rgba {
  int r = 0, g = 0, b = 0, a = 0;
  /// (r + g + b) / 3.
  int grey() const { return (r + g + b) / 3; }
};
inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
  return os << "rgba(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

/// An image file read into memory (PNG or JPEG); empty (w == 0) when it cannot be read.
class Pixels {
 public:
  explicit Pixels(const std::string& path);
  int w = 0, h = 0;
  /// The pixel at (x, y); transparent black outside the image.
  Rgba at(int x, int y) const;
  /// True when every channel is within `tolerance` of the expected value.
  bool near(int x, int y, Rgba expected, int tolerance = 8) const;

 private:
  std::vector<Rgba> px_;
};

}  // namespace test
