// Scrolling and list building, headless.
//  * Frames of a vertical list (each item a window with a picture and a label) while it flings, at
//    200, 2,000 and 20,000 items (goal: the 20,000-item frame at most 1.1 times the 200-item one),
//    beside the fastest honest way to show the same thing: a hand-written list that works out the
//    visible rows from the offset and draws the same quads of the same textures (about 42 a frame)
//    in the same clip, one director frame each (goal: at most 1.5 times). The list with clipping off
//    shows what culling saves ("quads" is the number drawn per frame); the NoDrawing pair compares
//    update, fling and visit without a renderer against 2,000 bare nodes moved by the same offsets.
//  * Building a list: appending 200 and 20,000 ready-made rows and laying them out (the first
//    frame's work), per row (goal: per row at 20,000 at most 1.3 times that at 200).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GameClient/containers/XSuperScrollView.h"
#include "GameClient/ui/XLabel.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/headless/HeadlessRenderer.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr int kItems = 2000;  // the list the limits are measured against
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

XWindow* makeRow(int i) {
    XWindow* row = XWindow::create();
    row->setContentSize(engine::Size(400, kItemHeight));
    engine::Sprite* picture = engine::Sprite::create("img/pic.png");
    picture->setPosition(30, kItemHeight / 2);
    row->addChild(picture);
    XLabel* label = XLabel::create();
    label->setString("Item " + std::to_string(i + 1), 1.0f);
    label->setPosition(70, 0);
    row->addChild(label);
    return row;
}

XSuperScrollView* makeList(engine::Scene* scene, bool clipping, int items = kItems) {
    XSuperScrollView* list = XSuperScrollView::create();
    scene->addChild(list);
    list->setPosition(100, 60);
    list->SetWindowPos(engine::Rect(100, 60, 400, kViewHeight));
    list->setViewSize(engine::Size(400, kViewHeight));
    list->setDirection(en_SuperScrollview_Direction_V);
    list->setClippingToBounds(clipping);
    for (int i = 0; i < items; ++i) list->addNodeToContainer(makeRow(i));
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

void runList(benchmark::State& state, bool clipping, bool draw = true, int items = kItems) {
    Stage stage;
    if (!draw) engine::Director::instance().setRenderer(nullptr);
    XSuperScrollView* list = makeList(stage.scene(), clipping, items);
    long frame = 0;
    uint64_t quads = 0;
    for (auto _ : state) {
        flingStep(list, frame++);
        if (draw) quads += stage.renderer()->getStats().quads;
    }
    state.counters["quads"] = benchmark::Counter(static_cast<double>(quads) / static_cast<double>(frame));
}

// Argument: items in the list.
void BM_FlingList(benchmark::State& state) {
    runList(state, true, true, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_FlingList)->Arg(200)->Arg(kItems)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_FlingListWithoutClipping(benchmark::State& state) {
    runList(state, false);
}
BENCHMARK(BM_FlingListWithoutClipping)->Unit(benchmark::kMicrosecond);

// Update and visit only (no renderer): the scrolling machinery itself.
void BM_FlingListNoDrawing(benchmark::State& state) {
    runList(state, true, false);
}
BENCHMARK(BM_FlingListNoDrawing)->Unit(benchmark::kMicrosecond);

// The limit: a hand-written list of the same rows. Each row's pictures are taken once as quads in
// row space; a frame works out the rows the offset shows and draws their quads in the view's clip.
class HandList : public engine::Node {
public:
    struct Part {
        engine::TexturedQuad quad;
        engine::AffineTransform toRow;
    };
    explicit HandList(int items) {
        for (int i = 0; i < items; ++i) {
            engine::RefPtr<XWindow> row(makeRow(i));
            std::vector<Part> parts;
            collect(row.get(), engine::AffineTransform(), &parts);
            m_rows.push_back(parts);
            m_keep.push_back(row);
        }
    }
    void setOffset(float offset) { m_offset = offset; }
    void draw(engine::Renderer* renderer, const engine::AffineTransform& nodeToWorld) override {
        if (!renderer) return;
        const engine::Rect view(100, 60, 400, kViewHeight);
        renderer->pushClipRect(nodeToWorld.apply(view));
        // Row i lies at y (items - 1 - i) * height in the list; the view shows [-offset, -offset + height].
        const int n = static_cast<int>(m_rows.size());
        const float top = -m_offset + kViewHeight, bottom = -m_offset;
        int first = std::max(0, static_cast<int>(std::floor((n - 1) - top / kItemHeight)));
        int last =
            std::min(n - 1, static_cast<int>(std::ceil((n - 1) - (bottom - kItemHeight) / kItemHeight)));
        for (int i = first; i <= last; ++i) {
            const float y = static_cast<float>(n - 1 - i) * kItemHeight;
            if (y > top || y + kItemHeight < bottom) continue;
            const engine::AffineTransform rowToWorld =
                engine::AffineTransform::translation(view.origin.x, view.origin.y + m_offset + y)
                    .then(nodeToWorld);
            for (const Part& part : m_rows[static_cast<size_t>(i)])
                renderer->drawQuad(part.quad, part.toRow.then(rowToWorld));
        }
        renderer->popClipRect();
    }

private:
    static void collect(engine::Node* node, const engine::AffineTransform& toRow, std::vector<Part>* parts) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
            if (sprite->getTexture() && sprite->isVisible()) {
                Part part;
                part.quad.texture = sprite->getTexture();
                part.quad.textureRectPx = sprite->getTextureRect();
                part.quad.localRect = engine::Rect(engine::Point(0, 0), sprite->getTextureRect().size);
                part.quad.tint = engine::Color4B(sprite->getDisplayedColor(), sprite->getDisplayedOpacity());
                part.toRow = toRow;
                parts->push_back(part);
            }
        }
        for (engine::Node* child : node->getChildren())
            collect(child, child->nodeToParentTransform().then(toRow), parts);
    }
    std::vector<std::vector<Part>> m_rows;
    std::vector<engine::RefPtr<XWindow>> m_keep;
    float m_offset = 0;
};

