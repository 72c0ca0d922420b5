#pragma once
// The start-up announcement: at every start the backend is asked whether there is a message for this app, and
// what it answers is shown either as a native popup with link buttons or as a full-screen image. The id of a
// one-off announcement is remembered in the app data so that it shows at one start only.
#include <string>

#include "engine/display.h"
#include "engine/json.h"

namespace alert {

/// The endpoint below the backend's site that answers the announcement request.
inline constexpr const char* kAlertEndpoint = "alert/alert.php";
/// The file name the image is saved under when the backend names no plain file name.
inline constexpr const char* kFallbackImageName = "announcement-image.png";
/// Delay before the image slides in, its slide time, and when its downloaded file is deleted, in ms.
constexpr double kImageSlideDelayMs = 50;
constexpr double kImageSlideMs = 200;
constexpr double kImageFileDeleteMs = 500;

/// Sends the announcement request and shows what the answer asks for. `lastShownId` is the app data's `alerts`
/// ("" until a one-off announcement has been shown, then its id).
void checkAlert(const engine::Json& lastShownId);

/// True when an answer is to be shown at all: a record with an id other than 0, new against `lastShownId`
/// (or repeating), and not addressed away from this app by `adr`.
bool isAnnouncementDue(const engine::Json& answer, const engine::Json& lastShownId);

/// The file name the image of `answer` is saved under: its `imgpath` when that is a plain file name, else the
/// fallback name, so that a server-given name can never point outside the temporary directory.
std::string imageFileName(const engine::Json& answer);

/// Handles a decoded answer as checkAlert does when it arrives (exposed for tests).
void handleAnswer(const engine::Json& answer, const engine::Json& lastShownId);

/// The image popup's backdrop while one is shown, else null.
engine::GroupPtr imagePopup();

}  // namespace alert
