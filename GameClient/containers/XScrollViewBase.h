// XScrollViewBase: the scroll machinery that XSuperScrollView and XPage share: a view of a fixed size
// onto a larger container window, content offsets with bounce limits a fifth of the view beyond the
// ends, animated offsets, zoom notifications, list layout with a cell space, clipping (items outside
// the view are not visited at all, so they cost no drawing), the finger set, and the delegate
// plumbing (a native delegate or a script delegate table). The two views differ in touch handling
// and in what follows a release; each adds those. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "GameClient/ui/XWindow.h"
#include "engine/actions/ActionTween.h"
#include "engine/math/Point.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"

class XScrollViewBase;

// Base of the two delegate classes. A delegate that is destroyed while views still point at it is
// forgotten by them, so a view never calls a dead delegate.
class XScrollDelegateLink {
public:
    virtual ~XScrollDelegateLink();

private:
    friend class XScrollViewBase;
    std::vector<XScrollViewBase*> m_vViews;  // views whose delegate this is
};

class XScrollViewBase : public XWindow, public engine::ActionTweenDelegate {
public:
    // Directions, shared by both views' enumerations.
    static constexpr int32_t kDirectionH = 0;
    static constexpr int32_t kDirectionV = 1;
    static constexpr int32_t kDirectionBoth = 2;
    // Moves of at most this many units along the scroll axis in one event do not scroll.
    static constexpr float kDeadZone = 5.0f;
    // The duration of animated offsets and zooms.
    static constexpr float kAnimationSeconds = 0.15f;

    ~XScrollViewBase() override;

    // A 200 x 200 view with a new container.
    bool init() override;
    // The container is `container`, or a new empty enabled window; the view size is set from the
    // design-screen size; touch enabled, bounceable and clipping on, direction Both, offset (0, 0).
    // A second call replaces the container. Always true.
    bool initWithViewSize(const engine::Size& size, XWindow* container);

protected:
    // The views' factories: an autoreleased View made by init(), or with a view size and a
    // container; null (nothing leaked) when initialisation fails.
    template <typename View>
    static View* createView() {
        auto* view = new View();
        if (!view->init()) {
            delete view;
            return nullptr;
        }
        view->autorelease();
        return view;
    }
    template <typename View>
    static View* createView(const engine::Size& size, XWindow* container) {
        auto* view = new View();
        if (!view->engine::Node::init() || !view->initWithViewSize(size, container)) {
            delete view;
            return nullptr;
        }
        view->autorelease();
        return view;
    }

public:
    // The visible area, given for the 1280 x 720 design screen and scaled to the visible size.
    // Negative or non-finite sizes are refused with a log line.
    void setViewSize(const engine::Size& size);
    const engine::Size& getViewSize() const { return m_tViewSize; }

    // The scrolled content (a child of the view; null after setContainer(null)), with its rows laid
    // out.
    XWindow* getContainer() const;
    // Removes every child of the view (with cleanup); a non-null window becomes the container.
    // The stored view size is kept as it is.
    void setContainer(XWindow* container);

    // The container's content size (the view's own node size stays its window rectangle, which is
    // what parents hit-test; code holding an engine::Node* sees that one).
    void setContentSize(const engine::Size& size) override;
    const engine::Size& getContentSize() const;
    // Position and the view's own node size; the container is not resized.
    void SetWindowPos(const engine::Rect& rect) override;
    // The background stays on the view itself, under the content.
    engine::Sprite* SetBackGroundBitmap(engine::Sprite* sprite) override;

    // Nodes added to the view go into the container (anchor (0, 0), honoured), which is enabled.
    void addChild(engine::Node* child) override;
    void addChild(engine::Node* child, int z) override;
    void addChild(engine::Node* child, int z, int tag) override;
    // The container's child window with that tag.
    XWindow* FindWindowByID(int id) override;
    // Clipped to the view when clipping is on; container children outside the view are skipped.
    void visit(engine::Renderer* renderer, const engine::AffineTransform& parentToWorld) override;

