// Builders of the layout file's scrolling-container elements: `superscrollview`, `page` and
// `viewboxs`. They follow the element table's protocol (LayoutElementTable.h): create, add to the
// parent with the element's z-order and id, stock attributes, then the element's own.
#include <tinyxml.h>

#include <string>
#include <vector>

#include "GameClient/containers/XPage.h"
#include "GameClient/containers/XSuperScrollView.h"
#include "GameClient/containers/XViewBoxs.h"
#include "GameClient/ui/CWndSysHelper.h"
#include "GameClient/ui/LayoutDiagnostics.h"
#include "GameClient/ui/LayoutElementTable.h"
#include "GameClient/ui/LayoutValidator.h"
#include "GameClient/ui/LayoutValues.h"

namespace {

// 0 and 1 pass, everything else is both axes.
int32_t directionOf(TiXmlElement* element) {
    // A missing attribute reads as -1 and so ends up as 2, the same as an out-of-range value such
    // as 5.
    const int direction = LayoutValues::intOr(element, "direction", -1);
    return direction == 0 || direction == 1 ? direction : 2;
}

// The view size from "rect", when its width and height are both positive.
bool viewSizeOf(TiXmlElement* element, engine::Size* size) {
    // `size` is written only on success, so callers skip setViewSize on false and the view keeps
    // the size it was created with.
    engine::Rect rect;
    if (LayoutValues::rectAttribute(element, "rect", &rect) == LayoutValues::kMissing) return false;
    // The negated test also rejects NaN, which a plain `<= 0` comparison would let through.
    if (!(rect.size.width > 0 && rect.size.height > 0)) return false;
    *size = rect.size;
    return true;
}

// The common tail of both views: stock attributes, cell space, the children, the content size.
bool finishView(LayoutBuildContext& ctx, XScrollViewBase* view) {
    // The order matters: the stock attributes and cell space are in place before the children are
    // built, and the content size is computed last, when all of them are in.
    ctx.helper.CreateStockProperty(view, ctx.element);
    view->setCellSpace(LayoutValues::intOr(ctx.element, "cellspace", 0));
    // The first child that cannot be built ends the loop: later siblings are not created and the
    // content size is not updated. The builder then returns null, although the view has already
    // been added to its parent.
    for (TiXmlElement* child = ctx.element->FirstChildElement(); child; child = child->NextSiblingElement())
        if (!ctx.helper.CreateXWindow(view, child)) return false;
    view->UpdateContenSize();
    return true;
}

}  // namespace

// Direction, view size and offset are set before the view joins the parent; finishView then
// applies the stock attributes and builds the children inside a view that is already in the tree.
engine::Node* buildSuperScrollViewElement(LayoutBuildContext& ctx) {
    XSuperScrollView* view = XSuperScrollView::create();
    if (!view) return nullptr;
    view->setDirection(static_cast<en_SuperScrollview_Direction>(directionOf(ctx.element)));
    engine::Size size;
    if (viewSizeOf(ctx.element, &size)) view->setViewSize(size);
    view->setAnchorPoint(engine::Point(0, 0));
    view->setContentOffset(engine::Point(0, 0), false);
    ctx.parent->addChild(view, ctx.zorder, ctx.id);
    return finishView(ctx, view) ? view : nullptr;
}

// Takes the same path as the scroll view, with the page's point pictures set in between. Each
// picture is passed in its own call, so a layout may give one without the other.
engine::Node* buildPageElement(LayoutBuildContext& ctx) {
    XPage* page = XPage::create();
    if (!page) return nullptr;
    page->setDirection(static_cast<en_Page_Direction>(directionOf(ctx.element)));
    engine::Size size;
    if (viewSizeOf(ctx.element, &size)) page->setViewSize(size);
    if (const char* current = LayoutValues::text(ctx.element, "pointlimg")) page->setPointPic(current, "");
    if (const char* other = LayoutValues::text(ctx.element, "pointdimg")) page->setPointPic("", other);
    page->setAnchorPoint(engine::Point(0, 0));
    page->setContentOffset(engine::Point(0, 0), false);
    ctx.parent->addChild(page, ctx.zorder, ctx.id);
    return finishView(ctx, page) ? page : nullptr;
}

