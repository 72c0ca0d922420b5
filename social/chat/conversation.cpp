/*
 * Runs a chat visit as a chain of asynchronous steps. The opening answer fills the view and starts
 * a repeating timer; its ticks ask for what came after the cursor, and the answers append messages
 * and, in the room, turn changes of the users list into join and leave lines. Callbacks hold a
 * weak pointer, so they never keep the object alive, and answers are applied only while its
 * session is still the shared one. Typed text passes from onEdit to send, which checks it before
 * echoing and posting it. The room's cursor and the post times live in the shared globals.
 */
#include "social/chat/conversation.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <set>
#include <utility>

#include "core/creator/alerts.h"
#include "core/creator/event_bus.h"
#include "core/creator/request.h"
#include "core/creator/scene_stack.h"
#include "core/creator/text.h"
#include "core/globals.h"
#include "engine/services/native.h"
#include "ui/sceneward.h"

namespace chat {

namespace json = engine::json;
using engine::Json;

namespace {

// Leaves out 0x80-0xBF, which continue a character, 0xC0 and 0xC1, which could only begin overlong
// forms, and 0xF5 upwards, which would lie beyond the last Unicode code point.
bool startsCharacter(unsigned char b) { return b <= 0x7F || (b >= 0xC2 && b <= 0xF4); }

bool continuesCharacter(unsigned char b) { return b >= 0x80 && b <= 0xBF; }

int64_t nowSeconds() { return static_cast<int64_t>(creator::currentTime()); }

void alertOk(const std::string& header, const std::string& message) { creator::showAlert(header, message, {"Ok"}); }

std::string whatSession(bool room) { return room ? "chat" : "PM"; }

}  // namespace

size_t countCharacters(std::string_view text) {
  size_t n = 0;
  for (unsigned char b : text)
    if (startsCharacter(b)) ++n;
  return n;
}

// Stops at the start of character n + 1 rather than right after taking character n, so the
// continuation bytes of the last character still get copied. For the bytes C3 A9 61 and n = 1, C3
// is taken, A9 follows it, and 61 ends the loop.
std::string firstCharacters(std::string_view text, size_t n) {
  std::string out;
  size_t taken = 0;
  bool inCharacter = false;
  for (unsigned char b : text) {
    if (startsCharacter(b)) {
      if (taken == n) break;
      ++taken;
      inCharacter = true;
      out.push_back(static_cast<char>(b));
    } else if (inCharacter && continuesCharacter(b)) {
      out.push_back(static_cast<char>(b));
    } else {
      // A byte that starts no character and follows none is dropped.
      inCharacter = false;
    }
  }
  return out;
}

// Walks from the newest post back to the fourth one inside the window; the wait lasts until that
// one is 10 seconds old. With posts at 100, 102, 103 and 105 and now = 107, the fourth has age 7,
// so the wait is 3. With only three recent posts the result is 0.
int floodWait(const Json& sent, int64_t now) {
  if (!sent.is_array()) return 0;
  int recent = 0;
  for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
    const int64_t age = now - json::toInteger(*it, 0);
    if (age >= kFloodWindowSeconds) continue;
    // A post time later than now gives a negative age and a wait above the window; the clamp holds
    // it at 10.
    if (++recent == kFloodCount) return static_cast<int>(std::clamp<int64_t>(kFloodWindowSeconds - age, 1, 10));
  }
  return 0;
}

// The added byte itself need not be the line break. Pasting "a\nb" adds three bytes and is no
// send, but typing one more letter after it is, because the text still holds the break.
bool isSendKey(std::string_view text, std::string_view added) {
  return text.find('\n') != std::string_view::npos && added.size() == 1;
}

// Builds a set of udids for each list, then keeps the entries whose udid is missing from the other
// set. Old {A, B} against new {B, C} gives left = {A} and joined = {C}. A value that is not an
// array counts as an empty list.
UsersDiff diffUsers(const Json& oldUsers, const Json& newUsers) {
  auto udids = [](const Json& list) {
    std::set<std::string> out;
    if (list.is_array())
      for (const Json& u : list) out.insert(json::text(u, "udid"));
    return out;
  };
  const auto before = udids(oldUsers);
  const auto after = udids(newUsers);
  UsersDiff d;
  if (oldUsers.is_array())
    for (const Json& u : oldUsers)
      if (u.is_object() && !after.count(json::text(u, "udid"))) d.left.push_back(u);
  if (newUsers.is_array())
    for (const Json& u : newUsers)
      if (u.is_object() && !before.count(json::text(u, "udid"))) d.joined.push_back(u);
  return d;
}

