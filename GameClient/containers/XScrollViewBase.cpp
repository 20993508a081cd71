// XScrollViewBase: offsets, limits, zoom, list layout, clipping with culling, the finger set and the
// delegate plumbing shared by the scroll view and the page view.
#include "GameClient/containers/XScrollViewBase.h"

#include <algorithm>
#include <cmath>

#include "GameClient/ui/WindowConstants.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/base/ScriptSupport.h"
#include "engine/input/Touch.h"
#include "engine/platform/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/ToluaSupport.h"

namespace {
// Scrolls by moving one container window that holds the content, while the view clips to
// m_tViewSize. addChild sends ordinary children into the container; appended list rows are only
// queued, and __LayOutRows places them before code here draws, searches or swaps the container.
// Offsets normally run from a negative minimum up to 0, with a margin for bouncing, and changes
// are reported to either a native delegate or a script handler. visit skips items outside the
// shown part. The touch helpers keep a retained finger list and turn it into drag steps or pinch
// zoom.
const char* const kTag = "containers";
// Finger travel (units along the scroll axis) beyond which a release is a scroll, not a tap.
constexpr float kTapSlop = 10.0f;
// Tag of the animated-offset action on the container.
constexpr int kAnimatedScrollTag = 0x5c011;

bool finite(const engine::Size& s) {
    return std::isfinite(s.width) && std::isfinite(s.height);
}

// Whether the node's content rectangle, taken through `t` (node space -> container space), meets
// `shown`. Scrolled items are rarely rotated, so the upright case is done inline: it runs for every
// item of the list on every frame.
bool reaches(const engine::Node* node, const engine::AffineTransform& t, const engine::Rect& shown) {
    const engine::Size& s = node->getContentSize();
    // Non-zero b or c means rotation or skew, where the edges are no longer upright and the full
    // transform is needed.
    if (t.b != 0.0f || t.c != 0.0f)
        return t.apply(engine::Rect(0, 0, s.width, s.height)).intersectsRect(shown);
    float x0 = t.tx, x1 = t.a * s.width + t.tx;
    float y0 = t.ty, y1 = t.d * s.height + t.ty;
    // A negative scale swaps the two ends.
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    // Edges that merely touch count as meeting. Comparisons with NaN are false, so an item with
    // undefined coordinates is drawn and not dropped.
    return !(x1 < shown.getMinX() || shown.getMaxX() < x0 || y1 < shown.getMinY() || shown.getMaxY() < y0);
}

// `inner` then `outer`, inline for the upright case.
engine::AffineTransform compose(const engine::AffineTransform& inner, const engine::AffineTransform& outer) {
    if (inner.b != 0.0f || inner.c != 0.0f || outer.b != 0.0f || outer.c != 0.0f) return inner.then(outer);
    engine::AffineTransform t;
    t.a = inner.a * outer.a;
    t.b = 0.0f;
    t.c = 0.0f;
    t.d = inner.d * outer.d;
    // The inner offset is scaled by the outer transform, then shifted: a part at x 10 in an item
    // of scale 2 at x 100 lands at 120.
    t.tx = inner.tx * outer.a + outer.tx;
    t.ty = inner.ty * outer.d + outer.ty;
    return t;
}
}  // namespace

// The link runs both ways: __SetDelegateLink enters a view in m_vViews and takes it out again,
// also from the view's destructor, so the pointers walked here belong to living views.
XScrollDelegateLink::~XScrollDelegateLink() {
    for (XScrollViewBase* view : m_vViews)
        if (view->m_pDelegate == this) view->m_pDelegate = nullptr;
}

XScrollViewBase::XScrollViewBase() = default;

XScrollViewBase::~XScrollViewBase() {
    // Takes this view off the delegate's list; otherwise the delegate's destructor would later
    // write into a destroyed view.
    __SetDelegateLink(nullptr);
    setScriptDelegateHandler(0);
    __ClearTouches();
    m_pContainer = nullptr;
}

bool XScrollViewBase::init() {
    if (!XWindow::init()) return false;
    return initWithViewSize(engine::Size(200, 200), nullptr);
}

bool XScrollViewBase::initWithViewSize(const engine::Size& size, XWindow* container) {
    // Queued rows belong to the present container, so they are placed before it can be replaced.
    __LayOutRows();
    // A container passed in may be held only by its current parent, which it leaves further down.
    engine::RefPtr<XWindow> keep(container);
    if (m_pContainer && m_pContainer != container) {
        XWindow* old = m_pContainer;
        // Cleared first, so that nothing run by the removal reaches the outgoing container through
        // this view.
        m_pContainer = nullptr;
        engine::Node::removeChild(old, true);
    }
    if (!container) {
        container = new XWindow();
        container->autorelease();
    }
    container->SetWndTraits(XWT_ENABLED, 1);
    // With anchor (0, 0) in force, the container's position is that of its lower left corner,
    // which the offset limits take for granted.
    container->setAnchorPoint(engine::Point(0, 0));
    container->ignoreAnchorPointForPosition(false);
    m_pContainer = container;
    setViewSize(size);
    setTouchEnabled(true);
    __ClearTouches();
    // Initialising again drops both kinds of delegate, so they have to be set after this call.
    __SetDelegateLink(nullptr);
    setScriptDelegateHandler(0);
    m_bBounceable = true;
    m_bClippingToBounds = true;
    m_eDirection = kDirectionBoth;
    container->setPosition(0, 0);
    m_fTouchLength = 0.0f;
    if (container->getParent() != this) {
        if (container->getParent()) container->removeFromParentAndCleanup(false);
        __AddToSelf(container, container->getZOrder(), container->getTag());
    }
    // With both limits at 1, setZoomScale cannot change the scale until the range is widened.
    m_fMinScale = m_fMaxScale = 1.0f;
    updateInset();
    return true;
}

