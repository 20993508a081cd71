// Frame animations: frames with their delay units, and the duration they add up to.
#include "engine/resources/Animation.h"

#include <cmath>

#include "engine/resources/SpriteFrame.h"
#include "engine/resources/Texture2D.h"
#include "engine/resources/TextureCache.h"

namespace engine {

// Keeps a list of retained frames and a running sum of their delay units, so the duration comes
// from one multiplication without a loop. The factory and the file and texture variants go through
// addSpriteFrame, which takes the reference that the destructor gives back.
Animation* Animation::create() {
    Animation* a = new Animation();
    a->autorelease();
    return a;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    Animation* a = create();
    // Each frame gets the default one unit: three non-null frames at 0.2 seconds per unit last 0.6
    // seconds.
    for (SpriteFrame* f : frames) a->addSpriteFrame(f);
    a->setDelayPerUnit(delayPerUnit);
    a->m_loops = loops;
    return a;
}

Animation::~Animation() {
    for (Frame& f : m_frames) f.spriteFrame->release();
}

void Animation::addSpriteFrame(SpriteFrame* frame, float delayUnits) {
    if (!frame) return;
    // A NaN let into the running total would stay there and spoil the duration for good.
    if (!std::isfinite(delayUnits) || delayUnits < 0) delayUnits = 0;
    frame->retain();
    m_frames.push_back(Frame{frame, delayUnits});
    m_totalDelayUnits += delayUnits;
}

void Animation::addSpriteFrameWithFileName(const std::string& file) {
    Texture2D* t = TextureCache::instance().addImage(file);
    if (!t) return;
    addSpriteFrameWithTexture(
        t, Rect(0, 0, static_cast<float>(t->getPixelsWide()), static_cast<float>(t->getPixelsHigh())));
}

void Animation::addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect) {
    addSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
}

}  // namespace engine