    // Offsets: the container's position. Not animated and not bounceable: clamped into the
    // offsets. The delegate is told.
    engine::Point getContentOffset() const;
    void setContentOffset(const engine::Point& offset, bool animated = false);
    // Moves there over `seconds`, telling the delegate every frame; a drag ends the notifications.
    void setContentOffsetInDuration(const engine::Point& offset, float seconds);
    engine::Point minContainerOffset();
    engine::Point maxContainerOffset();
    // Recomputes the bounce limits from the offsets and the view size.
    void updateInset();
    // Moves the container back inside the offsets (along the scroll axis) when it is outside.
    void relocateContainer(bool animated);

    // Zoom: the container's scale, kept between the limits (both 1.0); the delegate is told.
    float getZoomScale() const;
    void setZoomScale(float scale);
    void setZoomScale(float scale, bool animated);
    void setZoomScaleInDuration(float scale, float seconds);
    void updateTweenAction(float value, const char* key) override;

    // True when the node's bounding box meets the visible part of the container.
    bool isNodeVisible(engine::Node* node);
    // True when the scene point lies inside the view.
    bool isInViewSize(const engine::Point& point);

    // List building: the node is appended below (vertical) or left of (horizontal) the items so
    // far, with the cell space between; nothing for direction Both. The content size grows at once;
    // the items are moved to their places once, before the next frame is drawn or when the content
    // size, the container or a window of it is asked for, so each append costs the same however
    // long the list is.
    void addNodeToContainer(engine::Node* node);
    // Grows the content size to enclose every child of the container (never shrinks).
    virtual void UpdateContenSize();
    int getCellHeight();
    int getCellSpace() const { return m_nCellSpace; }
    void setCellSpace(int space) { m_nCellSpace = space; }
    // Offset + d along the scroll axis, not animated.
    void scrollTheView(float d);

    bool isDragging() const { return m_bDragging; }
    bool isTouchMoved() const { return m_bTouchMoved; }
    bool isBounceable() const { return m_bBounceable; }
    void setBounceable(bool on) { m_bBounceable = on; }
    bool isClippingToBounds() const { return m_bClippingToBounds; }
    void setClippingToBounds(bool on) { m_bClippingToBounds = on; }
    // Touches may scroll at all.
    void setBroll(bool on) { m_bBroll = on; }
    // Sets or clears XWT_ENABLED; off also ends the gesture in progress.
    void setTouchEnabled(bool on);

    // Pause or resume the container's and its children's schedules and actions.
    void pause(engine::Ref* sender);
    void resume(engine::Ref* sender);

    // Script delegate: a script handler (0 = none) that is called with (view, operation name) for
    // each notification. The view owns it: replacing or destroying the view removes it. Setting one
    // clears a native delegate and the other way round.
    void setScriptDelegateHandler(int handler);
    int getScriptDelegateHandler() const { return m_nScriptDelegate; }

    // Cancels the per-frame notifications of an animated offset.
    void performedAnimatedScroll(float dt);
    void stoppedAnimatedScroll();

    // Number of fingers the view follows.
    size_t touchCount() const { return m_vTouches.size(); }

protected:
    friend class XScrollDelegateLink;
    XScrollViewBase();

    // The typed delegate calls of each view.
    virtual void __CallDidScroll(XScrollDelegateLink* delegate) = 0;
    virtual void __CallDidZoom(XScrollDelegateLink* delegate) = 0;
    // The per-frame step that follows a release (fling or slide).
    virtual void deaccelerateScrolling(float dt) = 0;

    // Stores a native delegate (null clears); links it so that its destruction is noticed.
    void __SetDelegateLink(XScrollDelegateLink* delegate);
    XScrollDelegateLink* __GetDelegateLink() const { return m_pDelegate; }
    void __NotifyDidScroll();
    void __NotifyDidZoom();

