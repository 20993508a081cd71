// The one place that names the renderer backends.
#include "engine/render/Renderer.h"
#include "engine/render/headless/HeadlessRenderer.h"
#include "engine/render/sdl/SdlWindowRenderer.h"

namespace engine {

// Picks the backend by `kind` and hands on what its create() returns; `title` is passed only to
// the window, and a value outside the enum gives null.
std::unique_ptr<Renderer> createRenderer(RendererKind kind, int width, int height, const char* title) {
    switch (kind) {
        case RendererKind::Window:
            return SdlWindowRenderer::create(width, height, title);
        case RendererKind::Headless:
            return HeadlessRenderer::create(width, height);
    }
    return nullptr;
}

}  // namespace engine
