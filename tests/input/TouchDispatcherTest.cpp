// Touch dispatch: priority order, claiming and swallowing, standard delegates, priority changes and
// registrations made during a dispatch.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/Touch.h"
#include "engine/input/TouchDelegate.h"
#include "engine/input/TouchDispatcher.h"
#include "support/DirectorFixture.h"

using namespace engine;

namespace {

// A delegate writing "<name>.<phase>" into a shared log; claims touches when told to.
class Probe : public Ref, public TouchDelegate {
public:
    // The log is borrowed, not owned: it must outlive the probe, and probes that share it record
    // their calls in one common order.
    Probe(std::vector<std::string>* log, std::string name, bool claims)
        : m_log(log), m_name(std::move(name)), m_claims(claims) {}
    std::function<void()> onBegan;

    bool touchBegan(Touch*, Event*) override {
        write("began");
        // Called after the log line is written and before the claim is returned, so a test can
        // change the dispatcher in the middle of a dispatch, while this touch is still undecided.
        if (onBegan) onBegan();
        return m_claims;
    }
    void touchMoved(Touch*, Event*) override { write("moved"); }
    void touchEnded(Touch*, Event*) override { write("ended"); }
    void touchCancelled(Touch*, Event*) override { write("cancelled"); }
    void touchesBegan(const std::vector<Touch*>& t, Event*) override { write("began", t.size()); }
    void touchesMoved(const std::vector<Touch*>& t, Event*) override { write("moved", t.size()); }
    void touchesEnded(const std::vector<Touch*>& t, Event*) override { write("ended", t.size()); }
    void touchesCancelled(const std::vector<Touch*>& t, Event*) override { write("cancelled", t.size()); }

private:
    void write(const char* phase, size_t count = 0) {
        std::string line = m_name + "." + phase;
        // A count of 0 means a single-touch callback and adds no suffix, so "menu.began" is a
        // targeted call and "std.began[1]" a standard call that received a set of one touch.
        if (count) line += "[" + std::to_string(count) + "]";
        m_log->push_back(line);
    }
    std::vector<std::string>* m_log;
    std::string m_name;
    bool m_claims;
};

// One delegate to register. The targeted flag picks the registration call; swallows is passed on
// only for targeted delegates, and claims has no effect on standard ones because their callbacks
// return nothing.
struct DelegateSpec {
    const char* name;
    bool targeted;
    int priority;
    bool swallows;
    bool claims;
};

struct DispatchCase {
    const char* name;
    std::vector<DelegateSpec> delegates;  // in registration order
    int touchCount;                       // touches of one gesture: began, moved, ended
    std::vector<std::string> expected;
};

// Each row's expected log is the full call order of one gesture. A targeted delegate that does not
// claim gets only its began call, so the equal-priority row has four began lines and nothing
// after. Registered as late 10, eqA 0, eqB 0, early -1, they are called early, eqB, eqA, late.
// With two touches a targeted delegate is called once per touch, a standard one once per phase
// with [2].
std::vector<DispatchCase> dispatchCases() {
    return {
        {"desktop-style observer at -128 sees the touch, the swallower below takes it",
         {{"desk", true, -128, false, true}, {"menu", true, 0, true, true}, {"std", false, 0, false, false}},
         1,
         {"desk.began", "menu.began", "desk.moved", "menu.moved", "desk.ended", "menu.ended"}},
        {"unclaimed touches reach the standard delegates",
         {{"menu", true, 0, true, false}, {"std", false, 0, false, false}},
         1,
         {"menu.began", "std.began[1]", "std.moved[1]", "std.ended[1]"}},
        {"claimed without swallowing: standard delegates see it too",
         {{"desk", true, -128, false, true}, {"std", false, 5, false, false}},
         1,
         {"desk.began", "std.began[1]", "desk.moved", "std.moved[1]", "desk.ended", "std.ended[1]"}},
        {"lower priority value first, equal priority: later registration first",
         {{"late", true, 10, false, false},
          {"eqA", true, 0, false, false},
          {"eqB", true, 0, false, false},
          {"early", true, -1, false, false}},
         1,
         {"early.began", "eqB.began", "eqA.began", "late.began"}},
        {"a swallower takes each touch it claims out of the standard set",
         {{"grab", true, 0, true, true}, {"std", false, 0, false, false}},
         2,
         {"grab.began", "grab.began", "grab.moved", "grab.moved", "grab.ended", "grab.ended"}},
        {"standard delegates by priority get the whole set",
         {{"s2", false, 2, false, false}, {"s1", false, 1, false, false}},
         2,
         {"s1.began[2]", "s2.began[2]", "s1.moved[2]", "s2.moved[2]", "s1.ended[2]", "s2.ended[2]"}},
    };
}

class TouchDispatcherTest : public DirectorFixture {
protected:
    // Asks the director on each call, so no reference to a dispatcher is kept across the
    // resetEngine() of the table test.
    TouchDispatcher& dispatcher() { return *director().getTouchDispatcher(); }
    Probe* makeProbe(const std::string& name, bool claims) {
        Probe* p = new Probe(&log, name, claims);
        // The reference from new goes to the autorelease pool, so callers must not release the
        // probe. Once it is registered, the dispatcher's own reference keeps it alive.
        p->autorelease();
        return p;
    }
    // One gesture of `count` fingers: began, moved, ended.
    void gesture(int count) {
        std::vector<Touch*> touches;
        for (int i = 0; i < count; ++i) {
            touches.push_back(new Touch());
            // The loop index serves as touch id and sets the x position, so two fingers are id 0
            // at (0, 10) and id 1 at (10, 10).
            touches.back()->setTouchInfo(i, 10.0f * i, 10);
        }
        dispatcher().touchesBegan(touches, nullptr);
        dispatcher().touchesMoved(touches, nullptr);
        dispatcher().touchesEnded(touches, nullptr);
        // The same Touch objects pass through all three phases, so the test's references are given
        // up only after the last one.
        for (Touch* t : touches) t->release();
    }
    std::vector<std::string> log;
};

TEST_F(TouchDispatcherTest, PriorityClaimingAndSwallowing) {
    for (const DispatchCase& c : dispatchCases()) {
        SCOPED_TRACE(c.name);
        // Each row needs a dispatcher without the delegates of the row before. The log belongs to
        // the fixture, not the engine, and has to be cleared separately.
        DirectorFixture::resetEngine();
        log.clear();
        for (const DelegateSpec& d : c.delegates) {
            Probe* p = makeProbe(d.name, d.claims);
            if (d.targeted) {
                dispatcher().addTargetedDelegate(p, d.priority, d.swallows);
            } else {
                dispatcher().addStandardDelegate(p, d.priority);
            }
        }
        gesture(c.touchCount);
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(TouchDispatcherTest, PriorityChangedAtRunTimeReordersTheDelegate) {
    Probe* first = makeProbe("first", false);
    Probe* second = makeProbe("second", false);
    dispatcher().addTargetedDelegate(first, -128, false);
    dispatcher().addTargetedDelegate(second, 0, false);
    // The priority comes first, then the delegate. Moving from 0 to -200 puts second ahead of
    // first at -128, and since neither claims the touch, the log holds only the two began lines.
    dispatcher().setPriority(-200, second);
    EXPECT_EQ(dispatcher().findHandler(second)->getPriority(), -200);
    gesture(1);
    EXPECT_EQ(log, (std::vector<std::string>{"second.began", "first.began"}));
}

TEST_F(TouchDispatcherTest, ChangesDuringADispatchWaitUntilItEnds) {
    Probe* changer = makeProbe("changer", true);
    Probe* removed = makeProbe("removed", true);
    Probe* added = makeProbe("added", true);
    Probe* promoted = makeProbe("promoted", false);
    dispatcher().addTargetedDelegate(changer, 0, false);
    dispatcher().addTargetedDelegate(removed, 1, false);
    dispatcher().addTargetedDelegate(promoted, 2, false);
    // The hook stays installed for the second gesture. Without this flag it would repeat the three
    // changes there and disturb the order being checked.
    bool done = false;
    changer->onBegan = [&] {
        if (done) return;
        done = true;
        dispatcher().removeDelegate(removed);                // not called for the rest of this dispatch
        dispatcher().addTargetedDelegate(added, -5, false);  // first called by the next gesture
        dispatcher().setPriority(-10, promoted);             // applied when the dispatch ends
        EXPECT_NE(dispatcher().findHandler(promoted), nullptr);
        // The new priority is still pending here: the handler can be found but reports its old
        // value 2, not -10.
        EXPECT_EQ(dispatcher().findHandler(promoted)->getPriority(), 2);
    };
    gesture(1);
    // removed (1) is skipped at once, promoted is still called at its old place (2), and added
    // does not appear. Only changer claimed the touch, so only changer gets moved and ended.
    EXPECT_EQ(
        log, (std::vector<std::string>{"changer.began", "promoted.began", "changer.moved", "changer.ended"}));
    log.clear();
    gesture(1);
    // The waiting changes now hold: promoted at -10, added at -5, changer at 0. promoted claims
    // nothing and drops out after began.
    EXPECT_EQ(log, (std::vector<std::string>{"promoted.began", "added.began", "changer.began", "added.moved",
                                             "changer.moved", "added.ended", "changer.ended"}));
    EXPECT_EQ(dispatcher().findHandler(removed), nullptr);
}

TEST_F(TouchDispatcherTest, DelegatesAreRetainedWhileRegistered) {
    // Created without autorelease so that the counts are exact: one reference for the test and one
    // for the dispatcher make the 2 expected below.
    Probe* p = new Probe(&log, "p", true);
    dispatcher().addTargetedDelegate(p, 0, true);
    dispatcher().addStandardDelegate(p, 0);  // already registered: refused
    // The two counts are added because the second registration was of the other kind: one delegate
    // may not be in both lists.
    EXPECT_EQ(dispatcher().targetedCount() + dispatcher().standardCount(), 1u);
    EXPECT_EQ(p->referenceCount(), 2u);
    // Removing itself inside its own callback is safe: it is released after the dispatch.
    p->onBegan = [&] { dispatcher().removeDelegate(p); };
    gesture(1);
    // p claims the touch and still gets no moved or ended, because it removed itself during began.
    EXPECT_EQ(log, (std::vector<std::string>{"p.began"}));
    EXPECT_EQ(p->referenceCount(), 1u);
    p->release();
}

TEST_F(TouchDispatcherTest, DispatchCanBeSwitchedOff) {
    // This delegate claims touches and logs every call, so an empty log shows that no phase
    // reached it.
    dispatcher().addTargetedDelegate(makeProbe("p", true), 0, true);
    dispatcher().setDispatchEvents(false);
    gesture(1);
    EXPECT_TRUE(log.empty());
}

}  // namespace
