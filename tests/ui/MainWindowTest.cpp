// Main and general windows: the nine-slice background (geometry and a drawn frame), touch handling
// of screens and general windows, frame lists and textures released with the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "GameClient/ui/CBackgroundTiles.h"
#include "GameClient/ui/CWndMgr.h"
#include "GameClient/ui/CWndSysHelper.h"
#include "GameClient/ui/CXmlParser.h"
#include "GameClient/ui/XGeneralWindow.h"
#include "GameClient/ui/XMainWnd.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/input/Touch.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/DirectorFixture.h"
#include "support/LogCapture.h"
#include "support/RenderFixture.h"
#include "support/TestPaths.h"
#include "ui/UiTestSupport.h"

namespace {

// Corner sprites and the tiles of tiled areas are reduced to this one form, in whole numbers, so
// that tests can compare them exactly. The z tells the layers apart: the tests find corners at 0,
// edges at -1 and the centre at -2.
struct Tile {
    int x, y, w, h, z;
};

// The tiles of a general window's background (corner sprites and the tiles of the tiled areas), as
// (position, shown size, z).
std::vector<Tile> tilesOf(XGeneralWindow* window) {
    std::vector<Tile> tiles;
    for (engine::Node* node : window->getChildren()) {
        // A tiled area is one node that holds many tiles, so each of its tiles is listed with the
        // z of the area.
        if (auto* area = dynamic_cast<CBackgroundTiles*>(node)) {
            for (const CBackgroundTiles::Tile& t : area->GetTiles())
                tiles.push_back({t.x, t.y, t.w, t.h, area->getZOrder()});
            continue;
        }
        auto* sprite = dynamic_cast<engine::Sprite*>(node);
        // Children that are neither tiled areas nor sprites, such as inner windows, are no part of
        // the background and are left out.
        if (!sprite) continue;
        // The size of the texture rect stands for the shown size, which holds as long as the
        // sprite is not scaled.
        const engine::Rect& rect = sprite->getTextureRect();
        tiles.push_back({static_cast<int>(sprite->getPositionX()), static_cast<int>(sprite->getPositionY()),
                         static_cast<int>(rect.size.width), static_cast<int>(rect.size.height),
                         sprite->getZOrder()});
    }
    return tiles;
}

// Picks one row of one layer, sorted from left to right so that an index is a column whatever
// order the children were added in. The z is needed because the top edge and the upper corners
// share the same y.
std::vector<Tile> select(const std::vector<Tile>& tiles, int y, int z) {
    std::vector<Tile> row;
    for (const Tile& t : tiles)
        if (t.y == y && t.z == z) row.push_back(t);
    std::sort(row.begin(), row.end(), [](const Tile& a, const Tile& b) { return a.x < b.x; });
    return row;
}

// Keeps the parsed layout file in the fixture, so the elements handed to Create() stay valid for
// the whole test.
class GeneralWindowTest : public DesktopFixture {
protected:
    // The base fixture is set up first because it provides the desktop the windows are built on. A
    // failed ASSERT here keeps the test body from running, so no test works on an empty parser.
    void SetUp() override {
        DesktopFixture::SetUp();
        ASSERT_TRUE(parser.LoadXmlFile(CWndMgr::kLayoutFile, 1));
    }
    XGeneralWindow* build(const char* id) {
        XGeneralWindow* window = XGeneralWindow::create();
        // An EXPECT and not an ASSERT: a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(window->Create(&g_WndSysHelper, desktop, parser.GetNodeByProp("id", id)));
        return window;
    }
    CXmlParser parser;
};

// The pieces are 10 x 10, so between the corners 80 x 40 remain: 8 columns and 4 rows, with no
// tile to cut. y grows upwards, which puts the upper corners at 60 - 10 = 50.
TEST_F(GeneralWindowTest, NineSliceFillsA100By60Window) {
    XGeneralWindow* window = build("810");
    EXPECT_EQ(window->getTag(), 810);
    EXPECT_EQ(window->getZOrder(), 3);
    EXPECT_EQ(window->GetWindowRect(), engine::Rect(100, 100, 100, 60));
    const std::vector<Tile> tiles = tilesOf(window);
    // Corners keep their distance from the image's edges.
    const std::vector<Tile> topCorners = select(tiles, 50, 0);
    ASSERT_EQ(topCorners.size(), 2u);
    EXPECT_EQ(topCorners[0].x, 0);
    EXPECT_EQ(topCorners[1].x, 90);
    EXPECT_EQ(select(tiles, 0, 0).size(), 2u);
    // The top edge: 8 tiles of 10 from x = 10, the last ending exactly at 90.
    const std::vector<Tile> top = select(tiles, 50, -1);
    ASSERT_EQ(top.size(), 8u);
    for (size_t i = 0; i < top.size(); ++i) {
        EXPECT_EQ(top[i].x, 10 + 10 * static_cast<int>(i));
        EXPECT_EQ(top[i].w, 10);
    }
    EXPECT_EQ(select(tiles, 0, -1).size(), 8u);  // the bottom edge
    // Left and right edges at y = 40, 30, 20, 10 and a centre of 8 x 4 tiles.
    for (int y : {40, 30, 20, 10}) {
        EXPECT_EQ(select(tiles, y, -1).size(), 2u) << y;
        EXPECT_EQ(select(tiles, y, -2).size(), 8u) << y;
    }
    // Four corners, 8 tiles each for top and bottom, 4 each for left and right, and 8 x 4 = 32 for
    // the centre make 60.
    EXPECT_EQ(tiles.size(), 4u + 8 + 8 + 4 + 4 + 32 + 0u);
    engine::Rect pieces[XGeneralWindow::kPieceCount];
    for (int i = 0; i < XGeneralWindow::kPieceCount; ++i)
        pieces[i] = window->GetPieceRect(static_cast<XGeneralWindow::Piece>(i));
    // The count is worked out from the sizes alone, without building anything, and must agree with
    // the 60 tiles found in the window. The 30 x 30 is the size of the image.
    EXPECT_EQ(XGeneralWindow::CountBackgroundTiles(engine::Size(100, 60), engine::Size(30, 30), pieces), 60);
}

// Between the corners 105 - 20 = 85 remain: eight whole tiles reach x = 90, and the ninth has only
// the 5 up to the right corner at 95.
TEST_F(GeneralWindowTest, NineSliceCutsTheLastTileOfA105WideWindow) {
    XGeneralWindow* window = build("811");
    const std::vector<Tile> top = select(tilesOf(window), 50, -1);
    ASSERT_EQ(top.size(), 9u);
    EXPECT_EQ(top[8].x, 90);
    EXPECT_EQ(top[8].w, 5);  // cut to the gap before the right corner, left part kept
    const std::vector<Tile> topCorners = select(tilesOf(window), 50, 0);
    ASSERT_EQ(topCorners.size(), 2u);
    EXPECT_EQ(topCorners[1].x, 95);
    // Centre columns are cut the same way.
    const std::vector<Tile> centre = select(tilesOf(window), 40, -2);
    ASSERT_EQ(centre.size(), 9u);
    EXPECT_EQ(centre[8].w, 5);
}

// The height between the corners is 65 - 20 = 45, which is no multiple of 10. The edge is laid
// from the top down, so the remainder falls on the lowest tile.
TEST_F(GeneralWindowTest, TallWindowsCutTheLowestEdgeTileFromBelow) {
    XGeneralWindow* window = XGeneralWindow::create();
    desktop->addChild(window);
    window->SetWindowPos(engine::Rect(0, 0, 30, 65));
    window->SetImageFile("img/nine30.png");
    // The position in the array is the value of the Piece enum, so the order matters: entry 2 is
    // the left edge and entry 3 the top edge. Each rect is one cell of the 30 x 30 image.
    const engine::Rect pieces[9] = {{0, 0, 10, 10},   {0, 20, 10, 10},  {0, 10, 10, 10},
                                    {10, 0, 10, 10},  {20, 0, 10, 10},  {20, 10, 10, 10},
                                    {20, 20, 10, 10}, {10, 20, 10, 10}, {10, 10, 10, 10}};
    for (int i = 0; i < 9; ++i) window->SetPieceRect(static_cast<XGeneralWindow::Piece>(i), pieces[i]);
    ASSERT_TRUE(window->BackGroundSlicer());
    // Left edge from y = 45 down: 45, 35, 25, 15, and the fifth (at 5) cut to 5 high and moved to 10.
    std::vector<Tile> left;
    // Only the left edge has x = 0 in layer -1, since the top and bottom edges start at 10. The
    // tiles keep the order in which the slicer made them, so back() is the lowest one.
    for (const Tile& t : tilesOf(window))
        if (t.x == 0 && t.z == -1) left.push_back(t);
    ASSERT_EQ(left.size(), 5u);
    // Uncut, the fifth tile would cover 5 to 15 and run into the lower corner, which covers 0 to
    // 10. What remains is 10 to 15.
    EXPECT_EQ(left.back().y, 10);
    EXPECT_EQ(left.back().h, 5);
}

// A refusal must answer false and leave no child behind, so a window never ends up with half a
// background.
TEST_F(GeneralWindowTest, ASlicerRefusesUnusablePieces) {
    XGeneralWindow* window = XGeneralWindow::create();
    desktop->addChild(window);
    window->SetWindowPos(engine::Rect(0, 0, 100, 60));
    window->SetImageFile("img/nine30.png");
    LogCapture log;
    EXPECT_FALSE(window->BackGroundSlicer());  // every piece is empty
    window->SetImageFile("img/missing.png");
    EXPECT_FALSE(window->BackGroundSlicer());
    EXPECT_EQ(window->getChildrenCount(), 0u);
    // One-pixel pieces over a huge window would need millions of tiles.
    window->SetImageFile("img/nine30.png");
    for (int i = 0; i < 9; ++i)
        window->SetPieceRect(static_cast<XGeneralWindow::Piece>(i), engine::Rect(0, 0, 1, 1));
    // The centre alone would take 4998 x 4998 tiles, nearly 25 million, so the slicer has to
    // refuse before it builds them.
    window->SetWindowPos(engine::Rect(0, 0, 5000, 5000));
    EXPECT_FALSE(window->BackGroundSlicer());
    EXPECT_EQ(window->getChildrenCount(), 0u);
}

// The touch passes through two levels, from the general window to its child 1 and on to the probe
// inside that child. The counts are in the order began, moved, ended, cancelled.
TEST_F(GeneralWindowTest, TouchesGoToTheChildUnderTheFinger) {
    XGeneralWindow* window = build("810");
    XWindow* inner = window->FindWindowByID(1);
    ASSERT_NE(inner, nullptr);
    RecordingWindow* probe = RecordingWindow::create(inner, 5, engine::Rect(0, 0, 30, 30));
    auto* touch = new engine::Touch();
    // A touch holds view coordinates, so the point goes from desktop to world to view. The window
    // starts at (100, 100), so (120, 120) is (20, 20) inside it and hits the 30 x 30 probe.
    const engine::Point view = director().convertToUI(desktop->convertToWorldSpace(engine::Point(120, 120)));
    touch->setTouchInfo(1, view.x, view.y);
    EXPECT_TRUE(window->OnTouchBegan(touch, nullptr));
    EXPECT_EQ(window->GetActiveWindow(), inner);
    window->OnTouchMove(touch, nullptr);
    EXPECT_TRUE(window->OnTouchEnded(touch, nullptr));
    EXPECT_EQ(probe->counts, (TouchCounts{1, 1, 1, 0}));
    // The cancel still reaches the probe although the touch has already ended.
    EXPECT_TRUE(window->OnTouchCancelled(touch, nullptr));  // the child's answer
    EXPECT_EQ(probe->counts.cancelled, 1);
    // The touch was made with new and never given to the pool, so the test has to drop its own
    // reference.
    touch->release();
}

class ScreenTest : public DesktopFixture {
protected:
    void SetUp() override {
        DesktopFixture::SetUp();
        // Registers how the manager makes screens 806 and 807. Plain main windows will do, as the
        // tests need no behaviour of their own from them.
        CWndMgr::AddScreenFactory(806, []() -> XMainWnd* { return new XMainWnd(); });
        CWndMgr::AddScreenFactory(807, []() -> XMainWnd* { return new XMainWnd(); });
    }
    // The desktop and its screens go first and the frame cache is emptied after them, so no frame
    // loaded by one test is left for the next.
    void TearDown() override {
        releaseDesktop();
        engine::SpriteFrameCache::instance().removeSpriteFrames();
        DirectorFixture::TearDown();
    }
    // Moves the one shared touch to a desktop point and returns it. Each call overwrites the last
    // position, so the result is meant to be used at once and not kept beside another.
    engine::Touch* at(float x, float y) {
        const engine::Point view = director().convertToUI(desktop->convertToWorldSpace(engine::Point(x, y)));
        touch->setTouchInfo(1, view.x, view.y);
        return touch;
    }
    CWndMgr manager;
};

// Closing is checked in both directions: a screen without a frame list must leave the frames of
// others alone, and the screen that has one must take all of its frames with it.
TEST_F(ScreenTest, ClosingAScreenRemovesItsFrameList) {
    ASSERT_NE(manager.CreateWnd(806), nullptr);
    ASSERT_NE(manager.CreateWnd(807), nullptr);  // no plist of its own
    // Drops the references the pool may still hold from creation, so that closing decides how long
    // the screens live.
    engine::AutoreleasePool::instance().drain();
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
    ASSERT_NE(frames.findSpriteFrame("ui_frame_b.png"), nullptr);

    LogCapture log;
    EXPECT_EQ(manager.CloseWnd(807), 1);
    // The pool is drained after closing as well, since a screen is only destroyed once its last
    // reference is gone.
    engine::AutoreleasePool::instance().drain();
    EXPECT_NE(frames.findSpriteFrame("ui_frame_b.png"), nullptr);  // an empty name removes nothing
    EXPECT_EQ(manager.CloseWnd(806), 1);
    engine::AutoreleasePool::instance().drain();
    EXPECT_EQ(frames.findSpriteFrame("ui_frame_a.png"), nullptr);
    EXPECT_EQ(frames.findSpriteFrame("ui_frame_b.png"), nullptr);
    // The destructor writes this line, which shows that screen 806 was really destroyed and not
    // just taken off the desktop.
    EXPECT_TRUE(log.contains("~XMainWnd()_______________________________________806,m_uReference = 0"));
}

TEST_F(ScreenTest, AMainWindowChildNeverBecomesTheActiveChild) {
    RecordingMainWnd* screen = RecordingMainWnd::create(desktop, 1, engine::Rect(0, 0, 1280, 720));
    auto* inner = new XMainWnd();
    inner->autorelease();
    screen->addChild(inner);
    inner->SetWindowPos(engine::Rect(0, 0, 100, 100));
    // The point lies inside the inner main window, yet the touch is not passed to it and nothing
    // becomes active.
    EXPECT_FALSE(screen->OnTouchBegan(at(50, 50), nullptr));
    EXPECT_EQ(screen->GetActiveWindow(), nullptr);
    EXPECT_EQ(screen->SetActiveWindow(inner), nullptr);
    EXPECT_EQ(screen->GetActiveWindow(), nullptr);

    // The button starts at x = 200, clear of the inner window that ends at 100, so the touch at
    // 250 can only hit the button.
    RecordingWindow* button = RecordingWindow::create(screen, 2, engine::Rect(200, 0, 100, 100));
    EXPECT_TRUE(screen->OnTouchBegan(at(250, 50), nullptr));  // the child's answer
    EXPECT_EQ(screen->GetActiveWindow(), button);
    screen->SetActiveWindow(nullptr);
    // The 1 comes from the touch that made the button active, the 0 from setting no active window.
    EXPECT_EQ(button->activations, std::vector<int>({1, 0}));  // a main window deactivates the old one
}

// With no child to answer, each phase of a touch gives false, even though the screen is the
// desktop's active window.
TEST_F(ScreenTest, ScreenTouchesWithoutAnActiveChild) {
    RecordingMainWnd* screen = RecordingMainWnd::create(desktop, 1, engine::Rect(0, 0, 1280, 720));
    desktop->SetActiveWindow(screen);
    EXPECT_FALSE(screen->OnTouchBegan(at(50, 50), nullptr));
    EXPECT_FALSE(screen->OnTouchMove(at(60, 50), nullptr));
    EXPECT_FALSE(screen->OnTouchEnded(at(60, 50), nullptr));
    EXPECT_FALSE(screen->OnTouchCancelled(at(60, 50), nullptr));
    EXPECT_EQ(screen->GetWindowType(), WT_MAINWND);
    screen->OnActivate(1);
    EXPECT_FALSE(screen->IsActive());  // OnActivate does nothing on a screen
}

TEST_F(ScreenTest, RemovingAScreenClearsTheDesktopsActiveWindow) {
    RecordingMainWnd* screen = RecordingMainWnd::create(desktop, 1, engine::Rect(0, 0, 1280, 720));
    RecordingWindow::create(screen, 2, engine::Rect(0, 0, 10, 10));
    desktop->SetActiveWindow(screen);
    // Removal drops the parent's reference. The extra one keeps the screen alive so that it can be
    // examined afterwards.
    screen->retain();
    screen->removeFromParentAndCleanup(true);
    EXPECT_EQ(screen->getChildrenCount(), 0u);
    EXPECT_EQ(desktop->GetActiveWindow(), nullptr);
    screen->release();
}

// One built screen with a general window, drawn headless.
class GeneralWindowScreenshotTest : public RenderFixture {};

TEST_F(GeneralWindowScreenshotTest, PiecesLandWhereTheLayoutSays) {
    useUiResources();
    XDesktop* desktop = XDesktop::Create();
    scene()->addChild(desktop);
    CXmlParser parser;
    ASSERT_TRUE(parser.LoadXmlFile(CWndMgr::kLayoutFile, 1));
    XGeneralWindow* window = XGeneralWindow::create();
    ASSERT_TRUE(window->Create(&g_WndSysHelper, desktop, parser.GetNodeByProp("id", "811")));
    // The size is the same 105 x 60 as in the layout, so the background built by Create() still
    // fits. The window now covers x from 20 to 125 and y from 20 to 80.
    window->SetWindowPos(engine::Rect(20, 20, 105, 60));  // moves it; the background stays as built
    step();
    // The picture is for looking at by eye; the checks below read the rendered pixels.
    renderer()->savePNG(std::string(testing_paths::binaryDir()) + "/ui_general_window.png");

    // Each point lies well inside its piece. The cut tile, for example, covers 20 + 90 = 110 to
    // 115, so 113 hits it, and 117 is already in the right corner.
    struct Probe {
        float x, y;  // design space, inside the window at (20, 20)
        engine::Color4B colour;
    } probes[] = {
        {25, 75, {200, 40, 40, 255}},    // upper-left corner
        {70, 75, {40, 200, 40, 255}},    // top edge
        {113, 75, {40, 200, 40, 255}},   // the top edge's cut tile
        {117, 75, {40, 40, 200, 255}},   // upper-right corner
        {25, 50, {200, 200, 40, 255}},   // left edge
        {70, 50, {240, 240, 240, 255}},  // centre
        {120, 50, {40, 200, 200, 255}},  // right edge
        {25, 25, {200, 40, 200, 255}},   // lower-left corner
        {70, 25, {120, 120, 120, 255}},  // bottom edge
        {120, 25, {250, 140, 20, 255}},  // lower-right corner
        {10, 10, {0, 0, 0, 255}},        // outside
    };
    for (const Probe& p : probes) {
        const engine::Color4B got = pixelAtDesign(p.x, p.y);
        EXPECT_TRUE(colourNear(got, p.colour, 3))
            << "at (" << p.x << ", " << p.y << "): " << int(got.r) << "," << int(got.g) << "," << int(got.b);
    }
}

// An ordinary full-screen window with 6-pixel pieces needs about 25,700 tiles: it gets its
// background (drawn by two tiled nodes, not a node per tile), edge and centre colours included.
TEST_F(GeneralWindowScreenshotTest, SmallPiecesOverAFullScreenWindow) {
    XDesktop* desktop = XDesktop::Create();
    scene()->addChild(desktop);
    useUiResources();
    XGeneralWindow* window = XGeneralWindow::create();
    desktop->addChild(window);
    window->SetWindowPos(engine::Rect(0, 0, 1280, 720));
    window->SetImageFile("img/nine30.png");
    // nine30.png holds 10 x 10 cells; 6 x 6 of each cell serve as the piece.
    const int cells[XGeneralWindow::kPieceCount][2] = {{0, 0},   {0, 20},  {0, 10},  {10, 0}, {20, 0},
                                                       {20, 10}, {20, 20}, {10, 20}, {10, 10}};
    for (int i = 0; i < XGeneralWindow::kPieceCount; ++i)
        window->SetPieceRect(
            static_cast<XGeneralWindow::Piece>(i),
            engine::Rect(static_cast<float>(cells[i][0]), static_cast<float>(cells[i][1]), 6, 6));
    engine::Rect pieces[XGeneralWindow::kPieceCount];
    for (int i = 0; i < XGeneralWindow::kPieceCount; ++i)
        pieces[i] = window->GetPieceRect(static_cast<XGeneralWindow::Piece>(i));
    const int64_t needed =
        XGeneralWindow::CountBackgroundTiles(engine::Size(1280, 720), engine::Size(30, 30), pieces);
    EXPECT_GT(needed, 25000);
    ASSERT_TRUE(window->BackGroundSlicer());
    EXPECT_EQ(static_cast<int64_t>(tilesOf(window).size()), needed);
    EXPECT_LE(window->getChildrenCount(), 6u);  // four corners and two tiled areas
    step();
    // The top edge covers y from 714 to 720 and the left edge x from 0 to 6, so 717 and 2 fall in
    // the middle of them.
    EXPECT_TRUE(colourNear(pixelAtDesign(640, 717), {40, 200, 40, 255}, 3));    // top edge
    EXPECT_TRUE(colourNear(pixelAtDesign(640, 360), {240, 240, 240, 255}, 3));  // centre
    EXPECT_TRUE(colourNear(pixelAtDesign(2, 360), {200, 200, 40, 255}, 3));     // left edge
}

// The border is the only white thing drawn, so the bounds and the number of white pixels describe
// it completely.
TEST_F(GeneralWindowScreenshotTest, ABorderOutlinesTheWindow) {
    XDesktop* desktop = XDesktop::Create();
    scene()->addChild(desktop);
    XMainWnd* screen = XMainWnd::create();
    desktop->addChild(screen);
    screen->SetWindowPos(engine::Rect(0, 0, 1280, 720));
    XWindow* framed = XWindow::create();
    screen->addChild(framed);
    framed->SetWindowPos(engine::Rect(300, 300, 50, 20));
    framed->showBorder(true);
    step();
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    auto white = [](const engine::Color4B& c) { return c.r > 200 && c.g > 200 && c.b > 200; };
    ASSERT_TRUE(pixelBounds(white, &x0, &y0, &x1, &y1));
    // Through (0, 0) and (width + 1, height + 1) of the window: 52 x 22 pixels, nothing filled.
    EXPECT_NEAR(x0, 300, 1);
    EXPECT_NEAR(x1, 351, 1);
    // Rows of the picture count from the top while design y counts from the bottom, so the lower
    // line at 300 becomes row 420 and the upper one at 321 becomes row 399.
    EXPECT_NEAR(y1, 720 - 300, 1);
    EXPECT_NEAR(y0, 720 - 321, 1);
    // An outline has about 2 x (52 + 22) = 148 pixels, and 8 more are allowed. A filled rectangle
    // would have 52 x 22 = 1144 and fail.
    EXPECT_LT(countPixels(white), 2 * (52 + 22) + 8);
    framed->showBorder(false);
    step();
    EXPECT_EQ(countPixels(white), 0);
}

}  // namespace
