// The scheduler under a fixed step: intervals, repeats, delays, pause, priorities, and changes made
// from inside callbacks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/platform/Scheduler.h"
#include "support/DirectorFixture.h"
#include "support/RecordingScriptEngine.h"

using namespace engine;

namespace {

constexpr float kStep = 0.25f;

// Records in which frames its timer fired, and runs an optional hook from the callback.
class TimerProbe : public Ref {
public:
    static TimerProbe* create() {
        TimerProbe* probe = new TimerProbe();
        probe->autorelease();
        return probe;
    }
    std::vector<int> firedFrames;
    std::vector<float> firedElapsed;
    std::vector<std::string>* order = nullptr;
    std::string name;
    std::function<void()> hook;
    int* frame = nullptr;

    void tick(float elapsed) {
        firedFrames.push_back(*frame);
        firedElapsed.push_back(elapsed);
        if (hook) hook();
    }
    void other(float) {}
    void update(float) override {
        if (order) order->push_back(name);
        if (hook) hook();
    }
};

class SchedulerTest : public DirectorFixture {
protected:
    Scheduler* scheduler() { return director().getScheduler(); }
    // A probe held by the fixture until the test ends (plus one pooled reference until a frame).
    TimerProbe* probe() {
        TimerProbe* p = TimerProbe::create();
        p->frame = &m_frame;
        p->retain();
        m_probes.push_back(p);
        return p;
    }
    void TearDown() override {
        DirectorFixture::TearDown();
        for (TimerProbe* p : m_probes) p->release();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            ++m_frame;
            step(1, kStep);
        }
    }
    int m_frame = 0;
    std::vector<TimerProbe*> m_probes;
};

struct TimerCase {
    const char* name;
    float interval;
    unsigned repeat;
    float delay;
    std::vector<int> expectedFrames;  // within 10 frames of 0.25 s
};

TEST_F(SchedulerTest, IntervalRepeatAndDelay) {
    const TimerCase cases[] = {
        {"every frame", 0, kRepeatForever, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"every half second", 0.5f, kRepeatForever, 0, {2, 4, 6, 8, 10}},
        {"repeat 2 runs three times", 0.5f, 2, 0, {2, 4, 6}},
        {"delay then interval", 0.5f, 1, 1.0f, {4, 6}},
        {"once after a delay", 0, 0, 0.75f, {3}},
        {"interval shorter than a frame fires once per frame", 0.1f, 3, 0, {1, 2, 3, 4}},
    };
    for (const TimerCase& c : cases) {
        SCOPED_TRACE(c.name);
        DirectorFixture::resetEngine();
        m_frame = 0;
        TimerProbe* p = probe();
        scheduler()->scheduleSelector(schedule_selector(TimerProbe::tick), p, c.interval, c.repeat, c.delay,
                                      false);
        frames(10);
        EXPECT_EQ(p->firedFrames, c.expectedFrames);
        // A finished timer lets go of its target; a running one keeps it.
        EXPECT_EQ(p->referenceCount(), c.repeat == kRepeatForever ? 2u : 1u);
    }
}

TEST_F(SchedulerTest, CallbackGetsTheTimeSinceItsLastCall) {
    TimerProbe* p = probe();
    scheduler()->scheduleSelector(schedule_selector(TimerProbe::tick), p, 0.5f, kRepeatForever, 0, false);
    frames(4);
    EXPECT_EQ(p->firedElapsed, (std::vector<float>{0.5f, 0.5f}));
}

TEST_F(SchedulerTest, PausedTargetsStandStill) {
    TimerProbe* p = probe();
    scheduler()->scheduleSelector(schedule_selector(TimerProbe::tick), p, 0.5f, kRepeatForever, 0, false);
    frames(1);
    scheduler()->pauseTarget(p);
    EXPECT_TRUE(scheduler()->isTargetPaused(p));
    frames(4);
    EXPECT_TRUE(p->firedFrames.empty());
    scheduler()->resumeTarget(p);
    frames(1);  // the quarter second before the pause still counts
    EXPECT_EQ(p->firedFrames, (std::vector<int>{6}));
}

TEST_F(SchedulerTest, UpdatesRunByPriorityThenSchedulingOrder) {
    std::vector<std::string> order;
    const struct {
        const char* name;
        int priority;
    } entries[] = {{"late", 5}, {"first", -1}, {"zeroA", 0}, {"zeroB", 0}};
    for (const auto& e : entries) {
        TimerProbe* p = probe();
        p->order = &order;
        p->name = e.name;
        scheduler()->scheduleUpdateForTarget(p, e.priority, false);
        scheduler()->scheduleUpdateForTarget(p, 99, false);  // a second entry is ignored
    }
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "zeroA", "zeroB", "late"}));
}

