// The strong reference: who retains and who releases, and that an object dying inside reset or
// assignment never sees the reference half-changed.
#include <gtest/gtest.h>

#include "engine/base/RefPtr.h"

using engine::RefPtr;

namespace {
class Counted : public engine::Ref {
public:
    explicit Counted(bool* destroyed) : m_destroyed(destroyed) {}
    ~Counted() override { *m_destroyed = true; }

private:
    bool* m_destroyed;
};

// Holds a reference to itself through `slot` and, when it dies, reads the slot again.
class SlotWatcher : public engine::Ref {
public:
    explicit SlotWatcher(RefPtr<SlotWatcher>* slot) : m_slot(slot) {}
    ~SlotWatcher() override { seenInSlot = m_slot->get(); }
    static SlotWatcher* seenInSlot;

private:
    RefPtr<SlotWatcher>* m_slot;
};
SlotWatcher* SlotWatcher::seenInSlot = nullptr;
}  // namespace

TEST(RefPtrTest, RetainsOnCopyReleasesOnDestructionAdoptsWithoutRetaining) {
    bool destroyed = false;
    auto* object = new Counted(&destroyed);  // one reference, ours
    {
        RefPtr<Counted> owner = RefPtr<Counted>::adopt(object);
        EXPECT_EQ(object->referenceCount(), 1u);
        {
            RefPtr<Counted> copy(owner);
            RefPtr<Counted> fromRaw(object);
            EXPECT_EQ(object->referenceCount(), 3u);
            RefPtr<Counted> moved(std::move(copy));
            EXPECT_FALSE(copy);
            EXPECT_EQ(object->referenceCount(), 3u);
            moved = owner;  // same object: count unchanged
            owner = owner;
            EXPECT_EQ(object->referenceCount(), 3u);
        }
        EXPECT_EQ(object->referenceCount(), 1u);
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);

    RefPtr<Counted> empty;
    RefPtr<Counted> nullCopy(static_cast<Counted*>(nullptr));
    empty = nullCopy;
    empty.reset();
    EXPECT_EQ(empty.get(), nullptr);
}

TEST(RefPtrTest, AnObjectDyingInResetOrAssignmentFindsTheSlotAlreadyChanged) {
    RefPtr<SlotWatcher> slot;
    slot = RefPtr<SlotWatcher>::adopt(new SlotWatcher(&slot));
    SlotWatcher::seenInSlot = slot.get();
    slot.reset();
    EXPECT_EQ(SlotWatcher::seenInSlot, nullptr);

    slot = RefPtr<SlotWatcher>::adopt(new SlotWatcher(&slot));
    RefPtr<SlotWatcher> next = RefPtr<SlotWatcher>::adopt(new SlotWatcher(&slot));
    SlotWatcher* nextRaw = next.get();
    slot = std::move(next);  // the old object dies during the assignment
    EXPECT_EQ(SlotWatcher::seenInSlot, nextRaw);
    slot.reset();
}
