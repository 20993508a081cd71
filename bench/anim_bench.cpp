// Animation benchmarks.
//  * 500 animations playing at once (8 cells of one sprite each, 1 or 3 ticks per cell): the per-frame
//    cost of their ticks (Ticks: the tick of each; TicksScheduled: one director frame of 0.03 s
//    firing the 500 timers) beside a plain loop that swaps the same sprite frames by hand
//    (PlainSwap: a counter per animation, hide one sprite, show the next). Goal: Ticks <= 2 x
//    PlainSwap.
//  * Loading a 1,000-cell animation file (read, parse, sheet lookups, cells and sprites built)
//    beside TinyXML's parse of the same file (read and parse). Goal: ParseFile <= 2 x TinyXmlParse.
#include <benchmark/benchmark.h>
#include <tinyxml.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "GameClient/anim/CAnimateCell.h"
#include "GameClient/anim/CAnimateParser.h"
#include "GameClient/anim/CAnimation.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr int kAnimations = 500;
constexpr int kCells = 8;

engine::Texture2D* sheetTexture() {
    static engine::Texture2D* texture = [] {
        std::vector<uint8_t> pixels(128 * 16 * 4, 255);
        auto* t = new engine::Texture2D();
        t->initWithPixels(pixels.data(), 128, 16);
        return t;
    }();
    return texture;
}

engine::Scene* stage() {
    static engine::Scene* scene = [] {
        engine::setLogMinimumPriority(engine::LogPriority::Error);
        engine::Director& director = engine::Director::instance();
        director.resetForTests(1280, 720, 1280, 720);
        engine::Scene* s = engine::Scene::create();
        s->retain();
        director.runWithScene(s);
        director.stepFrame(0);
        return s;
    }();
    return scene;
}

// kAnimations animations of kCells cells of `delay` ticks, each cell holding one sprite, on the stage.
std::vector<CAnimation*> makeAnimations(int delay) {
    engine::Scene* scene = stage();  // first, since setting it up drains the autorelease pool
    std::vector<CAnimation*> animations;
    for (int a = 0; a < kAnimations; ++a) {
        CAnimation* animation = CAnimation::create();
        for (int c = 0; c < kCells; ++c) {
            CAnimateCell* cell = CAnimateCell::create();
            cell->setIndex(c);
            cell->setDelay(static_cast<float>(delay));
            cell->addChild(
                engine::Sprite::createWithTexture(sheetTexture(), engine::Rect(16.0f * c, 0, 16, 16)));
            cell->setContentSize(engine::Size(16, 16));
            animation->addChild(cell, 0);
            cell->setVisible(c == 0);
            if (c == 0) animation->setCurrCell(cell);
        }
        animation->setMaxCellNum(kCells);
        scene->addChild(animation);
        animations.push_back(animation);
    }
    return animations;
}

void removeAll(const std::vector<CAnimation*>& animations) {
    for (CAnimation* animation : animations) animation->removeFromParent();
    engine::AutoreleasePool::instance().drain();
}

