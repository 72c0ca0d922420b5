/*
 * Lets a profile scene change its nickname and its three pictures. attach() builds one Editor,
 * hooks it to the nickname field, the change slot and two runtime events, and hands it to the
 * caller, who must keep it because the callbacks hold only weak pointers. A nickname goes from a
 * permission request through edits, a delayed availability check and a confirmation to the update
 * request. A picture goes from the action sheet through a pick, or an imported drawing, to a size
 * check and the crop-and-upload screen. Late answers are dropped once the session number in the
 * globals has moved on.
 */
#include "social/profile/own_profile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

#include "core/creator/alerts.h"
#include "core/creator/builders/action_sheet.h"
#include "core/creator/builders/display_basics.h"
#include "core/creator/event_bus.h"
#include "core/creator/request.h"
#include "core/creator/scene_stack.h"
#include "core/globals.h"
#include "engine/paths.h"
#include "engine/render/renderer.h"
#include "engine/runtime.h"
#include "engine/services/files.h"
#include "engine/services/native.h"
#include "engine/timer.h"
#include "social/avatar/brindlewickavatarmodule.h"
#include "social/chat/conversation.h"
#include "social/profile/profile.h"
#include "ui/menu/left_menu.h"
#include "ui/upload/image_upload.h"

namespace profile::own {

namespace json = engine::json;
using engine::Json;

namespace {

const engine::Color kGreen{0.176f, 0.835f, 0.145f, 1};
const engine::Color kRed{1, 0.231f, 0.188f, 1};
// How long the imported drawing and its cover stay up after the capture before picked() takes
// over.
constexpr double kImportCaptureMs = 50;
constexpr const char* kMarkId = "ownNicknameMark";
constexpr const char* kSpinnerId = "ownNicknameSpinner";
constexpr const char* kCantUpdateMessage =
    "You can not update your username right now. Please wait 48h since your last change before updating your "
    "username again.";

// Neutral covers more than "not asked yet": a check that is pending, a text equal to the current
// nickname and an answer that is neither "Available" nor "Taken" all leave it there. finish()
// relies on this to hold back a confirmation.
enum class Check { Neutral, Available, Taken };

// What differs between the three pictures.
struct SlotRow {
  const char* header;
  const char* pickedPrefix;  // picked file: prefix + n + "-upload.jpg"
  const char* kind;          // upload type
  const char* label;
  // Handed to the upload screen. removed() dispatches the same names as literals, so a rename has
  // to be made in both places.
  const char* event;
  const char* removeLabel;
  const char* deleteRequest;
};

// The default label shares the Artwork row, so a value outside the enum still gets a complete row.
SlotRow rowOf(ImageSlot s) {
  switch (s) {
    case ImageSlot::Banner:
      return {"Change profile picture", "ppu",
              "profilePicture",         "profile picture",
              "updateProfilePicture",   "Remove current profile picture",
              "deleteProfilePicture"};
    case ImageSlot::Avatar:
      return {"Change avatar", "au", "avatar", "avatar", "updateAvatar", "Remove current avatar", "deleteAvatar"};
    case ImageSlot::Artwork:
    default:
      return {"Change artwork",         "awu",          "artwork", "artwork", "updateArtwork",
              "Remove current artwork", "deleteArtwork"};
  }
}

// Returns a reference into the globals, so picked() can advance the number in place and the count
// outlives a single Editor.
int& counterOf(ImageSlot s) {
  auto& g = core::globals();
  return s == ImageSlot::Banner ? g.profilePictureNr : s == ImageSlot::Avatar ? g.avatarNr : g.artworkNr;
}

// Built from the live counter: with the banner's counter at 3 this gives "ppu3-upload.jpg". pick()
// and picked() each call it, so the counter must not move between them or picked() would look for
// another file.
std::string pickedFile(ImageSlot s) { return rowOf(s).pickedPrefix + std::to_string(counterOf(s)) + "-upload.jpg"; }
// Same counter, other pattern: "ppu-toupload-3.jpg" for a banner counter of 3, so the cropped
// picture does not overwrite the picked one.
std::string croppedFile(ImageSlot s) {
  return std::string(rowOf(s).pickedPrefix) + "-toupload-" + std::to_string(counterOf(s)) + ".jpg";
}

// True for an empty text as well, since all_of holds on an empty range. Only the space character
// counts; a tab makes the text non-blank.
bool blank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c == ' '; });
}

