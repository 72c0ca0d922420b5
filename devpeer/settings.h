#pragma once
// What the development peers read from the app's own settings file, so both sides agree on addresses and keys.
#include <cstdint>
#include <filesystem>
#include <string>

namespace devpeer {

/// Addresses and envelope keys shared with the app.
struct PeerSettings {
  /// Path part of the app's request endpoint, e.g. "/app/v101/request.php".
  std::string endpoint_path = "/app/v101/request.php";
  /// Name under which the app sends the parameter `udid`.
  std::string udid_key = "zuid";
  /// Name of the extra (opaque) field of every request.
  std::string extra_key = "appToken";
  /// Port of the development backend.
  std::uint16_t backend_port = 18080;
  /// Port of the signalling server.
  std::uint16_t signalling_port = 19132;
  /// Path part of the app's image upload address.
  std::string upload_path = "/app/uploadImage.php";
  /// The AUTHORIZE value an upload must carry; empty refuses every upload.
  std::string upload_key;
};

/// The repository root this build came from (settings/ and devpeer/fixtures/ live below it).
std::filesystem::path source_root();

/// Reads the settings file; keys that are missing keep their defaults. Throws std::runtime_error when the file
/// cannot be read or is not a JSON object.
PeerSettings load_settings(const std::filesystem::path& file);

/// Path part of an http(s) address ("/" when it has none).
std::string url_path(const std::string& url);

}  // namespace devpeer
