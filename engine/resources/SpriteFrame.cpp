// Sprite frames: a texture rectangle with its trimming offset, original size and rotation.
#include "engine/resources/SpriteFrame.h"

#include "engine/resources/Texture2D.h"
#include "engine/resources/TextureCache.h"

namespace engine {

// Creates sprite frames that share a texture and describe one rectangle of it. The factories and
// clone all end in the full createWithTexture; this short form stands for an untrimmed, unrotated
// frame, so a 32x48 rectangle also gives an original size of 32x48.
SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, Point(), rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Point& offset, const Size& originalSize) {
    // Lets create() pass on the result of addImage unchecked: no texture means no frame.
    if (!texture) return nullptr;
    SpriteFrame* f = new SpriteFrame();
    f->setTexture(texture);
    f->m_rect = rect;
    f->m_rotated = rotated;
    f->m_offset = offset;
    f->m_originalSize = originalSize;
    f->autorelease();
    return f;
}

SpriteFrame* SpriteFrame::create(const std::string& textureFile, const Rect& rect) {
    return createWithTexture(TextureCache::instance().addImage(textureFile), rect);
}

SpriteFrame::~SpriteFrame() {
    // Gives back the frame's reference to the texture.
    if (m_texture) m_texture->release();
}

void SpriteFrame::setTexture(Texture2D* texture) {
    assignRetained(m_texture, texture);
}

// Copies the description but shares the texture; a frame without one gives null.
SpriteFrame* SpriteFrame::clone() const {
    return createWithTexture(m_texture, m_rect, m_rotated, m_offset, m_originalSize);
}

}  // namespace engine