void XScrollViewBase::setViewSize(const engine::Size& size) {
    if (!finite(size) || size.width < 0 || size.height < 0) {
        ENGINE_LOGW(kTag, "scroll view %d: view size %gx%g refused", getTag(), size.width, size.height);
        return;
    }
    const engine::Size visible = engine::Director::instance().getVisibleSize();
    // The size comes in design units and is stored in visible ones: if the visible width were 1.5
    // times the design width, 200 would become 300. Passing m_tViewSize back in would scale it a
    // second time.
    m_tViewSize =
        engine::Size(size.width * visible.width / kDesignWidth, size.height * visible.height / kDesignHeight);
    updateInset();
}

void XScrollViewBase::setContainer(XWindow* container) {
    __LayOutRows();
    engine::RefPtr<XWindow> keep(container);
    // Needs the old container to find the running action, so it comes before the pointer is
    // cleared.
    __StopAnimatedScroll();
    m_pContainer = nullptr;
    // This takes away all the view's children, the background included. If the new container is
    // among them, the reference above keeps it alive.
    removeAllChildrenWithCleanup(true);
    if (!container) return;
    if (container->getParent()) container->removeFromParentAndCleanup(false);
    container->ignoreAnchorPointForPosition(false);
    container->setAnchorPoint(engine::Point(0, 0));
    m_pContainer = container;
    __AddToSelf(container, container->getZOrder(), container->getTag());
    updateInset();
}

void XScrollViewBase::setContentSize(const engine::Size& size) {
    // The content size normally means the container's. While the window rectangle is being set, or
    // without a container, it is the view's own.
    if (m_bSettingWindowRect || !m_pContainer) {
        engine::Node::setContentSize(size);
        return;
    }
    m_pContainer->setContentSize(size);
    // The bounce limits are derived from the content size and stored, so they are worked out
    // again.
    updateInset();
}

const engine::Size& XScrollViewBase::getContentSize() const {
    __LayOutRows();
    return m_pContainer ? m_pContainer->getContentSize() : engine::Node::getContentSize();
}

void XScrollViewBase::SetWindowPos(const engine::Rect& rect) {
    // While this is set, a size given by the base goes to the view itself; without it the content
    // would be resized to the window's rectangle.
    m_bSettingWindowRect = true;
    XWindow::SetWindowPos(rect);
    m_bSettingWindowRect = false;
}

engine::Sprite* XScrollViewBase::SetBackGroundBitmap(engine::Sprite* sprite) {
    // Makes addChild keep the sprite in the view. In the container it would scroll along with the
    // content.
    m_bAddingToSelf = true;
    engine::Sprite* result = XWindow::SetBackGroundBitmap(sprite);
    m_bAddingToSelf = false;
    // At z -1 the background is drawn before the view's own draw call and beneath a container at z
    // 0.
    if (m_pBackGroundBitmap && m_pBackGroundBitmap->getParent() == this &&
        m_pBackGroundBitmap->getZOrder() >= 0)
        reorderChild(m_pBackGroundBitmap, -1);
    return result;
}

void XScrollViewBase::__AddToSelf(engine::Node* child, int z, int tag) {
    engine::Node::addChild(child, z, tag);
}

void XScrollViewBase::addChild(engine::Node* child) {
    if (child) addChild(child, child->getZOrder(), child->getTag());
}

void XScrollViewBase::addChild(engine::Node* child, int z) {
    if (child) addChild(child, z, child->getTag());
}

void XScrollViewBase::addChild(engine::Node* child, int z, int tag) {
    if (!child) return;
    // The view's own parts, the container itself and children added while there is no container
    // stay in the view. Everything else goes into the container with anchor (0, 0), so that its
    // position is its lower left corner.
    if (m_bAddingToSelf || !m_pContainer || child == m_pContainer) {
        __AddToSelf(child, z, tag);
        return;
    }
    child->setAnchorPoint(engine::Point(0, 0));
    child->ignoreAnchorPointForPosition(false);
    m_pContainer->SetWndTraits(XWT_ENABLED, 1);
    m_pContainer->addChild(child, z, tag);
}

void XScrollViewBase::removeChild(engine::Node* child, bool cleanup) {
    if (child && child == m_pContainer) {
        // Placing rows and stopping the move both work on the container, so they run while the
        // pointer is still set.
        __LayOutRows();
        __StopAnimatedScroll();
        m_pContainer = nullptr;
    }
    XWindow::removeChild(child, cleanup);
}

void XScrollViewBase::removeAllChildrenWithCleanup(bool cleanup) {
    __LayOutRows();
    if (m_pContainer) __StopAnimatedScroll();
    m_pContainer = nullptr;
    XWindow::removeAllChildrenWithCleanup(cleanup);
}

XWindow* XScrollViewBase::FindWindowByID(int id) {
    __LayOutRows();
    return m_pContainer ? m_pContainer->FindWindowByID(id) : nullptr;
}