// Built only from the shared globals and the clock, so it has no chatid, msgid or rowKey.
Json localEcho(const std::string& text) {
  const auto& g = core::globals();
  return {{"timeElapsed", 0}, {"timestamp", nowSeconds()}, {"nickname", g.nickname}, {"udid", g.udid}, {"id", g.userid},
          {"message", text}};
}

// Any section other than "pm" becomes "chat", and the partner fields are then left at their
// defaults, so a room never carries values meant for a private conversation.
ChatInputs ChatInputs::fromSceneProperties() {
  const Json props = creator::getSceneProperties();
  ChatInputs in;
  in.section = json::text(props, "section") == "pm" ? "pm" : "chat";
  in.prevScene = json::text(props, "prevScene");
  if (in.section == "pm") {
    in.fetchUdid = json::text(props, "fetchUdid");
    in.fetchNick = json::text(props, "fetchNick");
    in.fetchUserid = json::member(props, "fetchUserid");
  }
  return in;
}

// The view is kept by reference and must outlive the conversation. The session is the number that
// later calls compare with the shared one.
Conversation::Conversation(ChatInputs inputs, ChatView& view, int64_t session)
    : inputs_(std::move(inputs)), view_(view), session_(session) {}

Conversation::~Conversation() { stop(); }

// False once the shared session number has moved on. Timers and answers can arrive after that, so
// they ask here before changing the view or the shared state.
bool Conversation::current() const { return core::globals().session == session_; }

void Conversation::stop() {
  engine::timer::cancel(pollTimer_);
  pollTimer_.reset();
  for (auto& [udid, timer] : pendingLeaves_) engine::timer::cancel(timer);
  pendingLeaves_.clear();
}

// The object must already be owned by a shared_ptr: otherwise weak_from_this gives an empty
// pointer and the answer is silently ignored.
void Conversation::open() {
  const auto& g = core::globals();
  std::weak_ptr<Conversation> weak = weak_from_this();
  auto onAnswer = [weak](const creator::ResponseEvent& e) {
    if (auto self = weak.lock()) self->onOpened(creator::decodeAnswer(e));
  };
  if (isRoom()) {
    creator::network_request("initChat", onAnswer, {{"udid", g.udid}});
  } else {
    creator::network_request("initPM", onAnswer, {{"fetchUdid", inputs_.fetchUdid}, {"udid", g.udid}});
  }
}

void Conversation::onOpened(const Json& answer) {
  // A second opening answer must not get through: it would add the messages again and start
  // another poll timer.
  if (!current() || connected_) return;
  auto& g = core::globals();
  // Only an explicit false takes the failure path.
  if (json::member(answer, "success") == false) {
    std::weak_ptr<Conversation> weak = weak_from_this();
    creator::showAlert("Oops!",
                       "Seems like something went wrong when initiating the " + whatSession(isRoom()) +
                           " session. If the problem is persistent please double check your internet connection or "
                           "try again in just a few minutes.",
                       {"Ok"}, [weak](const engine::AlertResult&) {
                         // The alert may be closed much later, so the conversation and its session
                         // are looked up again before leaving.
                         auto self = weak.lock();
                         if (self && self->current()) self->leave();
                       });
    return;
  }
  if (isRoom()) view_.removeConnecting();
  // Taken out before anything is appended, so it is a row the view already had.
  view_.removeFirstRow();
  connected_ = true;
  if (isRoom()) {
    users_ = json::array(answer, "users");
    // Counted apart from users_ from here on. When one of 5 users vanishes, users_ drops to 4 at
    // once, but the count stays 5 until the leave line is shown.
    usersCount_ = static_cast<int>(users_.size());
    view_.showUsersCount(usersCount_);
    view_.addNotice("Connected to Chat! Invite users to join your server here!\nPlease remember not to spam! :-)",
                    "welcomeMessage");
  } else {
    view_.addNotice("PMing " + inputs_.fetchNick, "welcomeMessage");
  }
  view_.addSpacing();
  // These rows are added without scrolling; a single scrollToEnd at the end of the method covers
  // them all.
  for (const Json& m : json::array(answer, "messages"))
    if (m.is_object()) view_.addMessage(m, false);
  // The cursor must be in place before the timer starts, because every poll sends it.
  if (isRoom()) {
    g.lastMsgID = json::member(answer, "lastMsgID");
  } else {
    cursor_ = json::member(answer, "lastMsgID");
    g.newPMs = json::array(answer, "newPMs");
    creator::dispatchEvent("updateNewPMs", {{"pms", g.newPMs}});
  }
  std::weak_ptr<Conversation> weak = weak_from_this();
  // The final 0 makes the timer repeat until stop cancels it. The room uses the same interval as
  // private conversations.
  pollTimer_ = engine::timer::performWithDelay(
      g.pmPollingTime,
      [weak] {
        if (auto self = weak.lock()) self->poll();
      },
      0);
  view_.scrollToEnd();
}