// Works byte by byte. The unsigned char parameter matters: passing a negative char to std::toupper
// is undefined behaviour.
std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// A plain switch with no counting here, so each request that turns it on turns it off in both its
// success and its failure callback.
void busy(bool on) { engine::native().setActivityIndicator(on); }

}  // namespace

// State and steps of one visit's editing. It must be owned by a shared_ptr before weak() is of
// use, which attach() ensures with make_shared; callbacks lock that weak pointer and give up when
// the Editor is gone.
class Editor : public std::enable_shared_from_this<Editor> {
 public:
  // nick is read from the member seams, not from the moved-from parameter. This works because
  // seams is declared before nick, and members are initialised in declaration order.
  explicit Editor(Seams s) : seams(std::move(s)), session(core::globals().session), nick(seams.fetchNick) {}

  Seams seams;
  // The globals' session number at construction; current() compares it with the live one to tell
  // whether this Editor's visit is still going on.
  int64_t session;
  std::string nick;  // the current nickname
  Check check = Check::Neutral;
  // Goes up with each edit. A request carries the number of its edit, and onAvailability() ignores
  // an answer whose number is no longer the latest.
  int checkNumber = 0;
  // The pending delayed check, or null. A new edit cancels it, and so does the clearing event
  // listened to in attach().
  engine::TimerPtr checkTimer;
  engine::ObjectPtr mark, spinner;

  bool current() const { return core::globals().session == session; }
  std::weak_ptr<Editor> weak() { return weak_from_this(); }
  openGLTextfield::TextField* field() const { return seams.nicknameField.get(); }
  // True while the field's native text object exists, which is when the user can be typing.
  // textEnd() and finish() choose their text and scale by it.
  bool fieldOpen() const { return field() && field()->bg.textfield; }

  // ---- nickname ----

  void setOpenable(bool on) {
    if (field()) field()->bg.options.isTextfieldActivated = on;
  }

  void openField() {
    if (field() && field()->bg.activateTextfield) field()->bg.activateTextfield();
  }

  // The text is set before nicknameResized is called, so the callback sees the field with its new
  // content. The title gets the upper-case form, the field the text as it is.
  void showName(const std::string& text) {
    if (field()) field()->setText(text);
    if (seams.setTitle) seams.setTitle(upper(text));
    if (seams.nicknameResized) seams.nicknameResized();
  }

  void removeSpinner() {
    engine::remove(spinner);
    spinner = nullptr;
  }

  // Returns the field to its unedited look and forgets the last verdict, so a later finish()
  // cannot act on an old Available or Taken.
  void clearMarks() {
    engine::remove(mark);
    mark = nullptr;
    removeSpinner();
    check = Check::Neutral;
    const auto& c = core::globals().UIDefaultTextColor;
    if (field()) field()->setFillColor(c.r, c.g, c.b, c.a);
  }

  // Where the shown (centred) text ends, in the field's coordinates, and the height of its middle. While the
  // native object is open the text is its own, at full size in its own box, not the label's.
  engine::Point textEnd(const std::string& text) const {
    auto* f = field();
    if (!f || !f->fakeLabel.text) return {};
    // The label may be drawn scaled down to fit, so the width measured at full size has to be
    // scaled alike.
    const float scale = fieldOpen() ? 1.0f : f->fakeLabel.text->xScale;
    engine::TextOptions t;
    t.text = text;
    t.font = f->bg.options.font;
    t.fontSize = f->bg.options.size;
    // Measured with a throwaway text object in the field's own font and size, removed again once
    // its width is known.
    auto probe = engine::newText(t);
    const float width = probe->width() * scale;
    probe->removeSelf();
    const engine::Point middle = f->shownTextBoxMiddle();
    // The text is centred, so its end lies half its width from the middle: a width of 100 at scale
    // 0.8 is 80 on show, and with the middle at x = 0 the end is at 40.
    return {middle.x + width / 2, middle.y};
  }

