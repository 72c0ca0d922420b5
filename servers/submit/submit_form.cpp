/*
 * Builds the form through which a signed-in user sends in a server with a picture, an address and
 * a port. A picture from the album or the user's artwork lands in a temporary file, is tested and
 * then shown; finishing a field edit raises, after a short delay, a check event whose answer sets
 * checkState. submitServer goes ahead when a picture is shown and that state is online. FormVisit
 * carries the state between these paths: the check event's listener owns it, while other callbacks
 * hold it weakly and those that act later compare its session with the current one.
 */
#include "servers/submit/submit_form.h"

#include <cmath>
#include <ctime>
#include <iostream>
#include <memory>

#include "core/creator/alerts.h"
#include "core/creator/builders/action_sheet.h"
#include "core/creator/builders/display_basics.h"
#include "core/creator/builders/toolbar.h"
#include "core/creator/event_bus.h"
#include "core/creator/request.h"
#include "core/creator/scene_stack.h"
#include "core/creator/scramble.h"
#include "core/globals.h"
#include "core/rateapp.h"
#include "core/transitions.h"
#include "engine/runtime.h"
#include "engine/services/files.h"
#include "engine/services/http.h"
#include "engine/services/native.h"
#include "engine/services/settings.h"
#include "engine/timer.h"
#include "engine/touch.h"
#include "servers/pocketmine/card.h"
#include "ui/menu/menu.h"
#include "ui/menu/side_menus.h"
#include "ui/openGLTextfield.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"
#include "ui/widgets/button.h"
#include "ui/widgets/scroll_view.h"

