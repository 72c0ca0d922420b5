#pragma once
// One visit of the chat scene as a conversation with the backend: the public room ("chat") or a private
// conversation with one partner ("pm"). An opening request brings the recent messages and a cursor; a poll then
// asks for what came after the cursor every `pmPollingTime` ms. Sending echoes the message locally at once.
//
// The conversation does no drawing: it drives the screen through ChatView, which the chat screen implements
// (and tests replace with a recorder).
//
// Polls never overlap: a poll is sent only once the previous one has answered or failed, so an answer is never
// applied twice and an older answer never overwrites what a newer one brought.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json.h"
#include "engine/timer.h"

namespace chat {

/// The scene's name in the registry.
inline constexpr const char* kChatScene = "chat";
/// Longest message, in characters.
constexpr int kMaxMessageCharacters = 200;
/// How long a user may be missing from the room's list before the leave line shows, in ms.
constexpr double kLeaveDelayMs = 10000;
/// The flood rule: at most this many posts within kFloodWindowSeconds.
constexpr int kFloodCount = 4;
constexpr int kFloodWindowSeconds = 10;

/// Characters of a UTF-8 text: every byte 0x00-0x7F or 0xC2-0xF4 starts one; other bytes count as none.
size_t countCharacters(std::string_view text);
/// The first `n` whole characters of `text`, counted as countCharacters does (bytes that start none dropped).
std::string firstCharacters(std::string_view text, size_t n);

/// Seconds to wait before the next post is allowed by the flood rule over `sent` (times in whole seconds,
/// oldest first) at `now`; 0 when it is allowed.
int floodWait(const engine::Json& sent, int64_t now);

/// True when an edit that left `text` and added `added` is the send key: the text holds a line break and the
/// edit added exactly one byte.
bool isSendKey(std::string_view text, std::string_view added);

/// Who left and who joined between two users lists (told apart by `udid`), each in its list's order.
struct UsersDiff {
  std::vector<engine::Json> left;
  std::vector<engine::Json> joined;
};
UsersDiff diffUsers(const engine::Json& oldUsers, const engine::Json& newUsers);

/// The message record the app shows for its own post before the backend has it.
engine::Json localEcho(const std::string& text);

/// What the conversation asks of the screen.
class ChatView {
 public:
  virtual ~ChatView() = default;
  /// Appends a grey notice line with row id `id`.
  virtual void addNotice(const std::string& text, const std::string& id) = 0;
  /// Appends the 20-px spacing row.
  virtual void addSpacing() = 0;
  /// Appends a message row for `record`; with `scrollIfNear` the list then scrolls if near its end.
  virtual void addMessage(const engine::Json& record, bool scrollIfNear) = 0;
  /// Removes the first row.
  virtual void removeFirstRow() = 0;
  /// Shows the users count in the toolbar (room).
  virtual void showUsersCount(int count) = 0;
  /// Removes the toolbar's "connecting" indicator (room).
  virtual void removeConnecting() = 0;
  /// Scrolls to the end when the end is near.
  virtual void scrollIfNear() = 0;
  /// Scrolls to the end.
  virtual void scrollToEnd() = 0;
  /// Removes every message row whose record `match` accepts, with the removal animation.
  virtual void removeMessages(const std::function<bool(const engine::Json& record)>& match) = 0;
  /// Puts `text` into the message field.
  virtual void setFieldText(const std::string& text) = 0;
  /// Empties the message field and resets its character counter.
  virtual void clearField() = 0;
  /// Shows the character counter for `text`.
  virtual void updateCounter(const std::string& text) = 0;
};

/// The scene inputs, read once from the scene-property stack.
struct ChatInputs {
  std::string section = "chat";  ///< "chat" or "pm"
  std::string prevScene;         ///< "" when absent
  std::string fetchUdid, fetchNick;
  engine::Json fetchUserid;
  /// Reads the tops of the scene-property stack.
  static ChatInputs fromSceneProperties();
};

class Conversation : public std::enable_shared_from_this<Conversation> {
 public:
  Conversation(ChatInputs inputs, ChatView& view, int64_t session);
  ~Conversation();

  const ChatInputs& inputs() const { return inputs_; }
  bool isRoom() const { return inputs_.section != "pm"; }
  bool isConnected() const { return connected_; }
  /// The room's users as the latest answer listed them.
  const engine::Json& users() const { return users_; }
  int usersCount() const { return usersCount_; }
  /// The conversation's cursor (the room's lives in the shared state's `lastMsgID`).
  const engine::Json& cursor() const { return cursor_; }
  bool isPolling() const { return pollInFlight_; }

  /// Sends the opening request (on "sceneLoaded").
  void open();
  /// Every edit of the message field: the send key sends, any other edit refreshes the counter.
  void onEdit(const std::string& text, const std::string& added);
  /// Asks to report the message, then sends the report.
  void report(const engine::Json& record);
  /// Asks to block the message's author, then sends the block.
  void block(const engine::Json& record);
  /// Opens the profile of a message's author or of a user entry ({id, udid, nickname}).
  void openProfile(const engine::Json& entry);
  /// Leaves the scene the way the back button does.
  void leave();
  /// Cancels the poll timer and every pending leave.
  void stop();

 private:
  bool current() const;
  void onOpened(const engine::Json& answer);
  void poll();
  void onPolled(const engine::Json& answer);
  void compareUsers(const engine::Json& newUsers);
  void leaveLine(const std::string& udid, const std::string& nickname);
  void send(std::string text);

  ChatInputs inputs_;
  ChatView& view_;
  int64_t session_ = 0;
  bool connected_ = false;
  bool pollInFlight_ = false;
  engine::Json cursor_;
  engine::Json users_ = engine::Json::array();
  int usersCount_ = 0;
  engine::TimerPtr pollTimer_;
  std::map<std::string, engine::TimerPtr> pendingLeaves_;
};
using ConversationPtr = std::shared_ptr<Conversation>;

}  // namespace chat
