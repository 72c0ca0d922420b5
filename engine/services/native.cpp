/*
 * Keeps alerts, text fields, web views, the mail composer and picker wheels as records, and turns
 * user actions on them into callbacks. Alerts, web views and wheels draw ids from one counter, so
 * an id is not shared between them. Typing, backspace and return act on the field that holds the
 * keyboard focus, and its listener is reached through emit(). Alert, mail and photo records are
 * taken out before their callback runs, so the callback can open the next one.
 */
#include "engine/services/native.h"

#include <algorithm>

#include "engine/runtime.h"
#include "engine/services/files.h"

namespace engine {

NativeControls& native() { return rt().get<NativeControls>(); }

// ---- alerts ----

int NativeControls::showAlert(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                              AlertCallback onComplete) {
  int id = nextId_++;
  alerts_.push_back({id, title, message, std::move(buttons), std::move(onComplete)});
  return id;
}

void NativeControls::cancelAlert(int id) {
  auto it = std::find_if(alerts_.begin(), alerts_.end(), [&](const OpenAlert& a) { return a.id == id; });
  if (it == alerts_.end()) return;
  // Off the list before the callback runs, so a callback that shows or cancels alerts sees the true state.
  AlertCallback cb = std::move(it->onComplete);
  alerts_.erase(it);
  // Index 0 cannot be mistaken for a button, since buttons count from 1.
  if (cb) cb({"cancelled", 0});
}

bool NativeControls::clickAlert(int id, int index) {
  auto it = std::find_if(alerts_.begin(), alerts_.end(), [&](const OpenAlert& a) { return a.id == id; });
  // With two buttons, 1 and 2 are accepted; 0 and 3 return false and leave the alert open.
  if (it == alerts_.end() || index < 1 || index > static_cast<int>(it->buttons.size())) return false;
  AlertCallback cb = std::move(it->onComplete);
  alerts_.erase(it);
  if (cb) cb({"clicked", index});
  return true;
}

// ---- text fields ----

void NativeField::removeSelf() {
  // Marked first, because clearing the focus below would otherwise send "ended" to a field that is
  // going away; emit() skips removed fields.
  removed_ = true;
  userInput = nullptr;
  if (Runtime::exists()) {
    if (auto* n = rt().find<NativeControls>(); n && n->keyboardFocus().get() == this) n->setKeyboardFocus(nullptr);
  }
}

FieldPtr NativeControls::createField(float x, float y, float w, float h, bool multiline) {
  auto f = std::make_shared<NativeField>(x, y, w, h, multiline);
  // The list holds weak references, so the caller's FieldPtr keeps a field alive. Dead and removed
  // entries are swept out here, at each creation, to stop the list growing.
  std::erase_if(fields_, [](const std::weak_ptr<NativeField>& wf) {
    auto p = wf.lock();
    return !p || p->removed();
  });
  fields_.push_back(f);
  return f;
}

std::vector<FieldPtr> NativeControls::fields() const {
  std::vector<FieldPtr> out;
  for (const auto& wf : fields_) {
    if (auto f = wf.lock(); f && !f->removed()) out.push_back(f);
  }
  return out;
}

void NativeControls::emit(NativeField& f, UserInputEvent ev) {
  ev.target = &f;
  // A listener may remove its own field, which clears userInput while it runs; the copy keeps the
  // running function alive.
  auto cb = f.userInput;
  if (cb && !f.removed()) cb(ev);
}

void NativeControls::setKeyboardFocus(const FieldPtr& field) {
  FieldPtr old = focus_.lock();
  // Asking for a removed field changes nothing: the present focus stays.
  if (field && field->removed()) return;
  if (old == field) return;
  // Changed before "ended" goes out, so that the check below can tell whether the listener moved
  // the focus.
  focus_ = field;
  if (old && old->began_) {
    // began_ pairs the events. If focus goes from A to B and A's "ended" listener picks C, B has
    // not begun, so it gets neither "began" nor "ended".
    old->began_ = false;
    emit(*old, {.phase = "ended", .text = old->text()});
  }
  // The "ended" listener may have moved the focus itself; then that choice stands.
  if (field && focus_.lock() == field) {
    field->began_ = true;
    emit(*field, {.phase = "began", .text = field->text()});
  }
}

namespace {
// Bytes of the last UTF-8 character of s.
size_t lastCharBytes(const std::string& s) {
  // UTF-8 continuation bytes look like 10xxxxxx, so the loop steps back until it meets a lead
  // byte. For "aé" (61 C3 A9), A9 continues and C3 leads, which gives 2.
  size_t n = 1;
  while (n < s.size() && (static_cast<unsigned char>(s[s.size() - n]) & 0xC0) == 0x80) ++n;
  // Brings the starting 1 down to 0 for an empty string.
  return std::min(n, s.size());
}
}  // namespace

bool NativeControls::typeText(const std::string& text) {
  FieldPtr f = keyboardFocus();
  if (!f || !f->isEditable || text.empty()) return false;
  UserInputEvent ev;
  ev.phase = "editing";
  ev.oldText = f->text_;
  // A byte offset, not a character count, taken before the text is appended: after "é" it is 2.
  ev.startPosition = static_cast<int>(f->text_.size());
  ev.newCharacters = text;
  f->text_ += text;
  ev.text = f->text_;
  emit(*f, std::move(ev));
  return true;
}

bool NativeControls::backspace() {
  FieldPtr f = keyboardFocus();
  if (!f || !f->isEditable || f->text_.empty()) return false;
  UserInputEvent ev;
  ev.phase = "editing";
  ev.oldText = f->text_;
  size_t n = lastCharBytes(f->text_);
  f->text_.resize(f->text_.size() - n);
  // Read after the cut, so it marks where the deleted bytes began: "aé" gives position 1 with 2
  // deleted.
  ev.startPosition = static_cast<int>(f->text_.size());
  ev.numDeleted = static_cast<int>(n);
  ev.text = f->text_;
  emit(*f, std::move(ev));
  return true;
}

bool NativeControls::pressReturn() {
  FieldPtr f = keyboardFocus();
  if (!f) return false;
  // In a multi-line field return is ordinary typing, so it fails when the field is not editable; a
  // single-line field submits either way.
  if (f->multiline()) return typeText("\n");
  emit(*f, {.phase = "submitted", .text = f->text()});
  return true;
}

bool NativeControls::endEditing() {
  if (!keyboardFocus()) return false;
  setKeyboardFocus(nullptr);
  return true;
}

// ---- web views, mail, picker wheels ----

int NativeControls::showWebView(const std::string& url, float x, float y, float w, float h,
                                std::function<void(const Json&)> listener) {
  int id = nextId_++;
  webViews_.push_back({id, url, x, y, w, h, std::move(listener)});
  return id;
}

void NativeControls::removeWebView(int id) {
  std::erase_if(webViews_, [&](const WebViewState& v) { return v.id == id; });
}

void NativeControls::showMailComposer(MailOptions options, MailCallback onComplete) {
  // One composer at a time: a new one replaces an open one, which counts as cancelled.
  if (mail_) finishMail("cancelled");
  mail_ = std::move(options);
  mailDone_ = std::move(onComplete);
}

bool NativeControls::finishMail(const std::string& result) {
  if (!mail_) return false;
  // Both the options and the stored callback are cleared before the call. A composer opened from
  // inside the callback is then neither cancelled as a leftover nor stripped of its own callback.
  mail_.reset();
  MailCallback cb = std::move(mailDone_);
  mailDone_ = nullptr;
  if (cb) cb(result);
  return true;
}

int NativeControls::createPickerWheel(float x, float y, std::vector<std::vector<std::string>> columns,
                                      std::vector<int> selected) {
  PickerWheelState w;
  w.id = nextId_++;
  w.x = x;
  w.y = y;
  w.selected = std::move(selected);
  // Gives one selection per column, before columns is moved away: three columns with {4} become
  // {4, 1, 1}, and surplus entries are dropped. The values themselves are not checked against the
  // columns.
  w.selected.resize(columns.size(), 1);
  w.columns = std::move(columns);
  wheels_.push_back(std::move(w));
  return wheels_.back().id;
}

// The pointer is good only until a wheel is created or removed, as either can move the records.
PickerWheelState* NativeControls::pickerWheel(int id) {
  for (auto& w : wheels_) {
    if (w.id == id) return &w;
  }
  return nullptr;
}

void NativeControls::removePickerWheel(int id) {
  std::erase_if(wheels_, [&](const PickerWheelState& w) { return w.id == id; });
}

// ---- fake ----

bool FakeNative::openURL(const std::string& url) {
  urls_.push_back(url);
  return true;
}

void FakeNative::pickPhoto(PhotoSource source, const FileRef& dest, PhotoCallback onComplete) {
  picks_.push_back({source, dest, std::move(onComplete)});
}

bool FakeNative::clickLast(int index) {
  const OpenAlert* a = lastAlert();
  return a && clickAlert(a->id, index);
}

bool FakeNative::supplyPhoto(const std::string& bytes) {
  if (picks_.empty()) return false;
  // Picks are answered oldest first.
  PhotoPick p = std::move(picks_.front());
  picks_.erase(picks_.begin());
  PhotoResult r;
  r.file = p.dest;
  r.done = files::write(p.dest.filename, p.dest.baseDir, bytes);
  // A failed write reaches the callback as a cancelled pick, yet the method still returns true
  // because a pick was answered.
  r.cancelled = !r.done;
  if (p.onComplete) p.onComplete(r);
  return true;
}

bool FakeNative::cancelPhoto() {
  if (picks_.empty()) return false;
  PhotoPick p = std::move(picks_.front());
  picks_.erase(picks_.begin());
  PhotoResult r;
  r.file = p.dest;
  r.cancelled = true;
  if (p.onComplete) p.onComplete(r);
  return true;
}

}  // namespace engine