  void showMark(const std::string& text, bool available) {
    engine::remove(mark);
    mark = nullptr;
    if (!field()) return;
    const engine::Point end = textEnd(text);
    const float w = available ? 17 : 13;
    mark = engine::newImageRect(available ? "changeUsernameCheckMark.png" : "changeUsernameInUse.png",
                                engine::BaseDir::Resource, w, 13, field());
    if (!mark) return;
    mark->id = kMarkId;
    // Leaves a gap of 5 after the text and adds half the image's width because x is its centre:
    // for a text ending at 40 the check mark, 17 wide, goes to 40 + 5 + 8.5 = 53.5.
    mark->x = end.x + 5 + w / 2;
    mark->y = end.y;
  }

  void showSpinner(const std::string& text) {
    removeSpinner();
    if (!field()) return;
    creator::SpriteOptions so;
    so.img = "activity_black.png";
    so.parent = field();
    const engine::Point end = textEnd(text);
    // The offset already counts the 0.75 scale set below, so the gap to the text stays 5 after the
    // sprite is shrunk.
    spinner = creator::makeSprite(end.x + 5 + 25 * 0.75f / 2, end.y, so);
    if (!spinner) return;
    spinner->id = kSpinnerId;
    spinner->xScale = spinner->yScale = 0.75f;
    spinner->alpha = 0.75f;
  }

  // Runs on every edit: trims the text, swaps any mark for the spinner, forgets the last verdict
  // and restarts the delay. Only a pause of kCheckDelayMs lets a check go out, so fast typing does
  // not send a request per character.
  void onEdit(const openGLTextfield::FieldEvent& e) {
    if (!current() || !field()) return;
    // One limit for what the field keeps and what is checked, so the confirmation always names the field's text.
    const std::string text = ::chat::firstCharacters(e.text, kNicknameLimit);
    // Written back only when trimming changed something, which leaves the native field alone
    // during ordinary typing.
    if (text != e.text && field()->bg.textfield) field()->bg.textfield->setText(text);
    if (seams.setTitle) seams.setTitle(upper(text));

    engine::remove(mark);
    mark = nullptr;
    showSpinner(text);
    check = Check::Neutral;
    const auto& c = core::globals().UIDefaultTextColor;
    field()->setFillColor(c.r, c.g, c.b, c.a);
    // Raised before the timer starts, so answers to requests already under way for earlier texts
    // are out of date from this moment.
    const int number = ++checkNumber;
    engine::timer::cancel(checkTimer);
    checkTimer = engine::timer::performWithDelay(kCheckDelayMs, [w = weak(), number, text] {
      if (auto ed = w.lock()) ed->onCheckDue(number, text);
    });
  }

  void onCheckDue(int number, const std::string& text) {
    checkTimer = nullptr;
    if (!current()) return;
    // The user's own name would be reported as in use, so it is not asked about. The verdict stays
    // Neutral and no "checkedNickname" is sent.
    if (text == nick) {
      removeSpinner();
      return;
    }
    // An empty or all-space text asks nothing: the spinner stays until the next edit.
    if (blank(text)) return;
    creator::network_request("checkIfUsernameIsAvailable",
                             [w = weak(), number, text](const creator::ResponseEvent& r) {
                               if (auto ed = w.lock()) ed->onAvailability(number, text, r.response);
                             },
                             {{"nickname", text}, {"udid", core::globals().udid}});
  }

  // Turns the answer into a verdict, colour and mark, then announces it. check must be set before
  // the event goes out, because finish() runs from that event and reads it.
  void onAvailability(int number, const std::string& text, const std::string& answer) {
    // Only the answer to the latest edit counts.
    if (!current() || number != checkNumber) return;
    removeSpinner();
    if (answer == "Available") {
      check = Check::Available;
      if (field()) field()->setFillColor(kGreen.r, kGreen.g, kGreen.b);
      showMark(text, true);
    } else if (answer == "Taken") {
      check = Check::Taken;
      if (field()) field()->setFillColor(kRed.r, kRed.g, kRed.b);
      showMark(text, false);
    } else {
      check = Check::Neutral;
    }
    // Sent for an unknown answer too; finish() then stops at its Neutral test and no confirmation
    // appears.
    creator::dispatchEvent("checkedNickname", {{"text", text}});
  }

