/*
 * Checks requests for both HTTP clients, finds the runtime's client and implements the one used in
 * tests. That client sends nothing: request() stores a record, and complete() or fail() later
 * marks it done and runs its callback before returning, while reportProgress() leaves it pending.
 * Records are never removed, so the done flag is what stops a second answer. A request is
 * validated in complete(), not in request(), so a bad one still gets an id and waits as pending.
 */
#include "engine/guard.h"
#include "engine/runtime.h"
#include "engine/services/files.h"
#include "engine/services/http.h"

namespace engine {

Http& http() { return rt().get<Http>(); }

std::string validateHttpRequest(const HttpRequest& req) {
  if (req.method.empty()) return "empty method";
  for (char c : req.method) {
    // Lower case is refused too: "get" fails at its first letter.
    if (c < 'A' || c > 'Z') return "bad method";
  }
  if (req.url.rfind("http://", 0) != 0 && req.url.rfind("https://", 0) != 0) return "only http and https addresses";
  for (char c : req.url) {
    if (c == '\r' || c == '\n' || c == '\0' || c == ' ') return "bad character in address";
  }
  for (const auto& [k, v] : req.headers) {
    if (k.empty()) return "empty header name";
    // A line break in a header would let one value add headers (or a body) of its own.
    for (char c : k) {
      // A colon would end the name early and push the rest of it into the value.
      if (c == '\r' || c == '\n' || c == ':' || c == '\0' || c == ' ') return "bad header name";
    }
    for (char c : v) {
      if (c == '\r' || c == '\n' || c == '\0') return "bad header value";
    }
  }
  if (req.bodyFile && !isPlainFileName(req.bodyFile->filename)) return "upload file name has a path in it";
  if (req.downloadTo && !isPlainFileName(req.downloadTo->filename)) return "download file name has a path in it";
  return "";
}

int FakeHttp::request(HttpRequest req) {
  Call call;
  call.id = nextId_++;
  if (req.bodyFile) {
    // A file that cannot be read leaves uploaded empty and the request pending, where the curl
    // client would end it with an error.
    if (auto bytes = files::read(req.bodyFile->filename, req.bodyFile->baseDir)) call.uploaded = *bytes;
  }
  call.request = std::move(req);
  calls_.push_back(std::move(call));
  return calls_.back().id;
}

void FakeHttp::cancel(int id) {
  if (Call* c = findMutable(id); c && !c->done) {
    c->done = true;
    c->cancelled = true;
  }
}

// The pointers lead into calls_, so the next request() may invalidate them when the vector grows.
std::vector<const FakeHttp::Call*> FakeHttp::pending() const {
  std::vector<const Call*> out;
  for (const auto& c : calls_) {
    if (!c.done) out.push_back(&c);
  }
  return out;
}

const FakeHttp::Call* FakeHttp::find(int id) const {
  for (const auto& c : calls_) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

FakeHttp::Call* FakeHttp::findMutable(int id) { return const_cast<Call*>(find(id)); }

const FakeHttp::Call* FakeHttp::pendingWithUrl(const std::string& part) const {
  for (const auto& c : calls_) {
    if (!c.done && c.request.url.find(part) != std::string::npos) return &c;
  }
  return nullptr;
}

bool FakeHttp::complete(int id, int status, const std::string& body) {
  Call* c = findMutable(id);
  if (!c || c->done) return false;
  // Set before the callback runs, so a callback that answers or cancels the same id finds it
  // already done.
  c->done = true;
  HttpEvent ev;
  ev.requestId = id;
  ev.custom = c->request.custom;
  ev.status = status;
  ev.bytesTransferred = ev.bytesEstimated = static_cast<int64_t>(body.size());
  if (std::string why = validateHttpRequest(c->request); !why.empty()) {
    ev.status = -1;
    ev.isError = true;
    ev.errorMessage = why;
  } else if (c->request.downloadTo) {
    const FileRef& to = *c->request.downloadTo;
    // Another status, such as 404, writes no file and is not an error: isError stays false and
    // response stays empty.
    if (status >= 200 && status < 300) {
      if (files::write(to.filename, to.baseDir, body)) {
        ev.response = to.filename;
        ev.responsePath = pathFor(to.filename, to.baseDir);
      } else {
        // The status is kept here, so an event can carry 200 and isError together.
        ev.isError = true;
        ev.errorMessage = "cannot write " + to.filename;
      }
    }
  } else {
    ev.response = body;
  }
  // Copy the callback out: it may make new requests, which can move the call records.
  auto cb = c->request.callback;
  std::string url = c->request.url;
  if (cb)
    guarded([&] { cb(ev); }, [&] { return "an HTTP callback (request " + std::to_string(id) + ", " + url + ")"; });
  return true;
}

bool FakeHttp::fail(int id, const std::string& message) {
  Call* c = findMutable(id);
  if (!c || c->done) return false;
  c->done = true;
  HttpEvent ev;
  ev.requestId = id;
  ev.custom = c->request.custom;
  ev.status = -1;
  ev.isError = true;
  ev.errorMessage = message;
  auto cb = c->request.callback;
  std::string url = c->request.url;
  if (cb)
    guarded([&] { cb(ev); }, [&] { return "an HTTP callback (request " + std::to_string(id) + ", " + url + ")"; });
  return true;
}

bool FakeHttp::reportProgress(int id, int64_t transferred, int64_t estimated) {
  Call* c = findMutable(id);
  // Also false when the request has no progress callback, even though it is still pending.
  if (!c || c->done || !c->request.progress) return false;
  HttpEvent ev;
  ev.phase = "progress";
  ev.requestId = id;
  ev.custom = c->request.custom;
  ev.bytesTransferred = transferred;
  ev.bytesEstimated = estimated;
  auto cb = c->request.progress;
  guarded([&] { cb(ev); }, [&] { return "an HTTP progress callback (request " + std::to_string(id) + ")"; });
  return true;
}

}  // namespace engine
