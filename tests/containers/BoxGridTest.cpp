// The box grid: row-first, column-first and paged orders, removal, pictures and their scaling,
// swapping, selection (single and multiple), touches that end on another box, the long-press drag,
// a grid inside a scrolled list, the `viewboxs` element and the grid from Lua.
#include <gtest/gtest.h>

#include <memory>

#include "GameClient/binding/ClientBinding.h"
#include "GameClient/containers/XSuperScrollView.h"
#include "GameClient/containers/XViewBoxs.h"
#include "GameClient/ui/CWndSysHelper.h"
#include "GameClient/ui/CXmlParser.h"
#include "GameClient/ui/XLabel.h"
#include "containers/ContainerTestSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/resources/Texture2D.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "support/LogCapture.h"
#include "support/LuaRunner.h"

namespace {

// Builds grids of known measures and checks where their boxes land, what they show and which
// handler a touch reaches. The fixture's grid() puts a laid-out grid on the running scene's
// screen, and tap() and drag() send a finger through the real touch path with frames stepped in
// between. Box positions are in the grid's own space with y upward, so the first row has the
// largest y; centre() turns them into scene points for touches. The fixtures further down build on
// this one to get grids from a layout element and from Lua.
class BoxGridTest : public ContainerFixture {
protected:
    // A grid at (100, 100) of `count` boxes 50 x 40 with gaps 10 and 5.
    XViewBoxs* grid(int count, int rows, int columns) {
        XViewBoxs* g = XViewBoxs::create();
        screen->addChild(g, 0, 20);
        g->setPosition(100, 100);
        g->setBoxWidth(50);
        g->setBoxHeight(40);
        g->setDistanceX(10);
        g->setDistanceY(5);
        g->setRowBoxMaxNum(rows);
        g->setColBoxMaxNum(columns);
        g->setBorder(6);
        // Sizes, gaps and counts are set before this call, because creating the boxes also lays
        // them out from those values. With both counts 0 it creates none.
        g->createBoxWithNum(count, "img/box.png", "img/box_sel.png");
        return g;
    }
    engine::Point at(XViewBoxs* g, int tag) { return g->getBox(tag)->getPosition(); }
    static engine::Sprite* picture() { return engine::Sprite::create("img/pic.png"); }  // 40 x 20
    // The scene point at the centre of a box.
    engine::Point centre(XViewBoxs* g, int tag) {
        // Half of 50 x 40 is added to the box's lower left corner, so box 0 of a single row gives
        // (25, 20) in the grid before the conversion.
        return g->convertToWorldSpace(at(g, tag) + engine::Point(25, 20));
    }
    void tap(const engine::Point& p) {
        // A frame passes after the press and another after the release, so each is handled before
        // the next event or check.
        finger->down(p.x, p.y);
        step();
        finger->up(p.x, p.y);
        step();
    }
};

TEST_F(BoxGridTest, RowFirstColumnFirstAndPagedOrders) {
    XViewBoxs* rows = grid(6, 4, 0);
    // Six boxes at four to a row need two rows: 4 * 50 + 3 * 10 = 230 wide and 2 * 40 + 5 = 85
    // high. The first row sits on top at y = 40 + 5 = 45.
    EXPECT_EQ(rows->getContentSize(), engine::Size(230, 85));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(at(rows, i), engine::Point(60.0f * i, 45)) << i;
    EXPECT_EQ(at(rows, 4), engine::Point(0, 0));
    EXPECT_EQ(at(rows, 5), engine::Point(60, 0));
    rows->removeFromParentAndCleanup(true);

    XViewBoxs* columns = grid(5, 0, 3);
    // A column count of 3 limits the height to three boxes, so 5 boxes need two across: 2 * 50 +
    // 10 = 110 by 3 * 40 + 2 * 5 = 130. The boxes still fill row by row from the top.
    EXPECT_EQ(columns->getContentSize(), engine::Size(110, 130));
    const engine::Point expected[5] = {{0, 90}, {60, 90}, {0, 45}, {60, 45}, {0, 0}};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(at(columns, i), expected[i]) << i;
    columns->removeFromParentAndCleanup(true);

    XViewBoxs* paged = grid(12, 0, 2);
    // Two rows of four make a page of 8 boxes. Box 8 therefore opens the second page at x = 4 * 60
    // = 240, beside the first page and not below it.
    paged->setBoxPositionByColNum(4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(at(paged, i), engine::Point(60.0f * i, 45)) << i;            // page 1, top row
        EXPECT_EQ(at(paged, 4 + i), engine::Point(60.0f * i, 0)) << i;         // page 1, bottom row
        EXPECT_EQ(at(paged, 8 + i), engine::Point(60.0f * (4 + i), 45)) << i;  // page 2, top row
    }
    EXPECT_EQ(paged->getContentSize(), engine::Size(8 * 50 + 7 * 10, 85));
    LogCapture log;
    paged->setBoxPositionByColNum(0);
    EXPECT_EQ(log.count("columns per page refused"), 1);
    // No count: the boxes are not laid out, and nothing divides by zero.
    XViewBoxs* none = grid(3, 0, 0);
    EXPECT_TRUE(none->boxes().empty());
    none->updateViewSize();
    // A box added by hand is kept even though there is no count to lay it out by.
    none->addBox(XBox::create(), 1);
    EXPECT_EQ(none->boxes().size(), 1u);
}

TEST_F(BoxGridTest, RemovalMovesTheFollowingBoxesUp) {
    XViewBoxs* g = grid(4, 4, 0);
    XBox* third = g->getBox(2);
    XBox* fourth = g->getBox(3);
    // The slots are read before the removal, since the following boxes must end up at exactly
    // these positions.
    const engine::Point slot1 = at(g, 1), slot2 = at(g, 2);
    g->setSelectBox(g->getBox(1));
    g->removeBox(1);
    EXPECT_EQ(g->boxes().size(), 3u);
    // Tags close up together with positions: the former box 2 now answers to tag 1. The removed
    // box was the selected one, so the selection must become null and not keep pointing at it.
    EXPECT_EQ(g->getBox(1), third);
    EXPECT_EQ(g->getBox(2), fourth);
    EXPECT_EQ(third->getPosition(), slot1);
    EXPECT_EQ(fourth->getPosition(), slot2);
    EXPECT_EQ(g->getSelected(), nullptr);
    EXPECT_EQ(g->getContentSize(), engine::Size(170, 40));
    LogCapture log;
    // Tags 0 to 2 are left, so 3 is the first one past the end. Each bad tag is logged once and
    // changes nothing.
    for (int tag : {-1, 3, 9}) g->removeBox(tag);
    EXPECT_EQ(log.count("no box"), 3);
    EXPECT_EQ(g->boxes().size(), 3u);
}

TEST_F(BoxGridTest, PicturesAreScaledIntoTheBox) {
    XViewBoxs* g = grid(2, 2, 0);
    XBox* box = g->getBox(0);
    engine::Sprite* item = box->SetContextPic(picture());
    ASSERT_NE(item, nullptr);
    // The border comes off each side length once and the axes scale separately: 44 / 40 = 1.1 and
    // 34 / 20 = 1.7. The picture's proportions are not kept.
    EXPECT_FLOAT_EQ(item->getScaleX(), (50 - 6) / 40.0f);
    EXPECT_FLOAT_EQ(item->getScaleY(), (40 - 6) / 20.0f);
    EXPECT_EQ(item->getZOrder(), 1);
    EXPECT_EQ(box->getLabel()->getZOrder(), 2);
    EXPECT_EQ(box->SetContextPic(item), nullptr) << "the same picture again";

    g->setBorder(-1);
    XBox* other = g->getBox(1);
    engine::Sprite* kept = other->SetContextPic(picture());
    EXPECT_EQ(kept->getScaleX(), 1.0f) << "border -1 keeps item pictures at their size";
    engine::Sprite* cover = picture();
    EXPECT_EQ(other->SetCoverPic(cover), nullptr);
    // The cover still has the border subtracted, and subtracting -1 makes it one point wider than
    // the box: 51 / 40 = 1.275.
    EXPECT_FLOAT_EQ(cover->getScaleX(), (50 + 1) / 40.0f);
    EXPECT_EQ(cover->getZOrder(), 3);
    // A first cover displaces nothing and returns null; a second one returns the cover it
    // displaced, already detached from the box.
    EXPECT_EQ(other->SetCoverPic(picture()), cover) << "the previous cover, still alive";
    EXPECT_EQ(cover->getParent(), nullptr);

    // A box of no grid scales into its background less its own border of 6.
    XBox* loose = XBox::create();
    loose->setBackPic("img/box.png");  // 120 x 40
    engine::Sprite* own = loose->SetContextPic(picture());
    EXPECT_FLOAT_EQ(own->getScaleX(), (120 - 6) / 40.0f);
    EXPECT_EQ(own->getPosition(), engine::Point(60, 20));
    loose->setSelected(true);
    EXPECT_FALSE(loose->getSelected()) << "no selection picture";
}

TEST_F(BoxGridTest, SwappingMovesPicturesAndCaptions) {
    XViewBoxs* g = grid(3, 3, 0);
    XBox* a = g->getBox(0);
    XBox* b = g->getBox(1);
    a->SetContextPic(picture());
    a->setString("sword");
    b->setString("empty");
    // A swap needs two different boxes; the same box twice or a null is answered with false.
    EXPECT_FALSE(g->changeTowBox(a, a));
    EXPECT_FALSE(g->changeTowBox(a, nullptr));
    ASSERT_TRUE(g->changeTowBox(a, b));
    EXPECT_EQ(a->GetContextPic(), nullptr);
    ASSERT_NE(b->GetContextPic(), nullptr);
    // The cache returns the same texture object for the same file, so comparing pointers shows
    // that the picture itself came across.
    EXPECT_EQ(b->GetContextPic()->getTexture(), engine::TextureCache::instance().addImage("img/pic.png"));
    EXPECT_FLOAT_EQ(b->GetContextPic()->getScaleX(), 44 / 40.0f);
    EXPECT_EQ(a->getString(), "empty");
    EXPECT_EQ(b->getString(), "sword");
    // By point: the selected box with the box under it, which becomes the selected one.
    g->setSelectBox(b);
    // The selection goes along with the picture, from box 1 to box 2. After shut() no box is
    // selected, so a swap by point has nothing to start from and returns false.
    EXPECT_TRUE(g->changeTowBox(centre(g, 2)));
    EXPECT_EQ(g->getSelected(), g->getBox(2));
    EXPECT_NE(g->getBox(2)->GetContextPic(), nullptr);
    g->shut();
    EXPECT_FALSE(g->changeTowBox(centre(g, 0)));
}

TEST_F(BoxGridTest, TouchesSelectAndTapTheBoxTheyBeganOn) {
    XViewBoxs* g = grid(4, 4, 0);
    RecordingWindow* target = item(1, 1);
    // The extra reference keeps the recorder alive over the stepped frames while the grid and its
    // boxes report to it; the release at the end pairs it.
    target->retain();
    g->SetClickHandler(target, xwindow_click_selector(RecordingWindow::onClick));
    for (XBox* box : g->boxes())
        box->SetClickHandler(target, xwindow_click_selector(RecordingWindow::onClick));

    tap(centre(g, 2));
    // A press and release on one box runs that box's handler with its tag, and the grid's own
    // handler stays out of it.
    EXPECT_EQ(target->clicks, (std::vector<int>{2}));
    EXPECT_EQ(g->getSelected(), g->getBox(2));
    EXPECT_TRUE(g->getBox(2)->GetSelectedPic()->isVisible());

    const engine::Point from = centre(g, 2), to = centre(g, 3);
    // Press and release are 60 points apart, on neighbouring boxes. The 20 that is added is the
    // tag grid() gave the grid, not the tag of a box.
    drag(from.x, from.y, to.x, to.y, 3);
    EXPECT_EQ(target->clicks, (std::vector<int>{2, 20})) << "box 3 is not told; the grid's handler runs";

    // Multi-choose: pictures are the scripts' business; the last released box is recorded.
    g->setMultChose(true);
    // The selection is cleared first, so that only the tap itself can make box 1 the selected one.
    g->shut();
    tap(centre(g, 1));
    EXPECT_EQ(g->getSelected(), g->getBox(1));
    EXPECT_FALSE(g->getBox(1)->GetSelectedPic()->isVisible());
    target->release();
}

TEST_F(BoxGridTest, LongPressDragsTheItemToAnotherBox) {
    XViewBoxs* g = grid(4, 4, 0);
    g->getBox(0)->SetContextPic(picture());
    engine::Sprite* drag = engine::Sprite::create();
    // The drag sprite is a child of the screen, not of the grid, so the position it takes from the
    // finger is in the screen's space.
    screen->addChild(drag, 50);
    g->setDragSpr(drag);

    // A press that moves early is no long press.
    const engine::Point first = centre(g, 0);
    finger->down(first.x, first.y);
    step();
    finger->move(first.x + 2, first.y);
    // A whole second is more than the 0.6 seconds that suffice below, so it is the 2-point move
    // that prevents the long press and not a lack of time.
    stepSeconds(1);
    EXPECT_FALSE(g->getBox(0)->getTouchDelay());
    finger->up(first.x + 2, first.y);
    step();

    finger->down(first.x, first.y);
    stepSeconds(0.6f);
    // The long press does three things at once: it raises the flag, selects the box and gives the
    // drag sprite the item's texture.
    EXPECT_TRUE(g->getTouchDelay());
    EXPECT_EQ(g->getSelected(), g->getBox(0));
    EXPECT_EQ(drag->getTexture(), g->getBox(0)->GetContextPic()->getTexture());
    const engine::Point target = centre(g, 2);
    finger->move(target.x, target.y);
    step();
    EXPECT_EQ(drag->getPosition(), screen->convertToNodeSpace(target));
    finger->up(target.x, target.y);
    step();
    // What a script does on release.
    EXPECT_TRUE(g->changeTowBox(target));
    // The long press had selected box 0, so the swap by point took its item to box 2.
    EXPECT_EQ(g->getBox(0)->GetContextPic(), nullptr);
    EXPECT_NE(g->getBox(2)->GetContextPic(), nullptr);
    EXPECT_FALSE(g->getBox(0)->getTouchDelay());
    // The drag sprite may go away while the grid holds it.
    drag->removeFromParentAndCleanup(true);
    g->setDragSpr(nullptr);
}

TEST_F(BoxGridTest, BoxesInsideAScrolledListStillTakeTaps) {
    XSuperScrollView* list = XSuperScrollView::create();
    screen->addChild(list);
    list->SetWindowPos(engine::Rect(100, 100, 300, 200));
    list->setViewSize(engine::Size(300, 200));
    list->setDirection(en_SuperScrollview_Direction_V);
    XViewBoxs* g = XViewBoxs::create();
    g->setBoxWidth(50);
    g->setBoxHeight(40);
    g->setRowBoxMaxNum(5);
    g->createBoxWithNum(40, "img/box.png", "");
    list->addNodeToContainer(g);  // 8 rows of 40: 320 high
    // The view is 200 high and the content 320, so the top is at offset 200 - 320 = -120. Dragging
    // 80 upward brings it to about -40.
    list->gotoTop();
    drag(250, 150, 250, 230, 4);  // scroll down by 80
    // Two seconds let any movement after the release come to rest, so the box found below is still
    // under the point when it is tapped.
    stepSeconds(2);
    const float offset = list->getContentOffset().y;
    EXPECT_GT(offset, -120 + 79);
    // The handlers are set only after the scroll, so the drag cannot add a click of its own.
    RecordingWindow* target = item(1, 1);
    target->retain();
    for (XBox* box : g->boxes())
        box->SetClickHandler(target, xwindow_click_selector(RecordingWindow::onClick));
    // The box under (126, 121) after the scroll.
    XBox* under = g->getBox(engine::Point(126, 121));
    // At an offset of exactly -40 the point would be (26, 61) in the grid: first column, second
    // row from the bottom, tag 30. The tag is asked for and not written down, because the offset
    // is only checked from below.
    ASSERT_NE(under, nullptr);
    tap(engine::Point(126, 121));
    EXPECT_EQ(target->clicks, (std::vector<int>{under->getTag()}));
    target->release();
}

class BoxGridBuildTest : public BoxGridTest {
protected:
    // Wraps the attributes in a minimal tree and creates the window from its inner element. The
    // parser is a member so that the tree outlives the call; the next build replaces it. A window
    // of another type would come back as null from the cast.
    XViewBoxs* build(const std::string& attributes) {
        parser = std::make_unique<CXmlParser>();
        parser->Parse(("<r><s><viewboxs id='4' " + attributes + "/></s></r>").c_str(), TIXML_ENCODING_UTF8);
        return dynamic_cast<XViewBoxs*>(
            helper.CreateXWindow(screen, parser->GetRootNode()->FirstChildElement()->FirstChildElement()));
    }
    CWndSysHelper helper;
    std::unique_ptr<CXmlParser> parser;
};

TEST_F(BoxGridBuildTest, ViewBoxsElements) {
    XViewBoxs* g = build(
        "viewcount='6' rmax='4' sizex='50' sizey='40' intervalx='10' intervaly='5' border='80'"
        " defaultimg='img/box.png' selectedimg='img/box_sel.png' selectorder='4'"
        " imgnum='2' imgs='img/star.png,img/pic.png' selectedAnchor='0,1'");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetWindowType(), WT_LISTBOX);
    // A border of 80 is not taken and the grid ends up with 6, while the 70 further down is taken
    // as given.
    EXPECT_EQ(g->getBorder(), 6);
    EXPECT_EQ(g->getBoxSelectOrder(), 4);
    EXPECT_EQ(g->getContentSize(), engine::Size(230, 85));
    const auto image = [](const char* file) { return engine::TextureCache::instance().addImage(file); };
    // The list of images covers the first imgnum boxes, here 0 and 1; from box 2 on the default
    // image is used.
    EXPECT_EQ(g->getBox(0)->GetBackGroundBitmap()->getTexture(), image("img/star.png"));
    EXPECT_EQ(g->getBox(1)->GetBackGroundBitmap()->getTexture(), image("img/pic.png"));
    EXPECT_EQ(g->getBox(2)->GetBackGroundBitmap()->getTexture(), image("img/box.png"));
    // Backgrounds are scaled to cover the box exactly; pictures sit at its centre.
    EXPECT_EQ(g->getBox(2)->GetBackGroundBitmap()->boundingBox(), engine::Rect(0, 0, 50, 40));
    EXPECT_EQ(g->getBox(2)->GetSelectedPic()->getPosition(), engine::Point(25, 20));
    EXPECT_EQ(g->getBox(5)->GetSelectedPic()->getAnchorPoint(), engine::Point(0, 1));
    // Order 4 puts the selection picture above a cover, which has order 3.
    EXPECT_EQ(g->getBox(5)->GetSelectedPic()->getZOrder(), 4);

