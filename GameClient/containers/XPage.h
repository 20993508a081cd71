// XPage: a window that shows one page of a wide container at a time. The finger does not drag the
// content: a quick swipe (a move of more than 10 units in one event) picks a direction, and on
// release the content slides at a constant speed (at most 50 units per frame) until it has covered
// four fifths of a page, then jumps to the page. Dots along the bottom edge mark the current page.
// Pages count from 1. Built from `page` elements and by scripts. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GameClient/containers/XPageDelegate.h"
#include "GameClient/containers/XScrollViewBase.h"

namespace engine {
class Sprite;
}

enum en_Page_Direction : int32_t {
    en_Page_Direction_H = 0,
    en_Page_Direction_V = 1,
    en_Page_Direction_Both = 2,
};

class XPage : public XScrollViewBase {
public:
    // The z-order that puts a node on the page view itself rather than into the container.
    static constexpr int kDotZOrder = 10000;
    // Distance between the dots' left edges.
    static constexpr int kDotSpacing = 30;
    // Most dots shown; pages beyond still turn.
    static constexpr int kMaxDots = 256;

    XPage();
    ~XPage() override;
    static XPage* create();
    static XPage* node() { return create(); }
    static XPage* create(const engine::Size& size, XWindow* container);
    static XPage* viewWithViewSize(const engine::Size& size, XWindow* container) {
        return create(size, container);
    }

    bool init() override;

    virtual void setDirection(en_Page_Direction direction);
    en_Page_Direction getDirection() const { return static_cast<en_Page_Direction>(m_eDirection); }
    void setDelegate(XPageDelegate* delegate) { __SetDelegateLink(delegate); }
    XPageDelegate* getDelegate() const { return static_cast<XPageDelegate*>(__GetDelegateLink()); }

    // A node added with z-order kDotZOrder stays on the page view; all others go into the container.
    void addChild(engine::Node* child, int z, int tag) override;
    using XScrollViewBase::addChild;

    bool OnTouchBegan(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchMove(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchEnded(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    // Back to the first page: the content grows to whole pages, the page count is recomputed and
    // the dots are rebuilt.
    void UpdateContenSize() override;

    int getCurrPage() const { return m_nCurrPage; }
    int getMaxPage() const { return m_nMaxPage; }
    // Unless a slide runs: slides at v units per frame (negative: towards the next page).
    void nextPage(float v);
    void backPage(float v) { nextPage(v); }
    // Shows page n (1 ... page count) at once; other numbers are ignored.
    void gotoPage(int n);
    void hidePagePoint(bool hide);
    // Non-empty names replace the current page's / the other pages' dot image.
    void setPointPic(const std::string& current, const std::string& other);
    bool isTurning() const { return m_bTurning; }
    const std::vector<engine::Sprite*>& getDots() const { return m_vDots; }
    const std::string& getCurrentDotImage() const { return m_strCurrentDot; }
    const std::string& getOtherDotImage() const { return m_strOtherDot; }

protected:
    void __CallDidScroll(XScrollDelegateLink* delegate) override;
    void __CallDidZoom(XScrollDelegateLink* delegate) override;
    void deaccelerateScrolling(float dt) override;

private:
    // Shows page `page`'s dot (1-based) with the current or the other texture.
    void __MarkDot(int page, bool current);
    void __RemoveDots();
    void __EndSlide(bool relocate);
    static engine::Sprite* __MakeDot(const std::string& image);

    engine::Point m_tBeginPoint;
    int32_t m_nCurrPage = 1;
    int32_t m_nMaxPage = 1;
    float m_fSlideTotal = 0.0f;
    std::vector<engine::Sprite*> m_vDots;           // retained; children of the view
    engine::Sprite* m_pCurrentDotSprite = nullptr;  // retained
    engine::Sprite* m_pOtherDotSprite = nullptr;    // retained
    bool m_bHidePoints = false;
    bool m_bTurning = false;
    std::string m_strCurrentDot = "common/radiocheck_btn.png";
    std::string m_strOtherDot = "common/radio_btn.png";
};
