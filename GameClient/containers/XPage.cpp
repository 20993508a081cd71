// XPage: swipe turning with the constant-speed slide, page bookkeeping and the page dots.
#include "GameClient/containers/XPage.h"

#include <cmath>

#include "GameClient/ui/LayoutValues.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Sprite.h"

namespace {
// Tag for this file's log messages.
const char* const kTag = "containers";
// A move of more than this in one event is a swipe.
constexpr float kSwipeMove = 10.0f;
// The slide's speed per frame, at most.
constexpr int kSlideSpeed = 50;

void replaceRetained(engine::Sprite** slot, engine::Sprite* sprite) {
    // The new sprite is retained before the old one is released; if both are the same object, the
    // other order could destroy it in between. Null just empties the slot.
    if (sprite) sprite->retain();
    if (*slot) (*slot)->release();
    *slot = sprite;
}
}  // namespace

XPage::XPage() {
    // The default image names are already set here, because member initialisers run before the
    // constructor's body.
    replaceRetained(&m_pCurrentDotSprite, __MakeDot(m_strCurrentDot));
    replaceRetained(&m_pOtherDotSprite, __MakeDot(m_strOtherDot));
}

XPage::~XPage() {
    // This gives up only the list's own reference to each dot; the reference the view holds as
    // parent is separate.
    for (engine::Sprite* dot : m_vDots) dot->release();
    m_vDots.clear();
    replaceRetained(&m_pCurrentDotSprite, nullptr);
    replaceRetained(&m_pOtherDotSprite, nullptr);
}

// The sprite is returned without a reference for the caller: whoever keeps it must retain it, as
// replaceRetained and UpdateContenSize do.
engine::Sprite* XPage::__MakeDot(const std::string& image) {
    // A missing image still gives a dot (an empty sprite), so dots and pages stay in step.
    if (!image.empty() && engine::FileUtils::instance().isFileExist(image))
        if (engine::Sprite* sprite = engine::Sprite::create(image)) return sprite;
    return engine::Sprite::create();
}

XPage* XPage::create() {
    return createView<XPage>();
}

XPage* XPage::create(const engine::Size& size, XWindow* container) {
    return createView<XPage>(size, container);
}

bool XPage::init() {
    if (!XScrollViewBase::init()) return false;
    m_nCurrPage = 1;
    m_nMaxPage = 1;
    m_fSlideTotal = 0.0f;
    return true;
}

void XPage::setDirection(en_Page_Direction direction) {
    if (direction != en_Page_Direction_H && direction != en_Page_Direction_V &&
        direction != en_Page_Direction_Both) {
        ENGINE_LOGW(kTag, "page %d: direction %d taken as both axes", getTag(), static_cast<int>(direction));
        direction = en_Page_Direction_Both;
    }
    m_eDirection = direction;
}

void XPage::__CallDidScroll(XScrollDelegateLink* delegate) {
    // setDelegate accepts only an XPageDelegate, so the link it stored can be cast back down. The
    // same holds for the zoom call.
    static_cast<XPageDelegate*>(delegate)->scrollViewDidScroll(this);
}

void XPage::__CallDidZoom(XScrollDelegateLink* delegate) {
    static_cast<XPageDelegate*>(delegate)->scrollViewDidZoom(this);
}

void XPage::addChild(engine::Node* child, int z, int tag) {
    // Nodes at this z-order bypass the container, so they stay put while the content slides. The
    // bottom left anchor makes a dot's position its left edge, which the spacing in
    // UpdateContenSize relies on.
    if (child && z == kDotZOrder) {
        child->setAnchorPoint(engine::Point(0, 0));
        child->ignoreAnchorPointForPosition(false);
        __AddToSelf(child, z, tag);
        return;
    }
    XScrollViewBase::addChild(child, z, tag);
}