// Unlike the two views, the grid makes its own boxes from counts and image attributes and does not
// read child elements. The grid's settings come before the loop because the boxes consult the grid
// while they are being filled.
engine::Node* buildViewBoxsElement(LayoutBuildContext& ctx) {
    XViewBoxs* grid = XViewBoxs::create();
    ctx.parent->addChild(grid, ctx.zorder, ctx.id);
    ctx.helper.CreateStockProperty(grid, ctx.element);
    TiXmlElement* e = ctx.element;
    int count = LayoutValues::intOr(e, "viewcount", 0);
    // Too large a count is reported and cut to the limit, so the layout still loads. A zero or
    // negative count gives a grid without boxes, since the loop does not run.
    if (count > XViewBoxs::kMaxBoxes) {
        ctx.helper.GetDiagnostics().reportElement(e, LayoutValidator::describe(e) + ": viewcount " +
                                                         std::to_string(count) + " is more than " +
                                                         std::to_string(XViewBoxs::kMaxBoxes) + " boxes");
        count = XViewBoxs::kMaxBoxes;
    }
    grid->setBoxWidth(LayoutValues::intOr(e, "sizex", 0));
    grid->setBoxHeight(LayoutValues::intOr(e, "sizey", 0));
    const char* defaultImage = LayoutValues::text(e, "defaultimg");
    const char* selectedImage = LayoutValues::text(e, "selectedimg");
    const int order = LayoutValues::intOr(e, "selectorder", 2);
    // Must precede the loop: XBox::SetSelectedPic reads the select order when it adds the picture,
    // so a later change would not move pictures already placed. The value 2 leaves the grid's own
    // setting alone.
    if (order != 2) grid->setBoxSelectOrder(order);
    int border = LayoutValues::intOr(e, "border", 6);
    // An oversized border falls back to the default and is not clamped: 70 stays 70, but 71
    // becomes 6. Negative values pass, and -1 makes XBox leave item pictures unscaled.
    if (border > 70) border = 6;
    grid->setBorder(border);
    const int rows = LayoutValues::intOr(e, "rmax", 0);
    if (rows > 0) grid->setRowBoxMaxNum(rows);
    const int columns = LayoutValues::intOr(e, "cmax", 0);
    if (columns > 0) grid->setColBoxMaxNum(columns);
    grid->setDistanceX(LayoutValues::intOr(e, "intervalx", 0));
    grid->setDistanceY(LayoutValues::intOr(e, "intervaly", 0));
    std::vector<std::string> images;
    // `imgnum` only switches the list on; how many images are used depends on the list's length
    // and the box count.
    if (LayoutValues::intOr(e, "imgnum", 0) > 0) LayoutValues::listAttribute(e, "imgs", &images);
    for (int i = 0; i < count; ++i) {
        // The box starts in the autorelease pool, so it lives on only if the grid takes it below.
        auto* box = new XBox(grid);
        box->autorelease();
        // Boxes beyond the end of the list use the default image: with 3 images and 5 boxes, boxes
        // 0 to 2 get their own and boxes 3 and 4 the default.
        const char* image =
            static_cast<size_t>(i) < images.size() ? images[static_cast<size_t>(i)].c_str() : defaultImage;
        // The background goes in before the selection picture, which is centred on it when set.
        if (engine::Sprite* back = ctx.helper.GetSprite(image)) box->SetBackGroundBitmap(back);
        // The sprite is fetched anew for each box, because a node can have only one parent.
        box->SetSelectedPic(ctx.helper.GetSprite(selectedImage));
        box->setTag(i);
        // A positive `rmax` wins over `cmax`. When neither is positive the box is not added, and
        // the autorelease pool frees it.
        if (rows > 0)
            grid->addBox(box, 1);
        else if (columns > 0)
            grid->addBox(box, 0);
    }
    engine::Point anchor;
    if (LayoutValues::pointAttribute(e, "selectedAnchor", &anchor) != LayoutValues::kMissing)
        grid->setSelectImgAnchor(anchor);
    return grid;
}
