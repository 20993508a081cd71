// The window backend: opening the window and its renderer, and showing each frame.
#include "engine/render/sdl/SdlWindowRenderer.h"

#include <SDL.h>

#include "engine/base/Log.h"
#include "engine/base/MessageBox.h"

namespace engine {

namespace {
SdlWindowRenderer::Overlay s_overlay = nullptr;
void* s_overlayUser = nullptr;
}  // namespace

void SdlWindowRenderer::setOverlay(Overlay draw, void* user) {
    s_overlay = draw;
    s_overlayUser = user;
}

std::unique_ptr<SdlWindowRenderer> SdlWindowRenderer::create(int width, int height, const char* title) {
    if (width <= 0 || height <= 0) {
        ENGINE_LOGE("render", "window size %dx%d refused", width, height);
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        ENGINE_LOGE("render", "cannot start SDL video: %s", SDL_GetError());
        return nullptr;
    }
    SDL_Window* window =
        SDL_CreateWindow(title ? title : "game", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                         height, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!window) {
        ENGINE_LOGE("render", "cannot open a %dx%d window: %s", width, height, SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer) {
        ENGINE_LOGW("render", "no accelerated renderer (%s); using the software one", SDL_GetError());
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        ENGINE_LOGE("render", "cannot create a renderer for the window: %s", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return std::unique_ptr<SdlWindowRenderer>(new SdlWindowRenderer(renderer, window));
}

SdlWindowRenderer::SdlWindowRenderer(SDL_Renderer* renderer, SDL_Window* window)
    : SdlRenderer(renderer), m_window(window) {
    // With a window on screen the engine's message box becomes a real dialog over it. Drivers
    // without a screen (offscreen, dummy) have no dialogs: there it is only logged and recorded.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) return;
    setMessageBoxPresenter([window](const char* message, const char* title) {
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, message, window) != 0) {
            ENGINE_LOGW("render", "message box \"%s\" could not be shown: %s", title, SDL_GetError());
        }
    });
}

SdlWindowRenderer::~SdlWindowRenderer() {
    setMessageBoxPresenter(nullptr);
    destroyRenderer();
    SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A window zoomed to fit the monitor (the host sets a logical size) keeps the frame size the
// library was given: SDL scales the logical frame to the window.
int SdlWindowRenderer::getFrameWidth() const {
    int w = 0, h = 0;
    if (sdlRenderer()) SDL_RenderGetLogicalSize(sdlRenderer(), &w, &h);
    if (w <= 0 && sdlRenderer()) SDL_GetRendererOutputSize(sdlRenderer(), &w, &h);
    return w;
}

int SdlWindowRenderer::getFrameHeight() const {
    int w = 0, h = 0;
    if (sdlRenderer()) SDL_RenderGetLogicalSize(sdlRenderer(), &w, &h);
    if (h <= 0 && sdlRenderer()) SDL_GetRendererOutputSize(sdlRenderer(), &w, &h);
    return h;
}

void SdlWindowRenderer::endFrame() {
    SdlRenderer::endFrame();
    if (!sdlRenderer()) return;
    if (s_overlay) s_overlay(sdlRenderer(), getFrameWidth(), getFrameHeight(), s_overlayUser);
    SDL_RenderPresent(sdlRenderer());
}

}  // namespace engine

// For the desktop host, which loads the library through Java and sees none of its C++ symbols: the
// overlay setter as a plain C symbol, looked up with dlsym.
extern "C" __attribute__((visibility("default"))) void engine_set_window_overlay(
    void (*draw)(SDL_Renderer* renderer, int width, int height, void* user), void* user) {
    engine::SdlWindowRenderer::setOverlay(draw, user);
}
