// AnimationFactory (see the header). The empty action is the engine's action base as it stands:
// it steps by doing nothing and reports itself done, so the action manager drops it at its first
// step.
#include "GameClient/anim/AnimationFactory.h"

#include "engine/actions/Action.h"

namespace {
class EmptyAction final : public engine::Action {
public:
    static engine::Action* create() {
        auto* action = new EmptyAction();
        action->autorelease();
        return action;
    }
};
}  // namespace

AnimationFactory* AnimationFactory::create() {
    auto* factory = new AnimationFactory();
    if (!factory->init()) {
        factory->release();
        return nullptr;
    }
    factory->autorelease();
    return factory;
}

AnimationFactory::~AnimationFactory() = default;

engine::Action* AnimationFactory::GetSkillAction(int) {
    return EmptyAction::create();
}

engine::Action* AnimationFactory::GetStateAction(int) {
    return EmptyAction::create();
}

engine::Action* AnimationFactory::GetMonsterAction(int) {
    return EmptyAction::create();
}
