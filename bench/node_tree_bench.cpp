// One frame of the scene graph without drawing: a tree of 10,000 nodes (100 groups of 1 + 99 nodes
// under a scene) where every node has a per-frame update, a quarter run an endless move and a tenth
// have an interval timer; the frame is the director's (scheduler, actions, visit with a null
// renderer, pool drain). The limit is the same work done over a plain std::vector of the same
// transforms: the per-node update, the moves, and the local and world transform of each element.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/math/AffineTransform.h"
#include "engine/platform/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

constexpr int kGroups = 100;
constexpr int kPerGroup = 100;  // the group node and its 99 children
constexpr int kNodes = kGroups * kPerGroup;
constexpr float kDt = 1.0f / 60.0f;

class SpinningNode : public Node {
public:
    static SpinningNode* create() {
        SpinningNode* node = new SpinningNode();
        node->autorelease();
        return node;
    }
    void update(float dt) override { setRotation(getRotation() + 30.0f * dt); }
    void tick(float) { ++ticks; }
    int ticks = 0;
};

Scene* buildTree() {
    Scene* scene = Scene::create();
    int index = 0;
    auto setUp = [&index](SpinningNode* node) {
        node->setContentSize(Size(32, 32));
        node->setAnchorPoint(Point(0.5f, 0.5f));
        node->setPosition(static_cast<float>(index % 128) * 10, static_cast<float>(index / 128) * 9);
        node->setScale(1.0f + (index % 7) * 0.05f);
        node->scheduleUpdate();
        if (index % 4 == 0) {
            node->runAction(RepeatForever::create(Sequence::createWithTwoActions(
                MoveBy::create(1.0f, Point(20, 0)), MoveBy::create(1.0f, Point(-20, 0)))));
        }
        if (index % 10 == 0) node->schedule(schedule_selector(SpinningNode::tick), 0.25f);
        ++index;
    };
    for (int g = 0; g < kGroups; ++g) {
        SpinningNode* group = SpinningNode::create();
        scene->addChild(group);
        for (int c = 1; c < kPerGroup; ++c) {
            SpinningNode* child = SpinningNode::create();
            group->addChild(child);
            setUp(child);
        }
        setUp(group);
    }
    return scene;
}

void BM_NodeTreeFrame(benchmark::State& state) {
    Director& director = Director::instance();
    director.resetForTests(1280, 720, 1280, 720, ResolutionPolicy::ExactFit);
    director.runWithScene(buildTree());
    director.stepFrame(kDt);  // enters the scene: schedules and actions start running
    for (auto _ : state) director.stepFrame(kDt);
    state.counters["per_node"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kNodes,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    director.resetForTests(1280, 720, 1280, 720, ResolutionPolicy::ExactFit);
}
BENCHMARK(BM_NodeTreeFrame)->Unit(benchmark::kMicrosecond);

// The same transforms in a flat array, parents before children.
struct FlatNode {
    Point position, anchorInPoints;
    float scale = 1, rotation = 0;
    int parent = -1;
    bool moving = false;
    float moveElapsed = 0;
    float timerElapsed = 0;
    bool hasTimer = false;
    int ticks = 0;
    AffineTransform world;
};

void BM_FlatVectorFrame(benchmark::State& state) {
    std::vector<FlatNode> nodes;
    nodes.reserve(kNodes);
    for (int g = 0; g < kGroups; ++g) {
        const int groupIndex = static_cast<int>(nodes.size());
        for (int c = 0; c < kPerGroup; ++c) {
            const int index = static_cast<int>(nodes.size());
            FlatNode n;
            n.position = Point(static_cast<float>(index % 128) * 10, static_cast<float>(index / 128) * 9);
            n.anchorInPoints = Point(16, 16);
            n.scale = 1.0f + (index % 7) * 0.05f;
            n.parent = c == 0 ? -1 : groupIndex;
            n.moving = index % 4 == 0;
            n.hasTimer = index % 10 == 0;
            nodes.push_back(n);
        }
    }
    for (auto _ : state) {
        for (FlatNode& n : nodes) {
            if (n.moving) {
                // Two one-second legs of 20 points, back and forth.
                const float before = n.moveElapsed;
                n.moveElapsed = std::fmod(n.moveElapsed + kDt, 2.0f);
                auto offset = [](float t) { return t < 1.0f ? 20.0f * t : 20.0f * (2.0f - t); };
                n.position.x += offset(n.moveElapsed) - offset(before);
            }
            n.rotation += 30.0f * kDt;
            if (n.hasTimer && (n.timerElapsed += kDt) >= 0.25f) {
                n.timerElapsed -= 0.25f;
                ++n.ticks;
            }
        }
        for (FlatNode& n : nodes) {
            const float radians = -n.rotation * static_cast<float>(M_PI) / 180.0f;
            const float c = std::cos(radians), s = std::sin(radians);
            AffineTransform t;
            t.a = c * n.scale;
            t.b = s * n.scale;
            t.c = -s * n.scale;
            t.d = c * n.scale;
            t.tx = n.position.x - (t.a * n.anchorInPoints.x + t.c * n.anchorInPoints.y);
            t.ty = n.position.y - (t.b * n.anchorInPoints.x + t.d * n.anchorInPoints.y);
            n.world = n.parent < 0 ? t : t.then(nodes[static_cast<size_t>(n.parent)].world);
        }
        benchmark::DoNotOptimize(nodes.data());
        benchmark::ClobberMemory();
    }
    state.counters["per_node"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kNodes,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FlatVectorFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