void Conversation::poll() {
  if (!current()) return;
  // A poll still on its way keeps the cursor it was sent with; asking again now could bring the same
  // messages twice, so this turn is skipped.
  if (pollInFlight_) return;
  pollInFlight_ = true;
  const auto& g = core::globals();
  std::weak_ptr<Conversation> weak = weak_from_this();
  // Both outcomes have to clear the flag; if one did not, every later tick would return early and
  // polling would end for good.
  auto onAnswer = [weak](const creator::ResponseEvent& e) {
    if (auto self = weak.lock()) {
      self->pollInFlight_ = false;
      self->onPolled(creator::decodeAnswer(e));
    }
  };
  auto onFailed = [weak](const creator::ResponseEvent&) {
    if (auto self = weak.lock()) self->pollInFlight_ = false;
  };
  // A failed poll raises no error message, since the next tick asks again with the same cursor.
  creator::RequestOptions quiet;
  quiet.showErrorMsg = false;
  if (isRoom()) {
    creator::network_request("updateChatRoom", {onAnswer, onFailed}, {{"lastMsgID", g.lastMsgID}, {"udid", g.udid}},
                             quiet);
  } else {
    creator::network_request("getNewPMMessages", {onAnswer, onFailed},
                             {{"lastMsgID", cursor_}, {"fetchUdid", inputs_.fetchUdid}, {"udid", g.udid}}, quiet);
  }
}

void Conversation::onPolled(const Json& answer) {
  if (!current()) return;
  auto& g = core::globals();
  const Json messages = json::array(answer, "messages");
  // Points into the local messages array, which stays unchanged and alive until the cursor has
  // been read from it.
  const Json* last = nullptr;
  for (const Json& m : messages) {
    if (!m.is_object()) continue;
    view_.addMessage(m, true);
    last = &m;
  }
  // Without new messages the cursor stays put. After records with chatid 41 and 42 the room's next
  // poll sends 42; a private conversation reads msgid instead.
  if (last) {
    if (isRoom()) {
      g.lastMsgID = json::member(*last, "chatid");
    } else {
      cursor_ = json::member(*last, "msgid");
    }
  }
  if (isRoom()) {
    compareUsers(json::array(answer, "users"));
  } else {
    g.newPMs = json::array(answer, "newPMs");
    creator::dispatchEvent("updateNewPMs", {{"pms", g.newPMs}});
  }
}

// Holds back leave lines so that a short absence goes unnoticed. If successive polls list {A, B},
// {A} and {A, B}, the second starts a timer for B and the third finds B among the joined, cancels
// the timer and shows nothing.
void Conversation::compareUsers(const Json& newUsers) {
  const UsersDiff d = diffUsers(users_, newUsers);
  std::weak_ptr<Conversation> weak = weak_from_this();
  for (const Json& u : d.left) {
    const std::string udid = json::text(u, "udid");
    // A leave already waiting keeps its first timer, so the delay is not restarted.
    if (pendingLeaves_.count(udid)) continue;
    const std::string nickname = json::text(u, "nickname");
    pendingLeaves_[udid] = engine::timer::performWithDelay(kLeaveDelayMs, [weak, udid, nickname] {
      if (auto self = weak.lock()) self->leaveLine(udid, nickname);
    });
  }
  for (const Json& u : d.joined) {
    const std::string udid = json::text(u, "udid");
    auto pending = pendingLeaves_.find(udid);
    if (pending != pendingLeaves_.end()) {
      // Back within the delay: the leave is never shown and the count stays.
      engine::timer::cancel(pending->second);
      pendingLeaves_.erase(pending);
      continue;
    }
    view_.addNotice(json::text(u, "nickname") + " has joined the chat.", "userActionJoin" + udid);
    view_.showUsersCount(++usersCount_);
    view_.scrollIfNear();
  }
  // Replaced even while leaves are pending: this is what makes a returning user appear among the
  // joined above.
  users_ = newUsers;
}

