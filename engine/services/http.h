#pragma once
// HTTP requests: POST and GET with a text body, upload of a file's bytes, download into a file. Every completion
// and progress report is delivered on the loop thread; a time-out or a refused connection completes as an
// error with status -1 and never hangs.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/json.h"
#include "engine/paths.h"

namespace engine {

/// A file named by a plain file name in one of the base directories.
struct FileRef {
  std::string filename;                  ///< plain file name (no path); anything else is refused
  BaseDir baseDir = BaseDir::Temporary;  ///< the directory it lives in
};

/// What a request's callbacks are told.
struct HttpEvent {
  std::string name = "networkRequest";  ///< always "networkRequest"
  std::string phase = "ended";          ///< "ended" once at the end, "progress" while bytes move
  int status = -1;                      ///< the HTTP status, -1 when no answer came
  std::string response;                 ///< the body text; for a download the file name it was saved under
  std::string responsePath;             ///< for a download, the full path of the saved file
  bool isError = false;                 ///< true when no answer came (time-out, refused, bad request)
  std::string errorMessage;             ///< why, when isError
  int requestId = 0;                    ///< the id request() returned
  Json custom;                          ///< the request's custom value, handed back
  int64_t bytesTransferred = 0;         ///< bytes received so far (sent, for an upload still sending)
  int64_t bytesEstimated = 0;           ///< the expected total, 0 when unknown
};

/// One request.
struct HttpRequest {
  std::string method = "GET";                      ///< "GET" or "POST" (any upper-case token)
  std::string url;                                 ///< http:// or https:// address
  std::string body;                                ///< text body (POST)
  std::map<std::string, std::string> headers;      ///< extra headers
  int timeoutMs = 90000;                           ///< the whole request fails after this long
  std::optional<FileRef> bodyFile;                 ///< upload this file's bytes as the body
  std::optional<FileRef> downloadTo;               ///< save the answer's body into this file
  Json custom;                                     ///< handed back in every event
  std::function<void(const HttpEvent&)> callback;  ///< called once with phase "ended"
  std::function<void(const HttpEvent&)> progress;  ///< optional, called with phase "progress"
};

/// The HTTP client service.
class Http {
 public:
  virtual ~Http() = default;
  /// Starts a request and returns its id (never 0). The callback runs later, on the loop thread.
  virtual int request(HttpRequest req) = 0;
  /// Drops a request that has not completed; its callback is never called.
  virtual void cancel(int id) = 0;
};

/// The current runtime's HTTP client.
Http& http();

/// Checks a request before it is sent: an empty string when it may go, else why not (bad method, header with a
/// line break, file name with a path in it, address that is not http or https).
std::string validateHttpRequest(const HttpRequest& req);

/// Largest answer body kept by default (32 MB); the setting "httpMaxAnswerBytes" changes it.
inline constexpr int64_t kDefaultHttpMaxAnswerBytes = 32 * 1024 * 1024;

/// The real client on curl's multi interface, driven from a runtime poller. An answer body longer than
/// `maxAnswerBytes` (in memory or into a download's file) ends the request as an error (status -1).
std::shared_ptr<Http> makeCurlHttp(int64_t maxAnswerBytes = kDefaultHttpMaxAnswerBytes);

/// A test double: requests wait until the test completes or fails them.
class FakeHttp : public Http {
 public:
  /// A request the fake has received.
  struct Call {
    int id = 0;              ///< the id handed out
    HttpRequest request;     ///< what was asked
    bool done = false;       ///< completed, failed or cancelled
    bool cancelled = false;  ///< cancelled by the app
    std::string uploaded;    ///< the bytes of bodyFile when there was one (read at request time)
  };

  int request(HttpRequest req) override;
  void cancel(int id) override;

  /// Every request ever made, oldest first.
  const std::vector<Call>& calls() const { return calls_; }
  /// The requests not yet completed, oldest first.
  std::vector<const Call*> pending() const;
  /// The most recent request, or nullptr.
  const Call* last() const { return calls_.empty() ? nullptr : &calls_.back(); }
  /// The request with this id, or nullptr.
  const Call* find(int id) const;
  /// The oldest pending request whose url contains `part`, or nullptr.
  const Call* pendingWithUrl(const std::string& part) const;

  /// Answers a request now: a download writes `body` to its file when the status is 2xx. False when the id is
  /// unknown or already done.
  bool complete(int id, int status, const std::string& body = "");
  /// Fails a request now as a time-out or a refused connection would (status -1, isError).
  bool fail(int id, const std::string& message = "connection refused");
  /// Reports progress to the request's progress callback.
  bool reportProgress(int id, int64_t transferred, int64_t estimated);

 private:
  Call* findMutable(int id);
  std::vector<Call> calls_;
  int nextId_ = 1;
};

}  // namespace engine
