/*
 * Runs the curl client against a small server on a thread of the test process, so requests cross
 * real sockets. A test starts a server, sends a request through run(), which steps the runtime
 * until the callback fires, and then compares the event with what the server recorded. The
 * recorded request is shared between the server thread and the test, so it is guarded by a mutex.
 * The last test also drives the fake client, which must treat a throwing callback the same way.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <mutex>

#include "engine/services/files.h"
#include "engine/services/http.h"
#include "services_fixture.h"

namespace {

// A tiny blocking HTTP/1.1 server on 127.0.0.1: one request per connection, a canned answer, or none at all
// (`silent`) to make the client time out. Without `withLength` the body's end is only the connection's end.
class TinyServer {
 public:
  // The last request received, split at the blank line; neither part includes that separator.
  struct Seen {
    std::string head;  // request line and headers
    std::string body;
  };

  TinyServer(int status, std::string body, bool silent = false, bool withLength = true)
      : status_(status), body_(std::move(body)), silent_(silent), withLength_(withLength) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // The port stays zero, so the system picks a free one at bind and getsockname reads it back.
    // Servers can then exist side by side without agreeing on a number.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    ::listen(fd_, 4);
    // Started last: the thread uses the listening socket and the members declared after it, all of
    // which are ready by the time the constructor body runs.
    thread_ = std::thread([this] { serve(); });
  }
  // The flag is set before the socket is shut down, so a loop that wakes up sees it. The thread
  // must be joined before the members it uses are destroyed. In silent mode the join also waits
  // for the client to close its connection, because the flag alone does not wake a blocked recv.
  ~TinyServer() {
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }
  std::string url(const std::string& path = "/x") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // Returns a copy taken under the lock, so the caller can inspect it while the server thread goes
  // on.
  Seen seen() {
    std::lock_guard<std::mutex> l(m_);
    return seen_;
  }

 private:
  void serve() {
    while (!stop_) {
      int c = ::accept(fd_, nullptr, nullptr);
      // Shutting down the listening socket in the destructor makes accept fail, which ends the
      // thread.
      if (c < 0) return;
      std::string in;
      char buf[4096];
      size_t headEnd = std::string::npos;
      size_t want = 0;
      // A request may arrive in several pieces, so reading goes on until the headers and the
      // announced body are complete, or the client closes.
      while (true) {
        ssize_t n = ::recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        in.append(buf, static_cast<size_t>(n));
        if (headEnd == std::string::npos && (headEnd = in.find("\r\n\r\n")) != std::string::npos) {
          auto p = in.find("Content-Length: ");
          // The 16 skips "Content-Length: ", matched in exactly this spelling. Without that header
          // no body is expected, and the request ends at the blank line.
          want = p == std::string::npos ? 0 : std::stoul(in.substr(p + 16));
        }
        // The 4 is the length of the blank-line separator. With headers ending at offset 100 and a
        // 17-byte body, reading stops once 121 bytes are in.
        if (headEnd != std::string::npos && in.size() >= headEnd + 4 + want) break;
      }
      {
        // Recorded before the answer goes out, so a test that has received its answer finds the
        // request in seen(). The inner block releases the lock before the send or the silent wait.
        std::lock_guard<std::mutex> l(m_);
        seen_.head = in.substr(0, headEnd);
        seen_.body = headEnd == std::string::npos ? "" : in.substr(headEnd + 4);
      }
      if (silent_) {
        // Hold the connection open without a word until the test ends it.
        while (!stop_ && ::recv(c, buf, sizeof buf, 0) > 0) {
        }
      } else {
        // Without the length header the client learns the body's size only when the connection
        // closes, so a limit has to be applied while the bytes arrive.
        std::string length = withLength_ ? "Content-Length: " + std::to_string(body_.size()) + "\r\n" : "";
        std::string out =
            "HTTP/1.1 " + std::to_string(status_) + " X\r\n" + length + "Connection: close\r\n\r\n" + body_;
        ::send(c, out.data(), out.size(), MSG_NOSIGNAL);
      }
      ::close(c);
    }
  }

  int status_;
  std::string body_;
  bool silent_;
  bool withLength_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex m_;
  Seen seen_;
};

class ServicesHttp : public svc::ServiceTest {
 protected:
  // Small enough that the tests can go past it with bodies of at most 256 KB.
  static constexpr int64_t kLimit = 64 * 1024;
  void SetUp() override {
    // The base comes first, since it creates the runtime whose frames pumpUntil() steps. TearDown
    // goes the other way round and drops the client while the runtime still exists.
    ServiceTest::SetUp();
    http_ = engine::makeCurlHttp(kLimit);
  }
  void TearDown() override {
    http_.reset();
    ServiceTest::TearDown();
  }
  // Sends and waits for the "ended" event.
  engine::HttpEvent run(engine::HttpRequest req) {
    // Empty until the callback has fired, which is what the wait below tests. The callback set
    // here replaces one the caller may have put in the request.
    std::optional<engine::HttpEvent> got;
    int calls = 0;
    req.callback = [&](const engine::HttpEvent& e) {
      got = e;
      ++calls;
    };
    int id = http_->request(std::move(req));
    EXPECT_TRUE(pumpUntil([&] { return got.has_value(); }));
    // A few more frames: a second completion would be a fault.
    for (int i = 0; i < 3; ++i) rt_->step();
    EXPECT_EQ(calls, 1);
    if (got) {
      EXPECT_EQ(got->requestId, id);
    }
    // If no event came, the wait has already recorded a failure, and a default event lets the
    // calling test run on to its own checks.
    return got.value_or(engine::HttpEvent{});
  }
  std::shared_ptr<engine::Http> http_;
};

TEST_F(ServicesHttp, PostSendsBodyAndHeadersAndReturnsTheAnswer) {
  TinyServer server(200, "Success");
  engine::HttpRequest req;
  req.method = "POST";
  req.url = server.url("/api/index.php");
  req.body = "getAppInfo=%7B%7D";
  req.headers["USERID"] = "42";
  req.custom = {{"tag", "mine"}};
  auto ev = run(req);
  EXPECT_FALSE(ev.isError);
  EXPECT_EQ(ev.status, 200);
  EXPECT_EQ(ev.response, "Success");
  EXPECT_EQ(ev.custom["tag"], "mine");
  EXPECT_EQ(ev.phase, "ended");
  auto seen = server.seen();
  EXPECT_EQ(seen.head.rfind("POST /api/index.php HTTP/1.1", 0), 0u) << seen.head;
  EXPECT_NE(seen.head.find("USERID: 42"), std::string::npos);
  EXPECT_EQ(seen.body, "getAppInfo=%7B%7D");
}

TEST_F(ServicesHttp, UploadSendsTheFileBytesWithCustomHeaders) {
  TinyServer server(200, "uploaded");
  // The explicit length of 13 keeps the two zero bytes; a plain literal would end at the first.
  // The upload must treat the file as binary and not as text.
  std::string bytes("\xFF\xD8\x00\x01jpeg\x00tail", 13);
  ASSERT_TRUE(engine::files::write("capture.jpg", engine::BaseDir::Temporary, bytes));
  engine::HttpRequest req;
  req.method = "POST";
  req.url = server.url("/upload.php");
  req.bodyFile = engine::FileRef{"capture.jpg", engine::BaseDir::Temporary};
  req.headers = {{"UPLOADIMAGETYPE", "avatar"}, {"filename", "capture.jpg"}};
  auto ev = run(req);
  EXPECT_EQ(ev.status, 200);
  auto seen = server.seen();
  EXPECT_EQ(seen.body, bytes);
  EXPECT_NE(seen.head.find("UPLOADIMAGETYPE: avatar"), std::string::npos);
  EXPECT_NE(seen.head.find("filename: capture.jpg"), std::string::npos);
}

TEST_F(ServicesHttp, DownloadWritesTheFileOnlyForAGoodAnswer) {
  struct Case {
    int status;
    bool fileExpected;
  };
  for (Case c : {Case{200, true}, Case{404, false}}) {
    SCOPED_TRACE(c.status);
    TinyServer server(c.status, "PNGDATA");
    // Clears the file from the previous round, so that the existence check below speaks for this
    // answer alone.
    engine::files::remove("av.png", engine::BaseDir::Temporary);
    engine::HttpRequest req;
    req.url = server.url("/pelloway/avatars/1.png?t=5");
    req.downloadTo = engine::FileRef{"av.png", engine::BaseDir::Temporary};
    auto ev = run(req);
    // A 404 is still an answer: isError stays false and the status tells the outcome. Only the
    // file is withheld.
    EXPECT_FALSE(ev.isError);
    EXPECT_EQ(ev.status, c.status);
    EXPECT_EQ(engine::files::exists("av.png", engine::BaseDir::Temporary), c.fileExpected);
    if (c.fileExpected) {
      EXPECT_EQ(engine::files::read("av.png", engine::BaseDir::Temporary).value_or(""), "PNGDATA");
      // For a download the response holds the file's name, not its content.
      EXPECT_EQ(ev.response, "av.png");
    }
    // No side file is left behind either way.
    EXPECT_EQ(engine::files::list(engine::BaseDir::Temporary).size(), c.fileExpected ? 1u : 0u);
  }
}

TEST_F(ServicesHttp, NoAnswerCompletesAsAnErrorWithStatusMinusOne) {
  TinyServer silent(200, "", /*silent=*/true);
  // A port that was open a moment ago and is closed now refuses the connection.
  int closedPort;
  {
    TinyServer gone(200, "");
    closedPort = std::stoi(gone.url().substr(17));
  }
  struct Case {
    const char* name;
    std::string url;
  };
  for (const Case& c :
       {Case{"time-out", silent.url()}, Case{"refused", "http://127.0.0.1:" + std::to_string(closedPort) + "/x"}}) {
    SCOPED_TRACE(c.name);
    engine::HttpRequest req;
    req.url = c.url;
    // Far below the roughly 3 s that pumpUntil() waits, so the client's own time-out is what ends
    // the silent case.
    req.timeoutMs = 300;
    auto ev = run(req);
    EXPECT_TRUE(ev.isError);
    EXPECT_EQ(ev.status, -1);
    EXPECT_FALSE(ev.errorMessage.empty());
  }
}

