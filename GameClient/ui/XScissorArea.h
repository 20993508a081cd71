// XScissorArea: a window that clips the drawing of its children to a rectangle given in its
// parent's coordinates of the design space. The clip box is turned into frame pixels with the
// view's design-to-frame scale, so it is right at any frame size and resolution policy.
// Main thread only; the clip is pushed and popped within the drawing pass.
#pragma once

#include "GameClient/ui/XWindow.h"

class XScissorArea : public XWindow {
public:
    XScissorArea() = default;
    static XScissorArea* create();

    // The base's, and the clip rectangle becomes `rect`.
    void SetWindowPos(const engine::Rect& rect) override;
    void SetScissorRect(const engine::Rect& rect) { m_rcScissor = rect; }
    const engine::Rect& GetScissorRect() const { return m_rcScissor; }
    void SetScissorPoint(const engine::Point& point) { m_rcScissor.origin = point; }
    const engine::Point& GetScissorPoint() const { return m_rcScissor.origin; }
    void SetScissorSize(const engine::Size& size) { m_rcScissor.size = size; }
    const engine::Size& GetScissorSize() const { return m_rcScissor.size; }

    // The clip box in frame pixels (origin at the frame's lower left) for a parent whose
    // node-to-world transform is `parentToWorld`; each value truncated to an integer.
    engine::Rect ScissorBoxInPixels(const engine::AffineTransform& parentToWorld) const;
    // Clips the node and its children to the box.
    void visit(engine::Renderer* renderer, const engine::AffineTransform& parentToWorld) override;

private:
    engine::Rect m_rcScissor;
};