// Runs when the delay has passed without a return. Dropping the pending entry first means that a
// later reappearance counts as a real join, with its own line and a raised count.
void Conversation::leaveLine(const std::string& udid, const std::string& nickname) {
  pendingLeaves_.erase(udid);
  if (!current()) return;
  view_.addNotice(nickname + " has left the chat.", "userActionLeft" + udid);
  view_.showUsersCount(--usersCount_);
  view_.scrollIfNear();
}

void Conversation::onEdit(const std::string& text, const std::string& added) {
  if (!current()) return;
  if (!connected_) {
    alertOk("Connecting..", "Connecting to " + whatSession(isRoom()) + ".");
    return;
  }
  if (!isSendKey(text, added)) {
    view_.updateCounter(text);
    return;
  }
  std::string cleaned;
  cleaned.reserve(text.size());
  // Removes every line break, not just the one typed, so a pasted "a\nb" is sent as "ab".
  for (char c : text)
    if (c != '\n') cleaned.push_back(c);
  // The field gets the cleaned text back because send may refuse it; the draft then stays there
  // for another try.
  view_.setFieldText(cleaned);
  send(std::move(cleaned));
}

// Each refusal returns before clearField, so the user's text is kept, and before the post time is
// stored, so refused tries do not lengthen the flood wait.
void Conversation::send(std::string text) {
  auto& g = core::globals();
  if (creator::isGameCenter() != true) return;
  const size_t characters = countCharacters(text);
  // Compares characters, not bytes: 200 two-byte letters take 400 bytes and still pass.
  if (characters > static_cast<size_t>(kMaxMessageCharacters)) {
    alertOk("", "Message too long");
    return;
  }
  // The count of 0 also catches text made up solely of bytes that start no character, which the
  // search for a non-space would let through.
  if (characters == 0 || text.find_first_not_of(' ') == std::string::npos) return;
  const int64_t now = nowSeconds();
  // The post times are shared by the room and private conversations, so four quick posts in the
  // room also hold back a private message.
  if (int wait = floodWait(g.chatMsgsSent, now); wait > 0) {
    alertOk("Flood detected", "You are posting too fast. Please try again in " + std::to_string(wait) + " seconds");
    return;
  }
  view_.clearField();
  view_.addMessage(localEcho(text), true);
  Json params = {{"message", text}, {"section", isRoom() ? "chat" : "pm"}, {"udid", g.udid}};
  if (!isRoom()) {
    params["fetchUdid"] = inputs_.fetchUdid;
    params["nickname"] = g.nickname;
  }
  creator::network_request("postNewChatMessage", nullptr, params);
  // Until the first post the shared value may be no array, which floodWait reads as no posts.
  // Appending at the end keeps the oldest-first order it relies on.
  if (!g.chatMsgsSent.is_array()) g.chatMsgsSent = Json::array();
  g.chatMsgsSent.push_back(now);
}

void Conversation::report(const Json& record) {
  if (creator::isGameCenter() != true) return;
  const std::string nickname = json::text(record, "nickname");
  std::weak_ptr<Conversation> weak = weak_from_this();
  creator::showAlert(
      "Report as spam?",
      "This will report " + nickname +
          "'s message as spam.\nTo help reduce spam and inappropriate messages please report conservatively and only "
          "the messages in question.",
      {"Report", "Cancel"}, [weak, record](const engine::AlertResult& r) {
        // Button indexes count from 1 in the order given, so 1 is "Report"; cancelling or closing
        // the alert in another way sends nothing.
        auto self = weak.lock();
        if (!self || !self->current() || r.action != "clicked" || r.index != 1) return;
        Json params = {{"reportUdid", json::text(record, "udid")},
                       {"timestamp", json::member(record, "timestamp")},
                       {"reporter", core::globals().udid},
                       {"message", json::text(record, "message")}};
        // A conversation's messages have no chatid, so a report from one carries no messageid.
        if (json::has(record, "chatid")) params["messageid"] = json::member(record, "chatid");
        engine::native().setActivityIndicator(true);
        auto onAnswer = [weak, record](const creator::ResponseEvent& e) {
          // Switched off before the checks below, because the indicator must also disappear when
          // the conversation is gone or the session has changed.
          engine::native().setActivityIndicator(false);
          auto s = weak.lock();
          if (!s || !s->current()) return;
          // The answer is compared as plain text, not decoded as JSON, and an unknown text changes
          // nothing.
          if (e.response == "Reported") {
            alertOk("Thank you!", "Thank you for your report. The message has been removed from your chat.");
            // Room messages are matched by chatid and private ones by rowKey.
            if (s->isRoom()) {
              const Json chatid = json::member(record, "chatid");
              s->view_.removeMessages([chatid](const Json& m) { return json::member(m, "chatid") == chatid; });
            } else {
              const Json key = json::member(record, "rowKey");
              s->view_.removeMessages([key](const Json& m) { return json::member(m, "rowKey") == key; });
            }
          } else if (e.response == "Unreported") {
            alertOk("Thank you!", "Your report has been removed.");
          }
        };
        auto onFailed = [](const creator::ResponseEvent&) { engine::native().setActivityIndicator(false); };
        creator::network_request("reportChatUser", {onAnswer, onFailed}, params);
      });
}

