// The walk-safe list: what a walk sees when its callbacks add and remove entries, nested walks,
// and objects that die (and come back to the list) when the list lets go of them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/base/WalkSafeList.h"

using engine::WalkSafeList;

namespace {
struct Entry {
    int key;
    std::string name;
    bool removed = false;
    bool isRemoved() const { return removed; }
    void markRemoved() { removed = true; }
};
using List = WalkSafeList<Entry>;

bool byKey(const Entry& a, const Entry& b) {
    return a.key < b.key;
}

Entry* add(List& list, int key, const std::string& name) {
    return list.insert(std::unique_ptr<Entry>(new Entry{key, name}));
}

std::string names(const List& list) {
    std::string out;
    for (const auto& e : list) out += (e->removed ? "~" : "") + e->name;
    return out;
}

// Runs `onDeath` from its destructor.
class Dying : public engine::Ref {
public:
    explicit Dying(std::function<void()> onDeath) : m_onDeath(std::move(onDeath)) {}
    ~Dying() override { m_onDeath(); }

private:
    std::function<void()> m_onDeath;
};
}  // namespace

TEST(WalkSafeListTest, ChangesDuringAWalkWaitForItsEndAndKeepTheOrder) {
    List list(&byKey);
    add(list, 2, "b");
    add(list, 1, "a");
    Entry* c = add(list, 3, "c");
    EXPECT_EQ(names(list), "abc");
    std::string walked;
    {
        List::Walk walk(list);
        for (size_t i = 0; i < list.size(); ++i) {
            Entry* e = list[i];
            if (e->removed) continue;
            walked += e->name;
            if (e->name == "a") {
                list.kill(c);       // not walked any more, but the cell stays
                add(list, 0, "z");  // held: placed after the walk
                Entry* gone = add(list, 5, "x");
                list.kill(gone);   // held and killed: never placed
                list[1]->key = 9;  // b moves behind everything
                list.reorder();
            }
        }
        EXPECT_EQ(walked, "ab");
        EXPECT_EQ(names(list), "ab~c");
        EXPECT_EQ(list.liveCount(), 3u);  // a, b, z
    }
    EXPECT_EQ(names(list), "zab");
    EXPECT_EQ(list.liveCount(), 3u);
}

TEST(WalkSafeListTest, NestedWalksSettleOnlyWhenTheOutermostEnds) {
    List list(&byKey);
    Entry* a = add(list, 1, "a");
    {
        List::Walk outer(list);
        {
            List::Walk inner(list);
            list.kill(a);
            add(list, 2, "b");
        }
        EXPECT_TRUE(list.walking());
        EXPECT_EQ(names(list), "~a");
    }
    EXPECT_FALSE(list.walking());
    EXPECT_EQ(names(list), "b");
}

TEST(WalkSafeListTest, DeadCellsOutsideAWalkGoAtOnceOrPastTheThreshold) {
    List eager;
    Entry* e = add(eager, 1, "e");
    add(eager, 2, "f");
    eager.kill(e);
    EXPECT_EQ(names(eager), "f");

    List lazy(nullptr, 2);
    std::vector<Entry*> entries;
    for (int i = 0; i < 4; ++i) entries.push_back(add(lazy, i, std::string(1, static_cast<char>('a' + i))));
    lazy.kill(entries[0]);
    lazy.kill(entries[1]);
    EXPECT_EQ(names(lazy), "~a~bcd");  // 2 dead: not above the threshold
    lazy.kill(entries[2]);
    EXPECT_EQ(names(lazy), "d");  // 3 dead outnumber 1 live
}

TEST(WalkSafeListTest, ReleasesWaitForTheWalkAndMayComeBackToTheList) {
    List list(&byKey);
    add(list, 1, "a");
    Entry* b = add(list, 2, "b");
    bool dead = false;
    // Dies when released; its destructor changes the list, which must be whole by then.
    auto* object = new Dying([&] {
        dead = true;
        EXPECT_FALSE(list.walking());
        EXPECT_EQ(names(list), "a");  // compacted before the release
        add(list, 3, "c");
        list.kill(list[0]);
    });
    {
        List::Walk walk(list);
        list.kill(b);
        list.release(object);
        EXPECT_FALSE(dead);
    }
    EXPECT_TRUE(dead);
    EXPECT_EQ(names(list), "c");

    // Outside a walk a release is immediate.
    bool gone = false;
    list.release(new Dying([&] { gone = true; }));
    EXPECT_TRUE(gone);
}
