// XSuperScrollView: the drag, the fling with its decay and bounce, snapping and the programmatic
// scrolling of the scroll view.
#include "GameClient/containers/XSuperScrollView.h"

#include <cmath>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"

namespace {
// Turns touches into moves of a container window inside a fixed view, and lets the content run on
// after the finger lifts. OnTouchMove shifts the container and leaves the last move in
// m_tScrollDistance; OnTouchEnded then schedules deaccelerateScrolling, which adds that distance
// on each tick and shrinks it until the fling meets a limit or dies down. Resting offsets run from
// 0 down to the view size minus the content size. The touch handlers lay out the rows first and
// hold a reference to the view, so it outlives whatever the windows inside do during the call.
const char* const kTag = "containers";
// Applied once per tick: a fling that starts at 20 units falls to 1 or less after 59 ticks, having
// covered about 380 units if no limit stops it.
constexpr float kDecay = 0.95f;
}  // namespace

XSuperScrollView::XSuperScrollView() = default;

XSuperScrollView::~XSuperScrollView() = default;

XSuperScrollView* XSuperScrollView::create() {
    return createView<XSuperScrollView>();
}

XSuperScrollView* XSuperScrollView::create(const engine::Size& size, XWindow* container) {
    return createView<XSuperScrollView>(size, container);
}

void XSuperScrollView::setDirection(en_SuperScrollview_Direction direction) {
    if (direction != en_SuperScrollview_Direction_H && direction != en_SuperScrollview_Direction_V &&
        direction != en_SuperScrollview_Direction_Both) {
        ENGINE_LOGW(kTag, "scroll view %d: direction %d taken as both axes", getTag(),
                    static_cast<int>(direction));
        direction = en_SuperScrollview_Direction_Both;
    }
    m_eDirection = direction;
}

void XSuperScrollView::setScrollValue(int step) {
    if (step < 1) {
        ENGINE_LOGW(kTag, "scroll view %d: scroll step %d refused", getTag(), step);
        return;
    }
    m_nScrollValue = step;
}

// The downcast relies on the link having been set through setDelegate, which takes an
// XSuperScrollViewDelegate.
void XSuperScrollView::__CallDidScroll(XScrollDelegateLink* delegate) {
    static_cast<XSuperScrollViewDelegate*>(delegate)->scrollViewDidScroll(this);
}

void XSuperScrollView::__CallDidZoom(XScrollDelegateLink* delegate) {
    static_cast<XSuperScrollViewDelegate*>(delegate)->scrollViewDidZoom(this);
}

// A touch outside the view, one arriving after the gesture has moved, or one on top of more than
// two held touches drops the whole gesture. When the view is hidden or m_bBroll is off, the touch
// still goes to the container, but this call does not set m_bTouchActive, the flag OnTouchMove
// needs.
bool XSuperScrollView::OnTouchBegan(engine::Touch* touch, engine::Event* event) {
    __LayOutRows();  // the windows inside are hit where they are shown
    if (!touch || !m_pContainer) return false;
    engine::RefPtr<XSuperScrollView> self(this);
    if (isVisible() && m_bBroll) {
        if (m_vTouches.size() > 2 || m_bTouchMoved || !__ScreenRect().containsPoint(touch->getLocation())) {
            __ClearTouches();
            return false;
        }
        __AddTouch(touch);
        if (m_vTouches.size() == 1) {
            __BeginDrag(convertTouchToNodeSpace(touch));  // the finger takes over from an animated move
        } else if (m_vTouches.size() == 2) {
            __BeginPinch();
        }
        m_bTouchActive = true;
    }
    return __PassToContainer(&XWindow::OnTouchBegan, touch, event);
}

