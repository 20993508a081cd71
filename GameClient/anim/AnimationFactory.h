// AnimationFactory: a node that hands out the actions of skills, states and monsters by their
// identifier. No action is defined for any of them yet: each call gives a new action that does
// nothing and is done at once, so a caller may run it on a node without effect.
#pragma once

#include "engine/scene/Node.h"

namespace engine {
class Action;
}

class AnimationFactory : public engine::Node {
public:
    // A new, autoreleased factory.
    static AnimationFactory* create();
    ~AnimationFactory() override;

    // Each returns a new, autoreleased, empty action (never null); the identifier is not used.
    engine::Action* GetSkillAction(int id);
    engine::Action* GetStateAction(int id);
    engine::Action* GetMonsterAction(int id);
};
