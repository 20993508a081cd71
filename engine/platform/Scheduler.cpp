// The frame loop's timers. Entries live in walk-safe lists of stable heap cells. Unscheduling
// unlinks an entry from its index at once and marks its cell dead; the target is released at once
// outside an update and at the end of the update otherwise, so a callback may unschedule anything
// (itself included). Dead cells are erased in one pass after an update, or once they outnumber the
// live ones, so tearing down many targets stays linear.
#include "engine/platform/Scheduler.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/ScriptSupport.h"

namespace engine {
namespace {
const char* const kTag = "platform";
// Accumulated float deltas may fall a hair short of an interval they exactly add up to.
constexpr double kTimeEpsilon = 1e-6;
// Dead cells tolerated outside an update before a compaction.
constexpr size_t kCompactAbove = 64;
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
    bool isRemoved() const { return removed; }
    void markRemoved() { removed = true; }
};

struct Scheduler::TimerTarget {
    Ref* target = nullptr;  // retained while live
    bool paused = false;
    bool removed = false;
    WalkSafeList<Timer> timers{nullptr, kCompactAbove};
    bool isRemoved() const { return removed; }
    void markRemoved() { removed = true; }
};

struct Scheduler::UpdateEntry {
    Ref* target = nullptr;  // retained while live
    int priority = 0;
    uint64_t sequence = 0;
    bool paused = false;
    bool removed = false;
    uint64_t createdFrame = 0;
    bool isRemoved() const { return removed; }
    void markRemoved() { removed = true; }
};

bool Scheduler::runsBefore(const UpdateEntry& a, const UpdateEntry& b) {
    if (a.priority != b.priority) return a.priority < b.priority;
    return a.sequence < b.sequence;
}

Scheduler::Scheduler()
    : m_updates(&Scheduler::runsBefore, kCompactAbove),
      m_timerTargets(nullptr, kCompactAbove),
      m_scriptTimers(nullptr, kCompactAbove) {}

Scheduler::~Scheduler() {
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

void Scheduler::dropUpdateEntry(UpdateEntry* entry) {
    if (entry->removed) return;
    m_updateIndex.erase(entry->target);
    Ref* target = entry->target;
    m_updates.kill(entry);
    m_updates.release(target);
}

void Scheduler::dropTimerTarget(TimerTarget* entry) {
    if (entry->removed) return;
    entry->timers.killAll();
    m_timerIndex.erase(entry->target);
    Ref* target = entry->target;
    m_timerTargets.kill(entry);
    m_timerTargets.release(target);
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
        entry = m_timerTargets.append(std::move(created));
        m_timerIndex[target] = entry;
    }
    Timer* timer = entry->timers.findLive([selector](const Timer& t) { return t.selector == selector; });
    if (!timer) {
        timer = entry->timers.append(std::make_unique<Timer>());
        timer->selector = selector;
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
    while (Timer* t = entry->timers.findLive([selector](const Timer& t) { return t.selector == selector; }))
        entry->timers.kill(t);
    if (entry->timers.liveCount() == 0) dropTimerTarget(entry);
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, Ref* target) const {
    TimerTarget* entry = findTimerTarget(target);
    if (!entry) return false;
    return entry->timers.findLive([selector](const Timer& t) { return t.selector == selector; }) != nullptr;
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
    // During an update the walk in progress must not see the list move: placed when it ends.
    m_updateIndex[target] = m_updates.insert(std::move(entry));
}

void Scheduler::unscheduleUpdateForTarget(Ref* target) {
    if (UpdateEntry* entry = findUpdateEntry(target)) dropUpdateEntry(entry);
}

bool Scheduler::hasUpdate(Ref* target) const {
    return findUpdateEntry(target) != nullptr;
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    if (!target) return;
    if (TimerTarget* entry = findTimerTarget(target)) dropTimerTarget(entry);
    if (UpdateEntry* entry = findUpdateEntry(target)) dropUpdateEntry(entry);
}

void Scheduler::unscheduleAll() {
    // Releases wait until every cell is marked: a destructor may come back and unschedule.
    WalkSafeList<UpdateEntry>::Walk updates(m_updates);
    WalkSafeList<TimerTarget>::Walk timers(m_timerTargets);
    std::vector<UpdateEntry*> entries;
    for (const auto& e : m_updateIndex) entries.push_back(e.second);
    for (UpdateEntry* e : entries) dropUpdateEntry(e);
    for (size_t i = 0; i < m_timerTargets.size(); ++i) dropTimerTarget(m_timerTargets[i]);
    m_scriptTimers.killAll();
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
    return m_scriptTimers.append(std::move(timer))->scriptEntryId;
}

void Scheduler::unscheduleScriptEntry(unsigned entryId) {
    m_scriptTimers.kill(
        m_scriptTimers.findLive([entryId](const Timer& t) { return t.scriptEntryId == entryId; }));
}

bool Scheduler::tickTimer(WalkSafeList<Timer>& list, Timer& timer, double dt, Ref* target) {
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
        list.kill(&timer);  // before the call, so the callback may schedule it again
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
    const double scaled = static_cast<double>(dt) * m_timeScale;
    const float scaledF = static_cast<float>(scaled);
    // One walk over every list for the whole frame: targets let go of meanwhile are released
    // when it ends.
    WalkSafeList<UpdateEntry>::Walk updates(m_updates);
    WalkSafeList<TimerTarget>::Walk timerTargets(m_timerTargets);
    WalkSafeList<Timer>::Walk scriptTimers(m_scriptTimers);

    // Per-frame updates (entries added meanwhile are placed when the walk ends).
    for (size_t i = 0; i < m_updates.size(); ++i) {
        UpdateEntry* entry = m_updates[i];
        if (entry->removed || entry->paused || entry->createdFrame == m_frameId) continue;
        entry->target->update(scaledF);
    }

    // Selector timers, target by target in order of first scheduling (targets added meanwhile
    // are appended; their timers wait for the next frame).
    for (size_t i = 0; i < m_timerTargets.size(); ++i) {
        TimerTarget* entry = m_timerTargets[i];
        if (entry->removed || entry->paused) continue;
        Ref* target = entry->target;
        WalkSafeList<Timer>::Walk timers(entry->timers);
        for (size_t j = 0; j < entry->timers.size(); ++j) {
            Timer* timer = entry->timers[j];
            if (timer->removed || timer->createdFrame == m_frameId) continue;
            if (entry->removed || entry->paused) break;
            if (tickTimer(entry->timers, *timer, scaled, target) && !entry->removed &&
                entry->timers.liveCount() == 0)
                dropTimerTarget(entry);
        }
    }

    // Script timers.
    for (size_t i = 0; i < m_scriptTimers.size(); ++i) {
        Timer* timer = m_scriptTimers[i];
        if (timer->removed || timer->paused || timer->createdFrame == m_frameId) continue;
        tickTimer(m_scriptTimers, *timer, scaled, nullptr);
    }
}

size_t Scheduler::updateEntryCount() const {
    return m_updateIndex.size();
}

size_t Scheduler::timerCount() const {
    size_t n = 0;
    for (const auto& entry : m_timerIndex) n += entry.second->timers.liveCount();
    return n + m_scriptTimers.liveCount();
}

}  // namespace engine
