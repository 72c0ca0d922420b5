#include "engine/image_loader.h"

#include <dlfcn.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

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
SDL_Surface* surfaceOwning(void* pixels, int w, int h, Uint32 format = SDL_PIXELFORMAT_RGBA32) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, format);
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

// One axis of a smooth scaling: for each target pixel, the two source pixels it lies between and the weight
// (0 to 256) of the second. Pixel centres map onto pixel centres; the ends are clamped.
struct Tap {
  int i0 = 0, i1 = 0;
  int f = 0;
};

std::vector<Tap> tapsFor(int from, int to) {
  std::vector<Tap> taps(static_cast<size_t>(to));
  double step = static_cast<double>(from) / to;
  for (int d = 0; d < to; ++d) {
    double pos = std::clamp((d + 0.5) * step - 0.5, 0.0, static_cast<double>(from - 1));
    int i0 = static_cast<int>(pos);
    taps[static_cast<size_t>(d)] = {i0, std::min(i0 + 1, from - 1), static_cast<int>(std::lround((pos - i0) * 256))};
  }
  return taps;
}

// Source row `i` of the RGBA32 `src` scaled smoothly along the row into `w` ARGB8888 pixels at `to`.
void scaleAlong(const SDL_Surface* src, int i, const std::vector<Tap>& xs, Uint32* to) {
  const auto* px = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) +
                                                   static_cast<ptrdiff_t>(i) * src->pitch);  // 0xAABBGGRR
  for (size_t x = 0; x < xs.size(); ++x) {
    const Tap& tx = xs[x];
    const Uint32 p = px[tx.i0], q = px[tx.i1];
    const Uint32 fx = static_cast<Uint32>(tx.f), gx = 256 - fx;
    // Two channels at a time, each in 16 bits: red and blue, then green and alpha.
    Uint32 rb = (((p & 0x00FF00FFu) * gx + (q & 0x00FF00FFu) * fx + 0x00800080u) >> 8) & 0x00FF00FFu;
    Uint32 ga = (((p >> 8) & 0x00FF00FFu) * gx + ((q >> 8) & 0x00FF00FFu) * fx + 0x00800080u) & 0xFF00FF00u;
    to[x] = ga | (rb & 0xFFu) << 16 | rb >> 16;
  }
}

// Rows [y0, y1) of the RGBA32 `src` scaled smoothly into ARGB8888 `out`: each source row needed is scaled
// along the row once, and each target row blends the two scaled rows around it. True when every pixel written
// is opaque.
bool scaleRows(const SDL_Surface* src, const std::vector<Tap>& xs, const std::vector<Tap>& ys, int y0, int y1,
               Uint8* out, int pitch) {
  const size_t w = xs.size();
  std::vector<Uint32> rows[2] = {std::vector<Uint32>(w), std::vector<Uint32>(w)};
  int held[2] = {-1, -1};  // the source row each of `rows` holds
  auto along = [&](int i) -> const Uint32* {
    for (int k = 0; k < 2; ++k)
      if (held[k] == i) return rows[k].data();
    // Rows are asked for in rising order: the lower of the two held is the one no longer needed.
    int k = held[0] < held[1] ? 0 : 1;
    scaleAlong(src, i, xs, rows[k].data());
    held[k] = i;
    return rows[k].data();
  };
  Uint32 alpha = 0xFF000000u;
  for (int y = y0; y < y1; ++y) {
    const Tap& ty = ys[static_cast<size_t>(y)];
    auto* row = reinterpret_cast<Uint32*>(out + static_cast<ptrdiff_t>(y) * pitch);
    const Uint32* top = along(ty.i0);
    if (ty.f == 0) {
      for (size_t x = 0; x < w; ++x) alpha &= row[x] = top[x];
      continue;
    }
    const Uint32* bottom = along(ty.i1);
    const auto* a = reinterpret_cast<const Uint8*>(top);
    const auto* b = reinterpret_cast<const Uint8*>(bottom);
    auto* o = reinterpret_cast<Uint8*>(row);
    const unsigned fy = static_cast<unsigned>(ty.f), gy = 256 - fy;
    for (size_t k = 0; k < w * 4; ++k) o[k] = static_cast<Uint8>((a[k] * gy + b[k] * fy + 128) >> 8);
    for (size_t x = 0; x < w; ++x) alpha &= row[x];
  }
  return (alpha & 0xFF000000u) == 0xFF000000u;
}

