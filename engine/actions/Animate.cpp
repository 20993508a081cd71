// Frame animation playback: the frame shown is the one whose delay units cover the elapsed time.
#include "engine/actions/Animate.h"

#include <cmath>

#include "engine/resources/Animation.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/scene/Sprite.h"

namespace engine {

// Turns an animation's delay units into start fractions for its frames, then uses them to choose
// what the sprite shows. Creation fixes the fractions and stretches the duration over all loops;
// starting resets the frame cursor and may save the current frame, which stopping puts back.
Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    Animate* a = new Animate();
    unsigned loops = animation->getLoops() > 0 ? animation->getLoops() : 1;
    a->initWithDuration(animation->getDuration() * static_cast<float>(loops));
    animation->retain();
    a->m_animation = animation;
    float total = animation->getTotalDelayUnits();
    float accumulated = 0;
    for (const Animation::Frame& f : animation->getFrames()) {
        // Delay units 1, 2, 1 give starts 0, 0.25 and 0.75; a zero total puts every start at 0.
        a->m_splitTimes.push_back(total > 0 ? accumulated / total : 0);
        accumulated += f.delayUnits;
    }
    a->autorelease();
    return a;
}

Animate::~Animate() {
    if (m_animation) m_animation->release();
    if (m_originalFrame) m_originalFrame->release();
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // A frame still held from an earlier start is released before another is saved.
    if (m_originalFrame) {
        m_originalFrame->release();
        m_originalFrame = nullptr;
    }
    Sprite* sprite = dynamic_cast<Sprite*>(target);
    if (sprite && m_animation->getRestoreOriginalFrame()) {
        m_originalFrame = sprite->displayFrame();
        if (m_originalFrame) m_originalFrame->retain();
    }
    m_nextFrame = 0;
    m_executedLoops = 0;
}

void Animate::stop() {
    Sprite* sprite = dynamic_cast<Sprite*>(m_target);
    // The restore comes before the base stop because it needs the target.
    if (sprite && m_originalFrame && m_animation->getRestoreOriginalFrame())
        sprite->setDisplayFrame(m_originalFrame);
    ActionInterval::stop();
}

void Animate::update(float t) {
    Sprite* sprite = dynamic_cast<Sprite*>(m_target);
    const std::vector<Animation::Frame>& frames = m_animation->getFrames();
    if (!sprite || frames.empty()) return;
    unsigned loops = m_animation->getLoops() > 0 ? m_animation->getLoops() : 1;
    // Progress 1 is not wrapped: it would become 0, and the last frames of the final pass would be
    // missed. With 2 loops, 0.75 becomes pass 1 at 0.5.
    if (t < 1.0f) {
        float scaled = t * static_cast<float>(loops);
        unsigned loop = static_cast<unsigned>(scaled);
        // A new pass starts from its first frame.
        if (loop > m_executedLoops) {
            m_nextFrame = 0;
            m_executedLoops = loop;
        }
        t = std::fmod(scaled, 1.0f);
    }
    int count = static_cast<int>(frames.size());
    // Resuming at the cursor avoids setting a frame twice in a pass, and a long step runs through
    // the frames it skipped.
    for (int i = m_nextFrame; i < count; ++i) {
        if (m_splitTimes[static_cast<size_t>(i)] > t) break;
        sprite->setDisplayFrame(frames[static_cast<size_t>(i)].spriteFrame);
        m_nextFrame = i + 1;
    }
}

}  // namespace engine
