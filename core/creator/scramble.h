#pragma once
// The app's own base64 coder, the reversible scramble built on it, and the app's identity. The backend's
// addresses and the two request keys are settings stored in scrambled form; the getters here turn them back.
#include <string>

namespace creator {

/// Base64 (RFC 4648 alphabet) of the text's bytes, padded with "=" to a multiple of 4 characters.
std::string b64encode(const std::string& text);
/// The bytes of a base64 text. Characters outside the alphabet are skipped and every "=" is dropped, wherever
/// it stands; trailing bits that do not make a whole byte are dropped.
std::string b64decode(const std::string& text);
/// The scrambled form: the base64 text reversed, with its padding moved back to the end. "" stays "".
std::string b64hash(const std::string& text);
/// The text that b64hash scrambled. "" stays "".
std::string b64unhash(const std::string& text);

/// The bundle identifier, "com.tarvolin.pelloway".
std::string getAppIdentifier();
/// The edition flag: true for the paid edition.
bool getAppType();
/// The backend's base address: variant 1 (the default) is the first prefix and the site, any other value the
/// second prefix and the site. Both come from the settings.
std::string getSite(int variant = 1);

/// The app version that is part of the default request endpoint.
constexpr int kAppVersion = 101;
/// The default request endpoint: the first piece, the version and the last piece (pieces from the settings).
std::string appScriptFile();
/// The key of the request envelope's extra field (from the settings).
std::string requestExtraKey();
/// The key under which the parameter `udid` travels (from the settings).
std::string requestUdidKey();

}  // namespace creator
