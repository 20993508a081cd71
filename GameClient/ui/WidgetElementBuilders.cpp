// Builders of the widget elements of the layout file: button, label, staticbitmap, colorlabel,
// progressbar and wradios. Each creates its widget, hands it to the autorelease pool, adds it to the
// parent, applies the stock attributes and then its own in the format's order. The element has
// been validated before (required attributes present), so a builder only reads values.
#include <tinyxml.h>

#include <string>
#include <vector>

#include "GameClient/containers/XProgressbar.h"
#include "GameClient/containers/XRadios.h"
#include "GameClient/ui/CWndSysHelper.h"
#include "GameClient/ui/LayoutElementTable.h"
#include "GameClient/ui/LayoutValues.h"
#include "GameClient/ui/XButton.h"
#include "GameClient/ui/XColorLabel.h"
#include "GameClient/ui/XLabel.h"
#include "GameClient/ui/XStaticBitmap.h"
#include "engine/scene/Sprite.h"

namespace {

using V = LayoutValues;

std::string textOf(const TiXmlElement* element, const char* name) {
    const char* text = V::text(element, name);
    // A missing attribute gives a null pointer, which must not reach the std::string constructor.
    return text ? text : "";
}

engine::Color3B colourOf(const TiXmlElement* element) {
    // Black is the starting value and remains when the element has no fontcolor.
    engine::Color3B colour(0, 0, 0);
    V::colourAttribute(element, "fontcolor", &colour);
    return colour;
}

// A button image scaled by 1 / zoom; `loaded` gets its name when it loaded.
engine::Sprite* buttonImage(LayoutBuildContext& ctx, const char* attribute, std::string* loaded) {
    const char* name = V::text(ctx.element, attribute);
    engine::Sprite* sprite = ctx.helper.GetSprite(name);
    // `loaded` stays untouched here, so the caller's string remains empty for an image that gave
    // no sprite.
    if (!sprite) return nullptr;
    // zoom must not be 0. A zoom of 2 gives a scale of 0.5. XButton reads this scale when it
    // places the image and sizes itself, so it is set before the sprite is handed over.
    sprite->setScale(1.0f / ctx.zoom);
    *loaded = name;
    return sprite;
}

}  // namespace

engine::Node* buildButtonElement(LayoutBuildContext& ctx) {
    XButton* button = XButton::create();
    ctx.parent->addChild(button, ctx.zorder, ctx.id);
    ctx.helper.CreateStockProperty(button, ctx.element);
    std::string up, disable, down;
    button->SetBitmapUp(buttonImage(ctx, "upimg", &up));
    button->SetBitmapDisable(buttonImage(ctx, "disableimg", &disable));
    // SetBitmapDown also sets the button's content size, and setString centres the caption on that
    // size, so the images have to be in place before the captions below.
    button->SetBitmapDown(buttonImage(ctx, "downimg", &down));
    // Equal names mean one picture serves all three states, so the button shades its down image to
    // show a press. Three images that did not load compare equal as well, all being empty.
    if (up == disable && disable == down) button->SetSimple(true);
    button->setFontSize(V::intOr(ctx.element, "fontsize", 30));
    if (const char* font = V::text(ctx.element, "font")) button->setFontName(font);
    button->setFontColor(colourOf(ctx.element));
    if (const char* fontFile = V::text(ctx.element, "fontfile")) {
        // Has to come before setString, which chooses between the bitmap-font and the TTF caption
        // by whether a font file is set.
        button->setFontFile(fontFile);
        button->setString(textOf(ctx.element, "caption"), V::doubleOr(ctx.element, "fontscale", 1.0f));
    } else {
        button->setString(textOf(ctx.element, "caption"), 1.0f);
    }
    // Shows the up image and hides the down one; both were added to the button above.
    button->SetButtonState(en_ButtonState_Up);
    return button;
}

// The label's text style from the element (font, size, colour, dimensions, alignments).
void applyLabelStyle(XLabel* label, const TiXmlElement* element) {
    if (const char* font = V::text(element, "font")) label->SetFontName(font);
    label->SetFontSize(V::intOr(element, "fontsize", 18));
    label->SetFontColor(colourOf(element));
    engine::Size dimensions;
    // Only a missing attribute skips the setter, so the label then keeps its own dimensions.
    if (V::sizeAttribute(element, "dimensions", &dimensions) != V::kMissing) label->SetDimensions(dimensions);
    label->SetHorizontal(V::intOr(element, "horizontal", 0));
    label->SetVertical(V::intOr(element, "vertical", 0));
}

engine::Node* buildLabelElement(LayoutBuildContext& ctx) {
    XLabel* label = XLabel::create();
    // Styled while still empty, so the caption the stock attributes bring is drawn once, in its
    // final style, instead of once at the default style and again per attribute; applied again in
    // the format's order afterwards, where each setter then finds its value already in place.
    applyLabelStyle(label, ctx.element);
    ctx.parent->addChild(label, ctx.zorder, ctx.id);
    // A bitmap font replaces the TTF caption: the stock caption is drawn in TTF only when the font
    // does not load.
    const char* fontFile = V::text(ctx.element, "fontfile");
    if (fontFile) label->deferCaption(true);
    ctx.helper.CreateStockProperty(label, ctx.element);
    applyLabelStyle(label, ctx.element);
    const int maxToScale = V::intOr(ctx.element, "maxtoscale", 0);
    if (maxToScale > 0) label->setMaxToScale(maxToScale);
    if (fontFile) {
        label->setFontFile(fontFile);
        label->setString(textOf(ctx.element, "caption"), V::doubleOr(ctx.element, "fontscale", 1.0f));
        label->deferCaption(false);
    }
    label->setTTFanchor(V::intOr(ctx.element, "alignment", -1));
    return label;
}

