#pragma once
// The development backend's chat: the public room and private conversations kept in memory, so that a message
// the app posts comes back in its next poll. The room starts from the fixture "initChat.json" (its `users` and
// `messages`), a conversation from the messages of "initPM.json" whose author is the partner.
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace devpeer {

class ChatRoom {
 public:
  /// A room seeded from the fixtures in `fixtures` when it is first used.
  explicit ChatRoom(std::filesystem::path fixtures);

  /// The answer body for a chat request (initChat, updateChatRoom, postNewChatMessage, initPM,
  /// getNewPMMessages, reportChatUser), or nothing for any other request.
  std::optional<std::string> answer(const std::string& name, const nlohmann::json& params);

  /// Seconds since the epoch; tests may pin it.
  void set_clock(std::int64_t (*now)());

 private:
  struct Message {
    std::int64_t id = 0;
    std::string udid, nickname, to;
    nlohmann::json userid;
    std::string text;
    std::int64_t posted = 0;
  };
  void seed();
  nlohmann::json room_record(const Message& m, std::int64_t now) const;
  nlohmann::json pm_record(const Message& m, std::int64_t now) const;
  nlohmann::json user_for(const std::string& udid) const;

  std::filesystem::path fixtures_;
  std::mutex mutex_;
  bool seeded_ = false;
  nlohmann::json users_ = nlohmann::json::array();
  nlohmann::json pm_seed_ = nlohmann::json::array();
  std::vector<Message> room_;
  std::vector<Message> pms_;
  std::int64_t next_chat_id_ = 1;
  std::int64_t next_pm_id_ = 1;
  std::int64_t (*now_)() = nullptr;
};

}  // namespace devpeer