// `s` scaled smoothly to w x h ARGB8888 pixels at `out`, in bands of rows on a few threads.
PrefetchWritten scaleInto(SDL_Surface* s, int w, int h, void* out, int pitch) {
  PrefetchWritten r;
  if (!s || w <= 0 || h <= 0 || s->w <= 0 || s->h <= 0) return r;
  SDL_Surface* src =
      s->format->format == SDL_PIXELFORMAT_RGBA32 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  if (!src) return r;
  if (SDL_MUSTLOCK(src)) SDL_LockSurface(src);
  std::vector<Tap> xs = tapsFor(src->w, w), ys = tapsFor(src->h, h);
  unsigned cores = std::thread::hardware_concurrency();
  int bands = std::clamp(static_cast<int>(cores / 2), 1, 4);
  std::vector<char> opaque(static_cast<size_t>(bands), 0);
  auto band = [&](int i) {
    opaque[static_cast<size_t>(i)] =
        scaleRows(src, xs, ys, h * i / bands, h * (i + 1) / bands, static_cast<Uint8*>(out), pitch);
  };
  std::vector<std::thread> helpers;
  for (int i = 1; i < bands; ++i) {
    try {
      helpers.emplace_back(band, i);
    } catch (const std::system_error&) {
      band(i);  // no thread to be had: this one does the band
    }
  }
  band(0);
  for (auto& t : helpers) t.join();
  if (SDL_MUSTLOCK(src)) SDL_UnlockSurface(src);
  if (src != s) SDL_FreeSurface(src);
  r.ok = true;
  r.opaque = std::all_of(opaque.begin(), opaque.end(), [](char o) { return o != 0; });
  return r;
}

// `s` (consumed) scaled smoothly to a new w x h ARGB8888 surface, or `s` itself when it has that size or
// cannot be scaled.
SDL_Surface* scaledTo(SDL_Surface* s, int w, int h) {
  if (!s || (s->w == w && s->h == h) || w <= 0 || h <= 0) return s;
  // The scaling writes every pixel: no need for the cleared buffer SDL_CreateRGBSurfaceWithFormat would make.
  void* pixels = SDL_malloc(size_t(w) * size_t(h) * 4);
  SDL_Surface* out = pixels ? surfaceOwning(pixels, w, h, SDL_PIXELFORMAT_ARGB8888) : nullptr;
  if (!out) return s;
  if (!scaleInto(s, w, h, out->pixels, out->pitch).ok) {
    SDL_FreeSurface(out);
    return s;
  }
  SDL_FreeSurface(s);
  return out;
}

// Where a prefetch writes its picture: pixels handed over by writePrefetchedImage, or none (a surface of its
// own, for loadImageFile).
struct Destination {
  void* pixels = nullptr;
  int pitch = 0;
};

struct Outcome {
  SDL_Surface* surface = nullptr;  ///< the picture, when it was not written into a destination
  PrefetchWritten written;
};

// Pictures being decoded ahead of their first use, by path. The worker decodes, then waits to learn where the
// picture goes. Whatever nobody took is freed at exit.
struct Prefetch {
  int width = 0, height = 0;
  std::promise<Destination> destination;
  std::future<Outcome> outcome;
};

struct Prefetched {
  std::mutex mu;
  std::map<std::string, Prefetch> pending;
  ~Prefetched() {
    for (auto& [path, p] : pending) {
      p.destination.set_value({});
      if (SDL_Surface* s = p.outcome.get().surface) SDL_FreeSurface(s);
    }
  }
};

Prefetched& prefetched() {
  static Prefetched p;
  return p;
}

// The prefetch of `path`, taken out of the list (so it is used once), when `fits` it.
template <typename Fits>
std::optional<Prefetch> takePrefetch(const std::string& path, Fits fits) {
  auto& p = prefetched();
  std::lock_guard lock(p.mu);
  auto it = p.pending.find(path);
  if (it == p.pending.end() || !fits(it->second)) return std::nullopt;
  Prefetch taken = std::move(it->second);
  p.pending.erase(it);
  return taken;
}

}  // namespace

void prefetchImageFile(const std::string& path, int width, int height) {
  auto& p = prefetched();
  std::lock_guard lock(p.mu);
  if (p.pending.count(path)) return;
  Prefetch f;
  f.width = width;
  f.height = height;
  f.outcome = std::async(std::launch::async, [path, width, height, where = f.destination.get_future()]() mutable {
    SDL_Surface* s = decodeFile(path);
    Destination d = where.get();
    Outcome o;
    if (d.pixels) {
      o.written = scaleInto(s, width, height, d.pixels, d.pitch);
      if (s) SDL_FreeSurface(s);
    } else {
      o.surface = width > 0 && height > 0 ? scaledTo(s, width, height) : s;
    }
    return o;
  });
  p.pending.emplace(path, std::move(f));
}

std::future<PrefetchWritten> writePrefetchedImage(const std::string& path, int width, int height, void* pixels,
                                                  int pitch) {
  if (!pixels || width <= 0 || height <= 0 || pitch < width * 4) return {};
  auto taken = takePrefetch(path, [&](const Prefetch& f) { return f.width == width && f.height == height; });
  if (!taken) return {};
  taken->destination.set_value({pixels, pitch});
  return std::async(std::launch::deferred, [f = std::move(taken->outcome)]() mutable { return f.get().written; });
}

SDL_Surface* loadImageFile(const std::string& path) {
  if (auto taken = takePrefetch(path, [](const Prefetch&) { return true; })) {
    taken->destination.set_value({});
    return taken->outcome.get().surface;
  }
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