  // Asks the server first whether a change is allowed now; the field is unlocked and opened only
  // on "Success". Any other answer leaves it closed, and "Cant update" also explains why.
  void startNicknameChange() {
    if (!current()) return;
    busy(true);
    creator::network_request("checkIfCanChangeUsername",
                             {[w = weak()](const creator::ResponseEvent& r) {
                                // Switched off before the Editor is looked up, so the indicator
                                // does not stay on when the scene was left during the request.
                                busy(false);
                                auto ed = w.lock();
                                if (!ed || !ed->current()) return;
                                if (r.response == "Success") {
                                  ed->setOpenable(true);
                                  ed->openField();
                                } else if (r.response == "Cant update") {
                                  creator::showAlert("Can not update", kCantUpdateMessage, {"Ok"});
                                }
                              },
                              [](const creator::ResponseEvent&) { busy(false); }},
                             {{"udid", core::globals().udid}});
  }

  void putBackCurrent() {
    clearMarks();
    showName(nick);
  }

  // Called from two sides: when the user ends the edit, and when an availability answer arrives.
  // Whichever comes second gets past the tests below, so the confirmation needs both a closed
  // field and a verdict.
  void finish(const std::string& text) {
    if (!current()) return;
    if (seams.nicknameResized) seams.nicknameResized();
    // The label may have been drawn smaller meanwhile: the mark follows the end of the text on show, which is
    // the native field's while it is still open (an answer that arrives while the user types).
    if (mark && field()) {
      const engine::Point end = textEnd(fieldOpen() ? field()->bg.textfield->text() : field()->fakeLabel.label);
      mark->x = end.x + 5 + mark->width() / 2;
      mark->y = end.y;
    }
    // An edit finished while its check is pending does nothing: the answer's "checkedNickname" finishes it.
    if (fieldOpen() || (check == Check::Neutral && !blank(text))) return;
    // The field was not locked again, so dismissing the alert can reopen it for another try.
    if (check == Check::Taken) {
      creator::showAlert("Username in use", "The username is already in use.", {"Ok"},
                         [w = weak()](const engine::AlertResult&) {
                           if (auto ed = w.lock(); ed && ed->current()) ed->openField();
                         });
      return;
    }
    // A blank name counts as giving up: the current nickname comes back and the field is locked
    // until the next permission request.
    if (blank(text)) {
      putBackCurrent();
      setOpenable(false);
      return;
    }
    // Only a non-blank text with the verdict Available gets here. The closure keeps its own copy
    // of the text, so the name confirmed is the name sent.
    creator::showAlert(
        "Change username?",
        "Change your username to " + text + "?\n\nRemember that you can only change your username once every 48 hours.",
        {"Cancel", "Update"}, [w = weak(), text](const engine::AlertResult& r) {
          auto ed = w.lock();
          if (!ed || !ed->current()) return;
          ed->setOpenable(false);
          // Button indexes start at 1, so 2 is "Update". Cancel and any other way of closing the
          // alert restore the current nickname.
          if (r.action == "clicked" && r.index == 2)
            ed->update(text);
          else
            ed->putBackCurrent();
        });
  }

  void update(const std::string& text) {
    // Signed out: only the sign-in prompt; the field keeps the typed text.
    if (creator::isGameCenter() != Json(true)) return;
    busy(true);
    creator::network_request("updateNickname",
                             {[w = weak(), text](const creator::ResponseEvent& r) {
                                busy(false);
                                if (auto ed = w.lock(); ed && ed->current()) ed->onUpdated(text, r.response);
                              },
                              [](const creator::ResponseEvent&) { busy(false); }},
                             {{"newNickname", text}, {"udid", core::globals().udid}});
  }

