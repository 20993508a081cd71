// Timers of the frame loop: per-frame updates (target->update(dt)) ordered by priority, selector
// timers with an interval, a repeat count and a delay, and script-function timers. Targets are
// retained while they have something scheduled. Anything may be scheduled or unscheduled from
// inside a callback: a removed entry is not called again, an entry added during an update first
// runs in the next one. Owned by the director, which calls update() once per frame. Main thread only.
#pragma once

#include <climits>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Selectors.h"
#include "engine/base/WalkSafeList.h"

namespace engine {

// Repeat count meaning "until unscheduled".
constexpr unsigned kRepeatForever = UINT_MAX;
// Update priority of the engine's own entries (the action manager): before everything else.
constexpr int kPrioritySystem = INT_MIN;

class Scheduler : public Ref {
public:
    Scheduler();
    ~Scheduler() override;

    // Calls (target->*selector)(elapsed) after `delay` seconds and then every `interval` seconds
    // (every frame for 0), repeat + 1 times in all (kRepeatForever: until unscheduled); elapsed is
    // the time since the previous call (or since scheduling). At most one call per frame. Scheduling
    // a selector again for the same target updates its interval, repeat and delay and restarts it.
    // `paused` applies when the target has nothing scheduled yet (otherwise its state is kept).
    void scheduleSelector(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat, float delay,
                          bool paused);
    void scheduleSelector(SEL_SCHEDULE selector, Ref* target, float interval, bool paused) {
        scheduleSelector(selector, target, interval, kRepeatForever, 0.0f, paused);
    }
    void unscheduleSelector(SEL_SCHEDULE selector, Ref* target);
    bool isScheduled(SEL_SCHEDULE selector, Ref* target) const;

    // Calls target->update(dt) every frame; lower priorities first, equal ones in scheduling order.
    // A target has at most one update entry (a second call is ignored).
    void scheduleUpdateForTarget(Ref* target, int priority, bool paused);
    void unscheduleUpdateForTarget(Ref* target);
    bool hasUpdate(Ref* target) const;

    // Removes every selector timer and the update entry of the target.
    void unscheduleAllForTarget(Ref* target);
    // Removes everything, the engine's own entries included.
    void unscheduleAll();

    // Paused targets' entries are skipped (their time does not advance).
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(Ref* target) const;

    // A script timer: engine->executeSchedule(handler, elapsed) every `interval` seconds (0: every
    // frame). Returns the entry id (> 0). The scheduler does not own the handler.
    unsigned scheduleScriptFunc(int handler, float interval, bool paused);
    void unscheduleScriptEntry(unsigned entryId);

    // Multiplies every frame's dt (1 = real time).
    void setTimeScale(float scale) { m_timeScale = scale; }
    float getTimeScale() const { return m_timeScale; }

    // Runs one frame of every entry (dt in seconds, before the time scale).
    void update(float dt) override;

    // Counts, for tests and benchmarks.
    size_t updateEntryCount() const;
    size_t timerCount() const;

private:
    struct Timer;
    struct TimerTarget;
    struct UpdateEntry;

    TimerTarget* findTimerTarget(Ref* target) const;
    UpdateEntry* findUpdateEntry(Ref* target) const;
    // Runs one timer for this frame; true when the timer is finished (repeat count reached).
    // The timer is one of `list`'s.
    bool tickTimer(WalkSafeList<Timer>& list, Timer& timer, double dt, Ref* target);
    // Unlink an entry from its index and let go of its target (at the end of the walk when one
    // runs: a callback may be running on it).
    void dropUpdateEntry(UpdateEntry* entry);
    void dropTimerTarget(TimerTarget* entry);
    static bool runsBefore(const UpdateEntry& a, const UpdateEntry& b);

    // Sorted by (priority, sequence); entries added during an update are placed when it ends.
    WalkSafeList<UpdateEntry> m_updates;
    std::unordered_map<Ref*, UpdateEntry*> m_updateIndex;  // live entries only
    WalkSafeList<TimerTarget> m_timerTargets;              // order of first scheduling
    std::unordered_map<Ref*, TimerTarget*> m_timerIndex;   // live entries only
    WalkSafeList<Timer> m_scriptTimers;
    float m_timeScale = 1.0f;
    uint64_t m_frameId = 0;
    uint64_t m_nextSequence = 1;
    unsigned m_nextScriptEntryId = 1;
};

}  // namespace engine
