// CAnimateCell: one frame of a frame animation (CAnimation). Its children are the frame's sprites;
// its content size is the frame's bounding box, which the animation and the parser report while
// the cell is shown. The index comes from the animation file; the delay is in playback ticks.
#pragma once

#include <cstdint>
#include <typeinfo>

#include "engine/scene/Node.h"

class CAnimateCell final : public engine::Node {
public:
    // `node` as a cell, or null when it is none. The class is final, so an exact type test does
    // what a dynamic_cast would, at a fraction of its cost (playback asks on every switch).
    static CAnimateCell* from(engine::Node* node) {
        return node && typeid(*node) == typeid(CAnimateCell) ? static_cast<CAnimateCell*>(node) : nullptr;
    }
    // A new, autoreleased cell (index 0, delay 0).
    static CAnimateCell* create();
    CAnimateCell() = default;
    ~CAnimateCell() override;

    void setIndex(int index) { m_iIndex = index; }
    int getIndex() const { return m_iIndex; }
    // Ticks the cell stays shown (fractional after a speed change; truncated when compared).
    void setDelay(float delay) { m_fDelay = delay; }
    float getDelay() const { return m_fDelay; }

private:
    int32_t m_iIndex = 0;
    float m_fDelay = 0;
};
