// Fades the node's opacity from 0 to 255 over a duration.
#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

class FadeIn : public ActionInterval {
public:
    static FadeIn* create(float duration);
    void update(float t) override;
};

}  // namespace engine
