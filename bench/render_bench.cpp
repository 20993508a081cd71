// Headless drawing cost: frames per second of scenes of 1,000 and 5,000 sprites of one texture and
// of 200 labels, and the time to create a label of 20 Chinese characters. Each is measured beside
// its limits in the same run: the same number of bare SDL_RenderCopy blits (the fastest way) and
// of bare SDL_RenderGeometry calls on the same kind of SDL software renderer (and, for the label,
// SDL_ttf rendering the same text by itself).
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/render/headless/HeadlessRenderer.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/FontCache.h"
#include "engine/text/TextRenderer.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kSpriteSide = 32;
const char* kChinese20 =
    "\xE4\xB8\xAD\xE6\x96\x87\xE6\xA0\x87\xE7\xAD\xBE\xE6\xB5\x8B\xE8\xAF\x95\xE6\x96\x87\xE5\xAD\x97\xE6\xB8"
    "\xB2"
    "\xE6\x9F\x93\xE9\x80\x9F\xE5\xBA\xA6\xE6\x98\xBE\xE7\xA4\xBA\xE7\xAA\x97\xE5\x8F\xA3\xE6\x8C\x89\xE9\x92"
    "\xAE"
    "\xE6\xB8\xB8\xE6\x88\x8F\xE5\xAE\xA2\xE6\x88\xB7";  // 20 characters

// Deterministic positions spread over the design space.
float coordinate(int i, int salt, int range) {
    return static_cast<float>((i * 7919 + salt * 104729) % range);
}

engine::Texture2D* solidTexture(int w, int h) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 200);
    engine::Texture2D* t = new engine::Texture2D();
    t->initWithPixels(rgba.data(), w, h);
    return t;
}

// A director frame loop drawing into a headless renderer.
struct SceneRun {
    std::unique_ptr<engine::HeadlessRenderer> renderer;
    engine::Scene* scene = nullptr;

    // The design space is always kWidth x kHeight; a smaller frame shrinks what SDL has to fill.
    explicit SceneRun(int frameW = kWidth, int frameH = kHeight) {
        engine::setLogMinimumPriority(engine::LogPriority::Warn);
        engine::Director& d = engine::Director::instance();
        d.resetForTests(static_cast<float>(frameW), static_cast<float>(frameH), kWidth, kHeight,
                        engine::ResolutionPolicy::ExactFit);
        renderer = engine::HeadlessRenderer::create(frameW, frameH);
        d.setRenderer(renderer.get());
        scene = engine::Scene::create();
        d.runWithScene(scene);
        d.stepFrame(1.0f / 60);
    }
    ~SceneRun() {
        engine::Director::instance().resetForTests();
        renderer.reset();
    }
};

void reportFps(benchmark::State& state) {
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void sceneSprites(benchmark::State& state, int frameW, int frameH) {
    const int n = static_cast<int>(state.range(0));
    SceneRun run(frameW, frameH);
    engine::Texture2D* texture = solidTexture(kSpriteSide, kSpriteSide);
    for (int i = 0; i < n; ++i) {
        engine::Sprite* s = engine::Sprite::createWithTexture(texture);
        s->setPosition(coordinate(i, 1, kWidth), coordinate(i, 2, kHeight));
        run.scene->addChild(s);
    }
    texture->release();
    for (auto _ : state) engine::Director::instance().stepFrame(1.0f / 60);
    reportFps(state);
}

void BM_SceneSprites(benchmark::State& state) {
    sceneSprites(state, kWidth, kHeight);
}
BENCHMARK(BM_SceneSprites)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// The engine's own CPU work per frame (scene walk, transforms, quads, SDL calls) without SDL's
// pixel fill: the same scene drawn into a 2x2 frame, where every sprite covers at most a pixel.
void BM_SceneSpritesWithoutFill(benchmark::State& state) {
    sceneSprites(state, 2, 2);
}
BENCHMARK(BM_SceneSpritesWithoutFill)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// The limits: n separate SDL_RenderGeometry calls of one quad each, or n SDL_RenderCopy blits (the
// fastest way SDL draws upright pictures), same texture, same renderer kind.
void bareGeometry(benchmark::State& state, int n, int quadW, int quadH, bool clearFrame = true,
                  bool blit = false) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    std::vector<uint8_t> rgba(static_cast<size_t>(quadW) * quadH * 4, 200);
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, quadW, quadH);
    SDL_UpdateTexture(t, nullptr, rgba.data(), quadW * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    for (auto _ : state) {
        if (clearFrame) {
            SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
            SDL_RenderClear(r);
        }
        for (int i = 0; i < n; ++i) {
            float x = coordinate(i, 1, kWidth) - quadW / 2.0f, y = coordinate(i, 2, kHeight) - quadH / 2.0f;
            if (blit) {
                SDL_Rect dst{static_cast<int>(x), static_cast<int>(y), quadW, quadH};
                SDL_RenderCopy(r, t, nullptr, &dst);
                continue;
            }
            SDL_Color c{255, 255, 255, 255};
            SDL_Vertex v[4] = {{{x, y + quadH}, c, {0, 1}},
                               {{x + quadW, y + quadH}, c, {1, 1}},
                               {{x + quadW, y}, c, {1, 0}},
                               {{x, y}, c, {0, 0}}};
            SDL_RenderGeometry(r, t, v, 4, kIndices, 6);
        }
        SDL_RenderFlush(r);
    }
    reportFps(state);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
}

