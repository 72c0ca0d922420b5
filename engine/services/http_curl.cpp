// The real HTTP client: curl's multi interface, driven once a frame from a runtime poller, so that every
// callback of a module runs on the loop thread.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

#include "engine/guard.h"
#include "engine/runtime.h"
#include "engine/services/curl_loader.h"
#include "engine/services/files.h"
#include "engine/services/http.h"

namespace engine {
namespace {

struct Transfer {
  int id = 0;
  HttpRequest req;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string body;       // the bytes sent (kept alive for curl)
  std::string received;   // the answer, when not downloading
  std::string finalPath;  // download target
  std::string partPath;   // download side file, renamed into place on success
  FILE* out = nullptr;
  bool writeFailed = false;
  int64_t maxBytes = 0;  // answer bodies longer than this are refused
  int64_t written = 0;   // body bytes received so far
  bool tooLarge = false;
  int64_t now = 0, total = 0, reported = -1;
  char errbuf[CURL_ERROR_SIZE] = {0};

  ~Transfer() {
    if (out) fclose(out);
    if (!partPath.empty()) ::unlink(partPath.c_str());
    if (headers) curl().slist_free_all(headers);
    if (easy) curl().easy_cleanup(easy);
  }
};

size_t onWrite(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t len = size * n;
  // A server (or anything between) can send without end: stop at the limit instead of holding it all.
  if (t->written + static_cast<int64_t>(len) > t->maxBytes) {
    t->tooLarge = true;
    return 0;
  }
  t->written += static_cast<int64_t>(len);
  if (t->out) {
    if (fwrite(data, 1, len, t->out) != len) {
      t->writeFailed = true;
      return 0;
    }
  } else {
    t->received.append(data, len);
  }
  return len;
}

int onProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow) {
  auto* t = static_cast<Transfer*>(user);
  // Only recorded here; the progress callback runs after curl_multi_perform returns, never inside curl.
  bool uploading = ultotal > 0 && ulnow < ultotal;
  t->now = uploading ? ulnow : dlnow;
  t->total = uploading ? ultotal : dltotal;
  return 0;
}

class CurlHttp : public Http, public std::enable_shared_from_this<CurlHttp> {
 public:
  CurlHttp(int64_t maxAnswerBytes, CurlLoader load)
      : maxAnswerBytes_(maxAnswerBytes > 0 ? maxAnswerBytes : kDefaultHttpMaxAnswerBytes), load_(load) {}

  ~CurlHttp() override {
    // The poller holds only a weak reference, so it is left to the runtime.
    for (auto& [id, t] : active_) curl().multi_remove_handle(multi_, t->easy);
    active_.clear();
    if (multi_) curl().multi_cleanup(multi_);
  }

  int request(HttpRequest req) override {
    ensurePoller();
    int id = nextId_++;
    auto t = std::make_unique<Transfer>();
    t->id = id;
    t->req = std::move(req);
    t->maxBytes = maxAnswerBytes_;
    // Requests made while the app starts (before its first frame has run) wait for the next frame, so that
    // loading libcurl and its libraries does not delay the first scene on screen.
    if (!loadTried_ && rt().frameCount() <= 1) {
      waiting_.push_back(std::move(t));
      return id;
    }
    start(std::move(t));
    return id;
  }

  void cancel(int id) override {
    auto it = active_.find(id);
    if (it != active_.end()) {
      curl().multi_remove_handle(multi_, it->second->easy);
      active_.erase(it);
    }
    auto waiting = std::find_if(waiting_.begin(), waiting_.end(), [id](const auto& t) { return t->id == id; });
    if (waiting != waiting_.end()) waiting_.erase(waiting);
    cancelledLater_.push_back(id);
  }

 private:
  void start(std::unique_ptr<Transfer> t) {
    int id = t->id;
    if (!ready()) {
      failLater(std::move(t), "cannot load libcurl");
      return;
    }
    if (std::string why = prepare(*t); !why.empty()) {
      failLater(std::move(t), why);
      return;
    }
    if (curl().multi_add_handle(multi_, t->easy) != CURLM_OK) {
      failLater(std::move(t), "cannot start request");
      return;
    }
    active_[id] = std::move(t);
  }

  // libcurl is loaded when the first request starts; when it cannot be, every request completes as an error.
  bool ready() {
    if (!loadTried_) {
      loadTried_ = true;
      if (load_ && load_()) multi_ = curl().multi_init();
    }
    return multi_ != nullptr;
  }

