#pragma once
// The development backend: decodes the app's request envelope and answers from editable fixture files.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "devpeer/settings.h"

namespace devpeer {

class ChatRoom;

/// A line of console output; the executables print it, tests may swallow it.
using ConsoleSink = std::function<void(const std::string&)>;

/// One request as the backend received it.
struct RecordedRequest {
  /// Request name (form field name for the envelope, "file" or "getmcpeserverstatus" for GETs).
  std::string name;
  /// Decoded parameters with `udid` under its own name; the extra field is kept out (see `extra`).
  nlohmann::json params;
  /// Request target path without the query.
  std::string path;
  /// Receive time, UTC, ISO 8601.
  std::string time;
  /// Value of the opaque extra field, if any; held in memory only, never written to the log.
  std::optional<std::string> extra;
};

/// A fixed answer a test wants for one request name.
struct Answer {
  /// HTTP status to answer with.
  int status = 200;
  /// Body sent verbatim.
  std::string body;
};

/// An HTTP answer produced by the backend logic.
struct HttpReply {
  /// HTTP status.
  int status = 200;
  /// Content-Type header value.
  std::string content_type = "text/plain";
  /// Body bytes.
  std::string body;
};

/// How a backend is set up.
struct BackendOptions {
  /// Envelope keys and endpoint from the app's settings.
  PeerSettings settings;
  /// Folder with one "<request>.json" answer per request and "files/" for downloads.
  std::filesystem::path fixtures;
  /// When set, every request is appended to this file as one JSON line.
  std::filesystem::path log_file;
  /// Port to listen on, 0 for an ephemeral one.
  std::uint16_t port = 0;
  /// Console output; empty means standard error.
  ConsoleSink console;
  /// How many received requests are kept in memory (the log file gets them all).
  std::size_t memory_window = 1000;
};

/// Transport-free request handling; safe to call from several threads.
class BackendCore {
 public:
  /// Builds the logic for the given options.
  explicit BackendCore(BackendOptions options);

  /// Answers one HTTP request (method upper-case, target with query).
  HttpReply handle(const std::string& method, const std::string& target, const std::string& body);

  /// The requests received most recently (at most the memory window), oldest first.
  std::vector<RecordedRequest> requests() const;
  /// Forgets the received requests.
  void clear_requests();
  /// Makes `name` answer with `answer` instead of its fixture.
  void set_answer(const std::string& name, Answer answer);
  /// Drops every answer set with set_answer.
  void clear_answers();

  /// True when the request is an image upload, which needs its headers (handle_upload).
  bool is_upload(const std::string& method, const std::string& target) const;
  /// Answers an image upload; header names are given in lower case.
  HttpReply handle_upload(const std::map<std::string, std::string>& headers, const std::string& body);

 private:
  /// The answer to the request `name` with `params`: a set answer, else its fixture, else `fallback_body`.
  HttpReply answer_for(const std::string& name, const char* fallback_body,
                       const nlohmann::json& params = nlohmann::json::object());
  HttpReply serve_file(const std::string& relative);
  void record(RecordedRequest request);
  void say(const std::string& line) const;

  BackendOptions options_;
  mutable std::mutex mutex_;
  std::deque<RecordedRequest> requests_;
  std::map<std::string, Answer> answers_;
  std::shared_ptr<ChatRoom> chat_room_;  // the chat's messages and users, kept between requests
};

/// The backend on a loopback HTTP/1.1 listener, served from a thread of its own.
class BackendServer {
 public:
  /// Prepares a server; nothing listens before start().
  explicit BackendServer(BackendOptions options);
  /// Stops the server if it runs.
  ~BackendServer();
  BackendServer(const BackendServer&) = delete;
  BackendServer& operator=(const BackendServer&) = delete;

  /// Binds 127.0.0.1 and starts serving; returns the bound port. Throws when the port cannot be bound.
  std::uint16_t start();
  /// Closes the listener and every connection, then joins the serving thread.
  void stop();
  /// The bound port, 0 before start().
  std::uint16_t port() const;
  /// The request logic, for reading received requests and setting answers.
  BackendCore& core() { return core_; }

 private:
  struct Transport;
  BackendCore core_;
  std::uint16_t wanted_port_;
  std::unique_ptr<Transport> transport_;
};

}  // namespace devpeer