void XScrollViewBase::visit(engine::Renderer* renderer, const engine::AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    // Culling reads the rows' positions, so they must be placed by now. Rows appended in a batch
    // are then placed in one pass.
    __LayOutRows();
    if (!m_bClippingToBounds) {
        XWindow::visit(renderer, parentToWorld);
        return;
    }
    const engine::AffineTransform toWorld = nodeToParentTransform().then(parentToWorld);
    if (renderer) renderer->pushClipRect(toWorld.apply(engine::Rect(engine::Point(0, 0), m_tViewSize)));
    // The part of the container that the view shows, in the container's coordinates.
    engine::Rect shown, near;
    bool cull = false;
    if (m_pContainer) {
        const float sx = m_pContainer->getScaleX(), sy = m_pContainer->getScaleY();
        // Dividing by the scale gives the shown rectangle only for a positive scale without
        // rotation. In other cases the container is visited whole, like an ordinary child.
        if (sx > 0 && sy > 0 && m_pContainer->getRotation() == 0.0f) {
            const engine::Point& o = m_pContainer->getPosition();
            // With offset (0, -300) and a view of 200 by 400, scale 1 shows y 300 to 700 of the
            // container and scale 2 shows y 150 to 350.
            shown = engine::Rect(-o.x / sx, -o.y / sy, m_tViewSize.width / sx, m_tViewSize.height / sy);
            // One view size more on each side: shown y 300 to 700 gives near y -100 to 1100.
            near = engine::Rect(shown.origin.x - shown.size.width, shown.origin.y - shown.size.height,
                                shown.size.width * 3, shown.size.height * 3);
            cull = true;
        }
    }
    // Snapshots: a visited node may change the lists it is in.
    const std::vector<engine::Node*> children = getChildren();
    bool selfDrawn = false;
    for (engine::Node* child : children) {
        // Children with negative z lie behind the view's own drawing, the others in front of it.
        if (!selfDrawn && child->getZOrder() >= 0) {
            draw(renderer, toWorld);
            selfDrawn = true;
        }
        if (child->getParent() != this) continue;
        engine::RefPtr<engine::Node> keep(child);
        if (child != m_pContainer || !cull) {
            child->visit(renderer, toWorld);
            continue;
        }
        // A visited item may replace m_pContainer; the loop goes on with this one, which the
        // reference above keeps alive.
        XWindow* container = m_pContainer;
        if (!container->isVisible()) continue;
        const engine::AffineTransform containerToWorld = container->nodeToParentTransform().then(toWorld);
        const std::vector<engine::Node*>& all = container->getChildren();
        size_t from = 0, to = all.size();
        // Leaves the whole range as it is for short or unordered lists.
        __RowsNear(near, &from, &to);
        const std::vector<engine::Node*> items(all.begin() + static_cast<std::ptrdiff_t>(from),
                                               all.begin() + static_cast<std::ptrdiff_t>(to));
        // Children are sorted by z: one left out before the range with z >= 0 means the container
        // is drawn before every item of the range.
        bool containerDrawn = false;
        if (from > 0 && all[from - 1]->getZOrder() >= 0) {
            container->draw(renderer, containerToWorld);
            containerDrawn = true;
        }
        for (engine::Node* item : items) {
            if (!containerDrawn && item->getZOrder() >= 0) {
                container->draw(renderer, containerToWorld);
                containerDrawn = true;
            }
            if (item->getParent() != container || !item->isVisible()) continue;
            // An item is skipped when neither it nor any of its direct children reaches into the
            // shown part (pictures may stick out of their window's rectangle). Items more than a
            // view's size away are skipped without looking at their parts: every frame touches
            // one node per item, as moving the items would.
            const engine::AffineTransform& itemToContainer = item->nodeToParentTransform();
            if (!reaches(item, itemToContainer, near)) continue;
            if (!reaches(item, itemToContainer, shown)) {
                bool partShown = false;
                for (engine::Node* part : item->getChildren())
                    if (reaches(part, compose(part->nodeToParentTransform(), itemToContainer), shown)) {
                        partShown = true;
                        break;
                    }
                if (!partShown) continue;
            }
            engine::RefPtr<engine::Node> keepItem(item);
            item->visit(renderer, containerToWorld);
        }
        // Still due when the range was empty or no item in it had z 0 or more.
        if (!containerDrawn) container->draw(renderer, containerToWorld);
    }
    if (!selfDrawn) draw(renderer, toWorld);
    // Pairs with pushClipRect above. A return added between the two would leave the clip in force
    // for whatever is drawn next.
    if (renderer) renderer->popClipRect();
}

engine::Point XScrollViewBase::getContentOffset() const {
    return m_pContainer ? m_pContainer->getPosition() : engine::Point();
}

void XScrollViewBase::setContentOffset(const engine::Point& offset, bool animated) {
    if (!m_pContainer) return;
    // An animated move is not limited to the scroll range, so callers pass a target inside it;
    // relocateContainer clamps its target first.
    if (animated) {
        setContentOffsetInDuration(offset, kAnimationSeconds);
        return;
    }
    engine::Point p = offset;
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
        ENGINE_LOGW(kTag, "scroll view %d: offset %g,%g refused", getTag(), p.x, p.y);
        return;
    }
    // Without bouncing the offset stays in range: a view 400 high over content 1000 high keeps y
    // in -600 to 0, so 50 becomes 0.
    if (!m_bBounceable) {
        const engine::Point lo = minContainerOffset(), hi = maxContainerOffset();
        p.x = __Clamp(p.x, lo.x, hi.x);
        p.y = __Clamp(p.y, lo.y, hi.y);
    }
    m_pContainer->setPosition(p);
    __NotifyDidScroll();
}

