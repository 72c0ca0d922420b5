#include "engine/services/curl_loader.h"

#include <dlfcn.h>

namespace engine {
namespace {

template <typename Fn>
bool resolve(void* lib, const char* name, Fn& slot) {
  slot = reinterpret_cast<Fn>(::dlsym(lib, name));
  return slot != nullptr;
}

CurlApi loaded;

}  // namespace

namespace detail {

bool loadCurlFrom(const char* soname, CurlApi& api) {
  void* lib = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!lib) return false;
  CurlApi a;
  bool ok =
      resolve(lib, "curl_global_init", a.global_init) && resolve(lib, "curl_easy_init", a.easy_init) &&
      resolve(lib, "curl_easy_setopt", a.easy_setopt) && resolve(lib, "curl_easy_getinfo", a.easy_getinfo) &&
      resolve(lib, "curl_easy_cleanup", a.easy_cleanup) && resolve(lib, "curl_easy_strerror", a.easy_strerror) &&
      resolve(lib, "curl_slist_append", a.slist_append) && resolve(lib, "curl_slist_free_all", a.slist_free_all) &&
      resolve(lib, "curl_multi_init", a.multi_init) && resolve(lib, "curl_multi_add_handle", a.multi_add_handle) &&
      resolve(lib, "curl_multi_remove_handle", a.multi_remove_handle) &&
      resolve(lib, "curl_multi_perform", a.multi_perform) && resolve(lib, "curl_multi_info_read", a.multi_info_read) &&
      resolve(lib, "curl_multi_cleanup", a.multi_cleanup);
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
