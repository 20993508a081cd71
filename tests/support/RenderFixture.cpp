// The headless-renderer fixture.
#include "support/RenderFixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/platform/Director.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/Texture2D.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Scene.h"
#include "support/TestPaths.h"

using engine::Color4B;

// Draws test scenes into memory and lets tests look at the pixels. SetUp attaches a renderer to
// the director and then runs a scene; a test steps the director, and the pixel queries go through
// frame(), which reads the renderer back at most once per director frame. The remaining helpers
// write fonts and images as real files, for the engine to load from a scratch folder made on first
// use. TearDown undoes this in an order that matters, since the director holds only a plain
// pointer to the renderer.
void RenderFixture::SetUp() {
    DirectorFixture::SetUp();
    m_renderer = engine::HeadlessRenderer::create(m_frameWidth, m_frameHeight);
    ASSERT_TRUE(m_renderer);
    director().setRenderer(m_renderer.get());
    // Running from the start: objects a test creates before its first step are not drained away.
    runFreshScene();
}

// The base class goes first, while the renderer still exists, because the director uses it until
// then. The shared caches and file settings are emptied afterwards so that nothing loaded here
// reaches the next test; the renderer is destroyed after them.
void RenderFixture::TearDown() {
    DirectorFixture::TearDown();  // releases the scenes, forgets the renderer
    engine::SpriteFrameCache::instance().removeSpriteFrames();
    engine::TextureCache::instance().removeAllTextures();
    engine::FileUtils::instance().resetForTests();
    m_renderer.reset();
    if (!m_scratch.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_scratch, ec);
    }
}

engine::Scene* RenderFixture::scene() {
    return director().getRunningScene();
}

const std::vector<Color4B>& RenderFixture::frame() {
    // The pixels are tagged with the director's frame count, so several queries after one step
    // share one read. The tag starts at UINT64_MAX, which forces the first read. Changes to the
    // scene show up only after another step.
    if (m_pixelsFrame != director().getTotalFrames()) {
        int w = 0, h = 0;
        m_pixels.clear();
        EXPECT_TRUE(m_renderer->readPixels(&m_pixels, &w, &h));
        EXPECT_EQ(w, m_frameWidth);
        EXPECT_EQ(h, m_frameHeight);
        m_pixelsFrame = director().getTotalFrames();
    }
    return m_pixels;
}

Color4B RenderFixture::pixel(int x, int y) {
    const std::vector<Color4B>& f = frame();
    // Points outside the frame give transparent black and do not fail the test, so a wrong
    // coordinate looks like an empty pixel.
    if (x < 0 || y < 0 || x >= m_frameWidth || y >= m_frameHeight || f.empty()) return Color4B(0, 0, 0, 0);
    // Rows are stored from the top: on a 1280 wide frame, (3, 2) is element 2 * 1280 + 3 = 2563.
    return f[static_cast<size_t>(y) * m_frameWidth + x];
}

Color4B RenderFixture::pixelAtDesign(float x, float y) {
    // The renderer's design-to-frame mapping, y down.
    float fx = x * m_renderer->getScaleX() + m_renderer->getOffsetX();
    // Design y grows upwards and frame rows downwards, hence the subtraction. With scale 1, offset
    // 0 and a height of 720, design y 100 lands on row 620.
    float fy = static_cast<float>(m_renderer->getFrameHeight()) -
               (y * m_renderer->getScaleY() + m_renderer->getOffsetY());
    return pixel(static_cast<int>(fx), static_cast<int>(fy));
}

int RenderFixture::countPixels(const std::function<bool(const Color4B&)>& match) {
    int n = 0;
    for (const Color4B& c : frame()) n += match(c) ? 1 : 0;
    return n;
}

// The four outputs are left untouched when nothing matches, so check the result before using them.
bool RenderFixture::pixelBounds(const std::function<bool(const Color4B&)>& match, int* x0, int* y0, int* x1,
                                int* y1) {
    const std::vector<Color4B>& f = frame();
    bool any = false;
    for (int y = 0; y < m_frameHeight; ++y) {
        for (int x = 0; x < m_frameWidth; ++x) {
            if (!match(f[static_cast<size_t>(y) * m_frameWidth + x])) continue;
            // The first match seeds all four bounds, giving min and max a real starting point.
            // Matches at (5, 2) and (3, 4) end as x 3 to 5 and y 2 to 4.
            if (!any) {
                *x0 = *x1 = x;
                *y0 = *y1 = y;
                any = true;
            }
            *x0 = std::min(*x0, x);
            *x1 = std::max(*x1, x);
            *y0 = std::min(*y0, y);
            *y1 = std::max(*y1, y);
        }
    }
    return any;
}

const std::string& RenderFixture::scratchDir() {
    // Made on the first call and kept, so later calls in the same test return the same folder.
    if (m_scratch.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "render_test_XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        char* made = mkdtemp(buffer.data());
        EXPECT_NE(made, nullptr);
        m_scratch = std::string(made ? made : "/tmp") + "/";
    }
    return m_scratch;
}

bool RenderFixture::writePng(const std::string& path, int width, int height,
                             const std::function<Color4B(int, int)>& colourAt) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Color4B c = colourAt(x, y);
            // Copies the colour's bytes as they lie in memory, so this depends on Color4B starting
            // with r, g, b, a as single bytes.
            std::memcpy(&rgba[(static_cast<size_t>(y) * width + x) * 4], &c, 4);
        }
    }
    engine::Texture2D* t = new engine::Texture2D();
    bool ok = t->initWithPixels(rgba.data(), width, height) && t->saveToPNG(path);
    // The texture is reference counted: release() gives up the reference that new created, whether
    // or not saving worked.
    t->release();
    return ok;
}

bool RenderFixture::writeDigitsFont() {
    std::vector<uint8_t> fnt;
    // The steps are chained with &&, so the first failure skips the rest and gives false.
    return engine::FileUtils::instance().getFileData(
               std::string(testing_paths::dataDir()) + "/scene/digits.fnt", &fnt) &&
           writeFile(scratchDir() + "digits.fnt", std::string(fnt.begin(), fnt.end())) &&
           writePng(scratchDir() + "digits page.png", 64, 32,
                    [](int, int) { return engine::Color4B(255, 255, 255, 255); });
}

bool RenderFixture::writeFile(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // too, because buffered bytes may only reach the disk then.
    return std::fclose(f) == 0 && ok;
}

// The limit is inclusive and applies to each channel separately: with tolerance 2, 128 against 130
// passes and 128 against 131 fails, however close the other channels are.
bool colourNear(const Color4B& a, const Color4B& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}
