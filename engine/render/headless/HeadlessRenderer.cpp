// The headless backend: a software renderer over an in-memory RGBA surface.
#include "engine/render/headless/HeadlessRenderer.h"

#include <SDL.h>

#include "engine/base/Log.h"

namespace engine {

// create() checks the size, makes the surface and then a software renderer on top of it, and
// undoes the first step when the second fails, so a non-null result owns both.
std::unique_ptr<HeadlessRenderer> HeadlessRenderer::create(int width, int height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        ENGINE_LOGE("render", "headless frame size %dx%d refused", width, height);
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        ENGINE_LOGE("render", "cannot create a %dx%d headless surface: %s", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        ENGINE_LOGE("render", "cannot create the software renderer: %s", SDL_GetError());
        // No object owns the surface yet, so this failure path has to free it.
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<HeadlessRenderer>(new HeadlessRenderer(renderer, surface, width, height));
}

HeadlessRenderer::HeadlessRenderer(SDL_Renderer* renderer, SDL_Surface* surface, int width, int height)
    : SdlRenderer(renderer), m_surface(surface), m_width(width), m_height(height) {}

HeadlessRenderer::~HeadlessRenderer() {
    // The software renderer draws into m_surface, so it must go first; the base destructor's own
    // call then finds m_renderer null and does nothing.
    destroyRenderer();
    SDL_FreeSurface(m_surface);
}

}  // namespace engine
