// Plays a frame animation on a sprite: over the animation's duration (times its loops) it shows
// each frame for its share of delay units. When the animation restores the original frame, the
// sprite gets back the frame it showed before the action started when the action stops. On a node
// that is not a sprite it does nothing.
#pragma once

#include <vector>

#include "engine/actions/ActionInterval.h"

namespace engine {

class Animation;
class SpriteFrame;

class Animate : public ActionInterval {
public:
    // Autoreleased; null for a null animation. The animation is retained.
    static Animate* create(Animation* animation);
    ~Animate() override;

    Animation* getAnimation() const { return m_animation; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Animate() = default;

    Animation* m_animation = nullptr;
    std::vector<float> m_splitTimes;  // start of each frame, fraction of one pass
    int m_nextFrame = 0;
    SpriteFrame* m_originalFrame = nullptr;  // retained while running
    unsigned m_executedLoops = 0;
};

}  // namespace engine