void XScrollViewBase::setContentOffsetInDuration(const engine::Point& offset, float seconds) {
    if (!m_pContainer) return;
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y) || !std::isfinite(seconds)) {
        ENGINE_LOGW(kTag, "scroll view %d: animated offset %g,%g in %g s refused", getTag(), offset.x,
                    offset.y, seconds);
        return;
    }
    // A new animated move replaces one in progress instead of fighting it.
    m_pContainer->stopActionByTag(kAnimatedScrollTag);
    engine::Sequence* move = engine::Sequence::create(
        engine::MoveTo::create(std::max(0.0f, seconds), offset),
        engine::CallFunc::create(this, callfunc_selector(XScrollViewBase::stoppedAnimatedScroll)), nullptr);
    if (!move) return;
    move->setTag(kAnimatedScrollTag);
    m_pContainer->runAction(move);
    // MoveTo changes the position without going through setContentOffset, so this scheduled method
    // reports the scrolling until the move ends or a drag begins.
    schedule(schedule_selector(XScrollViewBase::performedAnimatedScroll));
}

void XScrollViewBase::performedAnimatedScroll(float) {
    if (m_bDragging) {
        unschedule(schedule_selector(XScrollViewBase::performedAnimatedScroll));
        return;
    }
    __NotifyDidScroll();
}

void XScrollViewBase::stoppedAnimatedScroll() {
    unschedule(schedule_selector(XScrollViewBase::performedAnimatedScroll));
}

void XScrollViewBase::__StopAnimatedScroll() {
    if (m_pContainer) m_pContainer->stopActionByTag(kAnimatedScrollTag);
    // A stopped action does not reach its closing CallFunc, so the reports have to be ended here
    // as well.
    unschedule(schedule_selector(XScrollViewBase::performedAnimatedScroll));
}

engine::Point XScrollViewBase::minContainerOffset() {
    if (!m_pContainer) return engine::Point();
    const engine::Size& c = m_pContainer->getContentSize();
    // At this offset the content's upper right corner meets the view's: a view 400 high with
    // content 500 high at scale 2 gives 400 - 1000 = -600.
    return engine::Point(m_tViewSize.width - c.width * m_pContainer->getScaleX(),
                         m_tViewSize.height - c.height * m_pContainer->getScaleY());
}

engine::Point XScrollViewBase::maxContainerOffset() {
    return engine::Point(0, 0);
}

void XScrollViewBase::updateInset() {
    // Bouncing may go a fifth of the view beyond the range. A view 400 high with limits -600 and 0
    // gives bounce limits -680 and 80. They are stored, so a new view or content size needs
    // another call.
    const engine::Point margin(0.2f * m_tViewSize.width, 0.2f * m_tViewSize.height);
    m_tUpperBounceLimit = maxContainerOffset() + margin;
    m_tLowerBounceLimit = minContainerOffset() - margin;
}

float XScrollViewBase::__Clamp(float p, float lower, float upper) {
    // The lower limit wins when the two cross, which happens when the content is smaller than the
    // view: 300 in 400 gives lower 100 and upper 0, so y becomes 100 and the content rests against
    // the top.
    return std::max(lower, std::min(upper, p));
}

engine::Point XScrollViewBase::__ClampToBounceLimits(const engine::Point& at) const {
    engine::Point p(__Clamp(at.x, m_tLowerBounceLimit.x, m_tUpperBounceLimit.x),
                    __Clamp(at.y, m_tLowerBounceLimit.y, m_tUpperBounceLimit.y));
    // Zeroed after clamping, because the limits of the locked axis need not contain 0.
    if (m_eDirection == kDirectionH) p.y = 0;
    if (m_eDirection == kDirectionV) p.x = 0;
    return p;
}

bool XScrollViewBase::__ContentFitsView() const {
    // Needs a container; callers must check. The size is compared unscaled, content exactly as
    // large as the view does not count as fitting, and with both directions the answer is false.
    const engine::Size& content = m_pContainer->getContentSize();
    return (m_eDirection == kDirectionH && content.width < m_tViewSize.width) ||
           (m_eDirection == kDirectionV && content.height < m_tViewSize.height);
}

void XScrollViewBase::__FlingLimits(engine::Point* lower, engine::Point* upper) {
    if (m_bBounceable) {
        *lower = m_tLowerBounceLimit;
        *upper = m_tUpperBounceLimit;
    } else {
        *lower = minContainerOffset();
        *upper = maxContainerOffset();
    }
}

void XScrollViewBase::relocateContainer(bool animated) {
    if (!m_pContainer) return;
    const engine::Point lo = minContainerOffset(), hi = maxContainerOffset();
    engine::Point p = m_pContainer->getPosition();
    const engine::Point old = p;
    // Brings the content back from the bounce margin: with limits -600 and 0, a y of 50 goes to 0.
    // The locked axis is not clamped but set to 0 below.
    if (m_eDirection != kDirectionV) p.x = __Clamp(p.x, lo.x, hi.x);
    if (m_eDirection != kDirectionH) p.y = __Clamp(p.y, lo.y, hi.y);
    if (m_eDirection == kDirectionH) p.y = 0;
    if (m_eDirection == kDirectionV) p.x = 0;
    // Content already in place causes no move and no notification.
    if (p != old) setContentOffset(p, animated);
}