    // The view's rectangle in scene coordinates.
    engine::Rect __ScreenRect() const;
    bool __HasTouch(engine::Touch* touch) const;
    void __AddTouch(engine::Touch* touch);
    void __RemoveTouch(engine::Touch* touch);
    void __ClearTouches();
    // Starts a one-finger drag from `at` (node space): no move yet, nothing scrolled or travelled,
    // and an animated move stops.
    void __BeginDrag(const engine::Point& at);
    // One step of a one-finger drag: the gesture has moved; returns how far the finger went since
    // the last step (node space).
    engine::Point __DragStep();
    // Starts a pinch with the two fingers of the set (touch point, touch length, dragging off).
    void __BeginPinch();
    // Zooms by the ratio of the fingers' distance to the pinch's first distance.
    void __PinchMove();
    // The two-finger distance in the container's coordinates.
    float __FingerDistance() const;
    // The clamp of `p` between `lower` and `upper` (lower wins when they cross).
    static float __Clamp(float p, float lower, float upper);
    // `at` inside the bounce limits, with the axis the view does not scroll along at 0.
    engine::Point __ClampToBounceLimits(const engine::Point& at) const;
    // True when the content is narrower (horizontal) or lower (vertical) than the view: a drag
    // then has nothing to scroll.
    bool __ContentFitsView() const;
    // With the last finger gone the drag is over (not dragging, not moved).
    void __EndDragWhenNoTouches();
    // A cancelled touch: forgotten (when visible), the container told, then the window's own cancel.
    bool __CancelGesture(engine::Touch* touch, engine::Event* event);
    // Hands the touch to the container (held for the call), false without one.
    bool __PassToContainer(bool (XWindow::*handler)(engine::Touch*, engine::Event*), engine::Touch* touch,
                           engine::Event* event);
    // The limits a fling or slide keeps to: the bounce limits when bounceable, else the offsets.
    void __FlingLimits(engine::Point* lower, engine::Point* upper);
    // Ends the gesture's tap: a release that scrolled the content tells the windows inside it
    // was cancelled rather than tapped.
    bool __PassRelease(engine::Touch* touch, engine::Event* event);
    // Enclosing the container's children in its content size.
    void __GrowContent();
    // The container's child removed from it keeps the view's pointer valid.
    void removeChild(engine::Node* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void __AddToSelf(engine::Node* child, int z, int tag);
    void __StopAnimatedScroll();
    // Moves the items appended since the last layout, and those before them, to their places.
    void __LayOutRows() const;
    // The tag of the next appended item: one more than the largest tag in [0, INT32_MAX) of the
    // container's children (remembered while the container's last child is the last item added).
    int32_t __NextRowTag() const;
    // Narrows [*from, *to) of the container's children to those whose rectangles may meet `near`
    // along the scroll axis, when the children lie in order along it (as list building leaves them).
    void __RowsNear(const engine::Rect& near, size_t* from, size_t* to);

    XScrollDelegateLink* m_pDelegate = nullptr;  // not owned
    int32_t m_eDirection = kDirectionBoth;
    bool m_bDragging = false;
    XWindow* m_pContainer = nullptr;  // a child of the view
    bool m_bTouchMoved = false;
    engine::Point m_tUpperBounceLimit;
    engine::Point m_tLowerBounceLimit;
    bool m_bBounceable = true;
    bool m_bClippingToBounds = true;
    engine::Point m_tScrollDistance;
    engine::Point m_tTouchPoint;
    float m_fTouchLength = 0.0f;
    std::vector<engine::Touch*> m_vTouches;  // retained
    engine::Size m_tViewSize;
    float m_fMinScale = 1.0f;
    float m_fMaxScale = 1.0f;
    int32_t m_nCellSpace = 0;
    bool m_bBroll = true;

    // How far the content moved during the current gesture (decides tap or scroll on release).
    float m_fGestureTravel = 0.0f;
    int32_t m_nScriptDelegate = 0;
    bool m_bSettingWindowRect = false;
    bool m_bAddingToSelf = false;

    // Items appended and not laid out yet: the item, its arrival among the container's children,
    // and how far it moves the items before it.
    struct PendingRow {
        uint64_t arrival;
        float extent;
    };
    mutable std::vector<PendingRow> m_vPendingRows;
    int32_t m_ePendingDirection = kDirectionV;
    // The last appended item's tag, for the next one.
    const engine::Node* m_pLastRow = nullptr;
    int32_t m_nLastRowTag = 0;
    int32_t m_nNextRowTag = 0;
    size_t m_nRowCountAtTag = 0;
    // The children's extents along the scroll axis, in child order, while the container's children
    // stay where they were (its layout stamp); ordered -1 (decreasing), +1 (increasing) or 0.
    const engine::Node* m_pIndexedContainer = nullptr;
    uint64_t m_nIndexedStamp = 0;
    int32_t m_eIndexedDirection = kDirectionBoth;
    int m_nRowOrder = 0;
    std::vector<float> m_vRowLow, m_vRowHigh;
};
