// The one place that names the renderer backends.
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/headless/HeadlessRenderer.h"
#if ENGINE_HAS_WINDOW
#include "engine/render/sdl/SdlWindowRenderer.h"
#endif

namespace engine {

std::unique_ptr<Renderer> createRenderer(RendererKind kind, int width, int height, const char* title) {
    switch (kind) {
        case RendererKind::Window:
#if ENGINE_HAS_WINDOW
            return SdlWindowRenderer::create(width, height, title);
#else
            // A phone build brings its own surface; this one has only the headless renderer.
            ENGINE_LOGE("render", "this build has no window renderer");
            return nullptr;
#endif
        case RendererKind::Headless:
            return HeadlessRenderer::create(width, height);
    }
    return nullptr;
}

}  // namespace engine
