// Draws what a phone screen holds (sprites upright, flipped, scaled, turned by a quarter and by a
// little, several far bigger than their picture, some with values no frame can show; labels in
// Latin and Chinese; a screen and a general window built from a layout) on the headless renderer at the given
// frame sizes, and checks a few pixels of each. Built in the release configuration too, where faults that the
// sanitizers' memory layout hides crash.
// Usage: render_smoke RESOURCES WxH...
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "GameClient/shell/ClientSubsystems.h"
#include "GameClient/ui/CWndSysHelper.h"
#include "GameClient/ui/CXmlParser.h"
#include "GameClient/ui/XDesktop.h"
#include "GameClient/ui/XGeneralWindow.h"
#include "GameClient/ui/XMainWnd.h"
#include "engine/platform/Director.h"
#include "engine/render/headless/HeadlessRenderer.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

// The ids are the keys drawAt looks up: 900 is the screen, whose containers are built one by one,
// and 810 the general window. The window's nine cells cut an 800 x 480 picture into 8-pixel
// corners and edges: the right column starts at 792 (792 + 8 = 800), the bottom row at 472 (472 +
// 8 = 480).
const char* kLayout = R"(<windows>
    <screen id="900" rect="0,0,1280,720" caption="smoke">
        <container id="1" rect="40,40,800,480" src="img/panel.png"/>
        <container id="2" rect="80,80,160,48" src="img/button.png" zorder="1"/>
    </screen>
    <general id="810" zorder="3" rect="700,300,500,360" src="img/panel.png"
             lefttop="0,0,8,8" top="8,0,8,8" righttop="792,0,8,8"
             left="0,8,8,8" centre="8,8,8,8" right="792,8,8,8"
             leftdown="0,472,8,8" down="8,472,8,8" rightdown="792,472,8,8"/>
</windows>)";

// The result is false in every case, so a caller can report and leave in one statement. The
// message carries the frame size because one run may cover several.
bool fail(const char* what, int w, int h) {
    std::fprintf(stderr, "render_smoke %dx%d: %s\n", w, h, what);
    return false;
}

// Gives null, with nothing added to the scene, when the picture can't be made; callers check
// before they touch the sprite.
engine::Sprite* addSprite(engine::Scene* scene, float x, float y) {
    engine::Sprite* s = engine::Sprite::create("img/panel.png");
    if (s) {
        s->setPosition(x, y);
        scene->addChild(s);
    }
    return s;
}