void BM_Ticks(benchmark::State& state) {
    std::vector<CAnimation*> animations = makeAnimations(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (CAnimation* animation : animations) animation->update(CAnimation::kTickInterval);
    state.counters["animations"] = kAnimations;
    removeAll(animations);
}
BENCHMARK(BM_Ticks)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_TicksScheduled(benchmark::State& state) {
    std::vector<CAnimation*> animations = makeAnimations(static_cast<int>(state.range(0)));
    for (CAnimation* animation : animations) animation->play();
    engine::Director& director = engine::Director::instance();
    for (auto _ : state) director.stepFrame(CAnimation::kTickInterval);
    state.counters["animations"] = kAnimations;
    removeAll(animations);
}
BENCHMARK(BM_TicksScheduled)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

// The same sprites swapped by hand: the least any frame player has to do.
void BM_PlainSwap(benchmark::State& state) {
    struct Player {
        std::vector<engine::Node*> frames;
        std::vector<int> delays;
        int shown = 0;
        int ticks = 0;
    };
    // Plain nodes holding the same sprites, in the same scene.
    engine::Scene* scene = stage();
    std::vector<engine::Node*> holders;
    std::vector<Player> players(kAnimations);
    for (Player& p : players) {
        engine::Node* holder = engine::Node::create();
        scene->addChild(holder);
        holders.push_back(holder);
        for (int c = 0; c < kCells; ++c) {
            engine::Node* frame = engine::Node::create();
            frame->addChild(
                engine::Sprite::createWithTexture(sheetTexture(), engine::Rect(16.0f * c, 0, 16, 16)));
            frame->setVisible(c == 0);
            holder->addChild(frame);
            p.frames.push_back(frame);
            p.delays.push_back(static_cast<int>(state.range(0)));
        }
    }
    for (auto _ : state) {
        for (Player& p : players) {
            if (++p.ticks < p.delays[p.shown]) continue;
            p.ticks = 0;
            p.frames[p.shown]->setVisible(false);
            p.shown = (p.shown + 1) % static_cast<int>(p.frames.size());
            p.frames[p.shown]->setVisible(true);
        }
    }
    state.counters["animations"] = kAnimations;
    for (engine::Node* holder : holders) holder->removeFromParent();
    engine::AutoreleasePool::instance().drain();
}
BENCHMARK(BM_PlainSwap)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

// A 1,000-cell animation file (10 animations of 100 cells, 2 placements per cell) and its sheet.
const std::string& animationFile() {
    static const std::string path = [] {
        const std::string dir = "/tmp/anim_bench_" + std::to_string(static_cast<long>(getpid())) + "/";
        engine::FileUtils::instance().createDirectory(dir);
        sheetTexture()->saveToPNG(dir + "sheet.png");
        std::string sheet = "<sheet name=\"sheet.png\"><defs><dir name=\"/\"><dir name=\"parts\">";
        for (int i = 0; i < 8; ++i)
            sheet += "<spr name=\"p" + std::to_string(i) + "\" x=\"" + std::to_string(16 * i) +
                     "\" y=\"0\" w=\"16\" h=\"16\"/>";
        sheet += "</dir></dir></defs></sheet>";
        std::string anim =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<animations spriteSheet=\"sheet.xml\">\n";
        for (int a = 0; a < 10; ++a) {
            anim += "<anim name=\"a" + std::to_string(a) + "\" loops=\"0\">\n";
            for (int c = 0; c < 100; ++c) {
                anim += " <cell index=\"" + std::to_string(c) + "\" delay=\"2\">";
                for (int p = 0; p < 2; ++p)
                    anim += "<spr name=\"/parts/p" + std::to_string((c + p) % 8) + "\" x=\"" +
                            std::to_string(p * 8) + "\" y=\"-4\" z=\"" + std::to_string(p) +
                            "\" angle=\"0\" flipH=\"0\" flipV=\"0\"/>";
                anim += "</cell>\n";
            }
            anim += "</anim>\n";
        }
        anim += "</animations>\n";
        for (const auto& [name, text] :
             {std::pair<std::string, std::string>{"sheet.xml", sheet}, {"a.anim", anim}}) {
            std::FILE* out = std::fopen((dir + name).c_str(), "wb");
            std::fwrite(text.data(), 1, text.size(), out);
            std::fclose(out);
        }
        return dir + "a.anim";
    }();
    return path;
}

void BM_TinyXmlParse(benchmark::State& state) {
    const std::string& path = animationFile();
    for (auto _ : state) {
        TiXmlDocument document;
        document.LoadFile(path.c_str(), TIXML_ENCODING_UTF8);
        benchmark::DoNotOptimize(document.RootElement());
    }
}
BENCHMARK(BM_TinyXmlParse)->Unit(benchmark::kMicrosecond);

void BM_ParseFile(benchmark::State& state) {
    stage();
    const std::string& path = animationFile();
    size_t cells = 0;
    for (auto _ : state) {
        CAnimateParser* parser = CAnimateParser::create();
        parser->retain();
        parser->parseFile(path);
        state.PauseTiming();
        cells = 0;
        for (engine::Node* child : parser->getChildren())
            cells += dynamic_cast<CAnimation*>(child) ? child->getChildrenCount() : 0;
        parser->release();
        engine::AutoreleasePool::instance().drain();
        state.ResumeTiming();
    }
    state.counters["cells"] = static_cast<double>(cells);
}
BENCHMARK(BM_ParseFile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
