#include "core/creator/request.h"

#include <iostream>

#include "core/creator/alerts.h"
#include "core/creator/scramble.h"
#include "core/globals.h"

namespace creator {
namespace {

// Used only when the settings carry no udid key: the parameter then keeps its own name.
constexpr const char* kPlainUdidKey = "udid";

// The extra field carries the shared-state field that bears its key's name. Only text fields can be named.
engine::Json sharedField(const std::string& name) {
  const core::Globals& g = core::globals();
  const std::string* value = nullptr;
  if (name == "appToken")
    value = &g.appToken;
  else if (name == "udid")
    value = &g.udid;
  else if (name == "identifier")
    value = &g.identifier;
  else if (name == "pushtoken")
    value = &g.pushtoken;
  else if (name == "nickname")
    value = &g.nickname;
  if (!value || value->empty()) return nullptr;
  return *value;
}

}  // namespace

RequestOptions RequestOptions::fromJson(const engine::Json& options) {
  namespace json = engine::json;
  RequestOptions o;
  if (json::member(options, "nurl").is_string()) o.nurl = json::string(options, "nurl");
  o.hash = json::boolean(options, "hash", o.hash);
  o.showErrorMsg = json::boolean(options, "showErrorMsg", o.showErrorMsg);
  o.dontCheckSession = json::boolean(options, "dontCheckSession", o.dontCheckSession);
  return o;
}

engine::Json decodeAnswer(const ResponseEvent& event) { return engine::parseJson(event.response); }

engine::Json requestEnvelope(const engine::Json& params) {
  engine::Json map = engine::Json::object();
  std::string extraKey = requestExtraKey();
  if (!extraKey.empty()) {
    engine::Json extra = sharedField(extraKey);
    if (!extra.is_null()) map[extraKey] = extra;
  }
  if (!params.is_object()) {
    if (!params.is_null()) std::cout << "network_request: parameters that are not a map are not sent" << std::endl;
    return map;
  }
  std::string udidKey = requestUdidKey();
  if (udidKey.empty()) udidKey = kPlainUdidKey;
  // A parameter named like the extra field replaces it. `udid` is written last so that it is the one value under
  // the udid key even when a caller also names that key.
  for (const auto& [key, value] : params.items()) {
    if (key != "udid") map[key] = value;
  }
  if (engine::json::has(params, "udid")) map[udidKey] = engine::json::member(params, "udid");
  return map;
}

std::string percentEncode(const std::string& text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0f]);
    }
  }
  return out;
}

std::string requestBody(const std::string& name, const engine::Json& params, bool hash) {
  std::string json = requestEnvelope(params).dump();
  if (hash) json = b64hash(json);
  return name + "=" + percentEncode(json);
}

int network_request(const std::string& name, RequestCallback callback, const engine::Json& params,
                    const RequestOptions& options) {
  const int64_t session = core::globals().session;

  engine::HttpRequest req;
  req.method = "POST";
  req.url = options.nurl ? *options.nurl : appScriptFile();
  req.body = requestBody(name, params, options.hash);
  req.timeoutMs = kRequestTimeoutMs;
  req.callback = [session, callback = std::move(callback), showErrorMsg = options.showErrorMsg,
                  dontCheckSession = options.dontCheckSession](const engine::HttpEvent& ev) {
    if (ev.phase != "ended") return;
    if (ev.status == 200 && !ev.isError) {
      // The screen that asked may be gone; its answer must not touch what the next screen built.
      if (callback.success && (dontCheckSession || core::globals().session == session)) callback.success(ev);
      return;
    }
    if (callback.failed) callback.failed(ev);
    if (showErrorMsg) showAlert(kRequestErrorHeader, kRequestErrorMessage, {"Ok"});
  };
  return engine::http().request(std::move(req));
}

}  // namespace creator
