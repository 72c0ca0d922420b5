#pragma once
// Draws the display tree with SDL2's renderer: the stage, then the overlay, in device pixels.
//
// Works on any SDL_Renderer: the software renderer on an off-screen surface (headless, pixel-exact) or a
// window's renderer. Shapes are triangle meshes with a one-pixel transparent fringe for smooth edges; images,
// sprites and text are textures cached by file (images) or by text, font and pixel size (text), so a frame
// never reads a file or rasterises a glyph it has drawn before.
#include <memory>
#include <string>

#include "engine/display.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

/// The file format of a capture.
enum class ImageFormat { Png, Jpeg };

class Renderer {
 public:
  /// Draws with `sdl`, which the renderer does not own; the caller keeps it alive longer than the Renderer.
  explicit Renderer(SDL_Renderer* sdl);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// A software renderer drawing into an owned off-screen surface of the current screen's pixel size.
  static std::unique_ptr<Renderer> createHeadless();

  /// Clears to black and draws rt().stage() then rt().overlay() onto the renderer's own target (not presented).
  /// Pixels that later opaque drawing covers are left out, and so is the clear where the screen is covered;
  /// on a target that scales device pixels to a size of its own everything is cleared and drawn.
  void drawFrame();

  /// What the last drawFrame() left out.
  struct FrameStats {
    int drawn = 0;                ///< objects drawn whole
    int partly = 0;               ///< rects drawn only where they show
    int hidden = 0;               ///< objects left out: covered, or outside their clip
    long long clearedPixels = 0;  ///< pixels the clear painted
  };
  const FrameStats& lastFrameStats() const;

  /// Renders `object` (and everything below it) over `background` into an image file at device pixels.
  /// The image covers the object's content bounds; the object is drawn even when hidden, its parents' alpha and
  /// clipping do not apply. A JPEG is written opaque. False when nothing could be drawn or written.
  bool capture(const ObjectPtr& object, const std::string& path, Color background,
               ImageFormat format = ImageFormat::Jpeg);
  /// Renders the whole screen (stage and overlay over black) into a PNG file at device pixels.
  bool screenshot(const std::string& path);

  /// The SDL renderer drawn with.
  SDL_Renderer* sdl() const { return sdl_; }
  /// How many text lines have been rasterised so far (cache misses); cached lines do not count.
  int textRasterCount() const;
  /// Drops every cached texture (they are reloaded on the next draw).
  void clearCaches();
  /// Makes the texture for the picture at `path` now, when a prefetch of it at `width` x `height` is under
  /// way (prefetchImageFile), and lets the prefetch write the picture straight into it; its first draw waits
  /// for that rather than loading the file. Nothing happens without such a prefetch.
  void prepareImage(const std::string& path, int width, int height);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  SDL_Renderer* sdl_;
  SDL_Surface* ownedSurface_ = nullptr;
  SDL_Renderer* ownedRenderer_ = nullptr;
};

/// Effective opacity of an object on screen: its alpha multiplied by every parent's; 0 when hidden.
float effectiveAlpha(const DisplayObject& object);
/// True when the object and every parent are visible and it is on display.
bool effectivelyVisible(const DisplayObject& object);

}  // namespace engine
