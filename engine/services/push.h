#pragma once
// Push notifications, simulated: registration answers with the token of the settings (push.token); incoming
// notifications are injected by tests, or read from an inbox file (push.inbox) where each new line is one
// notification as JSON; a notification can be handed over at launch; the badge number is kept.
//
// The inbox is a queue: a line written while the app runs is delivered within a second; the last line waiting
// when the app starts is the notification it was launched from (as a tapped push would open the app), and the
// older ones are dropped. What was read is taken out of the file when the service goes, so the next launch
// starts from what came after.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/json.h"

namespace engine {

class Settings;

/// What the push service tells its listener.
struct PushEvent {
  std::string type;   ///< "remoteRegistration" (with token) or "remote" (a notification)
  std::string token;  ///< the device token, for "remoteRegistration"
  std::string alert;  ///< the notification's text
  Json custom;        ///< the notification's custom record (as sent; may be JSON text)
  Json payload;       ///< the whole notification
};

class Push {
 public:
  /// Reads push.token.
  explicit Push(const Settings& s);
  ~Push();

  /// The one listener for registration and notifications.
  void setListener(std::function<void(const PushEvent&)> fn) { listener_ = std::move(fn); }
  /// Registers; a "remoteRegistration" event with the token follows one frame later. With an empty push.token
  /// the device gets no token (as when the user refuses pushes) and nothing follows.
  void registerForPush();
  /// Delivers a notification {alert, custom, ...} to the listener now.
  void deliver(const Json& payload);

  /// The notification the app was launched with, if any.
  const std::optional<Json>& launchNotification() const { return launch_; }
  /// Sets the notification the app is launched with (the shell, or a test, before start-up).
  void setLaunchNotification(Json payload) { launch_ = std::move(payload); }

  /// Sets the application badge number.
  void setBadge(int n) { badge_ = n; }
  /// The application badge number.
  int badge() const { return badge_; }

  /// Watches a file: once a second, each complete new line that parses as a JSON object is delivered. The
  /// last such line already in the file becomes the launch notification, unless one is set.
  void watchInbox(const std::string& path);
  /// Reads the inbox now (the watcher calls it once a second).
  void readInbox();

 private:
  // Rewrites the inbox with only the lines not read yet.
  void dropReadLines();

  std::function<void(const PushEvent&)> listener_;
  std::string token_;
  std::optional<Json> launch_;
  int badge_ = 0;
  std::string inbox_;
  int64_t inboxOffset_ = 0;
  double lastRead_ = -1e9;
  int pollerId_ = 0;
};

/// The current runtime's push service.
Push& push();

}  // namespace engine
