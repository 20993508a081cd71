// Notifications. Observers live in a walk-safe list: only marked while a post runs and erased when
// the outermost post ends; a post walks the observers that existed when it began.
#include "engine/platform/NotificationCenter.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/ScriptSupport.h"

namespace engine {

// Delivers named notifications to observers that registered either a native callback or a script
// handler. Both kinds share one list; a nonzero handler marks a script observer, and the two kinds
// are matched separately when adding or removing by name. Targets and objects are stored as plain
// pointers without a retain, so a target must be removed before it is destroyed. Removal hides an
// observer from posting at once, but its entry stays in the list while a walk is in progress.
struct NotificationCenter::Observer {
    Ref* target = nullptr;
    SEL_CallFuncO selector = nullptr;
    std::string name;
    // Filter on the posted object; null accepts any.
    Ref* object = nullptr;
    int handler = 0;  // script observers
    bool removed = false;
    bool isRemoved() const { return removed; }
    void markRemoved() { removed = true; }
};

// Hands the script handlers back to the caller rather than releasing them here, so the engine is
// called after this walk has ended. Entries already marked are skipped, which keeps a handler from
// being collected twice when removals happen inside a post.
template <typename Match>
int NotificationCenter::removeMatching(Match match, std::vector<int>* handlers) {
    WalkSafeList<Observer>::Walk walk(m_observers);  // erased when the loop is done
    int count = 0;
    for (const auto& o : m_observers) {
        if (o->removed || !match(*o)) continue;
        if (o->handler && handlers) handlers->push_back(o->handler);
        m_observers.kill(o.get());
        ++count;
    }
    return count;
}

NotificationCenter& NotificationCenter::instance() {
    static NotificationCenter* center = new NotificationCenter();
    return *center;
}

void NotificationCenter::addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name,
                                     Ref* object) {
    if (!target || !selector) {
        ENGINE_LOGE("platform", "addObserver: null target or selector refused for \"%s\"", name.c_str());
        return;
    }
    // Selector and object are not part of the key: registering the same target and name again with
    // another object leaves the first filter in force.
    if (m_observers.findLive(
            [&](const Observer& o) { return o.handler == 0 && o.target == target && o.name == name; }))
        return;
    auto observer = std::make_unique<Observer>();
    observer->target = target;
    observer->selector = selector;
    observer->name = name;
    observer->object = object;
    m_observers.append(std::move(observer));
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    removeMatching([&](const Observer& o) { return o.handler == 0 && o.target == target && o.name == name; },
                   nullptr);
}

int NotificationCenter::removeAllObservers(Ref* target) {
    std::vector<int> handlers;
    int count = removeMatching([target](const Observer& o) { return o.target == target; }, &handlers);
    if (ScriptEngineProtocol* engine = ScriptEngineManager::instance().getScriptEngine()) {
        for (int h : handlers) engine->removeScriptHandler(h);
    }
    return count;
}

void NotificationCenter::registerScriptObserver(Ref* target, int handler, const std::string& name) {
    if (handler == 0) return;
    if (m_observers.findLive(
            [&](const Observer& o) { return o.handler != 0 && o.target == target && o.name == name; }))
        return;
    auto observer = std::make_unique<Observer>();
    observer->target = target;
    observer->handler = handler;
    observer->name = name;
    m_observers.append(std::move(observer));
}

void NotificationCenter::unregisterScriptObserver(Ref* target, const std::string& name) {
    std::vector<int> handlers;
    removeMatching([&](const Observer& o) { return o.handler != 0 && o.target == target && o.name == name; },
                   &handlers);
    if (ScriptEngineProtocol* engine = ScriptEngineManager::instance().getScriptEngine()) {
        for (int h : handlers) engine->removeScriptHandler(h);
    }
}

int NotificationCenter::getObserverHandlerByName(const std::string& name) const {
    const Observer* o =
        m_observers.findLive([&](const Observer& o) { return o.handler != 0 && o.name == name; });
    // Zero can mean "none" because registerScriptObserver refuses it as a handler.
    return o ? o->handler : 0;
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    WalkSafeList<Observer>::Walk walk(m_observers);
    const size_t count = m_observers.size();  // observers added by the callbacks wait for the next post
    for (size_t i = 0; i < count; ++i) {
        // Indexed rather than iterated, since a callback may append to the list during the loop.
        // With three observers, a fourth added by the first callback is not called, as i stops at
        // 2.
        Observer* o = m_observers[i];
        // An observer removed by an earlier callback of this post is still in the list and must be
        // skipped.
        if (o->removed || o->name != name) continue;
        if (o->object && o->object != object) continue;
        if (o->handler) {
            if (ScriptEngineProtocol* engine = ScriptEngineManager::instance().getScriptEngine()) {
                engine->executeNotificationEvent(o->handler, name.c_str(), object);
            }
        } else {
            (o->target->*o->selector)(object);
        }
    }
}

size_t NotificationCenter::observerCount() const {
    // Entries marked but not yet erased are left out, so the number is right even during a post.
    return m_observers.liveCount();
}

void NotificationCenter::removeAllObserversForTests() {
    m_observers.killAll();
}

}  // namespace engine
