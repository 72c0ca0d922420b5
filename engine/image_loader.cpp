#include "engine/image_loader.h"

#include <dlfcn.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <future>
#include <map>
#include <mutex>

#include "engine/dl_symbol.h"

namespace engine {
namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// The SDL_image functions used for pictures other than PNGs.
struct ImgApi {
  SDL_Surface* (*Load_RW)(SDL_RWops* src, int freesrc) = nullptr;
  int (*SaveJPG)(SDL_Surface* surface, const char* file, int quality) = nullptr;
};

const ImgApi* loadImg() {
  static ImgApi api;
  static const bool ok = [] {
    void* lib = ::dlopen("libSDL2_image-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      std::fprintf(stderr, "engine: SDL_image is missing; only PNG pictures can be read\n");
      return false;
    }
    ImgApi a;
    if (!resolveSymbol(lib, "IMG_Load_RW", a.Load_RW) || !resolveSymbol(lib, "IMG_SaveJPG", a.SaveJPG)) {
      ::dlclose(lib);
      return false;
    }
    api = a;  // kept loaded for the rest of the process
    return true;
  }();
  return ok ? &api : nullptr;
}

// A surface that owns `pixels` (allocated with SDL_malloc), so SDL_FreeSurface releases them. Made this way
// rather than with SDL_CreateRGBSurfaceWithFormat, which would clear a buffer that the decoder overwrites.
SDL_Surface* surfaceOwning(void* pixels, int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    SDL_free(pixels);
    return nullptr;
  }
  s->flags &= ~SDL_PREALLOC;
  return s;
}

SDL_Surface* decodePng(png_image& image, bool (*begin)(png_image&, const void*, size_t), const void* a, size_t b) {
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!begin(image, a, b)) return nullptr;
  image.format = PNG_FORMAT_RGBA;
  // Sized in 64 bits: libpng's own size macro multiplies in 32 and would wrap for a huge header.
  size_t bytes = size_t{image.width} * size_t{image.height} * 4;
  if (image.width == 0 || image.height == 0 || image.width > (1u << 20) || bytes > (size_t{1} << 30)) {
    png_image_free(&image);
    return nullptr;
  }
  void* pixels = SDL_malloc(bytes);
  if (!pixels) {
    png_image_free(&image);
    return nullptr;
  }
  if (!png_image_finish_read(&image, nullptr, pixels, 0, nullptr)) {
    SDL_free(pixels);
    png_image_free(&image);
    return nullptr;
  }
  return surfaceOwning(pixels, static_cast<int>(image.width), static_cast<int>(image.height));
}

bool beginFile(png_image& image, const void* path, size_t) {
  return png_image_begin_read_from_file(&image, static_cast<const char*>(path)) != 0;
}

bool beginMemory(png_image& image, const void* data, size_t size) {
  return png_image_begin_read_from_memory(&image, data, size) != 0;
}

bool startsWithPngSignature(const void* data, size_t size) {
  return size >= sizeof kPngSignature && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0;
}

SDL_Surface* loadWithSdlImage(SDL_RWops* rw) {
  const ImgApi* img = loadImg();
  if (!img) {
    SDL_RWclose(rw);
    return nullptr;
  }
  return img->Load_RW(rw, 1);
}

SDL_Surface* decodeFile(const std::string& path);

// `s` (consumed) scaled smoothly to w x h, or `s` itself when it has that size or cannot be scaled.
SDL_Surface* scaledTo(SDL_Surface* s, int w, int h) {
  if (!s || (s->w == w && s->h == h)) return s;
  SDL_Surface* src =
      s->format->format == SDL_PIXELFORMAT_RGBA32 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  // The stretch writes every pixel: no need for the cleared buffer SDL_CreateRGBSurfaceWithFormat would make.
  void* pixels = src ? SDL_malloc(size_t(w) * size_t(h) * 4) : nullptr;
  SDL_Surface* out = pixels ? surfaceOwning(pixels, w, h) : nullptr;
  if (out && SDL_SoftStretchLinear(src, nullptr, out, nullptr) != 0) {
    SDL_FreeSurface(out);
    out = nullptr;
  }
  if (src && src != s) SDL_FreeSurface(src);
  if (!out) return s;
  SDL_FreeSurface(s);
  return out;
}

// Pictures being decoded ahead of their first use, by path. A result nobody took is freed at exit.
struct Prefetched {
  std::mutex mu;
  std::map<std::string, std::future<SDL_Surface*>> pending;
  ~Prefetched() {
    for (auto& [path, f] : pending)
      if (SDL_Surface* s = f.get()) SDL_FreeSurface(s);
  }
};

Prefetched& prefetched() {
  static Prefetched p;
  return p;
}

}  // namespace

void prefetchImageFile(const std::string& path, int width, int height) {
  auto& p = prefetched();
  std::lock_guard lock(p.mu);
  if (p.pending.count(path)) return;
  p.pending.emplace(path, std::async(std::launch::async, [path, width, height] {
                      SDL_Surface* s = decodeFile(path);
                      return width > 0 && height > 0 ? scaledTo(s, width, height) : s;
                    }));
}

SDL_Surface* loadImageFile(const std::string& path) {
  std::future<SDL_Surface*> ahead;
  {
    auto& p = prefetched();
    std::lock_guard lock(p.mu);
    auto it = p.pending.find(path);
    if (it != p.pending.end()) {
      ahead = std::move(it->second);
      p.pending.erase(it);
    }
  }
  if (ahead.valid()) return ahead.get();
  return decodeFile(path);
}

namespace {

SDL_Surface* decodeFile(const std::string& path) {
  unsigned char head[sizeof kPngSignature] = {};
  size_t got = 0;
  {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    in.read(reinterpret_cast<char*>(head), sizeof head);
    got = static_cast<size_t>(in.gcount());
  }
  if (startsWithPngSignature(head, got)) {
    png_image image;
    return decodePng(image, beginFile, path.c_str(), 0);
  }
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  return rw ? loadWithSdlImage(rw) : nullptr;
}

}  // namespace

SDL_Surface* loadImageMemory(const void* data, size_t size) {
  if (!data || size == 0) return nullptr;
  if (startsWithPngSignature(data, size)) {
    png_image image;
    return decodePng(image, beginMemory, data, size);
  }
  if (size > static_cast<size_t>(INT32_MAX)) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  return rw ? loadWithSdlImage(rw) : nullptr;
}

bool savePngFile(SDL_Surface* surface, const std::string& path) {
  if (!surface) return false;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(rgba->w);
  image.height = static_cast<png_uint_32>(rgba->h);
  image.format = PNG_FORMAT_RGBA;
  SDL_LockSurface(rgba);
  int ok = png_image_write_to_file(&image, path.c_str(), 0, rgba->pixels, rgba->pitch, nullptr);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return ok != 0;
}

bool saveJpegFile(SDL_Surface* surface, const std::string& path, int quality) {
  if (!surface) return false;
  const ImgApi* img = loadImg();
  return img && img->SaveJPG(surface, path.c_str(), quality) == 0;
}

}  // namespace engine
