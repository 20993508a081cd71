// Runs actions on nodes: each frame (it is scheduled in the scheduler before everything else) every
// running action of every unpaused target is stepped; finished actions are stopped and released.
// Targets and actions are retained while they run. Actions may be added or removed from inside an
// action's step (a call-function that stops its node's actions, for example): a removed action is
// not stepped again. Owned by the director. Main thread only.
#pragma once

#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/WalkSafeList.h"

namespace engine {

class Action;
class Node;

class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    // Starts `action` on `target` (both retained). `paused` applies when the target has no running
    // action yet (otherwise its state is kept). An action already running is refused (log line).
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    // Stops and removes the action from its target (nothing when it does not run).
    void removeAction(Action* action);
    // Removes the target's first action with that tag.
    void removeActionByTag(int tag, Node* target);
    // The target's first running action with that tag, or null.
    Action* getActionByTag(int tag, Node* target) const;
    unsigned numberOfRunningActionsInTarget(Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(Node* target) const;

    // Steps every running action by dt seconds.
    void update(float dt) override;
    // Targets with running actions (for tests).
    size_t targetCount() const;

private:
    struct TargetActions;
    TargetActions* find(Node* target) const;
    void removeAt(TargetActions* entry, size_t index);
    // Unlinks a target that has no action left and lets go of it (see the .cpp).
    void dropTarget(TargetActions* entry);
    // Erases the action slots nulled during a walk.
    void eraseEmptySlots();

    WalkSafeList<TargetActions> m_targets;
    std::unordered_map<Node*, TargetActions*> m_index;  // live entries only
    bool m_hasEmptySlots = false;
};

}  // namespace engine
