#pragma once
// Pixel avatars from the companion app: an avatar code (64 pieces of six hex digits, each followed by "#") is
// drawn as an 8 x 8 grid of squares, or, when it is one of the preset faces, as that face's picture.
#include <optional>
#include <string>
#include <vector>

#include "engine/display.h"

namespace brindlewickavatarmodule {

struct AvatarOptions {
  std::optional<std::string> avatar;  ///< the avatar code; absent or without "#" draws the default face
  float scale = 10;                   ///< the side of one cell in content pixels
};

/// A new display object for the code: the preset's picture at 8·scale square, or a group of one square per
/// piece, anchored as one block. The caller inserts, positions and removes it.
engine::ObjectPtr makeAvatar(const AvatarOptions& options = {});

/// The preset's name when `code` is exactly a preset code (case-sensitive), else nothing.
std::optional<std::string> checkAvatar(const std::string& code);

/// The preset code of the face `name`, else nothing.
std::optional<std::string> checkAvatarsById(const std::string& name);

/// The 18 preset names in table order, "steve" first.
std::vector<std::string> getCachedAvatars();

}  // namespace brindlewickavatarmodule
