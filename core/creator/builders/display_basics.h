#pragma once
// The small display pieces that every screen uses: the loading spinner, the full-screen touch blocker, the
// count badge and images stretched from slices.
#include <memory>
#include <optional>
#include <string>

#include "engine/display.h"

namespace creator {

/// Options of the spinners.
struct SpriteOptions {
  /// The image sheet (12 frames of 25 x 25 in one row); empty picks the spinner's default.
  std::string img;
  /// Where the spinner goes; null puts it on top of the stage.
  engine::Group* parent = nullptr;
};

/// A playing loading spinner centred on (x, y); sheet "activity_white.png" unless options name another.
/// Null when the sheet image cannot be read.
std::shared_ptr<engine::Sprite> makeSprite(float x, float y, const SpriteOptions& options = {});
/// The same spinner, not playing, for drawing progress frame by frame (setFrame 1 to 12); default sheet
/// "activity_white_progressive.png".
std::shared_ptr<engine::Sprite> makeSpriteProgressive(float x, float y, const SpriteOptions& options = {});

/// A transparent, hit-testable rectangle over the whole content area, on top of the stage, that swallows every
/// touch and tap. It holds the touch focus while a finger rests on it. The caller removes it.
std::shared_ptr<engine::Rect> makePreventTouch();

/// A count badge: the text in the rounded font, centred on the group's origin, over a three-slice pill
/// ("notificationsbadge-slice") as wide as the text plus 20 and 22 high.
engine::GroupPtr makeBadge(const std::string& text, float fontSize = 12, engine::Group* parent = nullptr);

/// What makeImageFromSlices builds.
struct SliceOptions {
  /// File prefix: piece n is filename + n + ".png".
  std::string filename;
  /// Size of one corner or end piece.
  float width = 0, height = 0;
  /// Size of the whole image.
  float resWidth = 0, resHeight = 0;
  /// 3 (ends and a middle), 4 (corners, with fillColor filling the rest) or 9 (corners, edges and centre).
  int slices = 3;
  /// Fill of the edges and middle of a four-slice image; none leaves them open.
  std::optional<engine::Color> fillColor;
  /// Where the piece files live.
  engine::BaseDir dir = engine::BaseDir::Resource;
  /// Where the image goes; null puts it on top of the stage.
  engine::Group* parent = nullptr;
};

/// A group of image pieces placed as one unit from its top-left corner, with a transparent hit-testable
/// rectangle of resWidth x resHeight over them so the whole area answers to touch. A piece whose file cannot
/// be read is drawn as a plain white rectangle of its size, so the layout holds.
engine::GroupPtr makeImageFromSlices(const SliceOptions& options);

/// Short reads of the shared state's layout values, colours and fonts for the builders.
namespace layout {
/// Content width and height (`_W`, `_H`).
float W();
float H();
/// Height of the status bar and of the toolbar under it.
float statusBarHeight();
float toolbarHeight();
/// The app colours `UIDefaultColor` and `UIDefaultTextColor`.
engine::Color uiDefaultColor();
engine::Color uiDefaultTextColor();
/// The font name of a role of the shared font table ("regular", "bold", "light", "arialRounded", ...); a name
/// that is no role is returned as it is (a font name).
std::string font(const std::string& role);
}  // namespace layout

}  // namespace creator
