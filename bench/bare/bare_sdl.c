/* The floor for start-up: a bare SDL program that makes a renderer of the app's screen size (750 x 1334 by
 * default), clears it, presents once and quits.
 *
 *   bench_bare_sdl [--window] [WIDTH HEIGHT]
 *
 * Without --window it draws with the software renderer into an off-screen surface, as the app's headless shell
 * does; with --window it opens a window and presents into it, as the app's window does. */
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
  int window = 0, w = 750, h = 1334, n = 0;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--window") == 0) {
      window = 1;
    } else if (n == 0) {
      w = atoi(argv[i]), n = 1;
    } else {
      h = atoi(argv[i]);
    }
  }
  if (w <= 0 || h <= 0) return 2;
  if (!window) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = s ? SDL_CreateSoftwareRenderer(s) : NULL;
    if (!r) return 1;
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(s);
    return 0;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "bench_bare_sdl: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* win = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
  SDL_Renderer* r = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED) : NULL;
  if (win && !r) r = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
  if (!r) {
    fprintf(stderr, "bench_bare_sdl: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  SDL_RenderPresent(r);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(win);
  SDL_Quit();
  return 0;
}
