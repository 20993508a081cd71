// Widget benchmarks.
//  * Building a screen of 1,000 mixed widgets (buttons, labels, pictures, progress bars, radio
//    groups and colour labels) from a layout file, beside a plain TinyXML parse and walk of the same
//    file: goal at most 2 times the parse and walk (BM_BuildWidgetScreen / BM_ParseAndWalkWidgets).
//    The same at 10,000 widgets: the cost per widget must not grow with the screen.
//  * One headless frame of that screen (the director's visit of the whole tree), beside bare draws
//    of the same sprites and glyph textures straight to the same renderer: goal at most 1.3 times
//    (BM_DrawWidgetScreen / BM_BareDrawWidgetScreen).
// Run from the source tree's root or anywhere: the fixture images come by absolute path.
#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameClient/shell/ClientSubsystems.h"
#include "GameClient/ui/CWndSysHelper.h"
#include "GameClient/ui/CXmlParser.h"
#include "GameClient/ui/XDesktop.h"
#include "GameClient/ui/XMainWnd.h"
#include "LayoutParse.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/render/headless/HeadlessRenderer.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

// `count` widgets in a 1280 x 720 screen: a cycle of eight kinds.
std::string widgetLayout(int count) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<windows>\n";
    xml += "<screen id=\"1\" rect=\"0,0,1280,720\" plist=\"\">\n";
    for (int i = 0; i < count; ++i) {
        const std::string id = std::to_string(i + 1);
        const std::string at = std::to_string((i * 53) % 1160) + "," + std::to_string((i * 29) % 680);
        switch (i % 8) {
            case 0:
                xml +=
                    "<button id=\"" + id + "\" rect=\"" + at +
                    ",120,40\" caption=\"Go\" upimg=\"img/up.png\" downimg=\"img/down.png\" fontsize=\"20\" "
                    "fontcolor=\"255,255,255\"/>\n";
                break;
            case 1:
                xml += "<label id=\"" + id + "\" rect=\"" + at +
                       ",120,30\" caption=\"Gold 3400\" fontsize=\"20\" fontcolor=\"255,220,0\"/>\n";
                break;
            case 2:
                xml += "<staticbitmap id=\"" + id + "\" rect=\"" + at +
                       ",40,20\" src=\"img/pic.png\" alignment=\"1\"/>\n";
                break;
            case 3:
                xml += "<progressbar id=\"" + id + "\" rect=\"" + at +
                       ",200,20\" src=\"img/bar_bg.png\" imgup=\"img/bar_fill.png\" curvalue=\"40\" "
                       "fontsize=\"14\"/>\n";
                break;
            case 4:
                xml +=
                    "<wradios id=\"" + id + "\" rect=\"" + at +
                    ",200,20\" direction=\"1\" radionum=\"2\" distance=\"80\" selectimg=\"img/radio_on.png\" "
                    "unselectimg=\"img/radio_off.png\" selected=\"0\" text=\"On,Off\"/>\n";
                break;
            case 5:
                xml += "<colorlabel id=\"" + id + "\" rect=\"" + at +
                       ",100,30\" text=\"20,255,0,0,Arial|Hot now\"/>\n";
                break;
            case 6:
                xml += "<label id=\"" + id + "\" rect=\"" + at +
                       ",120,30\" caption=\"1234\" fontfile=\"digits.fnt\" fontscale=\"1.5\"/>\n";
                break;
            default:
                xml += "<button id=\"" + id + "\" rect=\"" + at +
                       ",120,40\" caption=\"Ok\" upimg=\"img/up.png\" downimg=\"img/up.png\" "
                       "disableimg=\"img/up.png\"/>\n";
                break;
        }
    }
    xml += "</screen>\n</windows>\n";
    return xml;
}

// The layout file of `count` widgets, written once.
const std::string& layoutPath(int count) {
    static std::map<int, std::string> paths;
    std::string& path = paths[count];
    if (path.empty()) {
        path = "/tmp/widgets_bench_window_" + std::to_string(count) + ".xml";
        std::FILE* out = std::fopen(path.c_str(), "wb");
        const std::string xml = widgetLayout(count);
        std::fwrite(xml.data(), 1, xml.size(), out);
        std::fclose(out);
    }
    return path;
}

constexpr int kDrawnWidgets = 1000;

constexpr int kWidth = 1280, kHeight = 720;

// The director with a headless renderer, a running scene and the widget fixtures as resources.
struct Stage {
    std::unique_ptr<engine::HeadlessRenderer> renderer;
    engine::Scene* scene = nullptr;
    XDesktop* desktop = nullptr;

    Stage() {
        engine::setLogMinimumPriority(engine::LogPriority::Error);
        engine::FileUtils& files = engine::FileUtils::instance();
        files.setDefaultResourceRootPath(std::string(GAME_SOURCE_DIR) + "/tests/data/widgets/");
        files.setSearchPaths({""});
        engine::Director& d = engine::Director::instance();
        d.resetForTests(kWidth, kHeight, kWidth, kHeight, engine::ResolutionPolicy::ExactFit);
        registerClientSubsystems();
        renderer = engine::HeadlessRenderer::create(kWidth, kHeight);
        d.setRenderer(renderer.get());
        scene = engine::Scene::create();
        d.runWithScene(scene);
        desktop = XDesktop::Create();
        scene->addChild(desktop);
        d.stepFrame(1.0f / 60);
    }
    ~Stage() {
        engine::Director::instance().resetForTests();
        renderer.reset();
    }
    XMainWnd* build(int count = kDrawnWidgets) {
        CXmlParser parser;
        parser.LoadXmlFile(layoutPath(count).c_str(), TIXML_ENCODING_UTF8);
        XMainWnd* screen = XMainWnd::create();
        if (!screen->Create(&g_WndSysHelper, desktop, parser.GetNodeByProp("id", "1"))) return nullptr;
        return screen;
    }
};