// Each case takes a well-formed request and spoils one thing in it. A refusal must still arrive
// through the callback as an error with status -1, like a failed transfer; otherwise run() would
// wait in vain.
TEST_F(ServicesHttp, RequestsThatWouldEscapeTheirBoundsAreRefused) {
  struct Case {
    const char* name;
    std::function<void(engine::HttpRequest&)> spoil;
  };
  const Case cases[] = {
      {"download name with a path",
       [](auto& r) {
         r.downloadTo = engine::FileRef{"../evil", engine::BaseDir::Temporary};
       }},
      {"upload name with a path",
       [](auto& r) {
         r.bodyFile = engine::FileRef{"/etc/passwd", engine::BaseDir::Temporary};
       }},
      {"header with a line break", [](auto& r) { r.headers["filename"] = "a\r\nX-Evil: 1"; }},
      {"file address", [](auto& r) { r.url = "file:///etc/passwd"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::HttpRequest req;
    req.url = "http://127.0.0.1:9/x";
    c.spoil(req);
    auto ev = run(req);
    EXPECT_TRUE(ev.isError);
    EXPECT_EQ(ev.status, -1);
  }
}

TEST_F(ServicesHttp, CancelledRequestNeverCallsBack) {
  TinyServer server(200, "late");
  bool called = false;
  engine::HttpRequest req;
  req.url = server.url();
  req.callback = [&](const engine::HttpEvent&) { called = true; };
  int id = http_->request(req);
  http_->cancel(id);
  // Fifty frames of at least 1 ms each give the server's answer time to arrive, so a callback that
  // was still connected would have a chance to fire.
  for (int i = 0; i < 50; ++i) {
    rt_->step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FALSE(called);
}

// The limit is inclusive: 65536 bytes pass and 65537 fail. The cases cover a length known from the
// header, one found out only while reading, and a body going to a file.
TEST_F(ServicesHttp, AnswerLongerThanTheLimitEndsAsAnError) {
  struct Case {
    const char* name;
    size_t size;
    bool withLength;
    bool download;
    bool error;
  };
  const Case cases[] = {
      {"announced and too long", kLimit + 1, true, false, true},
      {"unannounced and too long", kLimit * 4, false, false, true},
      {"download too long", kLimit * 4, false, true, true},
      {"exactly the limit", kLimit, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TinyServer server(200, std::string(c.size, 'x'), false, c.withLength);
    engine::HttpRequest req;
    req.url = server.url();
    if (c.download) req.downloadTo = engine::FileRef{"big.bin", engine::BaseDir::Temporary};
    auto ev = run(req);
    EXPECT_EQ(ev.isError, c.error);
    if (c.error) {
      EXPECT_EQ(ev.status, -1);
      // The part received before the limit was hit is not handed over.
      EXPECT_TRUE(ev.response.empty());
      EXPECT_NE(ev.errorMessage.find("larger than"), std::string::npos) << ev.errorMessage;
      // Neither the file nor a side file is left behind.
      EXPECT_TRUE(engine::files::list(engine::BaseDir::Temporary).empty());
    } else {
      EXPECT_EQ(ev.status, 200);
      EXPECT_EQ(ev.response.size(), c.size);
    }
  }
}

TEST_F(ServicesHttp, ACallbackThatThrowsIsReportedAndTheLoopGoesOn) {
  TinyServer server(200, "Success");
  struct Client {
    const char* name;
    std::function<void(engine::HttpRequest)> send;
  };
  auto fake = std::make_shared<engine::FakeHttp>();
  const Client clients[] = {
      {"curl", [&](engine::HttpRequest r) { http_->request(std::move(r)); }},
      {"fake",
       [&](engine::HttpRequest r) {
         // The fake has no server behind it, so the test completes each request by hand with the
         // same status and body that the server gives.
         int id = fake->request(std::move(r));
         fake->complete(id, 200, "Success");
       }},
  };
  for (const Client& c : clients) {
    SCOPED_TRACE(c.name);
    // Capture starts before the first request and ends after the wait, so it covers the report
    // whichever frame prints it.
    testing::internal::CaptureStderr();
    int after = 0;
    engine::HttpRequest bad;
    bad.url = server.url("/first");
    bad.callback = [](const engine::HttpEvent&) { throw std::runtime_error("answer boom"); };
    c.send(bad);
    engine::HttpRequest good;
    good.url = server.url("/second");
    // Counts only a 200 answer, so the wait below succeeds only if the second request completes
    // normally after the first callback threw.
    good.callback = [&](const engine::HttpEvent& e) { after += e.status == 200; };
    c.send(good);
    bool done = pumpUntil([&] { return after == 1; });
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(done);
    EXPECT_NE(out.find("HTTP callback (request"), std::string::npos) << out;
    // The report must name the request's address as well as the exception's text, so that a
    // failing callback can be traced to its request.
    EXPECT_NE(out.find("/first"), std::string::npos) << out;
    EXPECT_NE(out.find("answer boom"), std::string::npos) << out;
  }
}

}  // namespace
