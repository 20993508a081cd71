// XScissorArea: children drawn through a clip box in frame pixels.
#include "GameClient/ui/XScissorArea.h"

#include "GameClient/ui/LayoutValues.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/render/Renderer.h"

// Clips a window's drawing by pushing one clip box on the renderer before the base visit and
// popping it afterwards. The rectangle is stored apart from the window's position and size:
// SetWindowPos resets it, while the scissor setters move the clip alone. It is turned into pixels
// again on each visible visit, so a moved parent needs no update here.
XScissorArea* XScissorArea::create() {
    auto* area = new XScissorArea();
    area->autorelease();
    return area;
}

void XScissorArea::SetWindowPos(const engine::Rect& rect) {
    XWindow::SetWindowPos(rect);
    m_rcScissor = rect;
}

engine::Rect XScissorArea::ScissorBoxInPixels(const engine::AffineTransform& parentToWorld) const {
    const engine::Rect world = parentToWorld.apply(m_rcScissor);
    float scaleX = 1, scaleY = 1;
    engine::Point origin;
    if (engine::GLView* view = engine::Director::instance().getOpenGLView()) {
        scaleX = view->getScaleX();
        scaleY = view->getScaleY();
        origin = view->getViewPortRect().origin;
    }
    // The view's origin is added before the cut, so each sum is truncated once: origin 10, scale
    // 1.5 and world x 33 give 59.5, hence 59.
    auto pixels = [](float v) { return static_cast<float>(LayoutValues::truncate(v)); };
    return engine::Rect(pixels(origin.x + scaleX * world.origin.x),
                        pixels(origin.y + scaleY * world.origin.y), pixels(world.size.width * scaleX),
                        pixels(world.size.height * scaleY));
}

void XScissorArea::visit(engine::Renderer* renderer, const engine::AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    if (!renderer) {
        XWindow::visit(renderer, parentToWorld);
        return;
    }
    renderer->pushClipRectInPixels(ScissorBoxInPixels(parentToWorld));
    XWindow::visit(renderer, parentToWorld);
    renderer->popClipRect();
}
