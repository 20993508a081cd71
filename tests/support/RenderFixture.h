// A headless renderer attached to the director (a DirectorFixture: 1280x720 design space, here on a
// 1280x720 frame unless a subclass picks another), with a running scene and pixel reads of the last
// stepped frame, for tests that check what is drawn. Also makes small PNG images and scratch folders, so
// tests draw real files without committed binaries.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Point.h"
#include "engine/render/headless/HeadlessRenderer.h"
#include "support/DirectorFixture.h"

namespace engine {
class Scene;
}

class RenderFixture : public DirectorFixture {
protected:
    explicit RenderFixture(int frameWidth = 1280, int frameHeight = 720)
        : DirectorFixture(static_cast<float>(frameWidth), static_cast<float>(frameHeight)),
          m_frameWidth(frameWidth),
          m_frameHeight(frameHeight) {}
    void SetUp() override;
    void TearDown() override;

    // The running scene (run by SetUp).
    engine::Scene* scene();
    engine::HeadlessRenderer* renderer() const { return m_renderer.get(); }

    // The frame pixel at (x, y), pixels from the top-left corner, of the last frame stepped.
    engine::Color4B pixel(int x, int y);
    // The frame pixel under a design-space point (y up).
    engine::Color4B pixelAtDesign(float x, float y);
    // Frame pixels for which `match` holds.
    int countPixels(const std::function<bool(const engine::Color4B&)>& match);
    // The bounds (x0, y0, x1, y1 inclusive, frame pixels, y down) of the pixels `match` accepts;
    // false when there are none.
    bool pixelBounds(const std::function<bool(const engine::Color4B&)>& match, int* x0, int* y0, int* x1,
                     int* y1);

    // A fresh scratch folder for this test (removed afterwards), with a trailing '/'.
    const std::string& scratchDir();
    // Writes a width x height PNG whose pixel (x, y) (from the top-left) is colourAt(x, y).
    static bool writePng(const std::string& path, int width, int height,
                         const std::function<engine::Color4B(int, int)>& colourAt);
    static bool writeFile(const std::string& path, const std::string& bytes);
    // The bitmap font "digits.fnt" of the test data and its page "digits page.png" (white, 64 x 32)
    // in the scratch folder.
    bool writeDigitsFont();

    int frameWidth() const { return m_frameWidth; }
    int frameHeight() const { return m_frameHeight; }

private:
    const std::vector<engine::Color4B>& frame();

    std::unique_ptr<engine::HeadlessRenderer> m_renderer;
    std::vector<engine::Color4B> m_pixels;
    uint64_t m_pixelsFrame = UINT64_MAX;  // director frame the pixels were read after
    int m_frameWidth;
    int m_frameHeight;
    std::string m_scratch;
};

// Channel-wise closeness (each of r, g, b, a within `tolerance`).
bool colourNear(const engine::Color4B& a, const engine::Color4B& b, int tolerance = 2);
