// The base of everything a node can run: the action manager starts an action on its target, steps
// it every frame with the frame's delta and stops it when it is done. Actions are reference counted;
// the manager retains the actions it runs.
#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

// The tag of an action that was given none.
constexpr int kActionTagInvalid = -1;

class Action : public Ref {
public:
    ~Action() override;

    // Binds the action to `target` (not retained: the action manager retains it) and resets its
    // progress; called before the first step and again whenever an outer action restarts it.
    virtual void startWithTarget(Node* target);
    // Ends the action; afterwards getTarget() is null.
    virtual void stop();
    // Advances by dt seconds (called once per frame by the manager).
    virtual void step(float dt);
    // Applies progress t in [0, 1] (called by step or by an outer action).
    void update(float t) override;
    // True when the action has nothing more to do (the manager then stops and removes it).
    virtual bool isDone() const;

    Node* getTarget() const { return m_target; }
    void setTarget(Node* target) { m_target = target; }
    // The node the action was first started on (not cleared by stop()).
    Node* getOriginalTarget() const { return m_originalTarget; }
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }

protected:
    Action() = default;

    Node* m_target = nullptr;
    Node* m_originalTarget = nullptr;
    int m_tag = kActionTagInvalid;
};

}  // namespace engine
