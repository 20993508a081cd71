// The layout file's container elements: `progressbar`, `wradios`, `superscrollview`, `page` and
// `viewboxs`, their attributes and builders, added to the element table at start-up. The builders
// follow the element table's protocol (LayoutElementTable.h): create, add to the parent with the
// element's z-order and id, stock attributes, then the element's own.
#include "GameClient/containers/ContainerElementBuilders.h"

#include <tinyxml.h>

#include <string>
#include <vector>

#include "GameClient/containers/XPage.h"
#include "GameClient/containers/XProgressbar.h"
#include "GameClient/containers/XRadios.h"
#include "GameClient/containers/XSuperScrollView.h"
#include "GameClient/containers/XViewBoxs.h"
#include "GameClient/ui/CWndSysHelper.h"
#include "GameClient/ui/LayoutDiagnostics.h"
#include "GameClient/ui/LayoutElementTable.h"
#include "GameClient/ui/LayoutValidator.h"
#include "GameClient/ui/LayoutValues.h"
#include "engine/scene/Sprite.h"

namespace {

// 0 and 1 pass, everything else is both axes.
int32_t directionOf(TiXmlElement* element) {
    // A missing attribute reads as -1, which is neither 0 nor 1, so it ends as 2, the value of
    // en_Page_Direction_Both.
    const int direction = LayoutValues::intOr(element, "direction", -1);
    return direction == 0 || direction == 1 ? direction : 2;
}

// The view size from "rect", when its width and height are both positive.
bool viewSizeOf(TiXmlElement* element, engine::Size* size) {
    // On false, *size is left untouched and the builders skip setViewSize.
    engine::Rect rect;
    if (LayoutValues::rectAttribute(element, "rect", &rect) == LayoutValues::kMissing) return false;
    // Written as a negated "greater than" so that a NaN width or height is refused too: each
    // comparison with NaN is false.
    if (!(rect.size.width > 0 && rect.size.height > 0)) return false;
    *size = rect.size;
    return true;
}

// The common tail of both views: stock attributes, cell space, the children, the content size.
bool finishView(LayoutBuildContext& ctx, XScrollViewBase* view) {
    // The order matters for what follows: the cell space is set before any child goes in, and the
    // content size is worked out only when all of them are there.
    ctx.helper.CreateStockProperty(view, ctx.element);
    view->setCellSpace(LayoutValues::intOr(ctx.element, "cellspace", 0));
    // The first child that can't be built ends the loop, so its later siblings are not created and
    // the content size is not updated. The builder turns this false into a null result.
    for (TiXmlElement* child = ctx.element->FirstChildElement(); child; child = child->NextSiblingElement())
        if (!ctx.helper.CreateXWindow(view, child)) return false;
    // For an XPage this call also counts the pages and builds the dots, so the view size, the dot
    // images and the children must all be in place by now.
    view->UpdateContenSize();
    return true;
}

engine::Node* buildProgressbarElement(LayoutBuildContext& ctx) {
    XProgressbar* bar = XProgressbar::create();
    ctx.parent->addChild(bar, ctx.zorder, ctx.id);
    ctx.helper.CreateStockProperty(bar, ctx.element);
    if (const char* font = LayoutValues::text(ctx.element, "font")) bar->SetFontName(font);
    // Without the attributes the text is 18 units high and black; the radios use the same
    // defaults.
    bar->SetFontSize(LayoutValues::intOr(ctx.element, "fontsize", 18));
    bar->SetFontColor(LayoutValues::colourOr(ctx.element, "fontcolor", engine::Color3B(0, 0, 0)));
    engine::Size dimensions;
    if (LayoutValues::sizeAttribute(ctx.element, "dimensions", &dimensions) != LayoutValues::kMissing)
        bar->SetDimensions(dimensions);
    bar->SetHorizontal(LayoutValues::intOr(ctx.element, "horizontal", 0));
    bar->SetVertical(LayoutValues::intOr(ctx.element, "vertical", 0));
    // The caption is read only together with a font file, which is why the attribute table marks
    // it as required with "fontfile".
    if (const char* fontFile = LayoutValues::text(ctx.element, "fontfile")) {
        bar->setFontFile(fontFile);
        bar->setString(LayoutValues::textOrEmpty(ctx.element, "caption"),
                       LayoutValues::doubleOr(ctx.element, "fontscale", 1.0f));
    }
    // The number only works as a switch: 0 and 2 have the same effect, and a missing or negative
    // value leaves the anchor as it is.
    if (LayoutValues::intOr(ctx.element, "alignment", -1) >= 0) bar->setTTFanchor();
    // Kept as a string because it is used twice, to load the fill picture and to compare it with
    // "src" below.
    const std::string fill = LayoutValues::textOrEmpty(ctx.element, "imgup");
    bar->SetBitmapUp(ctx.helper.GetSprite(fill.c_str()));
    // When both attributes name the same picture, the background is hidden so that only the fill
    // shows. A bar may have no background at all, hence the pointer check.
    if (LayoutValues::textOrEmpty(ctx.element, "src") == fill && bar->GetBackGroundBitmap())
        bar->GetBackGroundBitmap()->setVisible(false);
    bar->SetCurValue(static_cast<float>(LayoutValues::intOr(ctx.element, "curvalue", 0)));
    // Presence alone counts, so hidetext="0" hides the text as well.
    if (LayoutValues::has(ctx.element, "hidetext")) bar->HideText();
    return bar;
}

engine::Node* buildRadiosElement(LayoutBuildContext& ctx) {
    XRadios* radios = XRadios::create();
    ctx.parent->addChild(radios, ctx.zorder, ctx.id);
    ctx.helper.CreateStockProperty(radios, ctx.element);
    radios->SetDirection(LayoutValues::intOr(ctx.element, "direction", 0));
    // The number of buttons is set before the texts, because the text loop at the end is bounded
    // by GetRadioNum(). Zero, a negative number or no attribute leaves the control's own count,
    // and distance and indis are skipped in the same way.
    const int count = LayoutValues::intOr(ctx.element, "radionum", 0);
    if (count > 0) radios->SetRadioNum(count);
    const int distance = LayoutValues::intOr(ctx.element, "distance", 0);
    if (distance > 0) radios->SetDistance(distance);
    const int inDis = LayoutValues::intOr(ctx.element, "indis", 0);
    if (inDis > 0) radios->SetInDis(inDis);
    radios->SetInDisY(LayoutValues::intOr(ctx.element, "indisy", 0));
    radios->SetBitmapSelect(ctx.helper.GetSprite(LayoutValues::text(ctx.element, "selectimg")));
    radios->SetBitmapUnSelect(ctx.helper.GetSprite(LayoutValues::text(ctx.element, "unselectimg")));
    // The fallback is -1 because 0 is a usable index; without the attribute no button is chosen
    // here.
    const int selected = LayoutValues::intOr(ctx.element, "selected", -1);
    if (selected >= 0) radios->SetButtonState(selected, 0);
    radios->SetChoseState(LayoutValues::intOr(ctx.element, "chosestate", 0));
    if (const char* font = LayoutValues::text(ctx.element, "font")) radios->SetFontName(font);
    radios->SetFontSize(LayoutValues::intOr(ctx.element, "fontsize", 18));
    radios->SetFontColor(LayoutValues::colourOr(ctx.element, "fontcolor", engine::Color3B(0, 0, 0)));
    std::vector<std::string> texts;
    LayoutValues::listAttribute(ctx.element, "text", &texts);
    // The shorter of the two lists decides. With three texts and two buttons the third text is
    // dropped; with two texts and four buttons, buttons 2 and 3 get no text from here.
    for (int i = 0; i < static_cast<int>(texts.size()) && i < radios->GetRadioNum(); ++i)
        radios->SetText(texts[i].c_str(), i);
    return radios;
}

engine::Node* buildSuperScrollViewElement(LayoutBuildContext& ctx) {
    XSuperScrollView* view = XSuperScrollView::create();
    if (!view) return nullptr;
    // Direction, view size and offset are set before the view joins the parent and before
    // finishView adds the children, so the content is measured against the final view size.
    view->setDirection(static_cast<en_SuperScrollview_Direction>(directionOf(ctx.element)));
    engine::Size size;
    if (viewSizeOf(ctx.element, &size)) view->setViewSize(size);
    view->setAnchorPoint(engine::Point(0, 0));
    view->setContentOffset(engine::Point(0, 0), false);
    ctx.parent->addChild(view, ctx.zorder, ctx.id);
    // finishView fills the view after it has joined the parent; null reports that one of the
    // children could not be built.
    return finishView(ctx, view) ? view : nullptr;
}

engine::Node* buildPageElement(LayoutBuildContext& ctx) {
    XPage* page = XPage::create();
    if (!page) return nullptr;
    page->setDirection(static_cast<en_Page_Direction>(directionOf(ctx.element)));
    engine::Size size;
    // This must come before finishView: XPage::UpdateContenSize divides the content width by the
    // view width to get the page count.
    if (viewSizeOf(ctx.element, &size)) page->setViewSize(size);
    // setPointPic ignores an empty name, so each of these two calls changes one dot image and
    // leaves the other alone. They come before finishView because the dots are built there from
    // the stored names.
    if (const char* current = LayoutValues::text(ctx.element, "pointlimg")) page->setPointPic(current, "");
    if (const char* other = LayoutValues::text(ctx.element, "pointdimg")) page->setPointPic("", other);
    page->setAnchorPoint(engine::Point(0, 0));
    page->setContentOffset(engine::Point(0, 0), false);
    ctx.parent->addChild(page, ctx.zorder, ctx.id);
    return finishView(ctx, page) ? page : nullptr;
}

engine::Node* buildViewBoxsElement(LayoutBuildContext& ctx) {
    XViewBoxs* grid = XViewBoxs::create();
    ctx.parent->addChild(grid, ctx.zorder, ctx.id);
    ctx.helper.CreateStockProperty(grid, ctx.element);
    TiXmlElement* e = ctx.element;
    int count = LayoutValues::intOr(e, "viewcount", 0);
    // Too large a count is reported and then cut to kMaxBoxes, so the rest of the grid is still
    // built. A negative count is not reported; the loop below simply does not run.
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
    // The order must be known to the grid before the loop, because a box places its selection
    // picture at the grid's selected-image order. The fallback 2 also means "leave the grid's
    // order alone".
    if (order != 2) grid->setBoxSelectOrder(order);
    int border = LayoutValues::intOr(e, "border", 6);
    // Too wide a border falls back to the default instead of being capped: 70 stays 70, 71 becomes
    // 6. Negative values pass, and -1 has a meaning of its own: boxes then don't scale their item
    // picture.
    if (border > 70) border = 6;
    grid->setBorder(border);
    const int rows = LayoutValues::intOr(e, "rmax", 0);
    if (rows > 0) grid->setRowBoxMaxNum(rows);
    const int columns = LayoutValues::intOr(e, "cmax", 0);
    if (columns > 0) grid->setColBoxMaxNum(columns);
    grid->setDistanceX(LayoutValues::intOr(e, "intervalx", 0));
    grid->setDistanceY(LayoutValues::intOr(e, "intervaly", 0));
    std::vector<std::string> images;
    // imgnum only switches the list on; it does not limit it. With imgnum="1" and three names in
    // imgs, the first three boxes still get their own picture.
    if (LayoutValues::intOr(e, "imgnum", 0) > 0) LayoutValues::listAttribute(e, "imgs", &images);
    for (int i = 0; i < count; ++i) {
        // The new box starts with one reference, which autorelease gives up later; a box that
        // joins the grid lives on through the grid.
        auto* box = new XBox(grid);
        box->autorelease();
        // Boxes past the end of the list use the default image: with four boxes and two names,
        // boxes 0 and 1 get their own and boxes 2 and 3 the default. The pointer refers into
        // `images`, which must not change during the loop.
        const char* image =
            static_cast<size_t>(i) < images.size() ? images[static_cast<size_t>(i)].c_str() : defaultImage;
        if (engine::Sprite* back = ctx.helper.GetSprite(image)) box->SetBackGroundBitmap(back);
        // The sprite is requested again for each box, since a node can have only one parent.
        box->SetSelectedPic(ctx.helper.GetSprite(selectedImage));
        box->setTag(i);
        // rmax wins when both limits are given: the second argument is 1 when filling by rows and
        // 0 by columns. Without a positive rmax or cmax no box is added.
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

using T = LayoutValueType;

// Each table lists the names and value types its builder reads, so a new attribute needs an entry
// here and a read in the builder. Fallback values are not part of the table; they stand in the
// builder's calls.
const LayoutAttributeSpec kProgressBar[] = {
    {"font", T::Text, 0, nullptr},
    {"fontsize", T::Int, 0, nullptr},
    {"fontcolor", T::Colour, 0, nullptr},
    {"dimensions", T::Size, 0, nullptr},
    {"horizontal", T::Int, 0, nullptr},
    {"vertical", T::Int, 0, nullptr},
    {"fontfile", T::File, 0, nullptr},
    {"fontscale", T::Double, 0, nullptr},
    {"caption", T::Text, kLayoutRequiredWith, "fontfile"},
    {"alignment", T::Int, 0, nullptr},
    {"imgup", T::Image, kLayoutRequired, nullptr},
    {"src", T::Image, kLayoutRequired, nullptr},
    {"curvalue", T::Int, 0, nullptr},
    {"hidetext", T::Presence, 0, nullptr},
};

const LayoutAttributeSpec kRadios[] = {
    {"direction", T::Int, 0, nullptr},     {"radionum", T::Int, 0, nullptr},
    {"distance", T::Int, 0, nullptr},      {"indis", T::Int, 0, nullptr},
    {"indisy", T::Int, 0, nullptr},        {"selectimg", T::Image, 0, nullptr},
    {"unselectimg", T::Image, 0, nullptr}, {"selected", T::Int, 0, nullptr},
    {"chosestate", T::Int, 0, nullptr},    {"font", T::Text, 0, nullptr},
    {"fontsize", T::Int, 0, nullptr},      {"fontcolor", T::Colour, 0, nullptr},
    {"text", T::List, 0, nullptr},
};

const LayoutAttributeSpec kSuperScrollView[] = {
    {"direction", T::Int, 0, nullptr},
    {"cellspace", T::Int, 0, nullptr},
};

const LayoutAttributeSpec kPage[] = {
    {"direction", T::Int, 0, nullptr},
    {"pointlimg", T::Image, 0, nullptr},
    {"pointdimg", T::Image, 0, nullptr},
    {"cellspace", T::Int, 0, nullptr},
};

// "imgs" is a list of images while the radios' "text" is a plain list, though both builders read
// theirs with listAttribute.
const LayoutAttributeSpec kViewBoxs[] = {
    {"viewcount", T::Int, 0, nullptr},     {"sizex", T::Int, 0, nullptr},
    {"sizey", T::Int, 0, nullptr},         {"defaultimg", T::Image, 0, nullptr},
    {"selectedimg", T::Image, 0, nullptr}, {"selectorder", T::Int, 0, nullptr},
    {"border", T::Int, 0, nullptr},        {"rmax", T::Int, 0, nullptr},
    {"cmax", T::Int, 0, nullptr},          {"intervalx", T::Int, 0, nullptr},
    {"intervaly", T::Int, 0, nullptr},     {"imgnum", T::Int, 0, nullptr},
    {"imgs", T::ImageList, 0, nullptr},    {"selectedAnchor", T::Point, 0, nullptr},
};

// name, own attributes, stock attributes, child widgets, builder.
const LayoutElementSpec kElements[] = {
    {"progressbar", LAYOUT_ATTRIBUTES(kProgressBar), true, false, buildProgressbarElement},
    {"wradios", LAYOUT_ATTRIBUTES(kRadios), true, false, buildRadiosElement},
    {"superscrollview", LAYOUT_ATTRIBUTES(kSuperScrollView), true, true, buildSuperScrollViewElement},
    {"page", LAYOUT_ATTRIBUTES(kPage), true, true, buildPageElement},
    {"viewboxs", LAYOUT_ATTRIBUTES(kViewBoxs), true, false, buildViewBoxsElement},
};

}  // namespace

void registerContainerElements() {
    // The count comes from the array itself, so a new row in kElements needs no change here. The
    // array has static storage, so pointers to it stay valid for the whole run.
    LayoutElementTable::add(kElements, sizeof(kElements) / sizeof(kElements[0]));
}