float XScrollViewBase::getZoomScale() const {
    return m_pContainer ? m_pContainer->getScaleX() : 1.0f;
}

void XScrollViewBase::setZoomScale(float scale) {
    if (!m_pContainer || !std::isfinite(scale) || m_pContainer->getScaleX() == scale) return;
    engine::Point centre =
        m_fTouchLength == 0.0f
            ? convertToWorldSpace(engine::Point(m_tViewSize.width * 0.5f, m_tViewSize.height * 0.5f))
            : m_tTouchPoint;
    // Remembers which point of the content lies under the centre. After scaling, the container is
    // moved back by as much as that point drifted: with the container at 0 and the centre at 100,
    // going from scale 1 to 2 moves the point to 200, so the offset becomes -100.
    const engine::Point inContainer = m_pContainer->convertToNodeSpace(centre);
    m_pContainer->setScale(std::max(m_fMinScale, std::min(m_fMaxScale, scale)));
    const engine::Point correction = centre - m_pContainer->convertToWorldSpace(inContainer);
    __NotifyDidZoom();
    // The zoom notification runs delegate code, which may have taken the container away.
    if (m_pContainer) setContentOffset(m_pContainer->getPosition() + correction, false);
}

void XScrollViewBase::setZoomScale(float scale, bool animated) {
    if (animated)
        setZoomScaleInDuration(scale, kAnimationSeconds);
    else
        setZoomScale(scale);
}

void XScrollViewBase::setZoomScaleInDuration(float scale, float seconds) {
    // Zero, negative and NaN durations all zoom at once.
    if (!(seconds > 0)) {
        setZoomScale(scale);
        return;
    }
    if (!m_pContainer || !std::isfinite(scale) || !std::isfinite(seconds) ||
        m_pContainer->getScaleX() == scale)
        return;
    if (engine::ActionTween* tween = engine::ActionTween::create(seconds, "zoomScale", getZoomScale(), scale))
        runAction(tween);
}

void XScrollViewBase::updateTweenAction(float value, const char* key) {
    // The only tween made here is that of setZoomScaleInDuration, so the key is not tested. Each
    // step is limited and reported like a direct zoom.
    setZoomScale(value);
}

bool XScrollViewBase::isNodeVisible(engine::Node* node) {
    __LayOutRows();
    if (!node || !m_pContainer) return false;
    const float scale = m_pContainer->getScaleX();
    if (!(scale > 0)) return false;
    const engine::Point o = getContentOffset();
    const engine::Rect shown(-o.x / scale, -o.y / scale, m_tViewSize.width / scale,
                             m_tViewSize.height / scale);
    // The bounding box is in the coordinates of the node's parent, so the answer holds only for
    // direct children of the container.
    return shown.intersectsRect(node->boundingBox());
}

bool XScrollViewBase::isInViewSize(const engine::Point& point) {
    const engine::Point local = convertToNodeSpace(point);
    return engine::Rect(engine::Point(0, 0), m_tViewSize).containsPoint(local);
}

void XScrollViewBase::addNodeToContainer(engine::Node* node) {
    if (!node || !m_pContainer || node == m_pContainer || node == this) return;
    if (m_eDirection == kDirectionBoth) return;
    if (node->getParent()) {
        ENGINE_LOGW(kTag, "scroll view %d: a node that already has a parent is not added to the list",
                    getTag());
        return;
    }
    // A queued extent is a height or a width depending on the direction at the time, so rows of
    // one direction are placed before any of the other are queued.
    if (!m_vPendingRows.empty() && m_ePendingDirection != m_eDirection) __LayOutRows();
    node->setAnchorPoint(engine::Point(0, 0));
    const engine::Size old = m_pContainer->getContentSize();
    const engine::Size& item = node->getContentSize();
    const float space = static_cast<float>(m_nCellSpace);
    const int32_t tag = __NextRowTag();
    m_pContainer->addChild(node, 0, tag);
    if (node->getParent() != m_pContainer) return;
    node->setPosition(0, 0);
    // The new row sits at 0 and earlier ones must make room, but moving them on each append would
    // make long lists slow, so only the extent is queued. Heights 30, 20 and 10 with spacing 5 end
    // at y 40, 15 and 0: the first row is on top.
    m_vPendingRows.push_back(PendingRow{
        node->getOrderOfArrival(), m_eDirection == kDirectionV ? item.height + space : item.width + space});
    m_ePendingDirection = m_eDirection;
    m_pLastRow = node;
    m_nLastRowTag = tag;
    // Stays at the largest value instead of overflowing.
    m_nNextRowTag = tag < INT32_MAX ? tag + 1 : tag;
    m_nRowCountAtTag = m_pContainer->getChildrenCount();
    if (m_eDirection == kDirectionV)
        setContentSize(engine::Size(old.width, old.height + item.height + space));
    else
        setContentSize(engine::Size(old.width + item.width + space, old.height));
}

int32_t XScrollViewBase::__NextRowTag() const {
    const std::vector<engine::Node*>& children = m_pContainer->getChildren();
    // Saves a scan of all children on each append. The last child is compared with m_pLastRow
    // before that pointer is used, so one left over from a removed row is not followed.
    if (!children.empty() && children.back() == m_pLastRow && children.size() == m_nRowCountAtTag &&
        m_pLastRow->getTag() == m_nLastRowTag)
        return m_nNextRowTag;
    int32_t tag = 0;
    for (engine::Node* child : children)
        if (child->getTag() >= 0 && child->getTag() < INT32_MAX) tag = std::max(tag, child->getTag() + 1);
    return tag;
}

