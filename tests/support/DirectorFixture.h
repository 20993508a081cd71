// A test fixture with a clean director: no scenes, no schedules, no actions, no delegates, an
// empty autorelease pool, a GL view of the chosen frame size with the 1280x720 design resolution
// (exact fit by default). Frames are stepped with a fixed delta and no renderer.
#pragma once

#include <gtest/gtest.h>

#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"

class DirectorFixture : public ::testing::Test {
public:
    static constexpr float kDesignWidth = 1280.0f;
    static constexpr float kDesignHeight = 720.0f;
    // The default frame delta: exactly representable, so sums of steps are exact.
    static constexpr float kFrameDt = 1.0f / 64.0f;

    // Resets the engine's global state (director, notification centre, file utilities untouched).
    static void resetEngine(float frameWidth = kDesignWidth, float frameHeight = kDesignHeight,
                            engine::ResolutionPolicy policy = engine::ResolutionPolicy::ExactFit);

protected:
    // The frame size the fixture resets to; subclasses may set these in their constructor.
    explicit DirectorFixture(float frameWidth = kDesignWidth, float frameHeight = kDesignHeight,
                             engine::ResolutionPolicy policy = engine::ResolutionPolicy::ExactFit)
        : m_frameWidth(frameWidth), m_frameHeight(frameHeight), m_policy(policy) {}

    void SetUp() override;
    void TearDown() override;

    // Steps `frames` frames of `dt` seconds each.
    void step(int frames = 1, float dt = kFrameDt);
    // Steps whole frames of `dt` until `seconds` have passed (rounded to the nearest frame).
    void stepSeconds(float seconds, float dt = kFrameDt);
    // Runs a fresh scene (entered after one frame) and returns it.
    engine::Scene* runFreshScene();

    engine::Director& director() { return engine::Director::instance(); }

private:
    float m_frameWidth;
    float m_frameHeight;
    engine::ResolutionPolicy m_policy;
};