  // The server has the last word: a name that was available at the check can still be refused
  // here. "Taken" and "Cant update" bring the old nickname back once the alert is dismissed, while
  // "Profanity" and "Empty" only show their message.
  void onUpdated(const std::string& text, const std::string& answer) {
    auto backToCurrent = [w = weak()](const engine::AlertResult&) {
      if (auto ed = w.lock(); ed && ed->current()) ed->putBackCurrent();
    };
    if (answer == "Success") {
      clearMarks();
      // Set first, together with the scene stack's "fetchNick" and the global nickname, so that
      // nicknameChanged and showName() run when all three copies agree.
      nick = text;
      creator::sceneStack::update({{"fetchNick", text}});
      core::globals().nickname = text;
      if (seams.nicknameChanged) seams.nicknameChanged(text);
      showName(text);
    } else if (answer == "Taken") {
      clearMarks();
      creator::showAlert("Username in use", "The username is already in use.", {"Ok"}, backToCurrent);
    } else if (answer == "Cant update") {
      clearMarks();
      creator::showAlert("Can not update", kCantUpdateMessage, {"Ok"}, backToCurrent);
    } else if (answer == "Profanity") {
      creator::showAlert("Profanity",
                         "Profanity detected in username. Please try refrain from including cuss words or profanity "
                         "in the username.",
                         {"Ok"});
    } else if (answer == "Empty") {
      creator::showAlert("Missing username", "You forgot to fill in a username.", {"Ok"});
    }
  }

  // ---- pictures ----

  void openSheet(ImageSlot slot) {
    if (!current() || !seams.slotState) return;
    const Json state = seams.slotState(slot);
    if (state == Json("loading")) return;
    const SlotRow row = rowOf(slot);
    creator::ActionSheetHeader header;
    header.label = row.header;
    auto option = [](const char* id, const char* label) {
      creator::ActionSheetOption o{id, label};
      o.font = "regular";
      o.fontSize = 18;
      return o;
    };
    creator::ActionSheetGroup choices{option("album", "Choose from album"), option("camera", "Take new picture")};
    // Import exists for the avatar alone, which is why importAvatar() takes no slot.
    if (slot == ImageSlot::Avatar) choices.push_back(option("import", "Import Brindlewick avatar"));
    if (state == Json(true)) {
      auto remove = option("remove", row.removeLabel);
      remove.color = kRed;
      choices.push_back(remove);
    }
    creator::ActionSheetOption cancel{Json(), "Cancel"};
    cancel.font = "bold";
    cancel.fontSize = 18;
    creator::showActionSheet(header, {choices, {cancel}}, [w = weak(), slot](const Json& e) {
      auto ed = w.lock();
      if (!ed || !ed->current()) return;
      // Tested after the choice, not before the sheet opens, so all four actions share this one
      // gate.
      if (creator::isGameCenter() != Json(true)) return;
      const std::string id = json::text(e, "id");
      if (id == "album")
        ed->pick(slot, engine::PhotoSource::Library);
      else if (id == "camera")
        ed->pick(slot, engine::PhotoSource::Camera);
      else if (id == "import")
        ed->importAvatar();
      else if (id == "remove")
        ed->removePicture(slot);
    });
  }

  // The photo is written straight to the slot's picked file in the temporary directory. The
  // callback passes on only the slot, and picked() works out the same name again from the
  // unchanged counter.
  void pick(ImageSlot slot, engine::PhotoSource source) {
    engine::native().pickPhoto(source, engine::FileRef{pickedFile(slot), engine::BaseDir::Temporary},
                               [w = weak(), slot](const engine::PhotoResult& r) {
                                 auto ed = w.lock();
                                 if (!ed || !ed->current() || !r.done) return;
                                 ed->picked(slot);
                               });
  }

