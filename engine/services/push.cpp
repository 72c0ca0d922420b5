#include "engine/services/push.h"

#include <fstream>
#include <vector>

#include "engine/runtime.h"
#include "engine/services/files.h"
#include "engine/services/settings.h"

namespace engine {
namespace {

// The bytes of `path` from `offset` on ("" when it cannot be read).
std::string readFrom(const std::string& path, int64_t offset) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  in.seekg(offset);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return data;
}

// The complete lines of `chunk` that are JSON objects, in order; `used` is set past the last line break.
std::vector<Json> noticesIn(const std::string& chunk, size_t& used) {
  std::vector<Json> out;
  used = 0;
  size_t end = chunk.rfind('\n');
  if (end == std::string::npos) return out;
  used = end + 1;
  size_t start = 0;
  while (start <= end) {
    size_t nl = chunk.find('\n', start);
    Json j = parseJson(std::string_view(chunk).substr(start, nl - start));
    if (j.is_object()) out.push_back(std::move(j));
    start = nl + 1;
  }
  return out;
}

}  // namespace

Push::Push(const Settings& s) : token_(s.getString("push.token")) {}

Push::~Push() {
  if (pollerId_ && Runtime::exists()) rt().removePoller(pollerId_);
  dropReadLines();
}

void Push::dropReadLines() {
  if (inbox_.empty() || inboxOffset_ <= 0) return;
  int64_t size = files::sizePath(inbox_);
  if (size < inboxOffset_) return;  // replaced since: nothing of it was read
  files::writePath(inbox_, readFrom(inbox_, inboxOffset_));
  inboxOffset_ = 0;
}

void Push::registerForPush() {
  if (token_.empty()) return;
  PushEvent ev;
  ev.type = "remoteRegistration";
  ev.token = token_;
  rt().post([this, ev] {
    if (listener_) listener_(ev);
  });
}

void Push::deliver(const Json& payload) {
  PushEvent ev;
  ev.type = "remote";
  ev.payload = payload;
  if (payload.is_object()) {
    ev.alert = json::string(payload, "alert");
    if (json::has(payload, "custom")) ev.custom = json::member(payload, "custom");
  }
  auto l = listener_;
  if (l) l(ev);
}

void Push::watchInbox(const std::string& path) {
  inbox_ = path;
  // Of the lines already in the file, only the newest counts: the notice the app was opened from.
  std::string waiting = readFrom(path, 0);
  size_t used = 0;
  std::vector<Json> notices = noticesIn(waiting, used);
  if (!launch_ && !notices.empty()) launch_ = notices.back();
  inboxOffset_ = static_cast<int64_t>(used);
  if (!pollerId_) {
    pollerId_ = rt().addPoller([this] {
      if (rt().now() - lastRead_ >= 1000) {
        lastRead_ = rt().now();
        readInbox();
      }
    });
  }
}

void Push::readInbox() {
  if (inbox_.empty()) return;
  int64_t size = files::sizePath(inbox_);
  if (size < inboxOffset_) inboxOffset_ = 0;  // the file was replaced
  if (size <= inboxOffset_) return;
  // Only whole lines: a line still being written is read next time.
  size_t used = 0;
  std::vector<Json> notices = noticesIn(readFrom(inbox_, inboxOffset_), used);
  inboxOffset_ += static_cast<int64_t>(used);
  for (const auto& n : notices) deliver(n);
}

Push& push() { return rt().get<Push>(); }

}  // namespace engine