bool XSuperScrollView::OnTouchMove(engine::Touch* touch, engine::Event* event) {
    __LayOutRows();  // the windows inside are hit where they are shown
    if (!m_bTouchActive || !touch || !m_pContainer) return false;
    engine::RefPtr<XSuperScrollView> self(this);
    if (isVisible()) {
        // Content that fits the view has nowhere to scroll, so the move is handled as for a plain
        // window.
        if (__ContentFitsView()) return XWindow::OnTouchMove(touch, event);
        // The qualified call skips virtual dispatch: the bounds test needs the size of this node
        // itself, whatever an override reports.
        const engine::Size& own = engine::Node::getContentSize();
        if (!engine::Rect(0, 0, own.width, own.height).containsPoint(convertTouchToNodeSpace(touch))) {
            // The finger left the view: the gesture ends here for the view and what is inside.
            OnTouchEnded(touch, event);
            return false;
        }
        // A finger that is not part of the gesture ends it: the container gets a release, and the
        // reference keeps it alive while its windows respond.
        if (!__HasTouch(touch)) {
            engine::RefPtr<XWindow> container(m_pContainer);
            container->OnTouchEnded(touch, event);
            __ClearTouches();
            return false;
        }
        if (m_vTouches.size() == 1 && m_bDragging) {
            engine::Point move = __DragStep();
            if (__ScreenRect().containsPoint(m_vTouches[0]->getLocation())) {
                // On a single axis the cross movement is dropped, and a move of exactly the dead
                // zone still counts as none. With both axes the move is used as it is.
                if (m_eDirection == kDirectionH)
                    move = std::fabs(move.x) > kDeadZone ? engine::Point(move.x, 0) : engine::Point(0, 0);
                else if (m_eDirection == kDirectionV)
                    move = std::fabs(move.y) > kDeadZone ? engine::Point(0, move.y) : engine::Point(0, 0);
                m_fGestureTravel += std::fabs(move.x) + std::fabs(move.y);
                const engine::Point moved = m_pContainer->getPosition() + move;
                m_pContainer->setPosition(moved);
                const engine::Point offset = __ClampToBounceLimits(moved);
                // Within the bounce limits offset equals moved, so this is just the last move, and
                // the fling starts at that speed per tick.
                m_tScrollDistance = move - (offset - moved);
                setContentOffset(offset, false);
            }
        } else if (m_vTouches.size() == 2 && !m_bDragging) {
            __PinchMove();
        }
    }
    return __PassToContainer(&XWindow::OnTouchMove, touch, event);
}

bool XSuperScrollView::OnTouchEnded(engine::Touch* touch, engine::Event* event) {
    __LayOutRows();  // the windows inside are hit where they are shown
    m_bTouchActive = false;
    if (!isVisible() || !touch) return false;
    engine::RefPtr<XSuperScrollView> self(this);
    if (__HasTouch(touch)) {
        // Must run before __RemoveTouch, while the last finger still counts. The drag has to end
        // before the first tick, because deaccelerateScrolling unschedules itself when it finds
        // m_bDragging set.
        if (m_vTouches.size() == 1 && m_bTouchMoved)
            schedule(schedule_selector(XSuperScrollView::deaccelerateScrolling));
        __RemoveTouch(touch);
    }
    __EndDragWhenNoTouches();
    return __PassRelease(touch, event);
}

bool XSuperScrollView::OnTouchCancelled(engine::Touch* touch, engine::Event* event) {
    __LayOutRows();  // the windows inside are hit where they are shown
    engine::RefPtr<XSuperScrollView> self(this);
    m_bTouchActive = false;
    // Unlike a release, this handler schedules no fling.
    return __CancelGesture(touch, event);
}

// Stops the ticks before moving the content back, so that they do not work against the relocation.
void XSuperScrollView::__FinishFling() {
    unschedule(schedule_selector(XSuperScrollView::deaccelerateScrolling));
    // Without bounce the content never shows past its ends, not even for the animation back.
    relocateContainer(m_bBounceable);
}

// Works on the whole part of p. With step 100, -270 leaves 70, more than half, and gives -300;
// -230 gives -200 and -250 gives -200. The early return covers a step with nothing to snap to and
// values unfit for the integer conversion.
float XSuperScrollView::snapToStep(float p, int32_t step) {
    if (step <= 1 || !std::isfinite(p) || std::fabs(p) > 1.0e9f) return p;
    const auto whole = static_cast<int64_t>(p);
    const int64_t r = std::llabs(whole % step);
    if (r == 0) return static_cast<float>(whole);
    if (r > step / 2) return static_cast<float>(whole - (step - r));
    return static_cast<float>(whole + r);
}

