// Window system benchmarks.
//  * Building a screen of 1,000 windows from a layout file (parse, validation, windows, stock
//    attributes) beside a plain TinyXML parse and walk of the same file: the build should cost at
//    most 3 times the parse and walk (BuildScreen / ParseAndWalk in the counters).
//  * One touch (began, moved, ended) routed from the desktop through a tree 10 levels deep with 50
//    sibling windows per level, beside a hand-written hit-test walk of the same tree (the work any
//    router has to do: convert the point and test 50 rectangles per level).
#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <cstdio>
#include <string>
#include <vector>

#include "GameClient/shell/ClientSubsystems.h"
#include "GameClient/ui/CWndSysHelper.h"
#include "GameClient/ui/CXmlParser.h"
#include "GameClient/ui/XContainer.h"
#include "GameClient/ui/XDesktop.h"
#include "GameClient/ui/XMainWnd.h"
#include "LayoutParse.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/platform/Director.h"
#include "engine/resources/FileUtils.h"

namespace {

// One screen: 50 containers of 19 containers each, 1,000 windows with the screen's direct
// children counted, every one with the usual attributes.
std::string screenLayout() {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<windows>\n";
    xml += "<screen id=\"1\" rect=\"0,0,1280,720\" zoom=\"1\" caption=\"bench\">\n";
    int id = 1;
    for (int group = 0; group < 50; ++group) {
        xml += "  <container id=\"" + std::to_string(id++) + "\" zorder=\"" + std::to_string(group % 3) +
               "\" rect=\"" + std::to_string(group * 20) + ",0,20,720\" caption=\"group\">\n";
        for (int i = 0; i < 19; ++i)
            xml += "    <container id=\"" + std::to_string(id++) + "\" rect=\"0," + std::to_string(i * 30) +
                   ",20,30\" visible=\"1\" enabled=\"1\"/>\n";
        xml += "  </container>\n";
    }
    xml += "</screen>\n</windows>\n";
    return xml;
}

const std::string& layoutPath() {
    static std::string path = [] {
        std::string file = "/tmp/ui_bench_window.xml";
        std::FILE* out = std::fopen(file.c_str(), "wb");
        const std::string xml = screenLayout();
        std::fwrite(xml.data(), 1, xml.size(), out);
        std::fclose(out);
        return file;
    }();
    return path;
}

void setUpDirector() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::Director::instance().resetForTests(1280, 720, 1280, 720);
    registerClientSubsystems();
    // Debug lines (the builder writes some per screen) would time the log, not the work.
    engine::setLogMinimumPriority(engine::LogPriority::Warn);
}

size_t walk(const TiXmlElement* element) {
    size_t seen = 0;
    for (const TiXmlElement* e = element; e; e = e->NextSiblingElement()) {
        // Read what the builder reads, so the walk touches the same attributes.
        int value = 0;
        e->QueryIntAttribute("id", &value);
        e->QueryIntAttribute("zorder", &value);
        benchmark::DoNotOptimize(e->Attribute("rect"));
        benchmark::DoNotOptimize(e->Attribute("caption"));
        seen += 1 + walk(e->FirstChildElement());
    }
    return seen;
}

void BM_ParseAndWalk(benchmark::State& state) {
    const std::string& path = layoutPath();
    size_t elements = 0;
    for (auto _ : state) {
        TiXmlDocument document;
        parseAsTheBuilderDoes(path, &document);
        elements = walk(document.FirstChildElement());
        benchmark::DoNotOptimize(elements);
    }
    state.counters["elements"] = static_cast<double>(elements);
}
BENCHMARK(BM_ParseAndWalk)->Unit(benchmark::kMicrosecond);

