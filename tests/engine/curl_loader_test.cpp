/*
 * Checks the table of libcurl functions that is filled at run time, and what the HTTP client does
 * when no such table can be had. The loader test opens the real libcurl.so.4, so the machine
 * running it must have that library. The request tests hand the client a loader that returns
 * nothing and counts its calls, then step frames to see when the library is tried and when
 * callbacks arrive.
 */
#include "engine/services/curl_loader.h"

#include <optional>
#include <vector>

#include "services_fixture.h"

namespace {

// Shared by the tests below through a plain function, so each one sets it back to 0 before making
// its client.
int loads = 0;
const engine::CurlApi* missingCurl() {
  ++loads;
  return nullptr;
}

TEST(CurlLoader, FillsEveryEntryFromTheLibraryAndRefusesAMissingOne) {
  engine::CurlApi api;
  EXPECT_FALSE(engine::detail::loadCurlFrom("libzondrel-no-such-curl.so.4", api));
  // A failed load must leave the entries null, not half filled.
  EXPECT_EQ(api.easy_init, nullptr);

  ASSERT_TRUE(engine::detail::loadCurlFrom("libcurl.so.4", api));
  // The entries have different function types; casting them to one pointer type lets a single loop
  // check them all.
  const void* entries[] = {
      reinterpret_cast<const void*>(api.global_init),         reinterpret_cast<const void*>(api.easy_init),
      reinterpret_cast<const void*>(api.easy_setopt),         reinterpret_cast<const void*>(api.easy_getinfo),
      reinterpret_cast<const void*>(api.easy_cleanup),        reinterpret_cast<const void*>(api.easy_strerror),
      reinterpret_cast<const void*>(api.slist_append),        reinterpret_cast<const void*>(api.slist_free_all),
      reinterpret_cast<const void*>(api.multi_init),          reinterpret_cast<const void*>(api.multi_add_handle),
      reinterpret_cast<const void*>(api.multi_remove_handle), reinterpret_cast<const void*>(api.multi_perform),
      reinterpret_cast<const void*>(api.multi_info_read),     reinterpret_cast<const void*>(api.multi_cleanup),
  };
  for (const void* e : entries) EXPECT_NE(e, nullptr);
  // Calls through the table, which shows that an entry is not just non-null but the right
  // function.
  EXPECT_STREQ(api.easy_strerror(CURLE_OK), "No error");

  const engine::CurlApi* once = engine::loadCurl();
  ASSERT_NE(once, nullptr);
  // The table is made once: later calls, and curl(), give the same address.
  EXPECT_EQ(engine::loadCurl(), once);
  EXPECT_EQ(&engine::curl(), once);
}

class CurlLoaderHttp : public svc::ServiceTest {};

// Without the library every request still completes, once, as an error on a later frame; the library is tried
// once, and not before a request needs it.
TEST_F(CurlLoaderHttp, WithoutTheLibraryEveryRequestCompletesAsAnError) {
  loads = 0;
  auto http = engine::makeCurlHttpWith(1024, missingCurl);
  // Frames without a request must not touch the loader.
  for (int i = 0; i < 3; ++i) rt_->step();
  EXPECT_EQ(loads, 0);

  std::vector<engine::HttpEvent> got;
  for (const char* url : {"http://127.0.0.1:1/a", "http://127.0.0.1:1/b"}) {
    engine::HttpRequest req;
    req.url = url;
    req.callback = [&](const engine::HttpEvent& e) { got.push_back(e); };
    http->request(req);
  }
  // The failure is not reported from inside request(), so a caller is never called back before it
  // has the id.
  EXPECT_TRUE(got.empty());
  for (int i = 0; i < 3; ++i) rt_->step();
  ASSERT_EQ(got.size(), 2u);
  for (const auto& e : got) {
    EXPECT_TRUE(e.isError);
    EXPECT_EQ(e.status, -1);
    EXPECT_EQ(e.errorMessage, "cannot load libcurl");
  }
  // Ids are handed out one after the other, and the answers arrive in the order the requests were
  // made.
  EXPECT_EQ(got[0].requestId + 1, got[1].requestId);
  // The first failure is remembered: two requests, one attempt.
  EXPECT_EQ(loads, 1);
}

// A request made while the app starts waits for the frame after the first one; cancelled while waiting, it
// never answers.
TEST_F(CurlLoaderHttp, ARequestMadeBeforeTheFirstFrameStartsOnTheNextFrame) {
  loads = 0;
  auto http = engine::makeCurlHttpWith(1024, missingCurl);
  std::optional<engine::HttpEvent> kept;
  int cancelledCalls = 0;
  engine::HttpRequest req;
  req.url = "http://127.0.0.1:1/kept";
  req.callback = [&](const engine::HttpEvent& e) { kept = e; };
  http->request(req);
  req.url = "http://127.0.0.1:1/cancelled";
  req.callback = [&](const engine::HttpEvent&) { ++cancelledCalls; };
  // Cancelled by its id before any frame has run, so it is still waiting at this point.
  http->cancel(http->request(req));

  rt_->step();  // the first frame: nothing loaded yet
  EXPECT_EQ(loads, 0);
  EXPECT_FALSE(kept.has_value());
  rt_->step();
  EXPECT_EQ(loads, 1);
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->errorMessage, "cannot load libcurl");
  // Extra frames give the cancelled request time to answer by mistake before the count is checked.
  for (int i = 0; i < 3; ++i) rt_->step();
  EXPECT_EQ(cancelledCalls, 0);
}

}  // namespace
