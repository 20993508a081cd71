// Adds a colour delta (per channel, may be negative) to the node's colour over a duration; the
// channels are clamped to 0..255.
#pragma once

#include <cstdint>

#include "engine/actions/ActionInterval.h"
#include "engine/math/Color.h"

namespace engine {

class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    int16_t m_deltaR = 0, m_deltaG = 0, m_deltaB = 0;
    Color3B m_from;
};

}  // namespace engine
