// Named notifications inside the process: observers register a (target, selector) or a script
// handler for a name, optionally only for one posting object, and are called in registration order
// by postNotification. Observers are not retained: an observer removes itself before it dies.
// Observers removed during a post are not called afterwards; observers added during a post are
// first called by the next post. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Selectors.h"
#include "engine/base/WalkSafeList.h"

namespace engine {

class NotificationCenter {
public:
    static NotificationCenter& instance();

    // Registers (target, selector) for `name`; a non-null `object` limits it to posts with that
    // object. A target already observing `name` is not added again.
    void addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name, Ref* object);
    // Removes the target's observer of `name` (selector observers only).
    void removeObserver(Ref* target, const std::string& name);
    // Removes every observer of the target, script ones included. Returns how many were removed.
    int removeAllObservers(Ref* target);

    // A script observer: engine->executeNotificationEvent(handler, name, object) on every post of
    // `name`. The centre owns the handler: unregistering removes it from the script engine. A
    // target already observing `name` with a script handler is not added again.
    void registerScriptObserver(Ref* target, int handler, const std::string& name);
    void unregisterScriptObserver(Ref* target, const std::string& name);
    // The handler of the first script observer of `name`, 0 when none.
    int getObserverHandlerByName(const std::string& name) const;

    // Calls the observers of `name` whose object filter is null or equal to `object`.
    void postNotification(const std::string& name) { postNotification(name, nullptr); }
    void postNotification(const std::string& name, Ref* object);

    // Number of live observers (for tests).
    size_t observerCount() const;
    // Test hook: forgets every observer (script handlers are not removed from the engine).
    void removeAllObserversForTests();

private:
    struct Observer;
    // Marks every observer `match` accepts removed; their script handlers go to `handlers`.
    template <typename Match>
    int removeMatching(Match match, std::vector<int>* handlers);

    WalkSafeList<Observer> m_observers;
};

}  // namespace engine