    EXPECT_EQ(build("border='70'")->getBorder(), 70);
    EXPECT_EQ(build("viewcount='3' sizex='10' sizey='10'")->boxes().size(), 0u) << "no row or column count";
    // A column limit of 2 makes two rows, and 3 boxes then need two columns; without gaps that is
    // 20 by 20.
    EXPECT_EQ(build("viewcount='3' cmax='2' sizex='10' sizey='10'")->getContentSize(), engine::Size(20, 20));
    LogCapture log;
    // The count in the layout is cut to kMaxBoxes, so a huge number cannot make the grid create
    // that many boxes. The log names the count that was asked for.
    XViewBoxs* huge = build("viewcount='100000000' rmax='1000'");
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(static_cast<int>(huge->boxes().size()), XViewBoxs::kMaxBoxes);
    EXPECT_TRUE(log.contains("viewcount 100000000"));
}

using BoxGridScriptTest = ScreenScriptFixture<BoxGridTest>;

TEST_F(BoxGridScriptTest, GridsFromLua) {
    // Tag 4 is the last of five boxes. The grid stays at the origin, so (10, 10) lies in its lower
    // row, and containsPoint hands two values back to the script.
    ASSERT_TRUE(lua->run(R"(
        grid = XViewBoxs:create()
        screen:addChild(grid)
        grid:setBoxWidth(50); grid:setBoxHeight(40); grid:setRowBoxMaxNum(3)
        grid:createBoxWithNum(5, 'img/box.png', 'img/box_sel.png')
        box = grid:getBox(4)
        box:setString('five')
        box:SetContextPic(Sprite:create('img/pic.png'))
        inside, local_point = grid:containsPoint(Point(10, 10))
    )"));
    EXPECT_EQ(lua->text("tolua.type(box)"), "XBox");
    EXPECT_EQ(lua->text("box:getString()"), "five");
    EXPECT_EQ(lua->number("grid:GetWindowType()"), WT_LISTBOX);
    EXPECT_EQ(lua->number("box:GetWindowType()"), WT_WINDOW);
    EXPECT_TRUE(lua->truth("inside"));
    EXPECT_TRUE(lua->truth("stcContent ~= nil"));
    // An empty error text means that the calls returned normally: a number out of range is no
    // script error. A wrong type, a missing argument or a nil object does raise one, as the next
    // loop shows.
    EXPECT_EQ(lua->errorOf("grid:removeBox(99); grid:removeBox(-3); grid:setBoxPositionByColNum(0)"), "");
    for (const char* call : {"grid:addBox('x', 1)", "grid:removeBox('one')", "box:SetContextPic(5)",
                             "XBox.setString(nil, 'x')", "grid:getBox()"})
        EXPECT_NE(lua->errorOf(call), "") << call;
    ASSERT_TRUE(lua->run("grid:removeBox(4)"));
    // The pool may still hold the removed box. Draining it drops that reference, after which the
    // script's handle must raise an error and not reach freed memory.
    engine::AutoreleasePool::instance().drain();
    EXPECT_NE(lua->errorOf("box:getString()"), "") << "a removed box is dead";
}

}  // namespace
