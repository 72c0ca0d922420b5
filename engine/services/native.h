#pragma once
// Native controls: alerts, text fields and boxes with keyboard focus, the activity indicator, web views, the
// mail composer, picker wheels, opening a URL outside the app, and the photo library and camera.
//
// NativeControls holds the controls' state and behaviour, which the window and the tests share: the window shell
// feeds real keys and clicks into the same calls that tests make. What only a real platform can do (launch a
// browser, take a picture) is a virtual hook; FakeNative records those instead.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/json.h"
#include "engine/paths.h"
#include "engine/services/http.h"

namespace engine {

class Settings;

// ---- alerts ----

/// How an alert ended.
struct AlertResult {
  std::string action;  ///< "clicked" or "cancelled"
  int index = 0;       ///< the clicked button, 1-based; 0 when cancelled
};
using AlertCallback = std::function<void(const AlertResult&)>;

/// An alert on screen.
struct OpenAlert {
  int id = 0;                        ///< the handle showAlert returned
  std::string title;                 ///< the bold first line
  std::string message;               ///< the text under it
  std::vector<std::string> buttons;  ///< button labels, left to right; may be empty
  AlertCallback onComplete;          ///< told once how it ended
};

// ---- text fields ----

class NativeField;

/// A "userInput" event of a field.
struct UserInputEvent {
  std::string name = "userInput";  ///< always "userInput"
  std::string phase;               ///< "began", "editing", "submitted" or "ended"
  std::string text;                ///< the field's text after this step
  std::string oldText;             ///< for "editing": the text before this edit
  std::string newCharacters;       ///< for "editing": the characters this edit inserted
  int startPosition = 0;           ///< for "editing": byte offset where the edit began
  int numDeleted = 0;              ///< for "editing": bytes removed by this edit
  NativeField* target = nullptr;   ///< the field
};

/// A native one-line field or multi-line box, drawn above the stage.
class NativeField {
 public:
  NativeField(float x, float y, float w, float h, bool multiline)
      : x(x), y(y), width(w), height(h), multiline_(multiline) {}

  float x, y;                              ///< centre, in content units
  float width, height;                     ///< size, in content units
  std::string font = "DejaVu Sans";        ///< font name or file
  float size = 14;                         ///< font size, content units
  std::array<float, 4> color{0, 0, 0, 1};  ///< text colour RGBA 0..1
  std::string align = "left";              ///< "left", "center" or "right"
  bool isSecure = false;                   ///< show dots instead of the text
  std::string returnKey = "done";          ///< label of the keyboard's return key ("done", "search", "send", ...)
  bool hasBackground = true;               ///< draws its own white box
  std::string inputType = "default";       ///< keyboard kind: "default", "number", "email", ...
  std::string placeholder;                 ///< text shown while empty
  bool isVisible = true;                   ///< drawn and touchable
  bool isEditable = true;                  ///< takes typing
  std::function<void(const UserInputEvent&)> userInput;  ///< the field's event listener

  /// One line (false) or a box of several (true).
  bool multiline() const { return multiline_; }
  /// The current text.
  const std::string& text() const { return text_; }
  /// Replaces the text; sends no event (as on a phone).
  void setText(std::string t) { text_ = std::move(t); }
  /// Takes the field off the screen; it loses focus and sends nothing more.
  void removeSelf();
  /// True after removeSelf.
  bool removed() const { return removed_; }

 private:
  friend class NativeControls;
  bool multiline_;
  std::string text_;
  bool removed_ = false;
  bool began_ = false;
};
using FieldPtr = std::shared_ptr<NativeField>;

// ---- other controls ----

/// A web view placed in a rectangle.
struct WebViewState {
  int id = 0;                                 ///< handle
  std::string url;                            ///< the page asked for
  float x = 0, y = 0, width = 0, height = 0;  ///< rectangle, content units (centre x, y)
  std::function<void(const Json&)> listener;  ///< gets {"name":"urlRequest","url","type"} events
};

/// What the mail composer is given.
struct MailOptions {
  std::vector<std::string> to;  ///< recipients
  std::string subject;          ///< subject line
  std::string body;             ///< body text or HTML
  bool isBodyHtml = false;      ///< body is HTML
};
/// How the mail composer ended: "sent", "cancelled", "saved" or "failed".
using MailCallback = std::function<void(const std::string& result)>;

/// A picker wheel: columns of labels, one selected row in each.
struct PickerWheelState {
  int id = 0;                                     ///< handle
  float x = 0, y = 0;                             ///< top-left, content units
  std::vector<std::vector<std::string>> columns;  ///< labels of each column
  std::vector<int> selected;                      ///< the selected row of each column, 1-based
};

/// Where a picture comes from.
enum class PhotoSource { Library, Camera };
/// How picking a picture ended.
struct PhotoResult {
  bool done = false;       ///< true when a picture was written
  bool cancelled = false;  ///< true when the user backed out (or it could not be written)
  FileRef file;            ///< where it was written
};
using PhotoCallback = std::function<void(const PhotoResult&)>;

/// The native-controls service.
class NativeControls {
 public:
  virtual ~NativeControls() = default;

