// The social screens of the notification list, the block and ban lists and the two settings screens.
#include "play/main/main.h"
#include "social/blocklists/blocked_users.h"
#include "social/notifications/user_notifications.h"
#include "social/settings/notification_settings.h"
#include "social/settings/user_settings.h"

namespace {

const bool kSocialListScenesAdded = [] {
  play::addSceneInstaller([] {
    social::registerUserNotificationsScene();
    social::registerNotificationSettingsScene();
    social::registerUserSettingsScene();
    social::registerBlockedUsersScenes();
  });
  return true;
}();

}  // namespace