bool XPage::OnTouchBegan(engine::Touch* touch, engine::Event* event) {
    __LayOutRows();  // the windows inside are hit where they are shown
    // While a slide runs, new presses are refused, for the page and for the windows inside it.
    if (m_bTurning || !touch || !m_pContainer) return false;
    // Handlers called below may remove the page or its container; these references keep both alive
    // until the method returns.
    engine::RefPtr<XPage> self(this);
    engine::RefPtr<XWindow> container(m_pContainer);
    m_tBeginPoint = convertTouchToNodeSpace(touch);
    if (isVisible() && m_bBroll) {
        if (!engine::Rect(engine::Point(0, 0), m_tViewSize).containsPoint(m_tBeginPoint)) return false;
        if (m_vTouches.size() > 2 || m_bTouchMoved || !__ScreenRect().containsPoint(touch->getLocation())) {
            container->OnTouchBegan(touch, event);
            __ClearTouches();
            return false;
        }
        __AddTouch(touch);
        // One finger starts a drag, a second one turns it into a pinch, and any further finger
        // drops the gesture and ends it for the windows inside.
        if (m_vTouches.size() == 1) {
            __BeginDrag(m_tBeginPoint);
        } else if (m_vTouches.size() == 2) {
            __BeginPinch();
        } else {
            __ClearTouches();
            container->OnTouchEnded(touch, event);
        }
    }
    // If the container was replaced in the meantime, the press is not passed on to the old one.
    if (container.get() != m_pContainer) return false;
    return container->OnTouchBegan(touch, event);
}

bool XPage::OnTouchMove(engine::Touch* touch, engine::Event* event) {
    __LayOutRows();  // the windows inside are hit where they are shown
    if (!touch || !m_pContainer) return false;
    engine::RefPtr<XPage> self(this);
    if (isVisible()) {
        // With nothing to scroll, the move is handled as in a plain window and no swipe is
        // recorded.
        if (__ContentFitsView()) return XWindow::OnTouchMove(touch, event);
        if (!engine::Rect(engine::Point(0, 0), m_tViewSize).containsPoint(convertTouchToNodeSpace(touch))) {
            // The finger left the view: the gesture ends here for the view and what is inside.
            OnTouchEnded(touch, event);
            return false;
        }
        if (!__HasTouch(touch)) {
            __ClearTouches();
            engine::RefPtr<XWindow> container(m_pContainer);
            container->OnTouchEnded(touch, event);
            return false;
        }
        if (m_vTouches.size() == 1 && m_bDragging) {
            engine::Point move = __DragStep();
            if (__ScreenRect().containsPoint(m_vTouches[0]->getLocation())) {
                // On the vertical axis the x part is cleared, so the swipe test below never
                // succeeds there.
                if (m_eDirection == kDirectionH) move.y = 0;
                if (m_eDirection == kDirectionV) move.x = 0;
                m_fGestureTravel += std::fabs(move.x) + std::fabs(move.y);
                // The 3 is a mark for the direction, not a distance; OnTouchEnded compares it with
                // 2. A move of 12 sets it, a move of 6 leaves the earlier mark, and a later quick
                // move the other way overrides it.
                if (move.x > kSwipeMove) m_tScrollDistance.x = 3;
                if (move.x < -kSwipeMove) m_tScrollDistance.x = -3;
                // The container is set to its own clamped position: the finger's move is not
                // added, so the content stays under the finger until the release.
                setContentOffset(__ClampToBounceLimits(m_pContainer->getPosition()), false);
            }
        } else if (m_vTouches.size() == 2 && !m_bDragging) {
            __PinchMove();
        }
    }
    return __PassToContainer(&XWindow::OnTouchMove, touch, event);
}

bool XPage::OnTouchEnded(engine::Touch* touch, engine::Event* event) {
    __LayOutRows();  // the windows inside are hit where they are shown
    if (!touch) return false;
    engine::RefPtr<XPage> self(this);
    const engine::Point location = convertTouchToNodeSpace(touch);
    if (isVisible() && m_bBroll) {
        if (__HasTouch(touch)) {
            if (m_vTouches.size() == 1 && m_bTouchMoved) {
                // The speed is the whole view width, at most 50: a width of 480 gives 50, a width
                // of 30 gives 30.
                int v = LayoutValues::truncate(m_tViewSize.width);
                if (v > kSlideSpeed - 1) v = kSlideSpeed;
                const float speed = static_cast<float>(v);
                // The mark becomes a real step per frame: -3 turns into -50 and slides towards the
                // next page. Without a swipe the step is zero, and the first slide callback ends
                // at once and relocates the container.
                if (m_tScrollDistance.x < -2)
                    m_tScrollDistance = engine::Point(-speed, 0);
                else if (m_tScrollDistance.x > 2)
                    m_tScrollDistance = engine::Point(speed, 0);
                else
                    m_tScrollDistance = engine::Point(0, 0);
                m_bTurning = true;
                schedule(schedule_selector(XPage::deaccelerateScrolling));
            }
            __RemoveTouch(touch);
        }
        __EndDragWhenNoTouches();
        // A release outside the view still ends the drag above, but is not passed on.
        if (!engine::Rect(engine::Point(0, 0), m_tViewSize).containsPoint(location)) return false;
    }
    return __PassRelease(touch, event);
}

