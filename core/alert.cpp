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

// Ids may come as numbers or as numeric text; anything else has no number.
std::optional<double> numberOf(const Json& v) {
  if (v.is_number()) return v.get<double>();
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    if (s.empty()) return std::nullopt;
    try {
      size_t used = 0;
      double d = std::stod(s, &used);
      if (used == s.size()) return d;
    } catch (...) {
    }
  }
  return std::nullopt;
}

std::string text(const Json& record, const char* key) {
  auto it = record.find(key);
  if (it == record.end()) return "";
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number()) return it->dump();
  return "";
}

float number(const Json& record, const char* key, float fallback) {
  auto it = record.find(key);
  if (it == record.end()) return fallback;
  auto n = numberOf(*it);
  return n ? static_cast<float>(*n) : fallback;
}

void openLink(const std::string& link) {
  if (!link.empty()) engine::native().openURL(link);
}

void rememberShown(const Json& answer) {
  // Only an explicit one-off is remembered; an answer without `repeat` shows again at the next start.
  auto it = answer.find("repeat");
  if (it == answer.end() || *it != false) return;
  Json record = creator::appData();
  if (!record.is_object()) record = creator::defaultAppData();
  record["alerts"] = answer["id"];
  creator::updateAppData(record);
}

void showNativePopup(const Json& answer) {
  Json buttons = answer.value("buttons", Json::object());
  if (!buttons.is_object()) buttons = Json::object();
  // The labels in the order of their numeric keys "1", "2", ...
  std::vector<std::pair<double, std::string>> ordered;
  for (auto& [key, entry] : buttons.items()) {
    auto n = numberOf(Json(key));
    if (!n || !entry.is_object()) continue;
    ordered.emplace_back(*n, text(entry, "label"));
  }
  std::sort(ordered.begin(), ordered.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::vector<std::string> labels;
  for (auto& [n, label] : ordered) labels.push_back(label);
  creator::showAlert(text(answer, "header"), text(answer, "message"), labels, [buttons](const engine::AlertResult& r) {
    if (r.action != "clicked") return;
    auto it = buttons.find(std::to_string(r.index));
    if (it == buttons.end() || !it->is_object()) return;
    openLink(text(*it, "link"));
  });
}

engine::Color colorOf(const Json& v) {
  engine::Color c{0, 0, 0, 0.6f};
  if (!v.is_array() || v.size() < 3) return c;
  auto channel = [&](size_t i, float fallback) {
    return i < v.size() && v[i].is_number() ? v[i].get<float>() : fallback;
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
  bool fullscreen = answer.value("fullscreen", false) == true;
  float w = fullscreen ? W : number(answer, "imgwidth", W);
  float h = fullscreen ? H : number(answer, "imgheight", H);

  auto popup = engine::newGroup();
  popup->id = "announcementPopup";
  popup->tag = "nil";  // outlives the first scene change; it removes itself
  auto backdrop = engine::newRect(W / 2, H / 2, W, H, popup.get());
  backdrop->setFillColor(colorOf(answer.value("bgColor2.0", Json())));
  backdrop->isHitTestable = true;
  backdrop->addTouchListener([](const engine::TouchEvent&) { return true; });
  backdrop->addTapListener([](const engine::TapEvent&) { return true; });

  auto slider = engine::newGroup(popup.get());
  auto image = engine::newImageRect(fileName, engine::BaseDir::Temporary, w, h, slider.get());
  if (!image) {
    std::cout << "announcement: the image " << fileName << " cannot be read" << std::endl;
    engine::remove(popup);
    engine::files::remove(fileName, engine::BaseDir::Temporary);
    return;
  }
  image->id = "announcementImage";
  image->x = W / 2;
  image->y = H / 2;
  std::string link = text(answer, "link");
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
  close->x = text(answer, "closex") == "no" ? image->x + w / 2 : number(answer, "closex", 0) * g.scaleFrom320;
  close->y = text(answer, "closey") == "no" ? image->y - h / 2 : number(answer, "closey", 0) * g.scaleFrom320;
  close->addTouchListener([](const engine::TouchEvent& e) {
    if (e.phase == "ended" || e.phase == "cancelled") closePopup();
    return true;
  });
  g_popup = popup;

  // The image (with its close area) starts with its centre half its height below the screen.
  slider->y = H / 2 + h / 2;
  engine::TweenParams slide;
  slide.time = kImageSlideMs;
  slide.delay = kImageSlideDelayMs;
  slide.transition = engine::easing::inOutQuad;
  slide.y = 0;
  transitions::to(slider, slide, true);

  engine::timer::performWithDelay(kImageFileDeleteMs,
                                  [fileName]() { engine::files::remove(fileName, engine::BaseDir::Temporary); });
}

void showImagePopup(const Json& answer) {
  std::string fileName = imageFileName(answer);
  engine::HttpRequest req;
  req.method = "GET";
  req.url = text(answer, "imgurl");
  req.downloadTo = engine::FileRef{fileName, engine::BaseDir::Temporary};
  req.callback = [answer, fileName](const engine::HttpEvent& e) {
    if (e.status != 200) return;
    layImagePopup(answer, fileName);
  };
  engine::http().request(std::move(req));
}

}  // namespace

bool isAnnouncementDue(const Json& answer, const Json& lastShownId) {
  if (!answer.is_object()) return false;
  auto id = numberOf(answer.value("id", Json()));
  if (!id || *id == 0) return false;
  bool repeat = answer.value("repeat", Json()) == true;
  bool isNew = lastShownId.is_null() || lastShownId == "" || repeat;
  if (!isNew) {
    auto last = numberOf(lastShownId);
    isNew = !last || *id > *last;
  }
  if (!isNew) return false;
  return text(answer, "adr") != creator::getAppIdentifier();
}

std::string imageFileName(const Json& answer) {
  std::string name = text(answer, "imgpath");
  return engine::isPlainFileName(name) ? name : kFallbackImageName;
}

void handleAnswer(const Json& answer, const Json& lastShownId) {
  if (!isAnnouncementDue(answer, lastShownId)) return;
  if (answer.value("alwaysShowNativePopup", Json()) == true || answer.value("alwaysShowCustomImage", Json()) == false) {
    showNativePopup(answer);
  } else if (answer.value("alwaysShowCustomImage", Json()) == true) {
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
  creator::network_request(
      "checkAlert",
      [lastShownId](const creator::ResponseEvent& e) {
        Json answer = Json::parse(e.response, nullptr, false);
        if (answer.is_discarded()) return;
        handleAnswer(answer, lastShownId);
      },
      params, options);
}

engine::GroupPtr imagePopup() { return g_popup.lock(); }

}  // namespace alert