namespace servers::submit {
namespace {

using engine::Json;
namespace json = engine::json;

inline constexpr const char* kTitle = "SUBMIT YOUR OWN SERVER!";
inline constexpr const char* kTapToUpload = "Tap to upload image";
inline constexpr const char* kOverlayImage = "artworkExampleOverlay-large.png";
inline constexpr const char* kDefaultPort = "19132";
inline constexpr const char* kCheckEvent = "checkServerStatus";
inline constexpr const char* kPreEditDone = "hasFinishedTextfieldAnimation";
inline constexpr const char* kSubmitRequest = "submitServer";
inline constexpr const char* kTextureSetting = "device.maxTextureSize";
constexpr int kDefaultTextureSide = 4096;
// A pause between the end of an edit and the check, in which tapping a field again cancels it.
constexpr double kCheckDelayMs = 300;
constexpr double kSlideMs = 200;
// The height on the screen to which a tapped field is moved before editing.
constexpr float kFieldTargetY = 240;
constexpr float kPortWidth = 100;
constexpr float kFieldGap = 20;
// Width kept free at the right end of the address field for the spinner of a running check.
constexpr float kSpinnerRoom = 34;
constexpr float kVeilAlpha = 0.75f;
constexpr engine::Color kBackground{246 / 255.f, 246 / 255.f, 246 / 255.f, 1};
constexpr engine::Color kOnline{20 / 255.f, 200 / 255.f, 20 / 255.f, 1};
constexpr engine::Color kOffline{200 / 255.f, 20 / 255.f, 20 / 255.f, 1};
constexpr engine::Color kSubmitGreen{95 / 255.f, 200 / 255.f, 24 / 255.f, 1};

// One visit of the form.
struct FormVisit {
  int64_t session = 0;
  std::string prevScene;
  // Copied from the globals when the visit starts; chooses between the resizing proxy and the
  // direct artwork address.
  bool isGoogleResize = true;
  std::string checkState;  // "", "querying", "online", "offline", "error"
  engine::TimerPtr checkTimer;
  bool imageLoaded = false;
  bool overlayShown = false;
  std::string imageFile;    // where the next pick or download lands
  // Kept apart from imageFile because that name changes whenever the picture sheet opens. A
  // cancelled or refused pick therefore leaves both the picture shown and the file to be sent as
  // they were.
  std::string pictureFile;  // the picture shown, which the submission sends
  // The area spans the screen's width, while the card sizes are those of the list entry whose
  // proportions it copies.
  float areaWidth = 0, areaHeight = 0, cardWidth = 0, cardHeight = 0;
  std::weak_ptr<engine::Group> middle, preview;
  std::weak_ptr<engine::Image> picture, overlay;
  std::weak_ptr<engine::Rect> touchArea;
  std::weak_ptr<engine::Text> touchLabel;
  std::weak_ptr<widgets::ScrollView> scroll;
  std::weak_ptr<openGLTextfield::TextField> ipField, portField;
  std::weak_ptr<engine::Sprite> spinner;
  // Offset of the fields' group inside the scroll view, needed to work out a field's height on the
  // screen.
  float formTop = 0;
};
using VisitPtr = std::shared_ptr<FormVisit>;
using WeakVisit = std::weak_ptr<FormVisit>;

bool current(const FormVisit& v) { return core::globals().session == v.session; }

void alertOk(const std::string& header, const std::string& message) { creator::showAlert(header, message, {"Ok"}); }

std::string fieldText(const std::weak_ptr<openGLTextfield::TextField>& field) {
  auto f = field.lock();
  // A field that no longer exists reads as empty, which onFieldFinished treats like a field not
  // filled in.
  return f ? f->fakeLabel.label : "";
}

// Removes the form's scene properties and lets the clean-up listeners run before the change of
// scene. Callers pass their own copy of the name, so removing the stored property does not affect
// it.
void leaveForm(const std::string& prevScene) {
  creator::sceneStack::remove({"prevScene", "section"});
  creator::dispatchEvent("clearLocalTimersAndListeners");
  // A form opened without a scene to return to goes home rather than to a scene that does not exist.
  sceneward::changeScene(prevScene.empty() ? "home" : prevScene, "toBottom");
}

// ---- the picture ----

// The smallest n from 1 whose "su-n-upload.jpg" is not there yet.
std::string freeImageFile() {
  // Gaps are filled: with su-1 and su-3 present the result is su-2. The file of the picture on
  // show still exists under its name, so a new pick gets another one and does not overwrite it.
  for (int n = 1;; ++n) {
    std::string name = "su-" + std::to_string(n) + "-upload.jpg";
    if (!engine::files::exists(name, engine::BaseDir::Temporary)) return name;
  }
}

// Replaces the picture only after the new one has been created, then records its file as the one
// to send.
void showPicture(FormVisit& v) {
  auto preview = v.preview.lock();
  if (!preview) return;
  auto image = engine::newImageRect(v.imageFile, engine::BaseDir::Temporary, v.areaWidth, v.areaHeight);
  // A file that passed the size tests but cannot be drawn leaves the earlier picture.
  if (!image) return;
  engine::remove(v.picture.lock());
  // Index 0 puts the picture behind the overlay, the touch area and the line, so it can still be
  // tapped and compared with the overlay.
  preview->insert(0, image);
  image->id = "submitPicture";
  image->anchorX = image->anchorY = 0;
  image->x = image->y = 0;
  v.picture = image;
  v.pictureFile = v.imageFile;
  // The area may carry the white tint set by toggleOverlay, which would otherwise lie over the new
  // picture.
  if (auto area = v.touchArea.lock()) area->setFillColor(0, 0, 0, 0);
  if (auto label = v.touchLabel.lock()) label->isVisible = false;
  v.imageLoaded = true;
}

// Tests from cheap to costly: the file's size, then the dimensions from its header, and drawing it
// last. A refusal changes nothing on the form apart from showing an alert.
void testImage(FormVisit& v) {
  const int64_t limit = imageSizeLimit();
  // A file of exactly the limit passes.
  if (engine::files::size(v.imageFile, engine::BaseDir::Temporary) > limit) {
    alertOk("File too big", "The maximum image size is " + megabytesText(limit) +
                                "MB. Try shrinking the image a little and try again.");
    return;
  }
  const auto path = engine::files::checkedPath(v.imageFile, engine::BaseDir::Temporary);
  const engine::PixelSize size = path ? engine::imageHeaderSize(*path) : engine::PixelSize{};
  const int side = largestTextureSide();
  // Either side alone can fail the test. With a limit of 4096 an image of 4096 x 4096 passes, and
  // one of 4097 x 100 is refused.
  if (size.w > side || size.h > side) {
    const std::string t = std::to_string(side);
    alertOk("Resolution too big",
            "Image resolution too big. Try shrinking it a bit first before reuploading it. Max image resolution "
            "allowed by device: " +
                t + "x" + t + ".");
    return;
  }
  showPicture(v);
}

std::string artworkAddress(const FormVisit& v) {
  const std::string id = std::to_string(core::globals().userid);
  // The time in seconds makes the address differ from one request to a later one, so a cached copy
  // of replaced artwork is not reused.
  const std::string address = creator::getSite() + "pelloway/artworks/" + id + "/" + id +
                              ".jpg?t=" + std::to_string(static_cast<long long>(std::time(nullptr)));
  if (!v.isGoogleResize) return address;
  // Asks the proxy for twice the card's size in whole pixels; the fraction is cut off, so a card
  // width of 300.5 asks for 601.
  const std::string w = std::to_string(static_cast<int>(2 * v.cardWidth));
  const std::string h = std::to_string(static_cast<int>(2 * v.cardHeight));
  // The artwork address has a query of its own, so it is encoded; otherwise its ?t= part would mix
  // with the proxy's parameters.
  return engine::settings().getString("imageResizeProxy") + "?url=" + creator::percentEncode(address) +
         "&container=focus&resize_w=" + w + "&resize_h=" + h + "&refresh=10";
}

// Downloads the user's artwork into the temporary file and passes it through the same tests as an
// album picture. Nothing happens unless the sign-in check answers true.
void useArtwork(const VisitPtr& v) {
  if (creator::isGameCenter() != true) return;
  engine::native().setActivityIndicator(true);
  engine::HttpRequest req;
  req.method = "GET";
  req.url = artworkAddress(*v);
  req.downloadTo = engine::FileRef{v->imageFile, engine::BaseDir::Temporary};
  WeakVisit weak = v;
  const std::string file = v->imageFile;
  req.callback = [weak, file](const engine::HttpEvent& e) {
    // Turned off before the visit is checked, because the indicator is not part of the scene and
    // would keep running if the form was left during the download.
    engine::native().setActivityIndicator(false);
    auto v = weak.lock();
    if (!v || !current(*v)) return;
    if (e.status == 200) {
      testImage(*v);
      return;
    }
    // The answer's body may already be in the file, so it is deleted, which also frees the name
    // for freeImageFile.
    engine::files::remove(file, engine::BaseDir::Temporary);
    alertOk("No artwork",
            "You have no Zondrel artwork to use.\n\nIf you recently uploaded a new artwork please wait a while for it "
            "to be fully processed in the app.");
  };
  engine::http().request(std::move(req));
}

void chooseFromAlbum(const VisitPtr& v) {
  WeakVisit weak = v;
  engine::native().pickPhoto(engine::PhotoSource::Library, {v->imageFile, engine::BaseDir::Temporary},
                             [weak](const engine::PhotoResult& r) {
                               auto v = weak.lock();
                               // A pick that was not completed leaves the form as it was.
                               if (!v || !current(*v) || !r.done) return;
                               testImage(*v);
                             });
}

// Before a picture is loaded the touch area turns mostly white while the overlay is shown, which
// lightens it behind the caption. Once a picture is there, only the overlay's visibility changes.
void toggleOverlay(FormVisit& v) {
  v.overlayShown = !v.overlayShown;
  if (auto overlay = v.overlay.lock()) overlay->isVisible = v.overlayShown;
  if (v.imageLoaded) return;
  if (auto area = v.touchArea.lock()) {
    if (v.overlayShown) {
      area->setFillColor(1, 1, 1, kVeilAlpha);
    } else {
      area->setFillColor(0, 0, 0, 0);
    }
  }
}

void openPictureSheet(const VisitPtr& v) {
  // The name is chosen when the sheet opens, so both the artwork and the album option write to it.
  // Cancelling leaves the name without a file, and the next opening can choose it again.
  v->imageFile = freeImageFile();
  auto option = [](const std::string& id, const std::string& label, const std::string& font) {
    creator::ActionSheetOption o;
    o.id = id;
    o.label = label;
    o.font = font;
    o.fontSize = 18;
    return o;
  };
  std::vector<creator::ActionSheetGroup> groups = {
      {option("artwork", "Use artwork", "regular"), option("album", "Choose from album", "regular"),
       option("overlay", std::string(v->overlayShown ? "Disable" : "Enable") + " preview overlay", "thin")},
      {option("cancel", "Cancel", "bold")}};
  WeakVisit weak = v;
  creator::showActionSheet("", groups, [weak](const Json& e) {
    auto v = weak.lock();
    if (!v || !current(*v)) return;
    const std::string id = json::text(e, "id");
    if (id == "artwork") useArtwork(v);
    if (id == "album") chooseFromAlbum(v);
    if (id == "overlay") toggleOverlay(*v);
  });
}

// ---- the address, the port and their check ----

void setFieldsColour(FormVisit& v, const engine::Color& c) {
  for (const auto& weak : {v.ipField, v.portField}) {
    if (auto f = weak.lock()) f->setFillColor(c.r, c.g, c.b, c.a);
  }
}

// While a check runs the fields refuse editing and their text is dimmed to a quarter, so the
// address under query is not changed meanwhile.
void setFieldsOpen(FormVisit& v, bool open) {
  for (const auto& weak : {v.ipField, v.portField}) {
    auto f = weak.lock();
    if (!f) continue;
    f->bg.options.isTextfieldActivated = open;
    if (f->fakeLabel.text) f->fakeLabel.text->alpha = open ? 1.f : 0.25f;
  }
}

// Moves the picture and the form together; the toolbar is outside this group and stays in place.
// The follow-up may be empty, as it is when the form slides back.
void slideMiddle(const FormVisit& v, float y, std::function<void()> then) {
  transitions::to(v.middle.lock(),
                  {.time = kSlideMs,
                   .transition = engine::easing::inOutQuad,
                   .y = y,
                   .onComplete =
                       [then = std::move(then)](const engine::ObjectPtr&) {
                         if (then) then();
                       }},
                  true);
}

// Prepares a field for editing: the result colour of the last check is dropped, a check still
// waiting is cancelled, and the form slides until the field is at the target height.
void onFieldTapped(const VisitPtr& v, float fieldY) {
  setFieldsColour(*v, core::globals().UIDefaultTextColor);
  engine::timer::cancel(v->checkTimer);
  v->checkTimer = nullptr;
  auto scroll = v->scroll.lock();
  // With the scroll view at 300 and the field 30 below its top, the group moves to 240 - 330 =
  // -90. The event that reports the end of this animation is sent when the slide has finished.
  const float target = kFieldTargetY - ((scroll ? scroll->top : 0) + fieldY);
  slideMiddle(*v, target, [] { creator::dispatchEvent(kPreEditDone); });
}

// Slides the form back and restarts the wait for a check, so going straight from one field to the
// other does not query after the first. Both texts must be filled in.
void onFieldFinished(const VisitPtr& v) {
  slideMiddle(*v, 0, nullptr);
  engine::timer::cancel(v->checkTimer);
  v->checkTimer = nullptr;
  const std::string ip = fieldText(v->ipField), port = fieldText(v->portField);
  if (ip.empty() || port.empty()) return;
  // The texts are captured now and travel in the event, so the timer needs no access to the visit
  // or its fields.
  v->checkTimer = engine::timer::performWithDelay(kCheckDelayMs, [ip, port] {
    creator::dispatchEvent(kCheckEvent, {{"ip", ip}, {"port", port}});
  });
}

void onCheckAnswer(const VisitPtr& v, int state) {
  // An answer that comes after the form was left belongs to no screen.
  if (!current(*v)) return;
  if (auto spinner = v->spinner.lock()) spinner->isVisible = false;
  // The fields are opened again for every outcome and before any alert, so a failed check can be
  // corrected and repeated.
  setFieldsOpen(*v, true);
  if (state == kCheckOnline) {
    v->checkState = "online";
    setFieldsColour(*v, kOnline);
  } else if (state == kCheckOffline) {
    v->checkState = "offline";
    setFieldsColour(*v, kOffline);
    alertOk("Server offline",
            "The server is offline. Please make sure the server is Online first before submitting it to the app.");
  } else {
    // Any value other than online and offline ends up here, including the failure reported for an
    // unusable port.
    v->checkState = "error";
    setFieldsColour(*v, kOffline);
    alertOk("Error",
            "The check seems to have failed. Please try editing the textfields and trigger the check again.\n\nIf "
            "this error is persistent please try again in a few minutes.");
  }
}

// Allows one query at a time: the state stays at querying until onCheckAnswer replaces it. Each
// path below must therefore lead to done, or the fields would stay closed and later checks would
// be ignored.
void onCheckServerStatus(const VisitPtr& v, const Json& e) {
  if (v->checkState == "querying") return;
  v->checkState = "querying";
  if (auto spinner = v->spinner.lock()) spinner->isVisible = true;
  setFieldsOpen(*v, false);
  const std::string ip = json::text(e, "ip");
  const std::string portText = json::text(e, "port");
  WeakVisit weak = v;
  // The query may outlast the form, so the callback does not keep the visit alive.
  auto done = [weak](int state) {
    if (auto v = weak.lock()) onCheckAnswer(v, state);
  };
  // A port that is no port number cannot be asked about: the check fails as a failed query would.
  const int port = json::isWholeNumberText(portText) && portText.size() <= 5 ? std::stoi(portText) : -1;
  // The length is tested before the conversion, so the number cannot overflow. For example 19132
  // is accepted, 70000 is converted but exceeds the range, and 123456 is too long and becomes -1.
  if (port < 1 || port > 65535 || !statusQuerySlot()) {
    if (!statusQuerySlot()) std::cout << "submit form: no status query plugged in" << std::endl;
    // Sent through a timer rather than called here, so a refused port is answered after this
    // function has returned, as a network answer would be.
    engine::timer::performWithDelay(0, [done] { done(kCheckError); });
    return;
  }
  statusQuerySlot()(ip, port, done);
}

// ---- sending the server ----

void submitServer(const VisitPtr& v) {
  // The tests run from sign-in to picture to server status, and the first that fails ends the
  // attempt, so the user sees one alert at a time. Nothing is sent before all have passed.
  if (creator::isGameCenter() != true) return;
  if (!v->imageLoaded) {
    alertOk("No image", "Please choose an image for your server first.");
    return;
  }
  if (v->checkState != "online") {
    alertOk("Server not checked",
            "Please enter the IP and port of your server and wait for them to turn green before submitting it.");
    return;
  }
  const auto bytes = engine::files::read(v->pictureFile, engine::BaseDir::Temporary);
  // The picture on the screen does not prove that its temporary file can still be read, so a
  // failed read is reported like a missing image.
  if (!bytes) {
    alertOk("No image", "Please choose an image for your server first.");
    return;
  }
  const auto& g = core::globals();
  engine::native().setActivityIndicator(true);
  const Json params = {{"udid", g.udid},
                       {"userid", g.userid},
                       {"ip", fieldText(v->ipField)},
                       {"port", fieldText(v->portField)},
                       {"image", creator::b64encode(*bytes)}};
  creator::network_request(
      kSubmitRequest,
      creator::RequestCallback(
          [](const creator::ResponseEvent& e) {
            // Both callbacks turn the indicator off and neither uses the visit, so it also stops
            // when the answer comes after the form was left.
            engine::native().setActivityIndicator(false);
            // Success is this exact text in the response; any other text counts as a refusal.
            if (e.response == "Success") {
              alertOk("Server submitted!",
                      "Thank you! Your server has been sent in and will show up in the list once it has been "
                      "reviewed.");
            } else {
              alertOk("Could not submit", "The server could not be submitted. Please try again in a few minutes.");
            }
          },
          [](const creator::ResponseEvent&) { engine::native().setActivityIndicator(false); }),
      params);
}

// ---- building ----

std::shared_ptr<engine::Text> caption(const std::string& text, float x, float y, engine::Group* parent) {
  // Anchored at its top left corner, so y plus the height is the bottom edge; makeForm uses this
  // to place what comes below.
  auto t = engine::newText(text, x, y, creator::layout::font("arialRounded"), 13, parent);
  t->anchorX = 0;
  t->anchorY = 0;
  t->setFillColor(core::globals().UIDefaultTextColor);
  return t;
}

// Builds one field and connects it to the edit and check steps. The visit's scroll view and
// formTop must be set before the call, because both are read here and not looked up again.
openGLTextfield::TextFieldPtr makeField(const VisitPtr& v, const std::string& id, float x, float y, float width,
                                        const std::string& text, const std::string& placeholder, engine::Group* parent,
                                        bool numeric) {
  const auto& g = core::globals();
  const float height = g.generalTextfieldInputHeights - 8;
  creator::SliceOptions slices;
  slices.filename = "hostNewServer-generalBg-slice";
  slices.width = 8;
  slices.height = height;
  slices.resWidth = width;
  slices.resHeight = height;
  slices.slices = 3;
  openGLTextfield::TextFieldOptions o;
  o.id = id;
  o.parent = parent;
  o.x = x;
  o.y = y;
  o.width = width;
  o.height = height;
  o.font = creator::layout::font("light");
  o.size = 18;
  o.defaultColor = g.UIDefaultTextColor;
  o.defaultLabel = text;
  o.initialLabel = placeholder;
  o.initialColor = engine::Color{g.UIDefaultTextColor.r, g.UIDefaultTextColor.g, g.UIDefaultTextColor.b, 0.15f};
  // The placeholder is shown for a field that starts empty. The port starts with a default value,
  // so its placeholder is not displayed at first.
  o.displayInitialLabel = text.empty();
  o.customReturnKey = "done";
  o.leftPadding = 10;
  o.topPadding = 4;
  o.hasPreEditAnimation = true;
  o.list = v->scroll;
  if (numeric) o.inputType = "number";
  // Narrows both the drawn label and the text input by the same amount, so a long address does not
  // run under the spinner.
  if (id == "submitIpField") {
    o.fakeLabelAdditionalWidth = -kSpinnerRoom;
    o.textfieldAdditionalWidth = -kSpinnerRoom;
  }
  WeakVisit weak = v;
  // Position inside the scroll view: a field at 18 in a form that starts at 12 gives 30. It is
  // fixed here and captured by the tap callback.
  const float fieldY = v->formTop + y;
  o.onInitiatedCallback = [weak, fieldY](const openGLTextfield::FieldEvent&) {
    if (auto v = weak.lock()) onFieldTapped(v, fieldY);
  };
  o.onFinishedCallback = [weak](const openGLTextfield::FieldEvent&) {
    if (auto v = weak.lock()) onFieldFinished(v);
  };
  return openGLTextfield::newTextField({slices, ""}, o);
}

// Works out the sizes that the form and the artwork request rely on, so it must run before
// makeForm, which starts below areaHeight.
void makePreview(const VisitPtr& v, engine::Group* middle) {
  const auto& g = core::globals();
  v->cardWidth = g._W - 2 * g.listLeftSpacing;
  v->cardHeight = g.pocketMineServersImageHeight + 88 + g.pocketmineBottomBgHeight;
  // Enlarges the card to the screen's width and keeps its proportions. On a screen 320 wide with a
  // spacing of 10, a card of 300 x 240 gives an area of 320 x 256.
  const float s = g._W / v->cardWidth;
  v->areaWidth = g._W;
  v->areaHeight = v->cardHeight * s;
  auto preview = engine::newGroup(middle);
  preview->id = "submitPreview";
  preview->y = g.statusBarHeight + g.toolbarHeight;
  v->preview = preview;
  // If the image cannot be created the visit's overlay stays empty, and toggleOverlay passes over
  // it.
  if (auto overlay =
          engine::newImageRect(kOverlayImage, engine::BaseDir::Resource, v->areaWidth, v->areaHeight, preview.get())) {
    overlay->anchorX = overlay->anchorY = 0;
    overlay->isVisible = false;
    overlay->id = "submitOverlay";
    v->overlay = overlay;
  }
  auto area = engine::newRect(v->areaWidth / 2, v->areaHeight / 2, v->areaWidth, v->areaHeight, preview.get());
  area->id = "submitTouchArea";
  area->setFillColor(0, 0, 0, 0);
  v->touchArea = area;
  auto label = engine::newText(kTapToUpload, v->areaWidth / 2, v->areaHeight / 2, creator::layout::font("thin"), 26,
                               preview.get());
  label->setFillColor(g.UIDefaultTextColor);
  v->touchLabel = label;
  WeakVisit weak = v;
  area->addTouchListener([weak](const engine::TouchEvent& e) {
    auto& touch = engine::rt().touch();
    if (e.phase == "began") {
      touch.setFocus(e.target, e.id);
    } else if (e.phase == "ended" || e.phase == "cancelled") {
      if (touch.focus(e.id) == e.target) touch.setFocus(nullptr, e.id);
      auto v = weak.lock();
      // The sheet opens on a normal release; a cancelled touch just gives up its focus.
      if (e.phase == "ended" && v && current(*v)) openPictureSheet(v);
    }
    return true;
  });
  // Half a unit thick and centred a quarter above the bottom, so the line lies wholly inside the
  // area.
  auto line = engine::newRect(g._W / 2, v->areaHeight - 0.25f, g._W, 0.5f, preview.get());
  line->setFillColor(g.UIDefaultColor);
}

// Lays out the scrollable part from the bottom of the picture to the bottom of the screen. The
// scroll view and formTop are stored in the visit before makeField reads them.
void makeForm(const VisitPtr& v, engine::Group* middle) {
  const auto& g = core::globals();
  const float top = g.statusBarHeight + g.toolbarHeight + v->areaHeight;
  widgets::ScrollViewOptions so;
  so.parent = middle;
  so.id = "submitScroll";
  so.top = top;
  so.width = g._W;
  so.height = g._H - top;
  so.hideBackground = true;
  so.bgColor = {0, 0, 0, 0};
  so.isCropped = true;
  so.hideScrollBar = true;
  so.alwaysScrollable = true;
  auto scroll = widgets::newScrollView(so);
  scroll->content->horizontalScrollDisabled = true;
  v->scroll = scroll;

  auto form = engine::newGroup();
  form->id = "submitFormFields";
  scroll->insert(form);
  v->formTop = 12;
  form->y = v->formTop;
  // On a screen 320 wide the address field gets 176, and the row is 176 + 20 + 100 = 296 wide,
  // which leaves a margin of 12 on each side. Other widths change the address field, not the
  // margin.
  const float ipWidth = g._W - 144;
  const float left = (g._W - (ipWidth + kFieldGap + kPortWidth)) / 2;
  auto ipLabel = caption("SERVER IP:", left, 0, form.get());
  const float fieldY = ipLabel->height() + 3;
  auto ip = makeField(v, "submitIpField", left, fieldY, ipWidth, "", "Enter server IP", form.get(), false);
  v->ipField = ip;
  const float portX = left + ipWidth + kFieldGap;
  caption("PORT:", portX, 0, form.get());
  auto port = makeField(v, "submitPortField", portX, fieldY, kPortWidth, kDefaultPort, "Port", form.get(), true);
  v->portField = port;
  const float fieldHeight = g.generalTextfieldInputHeights - 8;
  // Centred in the strip that makeField leaves free at the end of the address field. It stays
  // hidden until a check begins.
  if (auto spinner = creator::makeSprite(left + ipWidth - kSpinnerRoom / 2, fieldY + fieldHeight / 2,
                                         {.img = "activity_black.png", .parent = form.get()})) {
    spinner->alpha = 0.75f;
    spinner->isVisible = false;
    spinner->id = "submitSpinner";
    v->spinner = spinner;
  }
  auto country = caption("COUNTRY:", left, fieldY + fieldHeight + 12, form.get());

  widgets::ButtonOptions b;
  b.id = "submitServerButton";
  b.width = ipWidth + kFieldGap + kPortWidth;
  b.height = 44;
  b.left = left;
  b.top = country->y + country->height() + 24;
  b.defaultColor = widgets::ColorList{kSubmitGreen.r, kSubmitGreen.g, kSubmitGreen.b};
  b.overColor = widgets::ColorList{0.3f, 0.6f, 0.1f};
  b.label = "SUBMIT SERVER";
  b.font = "bold";
  b.fontSize = 15;
  b.labelColor.default_ = widgets::ColorList{1, 1, 1};
  b.labelColor.over = widgets::ColorList{1, 1, 1};
  b.parent = form.get();
  WeakVisit weak = v;
  b.onRelease = [weak](const engine::TouchEvent&) {
    auto v = weak.lock();
    // The button's callback can run while another scene is taking over, so the session is compared
    // before anything is sent.
    if (v && current(*v)) submitServer(v);
    return true;
  };
  widgets::newButton(b);
}

}  // namespace

// Returns a reference to one static function, so assigning to the result replaces the query for
// later checks. An empty function is allowed and makes the check end in an error.
std::function<void(const std::string& ip, int port, std::function<void(int state)> done)>& statusQuerySlot() {
  // The PocketMine card's status query, read as the form's three outcomes; tests put a fake in its place.
  static std::function<void(const std::string&, int, std::function<void(int)>)> slot =
      [](const std::string& ip, int port, std::function<void(int)> done) {
        queryServerStatus(ip, std::to_string(port), [done](const ServerStatusAnswer& a) {
          // The transport is judged first: any status but 200 is an error. With 200, a JSON object
          // as the body means online, and any other body means offline.
          done(a.status != 200 ? kCheckError : a.body.is_object() ? kCheckOnline : kCheckOffline);
        });
      };
  return slot;
}

int64_t imageSizeLimit() {
  const int64_t limit = core::globals().imageSizeLimit;
  // A limit of zero or below counts as not set and gives way to the default.
  return limit > 0 ? limit : kDefaultImageSizeLimit;
}

std::string megabytesText(int64_t bytes) {
  // Rounds down to tenths, so the alert does not promise more than the limit allows: 2621440 bytes
  // give 2.5, and 2097151 bytes give 1.9. A zero tenth is left out, so 2097152 bytes give 2.
  const auto tenths = static_cast<int64_t>(std::floor(static_cast<double>(bytes) / 1048576.0 * 10));
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) text += "." + std::to_string(tenths % 10);
  return text;
}

