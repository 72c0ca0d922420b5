#pragma once
// The app's text-entry control. Between edits it is drawn with display objects (a background, a label with the
// text and a placeholder), so it scrolls with lists and slides with the menus. While the user types, the
// platform's native field (or multi-line box) stands exactly over it, with a transparent full-screen cancel
// rectangle under it; when editing ends the native object goes and the label shows the new text.
//
// The field is a widget: when it is removed, alone or with a group above it (a scene change, a list row drawn
// again), it takes along everything it put outside its own group: the native object and its keyboard, the
// cancel rectangle and any touch blocker. Those pieces also check, whenever a touch reaches them, that their
// field is still there, and let the touch through (removing themselves) when it is not.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/creator/builders/display_basics.h"
#include "engine/display.h"
#include "engine/services/native.h"
#include "engine/timer.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/widget.h"

namespace openGLTextfield {

class TextField;

/// What the three callbacks receive.
struct FieldEvent {
  std::string id;                         ///< the field's id
  TextField* group = nullptr;             ///< the field
  engine::NativeField* target = nullptr;  ///< the live native object (edits only)
  std::string text;                       ///< the new text (edits) or the final text (end of editing)
  std::string newCharacters;              ///< what the edit inserted
  std::string type;                       ///< how editing ended: "submitted", "cancelled" or a caller's name
};
using FieldCallback = std::function<void(const FieldEvent&)>;

/// The first argument of newTextField: a sliced image, an image file, or nothing (a transparent rectangle).
struct Background {
  std::optional<creator::SliceOptions> slices;  ///< a sliced image at the option size
  std::string file;                             ///< an image file at the option size; "" with no slices: none
};

struct TextFieldOptions {
  std::string id;  ///< returned in every callback; also the field group's display id
  /// Where the field goes; null puts it on top of the stage.
  engine::Group* parent = nullptr;
  float x = 0, y = 0, width = 0, height = 0;
  std::string boxType = "textfield";  ///< "textfield" (one line, ends on return) or "textbox" (several lines)
  std::string font;                   ///< empty: the shared light font
  float size = 15;
  engine::Color defaultColor{0, 0, 0, 1};
  std::string defaultLabel;  ///< the text the field starts with
  std::string initialLabel;  ///< the placeholder
  std::optional<engine::Color> initialColor;
  std::string initialFont;
  bool displayInitialLabel = true;  ///< start showing the placeholder (never when it is "")
  std::string align = "left";
  std::string inputType = "default";
  std::string customReturnKey;
  std::optional<size_t> maxLength;  ///< longest text in bytes
  bool isSecure = false;
  /// A drag on the field goes to this list. Held weakly: a list removed before the field is simply not there.
  std::weak_ptr<widgets::ScrollView> list;
  /// Takes over a touch that moves on the field (before `list`); held weakly like `list`.
  engine::WeakObject giveTouchOnMove;
  bool isEditable = true;
  bool isTextfieldActivated = true;
  bool checkForGameCenter = false;
  bool hasPreEditAnimation = false;  ///< the native field waits for "hasFinishedTextfieldAnimation"
  bool updateFakeLabelOnEdit = false;
  engine::Group* insertCancelRectIntoGroup = nullptr;
  FieldCallback onInitiatedCallback, onEditedCallback, onFinishedCallback;
  float topPadding = 0, leftPadding = 0;
  float textAdditionalWidth = 0, textAdditionalHeight = 0;
  float fakeLabelTopPadding = 0, fakeLabelAdditionalWidth = 0, fakeLabelAdditionalHeight = 0;
  float textfieldTopPadding = 0, textfieldLeftPadding = 0, textfieldAdditionalWidth = 0, textfieldAdditionalHeight = 0;
};

/// The label's state: the current text and how it is drawn.
struct FakeLabel {
  std::shared_ptr<engine::Text> text;  ///< the text object
  std::string label;                   ///< the current text
  bool hasEdited = false;              ///< false until the first edit or setText
};

/// The background and what hangs on it while editing.
struct FieldBackground {
  engine::ObjectPtr object;    ///< the drawn background; always touchable
  TextFieldOptions options;    ///< the options, changeable at run time (isEditable, ...)
  engine::FieldPtr textfield;  ///< the native object while editing
  /// While editing: ends editing as a touch on the cancel rectangle would, with `type` as the reason.
  std::function<void(const std::string& type)> cancelRect;
  engine::ObjectPtr cancelRectObject;  ///< the cancel rectangle itself
  engine::ObjectPtr prevTouch;         ///< the touch blocker of a pre-edit wait
  /// Starts editing as a tap does, under the same conditions.
  std::function<void()> activateTextfield;
};

class TextField : public widgets::Widget {
 public:
  FieldBackground bg;
  FakeLabel fakeLabel;
  /// The placeholder.
  std::shared_ptr<engine::Text> initialLabel;

  /// No text: empty, placeholder shown. A text: shown (unless editing), also in the open native object.
  void setText(const std::optional<std::string>& text);
  /// The label's colour (and the native text's while editing); the next edit starts in defaultColor again.
  void setFillColor(float r = 1, float g = 1, float b = 1, float a = 1);
  /// The width of the label's text set on one line.
  float getFakeLabelTextWidth() const;
  /// The middle of the box the text on show is laid out in, in the field's coordinates: the native object's
  /// while it is open (it lies a little apart from the label, and shows the text at its own size), the
  /// label's otherwise.
  engine::Point shownTextBoxMiddle() const;

 protected:
  /// Takes down the native object, the keyboard, the cancel rectangle and every blocker, without callbacks.
  void cleanUp() override;

 private:
  friend std::shared_ptr<TextField> newTextField(const Background& background, const TextFieldOptions& options);
  bool onBackgroundTouch(const engine::TouchEvent& e);
  void tryStartEditing();
  void beginEditing();
  void openNative();
  void followField();
  bool isGone() const;
  engine::ObjectPtr guardedBlocker();
  void closeNative();
  void release();
  void onUserInput(const engine::UserInputEvent& e);
  void finishEditing(const std::string& type);
  void showText(const std::string& text);
  std::string shown(const std::string& text) const;
  FieldEvent event() const;
  int followListener_ = 0;           // the frame listener that keeps the native object over the field
  engine::TimerPtr focusTimer_;      // gives the keyboard 5 ms after the native object opens
  engine::TimerPtr removalTimer_;    // takes the native object away 5 ms after editing ends
  engine::ObjectPtr endingBlocker_;  // stands during those 5 ms
  engine::Point nativeCorner_;       // the native object's top-left corner in the field's coordinates
  float nativeWidth_ = 0, nativeHeight_ = 0;
  int touchId_ = 0;  // the finger the background holds while isFocus
};
using TextFieldPtr = std::shared_ptr<TextField>;

TextFieldPtr newTextField(const Background& background, const TextFieldOptions& options);

}  // namespace openGLTextfield
