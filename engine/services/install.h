#pragma once
// Puts every platform service into the current runtime: the real ones for the app, the fakes for tests.
#include "engine/services/settings.h"

namespace engine {

/// Provides the real services (curl HTTP, Beast WebSocket, window native controls, SDL sound, ...) configured
/// by `s`; the settings themselves are provided too.
void installRealServices(const Settings& s);

/// Provides the test doubles, each under its interface type and under its own type (so a test reaches
/// `rt().get<FakeHttp>()`), with `s` as the settings (by default the shipped settings file).
void installFakeServices(const Settings& s = Settings::loadFile(Settings::defaultFile()));

}  // namespace engine
