#pragma once
// The backend request client. Every call to the backend goes through network_request: it wraps the parameters
// in the app's envelope, posts it, and hands the answer to the caller only when the answer is good and the
// screen that asked is still the one shown. A failed call shows one standard alert; there is no retry.
//
// Envelope: the body is `name` "=" and the percent-encoded JSON of the parameters plus one extra field (key and
// udid key from the settings), the JSON scrambled with b64hash unless `hash` is false.
//
// What a callback receives is the HTTP client's completion event, engine::HttpEvent: callers read `response`
// (the answer text), and may read `status`, `phase`, `requestId` and `custom`.
#include <concepts>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "engine/json.h"
#include "engine/services/http.h"

namespace creator {

/// What a request callback is told: the HTTP completion event.
using ResponseEvent = engine::HttpEvent;
/// One callback of a request.
using ResponseHandler = std::function<void(const ResponseEvent&)>;

/// The callback of a request: a single function (called on success only), or the map form with `success` and
/// `failed` (told of a failure too). Empty: the answer is ignored.
struct RequestCallback {
  RequestCallback() = default;
  RequestCallback(std::nullptr_t) {}
  /// The single-function form.
  template <class F>
  requires std::invocable<F&, const ResponseEvent&> RequestCallback(F single) : success(std::move(single)) {}
  /// The map form.
  RequestCallback(ResponseHandler onSuccess, ResponseHandler onFailed)
      : success(std::move(onSuccess)), failed(std::move(onFailed)) {}

  ResponseHandler success;  ///< called with the event of a 200 answer (while the asking screen is current)
  ResponseHandler failed;   ///< called with the event of any other outcome, whatever screen is current
};

/// The options of a request.
struct RequestOptions {
  std::optional<std::string> nurl;  ///< post here instead of the default endpoint
  bool hash = true;                 ///< false sends the JSON without scrambling
  bool showErrorMsg = true;         ///< false: a failed call shows no alert
  bool dontCheckSession = false;    ///< true: the callback runs also after the asking screen has been left

  /// Reads the option map {nurl, hash, showErrorMsg, dontCheckSession}; absent keys keep their defaults.
  static RequestOptions fromJson(const engine::Json& options);
};

/// How long a request may take before it counts as failed, in ms.
constexpr int kRequestTimeoutMs = 90000;
/// The header of the alert a failed request shows.
inline constexpr const char* kRequestErrorHeader = "Oops!";
/// The message of that alert.
inline constexpr const char* kRequestErrorMessage =
    "Seems like there was an internet connection error, if this error is consistent double check your connection "
    "or try again in a few minutes.";

/// Sends the backend request `name` with `params` (an object; null for none) and returns at once with the HTTP
/// request id. Options given as a map go through RequestOptions::fromJson.
int network_request(const std::string& name, RequestCallback callback = {},
                    const engine::Json& params = engine::Json::object(), const RequestOptions& options = {});

/// The answer text of a response decoded as JSON through the bounded parser: a discarded value (neither object
/// nor array) for text that is not JSON or is nested too deeply. Every handler of a JSON answer reads it so.
engine::Json decodeAnswer(const ResponseEvent& event);

/// The envelope map for `params`: the extra field first, then the parameters, `udid` under the udid
/// key. Exposed for tests.
engine::Json requestEnvelope(const engine::Json& params);
/// The POST body for `name` and `params`. Exposed for tests.
std::string requestBody(const std::string& name, const engine::Json& params, bool hash);
/// Every byte other than an ASCII letter, digit or "_" as "%" and two hexadecimal digits.
std::string percentEncode(const std::string& text);

}  // namespace creator
