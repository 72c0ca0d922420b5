#pragma once
// Fonts: names the app uses (platform font names, TTF file names, roles) mapped to font files on this machine,
// and text measuring. Measuring works without a window.
#include <string>

namespace engine {

/// The font file for a name: a platform font name ("HelveticaNeue-Bold"), a TTF file name in the resource
/// directory, or a path. Unknown names fall back to DejaVu Sans (bold names to DejaVu Sans Bold).
std::string resolveFontPath(const std::string& name);

/// Width in content units of one line of text in a font at a size.
float measureTextWidth(const std::string& fontPath, float size, const std::string& text);
/// The line height (ascent + descent, with the font's line skip) in content units.
float fontLineHeight(const std::string& fontPath, float size);

/// An open TTF_Font* for a path at a pixel size, cached for the run; null when the file cannot be opened.
void* openFont(const std::string& fontPath, int pixelSize);

}  // namespace engine