engine::Node* buildStaticBitmapElement(LayoutBuildContext& ctx) {
    XStaticBitmap* bitmap = XStaticBitmap::create();
    // A zoom of 2 halves the bitmap. This is set before the stock attributes are applied, so the
    // order matters if they touch the scale too.
    bitmap->setScale(1.0f / ctx.zoom);
    ctx.parent->addChild(bitmap, ctx.zorder, ctx.id);
    ctx.helper.CreateStockProperty(bitmap, ctx.element);
    // The element's numbering is the opposite of setMiddleXY's.
    switch (V::intOr(ctx.element, "alignment", 0)) {
        // 1 puts the anchor at the centre of the bitmap, 2 at the middle of its top edge; other
        // values keep the anchor it already has.
        case 1:
            bitmap->setAnchorPoint(0.5f, 0.5f);
            break;
        case 2:
            bitmap->setAnchorPoint(0.5f, 1.0f);
            break;
        default:
            break;
    }
    if (V::intOr(ctx.element, "flipx", 0) == 1) bitmap->setFlipX(true);
    return bitmap;
}

engine::Node* buildColorLabelElement(LayoutBuildContext& ctx) {
    XColorLabel* label = XColorLabel::create();
    ctx.parent->addChild(label, ctx.zorder, ctx.id);
    ctx.helper.CreateStockProperty(label, ctx.element);
    label->SetWindowText(textOf(ctx.element, "text").c_str());
    // Runs after SetWindowText because it works on the text set there.
    label->analyzing();
    return label;
}

engine::Node* buildProgressbarElement(LayoutBuildContext& ctx) {
    XProgressbar* bar = XProgressbar::create();
    ctx.parent->addChild(bar, ctx.zorder, ctx.id);
    ctx.helper.CreateStockProperty(bar, ctx.element);
    if (const char* font = V::text(ctx.element, "font")) bar->SetFontName(font);
    bar->SetFontSize(V::intOr(ctx.element, "fontsize", 18));
    bar->SetFontColor(colourOf(ctx.element));
    engine::Size dimensions;
    if (V::sizeAttribute(ctx.element, "dimensions", &dimensions) != V::kMissing)
        bar->SetDimensions(dimensions);
    bar->SetHorizontal(V::intOr(ctx.element, "horizontal", 0));
    bar->SetVertical(V::intOr(ctx.element, "vertical", 0));
    if (const char* fontFile = V::text(ctx.element, "fontfile")) {
        bar->setFontFile(fontFile);
        bar->setString(textOf(ctx.element, "caption"), V::doubleOr(ctx.element, "fontscale", 1.0f));
    }
    // Unlike the label builder, this one does not pass the number on: any value from 0 up just
    // turns the anchor on.
    if (V::intOr(ctx.element, "alignment", -1) >= 0) bar->setTTFanchor();
    const std::string fill = textOf(ctx.element, "imgup");
    bar->SetBitmapUp(ctx.helper.GetSprite(fill.c_str()));
    // When src and imgup name the same picture, the background would look like a full bar behind
    // the fill, so it is hidden. The background may be absent, hence the null check.
    if (textOf(ctx.element, "src") == fill && bar->GetBackGroundBitmap())
        bar->GetBackGroundBitmap()->setVisible(false);
    bar->SetCurValue(static_cast<float>(V::intOr(ctx.element, "curvalue", 0)));
    // Only the presence of the attribute counts here; its value is not read.
    if (V::has(ctx.element, "hidetext")) bar->HideText();
    return bar;
}

engine::Node* buildRadiosElement(LayoutBuildContext& ctx) {
    XRadios* radios = XRadios::create();
    ctx.parent->addChild(radios, ctx.zorder, ctx.id);
    ctx.helper.CreateStockProperty(radios, ctx.element);
    radios->SetDirection(V::intOr(ctx.element, "direction", 0));
    const int count = V::intOr(ctx.element, "radionum", 0);
    // For radionum, distance and indis, 0 or less means the widget keeps its own value.
    if (count > 0) radios->SetRadioNum(count);
    const int distance = V::intOr(ctx.element, "distance", 0);
    if (distance > 0) radios->SetDistance(distance);
    const int inDis = V::intOr(ctx.element, "indis", 0);
    if (inDis > 0) radios->SetInDis(inDis);
    // No such filter here: 0 and negative offsets are passed on.
    radios->SetInDisY(V::intOr(ctx.element, "indisy", 0));
    radios->SetBitmapSelect(ctx.helper.GetSprite(V::text(ctx.element, "selectimg")));
    radios->SetBitmapUnSelect(ctx.helper.GetSprite(V::text(ctx.element, "unselectimg")));
    const int selected = V::intOr(ctx.element, "selected", -1);
    // 0 is a real choice, so -1 stands for no selection and leaves the buttons as they are.
    if (selected >= 0) radios->SetButtonState(selected, 0);
    radios->SetChoseState(V::intOr(ctx.element, "chosestate", 0));
    if (const char* font = V::text(ctx.element, "font")) radios->SetFontName(font);
    radios->SetFontSize(V::intOr(ctx.element, "fontsize", 18));
    radios->SetFontColor(colourOf(ctx.element));
    std::vector<std::string> texts;
    V::listAttribute(ctx.element, "text", &texts);
    // Stops at the shorter of the two: with 3 radios and 5 texts the last two texts are dropped,
    // with 2 texts the third radio gets none. The radio count has to be set before this loop.
    for (int i = 0; i < static_cast<int>(texts.size()) && i < radios->GetRadioNum(); ++i)
        radios->SetText(texts[i].c_str(), i);
    return radios;
}