void XScrollViewBase::__LayOutRows() const {
    if (m_vPendingRows.empty()) return;
    std::vector<PendingRow> rows;
    // The queue is emptied before any child moves, so a call that comes back here returns at once.
    rows.swap(m_vPendingRows);
    if (!m_pContainer) return;
    // Each child moves by the extents of the items appended after it arrived.
    const size_t n = rows.size();
    std::vector<double> after(n + 1, 0.0);  // after[k]: the extents of rows k and later
    // Summed from the end: extents 35, 25 and 15 give 75, 40, 15 and 0. Doubles lose less than
    // floats over a long list.
    for (size_t k = n; k-- > 0;) after[k] = after[k + 1] + rows[k].extent;
    // Children mostly come in the order they arrived: the first later row is then found by walking
    // on from the previous child's, else by a search.
    const std::vector<engine::Node*>& children = m_pContainer->getChildren();
    size_t later = 0;
    uint64_t previous = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        engine::Node* child = children[i];
        const uint64_t arrival = child->getOrderOfArrival();
        if (i == 0 || arrival < previous) {
            // Finds the first row that arrived after this child. The child's own row is not
            // counted, and the search relies on rows being queued in order of arrival.
            later = static_cast<size_t>(
                std::upper_bound(rows.begin(), rows.end(), arrival,
                                 [](uint64_t a, const PendingRow& r) { return a < r.arrival; }) -
                rows.begin());
        } else {
            while (later < n && rows[later].arrival <= arrival) ++later;
        }
        previous = arrival;
        // Nothing was appended after this child, so it keeps its place.
        if (later == n) continue;
        const float d = static_cast<float>(after[later]);
        const engine::Point& p = child->getPosition();
        // Children put into the container by other means before these rows move as well, and the
        // coordinate across the list is reset to 0.
        if (m_ePendingDirection == kDirectionV)
            child->setPosition(0, p.y + d);
        else
            child->setPosition(p.x + d, 0);
    }
}

XWindow* XScrollViewBase::getContainer() const {
    __LayOutRows();
    return m_pContainer;
}

void XScrollViewBase::__RowsNear(const engine::Rect& near, size_t* from, size_t* to) {
    // Short lists are walked whole: the index would cost more than it saves.
    constexpr size_t kIndexedRows = 64;
    const std::vector<engine::Node*>& rows = m_pContainer->getChildren();
    // On each early return the caller's range stays as it was, which means all rows.
    if (m_eDirection == kDirectionBoth || rows.size() < kIndexedRows) return;
    const bool vertical = m_eDirection == kDirectionV;
    // The index is rebuilt only when the container, its layout stamp, the direction or the number
    // of rows has changed, so a plain scroll reuses it.
    if (m_pIndexedContainer != m_pContainer || m_nIndexedStamp != m_pContainer->getChildrenLayoutStamp() ||
        m_eIndexedDirection != m_eDirection || m_vRowLow.size() != rows.size()) {
        m_pIndexedContainer = m_pContainer;
        m_nIndexedStamp = m_pContainer->getChildrenLayoutStamp();
        m_eIndexedDirection = m_eDirection;
        m_vRowLow.resize(rows.size());
        m_vRowHigh.resize(rows.size());
        bool decreasing = true, increasing = true;
        for (size_t i = 0; i < rows.size(); ++i) {
            const engine::Size& s = rows[i]->getContentSize();
            const engine::Rect r =
                rows[i]->nodeToParentTransform().apply(engine::Rect(0, 0, s.width, s.height));
            m_vRowLow[i] = vertical ? r.getMinY() : r.getMinX();
            m_vRowHigh[i] = vertical ? r.getMaxY() : r.getMaxX();
            if (i == 0) continue;
            // Written so that a NaN leaves the rows unordered.
            if (!(m_vRowLow[i] <= m_vRowLow[i - 1] && m_vRowHigh[i] <= m_vRowHigh[i - 1])) decreasing = false;
            if (!(m_vRowLow[i] >= m_vRowLow[i - 1] && m_vRowHigh[i] >= m_vRowHigh[i - 1])) increasing = false;
        }
        // Rows placed by __LayOutRows run downwards, newest lowest, which gives -1. Both ends must
        // be in order because each search below uses a different one; with 0 no search is
        // possible.
        m_nRowOrder = decreasing ? -1 : increasing ? 1 : 0;
    }
    if (m_nRowOrder == 0) return;
    // Example for falling rows, each 30 high with low ends 90, 60, 30 and 0: for lo 40 and hi 80,
    // from skips the row at 90 and to stops before the row whose high end is 30, leaving the rows
    // at 60 and 30.
    const float lo = vertical ? near.getMinY() : near.getMinX();
    const float hi = vertical ? near.getMaxY() : near.getMaxX();
    // A row may meet [lo, hi] when its high end is not below lo and its low end not above hi.
    if (m_nRowOrder < 0) {
        *from = static_cast<size_t>(
            std::partition_point(m_vRowLow.begin(), m_vRowLow.end(), [hi](float v) { return v > hi; }) -
            m_vRowLow.begin());
        *to = static_cast<size_t>(
            std::partition_point(m_vRowHigh.begin(), m_vRowHigh.end(), [lo](float v) { return v >= lo; }) -
            m_vRowHigh.begin());
    } else {
        *from = static_cast<size_t>(
            std::partition_point(m_vRowHigh.begin(), m_vRowHigh.end(), [lo](float v) { return v < lo; }) -
            m_vRowHigh.begin());
        *to = static_cast<size_t>(
            std::partition_point(m_vRowLow.begin(), m_vRowLow.end(), [hi](float v) { return v <= hi; }) -
            m_vRowLow.begin());
    }
    // The caller builds iterators from both numbers, and a range running backwards would be
    // undefined behaviour.
    if (*to < *from) *to = *from;
}

