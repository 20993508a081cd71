// The frame loop's timers. Entries live in stable heap cells. Unscheduling unlinks an entry from its
// index at once and marks its cell dead; the target is released at once outside an update and at
// the end of the update otherwise, so a callback may unschedule anything (itself included). Dead
// cells are erased in one pass after an update, so tearing down many targets stays linear.
#include "engine/platform/Scheduler.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/script/ScriptSupport.h"

namespace engine {
namespace {
const char* const kTag = "Scheduler";
// Accumulated float deltas may fall a hair short of an interval they exactly add up to.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

struct Scheduler::Timer {
    SEL_SCHEDULE selector = nullptr;
    int scriptHandler = 0;
    unsigned scriptEntryId = 0;
    double interval = 0;
    double delay = 0;
    double elapsed = 0;
    unsigned repeat = kRepeatForever;
    unsigned timesExecuted = 0;
    bool delayDone = false;
    bool paused = false;  // script timers only; selector timers use their target's state
    bool removed = false;
    uint64_t createdFrame = 0;
};

struct Scheduler::TimerTarget {
    Ref* target = nullptr;  // retained while live
    bool paused = false;
    bool removed = false;
    size_t liveTimers = 0;
    std::vector<std::unique_ptr<Timer>> timers;
};

struct Scheduler::UpdateEntry {
    Ref* target = nullptr;  // retained while live
    int priority = 0;
    uint64_t sequence = 0;
    bool paused = false;
    bool removed = false;
    uint64_t createdFrame = 0;
};

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    m_updateDepth = 0;
    unscheduleAll();
}

Scheduler::TimerTarget* Scheduler::findTimerTarget(Ref* target) const {
    auto it = m_timerIndex.find(target);
    return it == m_timerIndex.end() ? nullptr : it->second;
}

Scheduler::UpdateEntry* Scheduler::findUpdateEntry(Ref* target) const {
    auto it = m_updateIndex.find(target);
    return it == m_updateIndex.end() ? nullptr : it->second;
}

void Scheduler::releaseTarget(Ref* target) {
    if (m_updateDepth > 0) {
        m_deferredReleases.push_back(target);
    } else {
        target->release();
    }
}

void Scheduler::dropUpdateEntry(UpdateEntry* entry) {
    if (entry->removed) return;
    entry->removed = true;
    ++m_deadCells;
    m_updateIndex.erase(entry->target);
    m_needsCompaction = true;
    releaseTarget(entry->target);
}

void Scheduler::dropTimerTarget(TimerTarget* entry) {
    if (entry->removed) return;
    entry->removed = true;
    ++m_deadCells;
    for (auto& t : entry->timers) t->removed = true;
    entry->liveTimers = 0;
    m_timerIndex.erase(entry->target);
    m_needsCompaction = true;
    releaseTarget(entry->target);
}

void Scheduler::scheduleSelector(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat,
                                 float delay, bool paused) {
    if (!selector || !target) {
        ENGINE_LOGE(kTag, "scheduleSelector: null selector or target refused");
        return;
    }
    TimerTarget* entry = findTimerTarget(target);
    if (!entry) {
        auto created = std::make_unique<TimerTarget>();
        created->target = target;
        target->retain();
        UpdateEntry* update = findUpdateEntry(target);
        created->paused = update ? update->paused : paused;
        entry = created.get();
        m_timerTargets.push_back(std::move(created));
        m_timerIndex[target] = entry;
    }
    Timer* timer = nullptr;
    for (auto& t : entry->timers) {
        if (!t->removed && t->selector == selector) timer = t.get();
    }
    if (!timer) {
        entry->timers.push_back(std::make_unique<Timer>());
        timer = entry->timers.back().get();
        timer->selector = selector;
        ++entry->liveTimers;
    }
    timer->interval = std::max(0.0f, interval);
    timer->delay = std::max(0.0f, delay);
    timer->repeat = repeat;
    timer->elapsed = 0;
    timer->timesExecuted = 0;
    timer->delayDone = timer->delay <= 0;
    timer->createdFrame = m_frameId;
}

void Scheduler::unscheduleSelector(SEL_SCHEDULE selector, Ref* target) {
    TimerTarget* entry = findTimerTarget(target);
    if (!entry || !selector) return;
    for (auto& t : entry->timers) {
        if (!t->removed && t->selector == selector) {
            t->removed = true;
            --entry->liveTimers;
            m_needsCompaction = true;
        }
    }
    if (entry->liveTimers == 0) dropTimerTarget(entry);
    compactIfWorthIt();
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, Ref* target) const {
    TimerTarget* entry = findTimerTarget(target);
    if (!entry) return false;
    return std::any_of(
        entry->timers.begin(), entry->timers.end(),
        [selector](const std::unique_ptr<Timer>& t) { return !t->removed && t->selector == selector; });
}

void Scheduler::scheduleUpdateForTarget(Ref* target, int priority, bool paused) {
    if (!target) return;
    if (findUpdateEntry(target)) return;
    auto entry = std::make_unique<UpdateEntry>();
    entry->target = target;
    target->retain();
    entry->priority = priority;
    entry->sequence = m_nextSequence++;
    TimerTarget* timers = findTimerTarget(target);
    entry->paused = timers ? timers->paused : paused;
    entry->createdFrame = m_frameId;
    m_updateIndex[target] = entry.get();
    if (m_updateDepth > 0) {
        // The walk in progress must not see the list move; merged when the update ends.
        m_pendingUpdates.push_back(std::move(entry));
        return;
    }
    insertUpdateEntry(std::move(entry));
}

void Scheduler::insertUpdateEntry(std::unique_ptr<UpdateEntry> entry) {
    // After every entry of lower or equal priority: equal priorities run in scheduling order.
    const int priority = entry->priority;
    auto it = std::upper_bound(m_updates.begin(), m_updates.end(), priority,
                               [](int p, const std::unique_ptr<UpdateEntry>& e) { return p < e->priority; });
    m_updates.insert(it, std::move(entry));
}

void Scheduler::unscheduleUpdateForTarget(Ref* target) {
    if (UpdateEntry* entry = findUpdateEntry(target)) dropUpdateEntry(entry);
    compactIfWorthIt();
}

bool Scheduler::hasUpdate(Ref* target) const {
    return findUpdateEntry(target) != nullptr;
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    if (!target) return;
    if (TimerTarget* entry = findTimerTarget(target)) dropTimerTarget(entry);
    if (UpdateEntry* entry = findUpdateEntry(target)) dropUpdateEntry(entry);
    compactIfWorthIt();
}

void Scheduler::unscheduleAll() {
    // Releases wait until every cell is marked: a destructor may come back and unschedule.
    ++m_updateDepth;
    for (auto& e : m_updates) dropUpdateEntry(e.get());
    for (auto& e : m_pendingUpdates) dropUpdateEntry(e.get());
    for (auto& tt : m_timerTargets) dropTimerTarget(tt.get());
    for (auto& t : m_scriptTimers) t->removed = true;
    m_needsCompaction = true;
    --m_updateDepth;
    purge(true);
}

void Scheduler::pauseTarget(Ref* target) {
    if (TimerTarget* entry = findTimerTarget(target)) entry->paused = true;
    if (UpdateEntry* entry = findUpdateEntry(target)) entry->paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    if (TimerTarget* entry = findTimerTarget(target)) entry->paused = false;
    if (UpdateEntry* entry = findUpdateEntry(target)) entry->paused = false;
}

bool Scheduler::isTargetPaused(Ref* target) const {
    if (TimerTarget* entry = findTimerTarget(target)) return entry->paused;
    if (UpdateEntry* entry = findUpdateEntry(target)) return entry->paused;
    return false;
}

unsigned Scheduler::scheduleScriptFunc(int handler, float interval, bool paused) {
    auto timer = std::make_unique<Timer>();
    timer->scriptHandler = handler;
    timer->scriptEntryId = m_nextScriptEntryId++;
    timer->interval = std::max(0.0f, interval);
    timer->delayDone = true;
    timer->paused = paused;
    timer->createdFrame = m_frameId;
    unsigned id = timer->scriptEntryId;
    m_scriptTimers.push_back(std::move(timer));
    return id;
}

void Scheduler::unscheduleScriptEntry(unsigned entryId) {
    for (auto& t : m_scriptTimers) {
        if (t->scriptEntryId == entryId && !t->removed) {
            t->removed = true;
            m_needsCompaction = true;
        }
    }
    compactIfWorthIt();
}

bool Scheduler::tickTimer(Timer& timer, double dt, Ref* target) {
    timer.elapsed += dt;
    double due = timer.interval;
    if (!timer.delayDone) {
        if (timer.elapsed + kTimeEpsilon < timer.delay) return false;
        timer.delayDone = true;
        due = timer.delay;
    } else if (timer.interval > 0 && timer.elapsed + kTimeEpsilon < timer.interval) {
        return false;
    }
    const double reported = timer.elapsed;
    // Keep the overshoot so fixed steps do not drift, but never let a long frame queue up calls.
    timer.elapsed = timer.interval > 0 ? std::max(0.0, timer.elapsed - due) : 0.0;
    if (timer.elapsed >= timer.interval) timer.elapsed = 0;
    ++timer.timesExecuted;
    const bool finished = timer.repeat != kRepeatForever && timer.timesExecuted > timer.repeat;
    if (finished) {
        timer.removed = true;  // before the call, so the callback may schedule it again
        m_needsCompaction = true;
    }
    if (timer.scriptHandler) {
        if (ScriptEngineProtocol* engine = ScriptEngineManager::instance().getScriptEngine()) {
            engine->executeSchedule(timer.scriptHandler, static_cast<float>(reported));
        }
    } else if (target) {
        const SEL_SCHEDULE selector = timer.selector;
        (target->*selector)(static_cast<float>(reported));
    }
    return finished;
}

void Scheduler::update(float dt) {
    ++m_frameId;
    ++m_updateDepth;
    const double scaled = static_cast<double>(dt) * m_timeScale;
    const float scaledF = static_cast<float>(scaled);

    // Per-frame updates (entries added meanwhile wait in m_pendingUpdates).
    for (size_t i = 0; i < m_updates.size(); ++i) {
        UpdateEntry* entry = m_updates[i].get();
        if (entry->removed || entry->paused || entry->createdFrame == m_frameId) continue;
        entry->target->update(scaledF);
    }

    // Selector timers, target by target in order of first scheduling (targets added meanwhile
    // are appended; their timers wait for the next frame).
    for (size_t i = 0; i < m_timerTargets.size(); ++i) {
        TimerTarget* entry = m_timerTargets[i].get();
        if (entry->removed || entry->paused) continue;
        Ref* target = entry->target;
        for (size_t j = 0; j < entry->timers.size(); ++j) {
            Timer* timer = entry->timers[j].get();
            if (timer->removed || timer->createdFrame == m_frameId) continue;
            if (entry->removed || entry->paused) break;
            if (tickTimer(*timer, scaled, target) && !entry->removed) {
                --entry->liveTimers;
                if (entry->liveTimers == 0) dropTimerTarget(entry);
            }
        }
    }

    // Script timers.
    for (size_t i = 0; i < m_scriptTimers.size(); ++i) {
        Timer* timer = m_scriptTimers[i].get();
        if (timer->removed || timer->paused || timer->createdFrame == m_frameId) continue;
        tickTimer(*timer, scaled, nullptr);
    }

    --m_updateDepth;
    purge(true);
}

void Scheduler::compactIfWorthIt() {
    // Outside an update, dead cells are erased once they outnumber the live ones: linear overall
    // however many targets are unscheduled one by one.
    if (m_updateDepth > 0) return;
    if (m_deadCells > 64 && m_deadCells > m_updateIndex.size() + m_timerIndex.size()) purge(true);
}

void Scheduler::purge(bool compact) {
    if (m_updateDepth > 0) return;
    if (!m_pendingUpdates.empty()) {
        std::vector<std::unique_ptr<UpdateEntry>> pending;
        pending.swap(m_pendingUpdates);
        for (auto& entry : pending) {
            if (!entry->removed) insertUpdateEntry(std::move(entry));
        }
    }
    if (compact && (m_needsCompaction || m_deadCells > 0)) {
        m_needsCompaction = false;
        m_deadCells = 0;
        m_updates.erase(std::remove_if(m_updates.begin(), m_updates.end(),
                                       [](const std::unique_ptr<UpdateEntry>& e) { return e->removed; }),
                        m_updates.end());
        for (auto& entry : m_timerTargets) {
            auto& timers = entry->timers;
            timers.erase(std::remove_if(timers.begin(), timers.end(),
                                        [](const std::unique_ptr<Timer>& t) { return t->removed; }),
                         timers.end());
        }
        m_timerTargets.erase(std::remove_if(m_timerTargets.begin(), m_timerTargets.end(),
                                            [](const std::unique_ptr<TimerTarget>& t) { return t->removed; }),
                             m_timerTargets.end());
        m_scriptTimers.erase(std::remove_if(m_scriptTimers.begin(), m_scriptTimers.end(),
                                            [](const std::unique_ptr<Timer>& t) { return t->removed; }),
                             m_scriptTimers.end());
    }
    // Last: releasing may destroy targets whose destructors come back here; the lists are
    // consistent now.
    if (!m_deferredReleases.empty()) {
        std::vector<Ref*> releases;
        releases.swap(m_deferredReleases);
        for (Ref* target : releases) target->release();
    }
}

size_t Scheduler::updateEntryCount() const {
    return m_updateIndex.size();
}

size_t Scheduler::timerCount() const {
    size_t n = 0;
    for (const auto& entry : m_timerIndex) n += entry.second->liveTimers;
    for (const auto& t : m_scriptTimers) n += t->removed ? 0 : 1;
    return n;
}

}  // namespace engine
