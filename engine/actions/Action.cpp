// The action base: binding to a target, and the defaults of step/update/isDone.
#include "engine/actions/Action.h"

namespace engine {

Action::~Action() = default;

void Action::startWithTarget(Node* target) {
    m_originalTarget = target;
    m_target = target;
}

void Action::stop() {
    m_target = nullptr;
}

void Action::step(float dt) {}

void Action::update(float t) {}

bool Action::isDone() const {
    return true;
}

}  // namespace engine