void XScrollViewBase::__GrowContent() {
    __LayOutRows();
    if (!m_pContainer) return;
    // Starts from the present size, so the content can grow but does not shrink after rows are
    // removed.
    engine::Size size = m_pContainer->getContentSize();
    for (engine::Node* child : m_pContainer->getChildren()) {
        const engine::Point& p = child->getPosition();
        const engine::Size& s = child->getContentSize();
        if (p.x + s.width > size.width) size.width = p.x + s.width;
        if (p.y + s.height > size.height) size.height = p.y + s.height;
    }
    setContentSize(size);
}

void XScrollViewBase::UpdateContenSize() {
    __GrowContent();
}

int XScrollViewBase::getCellHeight() {
    if (!m_pContainer || m_pContainer->getChildren().empty()) return 0;
    const float h = m_pContainer->getChildren().front()->getContentSize().height;
    // Limited before the cast, since converting a float beyond the range of int is undefined.
    // Infinity and NaN give 0.
    return std::isfinite(h) ? static_cast<int>(std::max(-2.0e9f, std::min(2.0e9f, h))) : 0;
}

void XScrollViewBase::scrollTheView(float d) {
    if (!std::isfinite(d)) return;
    const engine::Point o = getContentOffset();
    // A view with both directions moves vertically. The step is added to the offset, so at y -600
    // a d of 50 gives -550.
    setContentOffset(m_eDirection == kDirectionH ? engine::Point(o.x + d, o.y) : engine::Point(o.x, o.y + d),
                     false);
}

void XScrollViewBase::setTouchEnabled(bool on) {
    SetWndTraits(XWT_ENABLED, on ? 1 : 0);
    if (!on) {
        // Ends a gesture in progress, so a finger still down does not count when touch is enabled
        // again.
        m_bDragging = false;
        m_bTouchMoved = false;
        __ClearTouches();
    }
}

void XScrollViewBase::pause(engine::Ref*) {
    if (!m_pContainer) return;
    // The view's own schedule, which carries the reports of an animated scroll, is not paused
    // here.
    m_pContainer->pauseSchedulerAndActions();
    for (engine::Node* child : m_pContainer->getChildren()) child->pauseSchedulerAndActions();
}

void XScrollViewBase::resume(engine::Ref*) {
    if (!m_pContainer) return;
    for (engine::Node* child : m_pContainer->getChildren()) child->resumeSchedulerAndActions();
    m_pContainer->resumeSchedulerAndActions();
}

// --- delegates ----------------------------------------------------------------------------------

void XScrollViewBase::__SetDelegateLink(XScrollDelegateLink* delegate) {
    if (m_pDelegate == delegate) return;
    if (m_pDelegate) {
        auto& views = m_pDelegate->m_vViews;
        views.erase(std::remove(views.begin(), views.end(), this), views.end());
    }
    m_pDelegate = delegate;
    if (delegate) {
        delegate->m_vViews.push_back(this);
        // Delegate and script handler exclude each other, and each setter clears the other. The
        // calls do not go round in circles, because a zero handler does not call back.
        setScriptDelegateHandler(0);
    }
}

void XScrollViewBase::setScriptDelegateHandler(int handler) {
    // Setting the same handler again must not remove it from the script engine below.
    if (handler == m_nScriptDelegate) return;
    if (m_nScriptDelegate) {
        if (engine::ScriptEngineProtocol* scripts = engine::ScriptEngineManager::instance().getScriptEngine())
            scripts->removeScriptHandler(m_nScriptDelegate);
    }
    m_nScriptDelegate = handler;
    if (handler) __SetDelegateLink(nullptr);
}

namespace {
// Calls a view's script delegate with (view, operation).
void callScriptDelegate(XScrollViewBase* view, int handler, const char* operation) {
    // The cast also gives null when no engine is set, so one test covers that and an engine of
    // another kind.
    auto* lua = dynamic_cast<engine::LuaEngine*>(engine::ScriptEngineManager::instance().getScriptEngine());
    if (!lua) return;
    engine::LuaStack* stack = lua->getStack();
    if (!stack->hasHandler(handler)) return;
    const char* type = engine::scriptTypeNameOf(view);
    stack->pushObject(view, type ? type : "XWindow");
    stack->pushString(operation);
    stack->executeFunctionByHandler(handler, 2);
}
}  // namespace

void XScrollViewBase::__NotifyDidScroll() {
    if (m_pDelegate) {
        // The delegate may release the view; without this reference it could be destroyed while
        // its own method is still running.
        engine::RefPtr<XScrollViewBase> keep(this);
        __CallDidScroll(m_pDelegate);
    } else if (m_nScriptDelegate) {
        engine::RefPtr<XScrollViewBase> keep(this);
        callScriptDelegate(this, m_nScriptDelegate, "scrollViewDidScroll");
    }
}