void BM_HandListSameOffsets(benchmark::State& state) {
    const std::vector<float>& offsets = recordedOffsets();
    Stage stage;
    auto* hand = new HandList(kItems);
    stage.scene()->addChild(hand);
    hand->release();
    size_t frame = 0;
    uint64_t quads = 0;
    for (auto _ : state) {
        hand->setOffset(offsets[frame++ % offsets.size()]);
        engine::Director::instance().stepFrame(kDt);
        quads += stage.renderer()->getStats().quads;
    }
    state.counters["quads"] = benchmark::Counter(static_cast<double>(quads) / static_cast<double>(frame));
}
BENCHMARK(BM_HandListSameOffsets)->Unit(benchmark::kMicrosecond);

// Building: a new list of `n` rows made and appended one by one, as a script fills a list, and laid
// out (the first frame's work); tearing it down is not timed. The rows are bare windows, so the
// figure is the list's own cost per row. Argument: rows.
void BM_BuildList(benchmark::State& state) {
    Stage stage;
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        XSuperScrollView* list = XSuperScrollView::create();
        list->retain();
        list->setViewSize(engine::Size(400, kViewHeight));
        list->setDirection(en_SuperScrollview_Direction_V);
        for (int i = 0; i < n; ++i) {
            XWindow* row = XWindow::create();
            row->setContentSize(engine::Size(400, kItemHeight));
            list->addNodeToContainer(row);
        }
        benchmark::DoNotOptimize(list->getContentSize());
        state.PauseTiming();
        list->release();
        engine::AutoreleasePool::instance().drain();
        state.ResumeTiming();
    }
    state.counters["per_row"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BuildList)->Arg(200)->Arg(20000)->Unit(benchmark::kMillisecond);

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
