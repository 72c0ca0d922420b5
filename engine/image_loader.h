#pragma once
// Reading and writing picture files. PNGs, which every bundled picture is, go through libpng directly;
// SDL_image, with the JPEG, TIFF and WebP libraries it links, is opened only when the first other picture is
// read or the first JPEG written, so that the dynamic loader does not resolve them before the first frame.
#include <SDL.h>

#include <future>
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

/// What became of a prefetched picture handed a place to be written.
struct PrefetchWritten {
  bool ok = false;      ///< the picture was decoded and written
  bool opaque = false;  ///< every pixel written has full alpha
};

/// Hands a prefetch of `path` at `width` x `height` the pixels it is to be written into (32-bit ARGB8888 rows
/// of `pitch` bytes, `width` x `height`, left alone by the caller until the result is ready): the worker then
/// scales the decoded picture straight into them, on a few threads, rather than into a surface of its own.
/// For a texture's locked pixels, so that the first frame neither copies nor converts the launch picture.
/// Without such a prefetch (none started, another size, or already taken) the future is not valid and
/// nothing is written.
std::future<PrefetchWritten> writePrefetchedImage(const std::string& path, int width, int height, void* pixels,
                                                  int pitch);

/// Decodes a picture held in memory, as loadImageFile does.
SDL_Surface* loadImageMemory(const void* data, size_t size);

/// Writes `surface` as a PNG; false on failure.
bool savePngFile(SDL_Surface* surface, const std::string& path);

/// Writes `surface` as a JPEG of `quality` (0 to 100); false on failure, also when SDL_image is missing.
bool saveJpegFile(SDL_Surface* surface, const std::string& path, int quality);

}  // namespace engine
