#include "devpeer/settings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "devpeer/codec.h"

namespace devpeer {
namespace {

std::string unhashed(const nlohmann::json& doc, const char* key) {
  auto it = doc.find(key);
  if (it == doc.end() || !it->is_string()) return {};
  return b64unhash(it->get<std::string>());
}

std::uint16_t port_of(const nlohmann::json& doc, const char* key, std::uint16_t fallback) {
  auto it = doc.find(key);
  if (it == doc.end()) return fallback;
  long v = -1;
  if (it->is_number_integer()) {
    v = it->get<long>();
  } else if (it->is_string()) {
    try {
      v = std::stol(it->get<std::string>());
    } catch (const std::exception&) {
      v = -1;
    }
  }
  return (v > 0 && v < 65536) ? static_cast<std::uint16_t>(v) : fallback;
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
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read settings file " + file.string());
  auto doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object())
    throw std::runtime_error("settings file is not a JSON object: " + file.string());

  PeerSettings s;
  std::string first = unhashed(doc, "endpointFirst");
  std::string last = unhashed(doc, "endpointLast");
  // The app joins the endpoint from two stored pieces around its version number.
  if (!first.empty() || !last.empty()) s.endpoint_path = url_path(first + "101" + last);
  if (auto v = unhashed(doc, "requestUdidKey"); !v.empty()) s.udid_key = v;
  if (auto v = unhashed(doc, "requestExtraKey"); !v.empty()) s.extra_key = v;
  s.backend_port = port_of(doc, "devBackendPort", s.backend_port);
  s.signalling_port = port_of(doc, "signallingPort", s.signalling_port);
  return s;
}

}  // namespace devpeer