// One tick of the fling: move, clamp, shrink the distance, then decide whether to go on. On a
// single axis, passing an end of the content finishes the fling at once; with both axes, reaching
// a limit on either one finishes it for both.
void XSuperScrollView::deaccelerateScrolling(float) {
    if (m_bDragging || !m_pContainer) {
        unschedule(schedule_selector(XSuperScrollView::deaccelerateScrolling));
        return;
    }
    engine::RefPtr<XSuperScrollView> self(this);
    const engine::Point moved = m_pContainer->getPosition() + m_tScrollDistance;
    m_pContainer->setPosition(moved);
    engine::Point lower, upper;
    __FlingLimits(&lower, &upper);
    float newX = __Clamp(moved.x, lower.x, upper.x);
    float newY = __Clamp(moved.y, lower.y, upper.y);
    const engine::Size& content = m_pContainer->getContentSize();
    if (m_eDirection == kDirectionH) {
        if (moved.x < -(content.width - m_tViewSize.width) || moved.x > 0) return __FinishFling();
        newY = 0;
    } else if (m_eDirection == kDirectionV) {
        if (moved.y < -(content.height - m_tViewSize.height) || moved.y > 0) return __FinishFling();
        newX = 0;
    }
    // Without clamping the bracket is the old distance, so 20 becomes 19 and then 18.05.
    m_tScrollDistance = (m_tScrollDistance - engine::Point(newX - moved.x, newY - moved.y)) * kDecay;
    setContentOffset(engine::Point(newX, newY), false);
    // setContentOffset notifies the delegate, which may have taken the container away.
    if (!m_pContainer) return;
    // A limit reached along a scroll axis ends the fling. The other axis is pinned to 0, which may
    // equal its limit (always so without bounce), and must not end it.
    const bool atX = m_eDirection != kDirectionV && (newX == upper.x || newX == lower.x);
    const bool atY = m_eDirection != kDirectionH && (newY == upper.y || newY == lower.y);
    if (atX || atY) return __FinishFling();
    if (std::fabs(m_tScrollDistance.x) > 1 || std::fabs(m_tScrollDistance.y) > 1) return;
    // The fling has died down.
    const engine::Point at = m_pContainer->getPosition();
    // A fling that dies between the ends glides to the nearest scroll step: with step 100, -270
    // goes to -300. The ticks stop first, so they do not disturb the animated move.
    if (m_eDirection == kDirectionH) {
        if (at.x < -(content.width - m_tViewSize.width) || at.x > 0) return __FinishFling();
        unschedule(schedule_selector(XSuperScrollView::deaccelerateScrolling));
        setContentOffset(engine::Point(snapToStep(at.x, m_nScrollValue), at.y), true);
    } else if (m_eDirection == kDirectionV) {
        if (at.y < -(content.height - m_tViewSize.height) || at.y > 0) return __FinishFling();
        unschedule(schedule_selector(XSuperScrollView::deaccelerateScrolling));
        setContentOffset(engine::Point(at.x, snapToStep(at.y, m_nScrollValue)), true);
    } else {
        // Both axes: a fling that has died down ends instead of ticking on every frame.
        __FinishFling();
    }
}

void XSuperScrollView::scrollWithSpeed(float v) {
    // A NaN or infinite speed would spread into the container position on the first tick.
    if (!std::isfinite(v)) return;
    // With both axes enabled the speed goes to the vertical one.
    m_tScrollDistance = m_eDirection == kDirectionH ? engine::Point(v, 0) : engine::Point(0, v);
    schedule(schedule_selector(XSuperScrollView::deaccelerateScrolling));
}

// Raises the offset towards 0: with step 100 and n = 1, -250 becomes -150. An offset within one
// unit of 0 counts as arrived. With both axes enabled nothing happens.
void XSuperScrollView::nextCell(int n) {
    if (m_bDragging || m_nScrollValue == 1 || !m_pContainer) return;
    const engine::Point o = getContentOffset();
    // Multiplied as floats, since the product of two large ints could overflow.
    const float d = static_cast<float>(n) * static_cast<float>(m_nScrollValue);
    if (m_eDirection == kDirectionH) {
        if (o.x >= -1) return;
        setContentOffset(engine::Point(o.x + d, o.y), true);
    } else if (m_eDirection == kDirectionV) {
        if (o.y >= -1) return;
        setContentOffset(engine::Point(o.x, o.y + d), true);
    }
}

// The mirror of nextCell, lowering the offset. For a 300 wide view on 1000 wide content the end is
// -700, and an offset below -699 counts as arrived; the vertical check allows 5 units instead of
// 1.
void XSuperScrollView::backCell(int n) {
    if (m_bDragging || m_nScrollValue == 1 || !m_pContainer) return;
    const engine::Point o = getContentOffset();
    const engine::Size& content = m_pContainer->getContentSize();
    const float d = static_cast<float>(n) * static_cast<float>(m_nScrollValue);
    if (m_eDirection == kDirectionH) {
        if (o.x < 1 - (content.width - m_tViewSize.width)) return;
        setContentOffset(engine::Point(o.x - d, o.y), true);
    } else if (m_eDirection == kDirectionV) {
        if (o.y < 5 - (content.height - m_tViewSize.height)) return;
        setContentOffset(engine::Point(o.x, o.y - d), true);
    }
}

void XSuperScrollView::gotoTop() {
    if (!m_pContainer) return;
    // Aligns the upper edges: a 400 high view on 1000 high content at scale 1 gives -600. The
    // scale is included because a zoomed container is taller than its content size.
    setContentOffset(engine::Point(0, m_tViewSize.height -
                                          m_pContainer->getContentSize().height * m_pContainer->getScaleY()),
                     false);
}

void XSuperScrollView::gotoBottom() {
    setContentOffset(engine::Point(0, 0), false);
}
