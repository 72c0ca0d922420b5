#include "devpeer/settings.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "devpeer/codec.h"
#include "engine/json.h"

namespace devpeer {
namespace {

std::string unhashed(const nlohmann::json& doc, const char* key) { return b64unhash(engine::json::string(doc, key)); }

std::uint16_t port_of(const nlohmann::json& doc, const char* key, std::uint16_t fallback) {
  const auto& v = engine::json::member(doc, key);
  auto n = engine::json::numberOf(v);
  if (!n || *n < 1 || *n > 65535 || *n != std::trunc(*n)) return fallback;
  return static_cast<std::uint16_t>(*n);
}

}  // namespace

std::filesystem::path source_root() {
#ifdef DEVPEER_SOURCE_DIR
  return std::filesystem::path(DEVPEER_SOURCE_DIR);
#else
  return std::filesystem::current_path();
#endif
}

std::string url_path(const std::string& url) {
  auto scheme = url.find("://");
  std::size_t start = scheme == std::string::npos ? 0 : scheme + 3;
  auto slash = url.find('/', start);
  if (slash == std::string::npos) return "/";
  std::string path = url.substr(slash);
  auto q = path.find_first_of("?#");
  return q == std::string::npos ? path : path.substr(0, q);
}

PeerSettings load_settings(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read settings file " + file.string());
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  auto doc = engine::parseJsonReporting(text, error);
  if (!doc) throw std::runtime_error("settings file " + file.string() + " is not valid JSON: " + error);
  if (!doc->is_object()) throw std::runtime_error("settings file is not a JSON object: " + file.string());

  PeerSettings s;
  const nlohmann::json& d = *doc;
  std::string first = unhashed(d, "endpointFirst");
  std::string last = unhashed(d, "endpointLast");
  // The app joins the endpoint from two stored pieces around its version number.
  if (!first.empty() || !last.empty()) s.endpoint_path = url_path(first + "101" + last);
  if (auto v = unhashed(d, "requestUdidKey"); !v.empty()) s.udid_key = v;
  if (auto v = unhashed(d, "requestExtraKey"); !v.empty()) s.extra_key = v;
  s.backend_port = port_of(d, "devBackendPort", s.backend_port);
  s.signalling_port = port_of(d, "signallingPort", s.signalling_port);
  if (auto v = engine::json::string(d, "imageUploadUrl"); !v.empty()) s.upload_path = url_path(v);
  s.upload_key = engine::json::string(d, "imageUploadKey");
  return s;
}

}  // namespace devpeer
