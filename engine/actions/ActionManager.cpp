// Runs actions on nodes. Target entries live in a walk-safe list of stable cells; a target without
// actions is unlinked from the index at once and released at once (at the end of the update when
// one runs), and its dead cell is erased by the next compaction. Action slots are only nulled during an
// update. The action being stepped is retained for its step, so a step may stop any action (itself included).
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {
const char* const kTag = "actions";
// Dead cells tolerated outside an update before a compaction.
constexpr size_t kCompactAbove = 64;
}  // namespace

struct ActionManager::TargetActions {
    Node* target = nullptr;        // retained
    std::vector<Action*> actions;  // retained; null = removed during an update
    bool paused = false;
    bool removed = false;
    bool isRemoved() const { return removed; }
    void markRemoved() { removed = true; }
};

ActionManager::ActionManager() : m_targets(nullptr, kCompactAbove) {}

ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::TargetActions* ActionManager::find(Node* target) const {
    auto it = m_index.find(target);
    return it == m_index.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        ENGINE_LOGE(kTag, "addAction: null action or target refused");
        return;
    }
    TargetActions* entry = find(target);
    if (!entry) {
        auto created = std::make_unique<TargetActions>();
        created->target = target;
        target->retain();
        created->paused = paused;
        entry = m_targets.append(std::move(created));
        m_index[target] = entry;
    }
    if (std::find(entry->actions.begin(), entry->actions.end(), action) != entry->actions.end()) {
        ENGINE_LOGE(kTag, "addAction: action already running on node (tag %d)", target->getTag());
        return;
    }
    action->retain();
    entry->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAt(TargetActions* entry, size_t index) {
    Action* action = entry->actions[index];
    if (!action) return;
    if (m_targets.walking()) {
        entry->actions[index] = nullptr;
        m_hasEmptySlots = true;
    } else {
        entry->actions.erase(entry->actions.begin() + static_cast<long>(index));
    }
    action->release();
}

void ActionManager::removeAllActions() {
    {
        // Releases wait until every target is handled: a destructor may come back here.
        WalkSafeList<TargetActions>::Walk walk(m_targets);
        std::vector<Node*> targets;
        for (const auto& entry : m_index) targets.push_back(entry.first);
        for (Node* target : targets) removeAllActionsFromTarget(target);
    }
    eraseEmptySlots();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    TargetActions* entry = find(target);
    if (!entry) return;
    // Stop first (an action's stop() must still see its target), then release.
    std::vector<RefPtr<Action>> actions(entry->actions.begin(), entry->actions.end());
    for (size_t i = entry->actions.size(); i-- > 0;) removeAt(entry, i);
    for (const RefPtr<Action>& a : actions) {
        if (a && a->getTarget()) a->stop();
    }
    dropTarget(entry);
}

void ActionManager::dropTarget(TargetActions* entry) {
    if (entry->removed) return;
    m_index.erase(entry->target);
    Node* target = entry->target;
    if (!m_targets.walking()) entry->actions.clear();
    m_targets.kill(entry);
    m_targets.release(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Node* target = action->getOriginalTarget();
    TargetActions* entry = find(target);
    if (!entry) return;
    auto it = std::find(entry->actions.begin(), entry->actions.end(), action);
    if (it == entry->actions.end()) return;
    RefPtr<Action> keep(action);
    removeAt(entry, static_cast<size_t>(it - entry->actions.begin()));
    if (action->getTarget()) action->stop();
    if (std::none_of(entry->actions.begin(), entry->actions.end(), [](Action* a) { return a != nullptr; })) {
        dropTarget(entry);
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    TargetActions* entry = find(target);
    if (!entry) return;
    for (Action* a : entry->actions) {
        if (a && a->getTag() == tag) {
            removeAction(a);
            return;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    TargetActions* entry = find(target);
    if (!entry) return nullptr;
    for (Action* a : entry->actions) {
        if (a && a->getTag() == tag) return a;
    }
    return nullptr;
}

unsigned ActionManager::numberOfRunningActionsInTarget(Node* target) const {
    TargetActions* entry = find(target);
    if (!entry) return 0;
    return static_cast<unsigned>(
        std::count_if(entry->actions.begin(), entry->actions.end(), [](Action* a) { return a != nullptr; }));
}

void ActionManager::pauseTarget(Node* target) {
    if (TargetActions* entry = find(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (TargetActions* entry = find(target)) entry->paused = false;
}

bool ActionManager::isTargetPaused(Node* target) const {
    TargetActions* entry = find(target);
    return entry && entry->paused;
}

void ActionManager::update(float dt) {
    {
        WalkSafeList<TargetActions>::Walk walk(m_targets);
        for (size_t i = 0; i < m_targets.size(); ++i) {
            TargetActions* entry = m_targets[i];
            if (entry->removed || entry->paused) continue;
            // Actions added during the walk are stepped in this frame too (their first step is
            // their start).
            for (size_t j = 0; j < entry->actions.size(); ++j) {
                Action* action = entry->actions[j];
                if (!action) continue;
                if (entry->removed || entry->paused) break;
                RefPtr<Action> keep(action);
                action->step(dt);
                // The step may have removed the action (and moved nothing: slots are only nulled
                // now).
                if (j < entry->actions.size() && entry->actions[j] == action && action->isDone()) {
                    action->stop();
                    removeAt(entry, j);
                }
            }
            if (!entry->removed && std::none_of(entry->actions.begin(), entry->actions.end(),
                                                [](Action* a) { return a != nullptr; })) {
                dropTarget(entry);
            }
        }
    }
    eraseEmptySlots();
}

void ActionManager::eraseEmptySlots() {
    if (!m_hasEmptySlots || m_targets.walking()) return;
    m_hasEmptySlots = false;
    for (const auto& entry : m_targets) {
        entry->actions.erase(std::remove(entry->actions.begin(), entry->actions.end(), nullptr),
                             entry->actions.end());
    }
}

size_t ActionManager::targetCount() const {
    return m_index.size();
}

}  // namespace engine