void BM_BareGeometrySprites(benchmark::State& state) {
    bareGeometry(state, static_cast<int>(state.range(0)), kSpriteSide, kSpriteSide);
}
BENCHMARK(BM_BareGeometrySprites)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_BareBlitSprites(benchmark::State& state) {
    bareGeometry(state, static_cast<int>(state.range(0)), kSpriteSide, kSpriteSide, true, true);
}
BENCHMARK(BM_BareBlitSprites)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

const char* kLabelText = "Level 12 - Gold 3400";
constexpr float kLabelSize = 24;

void BM_SceneLabels(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    SceneRun run;
    float width = 0, height = 0;
    for (int i = 0; i < n; ++i) {
        engine::LabelTTF* label = engine::LabelTTF::create(kLabelText, "Marker Felt", kLabelSize);
        label->setPosition(coordinate(i, 3, kWidth), coordinate(i, 4, kHeight));
        run.scene->addChild(label);
        width = label->getContentSize().width;
        height = label->getContentSize().height;
    }
    for (auto _ : state) engine::Director::instance().stepFrame(1.0f / 60);
    reportFps(state);
    state.counters["label_w"] = width;
    state.counters["label_h"] = height;
}
BENCHMARK(BM_SceneLabels)->Arg(200)->Unit(benchmark::kMillisecond);

// Labels are one quad each, of the label's size.
void BM_BareGeometryLabels(benchmark::State& state) {
    engine::TextMetrics m;
    engine::TextStyle style;
    style.fontName = "Marker Felt";
    style.fontSize = kLabelSize;
    m = engine::TextRenderer::measure(kLabelText, style);
    bareGeometry(state, static_cast<int>(state.range(0)), static_cast<int>(m.blockSize.width),
                 static_cast<int>(m.blockSize.height));
}
BENCHMARK(BM_BareGeometryLabels)->Arg(200)->Unit(benchmark::kMillisecond);

// The labels' limit: the same pictures the labels show (one texture per label, as the scene has),
// blitted by SDL_RenderCopy at the labels' places.
void BM_BareBlitLabels(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::TextStyle style;
    style.fontName = "Marker Felt";
    style.fontSize = kLabelSize;
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(frame);
    std::vector<SDL_Texture*> textures;
    std::vector<SDL_Rect> places;
    for (int i = 0; i < n; ++i) {
        SDL_Surface* picture = engine::TextRenderer::render(kLabelText, style, nullptr);
        if (!picture) return state.SkipWithError("no label picture");
        SDL_Texture* t = SDL_CreateTextureFromSurface(r, picture);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        // Centred on the label's position (its anchor), as the scene draws it.
        places.push_back(SDL_Rect{static_cast<int>(coordinate(i, 3, kWidth) - picture->w / 2.0f),
                                  static_cast<int>(kHeight - coordinate(i, 4, kHeight) - picture->h / 2.0f),
                                  picture->w, picture->h});
        textures.push_back(t);
        SDL_FreeSurface(picture);
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (int i = 0; i < n; ++i)
            SDL_RenderCopy(r, textures[static_cast<size_t>(i)], nullptr, &places[static_cast<size_t>(i)]);
        SDL_RenderFlush(r);
    }
    reportFps(state);
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(frame);
}
BENCHMARK(BM_BareBlitLabels)->Arg(200)->Unit(benchmark::kMillisecond);

// Creating a label of 20 Chinese characters from glyphs already rendered: the shared pictures are
// off, so every label puts its own picture together. The Shared line is the same with them on
// (the label then takes the picture another label of the same text made).
void createChineseLabel(benchmark::State& state, size_t sharedBudget) {
    engine::LabelTTF::setSharedPictureBudget(sharedBudget);
    engine::LabelTTF::create(kChinese20, "Marker Felt", kLabelSize);  // opens the font, renders the glyphs
    for (auto _ : state) {
        engine::LabelTTF* label = engine::LabelTTF::create(kChinese20, "Marker Felt", kLabelSize);
        benchmark::DoNotOptimize(label);
        engine::AutoreleasePool::instance().drain();
    }
    engine::LabelTTF::setSharedPictureBudget(engine::LabelTTF::kDefaultSharedPictureBudget);
}
void BM_CreateChineseLabel(benchmark::State& state) {
    createChineseLabel(state, 0);
}
BENCHMARK(BM_CreateChineseLabel)->Unit(benchmark::kMicrosecond);
void BM_CreateChineseLabelShared(benchmark::State& state) {
    createChineseLabel(state, engine::LabelTTF::kDefaultSharedPictureBudget);
}
BENCHMARK(BM_CreateChineseLabelShared)->Unit(benchmark::kMicrosecond);

// Its limit: SDL_ttf measuring and rendering the same text in the same font by itself.
void BM_TtfRenderChinese(benchmark::State& state) {
    TTF_Font* font = engine::FontCache::instance().fallbackFont(kLabelSize);
    for (auto _ : state) {
        int w = 0, h = 0;
        TTF_SizeUTF8(font, kChinese20, &w, &h);
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, kChinese20, SDL_Color{255, 255, 255, 255});
        benchmark::DoNotOptimize(s);
        SDL_FreeSurface(s);
    }
}
BENCHMARK(BM_TtfRenderChinese)->Unit(benchmark::kMicrosecond);

// And the same number (20) of bare geometry calls, as the brief's common yardstick.
void BM_BareGeometry20(benchmark::State& state) {
    bareGeometry(state, 20, 24, 24, false);
}
BENCHMARK(BM_BareGeometry20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
