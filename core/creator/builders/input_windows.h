#pragma once
// The room-password window and the input window: small modal cards that ask for one line of text, standing on
// the drag-to-dismiss backdrop. Editing ends on the return key or on a touch outside the field; both count
// alike: the card leaves downwards and the text goes to the caller at once. A card dragged away gives nothing.
//
// The text entry is a field behind a small interface (InputField). By default it is a label drawn on the card
// that opens the engine's native field when tapped; the display-drawn text field of the widget set plugs in
// through setInputFieldMaker.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/creator/builders/action_sheet.h"
#include "engine/display.h"

namespace creator {

/// A one-line text entry on a card.
class InputField {
 public:
  virtual ~InputField() = default;
  /// The field's text now.
  virtual std::string text() const = 0;
  /// Replaces the text (also in the open native field).
  virtual void setText(const std::string& text) = 0;
  /// The field's display object (already in its parent).
  virtual engine::ObjectPtr view() const = 0;
};
using InputFieldPtr = std::shared_ptr<InputField>;

/// How a window's field is to be made.
struct InputFieldSpec {
  std::string id;                   ///< "passwordField" or "textField"
  engine::Group* parent = nullptr;  ///< the card
  float x = 0, y = 0;               ///< top-left corner in the card
  float width = 0, height = 40;     ///< size
  std::string font;                 ///< text font name
  float size = 18;                  ///< text size
  engine::Color color;              ///< text colour
  bool isSecure = false;            ///< masked entry
  std::string returnKey = "done";   ///< label of the return key
  std::optional<int> maxLength;     ///< longer input is refused
  std::string defaultLabel;         ///< initial text
  std::string placeholder;          ///< shown while empty
  std::string placeholderFont;      ///< its font
  engine::Color placeholderColor;   ///< its colour
  /// Takes a drag that starts on the field (the card's backdrop).
  std::weak_ptr<BackMovementBackdrop> giveTouchOnMove;
  /// After each edit, with the field; may rewrite the text.
  std::function<void(InputField& field)> onEdited;
  /// When editing ends, with the final text.
  std::function<void(const std::string& text)> onFinished;
};
using InputFieldMaker = std::function<InputFieldPtr(const InputFieldSpec&)>;

/// Replaces the field the windows use (null restores the built-in one).
void setInputFieldMaker(InputFieldMaker maker);

/// Opens the room-password window in `parent` (a scene's group, or the stage when null). onEntered gets the
/// typed text at most once, when editing ends; a window dragged away never calls it.
void makeInputServerPasswordWindow(engine::Group* parent, std::function<void(const std::string&)> onEntered);

struct InputWindowOptions {
  std::function<void(const std::string&)> callback;  ///< gets the typed text
  std::optional<int> maxLength;                      ///< longest accepted text, in characters
  std::optional<std::string> defaultLabel;           ///< initial text
  std::optional<std::string> initialLabel;           ///< placeholder
  std::optional<std::string> initialFont;            ///< placeholder font
};

/// Opens the input window in `parent` (or on the stage) and returns its card group.
ModalCardPtr makeInputWindow(engine::Group* parent, const std::string& title, const std::string& message,
                             const InputWindowOptions& options = {});

/// The password as the window keeps it: only ASCII letters, digits, punctuation and white space, at most 30.
std::string filterPassword(const std::string& text);

/// Shows "Wrong password" (the join flow calls it when the host refuses a join for that reason).
void showWrongPasswordAlert();

}  // namespace creator
