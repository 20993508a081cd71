// The global client's own operations and the game-object registry.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "GameClient/shell/CGameWorld.h"
#include "GameClient/shell/CGlobalClient.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/text/FontCache.h"

namespace {
struct Thing : IThing {
    explicit Thing(uint64_t id) : id(id) {}
    uint64_t GetUID() override { return id; }
    uint64_t id;
};
}  // namespace

TEST(GameWorld, RegistryKeepsKeysInOrderAndClearsOnRemoval) {
    CGameWorld world;
    Thing a(30), b(10), c(20), again(30);
    EXPECT_FALSE(world.AddThing(nullptr));
    EXPECT_TRUE(world.AddThing(&a));
    EXPECT_TRUE(world.AddThing(&b));
    EXPECT_TRUE(world.AddThing(&c));
    EXPECT_FALSE(world.AddThing(&again));  // same identifier
    EXPECT_EQ(world.GetThingCount(), 3u);
    EXPECT_EQ(world.GetThingByIndex(0), &b);
    EXPECT_EQ(world.GetThingByIndex(2), &a);
    EXPECT_EQ(world.GetThingByIndex(3), nullptr);
    EXPECT_EQ(world.GetThingByUID(20), &c);
    EXPECT_EQ(world.GetThingByUID(99), nullptr);

    world.RemoveThing(&c);
    EXPECT_EQ(world.GetThingCount(), 3u);  // the key stays
    EXPECT_EQ(world.GetThingByIndex(1), nullptr);
    EXPECT_EQ(world.GetThingByUID(20), nullptr);
    EXPECT_TRUE(world.AddThing(&c));
    world.RemoveThing(uint64_t{30});
    EXPECT_TRUE(world.AddThing(&again));
    EXPECT_EQ(world.GetThingByUID(30), &again);
}

TEST(GlobalClient, StartsWithItsDocumentedState) {
    CGlobalClient client;
    EXPECT_EQ(client.getStrDevice(), "android");
    EXPECT_EQ(client.getChannel(), "VLM");
    EXPECT_TRUE(client.getChannelState());
    EXPECT_FALSE(client.getPause());
    EXPECT_EQ(client.getApkVersion(), "0.0.0");
    EXPECT_EQ(client.getTargetPlatform(), 2);
    EXPECT_EQ(client.getParameter()->loginPort, 0);
    EXPECT_STREQ(client.getParameter()->loginIp, "");
    EXPECT_EQ(client.GetSocketManager(), &client.m_SocketManager);
    EXPECT_FALSE(client.GetSocketManager()->IsConnect());
}

TEST(GlobalClient, AssignmentCopiesTheRecordWithoutSharingIt) {
    CGlobalClient source, target;
    copyParameterText(source.getParameter()->loginIp, "10.1.1.1", "loginIp");
    source.setUserName("player");
    source.setChannelState(false);
    target = source;
    EXPECT_NE(target.getParameter(), source.getParameter());
    EXPECT_STREQ(target.getParameter()->loginIp, "10.1.1.1");
    EXPECT_EQ(target.getUserName(), "player");
    EXPECT_FALSE(target.getChannelState());
    EXPECT_NE(target.GetSocketManager(), source.GetSocketManager());
    // Both destructors run at the end of the test: the record is not freed twice.
}

TEST(GlobalClient, FontSizeAndSpriteRefuseEmptyArguments) {
    CGlobalClient client;
    engine::Size none = client.GetFontSize("text", "font.ttf", 0);
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.height, 0);
    none = client.GetFontSize("text", nullptr, 12);
    EXPECT_EQ(none.width, 0);
    none = client.GetFontSize(nullptr, "font.ttf", 12);
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(client.GetSprite(""), nullptr);
    EXPECT_EQ(client.GetSprite(nullptr), nullptr);
}

TEST(GlobalClient, FontSizeMeasuresAndSpriteFallsBackToTheImageFile) {
    CGlobalClient client;
    engine::Size size = client.GetFontSize("Velmora", "DejaVuSans.ttf", 24);
    EXPECT_GT(size.width, 0);
    EXPECT_GT(size.height, 0);
    EXPECT_EQ(client.GetSprite("no/such/image.png"), nullptr);
    engine::AutoreleasePool::instance().drain();  // the measuring label goes with the frame's pool
    engine::FontCache::instance().purge();
}