bool XPage::OnTouchCancelled(engine::Touch* touch, engine::Event* event) {
    __LayOutRows();  // the windows inside are hit where they are shown
    engine::RefPtr<XPage> self(this);
    return __CancelGesture(touch, event);
}

// With `relocate` the container is moved by relocateContainer; callers that set the position
// themselves pass false so that it isn't overridden. Clearing m_bTurning lets presses and nextPage
// through again.
void XPage::__EndSlide(bool relocate) {
    unschedule(schedule_selector(XPage::deaccelerateScrolling));
    m_bTurning = false;
    if (relocate) relocateContainer(true);
}

// Runs as the scheduled callback, one step of m_tScrollDistance each time. Despite the name the
// step never shrinks; the slide ends at a limit, on a new drag or after four fifths of a page.
void XPage::deaccelerateScrolling(float) {
    m_bTurning = true;
    if (m_bDragging || !m_pContainer) return __EndSlide(false);
    engine::RefPtr<XPage> self(this);
    const engine::Point moved = m_pContainer->getPosition() + m_tScrollDistance;
    m_pContainer->setPosition(moved);
    const engine::Size& content = m_pContainer->getContentSize();
    // With a view width of 480 and a content width of 1440, x may lie between -960 and 0; a step
    // beyond that ends the slide.
    if (m_eDirection == kDirectionH && (moved.x < -(content.width - m_tViewSize.width) || moved.x > 0))
        return __EndSlide(true);
    m_fSlideTotal += m_tScrollDistance.x;
    engine::Point lower, upper;
    __FlingLimits(&lower, &upper);
    // The clamped value is only used to detect that a limit was reached; the container is not
    // moved to it.
    float newX = __Clamp(moved.x, lower.x, upper.x);
    if (m_eDirection == kDirectionV) newX = 0;
    if ((std::fabs(m_tScrollDistance.x) <= 1 && std::fabs(m_tScrollDistance.y) <= 1) || newX == upper.x ||
        newX == lower.x) {
        m_fSlideTotal = 0.0f;
        return __EndSlide(true);
    }
    // For a width of 480 the threshold is 384. At -50 per frame the eighth step brings the total
    // to -400, the page number goes from 1 to 2, and the container jumps to (1 - 2) * 480 = -480.
    if (std::fabs(static_cast<double>(m_fSlideTotal)) >= 0.8 * static_cast<double>(m_tViewSize.width)) {
        if (m_fSlideTotal < 0 && m_nCurrPage < m_nMaxPage) {
            // The dots are marked before the number changes, as both calls count from the old
            // page.
            __MarkDot(m_nCurrPage, false);
            __MarkDot(m_nCurrPage + 1, true);
            ++m_nCurrPage;
        } else if (m_fSlideTotal > 0 && m_nCurrPage > 1) {
            __MarkDot(m_nCurrPage, false);
            __MarkDot(m_nCurrPage - 1, true);
            --m_nCurrPage;
        }
        m_fSlideTotal = 0.0f;
        m_pContainer->setPosition(static_cast<float>(1 - m_nCurrPage) * m_tViewSize.width, 0);
        __EndSlide(false);
    }
}

void XPage::nextPage(float v) {
    if (m_bTurning) return;
    // A NaN step would make the container's position NaN and every limit test in the slide false,
    // so the slide would never end.
    if (!std::isfinite(v)) {
        ENGINE_LOGW(kTag, "page %d: slide speed refused", getTag());
        return;
    }
    m_tScrollDistance = engine::Point(v, 0);
    m_bTurning = true;
    schedule(schedule_selector(XPage::deaccelerateScrolling));
}

void XPage::gotoPage(int n) {
    if (n < 1 || n > m_nMaxPage || !m_pContainer) return;
    // A running slide would carry on from the new page.
    if (m_bTurning) {
        m_fSlideTotal = 0.0f;
        __EndSlide(false);
    }
    // The old dot is reset before the new one is marked, so going to the page already shown leaves
    // its dot marked as current.
    __MarkDot(m_nCurrPage, false);
    __MarkDot(n, true);
    m_nCurrPage = n;
    // The offset is cut to whole units: page 3 at a width of 320.5 gives -641.
    m_pContainer->setPosition(
        -static_cast<float>(LayoutValues::truncate(static_cast<float>(n - 1) * m_tViewSize.width)), 0);
}

