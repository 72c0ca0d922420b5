#pragma once
// The guide's paragraphs, by key, and the one way they become text objects: wrapped, light 14, left-aligned
// and `_W` - 40 wide unless the caller says otherwise. The row heights are measured with the same defaults.
#include <memory>
#include <string>

#include "engine/display.h"

namespace servers::guide {

/// How a paragraph is drawn; the defaults are the guide's body text.
struct GuideTextOptions {
  float fontSize = 14;
  std::string align = "left";
  /// A font role ("light", "bold", "lightItalic", ...) or a font name.
  std::string font = "light";
  /// Wrap width; 0 takes `_W` - 40.
  float width = 0;
  /// A fixed box height; 0 grows with the text.
  float height = 0;
  engine::Group* parent = nullptr;
};

/// The paragraph of `key` as a wrapped text in the default text colour, anchored at its top-left corner at
/// (0, 0); a key the table lacks gives an empty text.
std::shared_ptr<engine::Text> guideText(const std::string& key, const GuideTextOptions& options = {});
/// The paragraph's text itself ("" for an unknown key).
std::string guideParagraph(const std::string& key);
/// The height of the paragraph drawn with the defaults; the text is built, read and deleted at once.
float measure(const std::string& key);

}  // namespace servers::guide
