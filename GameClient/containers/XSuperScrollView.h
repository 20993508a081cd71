// XSuperScrollView: a window that shows a part (the view) of a larger container window and lets the
// player drag it, fling it with a 0.95 decay per frame, bounce at the ends and snap to a scroll step.
// Moves of 5 units or less along a single scroll axis are ignored (the dead zone). Touches that do
// not scroll reach the windows inside, so buttons in a list still get their taps; a release after
// the content scrolled reaches them as a cancel instead. Built from `superscrollview` elements and
// by scripts. Main thread only.
#pragma once

#include <cstdint>

#include "GameClient/containers/XScrollViewBase.h"
#include "GameClient/containers/XSuperScrollViewDelegate.h"

enum en_SuperScrollview_Direction : int32_t {
    en_SuperScrollview_Direction_H = 0,
    en_SuperScrollview_Direction_V = 1,
    en_SuperScrollview_Direction_Both = 2,
};

class XSuperScrollView : public XScrollViewBase {
public:
    XSuperScrollView();
    ~XSuperScrollView() override;
    // A new autoreleased 200 x 200 view with an empty container; null when initialisation fails.
    static XSuperScrollView* create();
    static XSuperScrollView* node() { return create(); }
    // A new autoreleased view of that design-screen size; a null container gets a new empty one.
    static XSuperScrollView* create(const engine::Size& size, XWindow* container);
    static XSuperScrollView* viewWithViewSize(const engine::Size& size, XWindow* container) {
        return create(size, container);
    }

    // Values other than H and V become Both (logged).
    virtual void setDirection(en_SuperScrollview_Direction direction);
    en_SuperScrollview_Direction getDirection() const {
        return static_cast<en_SuperScrollview_Direction>(m_eDirection);
    }
    void setDelegate(XSuperScrollViewDelegate* delegate) { __SetDelegateLink(delegate); }
    XSuperScrollViewDelegate* getDelegate() const {
        return static_cast<XSuperScrollViewDelegate*>(__GetDelegateLink());
    }

    bool OnTouchBegan(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchMove(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchEnded(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    // The step of nextCell, backCell and of the snap after a fling; values below 1 are refused.
    void setScrollValue(int step);
    int getScrollValue() const { return m_nScrollValue; }
    // A fling at v units per frame along the scroll axis.
    void scrollWithSpeed(float v);
    // Animated steps of n scroll steps towards the start / the end; nothing while dragging, with
    // the default step 1, or at the start / the end.
    void nextCell(int n);
    void backCell(int n);
    // The start of a vertical list (its first item at the top of the view), and offset (0, 0).
    void gotoTop();
    void gotoBottom();

    // The nearest multiple of `step` for the offsets that occur (p <= 0), ties towards 0.
    static float snapToStep(float p, int32_t step);

protected:
    void __CallDidScroll(XScrollDelegateLink* delegate) override;
    void __CallDidZoom(XScrollDelegateLink* delegate) override;
    void deaccelerateScrolling(float dt) override;

private:
    void __FinishFling();

    int32_t m_nScrollValue = 1;
    bool m_bTouchActive = false;
};
