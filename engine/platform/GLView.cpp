// The GL view stand-in: design mapping by policy, and touches from the host.
#include "engine/platform/GLView.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"

namespace engine {
namespace {
// Caches the scale factors and the viewport rectangle whenever the frame or design size changes,
// so the conversions and visible-area getters only read stored values. Host touch arrays become
// Touch objects kept by id in a map from begin until end or cancel, and each call forwards its
// accepted touches to the director's dispatcher as one batch. Handlers run inside these calls, so
// the map is brought up to date before dispatch.
const char* const kTag = "platform";
}

GLView* GLView::shared() {
    static GLView view;
    return &view;
}

void GLView::setFrameSize(float width, float height) {
    // The negated comparisons also refuse NaN, which a plain "<= 0" test would let through.
    if (!(width > 0) || !(height > 0)) {
        ENGINE_LOGE(kTag, "setFrameSize: invalid frame size %.1fx%.1f refused", width, height);
        return;
    }
    m_frameSize = Size(width, height);
    updateDesignMapping();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (!(width > 0) || !(height > 0)) {
        ENGINE_LOGE(kTag, "setDesignResolutionSize: invalid design size %.1fx%.1f refused", width, height);
        return;
    }
    m_designSize = Size(width, height);
    m_policy = policy;
    updateDesignMapping();
}

const Size& GLView::getDesignResolutionSize() const {
    // Testing the width is enough, because the setter stores a design size only when both sides
    // are positive.
    return m_designSize.width > 0 ? m_designSize : m_frameSize;
}

void GLView::updateDesignMapping() {
    const Size& design = getDesignResolutionSize();
    // Without a design size the frame stands in for it, so this branch covers the time before a
    // frame size is set. Scales of 1 keep the divisions in viewToDesign() valid.
    if (!(design.width > 0) || !(design.height > 0) || !(m_frameSize.width > 0)) {
        m_scaleX = m_scaleY = 1.0f;
        m_viewPort = Rect(0, 0, m_frameSize.width, m_frameSize.height);
        return;
    }
    float sx = m_frameSize.width / design.width;
    float sy = m_frameSize.height / design.height;
    // For a 1280x720 frame and a 960x640 design, sx is 1.333 and sy is 1.125. ShowAll takes 1.125
    // and gives a 1080x720 viewport at x = 100; NoBorder takes 1.333 and gives 1280x853.3 at y =
    // -66.7.
    if (m_policy == ResolutionPolicy::ShowAll) sx = sy = std::min(sx, sy);
    if (m_policy == ResolutionPolicy::NoBorder) sx = sy = std::max(sx, sy);
    m_scaleX = sx;
    m_scaleY = sy;
    const float w = design.width * sx;
    const float h = design.height * sy;
    m_viewPort = Rect((m_frameSize.width - w) / 2, (m_frameSize.height - h) / 2, w, h);
}

Size GLView::getVisibleSize() const {
    if (m_policy == ResolutionPolicy::NoBorder && m_designSize.width > 0) {
        // In that NoBorder example the visible size is 960x540 and the origin is (0, 50).
        return Size(m_frameSize.width / m_scaleX, m_frameSize.height / m_scaleY);
    }
    return getDesignResolutionSize();
}

Point GLView::getVisibleOrigin() const {
    if (m_policy == ResolutionPolicy::NoBorder && m_designSize.width > 0) {
        const Size visible = getVisibleSize();
        return Point((m_designSize.width - visible.width) / 2, (m_designSize.height - visible.height) / 2);
    }
    return Point();
}

Point GLView::viewToDesign(const Point& view) const {
    // The flip must come first, since the viewport origin is measured from the frame's lower-left
    // corner.
    const float upY = m_frameSize.height - view.y;
    return Point((view.x - m_viewPort.origin.x) / m_scaleX, (upY - m_viewPort.origin.y) / m_scaleY);
}

Point GLView::designToView(const Point& design) const {
    // Undoes viewToDesign() in reverse order: scale, offset, then flip. A change to one needs the
    // matching change in the other.
    const float upY = design.y * m_scaleY + m_viewPort.origin.y;
    return Point(design.x * m_scaleX + m_viewPort.origin.x, m_frameSize.height - upY);
}

void GLView::handleTouchesBegin(int num, const int ids[], const float xs[], const float ys[]) {
    if (num <= 0 || !ids || !xs || !ys) return;
    std::vector<Touch*> began;
    for (int i = 0; i < num; ++i) {
        // The map fills as the loop runs, so an id repeated within one call is also ignored.
        if (m_touches.count(ids[i])) {
            ENGINE_LOGD(kTag, "touch %d already down, begin ignored", ids[i]);
            continue;
        }
        Touch* touch = new Touch();
        touch->setTouchInfo(ids[i], xs[i], ys[i]);
        // The map takes over the reference from new; finishTouches() or resetTouches() releases
        // it.
        m_touches[ids[i]] = touch;
        began.push_back(touch);
    }
    if (began.empty()) return;
    // A handler may end or reset these touches, dropping the map's references, so the batch holds
    // its own until dispatch returns.
    for (Touch* t : began) t->retain();
    Director::instance().getTouchDispatcher()->touchesBegan(began, nullptr);
    for (Touch* t : began) t->release();
}

void GLView::handleTouchesMove(int num, const int ids[], const float xs[], const float ys[]) {
    if (num <= 0 || !ids || !xs || !ys) return;
    std::vector<Touch*> moved;
    for (int i = 0; i < num; ++i) {
        auto it = m_touches.find(ids[i]);
        if (it == m_touches.end()) continue;
        it->second->setTouchInfo(ids[i], xs[i], ys[i]);
        // An id listed twice is reported once, with its last position.
        if (std::find(moved.begin(), moved.end(), it->second) == moved.end()) moved.push_back(it->second);
    }
    if (moved.empty()) return;
    for (Touch* t : moved) t->retain();
    Director::instance().getTouchDispatcher()->touchesMoved(moved, nullptr);
    for (Touch* t : moved) t->release();
}

void GLView::finishTouches(int num, const int ids[], const float xs[], const float ys[], bool cancelled) {
    if (num <= 0 || !ids || !xs || !ys) return;
    std::vector<Touch*> finished;
    for (int i = 0; i < num; ++i) {
        auto it = m_touches.find(ids[i]);
        if (it == m_touches.end()) continue;
        it->second->setTouchInfo(ids[i], xs[i], ys[i]);
        // The map's reference moves to `finished`.
        finished.push_back(it->second);
        // Erased before dispatch, so handlers no longer see the touch as active and the id can
        // begin again at once. A repeated id in the same call finds nothing and is not released
        // twice.
        m_touches.erase(it);
    }
    if (finished.empty()) return;
    TouchDispatcher* dispatcher = Director::instance().getTouchDispatcher();
    if (cancelled) {
        dispatcher->touchesCancelled(finished, nullptr);
    } else {
        dispatcher->touchesEnded(finished, nullptr);
    }
    for (Touch* t : finished) t->release();
}

void GLView::handleTouchesEnd(int num, const int ids[], const float xs[], const float ys[]) {
    finishTouches(num, ids, xs, ys, false);
}

void GLView::handleTouchesCancel(int num, const int ids[], const float xs[], const float ys[]) {
    finishTouches(num, ids, xs, ys, true);
}

void GLView::resetTouches() {
    std::map<int, Touch*> touches;
    // Emptying the member first means that code reached through a release finds no touches left in
    // it.
    touches.swap(m_touches);
    for (auto& entry : touches) entry.second->release();
}

}  // namespace engine