  // Alerts.
  /// Shows an alert; returns its handle. With no buttons it stays until cancelAlert.
  int showAlert(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                AlertCallback onComplete);
  /// Dismisses an alert from code; it completes as "cancelled". Unknown handles are ignored.
  void cancelAlert(int id);
  /// The user pressed button `index` (1-based) of alert `id`; false when there is no such alert or button.
  bool clickAlert(int id, int index);
  /// The alerts on screen, oldest first.
  const std::vector<OpenAlert>& alerts() const { return alerts_; }

  // Text fields.
  /// Makes a field (multiline false) or box (true) centred at x, y.
  FieldPtr createField(float x, float y, float w, float h, bool multiline = false);
  /// Gives the keyboard to a field, or takes it away (nullptr). The field gets "began"; the one losing it "ended".
  void setKeyboardFocus(const FieldPtr& field);
  /// The field with the keyboard, or nullptr.
  FieldPtr keyboardFocus() const { return focus_.lock(); }
  /// The fields on screen, oldest first.
  std::vector<FieldPtr> fields() const;
  /// Types `text` at the end of the focused field (one "editing" event); false without a focused editable field.
  bool typeText(const std::string& text);
  /// Deletes the last character (UTF-8 aware) of the focused field, one "editing" event.
  bool backspace();
  /// The return key: "submitted" on a one-line field, a new line in a box.
  bool pressReturn();
  /// Ends editing of the focused field ("ended") and takes the keyboard away.
  bool endEditing();

  // Activity indicator.
  /// Shows or hides the busy indicator.
  void setActivityIndicator(bool on) { activity_ = on; }
  /// True while it shows.
  bool activityIndicator() const { return activity_; }

  // Web view.
  /// Shows a page in a rectangle; returns a handle.
  int showWebView(const std::string& url, float x, float y, float w, float h,
                  std::function<void(const Json&)> listener = nullptr);
  /// Removes a web view.
  void removeWebView(int id);
  /// The web views on screen.
  const std::vector<WebViewState>& webViews() const { return webViews_; }

  // Mail composer.
  /// Opens the composer; `onComplete` is told how it ended.
  void showMailComposer(MailOptions options, MailCallback onComplete);
  /// The open composer's options, if one is open.
  const std::optional<MailOptions>& mailComposer() const { return mail_; }
  /// Ends the open composer with a result ("sent", "cancelled", ...).
  bool finishMail(const std::string& result);

  // Picker wheel.
  /// Shows a picker wheel; returns a handle.
  int createPickerWheel(float x, float y, std::vector<std::vector<std::string>> columns,
                        std::vector<int> selected = {});
  /// The wheel's state, or nullptr.
  PickerWheelState* pickerWheel(int id);
  /// Removes a wheel.
  void removePickerWheel(int id);
  /// The wheels on screen, oldest first.
  const std::vector<PickerWheelState>& pickerWheels() const { return wheels_; }

  // Outside the app.
  /// Opens a URL in another app; false when it cannot be opened.
  virtual bool openURL(const std::string& url) = 0;
  /// Lets the user pick a picture (library or camera) that is written to `dest` (a plain name).
  virtual void pickPhoto(PhotoSource source, const FileRef& dest, PhotoCallback onComplete) = 0;

 protected:
  void emit(NativeField& f, UserInputEvent ev);

 private:
  std::vector<OpenAlert> alerts_;
  std::vector<std::weak_ptr<NativeField>> fields_;
  std::weak_ptr<NativeField> focus_;
  std::vector<WebViewState> webViews_;
  std::vector<PickerWheelState> wheels_;
  std::optional<MailOptions> mail_;
  MailCallback mailDone_;
  bool activity_ = false;
  int nextId_ = 1;
};

/// The current runtime's native controls.
NativeControls& native();

/// The controls of the window shell: openURL hands the address to xdg-open; the photo picker copies the file
/// named by the setting "photoFile".
std::shared_ptr<NativeControls> makeWindowNative(const Settings& settings);

/// The controls of the tests: openURL and photo picks are recorded, and the test answers picks.
class FakeNative : public NativeControls {
 public:
  /// A pending photo pick.
  struct PhotoPick {
    PhotoSource source;
    FileRef dest;
    PhotoCallback onComplete;
  };

  bool openURL(const std::string& url) override;
  void pickPhoto(PhotoSource source, const FileRef& dest, PhotoCallback onComplete) override;

  /// The URLs opened, in order.
  const std::vector<std::string>& openedUrls() const { return urls_; }
  /// The newest alert, or nullptr.
  const OpenAlert* lastAlert() const { return alerts().empty() ? nullptr : &alerts().back(); }
  /// Presses button `index` (1-based) of the newest alert.
  bool clickLast(int index);
  /// The picks waiting for an answer.
  const std::vector<PhotoPick>& photoPicks() const { return picks_; }
  /// Answers the oldest pick with a picture's bytes (written to its file).
  bool supplyPhoto(const std::string& bytes);
  /// Answers the oldest pick as cancelled.
  bool cancelPhoto();

 private:
  std::vector<std::string> urls_;
  std::vector<PhotoPick> picks_;
};

}  // namespace engine