int largestTextureSide() {
  const int64_t side = engine::settings().getInt(kTextureSetting, kDefaultTextureSide);
  // Zero, negative values and values above 1048576 are replaced by the default, which also ensures
  // that the conversion to int fits.
  return side > 0 && side <= 1 << 20 ? static_cast<int>(side) : kDefaultTextureSide;
}

engine::ObjectPtr newSubmitForm(const Json&) {
  auto& g = core::globals();
  ++g.session;
  auto v = std::make_shared<FormVisit>();
  v->session = g.session;
  // Read while the form is being built and kept in the visit, since leaveForm later removes the
  // property.
  v->prevScene = json::text(creator::getSceneProperties(), "prevScene");
  v->isGoogleResize = g.isGoogleResize;
  rateapp::checkHasRated();

  auto root = engine::newGroup();
  auto everything = menu::newEverything(root.get());
  WeakVisit weak = v;
  // Stops a waiting check and removes the check event's listener. That listener holds the visit
  // strongly, so without its removal the visit would stay alive after the form is gone.
  creator::addRuntimeListener("clearLocalTimersAndListeners", [weak](Json& e) {
    if (auto v = weak.lock()) engine::timer::cancel(v->checkTimer);
    creator::removeRuntimeListener(kCheckEvent);
    creator::removeRuntimeListener("clearLocalTimersAndListeners", e.value("self_listenerid", 0));
  });
  // The visit lives as long as its own listener: the bus holds it, and the scene change removes it.
  creator::addRuntimeListener(kCheckEvent, [v](Json& e) {
    // The event has a general name and may reach a visit whose screen has been replaced, so the
    // session is compared first.
    if (current(*v)) onCheckServerStatus(v, e);
  });

  creator::makeBg(kBackground, everything.get());
  auto middle = engine::newGroup(everything.get());
  middle->id = "submitMiddle";
  v->middle = middle;
  makePreview(v, middle.get());
  makeForm(v, middle.get());

  creator::ToolbarOptions to;
  to.parent = everything.get();
  // Made after the middle group, so the toolbar covers the picture when the form slides up for
  // editing.
  auto toolbar = creator::makeToolbar(kTitle, to);
  const std::string prevScene = v->prevScene;
  widgets::ButtonOptions b;
  b.id = "submitReturn";
  b.width = b.height = 40;
  b.default_ = "return.png";
  b.over = "return-over.png";
  b.left = 10;
  b.top = toolbar->yCenter - 20;
  b.parent = toolbar->contents.get();
  b.onRelease = [prevScene](const engine::TouchEvent&) {
    leaveForm(prevScene);
    return true;
  };
  widgets::newButton(b);

  menu::addSideMenus(*root, everything);

  // The form is for signed-in users only: either button of the sign-in alert leads back.
  const Json state = creator::isGameCenter([prevScene, session = v->session] {
    // The session is captured by value, so an alert answered after the user has moved on does not
    // change the scene a second time.
    if (core::globals().session == session) leaveForm(prevScene);
  });
  // Covers the whole screen when the sign-in state is false. It is added to the root last and
  // swallows touches as well as taps, so the form, the menus and the return button beneath it do
  // not react while the alert is open.
  if (state == false) {
    auto veil = engine::newRect(g._W / 2, g._H / 2, g._W, g._H, root.get());
    veil->id = "submitVeil";
    veil->setFillColor(1, 1, 1, kVeilAlpha);
    veil->addTouchListener([](const engine::TouchEvent&) { return true; });
    veil->addTapListener([](const engine::TapEvent&) { return true; });
  }
  return root;
}

void registerSubmitScene() { sceneward::registerScene(kSubmitScene, newSubmitForm); }

}  // namespace servers::submit
