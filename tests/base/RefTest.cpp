// Reference counting and the autorelease pool.
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"

namespace {

// Checks when a counted object dies, through a direct release or a drain of the shared autorelease
// pool. Probe's destructor sets a flag that belongs to the test, so the flag can still be read
// once the object is gone.
class Probe : public engine::Ref {
public:
    explicit Probe(bool* destroyed) : m_destroyed(destroyed) {}
    ~Probe() override { *m_destroyed = true; }

private:
    bool* m_destroyed;
};

// Autoreleases another object from its destructor, as scene nodes do when torn down.
class ChainProbe : public engine::Ref {
public:
    // Takes no reference of its own: the creation reference of next is what the destructor hands
    // to the pool.
    explicit ChainProbe(engine::Ref* next) : m_next(next) {}
    ~ChainProbe() override { m_next->autorelease(); }

private:
    engine::Ref* m_next;
};

TEST(Ref, AutoreleasedObjectLivesUntilDrainAndRetainKeepsIt) {
    bool destroyed = false;
    auto* probe = new Probe(&destroyed);
    probe->autorelease();
    // The count goes from 1 to 2 here; the drain performs the deferred release and brings it back
    // to 1.
    probe->retain();
    engine::AutoreleasePool::instance().drain();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(probe->referenceCount(), 1u);
    probe->release();
    EXPECT_TRUE(destroyed);
}

TEST(Ref, ObjectsAutoreleasedDuringDrainWaitForTheNextDrain) {
    bool destroyed = false;
    auto* last = new Probe(&destroyed);
    (new ChainProbe(last))->autorelease();
    // Destroys the ChainProbe, whose destructor adds last to the pool in the middle of this drain.
    engine::AutoreleasePool::instance().drain();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(engine::AutoreleasePool::instance().pendingCount(), 1u);
    engine::AutoreleasePool::instance().drain();
    EXPECT_TRUE(destroyed);
}

TEST(Ref, AssignRetainedIsSafeForTheSameObject) {
    bool destroyed = false;
    auto* probe = new Probe(&destroyed);
    engine::Ref* slot = nullptr;
    engine::assignRetained(slot, static_cast<engine::Ref*>(probe));
    // Assigning the same object must leave the count at 2: one from creation, one held by slot.
    engine::assignRetained(slot, slot);
    EXPECT_EQ(probe->referenceCount(), 2u);
    engine::assignRetained(slot, static_cast<engine::Ref*>(nullptr));
    probe->release();
    EXPECT_TRUE(destroyed);
}

}  // namespace
