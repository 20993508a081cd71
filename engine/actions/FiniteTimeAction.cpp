// The list handling shared by the creators that take several actions.
#include "engine/actions/FiniteTimeAction.h"

#include "engine/base/Log.h"

namespace engine {
namespace {
const char* const kTag = "actions";
}

// The arguments must end with a null pointer, or va_arg reads past them. A null first gives an
// empty list and leaves rest unread. The actions are not retained here.
std::vector<FiniteTimeAction*> FiniteTimeAction::collectActions(FiniteTimeAction* first, va_list rest) {
    std::vector<FiniteTimeAction*> actions;
    for (FiniteTimeAction* a = first; a; a = va_arg(rest, FiniteTimeAction*)) actions.push_back(a);
    return actions;
}

bool FiniteTimeAction::isUsableList(const std::vector<FiniteTimeAction*>& actions) {
    if (actions.empty()) {
        ENGINE_LOGE(kTag, "create: empty action list refused");
        return false;
    }
    // Lists from collectActions() end before their first null, so this check matters for vectors
    // built elsewhere.
    for (FiniteTimeAction* a : actions) {
        if (!a) {
            ENGINE_LOGE(kTag, "create: null action in the list refused");
            return false;
        }
    }
    return true;
}

}  // namespace engine
