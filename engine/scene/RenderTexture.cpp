// Render textures: begin/end redirect drawing into the texture through the renderer.
#include "engine/scene/RenderTexture.h"

#include <SDL.h>

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Sprite.h"

namespace engine {
namespace {
const char* kTag = "scene";

// Clamps before scaling, so out-of-range input saturates instead of wrapping in the cast; adding
// 0.5 rounds to nearest: 0.5 gives 128, 1.0 gives 255.5 and truncates to 255.
uint8_t channel(float v) {
    return static_cast<uint8_t>(std::min(1.0f, std::max(0.0f, v)) * 255.0f + 0.5f);
}
}  // namespace

RenderTexture* RenderTexture::create(int width, int height) {
    RenderTexture* rt = new RenderTexture();
    if (!rt->initWithWidthAndHeight(width, height)) {
        delete rt;
        return nullptr;
    }
    rt->autorelease();
    return rt;
}

RenderTexture::~RenderTexture() {
    // A capture still open is closed first, while the texture it draws into is still held.
    if (m_drawingWith) end();
    if (m_sprite) m_sprite->release();
    if (m_texture) m_texture->release();
}

bool RenderTexture::initWithWidthAndHeight(int width, int height) {
    if (!Node::init()) return false;
    Texture2D* texture = new Texture2D();
    if (!texture->initEmpty(width, height)) {
        ENGINE_LOGE(kTag, "size %dx%d refused", width, height);
        // Not yet stored in m_texture, so the destructor would not release it; after the
        // assignment below, it does.
        texture->release();
        return false;
    }
    m_texture = texture;
    m_sprite = Sprite::createWithTexture(texture);
    if (!m_sprite) return false;
    // Held by its own reference because the sprite is never added as a child; visit() draws it
    // explicitly.
    m_sprite->retain();
    setContentSize(texture->getContentSize());
    return true;
}

bool RenderTexture::start(bool clear, Color4B color) {
    if (m_drawingWith) {
        ENGINE_LOGW(kTag, "begin while already drawing");
        return false;
    }
    Renderer* renderer = Director::instance().getRenderer();
    if (!renderer) {
        ENGINE_LOGW(kTag, "no renderer: nothing is drawn into the texture");
        return false;
    }
    if (!renderer->beginRenderTarget(m_texture, clear, color)) return false;
    // Set only once the renderer has accepted the target, so non-null means a capture is open and
    // end() has something to close.
    m_drawingWith = renderer;
    return true;
}

bool RenderTexture::begin() {
    return start(false, Color4B(0, 0, 0, 0));
}

bool RenderTexture::beginWithClear(float r, float g, float b, float a) {
    return start(true, Color4B(channel(r), channel(g), channel(b), channel(a)));
}

void RenderTexture::end() {
    if (!m_drawingWith) return;
    // The renderer may have been replaced meanwhile; only end on the one that began.
    if (Director::instance().getRenderer() == m_drawingWith) m_drawingWith->endRenderTarget();
    m_drawingWith = nullptr;
}

void RenderTexture::clear(float r, float g, float b, float a) {
    // The clear is part of beginning, so a begin/end pair with nothing drawn between is enough.
    if (beginWithClear(r, g, b, a)) {
        end();
        return;
    }
    // No renderer: clear the pixels directly.
    SDL_Surface* s = m_texture->surface();
    // The null rectangle fills the whole surface, and SDL_MapRGBA packs the colour in that
    // surface's own pixel format.
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, channel(r), channel(g), channel(b), channel(a)));
    m_texture->markPixelsChanged();
}

bool RenderTexture::saveToFile(const std::string& path) const {
    return m_texture->saveToPNG(path);
}

void RenderTexture::visit(Renderer* renderer, const AffineTransform& parentToWorld) {
    if (!m_visible) return;
    AffineTransform nodeToWorld = nodeToParentTransform().then(parentToWorld);
    // The picture is centred on the node's position, whatever the node's anchor.
    AffineTransform anchorShift =
        AffineTransform::translation(getAnchorPointInPoints().x, getAnchorPointInPoints().y)
            .then(nodeToWorld);
    // Drawn before Node::visit(), so even children with negative z appear over the picture. The
    // shift applies before the node's transform and so scales and rotates with it: a 200x100 node
    // anchored at (0.5, 0.5) shifts by (100, 50).
    m_sprite->visit(renderer, anchorShift);
    // Takes parentToWorld, not nodeToWorld, because the base applies this node's own transform
    // itself.
    Node::visit(renderer, parentToWorld);
}

}  // namespace engine
