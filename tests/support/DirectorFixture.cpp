// The clean-director fixture.
#include "support/DirectorFixture.h"

#include <cmath>

#include "GameClient/shell/ClientSubsystems.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/scene/Scene.h"

// Static, so a test can call it midway to start over. The subsystems are registered again after
// each reset.
void DirectorFixture::resetEngine(float frameWidth, float frameHeight, engine::ResolutionPolicy policy) {
    engine::Director::instance().resetForTests(frameWidth, frameHeight, kDesignWidth, kDesignHeight, policy);
    engine::NotificationCenter::instance().removeAllObserversForTests();
    // The screens and layout elements the subsystems register at start-up.
    registerClientSubsystems();
}

void DirectorFixture::SetUp() {
    resetEngine(m_frameWidth, m_frameHeight, m_policy);
}

// Resets after the test too, so its scenes and observers do not live on into a test that uses
// another fixture.
void DirectorFixture::TearDown() {
    resetEngine(m_frameWidth, m_frameHeight, m_policy);
}

void DirectorFixture::step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) director().stepFrame(dt);
}

// Rounds instead of truncating: 0.2 s at 1/64 is 12.8, so 13 frames run. Less than half a frame
// runs none.
void DirectorFixture::stepSeconds(float seconds, float dt) {
    step(static_cast<int>(std::lround(seconds / dt)), dt);
}

engine::Scene* DirectorFixture::runFreshScene() {
    engine::Scene* scene = engine::Scene::create();
    director().runWithScene(scene);
    step();
    return scene;
}
