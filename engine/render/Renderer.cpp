// The backend-independent part of the renderer: the serial registry that lets textures free their
// backend objects safely and the design-to-frame mapping.
#include "engine/render/Renderer.h"

#include <unordered_map>

#include "engine/platform/GLView.h"

namespace engine {
namespace {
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

void Renderer::setDesignToFrame(float scaleX, float scaleY, float offsetX, float offsetY) {
    m_scaleX = scaleX;
    m_scaleY = scaleY;
    m_offsetX = offsetX;
    m_offsetY = offsetY;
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

}  // namespace engine
