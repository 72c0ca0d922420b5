#include "ui/input_field_adapter.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core/creator/builders/input_windows.h"
#include "engine/display.h"
#include "ui/openGLTextfield.h"

namespace ui {
namespace {

using openGLTextfield::TextField;
using openGLTextfield::TextFieldPtr;

// Where the text sits inside the 40-px field on the card: the label a little lower and to the right, the native
// field pulled back up so that both show the text on the same line.
constexpr float kTopPadding = 6.5f;
constexpr float kLeftPadding = 4;
constexpr float kNativeTopPadding = -6;

// The window's view of the field: the text being typed while the native field is open, else the label's.
class TextFieldInput : public creator::InputField {
 public:
  /// Binds the view to its field once the field is made.
  void attach(const TextFieldPtr& field) { field_ = field; }

  std::string text() const override {
    auto f = field();
    if (!f) return "";
    return f->bg.textfield ? f->bg.textfield->text() : f->fakeLabel.label;
  }
  void setText(const std::string& text) override {
    auto f = field();
    if (!f) return;
    f->setText(text);
    // While the native field is open it shows the text; the label under it stays empty as editing left it,
    // or the two would draw the text twice, a little apart.
    if (f->bg.textfield) f->fakeLabel.text->setText("");
  }
  engine::ObjectPtr view() const override { return field_.lock(); }

 private:
  TextFieldPtr field() const { return field_.lock(); }
  std::weak_ptr<TextField> field_;
};

// A text on its own, for running the window's edit rule on a final text without touching the field's look.
class LooseText : public creator::InputField {
 public:
  explicit LooseText(std::string text) : text_(std::move(text)) {}
  std::string text() const override { return text_; }
  void setText(const std::string& text) override { text_ = text; }
  engine::ObjectPtr view() const override { return nullptr; }

 private:
  std::string text_;
};

creator::InputFieldPtr makeTextFieldInput(const creator::InputFieldSpec& wanted) {
  openGLTextfield::TextFieldOptions o;
  o.id = wanted.id;
  o.x = wanted.x;
  o.y = wanted.y;
  o.width = wanted.width;
  o.height = wanted.height;
  o.boxType = "textfield";
  o.font = wanted.font;
  o.size = wanted.size;
  o.defaultColor = wanted.color;
  o.defaultLabel = wanted.defaultLabel;
  o.initialLabel = wanted.placeholder;
  o.initialColor = wanted.placeholderColor;
  o.initialFont = wanted.placeholderFont;
  // A window opened with a text shows that text, not the placeholder over it.
  o.displayInitialLabel = wanted.defaultLabel.empty();
  o.topPadding = kTopPadding;
  o.leftPadding = kLeftPadding;
  o.textfieldTopPadding = kNativeTopPadding;
  o.customReturnKey = wanted.returnKey;
  o.isSecure = wanted.isSecure;
  if (wanted.maxLength) o.maxLength = static_cast<size_t>(std::max(0, *wanted.maxLength));
  o.giveTouchOnMove = wanted.giveTouchOnMove;
  o.parent = wanted.parent;
  // The field is made last, with its callbacks; they reach it through this view, which holds it weakly.
  auto input = std::make_shared<TextFieldInput>();

  // The field reports each edit a few ms late; the window's rule (the password filter) runs then.
  auto onEdited = wanted.onEdited;
  if (onEdited) o.onEditedCallback = [input, onEdited](const openGLTextfield::FieldEvent&) { onEdited(*input); };
  // A return pressed before the last edit was reported would hand over a text the rule never saw, so the rule
  // runs once more on the final text; what the window receives always obeys it.
  auto onFinished = wanted.onFinished;
  o.onFinishedCallback = [input, onEdited, onFinished](const openGLTextfield::FieldEvent& e) {
    std::string text = e.text;
    if (onEdited) {
      LooseText kept(text);
      onEdited(kept);
      if (kept.text() != text) input->setText(kept.text());
      text = kept.text();
    }
    if (onFinished) onFinished(text);
  };

  input->attach(openGLTextfield::newTextField(openGLTextfield::Background{}, o));
  return input;
}

}  // namespace

void installTextFieldForInputWindows() { creator::setInputFieldMaker(makeTextFieldInput); }

}  // namespace ui