void XScrollViewBase::__NotifyDidZoom() {
    if (m_pDelegate) {
        engine::RefPtr<XScrollViewBase> keep(this);
        __CallDidZoom(m_pDelegate);
    } else if (m_nScriptDelegate) {
        engine::RefPtr<XScrollViewBase> keep(this);
        callScriptDelegate(this, m_nScriptDelegate, "scrollViewDidZoom");
    }
}

// --- fingers ------------------------------------------------------------------------------------

engine::Rect XScrollViewBase::__ScreenRect() const {
    return nodeToWorldTransform().apply(engine::Rect(engine::Point(0, 0), m_tViewSize));
}

bool XScrollViewBase::__HasTouch(engine::Touch* touch) const {
    return std::find(m_vTouches.begin(), m_vTouches.end(), touch) != m_vTouches.end();
}

void XScrollViewBase::__AddTouch(engine::Touch* touch) {
    if (!touch || __HasTouch(touch)) return;
    // Each entry holds exactly one reference: duplicates are turned away above, and both ways out
    // of the list release it.
    touch->retain();
    m_vTouches.push_back(touch);
}

void XScrollViewBase::__RemoveTouch(engine::Touch* touch) {
    auto it = std::find(m_vTouches.begin(), m_vTouches.end(), touch);
    if (it == m_vTouches.end()) return;
    m_vTouches.erase(it);
    touch->release();
}

void XScrollViewBase::__ClearTouches() {
    std::vector<engine::Touch*> touches;
    // The list is empty before the first release, so nothing can find a released touch in it.
    touches.swap(m_vTouches);
    for (engine::Touch* touch : touches) touch->release();
}

float XScrollViewBase::__FingerDistance() const {
    if (m_vTouches.size() < 2 || !m_pContainer) return 0.0f;
    // Measured in the container's coordinates, so the same finger spread gives a smaller number at
    // a larger scale. __PinchMove builds on this.
    const engine::Point a = m_pContainer->convertTouchToNodeSpace(m_vTouches[0]);
    const engine::Point b = m_pContainer->convertTouchToNodeSpace(m_vTouches[1]);
    return a.distance(b);
}

void XScrollViewBase::__BeginDrag(const engine::Point& at) {
    m_tTouchPoint = at;
    m_bTouchMoved = false;
    m_bDragging = true;
    m_tScrollDistance = engine::Point(0, 0);
    // A length of 0 also tells setZoomScale that no pinch is going on.
    m_fTouchLength = 0.0f;
    m_fGestureTravel = 0.0f;
    __StopAnimatedScroll();
}

engine::Point XScrollViewBase::__DragStep() {
    m_bTouchMoved = true;
    // Needs at least one finger in the list. The point is stored anew on each step, so the result
    // is the movement since the previous step, not since the start.
    const engine::Point now = convertTouchToNodeSpace(m_vTouches[0]);
    const engine::Point move = now - m_tTouchPoint;
    m_tTouchPoint = now;
    return move;
}

void XScrollViewBase::__BeginPinch() {
    // Needs two fingers in the list; only the first two take part.
    const engine::Point a = convertTouchToNodeSpace(m_vTouches[0]);
    const engine::Point b = convertTouchToNodeSpace(m_vTouches[1]);
    m_tTouchPoint = (a + b) * 0.5f;
    m_fTouchLength = __FingerDistance();
    // A pinch replaces the drag, so the two do not move the content at the same time.
    m_bDragging = false;
}

void XScrollViewBase::__PinchMove() {
    // Two fingers on one spot give no ratio.
    if (!(m_fTouchLength > 0)) return;
    // The present scale cancels out, since the distance is measured inside the scaled container.
    // Fingers going from 100 to 150 apart at scale 1 give 1.5; at 1.5 the same spread measures
    // 100, and 1.5 * 100 / 100 is 1.5 again, so fingers at rest do not go on zooming.
    setZoomScale(getZoomScale() * __FingerDistance() / m_fTouchLength);
}

bool XScrollViewBase::__PassRelease(engine::Touch* touch, engine::Event* event) {
    // Travel of 12 units cancels the touch for the windows inside, so no button fires after a
    // scroll; exactly 10 still ends as a tap.
    return __PassToContainer(
        m_fGestureTravel > kTapSlop ? &XWindow::OnTouchCancelled : &XWindow::OnTouchEnded, touch, event);
}

void XScrollViewBase::__EndDragWhenNoTouches() {
    // While another finger is down the gesture goes on, so the flags stay.
    if (!m_vTouches.empty()) return;
    m_bDragging = false;
    m_bTouchMoved = false;
}

bool XScrollViewBase::__CancelGesture(engine::Touch* touch, engine::Event* event) {
    if (isVisible()) {
        __RemoveTouch(touch);
        __EndDragWhenNoTouches();
    }
    // The windows inside were part of the gesture too.
    __PassToContainer(&XWindow::OnTouchCancelled, touch, event);
    return XWindow::OnTouchCancelled(touch, event);
}

bool XScrollViewBase::__PassToContainer(bool (XWindow::*handler)(engine::Touch*, engine::Event*),
                                        engine::Touch* touch, engine::Event* event) {
    if (!m_pContainer) return false;
    // A handler may remove the container from the view, for instance by closing a panel, so it is
    // held until the call returns.
    engine::RefPtr<XWindow> container(m_pContainer);
    return (container.get()->*handler)(touch, event);
}
