#include "play/host/invite.h"

#include <cmath>

#include "core/globals.h"
#include "play/main/session.h"

namespace play::host {

using engine::Json;
namespace json = engine::json;

class FriendsSection {
 public:
  FriendsSectionOptions options;
  std::vector<Json> friends;
};

std::string invitationPassword(const std::string& realPassword) { return announcedPassword(realPassword); }

std::string shortNickname(std::string_view nickname, float scaleFrom320) {
  const auto n = static_cast<std::size_t>(std::floor(26 * scaleFrom320));
  // Walk whole UTF-8 characters: a byte that is not a continuation byte starts one.
  std::size_t chars = 0, cut = nickname.size();
  for (std::size_t i = 0; i < nickname.size(); ++i) {
    if ((static_cast<unsigned char>(nickname[i]) & 0xC0) == 0x80) continue;
    if (chars + 1 == n) cut = i;
    ++chars;
  }
  if (chars < n || n == 0) return std::string(nickname);
  return std::string(nickname.substr(0, cut)) + "...";
}

std::optional<std::string> friendAvatarFile(const Json& id, int64_t seconds) {
  auto plain = json::wholeNumberId(id);
  if (!plain || !json::isWholeNumberText(*plain)) return std::nullopt;
  return "av-host-" + *plain + "-" + std::to_string(seconds) + ".jpg";
}

FriendsSectionPtr addFriendsSection(widgets::TableView&, const FriendsSectionOptions& options) {
  auto section = std::make_shared<FriendsSection>();
  section->options = options;
  return section;
}

void requestFirstPage(const FriendsSectionPtr&) {}

void onFriendsListScroll(const FriendsSectionPtr&) {}

void sendInvitations(const FriendsSectionPtr&, bool) {}

std::vector<std::string> markedFriends(const FriendsSection&) { return {}; }

void makeInviteBtn(engine::Group&, bool, std::function<void()>) {}

}  // namespace play::host