  // A picture stands in the slot's picked file: the size check, then the crop-and-upload screen.
  void picked(ImageSlot slot) {
    const std::string file = pickedFile(slot);
    auto path = engine::files::checkedPath(file, engine::BaseDir::Temporary);
    std::error_code ec;
    // The error_code overload reports a missing file through ec instead of throwing. A rejected
    // path gives 0 bytes with ec unset, so the next line has to test both.
    const auto bytes = path ? std::filesystem::file_size(*path, ec) : 0;
    if (!path || ec) return;  // nothing was written: nothing to crop
    const int64_t limit = core::globals().imageSizeLimit;
    // A file of exactly the limit passes. A larger one is deleted and the counter stays, so the
    // next pick uses the same name again.
    if (static_cast<int64_t>(bytes) > limit) {
      creator::showAlert(
          "File too big",
          "The maximum image size is " + megabytesText(limit) + "MB. Try shrinking the image a little and try again.",
          {"Ok"});
      engine::files::remove(file, engine::BaseDir::Temporary);
      return;
    }
    auto root = seams.root.lock();
    if (!root) return;
    const auto& g = core::globals();
    const SlotRow row = rowOf(slot);
    float cropW = 0, cropH = 0;
    upload::PixelSize saved;
    // The crop frame is in screen units, the saved size in pixels. On a screen 320 wide the avatar
    // frame is 240 by 240, and the artwork frame is 280 by floor(280 * 186 / 375) = 138.
    if (slot == ImageSlot::Banner) {
      cropW = g._W - 40;
      cropH = std::floor(cropW * g.profilePictureSize.height / g.profilePictureSize.width);
      saved = {1000, 264};
    } else if (slot == ImageSlot::Avatar) {
      cropW = cropH = g._W - 80;
      saved = {g.avatarSize, g.avatarSize};
    } else {
      cropW = g._W - 40;
      cropH = std::floor(cropW * 186 / 375);
      saved = {static_cast<int>(2 * g.artworkSize.width), static_cast<int>(2 * g.artworkSize.height)};
    }
    upload::makeUploadImageScreen(root.get(), row.kind, row.label, file, engine::BaseDir::Temporary, croppedFile(slot),
                                  engine::BaseDir::Temporary, cropW, cropH, row.event, saved);
    // Advanced only after both file names went to the upload screen. The next pick then writes to
    // a new file and leaves the ones in use there untouched.
    counterOf(slot) += 1;
  }

  // Only the answer "Deleted" leads to removed(); any other answer just turns the indicator off
  // and leaves the picture as it was.
  void removePicture(ImageSlot slot) {
    const auto& g = core::globals();
    busy(true);
    creator::network_request(rowOf(slot).deleteRequest,
                             {[w = weak(), slot](const creator::ResponseEvent& r) {
                                busy(false);
                                auto ed = w.lock();
                                if (!ed || !ed->current() || r.response != "Deleted") return;
                                ed->removed(slot);
                              },
                              [](const creator::ResponseEvent&) { busy(false); }},
                             {{"userid", g.userid}, {"udid", g.udid}});
  }

  void removed(ImageSlot slot) {
    auto& g = core::globals();
    if (slot == ImageSlot::Banner) {
      creator::showAlert("Success!", "Your profile picture has been removed.", {"Ok"});
      creator::dispatchEvent("updateProfilePicture");
    } else if (slot == ImageSlot::Avatar) {
      creator::showAlert("Success!", "Your avatar has been removed.", {"Ok"});
      creator::dispatchEvent("updateAvatar");
      // The menu's cached file goes and the version rises before "updateMenuAvatar" is sent, so
      // its listeners do not find the old picture's state.
      engine::files::remove(menu::leftMenuAvatarFile(), engine::BaseDir::Temporary);
      g.menuAvatarVersion += 1;
      creator::dispatchEvent("updateMenuAvatar");
    } else {
      // Cleared before "updateArtwork" is dispatched, so a listener that reads the global already
      // sees 0.
      g.artwork = 0;
      creator::showAlert("Success!", "Your artwork has been removed.", {"Ok"});
      creator::dispatchEvent("updateArtwork");
    }
  }

  void importAvatar() {
    busy(true);
    creator::network_request("importBrindlewickAvatar",
                             {[w = weak()](const creator::ResponseEvent& r) {
                                busy(false);
                                auto ed = w.lock();
                                if (!ed || !ed->current()) return;
                                const Json info = creator::decodeAnswer(r);
                                // The default of false makes an answer without this field count as
                                // "no avatar found".
                                if (!json::boolean(info, "foundAvatar", false)) {
                                  creator::showAlert("No avatar found", "No Brindlewick avatar found.", {"Ok"});
                                  return;
                                }
                                ed->drawImported(json::text(info, "avatar"));
                              },
                              [](const creator::ResponseEvent&) { busy(false); }},
                             {{"udid", core::globals().udid}});
  }

