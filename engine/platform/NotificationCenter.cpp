// Notifications. Observers are only marked while a post runs and erased when the outermost post
// ends; a post walks the observers that existed when it began.
#include "engine/platform/NotificationCenter.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/script/ScriptSupport.h"

namespace engine {

struct NotificationCenter::Observer {
    Ref* target = nullptr;
    SEL_CallFuncO selector = nullptr;
    std::string name;
    Ref* object = nullptr;
    int handler = 0;  // script observers
    bool removed = false;
};

NotificationCenter& NotificationCenter::instance() {
    static NotificationCenter* center = new NotificationCenter();
    return *center;
}

void NotificationCenter::addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name,
                                     Ref* object) {
    if (!target || !selector) {
        ENGINE_LOGE("NotificationCenter", "addObserver: null target or selector refused for \"%s\"",
                    name.c_str());
        return;
    }
    for (const auto& o : m_observers) {
        if (!o->removed && o->handler == 0 && o->target == target && o->name == name) return;
    }
    auto observer = std::make_unique<Observer>();
    observer->target = target;
    observer->selector = selector;
    observer->name = name;
    observer->object = object;
    m_observers.push_back(std::move(observer));
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    for (auto& o : m_observers) {
        if (!o->removed && o->handler == 0 && o->target == target && o->name == name) {
            o->removed = true;
            m_needsPurge = true;
        }
    }
    purge();
}

int NotificationCenter::removeAllObservers(Ref* target) {
    int count = 0;
    std::vector<int> handlers;
    for (auto& o : m_observers) {
        if (!o->removed && o->target == target) {
            o->removed = true;
            if (o->handler) handlers.push_back(o->handler);
            ++count;
        }
    }
    if (count) m_needsPurge = true;
    purge();
    if (ScriptEngineProtocol* engine = ScriptEngineManager::instance().getScriptEngine()) {
        for (int h : handlers) engine->removeScriptHandler(h);
    }
    return count;
}

void NotificationCenter::registerScriptObserver(Ref* target, int handler, const std::string& name) {
    if (handler == 0) return;
    for (const auto& o : m_observers) {
        if (!o->removed && o->handler != 0 && o->target == target && o->name == name) return;
    }
    auto observer = std::make_unique<Observer>();
    observer->target = target;
    observer->handler = handler;
    observer->name = name;
    m_observers.push_back(std::move(observer));
}

void NotificationCenter::unregisterScriptObserver(Ref* target, const std::string& name) {
    std::vector<int> handlers;
    for (auto& o : m_observers) {
        if (!o->removed && o->handler != 0 && o->target == target && o->name == name) {
            o->removed = true;
            handlers.push_back(o->handler);
            m_needsPurge = true;
        }
    }
    purge();
    if (ScriptEngineProtocol* engine = ScriptEngineManager::instance().getScriptEngine()) {
        for (int h : handlers) engine->removeScriptHandler(h);
    }
}

int NotificationCenter::getObserverHandlerByName(const std::string& name) const {
    for (const auto& o : m_observers) {
        if (!o->removed && o->handler != 0 && o->name == name) return o->handler;
    }
    return 0;
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    ++m_postDepth;
    const size_t count = m_observers.size();  // observers added by the callbacks wait for the next post
    for (size_t i = 0; i < count && i < m_observers.size(); ++i) {
        Observer* o = m_observers[i].get();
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
    --m_postDepth;
    purge();
}

size_t NotificationCenter::observerCount() const {
    return static_cast<size_t>(std::count_if(m_observers.begin(), m_observers.end(),
                                             [](const std::unique_ptr<Observer>& o) { return !o->removed; }));
}

void NotificationCenter::removeAllObserversForTests() {
    for (auto& o : m_observers) o->removed = true;
    m_needsPurge = true;
    purge();
}

void NotificationCenter::purge() {
    if (m_postDepth > 0 || !m_needsPurge) return;
    m_needsPurge = false;
    m_observers.erase(std::remove_if(m_observers.begin(), m_observers.end(),
                                     [](const std::unique_ptr<Observer>& o) { return o->removed; }),
                      m_observers.end());
}

}  // namespace engine
