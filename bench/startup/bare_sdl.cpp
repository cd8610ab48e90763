// The yardstick for the game's start-up: a bare SDL2 program that starts what the game's window
// starts (video, a window, an accelerated renderer with vsync, SDL2_mixer with the same output),
// presents frames, and ends with an ordinary teardown. tools/bench-startup runs it beside the game;
// with --quads and --seconds it is tools/bench-states' raw loop, drawing that many moving quads
// every vsync for that long.
// Usage: bare_sdl [--frames N] [--seconds S] [--quads N] [--size WxH] [--frame-times FILE]

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <time.h>

namespace {

void recordFrame(std::FILE* file) {
    if (!file) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(file, "%lld.%09ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec);
}

// A blended texture, as the game's sprites are.
SDL_Texture* quadTexture(SDL_Renderer* renderer) {
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
    if (!pixels) return nullptr;
    SDL_FillRect(pixels, nullptr, SDL_MapRGBA(pixels->format, 200, 120, 40, 220));
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, pixels);
    SDL_FreeSurface(pixels);
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

// Quads in a grid that slides a pixel a frame, so every frame's picture differs.
void drawQuads(SDL_Renderer* renderer, SDL_Texture* texture, int quads, int frame) {
    for (int i = 0; i < quads; ++i) {
        const SDL_Rect rect{(i % 18) * 25 + frame % 25, (i / 18) * 32, 20, 26};
        SDL_RenderCopy(renderer, texture, nullptr, &rect);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    int frames = 1;
    int quads = 0;
    int width = 450, height = 800;
    double seconds = 0;
    std::FILE* times = nullptr;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--frames") == 0) frames = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--quads") == 0) quads = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atof(argv[i + 1]);
        if (std::strcmp(argv[i], "--size") == 0 && std::sscanf(argv[i + 1], "%dx%d", &width, &height) != 2) {
            std::fprintf(stderr, "bare_sdl: --size wants WIDTHxHEIGHT, not %s\n", argv[i + 1]);
            return 2;
        }
        if (std::strcmp(argv[i], "--frame-times") == 0) times = std::fopen(argv[i + 1], "w");
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
        return 1;
    }
    const bool sound = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!renderer && window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Texture* texture = quads > 0 ? quadTexture(renderer) : nullptr;
    const Uint64 end = SDL_GetTicks64() + Uint64(seconds * 1000);
    for (int frame = 0; seconds > 0 ? SDL_GetTicks64() < end : frame < frames; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {}
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        if (texture) drawQuads(renderer, texture, quads, frame);
        SDL_RenderPresent(renderer);
        recordFrame(times);
    }
    if (times) std::fclose(times);
    if (texture) SDL_DestroyTexture(texture);
    if (sound) Mix_CloseAudio();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
