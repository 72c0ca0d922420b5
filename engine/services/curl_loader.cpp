/*
 * Opens libcurl at run time and collects its entry points in a table. loadCurl() does this once,
 * runs curl's global initialisation and publishes the table in one shared object. curl() returns
 * that object unchecked, with null pointers until a load has succeeded.
 */
#include "engine/services/curl_loader.h"

#include <dlfcn.h>

#include "engine/dl_symbol.h"

namespace engine {
namespace {

CurlApi loaded;

}  // namespace

namespace detail {

bool loadCurlFrom(const char* soname, CurlApi& api) {
  void* lib = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!lib) return false;
  // Lookups go into a local table that is copied out only when all of them succeed, so the
  // caller's table is untouched on failure.
  CurlApi a;
  bool ok = resolveSymbol(lib, "curl_global_init", a.global_init) &&
            resolveSymbol(lib, "curl_easy_init", a.easy_init) &&
            resolveSymbol(lib, "curl_easy_setopt", a.easy_setopt) &&
            resolveSymbol(lib, "curl_easy_getinfo", a.easy_getinfo) &&
            resolveSymbol(lib, "curl_easy_cleanup", a.easy_cleanup) &&
            resolveSymbol(lib, "curl_easy_strerror", a.easy_strerror) &&
            resolveSymbol(lib, "curl_slist_append", a.slist_append) &&
            resolveSymbol(lib, "curl_slist_free_all", a.slist_free_all) &&
            resolveSymbol(lib, "curl_multi_init", a.multi_init) &&
            resolveSymbol(lib, "curl_multi_add_handle", a.multi_add_handle) &&
            resolveSymbol(lib, "curl_multi_remove_handle", a.multi_remove_handle) &&
            resolveSymbol(lib, "curl_multi_perform", a.multi_perform) &&
            resolveSymbol(lib, "curl_multi_info_read", a.multi_info_read) &&
            resolveSymbol(lib, "curl_multi_cleanup", a.multi_cleanup);
  if (!ok) {
    ::dlclose(lib);
    return false;
  }
  // Kept loaded for the rest of the process: curl's global state and any handle outlive this call.
  api = a;
  return true;
}

}  // namespace detail

const CurlApi* loadCurl() {
  // The initialiser of a local static runs once even with concurrent callers, and its result is
  // kept: after a failure, later calls return nullptr without trying again.
  static const bool ok = [] {
    CurlApi a;
    if (!detail::loadCurlFrom("libcurl.so.4", a)) return false;
    if (a.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return false;
    loaded = a;
    return true;
  }();
  return ok ? &loaded : nullptr;
}

const CurlApi& curl() { return loaded; }

}  // namespace engine
