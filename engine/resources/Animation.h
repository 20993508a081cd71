// A frame animation: sprite frames in playing order, each shown for a number of delay units, the
// length of one unit in seconds, how many times it plays, and whether the sprite returns to the
// frame it showed before when the animation stops. Frames are retained.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Rect.h"

namespace engine {

class SpriteFrame;
class Texture2D;

class Animation : public Ref {
public:
    struct Frame {
        SpriteFrame* spriteFrame;  // retained
        float delayUnits;
    };

    // Autoreleased. Null entries of `frames` are skipped (one unit each for the others).
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit = 0,
                                             unsigned loops = 1);
    ~Animation() override;

    // Appends a frame of one delay unit (null: nothing).
    void addSpriteFrame(SpriteFrame* frame, float delayUnits = 1);
    // Appends the whole image of a file (through the texture cache); nothing when it does not load.
    void addSpriteFrameWithFileName(const std::string& file);
    void addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect);

    const std::vector<Frame>& getFrames() const { return m_frames; }
    // Seconds per delay unit.
    float getDelayPerUnit() const { return m_delayPerUnit; }
    void setDelayPerUnit(float seconds) { m_delayPerUnit = seconds > 0 ? seconds : 0; }
    float getTotalDelayUnits() const { return m_totalDelayUnits; }
    // Seconds of one pass: total delay units x delay per unit.
    float getDuration() const { return m_totalDelayUnits * m_delayPerUnit; }
    unsigned getLoops() const { return m_loops; }
    void setLoops(unsigned loops) { m_loops = loops; }
    bool getRestoreOriginalFrame() const { return m_restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { m_restoreOriginalFrame = restore; }

private:
    Animation() = default;

    std::vector<Frame> m_frames;
    float m_delayPerUnit = 0;
    float m_totalDelayUnits = 0;
    unsigned m_loops = 1;
    bool m_restoreOriginalFrame = false;
};

}  // namespace engine
