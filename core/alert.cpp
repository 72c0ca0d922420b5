/*
 * Asks the backend for an announcement and shows at most one popup for its answer. A due answer
 * goes by its flags to the native popup or the image popup, and a one-off's id is then stored in
 * the app data for later comparison. The image popup is built only in the download's callback,
 * once the file is there. The state kept here is a weak handle to that popup, which closePopup and
 * imagePopup read without keeping the group alive.
 */
#include "core/alert.h"

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "core/creator/alerts.h"
#include "core/creator/app_data.h"
#include "core/creator/request.h"
#include "core/creator/scramble.h"
#include "core/globals.h"
#include "core/transitions.h"
#include "engine/runtime.h"
#include "engine/services/device.h"
#include "engine/services/files.h"
#include "engine/services/http.h"
#include "engine/services/native.h"
#include "engine/timer.h"

namespace alert {
namespace {

using engine::Json;

std::weak_ptr<engine::Group> g_popup;

namespace json = engine::json;

// Sizes and positions of the popup, in content units; an answer beyond them is clamped, not trusted.
constexpr double kMaxExtent = 100000;

float number(const Json& record, const char* key, float fallback) {
  return static_cast<float>(json::number(record, key, fallback, -kMaxExtent, kMaxExtent));
}

void openLink(const std::string& link) {
  if (!link.empty()) engine::native().openURL(link);
}

void rememberShown(const Json& answer) {
  // Only an explicit one-off is remembered; an answer without `repeat` shows again at the next start.
  if (json::member(answer, "repeat") != false) return;
  // A copy is edited and handed to updateAppData. A record that is no object is swapped for the
  // defaults first, because assigning by key throws on a list or a string.
  Json record = creator::appData();
  if (!record.is_object()) record = creator::defaultAppData();
  record["alerts"] = json::member(answer, "id");
  creator::updateAppData(record);
}

void showNativePopup(const Json& answer) {
  Json buttons = json::object(answer, "buttons");
  // The labels in the order of their numeric keys "1", "2", ...
  std::vector<std::pair<double, std::string>> ordered;
  // The keys are sorted as numbers because as text "10" would come before "2". An entry whose key
  // is no number, or that is not a record, gets no button.
  for (auto& [key, entry] : buttons.items()) {
    auto n = json::numberOf(Json(key));
    if (!n || !entry.is_object()) continue;
    ordered.emplace_back(*n, json::text(entry, "label"));
  }
  std::sort(ordered.begin(), ordered.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::vector<std::string> labels;
  for (auto& [n, label] : ordered) labels.push_back(label);
  creator::showAlert(json::text(answer, "header"), json::text(answer, "message"), labels,
                     [buttons](const engine::AlertResult& r) {
                       if (r.action != "clicked") return;
                       openLink(json::text(json::member(buttons, std::to_string(r.index)), "link"));
                     });
}

// Anything but a list of three or more entries gives black at 0.6 opacity. A list of three is
// opaque, since the fourth channel falls back to 1: [1, 0, 0] becomes solid red.
engine::Color colorOf(const Json& v) {
  engine::Color c{0, 0, 0, 0.6f};
  if (!v.is_array() || v.size() < 3) return c;
  auto channel = [&](size_t i, float fallback) {
    return i < v.size() ? static_cast<float>(json::toNumber(v[i], fallback, 0, 1)) : fallback;
  };
  return {channel(0, 0), channel(1, 0), channel(2, 0), channel(3, 1)};
}

void closePopup() {
  if (auto popup = g_popup.lock()) engine::remove(popup);
  g_popup.reset();
}

void layImagePopup(const Json& answer, const std::string& fileName) {
  const core::Globals& g = core::globals();
  const float W = g._W, H = g._H;
  bool fullscreen = json::boolean(answer, "fullscreen", false);
  float w = fullscreen ? W : number(answer, "imgwidth", W);
  float h = fullscreen ? H : number(answer, "imgheight", H);

  auto popup = engine::newGroup();
  popup->id = "announcementPopup";
  popup->tag = "nil";  // outlives the first scene change; it removes itself
  auto backdrop = engine::newRect(W / 2, H / 2, W, H, popup.get());
  backdrop->setFillColor(colorOf(json::member(answer, "bgColor2.0")));
  backdrop->isHitTestable = true;
  backdrop->addTouchListener([](const engine::TouchEvent&) { return true; });
  backdrop->addTapListener([](const engine::TapEvent&) { return true; });

  // The image and its close area share this group and so slide together, while the backdrop stays
  // put in the popup.
  auto slider = engine::newGroup(popup.get());
  auto image = engine::newImageRect(fileName, engine::BaseDir::Temporary, w, h, slider.get());
  // The handle is not set yet, so the popup is removed directly. The file is deleted here because
  // the timer at the end is not reached.
  if (!image) {
    std::cout << "announcement: the image " << fileName << " cannot be read" << std::endl;
    engine::remove(popup);
    engine::files::remove(fileName, engine::BaseDir::Temporary);
    return;
  }
  image->id = "announcementImage";
  image->x = W / 2;
  image->y = H / 2;
  std::string link = json::text(answer, "link");
  image->addTouchListener([link](const engine::TouchEvent& e) {
    if (e.phase == "ended" || e.phase == "cancelled") {
      closePopup();
      openLink(link);
    }
    return true;
  });

  float closeW = number(answer, "closewidth", 44), closeH = number(answer, "closeheight", 44);
  auto close = engine::newRect(0, 0, closeW, closeH, slider.get());
  close->id = "announcementClose";
  close->isVisible = false;
  close->isHitTestable = true;
  close->anchorX = number(answer, "closeAnchorX", 1);
  close->anchorY = number(answer, "closeAnchorY", 0);
  // "no" ties the area to the image's edge. With screen and image both 320 x 480 the point is x =
  // 160 + 160 = 320, y = 240 - 240 = 0, so the default anchors and size cover the top right 44 x
  // 44 units.
  close->x = json::text(answer, "closex") == "no" ? image->x + w / 2 : number(answer, "closex", 0) * g.scaleFrom320;
  close->y = json::text(answer, "closey") == "no" ? image->y - h / 2 : number(answer, "closey", 0) * g.scaleFrom320;
  close->addTouchListener([](const engine::TouchEvent& e) {
    if (e.phase == "ended" || e.phase == "cancelled") closePopup();
    return true;
  });
  g_popup = popup;

  // The image (with its close area) starts with its centre half its height below the screen.
  slider->y = H / 2 + h / 2;
  // The image already sits at H / 2 inside the slider, so slider y 0 centres it. With H = 480 and
  // h = 300 the slider starts at 390, which puts the image's centre at 630 and its top edge at
  // 480.
  engine::TweenParams slide;
  slide.time = kImageSlideMs;
  slide.delay = kImageSlideDelayMs;
  slide.transition = engine::easing::inOutQuad;
  slide.y = 0;
  transitions::to(slider, slide, true);

  // The slide ends at 50 + 200 = 250 ms, before this fires at 500 ms. It runs even if the popup
  // was closed meanwhile.
  engine::timer::performWithDelay(kImageFileDeleteMs,
                                  [fileName]() { engine::files::remove(fileName, engine::BaseDir::Temporary); });
}

void showImagePopup(const Json& answer) {
  std::string fileName = imageFileName(answer);
  engine::HttpRequest req;
  req.method = "GET";
  req.url = json::text(answer, "imgurl");
  req.downloadTo = engine::FileRef{fileName, engine::BaseDir::Temporary};
  req.callback = [answer, fileName](const engine::HttpEvent& e) {
    if (e.status != 200) return;
    layImagePopup(answer, fileName);
  };
  engine::http().request(std::move(req));
}

}  // namespace

// Ids are compared as numbers: after 5, an id of 6 is new and 5 or 4 is not, unless `repeat` is
// true. A stored value that is no number counts as nothing shown yet. An `adr` equal to this app's
// own identifier holds the announcement back.
bool isAnnouncementDue(const Json& answer, const Json& lastShownId) {
  if (!answer.is_object()) return false;
  auto id = json::numberOf(json::member(answer, "id"));
  if (!id || *id == 0) return false;
  bool repeat = json::boolean(answer, "repeat", false);
  bool isNew = lastShownId.is_null() || lastShownId == "" || repeat;
  if (!isNew) {
    auto last = json::numberOf(lastShownId);
    isNew = !last || *id > *last;
  }
  if (!isNew) return false;
  return json::text(answer, "adr") != creator::getAppIdentifier();
}

std::string imageFileName(const Json& answer) {
  std::string name = json::text(answer, "imgpath");
  return engine::isPlainFileName(name) ? name : kFallbackImageName;
}

// The flags are compared with real booleans, so a missing member matches neither true nor false.
// If both flags are true the native popup wins.
void handleAnswer(const Json& answer, const Json& lastShownId) {
  if (!isAnnouncementDue(answer, lastShownId)) return;
  const Json& customImage = json::member(answer, "alwaysShowCustomImage");
  if (json::member(answer, "alwaysShowNativePopup") == true || customImage == false) {
    showNativePopup(answer);
  } else if (customImage == true) {
    showImagePopup(answer);
  }
  rememberShown(answer);
}

void checkAlert(const Json& lastShownId) {
  const core::Globals& g = core::globals();
  Json params = {
      {"appIdentifier", creator::getAppIdentifier()},
      {"orientation", engine::device().info().orientation},
      {"paid", creator::getAppType()},
      {"os", g.os},
  };
  creator::RequestOptions options;
  options.nurl = creator::getSite() + kAlertEndpoint;
  options.hash = false;
  // The home page is built while this answer may still be on its way; the announcement belongs to no screen.
  options.dontCheckSession = true;
  // The id is captured by value, so the answer is judged against what was known when the request
  // was sent.
  creator::network_request(
      "checkAlert",
      [lastShownId](const creator::ResponseEvent& e) { handleAnswer(creator::decodeAnswer(e), lastShownId); }, params,
      options);
}

engine::GroupPtr imagePopup() { return g_popup.lock(); }

}  // namespace alert
