// A wait of a fixed duration.
#include "engine/actions/DelayTime.h"

namespace engine {

DelayTime* DelayTime::create(float duration) {
    DelayTime* action = new DelayTime();
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

}  // namespace engine
