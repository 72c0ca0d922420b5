#pragma once
// Editing the own profile, inside the profile scene: the nickname is changed in place (a backend pre-check of
// the 48-hour rule, a debounced availability check while typing, a confirmation that sends the change), and the
// banner, the avatar and the server artwork are replaced through the crop-and-upload screen or removed. The
// avatar can also come from the user's pixel avatar in the companion app.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/display.h"
#include "engine/json.h"
#include "ui/openGLTextfield.h"

namespace profile::own {

/// Longest nickname kept in the field, in characters; every text the field keeps is also checked.
constexpr size_t kNicknameLimit = 30;
/// Quiet time after the last edit before the availability check is sent, in ms.
constexpr double kCheckDelayMs = 500;

/// The three pictures of a profile.
enum class ImageSlot { Banner, Avatar, Artwork };

/// What the editor takes from the profile scene it works in.
struct Seams {
  std::string fetchNick;                             ///< the nickname the scene was built with
  std::weak_ptr<engine::Group> root;                 ///< the scene's root group: the upload screen goes in it
  std::weak_ptr<engine::Group> everything;           ///< the scene's sliding group: the imported drawing goes in it
  openGLTextfield::TextFieldPtr nicknameField;       ///< the scene's nickname field
  std::function<void(const std::string&)> setTitle;  ///< shows a text as the toolbar title (already upper-cased)
  std::function<void()> nicknameResized;             ///< scales the nickname to fit and moves the label after it
  std::function<engine::Json(ImageSlot)> slotState;  ///< "loading", true, false or "disabled"
  std::function<void(const std::string&)> nicknameChanged;  ///< the scene's own copy of the nickname follows
};

class Editor;
using EditorPtr = std::shared_ptr<Editor>;

/// Starts the editor for the profile visit being built (call once, on the own profile, after the toolbar and
/// the field exist): it takes over the field's callbacks, plants profile::changeNicknameSlot() and listens to
/// "checkedNickname". It stops acting when the scene is left.
EditorPtr attach(Seams seams);

/// A tap on a picture of the own profile: the picture's action sheet, unless the slot is still loading.
void openImageSheet(const EditorPtr& editor, ImageSlot slot);

/// The size limit as the "File too big" alert writes it: megabytes with at most one decimal, no trailing ".0".
std::string megabytesText(int64_t bytes);

}  // namespace profile::own
