// XStaticBitmap: a background image placed by an anchor of its own.
#include "GameClient/ui/XStaticBitmap.h"

#include "engine/scene/Sprite.h"

// Shows one picture as the window's background image and shifts it so that a chosen point lies on
// the window's origin. The base class holds the real image pointer; m_pImage is a copy that the
// methods read again before use, since the base can replace or forget the image by itself.
XStaticBitmap::XStaticBitmap() = default;

XStaticBitmap::XStaticBitmap(const char* file) : m_ptImageAnchor(0, 0) {
    if (file && *file) m_pImage = SetBackGroundBitmap(engine::Sprite::create(file));
    m_pImage = GetBackGroundBitmap();
}

XStaticBitmap::~XStaticBitmap() {
    m_pImage = nullptr;
    removeAllChildrenWithCleanup(true);
}

XStaticBitmap* XStaticBitmap::create() {
    auto* bitmap = new XStaticBitmap();
    bitmap->autorelease();
    return bitmap;
}

void XStaticBitmap::setAnchorPoint(float ax, float ay) {
    m_pImage = GetBackGroundBitmap();
    m_ptImageAnchor = engine::Point(ax, ay);
    if (!m_pImage) return;
    const engine::Size& size = m_pImage->getContentSize();
    // For a 100 x 40 image, (1, 1) gives (50, 20), (0.5, 1) gives (0, 20) and (0, 0) gives (-50,
    // -20).
    m_pImage->setPosition(static_cast<float>((static_cast<double>(ax) - 0.5) * size.width),
                          static_cast<float>((static_cast<double>(ay) - 0.5) * size.height));
}

void XStaticBitmap::setImage(const char* file) {
    if (file && *file) {
        engine::Sprite* sprite = engine::Sprite::create(file);
        if (!sprite) return;  // the loader logged; the picture stays
        SetBackGroundBitmap(sprite);
        // SetBackGroundBitmap has just put the sprite at half its size, which suits anchor (1, 1)
        // only, so the stored anchor is applied to the new size.
        setAnchorPoint(m_ptImageAnchor.x, m_ptImageAnchor.y);
        return;
    }
    // SetBackGroundBitmap ignores null, so the image leaves through removeChild, which also clears
    // the base's pointer.
    if (engine::Sprite* image = GetBackGroundBitmap()) removeChild(image, true);
    m_pImage = nullptr;
}

void XStaticBitmap::setFlipX(bool flip) {
    m_pImage = GetBackGroundBitmap();
    if (m_pImage) m_pImage->setFlipX(flip);
}

engine::Sprite* XStaticBitmap::getSprite() {
    m_pImage = GetBackGroundBitmap();
    return m_pImage;
}

void XStaticBitmap::setMiddleXY(int kind) {
    if (kind == 1) setAnchorPoint(0.5f, 1.0f);
    if (kind == 2) setAnchorPoint(0.5f, 0.5f);
}

void XStaticBitmap::setLeft() {
    setAnchorPoint(1.0f, 1.0f);
}

int XStaticBitmap::GetWindowType() {
    return WT_STATICBITMAP;
}

bool XStaticBitmap::OnTouchBegan(engine::Touch* touch, engine::Event* event) {
    return IsEnabled() ? XWindow::OnTouchBegan(touch, event) : false;
}

bool XStaticBitmap::OnTouchMove(engine::Touch* touch, engine::Event* event) {
    return XWindow::OnTouchMove(touch, event);
}

// A disabled picture answers false here, where the base would answer true.
bool XStaticBitmap::OnTouchEnded(engine::Touch* touch, engine::Event* event) {
    return IsEnabled() ? XWindow::OnTouchEnded(touch, event) : false;
}

bool XStaticBitmap::OnTouchCancelled(engine::Touch* touch, engine::Event* event) {
    return IsEnabled() ? XWindow::OnTouchCancelled(touch, event) : false;
}
