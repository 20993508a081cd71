// The backend-independent part of the renderer: the serial registry that lets textures free their
// backend objects safely, the design-to-frame mapping and PNG saving.
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/platform/GLView.h"

namespace engine {
namespace {
const char* kTag = "render";
uint64_t s_nextSerial = 1;
std::unordered_map<uint64_t, Renderer*>& liveRenderers() {
    static std::unordered_map<uint64_t, Renderer*> map;
    return map;
}
}  // namespace

Renderer::Renderer() : m_serial(s_nextSerial++) {
    liveRenderers()[m_serial] = this;
}

Renderer::~Renderer() {
    liveRenderers().erase(m_serial);
}

Renderer* Renderer::fromSerial(uint64_t serial) {
    auto it = liveRenderers().find(serial);
    return it == liveRenderers().end() ? nullptr : it->second;
}

void Renderer::drawTexturedQuad(Texture2D* texture, const Rect& textureRectPx, const Rect& localRect,
                                const AffineTransform& nodeToWorld, Color4B tint, bool flipX, bool flipY) {
    TexturedQuad q;
    q.texture = texture;
    q.textureRectPx = textureRectPx;
    q.localRect = localRect;
    q.tint = tint;
    q.flipX = flipX;
    q.flipY = flipY;
    drawQuad(q, nodeToWorld);
}

void Renderer::setDesignToFrame(float scaleX, float scaleY, float offsetX, float offsetY) {
    m_scaleX = scaleX;
    m_scaleY = scaleY;
    m_offsetX = offsetX;
    m_offsetY = offsetY;
}

Point Renderer::designToFrame(const Point& p) const {
    return Point(p.x * m_scaleX + m_offsetX,
                 static_cast<float>(getFrameHeight()) - (p.y * m_scaleY + m_offsetY));
}

void Renderer::syncMappingFromView() {
    GLView* view = GLView::shared();
    if (!view || !view->isOpenGLReady()) {
        setDesignToFrame(1, 1, 0, 0);
        return;
    }
    const Rect& port = view->getViewPortRect();
    setDesignToFrame(view->getScaleX(), view->getScaleY(), port.origin.x, port.origin.y);
}

bool Renderer::savePNG(const std::string& path) {
    std::vector<Color4B> pixels;
    int w = 0, h = 0;
    if (!readPixels(&pixels, &w, &h) || w <= 0 || h <= 0) {
        ENGINE_LOGE(kTag, "cannot save \"%s\": the frame cannot be read", path.c_str());
        return false;
    }
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        ENGINE_LOGE(kTag, "cannot save \"%s\": %s", path.c_str(), SDL_GetError());
        return false;
    }
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        ENGINE_LOGE(kTag, "cannot save \"%s\": %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
