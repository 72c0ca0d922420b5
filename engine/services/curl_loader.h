#pragma once
// libcurl, loaded on the first request rather than at process start. Linking it pulls in its TLS, Kerberos and
// LDAP chain (some thirty shared libraries), which the dynamic loader would resolve before the first frame even
// though most sessions make their first request later, or never. Only curl's headers are used at build time.
#include <curl/curl.h>

#include <cstdint>
#include <memory>

#include "engine/services/http.h"

namespace engine {

/// The libcurl functions the HTTP client calls, resolved from the shared library.
struct CurlApi {
  CURLcode (*global_init)(long flags) = nullptr;
  CURL* (*easy_init)() = nullptr;
  CURLcode (*easy_setopt)(CURL* easy, CURLoption option, ...) = nullptr;
  CURLcode (*easy_getinfo)(CURL* easy, CURLINFO info, ...) = nullptr;
  void (*easy_cleanup)(CURL* easy) = nullptr;
  const char* (*easy_strerror)(CURLcode code) = nullptr;
  curl_slist* (*slist_append)(curl_slist* list, const char* line) = nullptr;
  void (*slist_free_all)(curl_slist* list) = nullptr;
  CURLM* (*multi_init)() = nullptr;
  CURLMcode (*multi_add_handle)(CURLM* multi, CURL* easy) = nullptr;
  CURLMcode (*multi_remove_handle)(CURLM* multi, CURL* easy) = nullptr;
  CURLMcode (*multi_perform)(CURLM* multi, int* running) = nullptr;
  CURLMsg* (*multi_info_read)(CURLM* multi, int* left) = nullptr;
  CURLMcode (*multi_cleanup)(CURLM* multi) = nullptr;
};

/// Loads libcurl and initialises it globally, once; later calls return the same table. Returns nullptr when the
/// library is missing, lacks one of the functions, or fails to initialise.
const CurlApi* loadCurl();

/// The table loadCurl() filled. Only valid after loadCurl() returned non-null.
const CurlApi& curl();

/// How the HTTP client gets the table: loadCurl, or in tests a stand-in that returns loadCurl() or nullptr.
using CurlLoader = const CurlApi* (*)();

/// The curl HTTP client with its own loader; makeCurlHttp uses loadCurl. When the loader returns nullptr every
/// request completes, on a later frame, as an error.
std::shared_ptr<Http> makeCurlHttpWith(int64_t maxAnswerBytes, CurlLoader load);

namespace detail {
/// Fills `api` from the shared library `soname`; returns false (leaving nothing loaded) when it cannot.
bool loadCurlFrom(const char* soname, CurlApi& api);
}  // namespace detail

}  // namespace engine