// Follows the same steps as report but captures only the author's udid, because blocking concerns
// the person and not one message.
void Conversation::block(const Json& record) {
  if (creator::isGameCenter() != true) return;
  const std::string nickname = json::text(record, "nickname");
  const std::string author = json::text(record, "udid");
  std::weak_ptr<Conversation> weak = weak_from_this();
  creator::showAlert(
      "Block user?",
      "This will block " + nickname +
          " on the chat and you will not see their messages anymore. It will also block them from being able to join "
          "your servers in the app.\n\nIf someone is making your app- and Minecraft experience worse please Block "
          "them and you will no longer have to engage with them anymore. You can always Unblock a user at a later "
          "time at your own wish. The Blocked users page can be found under the Profile settings.",
      {"Block", "Cancel"}, [weak, author](const engine::AlertResult& r) {
        auto self = weak.lock();
        if (!self || !self->current() || r.action != "clicked" || r.index != 1) return;
        engine::native().setActivityIndicator(true);
        auto onAnswer = [weak, author](const creator::ResponseEvent& e) {
          engine::native().setActivityIndicator(false);
          auto s = weak.lock();
          if (!s || !s->current()) return;
          if (e.response == "Blocked") {
            alertOk("Success!", "The user has been blocked. Their messages will no longer show up in the chat.");
            // Removes every row by this author, whereas a report matches on the key of the
            // reported message.
            s->view_.removeMessages([author](const Json& m) { return json::text(m, "udid") == author; });
          } else if (e.response == "Unblocked") {
            alertOk("Success!", "The user has been unblocked. Their messages will now appear in the chat again.");
          }
        };
        auto onFailed = [](const creator::ResponseEvent&) { engine::native().setActivityIndicator(false); };
        creator::network_request("blockUser", {onAnswer, onFailed},
                                 {{"blocked", author}, {"blocker", core::globals().udid}});
      });
}

void Conversation::openProfile(const Json& entry) {
  if (!current()) return;
  // Every key is pushed, an absent id as 0, so that the profile's pops leave this scene's own values on top.
  const Json& id = json::member(entry, "id");
  creator::sceneStack::insert({{"prevScene", sceneward::getCurrScene()},
                               {"fetchUserid", id.is_null() ? Json(0) : id},
                               {"fetchUdid", json::text(entry, "udid")},
                               {"fetchNick", json::text(entry, "nickname")}});
  creator::dispatchEvent("clearLocalTimersAndListeners");
  sceneward::changeScene("profile", "overFromRightNew");
}

// Takes this visit's values off the scene-property stack, including the partner fields for a
// private conversation, so that the values below them are on top for the next scene.
void Conversation::leave() {
  creator::dispatchEvent("clearLocalTimersAndListeners");
  stop();
  if (isRoom()) {
    creator::sceneStack::remove({"prevScene", "section"});
  } else {
    creator::sceneStack::remove({"prevScene", "fetchUdid", "fetchUserid", "fetchNick", "section"});
  }
  // With nothing to go back to (the room of the tab bar, a conversation opened by a launch push) the way out
  // is the home page.
  const std::string target = inputs_.prevScene.empty() ? "home" : inputs_.prevScene;
  // Only a private conversation opened from somewhere other than "pmmessages" slides to the
  // bottom; one with no previous scene therefore goes to "home" that way.
  const bool toBottom = !isRoom() && inputs_.prevScene != "pmmessages";
  sceneward::changeScene(target, toBottom ? "toBottom" : "toRightNew");
}

}  // namespace chat
