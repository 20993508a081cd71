// Fades the node's opacity from 255 to 0 over a duration.
#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

class FadeOut : public ActionInterval {
public:
    static FadeOut* create(float duration);
    void update(float t) override;
};

}  // namespace engine
