/*
 * Shows a picked photo behind a crop frame, lets the user drag it, then captures it to a JPEG file
 * and posts that file. A shared Screen carries the state through the steps: makeUploadImageScreen
 * fills it, onBackTouch moves the photo, onSet captures after a short timer, sendUpload posts the
 * file and onAnswer reports the result. Cancel and a confirmed success both end in leave, which
 * animates the layers out and removes the group. A failed capture or request leaves the screen
 * open.
 */
#include "ui/upload/image_upload.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/creator/alerts.h"
#include "core/creator/builders/display_basics.h"
#include "core/creator/event_bus.h"
#include "core/globals.h"
#include "core/transitions.h"
#include "engine/easing.h"
#include "engine/render/renderer.h"
#include "engine/runtime.h"
#include "engine/services/files.h"
#include "engine/services/http.h"
#include "engine/services/native.h"
#include "engine/services/settings.h"
#include "engine/timer.h"
#include "engine/touch.h"
#include "ui/menu/left_menu.h"
#include "ui/widgets/button.h"

namespace upload {
namespace {

constexpr double kSlideMs = 300;
constexpr float kBarHeight = 70;
constexpr int kUploadTimeoutMs = 90000;
constexpr double kCaptureDelayMs = 20;
constexpr double kDeleteSavedDelayMs = 200;

const char* kFailureMessage =
    "Seems like there was an internet connection error, if this error is consistent double check your connection "
    "or try again in a few minutes";

// The display objects are held weakly: the screen's group owns them, and the state lives on a listener of the
// back layer, so removing the screen frees everything.
struct Screen {
  // pickedFile is the source shown on the screen and savedFile the captured JPEG. Both are deleted
  // along the way, at different moments.
  std::string kind, label, pickedFile, savedFile, eventName;
  engine::BaseDir pickedDir = engine::BaseDir::Temporary, savedDir = engine::BaseDir::Temporary;
  PixelSize savedSize;
  float w = 0, h = 0;            // the screen, content units
  float frameW = 0, frameH = 0;  // the crop frame's drawn size
  float photoW = 0, photoH = 0;  // the photo scaled to cover the frame
  // Written when a drag ends; while one is running, the photo object's own x and y are ahead of
  // these.
  float photoX = 0, photoY = 0;  // remembered centre, relative to the screen's centre
  bool shadesSideways = false;
  std::weak_ptr<engine::Group> group;
  std::weak_ptr<engine::Rect> back;
  std::weak_ptr<engine::Container> front;
  std::weak_ptr<engine::Group> photo;
  std::weak_ptr<engine::Rect> shadeA, shadeB;
  // Set by leave and not reset: it stops a second closing animation and keeps onSet from starting
  // an upload while the screen slides out.
  bool leaving = false;
};
using ScreenPtr = std::shared_ptr<Screen>;

// An empty optional leaves that property out of the tween, so one helper serves both the moving
// front and the fading back.
engine::TweenParams slide(std::optional<float> y, std::optional<float> alpha) {
  engine::TweenParams p;
  p.time = kSlideMs;
  p.transition = engine::easing::outQuad;
  p.y = y;
  p.alpha = alpha;
  return p;
}

// Places the shades between the photo's edges and the frame's edges, following the photo.
void placeShades(const Screen& s) {
  auto a = s.shadeA.lock(), b = s.shadeB.lock();
  auto photo = s.photo.lock();
  // A photo with the crop's own proportions has no shades, so there is nothing to place.
  if (!a || !b || !photo) return;
  const float px = photo->x, py = photo->y;
  if (s.shadesSideways) {
    const float frameL = -s.frameW / 2, frameR = s.frameW / 2;
    const float photoL = px - s.photoW / 2, photoR = px + s.photoW / 2;
    // With a frame 100 wide and a photo 160 wide at px 0, frameL is -50 and photoL is -80, so the
    // left shade is 30 wide with its centre at -65. At px 30 the photo's left edge meets the
    // frame's, and the 0.01 minimum keeps the shade's width above zero.
    const float wl = std::max(0.01f, frameL - photoL), wr = std::max(0.01f, photoR - frameR);
    a->setSize(wl, s.photoH);
    a->x = frameL - wl / 2;
    a->y = py;
    b->setSize(wr, s.photoH);
    b->x = frameR + wr / 2;
    b->y = py;
  } else {
    const float frameT = -s.frameH / 2, frameB = s.frameH / 2;
    const float photoT = py - s.photoH / 2, photoB = py + s.photoH / 2;
    const float ht = std::max(0.01f, frameT - photoT), hb = std::max(0.01f, photoB - frameB);
    a->setSize(s.photoW, ht);
    a->x = px;
    a->y = frameT - ht / 2;
    b->setSize(s.photoW, hb);
    b->x = px;
    b->y = frameB + hb / 2;
  }
}

// The photo must always cover the frame: an edge that would come inside the frame is put on the frame's edge.
float clampAxis(float centre, float half, float frameHalf) {
  // Needs half >= frameHalf. With half 80 and frameHalf 50 the centre may range from -30 to 30: a
  // centre of 40 puts the near edge at -40, inside the frame, and comes back as -50 + 80 = 30.
  if (centre - half >= -frameHalf) return -frameHalf + half;
  if (centre + half <= frameHalf) return frameHalf - half;
  return centre;
}

bool onBackTouch(const ScreenPtr& s, const engine::TouchEvent& e) {
  auto photo = s->photo.lock();
  if (!photo) return true;
  if (e.phase == "began") {
    engine::rt().touch().setFocus(e.target, e.id);
    return true;
  }
  // Computed from the remembered centre plus the whole drag so far, not step by step, so clamping
  // adds no drift. A finger that went 20 past the limit has to come back those 20 before the photo
  // moves again.
  const float x = clampAxis(s->photoX + (e.x - e.xStart), s->photoW / 2, s->frameW / 2);
  const float y = clampAxis(s->photoY + (e.y - e.yStart), s->photoH / 2, s->frameH / 2);
  photo->x = x;
  photo->y = y;
  placeShades(*s);
  if (e.phase == "ended" || e.phase == "cancelled") {
    // The clamped position is stored, so the next drag starts from where the photo is seen.
    s->photoX = x;
    s->photoY = y;
    engine::rt().touch().setFocus(nullptr, e.id);
  }
  return true;
}

// Closes the screen, once. The front moves down by a full screen height while the back fades, and
// the group is removed only when the front has arrived. That removal also drops the back's
// listener and its hold on the state.
void leave(const ScreenPtr& s) {
  if (s->leaving) return;
  s->leaving = true;
  if (auto back = s->back.lock()) transitions::to(back, slide(std::nullopt, 0.f));
  auto front = s->front.lock();
  if (!front) return;
  auto p = slide(s->h / 2 + s->h, std::nullopt);
  std::weak_ptr<engine::Group> group = s->group;
  p.onComplete = [group](const engine::ObjectPtr&) {
    if (auto g = group.lock()) engine::remove(g);
  };
  transitions::to(front, std::move(p), true);
}

void deletePicked(const Screen& s) { engine::files::remove(s.pickedFile, s.pickedDir); }

// Common end for a server's answer and for a capture that failed before anything was sent, so
// savedFile may not have been written when this runs. The progress alert and the activity
// indicator are ended first, on both outcomes.
void onAnswer(const ScreenPtr& s, const std::string& alertId, bool ok) {
  engine::native().setActivityIndicator(false);
  creator::cancelAlert(alertId);
  // The file name and directory are copied into the lambda, so the delete does not depend on the
  // screen still existing by then.
  engine::timer::performWithDelay(kDeleteSavedDelayMs,
                                  [file = s->savedFile, dir = s->savedDir] { engine::files::remove(file, dir); });
  if (!ok) {
    creator::showAlert("Oops!", kFailureMessage, {"Ok"});
    return;
  }
  // Sent when the answer arrives, before the user has closed the success alert.
  if (!s->eventName.empty()) creator::dispatchEvent(s->eventName);
  auto& g = core::globals();
  if (s->kind == "artwork") g.artwork = 1;
  if (s->kind == "avatar") {
    // The file is removed and the version raised before the event goes out, so a listener that
    // reacts to it finds both already changed.
    engine::files::remove(menu::leftMenuAvatarFile(), engine::BaseDir::Temporary);
    g.menuAvatarVersion += 1;
    creator::dispatchEvent("updateMenuAvatar");
  }
  // The alert does not keep the state alive; if the screen has been removed meanwhile, the click
  // does nothing.
  std::weak_ptr<Screen> weak = s;
  creator::showAlert("Success!",
                     "Your " + s->label +
                         " has been updated.\n\nPlease note that it may take a little while for the picture to be "
                         "fully approved and visible to everyone in your profile.",
                     {"Ok"}, [weak](const engine::AlertResult& r) {
                       auto screen = weak.lock();
                       if (screen && r.action == "clicked") leave(screen);
                     });
}

// The request's body is savedFile itself, so the file has to stay in place until onAnswer
// schedules its deletion. The callback holds the state strongly, so the answer is still handled if
// the screen is removed during the request.
void sendUpload(const ScreenPtr& s, const std::string& alertId) {
  engine::HttpRequest req;
  req.method = "POST";
  req.url = engine::settings().getString(kUploadUrlSetting);
  req.timeoutMs = kUploadTimeoutMs;
  req.bodyFile = engine::FileRef{s->savedFile, s->savedDir};
  const auto& g = core::globals();
  req.headers = {{"UPLOADIMAGETYPE", s->kind},         {"USERIDENTIFIER", g.identifier}, {"Content-Type", "image/jpeg"},
                 {"AUTHORIZE", uploadAuthorization()}, {"filename", s->savedFile},       {"USERID", g.udid}};
  req.callback = [s, alertId](const engine::HttpEvent& e) {
    // Other codes in the 2xx range, such as 204, are treated as failures.
    onAnswer(s, alertId, !e.isError && (e.status == 200 || e.status == 201));
  };
  engine::http().request(std::move(req));
}

// Moves the photo out of the front into a temporary box of the saved picture's size, enlarges it
// there, and leaves the capture and the way back to the timer below.
void onSet(const ScreenPtr& s) {
  auto group = s->group.lock();
  auto photo = s->photo.lock();
  auto front = s->front.lock();
  if (!group || !photo || !front || s->leaving) return;
  const float ps = engine::rt().screen().pixelScale;
  const float unit = 1 / ps;  // one device pixel in content units
  // With a pixelScale of 2, a saved width of 600 pixels makes a box 300 units wide.
  auto box = engine::newContainer(s->savedSize.width * unit, s->savedSize.height * unit, group.get());
  box->x = s->w / 2;
  box->y = s->h / 2;
  const std::string alertId = creator::showAlert(" ", "Uploading " + s->label + "..");
  engine::native().setActivityIndicator(true);

  const float keptX = photo->x, keptY = photo->y, keptScale = photo->xScale;
  // The larger ratio makes the photo cover the box on both axes. With unit 0.5, a 300 x 300 box
  // and a 150.5 x 200.5 photo, the ratios are 2 and 1.5, so k is 2 and the photo becomes 301 wide.
  // Centred and then shifted left by 0.5, it spans -151 to 150 and still covers the box's -150 to
  // 150.
  const float k = std::max(box->width() / (s->photoW - unit), box->height() / (s->photoH - unit));
  photo->xScale = photo->yScale = keptScale * k;
  photo->x = keptX * k - unit;
  photo->y = keptY * k;
  box->insert(photo);

  std::weak_ptr<engine::Container> weakBox = box;
  // Runs after onSet has returned, so the objects are looked up again. If one has gone, `saved`
  // stays false and the failure path still closes the progress alert.
  engine::timer::performWithDelay(kCaptureDelayMs, [s, alertId, weakBox, keptX, keptY, keptScale] {
    auto box = weakBox.lock();
    auto photo = s->photo.lock();
    auto front = s->front.lock();
    bool saved = false;
    if (box && photo && front) {
      auto* renderer = engine::rt().find<engine::Renderer>();
      auto path = engine::files::checkedPath(s->savedFile, s->savedDir);
      const engine::Color grey{155 / 255.f, 155 / 255.f, 155 / 255.f, 1};
      saved = renderer && path && renderer->capture(box, *path, grey, engine::ImageFormat::Jpeg);
      // Back behind the frame and the shades, where it was.
      photo->xScale = photo->yScale = keptScale;
      photo->x = keptX;
      photo->y = keptY;
      // Has to happen before the box is removed, or the photo would go with it.
      front->insert(0, photo);
    }
    if (box) engine::remove(box);
    // The picked file goes only now: a picture the renderer has not drawn yet is read from it by the capture.
    deletePicked(*s);
    if (!saved) {
      // Nothing to send: answered as a failed upload, so the screen stays usable.
      onAnswer(s, alertId, false);
      return;
    }
    sendUpload(s, alertId);
  });
}

}  // namespace

std::string uploadAuthorization() { return engine::settings().getString(kUploadKeySetting); }

// Builds the dark back first, then the front container with photo, frame, shades, bar and buttons
// in that order, which is also their stacking order. Positions inside the front count from its
// centre, so -w / 2 is the screen's left edge.
void makeUploadImageScreen(engine::Group* parent, const std::string& kind, const std::string& label,
                           const std::string& pickedFile, engine::BaseDir pickedDir, const std::string& savedFile,
                           engine::BaseDir savedDir, float cropWidth, float cropHeight, const std::string& eventName,
                           PixelSize savedSize) {
  auto s = std::make_shared<Screen>();
  s->kind = kind;
  s->label = label;
  s->pickedFile = pickedFile;
  s->pickedDir = pickedDir;
  s->savedFile = savedFile;
  s->savedDir = savedDir;
  s->eventName = eventName;
  s->savedSize = savedSize;
  s->w = creator::layout::W();
  s->h = creator::layout::H();
  // The frame is 2 smaller than the crop size, while the photo is scaled to cover the full crop
  // size. For a crop of 100, a photo that just fits has half 50 against a frameHalf of 49, which
  // leaves it 1 unit of movement each way.
  s->frameW = cropWidth - 2;
  s->frameH = cropHeight - 2;

  auto group = engine::newGroup(parent);
  group->id = "uploadImageScreen";
  s->group = group;

  auto back = engine::newRect(s->w / 2, s->h / 2, s->w, s->h, group.get());
  back->setFillColor(0, 0, 0, 235 / 255.f);
  back->id = "uploadImageBack";
  // This strong capture is what keeps the state alive after the function returns. With a weak one
  // the state would be gone at once and the buttons would find nothing to act on.
  back->addTouchListener([s](const engine::TouchEvent& e) { return onBackTouch(s, e); });
  s->back = back;

  auto front = engine::newContainer(s->w, s->h, group.get());
  front->x = s->w / 2;
  front->y = s->h / 2;
  s->front = front;

  auto photo = engine::newGroup(front.get());
  photo->id = "uploadImagePhoto";
  s->photo = photo;
  auto image = engine::newImage(pickedFile, pickedDir, photo.get());
  const float iw = image ? image->width() : 0, ih = image ? image->height() : 0;
  if (iw > 0 && ih > 0) {
    // The larger ratio covers the crop on both axes: a 400 x 800 image in a 200 x 200 crop gives
    // 0.5 and 0.25, so it is drawn at 200 x 400 and overflows vertically.
    const float scale = std::max(cropWidth / iw, cropHeight / ih);
    photo->xScale = photo->yScale = scale;
    s->photoW = iw * scale;
    s->photoH = ih * scale;
  } else {
    // An unreadable picture: an empty photo of the frame's size keeps the arithmetic sound.
    s->photoW = cropWidth;
    s->photoH = cropHeight;
  }

  auto frame = engine::newRect(0, 0, s->frameW, s->frameH, front.get());
  frame->setFillColor(0, 0, 0, 0);
  frame->setStrokeColor(1, 1, 1, 155 / 255.f);
  frame->strokeWidth = 1;
  frame->id = "uploadImageFrame";

  const float overW = s->photoW - cropWidth, overH = s->photoH - cropHeight;
  // Covering the crop leaves an overflow on at most one axis, apart from rounding. Nearly equal
  // overflows therefore mean that the photo just fits and needs no shades.
  if (std::abs(overW - overH) > 0.01f) {
    s->shadesSideways = overW > overH;
    // Made at a dummy size of 1 x 1; placeShades gives them their real size and place.
    for (auto* shade : {&s->shadeA, &s->shadeB}) {
      auto r = engine::newRect(0, 0, 1, 1, front.get());
      r->setFillColor(0, 0, 0, 160 / 255.f);
      r->id = "uploadImageShade";
      *shade = r;
    }
    placeShades(*s);
  }

  auto bar = engine::newRect(0, s->h / 2 - kBarHeight / 2, s->w, kBarHeight, front.get());
  bar->setFillColor(0, 0, 0, 222 / 255.f);
  bar->id = "uploadImageBar";
  // Keeps touches on the bar from reaching the back, where they would drag the photo.
  bar->addTouchListener([](const engine::TouchEvent&) { return true; });
  bar->addTapListener([](const engine::TapEvent&) { return true; });

  std::weak_ptr<Screen> weak = s;
  // The bar's centre line less half of a button's height of 30. On a screen 480 high this is 240 -
  // 35 - 15 = 190.
  const float buttonTop = s->h / 2 - kBarHeight / 2 - 15;
  widgets::ButtonOptions cancel;
  cancel.id = "cancel";
  cancel.width = 75;
  cancel.height = 30;
  cancel.default_ = "avatarUpload-cancel.png";
  cancel.over = "avatarUpload-cancel-over.png";
  cancel.left = -s->w / 2 + 10;
  cancel.top = buttonTop;
  cancel.parent = front.get();
  cancel.onRelease = [weak](const engine::TouchEvent&) {
    if (auto screen = weak.lock()) {
      // No upload will follow, so the picked file is deleted here; after "set" the capture step
      // does it.
      deletePicked(*screen);
      leave(screen);
    }
    return true;
  };
  widgets::newButton(cancel);

  widgets::ButtonOptions set;
  set.id = "set";
  set.width = 60;
  set.height = 30;
  set.default_ = "avatarUpload-set.png";
  set.over = "avatarUpload-set-over.png";
  set.left = s->w / 2 - 10 - 60;
  set.top = buttonTop;
  set.parent = front.get();
  set.onRelease = [weak](const engine::TouchEvent&) {
    if (auto screen = weak.lock()) onSet(screen);
    return true;
  };
  widgets::newButton(set);

  // The starting values are set just before their tweens: the back is transparent and the front
  // lies one screen height too low, the same place leave sends it to.
  back->alpha = 0;
  transitions::to(back, slide(std::nullopt, 1.f));
  front->y = s->h / 2 + s->h;
  transitions::to(front, slide(s->h / 2, std::nullopt), true);
}

}  // namespace upload