// Siblings are handled by the loop and children by recursion, so the stack grows with the nesting
// depth and not with the 1,000 widgets. The bench layout gives 1,002: the windows element, the
// screen and its widgets.
size_t walk(const TiXmlElement* element) {
    size_t seen = 0;
    for (const TiXmlElement* e = element; e; e = e->NextSiblingElement()) {
        // Read every attribute once, as any builder has to.
        for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next())
            benchmark::DoNotOptimize(a->Value());
        seen += 1 + walk(e->FirstChildElement());
    }
    return seen;
}

void BM_ParseAndWalkWidgets(benchmark::State& state) {
    Stage stage;
    size_t elements = 0;
    const std::string& path = layoutPath(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TiXmlDocument document;
        parseAsTheBuilderDoes(path, &document);
        elements = walk(document.FirstChildElement());
        benchmark::DoNotOptimize(elements);
    }
    state.counters["elements"] = static_cast<double>(elements);
}
BENCHMARK(BM_ParseAndWalkWidgets)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_BuildWidgetScreen(benchmark::State& state) {
    Stage stage;
    size_t widgets = 0;
    layoutPath(static_cast<int>(state.range(0)));  // written before the timing
    for (auto _ : state) {
        XMainWnd* screen = stage.build(static_cast<int>(state.range(0)));
        if (!screen) {
            state.SkipWithError("the screen did not build");
            break;
        }
        state.PauseTiming();
        widgets = screen->getChildrenCount();
        screen->removeFromParentAndCleanup(true);
        // Each build starts without the label pictures of the last one (those it shares within
        // itself are its own); fonts and rendered glyphs stay, as they do in a running client.
        engine::LabelTTF::setSharedPictureBudget(0);
        engine::LabelTTF::setSharedPictureBudget(engine::LabelTTF::kDefaultSharedPictureBudget);
        engine::AutoreleasePool::instance().drain();
        state.ResumeTiming();
    }
    state.counters["widgets"] = static_cast<double>(widgets);
}
BENCHMARK(BM_BuildWidgetScreen)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DrawWidgetScreen(benchmark::State& state) {
    Stage stage;
    if (!stage.build()) state.SkipWithError("the screen did not build");
    // An untimed frame after the build takes whatever work the first drawing of the new widgets
    // needs, so the loop measures repeated frames.
    engine::Director::instance().stepFrame(1.0f / 60);
    for (auto _ : state) engine::Director::instance().stepFrame(1.0f / 60);
    state.counters["quads"] = stage.renderer->getStats().quads;
}
BENCHMARK(BM_DrawWidgetScreen)->Unit(benchmark::kMillisecond);

// What the frame draws, collected once: every visible sprite (images and TTF labels) as a quad with
// its world transform, and every bitmap-font label (its glyphs) with its world transform.
struct Drawable {
    engine::TexturedQuad quad;
    // Selects the kind of drawable: when set, the label draws itself and quad is unused; when
    // null, quad is drawn.
    engine::LabelBMFont* glyphs = nullptr;
    engine::AffineTransform transform;
};

// Walks depth first, recording a parent before its children. An invisible node hides its whole
// subtree, while a sprite without a texture is left out but its children are still visited.
void collect(engine::Node* node, std::vector<Drawable>* out) {
    if (!node->isVisible()) return;
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
        if (sprite->getTexture()) {
            Drawable d;
            d.quad.texture = sprite->getTexture();
            d.quad.textureRectPx = sprite->getTextureRect();
            d.quad.localRect = sprite->getQuadRect();
            d.quad.tint = engine::Color4B(sprite->getDisplayedColor(), sprite->getDisplayedOpacity());
            d.quad.flipX = sprite->isFlipX();
            // Working out the world transform here keeps that cost out of the timed loop, which
            // reuses the stored result.
            d.transform = sprite->nodeToWorldTransform();
            out->push_back(d);
        }
    } else if (auto* label = dynamic_cast<engine::LabelBMFont*>(node)) {
        Drawable d;
        d.glyphs = label;
        d.transform = label->nodeToWorldTransform();
        out->push_back(d);
    }
    for (engine::Node* child : node->getChildren()) collect(child, out);
}

void BM_BareDrawWidgetScreen(benchmark::State& state) {
    Stage stage;
    if (!stage.build()) state.SkipWithError("the screen did not build");
    engine::Director::instance().stepFrame(1.0f / 60);
    std::vector<Drawable> drawables;
    // Starts at the scene rather than the screen, so anything visible outside the screen is
    // collected as well.
    collect(stage.scene, &drawables);
    engine::Renderer* renderer = stage.renderer.get();
    for (auto _ : state) {
        // The loop drives the renderer directly instead of stepping the director, so the gap to
        // BM_DrawWidgetScreen is the cost of the frame around the draws, such as visiting the
        // tree.
        renderer->beginFrame(engine::Color4B(0, 0, 0, 255));
        for (const Drawable& d : drawables) {
            if (d.glyphs)
                d.glyphs->draw(renderer, d.transform);
            else
                renderer->drawQuad(d.quad, d.transform);
        }
        renderer->endFrame();
    }
    // Both draw benchmarks report this counter; their times compare fairly when the two values
    // agree.
    state.counters["quads"] = renderer->getStats().quads;
}
BENCHMARK(BM_BareDrawWidgetScreen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