  void ensurePoller() {
    if (pollerId_) return;
    std::weak_ptr<CurlHttp> weak = weak_from_this();
    pollerId_ = rt().addPoller([weak] {
      if (auto self = weak.lock()) self->poll();
    });
  }

  std::string prepare(Transfer& t) {
    const HttpRequest& r = t.req;
    if (std::string why = validateHttpRequest(r); !why.empty()) return why;
    if (r.bodyFile) {
      auto bytes = files::read(r.bodyFile->filename, r.bodyFile->baseDir);
      if (!bytes) return "cannot read " + r.bodyFile->filename;
      t.body = std::move(*bytes);
    } else {
      t.body = r.body;
    }
    if (r.downloadTo) {
      t.finalPath = pathFor(r.downloadTo->filename, r.downloadTo->baseDir);
      t.partPath = t.finalPath + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(t.id);
      t.out = fopen(t.partPath.c_str(), "wb");
      if (!t.out) {
        t.partPath.clear();
        return "cannot write " + r.downloadTo->filename;
      }
    }
    t.easy = curl().easy_init();
    if (!t.easy) return "cannot start request";
    CURL* e = t.easy;
    curl().easy_setopt(e, CURLOPT_URL, r.url.c_str());
    curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl().easy_setopt(e, CURLOPT_PRIVATE, static_cast<void*>(&t));
    curl().easy_setopt(e, CURLOPT_ERRORBUFFER, t.errbuf);
    // An address from outside data must not reach local files or other protocols, also through redirects.
    const char* protocols = "http,https";
    curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, protocols);
    curl().easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    curl().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl().easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    long timeout = r.timeoutMs > 0 ? r.timeoutMs : 90000;
    curl().easy_setopt(e, CURLOPT_TIMEOUT_MS, timeout);
    curl().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeout);
    // Refused before a byte of the body comes when the server announces a longer one.
    curl().easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.maxBytes));
    curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, onWrite);
    curl().easy_setopt(e, CURLOPT_WRITEDATA, static_cast<void*>(&t));
    curl().easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl().easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl().easy_setopt(e, CURLOPT_XFERINFODATA, static_cast<void*>(&t));
    if (r.method == "GET") {
      curl().easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else {
      if (r.method != "POST") curl().easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
      if (r.method == "POST" || !t.body.empty()) {
        curl_off_t len = static_cast<curl_off_t>(t.body.size());
        curl().easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, len);
        curl().easy_setopt(e, CURLOPT_POSTFIELDS, t.body.data());
      }
    }
    // curl adds "Expect: 100-continue" for big bodies, which costs a round trip our servers do not need.
    t.headers = curl().slist_append(t.headers, "Expect:");
    for (const auto& [k, v] : r.headers) {
      std::string line = v.empty() ? k + ";" : k + ": " + v;
      t.headers = curl().slist_append(t.headers, line.c_str());
    }
    curl().easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
    return "";
  }

  void failLater(std::unique_ptr<Transfer> t, std::string why) {
    std::shared_ptr<Transfer> shared(std::move(t));
    // Completions of refused requests still come on a later frame, like every other answer.
    lateFailures_.push_back({shared, std::move(why)});
  }

  static std::string describe(const std::string& url, const HttpEvent& ev) {
    return "an HTTP callback (request " + std::to_string(ev.requestId) + ", " + url + ", status " +
           std::to_string(ev.status) + ")";
  }

  static HttpEvent baseEvent(const Transfer& t) {
    HttpEvent ev;
    ev.requestId = t.id;
    ev.custom = t.req.custom;
    return ev;
  }

  void poll() {
    if (!waiting_.empty() && rt().frameCount() > 1) {
      std::vector<std::unique_ptr<Transfer>> waiting;
      waiting.swap(waiting_);
      for (auto& t : waiting) start(std::move(t));
    }
    std::vector<std::pair<std::shared_ptr<Transfer>, std::string>> failures;
    failures.swap(lateFailures_);
    std::vector<int> cancelled;
    cancelled.swap(cancelledLater_);
    auto isCancelled = [&](int id) { return std::find(cancelled.begin(), cancelled.end(), id) != cancelled.end(); };

    int running = 0;
    if (!active_.empty()) curl().multi_perform(multi_, &running);

    std::vector<std::unique_ptr<Transfer>> finished;
    std::vector<CURLcode> codes;
    int left = 0;
    while (CURLMsg* msg = multi_ ? curl().multi_info_read(multi_, &left) : nullptr) {
      if (msg->msg != CURLMSG_DONE) continue;
      void* priv = nullptr;
      curl().easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
      auto* t = static_cast<Transfer*>(priv);
      CURLcode code = msg->data.result;
      curl().multi_remove_handle(multi_, msg->easy_handle);
      auto it = active_.find(t->id);
      if (it == active_.end()) continue;
      finished.push_back(std::move(it->second));
      codes.push_back(code);
      active_.erase(it);
    }

    // Progress reports for transfers still moving. Snapshot first: a callback may start or cancel requests.
    std::vector<std::pair<std::function<void(const HttpEvent&)>, HttpEvent>> progress;
    for (auto& [id, t] : active_) {
      if (t->req.progress && t->now != t->reported) {
        t->reported = t->now;
        HttpEvent ev = baseEvent(*t);
        ev.phase = "progress";
        ev.bytesTransferred = t->now;
        ev.bytesEstimated = t->total;
        progress.emplace_back(t->req.progress, ev);
      }
    }
    for (auto& report : progress) {
      const HttpEvent& ev = report.second;
      guarded([&] { report.first(ev); },
              [&] { return "an HTTP progress callback (request " + std::to_string(ev.requestId) + ")"; });
    }

    for (auto& failure : failures) {
      const Transfer& t = *failure.first;
      if (isCancelled(t.id)) continue;
      HttpEvent ev = baseEvent(t);
      ev.isError = true;
      ev.errorMessage = failure.second;
      if (t.req.callback) guarded([&] { t.req.callback(ev); }, [&] { return describe(t.req.url, ev); });
    }
    for (size_t i = 0; i < finished.size(); ++i) {
      Transfer& t = *finished[i];
      HttpEvent ev = finish(t, codes[i]);
      if (t.req.callback) guarded([&] { t.req.callback(ev); }, [&] { return describe(t.req.url, ev); });
    }
  }

  HttpEvent finish(Transfer& t, CURLcode code) {
    HttpEvent ev = baseEvent(t);
    long status = 0;
    curl().easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    if (t.out) {
      if (fclose(t.out) != 0) t.writeFailed = true;
      t.out = nullptr;
    }
    if (code != CURLE_OK || status == 0) {
      ev.isError = true;
      ev.status = -1;
      ev.errorMessage = t.errbuf[0] ? t.errbuf : curl().easy_strerror(code);
      if (t.writeFailed) ev.errorMessage = "cannot write " + t.req.downloadTo->filename;
      if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        ev.errorMessage = "answer larger than " + std::to_string(t.maxBytes) + " bytes";
      t.received.clear();
      return ev;
    }
    ev.status = static_cast<int>(status);
    ev.bytesTransferred = ev.bytesEstimated = t.req.downloadTo ? files::sizePath(t.partPath) : t.received.size();
    if (!t.req.downloadTo) {
      ev.response = std::move(t.received);
      return ev;
    }
    // A download replaces its file only when a whole, good answer came; an error page never lands as the file.
    if (status >= 200 && status < 300) {
      if (::rename(t.partPath.c_str(), t.finalPath.c_str()) == 0) {
        t.partPath.clear();
        ev.response = t.req.downloadTo->filename;
        ev.responsePath = t.finalPath;
      } else {
        ev.isError = true;
        ev.errorMessage = "cannot write " + t.req.downloadTo->filename;
      }
    }
    return ev;
  }

  int64_t maxAnswerBytes_;
  CurlLoader load_;
  bool loadTried_ = false;
  CURLM* multi_ = nullptr;
  int pollerId_ = 0;
  int nextId_ = 1;
  std::map<int, std::unique_ptr<Transfer>> active_;
  std::vector<std::unique_ptr<Transfer>> waiting_;  // made before the first frame ran; started on the next
  std::vector<std::pair<std::shared_ptr<Transfer>, std::string>> lateFailures_;
  std::vector<int> cancelledLater_;
};

}  // namespace

std::shared_ptr<Http> makeCurlHttp(int64_t maxAnswerBytes) { return makeCurlHttpWith(maxAnswerBytes, loadCurl); }

std::shared_ptr<Http> makeCurlHttpWith(int64_t maxAnswerBytes, CurlLoader load) {
  return std::make_shared<CurlHttp>(maxAnswerBytes, load);
}

}  // namespace engine
