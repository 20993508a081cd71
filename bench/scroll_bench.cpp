// Scrolling cost, headless: whole director frames of a vertical list of 2,000 items (each a window
// with a picture and a label) while it flings, beside 2,000 bare nodes moved by the same per-frame
// offsets in the same run (the work any list must do at least: move every item). Goal: the list's
// frame at most 1.5 times the bare nodes' frame. The NoDrawing pair compares the frames without a
// renderer (update, fling and visit: the scrolling machinery); the pair with the headless renderer
// adds what the list shows and the bare nodes do not (about 42 quads of pictures and text, filled
// by SDL's software rasteriser). The same list with clipping off shows what the clipping pass
// saves: items outside the view are not visited, so they cost no drawing ("quads" is the number
// drawn per frame).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "GameClient/containers/XSuperScrollView.h"
#include "GameClient/ui/XLabel.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Director.h"
#include "engine/render/headless/HeadlessRenderer.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr int kItems = 2000;
constexpr float kItemHeight = 30;
constexpr float kViewHeight = 600;
constexpr int kFlingEvery = 60;  // frames between flings
constexpr float kFlingSpeed = 40;
constexpr float kDt = 1.0f / 60;
constexpr int kRecordedFrames = 3000;

class Stage {
public:
    Stage() {
        engine::Director& d = engine::Director::instance();
        d.resetForTests(1280, 720, 1280, 720);
        engine::FileUtils& files = engine::FileUtils::instance();
        files.setDefaultResourceRootPath(std::string(GAME_SOURCE_DIR) + "/tests/data/containers/");
        files.setSearchPaths({""});
        m_renderer = engine::HeadlessRenderer::create(1280, 720);
        d.setRenderer(m_renderer.get());
        d.runWithScene(engine::Scene::create());
        d.stepFrame(kDt);
    }
    ~Stage() {
        engine::Director::instance().resetForTests();
        engine::AutoreleasePool::instance().drain();
    }
    engine::Scene* scene() { return engine::Director::instance().getRunningScene(); }
    engine::HeadlessRenderer* renderer() { return m_renderer.get(); }

private:
    std::unique_ptr<engine::HeadlessRenderer> m_renderer;
};

XSuperScrollView* makeList(engine::Scene* scene, bool clipping) {
    XSuperScrollView* list = XSuperScrollView::create();
    scene->addChild(list);
    list->setPosition(100, 60);
    list->SetWindowPos(engine::Rect(100, 60, 400, kViewHeight));
    list->setViewSize(engine::Size(400, kViewHeight));
    list->setDirection(en_SuperScrollview_Direction_V);
    list->setClippingToBounds(clipping);
    for (int i = 0; i < kItems; ++i) {
        XWindow* row = XWindow::create();
        row->setContentSize(engine::Size(400, kItemHeight));
        engine::Sprite* picture = engine::Sprite::create("img/pic.png");
        picture->setPosition(30, kItemHeight / 2);
        row->addChild(picture);
        XLabel* label = XLabel::create();
        label->setString("Item " + std::to_string(i + 1), 1.0f);
        label->setPosition(70, 0);
        row->addChild(label);
        list->addNodeToContainer(row);
    }
    list->gotoTop();
    return list;
}

// One frame of the fling: a new fling now and then, back to the top before the end.
void flingStep(XSuperScrollView* list, long frame) {
    if (list->getContentOffset().y > -2000) list->gotoTop();
    if (frame % kFlingEvery == 0) list->scrollWithSpeed(kFlingSpeed);
    engine::Director::instance().stepFrame(kDt);
}

// The offsets the list goes through, frame by frame (recorded without drawing).
const std::vector<float>& recordedOffsets() {
    static const std::vector<float> offsets = [] {
        Stage stage;
        engine::Director::instance().setRenderer(nullptr);
        XSuperScrollView* list = makeList(stage.scene(), true);
        std::vector<float> out;
        for (long frame = 0; frame < kRecordedFrames; ++frame) {
            flingStep(list, frame);
            out.push_back(list->getContentOffset().y);
        }
        return out;
    }();
    return offsets;
}

void runList(benchmark::State& state, bool clipping, bool draw = true) {
    Stage stage;
    if (!draw) engine::Director::instance().setRenderer(nullptr);
    XSuperScrollView* list = makeList(stage.scene(), clipping);
    long frame = 0;
    uint64_t quads = 0;
    for (auto _ : state) {
        flingStep(list, frame++);
        quads += stage.renderer()->getStats().quads;
    }
    state.counters["quads"] = benchmark::Counter(static_cast<double>(quads) / static_cast<double>(frame));
}

void BM_FlingList(benchmark::State& state) {
    runList(state, true);
}
BENCHMARK(BM_FlingList)->Unit(benchmark::kMicrosecond);

void BM_FlingListWithoutClipping(benchmark::State& state) {
    runList(state, false);
}
BENCHMARK(BM_FlingListWithoutClipping)->Unit(benchmark::kMicrosecond);

// Update and visit only (no renderer): the scrolling machinery itself.
void BM_FlingListNoDrawing(benchmark::State& state) {
    runList(state, true, false);
}
BENCHMARK(BM_FlingListNoDrawing)->Unit(benchmark::kMicrosecond);

// The peer: 2,000 bare nodes, each moved every frame by the list's offset of that frame.
void bareNodes(benchmark::State& state, bool draw) {
    const std::vector<float>& offsets = recordedOffsets();
    Stage stage;
    if (!draw) engine::Director::instance().setRenderer(nullptr);
    std::vector<engine::Node*> nodes;
    for (int i = 0; i < kItems; ++i) {
        engine::Node* node = engine::Node::create();
        node->setContentSize(engine::Size(400, kItemHeight));
        stage.scene()->addChild(node);
        nodes.push_back(node);
    }
    size_t frame = 0;
    for (auto _ : state) {
        const float offset = offsets[frame++ % offsets.size()];
        for (int i = 0; i < kItems; ++i)
            nodes[static_cast<size_t>(i)]->setPosition(
                100, 60 + offset + static_cast<float>(kItems - 1 - i) * kItemHeight);
        engine::Director::instance().stepFrame(kDt);
    }
}

void BM_BareNodesSameOffsets(benchmark::State& state) {
    bareNodes(state, true);
}
BENCHMARK(BM_BareNodesSameOffsets)->Unit(benchmark::kMicrosecond);

void BM_BareNodesSameOffsetsNoDrawing(benchmark::State& state) {
    bareNodes(state, false);
}
BENCHMARK(BM_BareNodesSameOffsetsNoDrawing)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