  // Draws the code, captures it as the avatar's picked file and goes on as after a pick.
  void drawImported(const std::string& code) {
    auto everything = seams.everything.lock();
    if (!everything) return;
    const auto& g = core::globals();
    // The scale is rounded down to a whole number: a width of 320 gives 40, a width of 375 gives
    // 46.
    const float cell = std::floor(g._W / 8);
    brindlewickavatarmodule::AvatarOptions ao;
    ao.avatar = code;
    ao.scale = cell;
    engine::ObjectPtr drawing = brindlewickavatarmodule::makeAvatar(ao);
    if (!drawing) return;
    everything->insert(drawing);
    drawing->x = g._W / 2;
    drawing->y = g._H / 2;
    engine::ObjectPtr cover = creator::makePreventTouch();
    const std::string file = pickedFile(ImageSlot::Avatar);
    auto* renderer = engine::rt().find<engine::Renderer>();
    auto path = engine::files::checkedPath(file, engine::BaseDir::Temporary);
    // Without a renderer or a valid path nothing is captured, and the flag keeps the timer below
    // from going on to picked().
    const bool captured = renderer && path && renderer->capture(drawing, *path, {1, 1, 1, 1});
    // The closure holds the drawing and the cover itself and removes them before it looks at the
    // Editor, so both leave the screen even if the visit ended meanwhile.
    engine::timer::performWithDelay(kImportCaptureMs, [w = weak(), drawing, cover, captured] {
      engine::remove(drawing);
      engine::remove(cover);
      auto ed = w.lock();
      if (ed && ed->current() && captured) ed->picked(ImageSlot::Avatar);
    });
  }
};

// The field's callbacks capture the weak pointer because the Editor holds the field through its
// seams; a strong one stored there would keep both alive in a cycle.
EditorPtr attach(Seams seams) {
  auto editor = std::make_shared<Editor>(std::move(seams));
  std::weak_ptr<Editor> weak = editor;
  if (auto* f = editor->field()) {
    f->bg.options.customReturnKey = "done";
    // The field starts locked, so a tap cannot open it before startNicknameChange() has had its
    // "Success".
    f->bg.options.isTextfieldActivated = false;
    f->bg.options.onEditedCallback = [weak](const openGLTextfield::FieldEvent& e) {
      if (auto ed = weak.lock()) ed->onEdit(e);
    };
    f->bg.options.onFinishedCallback = [weak](const openGLTextfield::FieldEvent& e) {
      if (auto ed = weak.lock()) ed->finish(e.text);
    };
  }
  // One shared slot: a later attach() replaces the action, so it serves the newest Editor.
  changeNicknameSlot() = [weak] {
    if (auto ed = weak.lock()) ed->startNicknameChange();
  };
  // Removed with the scene's other listeners when it is left.
  creator::addRuntimeListener("checkedNickname", [weak](Json& e) {
    if (auto ed = weak.lock()) ed->finish(json::text(e, "text"));
  });
  // Stops a check that is still waiting, then removes this listener by the id the event carries.
  // The removal stands outside the lock test so that it also happens when the Editor is already
  // gone.
  creator::addRuntimeListener("clearLocalTimersAndListeners", [weak](Json& e) {
    if (auto ed = weak.lock()) {
      engine::timer::cancel(ed->checkTimer);
      ed->checkTimer = nullptr;
    }
    creator::removeRuntimeListener("clearLocalTimersAndListeners",
                                   static_cast<int>(json::integer(e, "self_listenerid", 0, 0, 1 << 30)));
  });
  return editor;
}

// A null editor is allowed and does nothing.
void openImageSheet(const EditorPtr& editor, ImageSlot slot) {
  if (editor) editor->openSheet(slot);
}

// Megabytes of 1024 * 1024 bytes, cut to one decimal and not rounded, so the text does not promise
// more than the limit. 5242880 bytes give 50 tenths and "5"; 1600000 bytes give 15 tenths and
// "1.5".
std::string megabytesText(int64_t bytes) {
  const double tenths = std::floor(static_cast<double>(bytes) / 1024 / 1024 * 10);
  const auto whole = static_cast<int64_t>(tenths) / 10;
  const auto decimal = static_cast<int64_t>(tenths) % 10;
  return decimal == 0 ? std::to_string(whole) : std::to_string(whole) + "." + std::to_string(decimal);
}

}  // namespace profile::own
