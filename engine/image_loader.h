#pragma once
// Reading and writing picture files. PNGs, which every bundled picture is, go through libpng directly;
// SDL_image, with the JPEG, TIFF and WebP libraries it links, is opened only when the first other picture is
// read or the first JPEG written, so that the dynamic loader does not resolve them before the first frame.
#include <SDL.h>

#include <string>

namespace engine {

/// Decodes the picture at `path` into a new surface (PNG: 32-bit RGBA; other kinds as SDL_image gives them),
/// or nullptr when the file is missing or not a picture. The caller frees it with SDL_FreeSurface.
SDL_Surface* loadImageFile(const std::string& path);

/// Starts decoding the picture at `path` on a worker thread; the next loadImageFile(path) takes the result
/// rather than decoding again. With a size, the picture is also scaled (smoothly) to `width` x `height`
/// pixels there, the size it will be drawn at, so that drawing it is a plain copy. For the launch picture,
/// which would otherwise be decoded and scaled between the app's start-up and its first frame. A second call
/// for the same path does nothing.
void prefetchImageFile(const std::string& path, int width = 0, int height = 0);

/// Decodes a picture held in memory, as loadImageFile does.
SDL_Surface* loadImageMemory(const void* data, size_t size);

/// Writes `surface` as a PNG; false on failure.
bool savePngFile(SDL_Surface* surface, const std::string& path);

/// Writes `surface` as a JPEG of `quality` (0 to 100); false on failure, also when SDL_image is missing.
bool saveJpegFile(SDL_Surface* surface, const std::string& path, int quality);

}  // namespace engine
