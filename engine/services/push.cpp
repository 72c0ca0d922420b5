#include "engine/services/push.h"

#include <fstream>

#include "engine/runtime.h"
#include "engine/services/files.h"
#include "engine/services/settings.h"

namespace engine {

Push::Push(const Settings& s) : token_(s.getString("push.token")) {}

Push::~Push() {
  if (pollerId_ && Runtime::exists()) rt().removePoller(pollerId_);
}

void Push::registerForPush() {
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
  // Lines already in the file when watching starts are old news.
  inboxOffset_ = std::max<int64_t>(0, files::sizePath(path));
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
  std::ifstream in(inbox_, std::ios::binary);
  if (!in) return;
  in.seekg(inboxOffset_);
  std::string chunk(static_cast<size_t>(size - inboxOffset_), '\0');
  in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  chunk.resize(static_cast<size_t>(in.gcount()));
  // Only whole lines: a line still being written is read next time.
  size_t end = chunk.rfind('\n');
  if (end == std::string::npos) return;
  inboxOffset_ += static_cast<int64_t>(end + 1);
  size_t start = 0;
  while (start <= end) {
    size_t nl = chunk.find('\n', start);
    std::string line = chunk.substr(start, nl - start);
    start = nl + 1;
    Json j = parseJson(line);
    if (j.is_object()) deliver(j);
  }
}

Push& push() { return rt().get<Push>(); }

}  // namespace engine
