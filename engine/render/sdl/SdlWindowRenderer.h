// The window backend: an SDL window with an accelerated SDL renderer (software when no accelerated
// one opens). Each endFrame() shows the frame. The host reads events from the SDL window itself.
#pragma once

#include "engine/render/sdl/SdlRenderer.h"

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

class SdlWindowRenderer : public SdlRenderer {
public:
    // Null (and a log line) when no window or renderer can be made (no display, for instance).
    static std::unique_ptr<SdlWindowRenderer> create(int width, int height, const char* title);
    ~SdlWindowRenderer() override;

    // The drawable size in pixels (follows window resizes).
    int getFrameWidth() const override;
    int getFrameHeight() const override;
    void endFrame() override;
    SDL_Window* window() const { return m_window; }

    // Drawn into every window frame after the scene and before the frame is shown, with the frame
    // size in pixels: the desktop host's own overlays (its soft-keyboard bar). One per process;
    // null removes it. Main thread only.
    using Overlay = void (*)(SDL_Renderer* renderer, int width, int height, void* user);
    static void setOverlay(Overlay draw, void* user);

private:
    SdlWindowRenderer(SDL_Renderer* renderer, SDL_Window* window);

    SDL_Window* m_window;
};

}  // namespace engine
