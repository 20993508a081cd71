// Frame playback: the tick's walk over the cells, cycles, the end of the last cycle, slow motion,
// stop and play, mirroring, and the action factory's empty actions.
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "GameClient/anim/AnimationFactory.h"
#include "GameClient/anim/CAnimateCell.h"
#include "engine/actions/Action.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

class AnimationTest : public AnimFixture {
protected:
    // The shown cell after each of `ticks` direct ticks.
    static std::vector<int> run(CAnimation* animation, int ticks) {
        std::vector<int> shown;
        for (int i = 0; i < ticks; ++i) {
            animation->update(CAnimation::kTickInterval);
            shown.push_back(shownCell(animation));
        }
        return shown;
    }
};

TEST_F(AnimationTest, TicksWalkTheCellsByTheirDelays) {
    const struct {
        const char* name;
        std::vector<float> delays;
        int ticks;
        std::vector<int> shown;
    } cases[] = {
        // The first cell after a fresh start is up one tick longer.
        {"delays 2 2 2 cycle forever", {2, 2, 2}, 10, {0, 0, 1, 1, 2, 2, 0, 0, 1, 1}},
        // 0 and 1 both give one tick.
        {"delays 0 and 1", {0, 1, 0}, 6, {1, 2, 0, 1, 2, 0}},
        // A fractional delay (after a speed change) is truncated: 1.6 stays one tick.
        {"delay 1.6", {1.6f, 1.6f}, 5, {0, 1, 0, 1, 0}},
        {"one cell", {1}, 3, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAnimation* animation = makeAnimation(c.delays, 0, scene());
        EXPECT_EQ(run(animation, c.ticks), c.shown);
        EXPECT_EQ(animation->getCompletedCycles(), 0);  // forever does not count
    }
}

TEST_F(AnimationTest, LastCycleRestsOnTheLastCellAndStops) {
    CAnimation* animation = makeAnimation({1, 1, 1}, 1, scene());
    animation->play();
    EXPECT_EQ(run(animation, 4), (std::vector<int>{0, 1, 2, 2}));
    EXPECT_FALSE(animation->getActionState());
    EXPECT_EQ(animation->getCompletedCycles(), 1);
    EXPECT_EQ(animation->getCurrCell(), animation->getChildren()[2]);

    // Played again, it stops at its next wrap, which comes at once from the last cell.
    animation->play();
    EXPECT_EQ(run(animation, 1), (std::vector<int>{2}));
    EXPECT_FALSE(animation->getActionState());
    EXPECT_EQ(animation->getCompletedCycles(), 2);
}

TEST_F(AnimationTest, EndOfLastCycleRemovesTheAnimationOrItsOwner) {
    {
        engine::Node* owner = engine::Node::create();
        scene()->addChild(owner);
        CAnimation* animation = makeAnimation({0, 0}, 1, owner);
        engine::RefPtr<CAnimation> keep(animation);
        animation->setLoop(1, true);
        run(animation, 3);
        EXPECT_EQ(animation->getParent(), nullptr);
        EXPECT_EQ(owner->getParent(), scene());
    }
    {
        engine::Node* owner = engine::Node::create();
        scene()->addChild(owner);
        engine::RefPtr<engine::Node> keepOwner(owner);
        CAnimation* animation = makeAnimation({0, 0}, 1, owner);
        animation->setRemoveAll(true);
        run(animation, 3);
        EXPECT_EQ(owner->getParent(), nullptr);
    }
    {
        // The owner is the only holder: the tick that removes it must survive its own release.
        const size_t before = scene()->getChildrenCount();
        engine::Node* owner = engine::Node::create();
        scene()->addChild(owner);
        CAnimation* animation = makeAnimation({0}, 1, owner);
        animation->setRemoveAll(true);
        animation->update(0);
        step();
        EXPECT_EQ(scene()->getChildrenCount(), before);
    }
}

TEST_F(AnimationTest, TimerTicksEveryThirtyMillisecondsWhilePlaying) {
    CAnimation* animation = makeAnimation({1, 1}, 0, scene());
    animation->play();
    std::vector<int> shown;
    for (int i = 0; i < 4; ++i) {
        step(1, CAnimation::kTickInterval);
        shown.push_back(shownCell(animation));
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 0, 1}));

    // stop keeps the shown cell and the counter; play goes on from there.
    animation->stop();
    const int counter = animation->getTickCounter();
    step(5, CAnimation::kTickInterval);
    EXPECT_EQ(shownCell(animation), 1);
    EXPECT_EQ(animation->getTickCounter(), counter);
    animation->play();
    step(1, CAnimation::kTickInterval);
    EXPECT_EQ(shownCell(animation), 0);
}

