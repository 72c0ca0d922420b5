#pragma once
// A small scene that shows what the engine draws until the app's own start-up takes over.

namespace app {

/// Puts the demo on the current runtime's stage: text, shapes, an image, a button that reacts to touches,
/// a spinner, a looping tween and the backend's HTTP status.
void showDemoScene();

}  // namespace app