void BM_BuildScreen(benchmark::State& state) {
    setUpDirector();
    const std::string& path = layoutPath();
    XDesktop* desktop = XDesktop::Create();
    desktop->retain();
    size_t windows = 0;
    for (auto _ : state) {
        CXmlParser parser;
        parser.LoadXmlFile(path.c_str(), TIXML_ENCODING_UTF8);
        XMainWnd* screen = XMainWnd::create();
        if (!screen->Create(&g_WndSysHelper, desktop, parser.GetNodeByProp("id", "1")))
            state.SkipWithError("the screen did not build");
        state.PauseTiming();
        windows = 1;
        for (engine::Node* group : screen->getChildren()) windows += 1 + group->getChildrenCount();
        desktop->removeChild(screen, true);
        engine::AutoreleasePool::instance().drain();
        state.ResumeTiming();
    }
    state.counters["windows"] = static_cast<double>(windows);
    desktop->release();
    engine::AutoreleasePool::instance().drain();
}
BENCHMARK(BM_BuildScreen)->Unit(benchmark::kMicrosecond);

// A tree 10 levels deep, 50 windows per level; the touched path runs through the first sibling of
// every level, which hit-testing (topmost first) reaches last: every level tests all 50.
struct TouchTree {
    XDesktop* desktop = nullptr;
    XMainWnd* screen = nullptr;
    std::vector<std::vector<XWindow*>> levels;
};

TouchTree buildTouchTree() {
    TouchTree tree;
    tree.desktop = XDesktop::Create();
    tree.desktop->retain();
    tree.screen = XMainWnd::create();
    tree.desktop->addChild(tree.screen);
    tree.screen->SetWindowPos(engine::Rect(0, 0, 1280, 720));
    XWindow* parent = tree.screen;
    for (int level = 0; level < 10; ++level) {
        std::vector<XWindow*> siblings;
        const float size = 600.0f - level * 50.0f;
        for (int i = 0; i < 50; ++i) {
            XContainer* child = XContainer::create();
            parent->addChild(child, 0, i);
            // Siblings other than the first lie beside the touch point.
            const float x = i == 0 ? 10.0f : 700.0f + i;
            child->SetWindowPos(engine::Rect(x, 10, size, size));
            siblings.push_back(child);
        }
        tree.levels.push_back(siblings);
        parent = siblings.front();
    }
    return tree;
}

void BM_TouchThroughTree(benchmark::State& state) {
    setUpDirector();
    TouchTree tree = buildTouchTree();
    engine::Touch* touch = new engine::Touch();
    const engine::Point view = engine::Director::instance().convertToUI(engine::Point(120, 120));
    touch->setTouchInfo(1, view.x, view.y);
    for (auto _ : state) {
        tree.desktop->touchBegan(touch, nullptr);
        tree.desktop->touchMoved(touch, nullptr);
        tree.desktop->touchEnded(touch, nullptr);
    }
    touch->release();
    tree.desktop->release();
    engine::AutoreleasePool::instance().drain();
}
BENCHMARK(BM_TouchThroughTree)->Unit(benchmark::kNanosecond);

// The peer: the same three passes of hit tests written by hand over the same tree, carrying the
// point down one level at a time (into the screen's space once, then each child's own inverse).
void BM_HandWrittenHitTest(benchmark::State& state) {
    setUpDirector();
    TouchTree tree = buildTouchTree();
    const engine::Point point(120, 120);
    for (auto _ : state) {
        for (int pass = 0; pass < 3; ++pass) {
            engine::Node* hit = nullptr;
            engine::Point local = tree.screen->convertToNodeSpace(point);
            for (const std::vector<XWindow*>& siblings : tree.levels) {
                for (size_t i = siblings.size(); i-- > 0;) {
                    const engine::Point inChild = siblings[i]->parentToNodeTransform().apply(local);
                    const engine::Size& size = siblings[i]->getContentSize();
                    if (engine::Rect(0, 0, size.width, size.height).containsPoint(inChild)) {
                        hit = siblings[i];
                        local = inChild;
                        break;
                    }
                }
            }
            benchmark::DoNotOptimize(hit);
        }
    }
    tree.desktop->release();
    engine::AutoreleasePool::instance().drain();
}
BENCHMARK(BM_HandWrittenHitTest)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