TEST_F(AnimationTest, SlowMotionLengthensEveryCellForItsDuration) {
    CAnimation* animation = makeAnimation({1, 1, 1}, 0, scene());
    animation->play();
    animation->slowMotion(1.0f, 2.5f);
    std::vector<int> runs;  // ticks each cell stayed up
    int last = shownCell(animation), length = 0;
    for (int i = 0; i < 70; ++i) {
        step(1, CAnimation::kTickInterval);
        const int now = shownCell(animation);
        if (now == last) {
            ++length;
            continue;
        }
        runs.push_back(length + 1);
        last = now;
        length = 0;
    }
    ASSERT_GE(runs.size(), 12u);
    // 1 + 2.5 truncates to 3 while slow motion lasts (the first cell one tick longer), then 1.
    EXPECT_EQ(runs[0], 4);
    for (size_t i = 1; i < 8; ++i) EXPECT_EQ(runs[i], 3) << i;
    for (size_t i = runs.size() - 4; i < runs.size(); ++i) EXPECT_EQ(runs[i], 1) << i;
    EXPECT_EQ(animation->getSlowMotionExtra(), 0.0f);
}

TEST_F(AnimationTest, CellsHiddenFromOutsideRestartAtTheFirstWithoutACycle) {
    CAnimation* animation = makeAnimation({5, 5, 5}, 2, scene());
    run(animation, 6);
    ASSERT_EQ(shownCell(animation), 1);
    for (engine::Node* cell : animation->getChildren()) cell->setVisible(false);
    animation->update(0);
    EXPECT_EQ(shownCell(animation), 0);
    EXPECT_EQ(animation->getCurrCell(), animation->getChildren()[0]);
    EXPECT_EQ(animation->getCompletedCycles(), 0);
}

TEST_F(AnimationTest, NoCurrentCellOrNoCellsChangesNothing) {
    CAnimation* empty = makeAnimation({}, 1, scene());
    empty->update(0);
    EXPECT_EQ(empty->getTickCounter(), 0);

    // A cell count that does not match the children (a script's doing) still ends on a real cell.
    CAnimation* animation = makeAnimation({0, 0}, 1, scene());
    animation->setMaxCellNum(7);
    run(animation, 3);
    EXPECT_EQ(animation->getCurrCell(), animation->getChildren()[1]);
    animation->setMaxCellNum(-3);
    animation->play();
    run(animation, 3);
    EXPECT_EQ(animation->getCurrCell(), animation->getChildren()[1]);
}

TEST_F(AnimationTest, ReverseMirrorsEverySpriteAndTwiceRestoresIt) {
    CAnimation* animation = makeAnimation({1, 1}, 0, scene());
    engine::Sprite* sprite = engine::Sprite::create("sheet.png", engine::Rect(0, 0, 16, 16));
    ASSERT_TRUE(sprite);
    sprite->setPosition(12, -7);
    sprite->setRotation(30);
    sprite->setFlipY(true);
    animation->getChildren()[1]->addChild(sprite, -4);
    animation->reverse();
    EXPECT_FLOAT_EQ(sprite->getPositionX(), -12);
    EXPECT_FLOAT_EQ(sprite->getPositionY(), -7);
    EXPECT_FLOAT_EQ(sprite->getRotation(), 330);
    EXPECT_TRUE(sprite->isFlipX());
    EXPECT_TRUE(sprite->isFlipY());
    EXPECT_EQ(sprite->getZOrder(), -4);
    animation->reverse();
    EXPECT_FLOAT_EQ(sprite->getPositionX(), 12);
    EXPECT_FLOAT_EQ(sprite->getRotation(), 30);
    EXPECT_FALSE(sprite->isFlipX());
}

TEST_F(AnimationTest, FactoryActionsAreNewAndEmptyForAnyIdentifier) {
    AnimationFactory* factory = AnimationFactory::create();
    ASSERT_TRUE(factory);
    scene()->addChild(factory);
    engine::Node* target = engine::Node::create();
    scene()->addChild(target);
    target->setPosition(3, 4);
    using Getter = engine::Action* (AnimationFactory::*)(int);
    const Getter getters[] = {&AnimationFactory::GetSkillAction, &AnimationFactory::GetStateAction,
                              &AnimationFactory::GetMonsterAction};
    const int64_t before = engine::Ref::liveCount();
    for (Getter get : getters) {
        for (int id : {0, 7, -1, INT32_MAX}) {
            SCOPED_TRACE(id);
            engine::RefPtr<engine::Action> first((factory->*get)(id));
            engine::RefPtr<engine::Action> second((factory->*get)(id));
            ASSERT_TRUE(first && second);
            EXPECT_NE(first.get(), second.get());  // a new action each time
            EXPECT_TRUE(first->isDone());
            target->runAction(first.get());
            step();
            EXPECT_EQ(target->numberOfRunningActions(), 0u);  // done at its first step, nothing moved
            EXPECT_EQ(target->getPosition(), engine::Point(3, 4));
        }
    }
    engine::AutoreleasePool::instance().drain();
    EXPECT_EQ(engine::Ref::liveCount(), before);  // autoreleased: nothing outlives its frame
}

}  // namespace
