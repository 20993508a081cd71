// Sprites: the quad of a texture rectangle, with flips, tint and opacity.
#include "engine/scene/Sprite.h"

#include "engine/render/Renderer.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/Texture2D.h"
#include "engine/resources/TextureCache.h"

namespace engine {
namespace {
// Turns a texture, an image file or a sprite frame into one textured quad. The create functions
// end in make(), which runs an init function on a new sprite, and the init functions that take a
// picture go through initWithTexture() with a rectangle. m_offsetPosition is derived state:
// updateOffsetPosition() computes it from the trim offset, the flips, the content size and the
// rectangle, so the setters here that change one of these finish by calling it. draw() reads the
// stored state and changes nothing in the sprite.
template <typename Init>
Sprite* make(Init init) {
    Sprite* s = new Sprite();
    if (!init(s)) {
        // The sprite has not reached the autorelease pool yet, so this delete is the one that ends
        // it.
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

Rect wholeTexture(Texture2D* t) {
    return Rect(0, 0, static_cast<float>(t->getPixelsWide()), static_cast<float>(t->getPixelsHigh()));
}
}  // namespace

Sprite* Sprite::create() {
    return make([](Sprite* s) { return s->init(); });
}
Sprite* Sprite::create(const std::string& file) {
    return make([&](Sprite* s) { return s->initWithFile(file); });
}
Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return make([&](Sprite* s) { return s->initWithFile(file, rect); });
}
Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return make([&](Sprite* s) { return s->initWithTexture(texture); });
}
Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    return make([&](Sprite* s) { return s->initWithTexture(texture, rect); });
}
Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return make([&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return make([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}
Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::instance().spriteFrameByName(frameName);
    return frame ? createWithSpriteFrame(frame) : nullptr;
}

Sprite::Sprite() = default;

Sprite::~Sprite() {
    // Gives back the reference that setTexture() took.
    if (m_texture) m_texture->release();
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    setTextureRect(Rect());
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    // The check comes first because wholeTexture() reads the size through the pointer.
    if (!texture) return false;
    return initWithTexture(texture, wholeTexture(texture));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    // init() has to run before the two setters: it sets an empty rectangle, which would wipe the
    // real one if it came later.
    if (!texture || !init()) return false;
    setTexture(texture);
    // A bare rectangle counts as untrimmed, so its own size becomes the content size.
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* t = TextureCache::instance().addImage(file);
    return t && initWithTexture(t);
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    Texture2D* t = TextureCache::instance().addImage(file);
    return t && initWithTexture(t, rect);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) return false;
    if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated())) return false;
    // initWithTexture() left the content size at the trimmed rectangle's size; this second pass
    // replaces it with the frame's original size and brings in the trim offset.
    setDisplayFrame(frame);
    return true;
}

void Sprite::setTexture(Texture2D* texture) {
    assignRetained(m_texture, texture);
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    m_rect = rect;
    m_rectRotated = rotated;
    // The content size must be stored before updateOffsetPosition(), which centres the rectangle
    // within it.
    setContentSize(untrimmedSize);
    updateOffsetPosition();
}

// Centres the rectangle in the content size, then shifts it by the trim offset, mirrored on a
// flipped axis. With content 100 wide, a rectangle 60 wide and offset 5, x is 5 + (100 - 60) / 2 =
// 25, leaving 15 on the right; flipped, x is -5 + 20 = 15 and the two gaps swap.
void Sprite::updateOffsetPosition() {
    Point relative = m_unflippedOffset;
    if (m_flipX) relative.x = -relative.x;
    if (m_flipY) relative.y = -relative.y;
    m_offsetPosition = Point(relative.x + (m_contentSize.width - m_rect.size.width) / 2,
                             relative.y + (m_contentSize.height - m_rect.size.height) / 2);
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Stored before setTextureRect(), whose last step reads it to place the picture.
    m_unflippedOffset = frame->getOffset();
    if (frame->getTexture() != m_texture) setTexture(frame->getTexture());
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

SpriteFrame* Sprite::displayFrame() const {
    return SpriteFrame::createWithTexture(m_texture, m_rect, m_rectRotated, m_unflippedOffset, m_contentSize);
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == m_texture && frame->getRect() == m_rect;
}

void Sprite::setDisplayFrameWithSpriteFrameName(const std::string& name) {
    setDisplayFrame(SpriteFrameCache::instance().spriteFrameByName(name));
}

void Sprite::setFlipX(bool flip) {
    if (m_flipX == flip) return;
    m_flipX = flip;
    // This moves the trimmed picture to its mirrored place; mirroring the pixels is left to the
    // renderer through the quad's flip flags.
    updateOffsetPosition();
}

void Sprite::setFlipY(bool flip) {
    if (m_flipY == flip) return;
    m_flipY = flip;
    updateOffsetPosition();
}

void Sprite::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (!renderer || !m_texture) return;
    TexturedQuad q;
    q.texture = m_texture;
    q.textureRectPx = m_rect;
    q.rotated = m_rectRotated;
    // The quad has the trimmed rectangle's size, not the content size, so the trimmed border is
    // not drawn.
    q.localRect = Rect(m_offsetPosition, m_rect.size);
    q.tint = Color4B(getDisplayedColor(), getDisplayedOpacity());
    q.flipX = m_flipX;
    q.flipY = m_flipY;
    renderer->drawQuad(q, nodeToWorld);
}

}  // namespace engine