void XPage::__MarkDot(int page, bool current) {
    // A page can lack a dot, when it lies beyond kMaxDots or the dots are hidden, and then there
    // is nothing to mark.
    if (page < 1 || page > static_cast<int>(m_vDots.size())) return;
    engine::Sprite* source = current ? m_pCurrentDotSprite : m_pOtherDotSprite;
    engine::Sprite* dot = m_vDots[static_cast<size_t>(page - 1)];
    // A source sprite made for a missing image has no texture; the dot then keeps its present
    // look.
    if (!source || !source->getTexture()) return;
    dot->setTexture(source->getTexture());
    dot->setTextureRect(source->getTextureRect());
}

void XPage::hidePagePoint(bool hide) {
    // Only dots that exist change here. The flag is kept because UpdateContenSize builds no dots
    // while it is set.
    m_bHidePoints = hide;
    for (engine::Sprite* dot : m_vDots) dot->setVisible(!hide);
}

// Dots already shown keep their picture until __MarkDot next touches them or UpdateContenSize
// rebuilds them.
void XPage::setPointPic(const std::string& current, const std::string& other) {
    if (!current.empty()) {
        m_strCurrentDot = current;
        replaceRetained(&m_pCurrentDotSprite, __MakeDot(current));
    }
    if (!other.empty()) {
        m_strOtherDot = other;
        replaceRetained(&m_pOtherDotSprite, __MakeDot(other));
    }
}

void XPage::__RemoveDots() {
    std::vector<engine::Sprite*> dots;
    // The list is emptied first, so m_vDots holds no dot that is being released. A dot that has
    // already left the view only loses the list's reference.
    dots.swap(m_vDots);
    for (engine::Sprite* dot : dots) {
        if (dot->getParent() == this) removeChild(dot, true);
        dot->release();
    }
}

void XPage::UpdateContenSize() {
    if (!m_pContainer) return;
    if (m_bTurning) {
        m_fSlideTotal = 0.0f;
        __EndSlide(false);
    }
    m_pContainer->setPosition(0, 0);
    // The size starts from zero so that the content can also shrink when windows were removed;
    // __GrowContent then measures it anew.
    setContentSize(engine::Size(0, 0));
    __GrowContent();
    const int w = LayoutValues::truncate(m_pContainer->getContentSize().width);
    const int b = LayoutValues::truncate(m_tViewSize.width);
    int pages = 0;
    // A view narrower than one unit would mean a division by zero; it gives 0 pages instead.
    if (b >= 1 && w > 0) {
        pages = w / b;
        // A part page counts as a full one: a content width of 1000 in a view of 480 gives 2 with
        // 40 left over, so 3 pages and a content width of 1440.
        if (w % b > 0) {
            ++pages;
            setContentSize(engine::Size(
                static_cast<float>(b) * static_cast<float>(pages),
                static_cast<float>(LayoutValues::truncate(m_pContainer->getContentSize().height))));
        }
    }
    m_nMaxPage = pages;
    m_nCurrPage = 1;
    if (pages <= 1) {
        __RemoveDots();
        return;
    }
    if (m_bHidePoints) {
        for (engine::Sprite* dot : m_vDots) dot->setVisible(false);
        return;
    }
    __RemoveDots();
    const int shown = pages > kMaxDots ? kMaxDots : pages;
    if (shown < pages)
        ENGINE_LOGW(kTag, "page %d: %d pages, only the first %d get dots", getTag(), pages, shown);
    // Centres the row of dots: three dots in a width of 480 start at (480 - 90) / 2 = 195 and
    // stand at 195, 225 and 255.
    const int x0 =
        LayoutValues::truncate((m_tViewSize.width - static_cast<float>(shown * kDotSpacing)) * 0.5f);
    for (int i = 0; i < shown; ++i) {
        engine::Sprite* dot = __MakeDot(i == 0 ? m_strCurrentDot : m_strOtherDot);
        addChild(dot, kDotZOrder, -1);
        dot->setPosition(static_cast<float>(x0 + kDotSpacing * i), 0);
        // The list's own reference keeps the pointer valid even if the dot is removed from the
        // view elsewhere; __RemoveDots and the destructor release it.
        dot->retain();
        m_vDots.push_back(dot);
    }
}