bool drawAt(int w, int h) {
    engine::Director& director = engine::Director::instance();
    // Only the frame size changes from call to call. The design space stays 1280 x 720, so the
    // positions below hold for each frame.
    director.resetForTests(static_cast<float>(w), static_cast<float>(h), 1280, 720);
    registerClientSubsystems();
    std::unique_ptr<engine::HeadlessRenderer> renderer = engine::HeadlessRenderer::create(w, h);
    if (!renderer) return fail("no renderer", w, h);
    director.setRenderer(renderer.get());
    engine::Scene* scene = engine::Scene::create();
    director.runWithScene(scene);
    director.stepFrame(1.0f / 60);

    XDesktop* desktop = XDesktop::Create();
    scene->addChild(desktop);
    CXmlParser parser;
    if (!parser.Parse(kLayout, TIXML_ENCODING_UTF8)) return fail("layout does not parse", w, h);
    XMainWnd* screen = XMainWnd::create();
    desktop->addChild(screen);
    TiXmlElement* screenElement = parser.GetNodeByProp("id", "900");
    // The screen takes its own properties from its element first; the loop below then hangs one
    // window under it per child element.
    g_WndSysHelper.CreateMainWndProperty(screen, screenElement);
    for (TiXmlElement* child = screenElement->FirstChildElement(); child; child = child->NextSiblingElement())
        if (!g_WndSysHelper.CreateXWindow(screen, child)) return fail("screen child not built", w, h);
    XGeneralWindow* general = XGeneralWindow::create();
    // This window's parent is the desktop, not the screen, so the two are siblings.
    if (!general->Create(&g_WndSysHelper, desktop, parser.GetNodeByProp("id", "810")))
        return fail("general window not built", w, h);

    // The indices matter below. Sprites 0, 3, 5 and 6 share the centre (640, 360), and 0 stays
    // plain, so the centre is covered whatever becomes of the transformed ones.
    engine::Sprite* sprites[] = {addSprite(scene, 640, 360),  addSprite(scene, 300, 200),
                                 addSprite(scene, 900, 500),  addSprite(scene, 640, 360),
                                 addSprite(scene, 1100, 100), addSprite(scene, 640, 360),
                                 addSprite(scene, 640, 360)};
    for (engine::Sprite* s : sprites)
        if (!s) return fail("no sprite", w, h);
    sprites[1]->setFlipX(true);
    sprites[2]->setScale(2.5f);
    sprites[3]->setRotation(20);
    sprites[3]->setScale(1.8f);
    sprites[4]->setScale(0.3f);
    sprites[4]->setFlipY(true);
    sprites[5]->setRotation(90);
    sprites[5]->setScale(2.5f);
    // Nearly upright but not quite: the edges slope by a fraction of a degree, so the quad isn't
    // aligned with the pixel grid.
    sprites[6]->setRotation(0.3f);
    sprites[6]->setScale(2.5f);
    // Values no frame can show, and huge ones that can be placed: below the rest, left out or cut
    // to the frame.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // The rows mix NaN and infinity with finite values beyond a 32-bit int, such as 1e10 and -3e9
    // against a limit of about 2.1e9. Converting such a float straight to int is undefined in C++.
    // The 1e5 rows can be placed, but reach far past the frame.
    const struct {
        float x, y, scaleX, scaleY, rotation;
    } hostile[] = {{640, 360, nan, nan, 0},   {640, 360, inf, inf, 0},     {nan, 100, 1, 1, 0},
                   {640, 360, 1, 1, nan},     {1e10f, 100, 1, 1, 0},       {1e10f, 100, 1, 1, 90},
                   {-3e9f, 3e9f, 1, 1, 20},   {640, 360, 1e30f, 1e30f, 0}, {640, 360, 1e12f, 1e12f, 90},
                   {640, 360, 1e5f, 1e5f, 0}, {640, 360, 1e5f, 1e5f, 20},  {640, 360, 1e5f, 1e5f, 90}};
    for (const auto& bad : hostile) {
        engine::Sprite* s = addSprite(scene, bad.x, bad.y);
        if (!s) return fail("no sprite", w, h);
        // At the other sprites' order, the copies enlarged around the centre could hide what the
        // centre check is meant to see.
        s->setZOrder(-1);
        s->setScaleX(bad.scaleX);
        s->setScaleY(bad.scaleY);
        s->setRotation(bad.rotation);
    }
    // Each label has its own text and size: 24, 32 and so on up to 64, stepping from (200, 650) to
    // (950, 450).
    for (int i = 0; i < 6; ++i) {
        engine::LabelTTF* label =
            engine::LabelTTF::create("Velmora · 客户端 " + std::to_string(i), "Marker Felt", 24.0f + i * 8);
        if (!label) return fail("no label", w, h);
        label->setPosition(engine::Point(200.0f + i * 150, 650.0f - i * 40));
        scene->addChild(label);
    }
    // Only the last of these frames is read back; the earlier ones just have to be drawn without a
    // crash.
    for (int i = 0; i < 5; ++i) director.stepFrame(1.0f / 60);

    std::vector<engine::Color4B> pixels;
    int fw = 0, fh = 0;
    // The sizes are compared only after a successful read. The index below relies on them: at 1280
    // x 720 the centre is element 360 * 1280 + 640 = 461440.
    if (!renderer->readPixels(&pixels, &fw, &fh) || fw != w || fh != h)
        return fail("frame not readable", w, h);
    // The frame's centre lies under the panels: not the clear colour.
    const engine::Color4B& centre = pixels[static_cast<size_t>(h / 2) * w + w / 2];
    if (centre.r == 0 && centre.g == 0 && centre.b == 0) return fail("nothing drawn at the centre", w, h);
    // Must come before the return: the director was given a raw pointer, and the unique_ptr
    // destroys the renderer when this function ends.
    director.resetForTests();
    std::printf("render_smoke %dx%d: ok\n", w, h);
    return true;
}

}  // namespace

// Exit codes: 0 when all sizes pass, 1 when at least one fails, 2 for a bad command line.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: render_smoke RESOURCES WxH...\n");
        return 2;
    }
    engine::FileUtils& files = engine::FileUtils::instance();
    files.setDefaultResourceRootPath(std::string(argv[1]) + "/");
    files.setSearchPaths({""});
    bool ok = true;
    for (int i = 2; i < argc; ++i) {
        int w = 0, h = 0;
        // "1280x720" fills both numbers and gives 2; "1280" alone gives 1 and ends the run at
        // once, whatever earlier sizes gave.
        if (std::sscanf(argv[i], "%dx%d", &w, &h) != 2) {
            std::fprintf(stderr, "render_smoke: bad size \"%s\"\n", argv[i]);
            return 2;
        }
        // drawAt stands to the left of && so that it still runs after a failed size; the other way
        // round, the first failure would skip the rest.
        ok = drawAt(w, h) && ok;
    }
    return ok ? 0 : 1;
}