TEST_F(SchedulerTest, UnschedulingFromInsideCallbacks) {
    TimerProbe* self = probe();
    TimerProbe* victim = probe();
    TimerProbe* added = probe();
    // `self` removes its own timer and the victim's (due in the same frame), and schedules `added`.
    self->hook = [&] {
        scheduler()->unscheduleSelector(schedule_selector(TimerProbe::tick), self);
        scheduler()->unscheduleAllForTarget(victim);
        scheduler()->scheduleSelector(schedule_selector(TimerProbe::tick), added, 0, kRepeatForever, 0,
                                      false);
        // Still alive inside its own callback although the scheduler is letting go of it.
        EXPECT_GE(self->referenceCount(), 1u);
    };
    scheduler()->scheduleSelector(schedule_selector(TimerProbe::tick), self, 0, kRepeatForever, 0, false);
    scheduler()->scheduleSelector(schedule_selector(TimerProbe::tick), victim, 0, kRepeatForever, 0, false);
    frames(3);
    EXPECT_EQ(self->firedFrames, (std::vector<int>{1}));
    EXPECT_TRUE(victim->firedFrames.empty());
    EXPECT_EQ(added->firedFrames, (std::vector<int>{2, 3}));  // not in the frame it was added
    EXPECT_EQ(self->referenceCount(), 1u);                    // the scheduler released it
}

TEST_F(SchedulerTest, UpdateEntriesRetainTheirTargetAndMayRemoveThemselves) {
    TimerProbe* p = probe();
    scheduler()->scheduleUpdateForTarget(p, 0, false);
    EXPECT_EQ(p->referenceCount(), 3u);  // pool, fixture, scheduler
    frames(1);                           // drains the pool
    EXPECT_EQ(p->referenceCount(), 2u);
    int calls = 0;
    p->hook = [&] {
        ++calls;
        scheduler()->unscheduleUpdateForTarget(p);
        scheduler()->scheduleUpdateForTarget(p, 0, false);  // again in the same frame: kept, runs next frame
    };
    frames(2);
    EXPECT_EQ(calls, 2);
    p->hook = [&] { scheduler()->unscheduleUpdateForTarget(p); };
    frames(2);
    EXPECT_FALSE(scheduler()->hasUpdate(p));
    EXPECT_EQ(p->referenceCount(), 1u);
}

TEST_F(SchedulerTest, ManyTargetsUnscheduledOneByOneAreAllReleased) {
    std::vector<TimerProbe*> probes;
    for (int i = 0; i < 300; ++i) {
        TimerProbe* p = probe();
        scheduler()->scheduleUpdateForTarget(p, i % 3, false);
        scheduler()->scheduleSelector(schedule_selector(TimerProbe::tick), p, 0, kRepeatForever, 0, false);
        probes.push_back(p);
    }
    frames(1);
    // Every other one goes, outside an update; the rest keep running in order.
    for (size_t i = 0; i < probes.size(); i += 2) scheduler()->unscheduleAllForTarget(probes[i]);
    for (size_t i = 0; i < probes.size(); i += 2) EXPECT_EQ(probes[i]->referenceCount(), 1u);
    frames(1);
    for (size_t i = 0; i < probes.size(); ++i) {
        EXPECT_EQ(probes[i]->firedFrames.size(), i % 2 ? 2u : 1u) << i;
    }
    EXPECT_EQ(scheduler()->updateEntryCount(), 151u);
    EXPECT_EQ(scheduler()->timerCount(), 150u);
}

TEST_F(SchedulerTest, ScriptTimersAndTimeScale) {
    RecordingScriptEngine script;
    const unsigned fast = scheduler()->scheduleScriptFunc(21, 0, false);
    const unsigned slow = scheduler()->scheduleScriptFunc(22, 1.0f, false);
    EXPECT_NE(fast, slow);
    scheduler()->setTimeScale(2.0f);  // each 0.25 s frame counts as half a second
    frames(2);
    scheduler()->unscheduleScriptEntry(fast);
    frames(2);
    std::vector<std::pair<int, float>> calls;
    for (const auto& c : script.calls) calls.push_back({c.handler, c.dt});
    EXPECT_EQ(calls, (std::vector<std::pair<int, float>>{{21, 0.5f}, {21, 0.5f}, {22, 1.0f}, {22, 1.0f}}));
}

}  // namespace
