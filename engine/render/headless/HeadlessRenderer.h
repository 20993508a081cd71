// The headless backend: SDL's software renderer drawing into an RGBA surface in memory. No window,
// no display; tests, benchmarks and the host's headless mode draw with it and save PNG screenshots.
#pragma once

#include "engine/render/sdl/SdlRenderer.h"

struct SDL_Surface;

namespace engine {

class HeadlessRenderer : public SdlRenderer {
public:
    // Null (and a log line) when the surface or the software renderer cannot be made.
    static std::unique_ptr<HeadlessRenderer> create(int width, int height);
    ~HeadlessRenderer() override;

    int getFrameWidth() const override { return m_width; }
    int getFrameHeight() const override { return m_height; }

    // The surface drawn into (RGBA32); its pixels are current after endFrame() or readPixels().
    SDL_Surface* surface() const { return m_surface; }

private:
    HeadlessRenderer(SDL_Renderer* renderer, SDL_Surface* surface, int width, int height);

    SDL_Surface* m_surface;
    int m_width;
    int m_height;
};

}  // namespace engine
