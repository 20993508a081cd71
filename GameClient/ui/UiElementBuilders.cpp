// Builders of the window system's own elements of the layout file: button, label, labelex, edit,
// staticbitmap, colorlabel and container. Each creates its widget, hands it to the autorelease
// pool, adds it to the parent, applies the stock attributes and then its own in the format's order.
// The element has been validated before (required attributes present), so a builder only reads
// values.
#include "GameClient/ui/UiElementBuilders.h"

#include <tinyxml.h>

#include <string>

#include "GameClient/ui/CWndSysHelper.h"
#include "GameClient/ui/LayoutElementTable.h"
#include "GameClient/ui/LayoutValues.h"
#include "GameClient/ui/XButton.h"
#include "GameClient/ui/XColorLabel.h"
#include "GameClient/ui/XContainer.h"
#include "GameClient/ui/XEdit.h"
#include "GameClient/ui/XLabel.h"
#include "GameClient/ui/XLabelEx.h"
#include "GameClient/ui/XStaticBitmap.h"
#include "engine/scene/Sprite.h"

namespace {

using V = LayoutValues;

// A button image scaled by 1 / zoom; `loaded` gets its name when it loaded.
engine::Sprite* buttonImage(LayoutBuildContext& ctx, const char* attribute, std::string* loaded) {
    const char* name = V::text(ctx.element, attribute);
    engine::Sprite* sprite = ctx.helper.GetSprite(name);
    if (!sprite) return nullptr;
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
    button->SetBitmapDown(buttonImage(ctx, "downimg", &down));
    if (up == disable && disable == down) button->SetSimple(true);
    button->setFontSize(V::intOr(ctx.element, "fontsize", 30));
    if (const char* font = V::text(ctx.element, "font")) button->setFontName(font);
    button->setFontColor(V::colourOr(ctx.element, "fontcolor", engine::Color3B(0, 0, 0)));
    if (const char* fontFile = V::text(ctx.element, "fontfile")) {
        button->setFontFile(fontFile);
        button->setString(V::textOrEmpty(ctx.element, "caption"),
                          V::doubleOr(ctx.element, "fontscale", 1.0f));
    } else {
        button->setString(V::textOrEmpty(ctx.element, "caption"), 1.0f);
    }
    button->SetButtonState(en_ButtonState_Up);
    return button;
}

// The label's text style from the element (font, size, colour, dimensions, alignments).
void applyLabelStyle(XLabel* label, const TiXmlElement* element) {
    if (const char* font = V::text(element, "font")) label->SetFontName(font);
    label->SetFontSize(V::intOr(element, "fontsize", 18));
    label->SetFontColor(V::colourOr(element, "fontcolor", engine::Color3B(0, 0, 0)));
    engine::Size dimensions;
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
        label->setString(V::textOrEmpty(ctx.element, "caption"), V::doubleOr(ctx.element, "fontscale", 1.0f));
        label->deferCaption(false);
    }
    label->setTTFanchor(V::intOr(ctx.element, "alignment", -1));
    return label;
}

engine::Node* buildStaticBitmapElement(LayoutBuildContext& ctx) {
    XStaticBitmap* bitmap = XStaticBitmap::create();
    bitmap->setScale(1.0f / ctx.zoom);
    ctx.parent->addChild(bitmap, ctx.zorder, ctx.id);
    ctx.helper.CreateStockProperty(bitmap, ctx.element);
    // The element's numbering is the opposite of setMiddleXY's.
    switch (V::intOr(ctx.element, "alignment", 0)) {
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
    label->SetWindowText(V::textOrEmpty(ctx.element, "text").c_str());
    label->analyzing();
    return label;
}

engine::Node* buildLabelExElement(LayoutBuildContext& ctx) {
    XLabelEx* label = XLabelEx::create();
    ctx.parent->addChild(label, ctx.zorder, ctx.id);
    ctx.helper.CreateStockProperty(label, ctx.element);
    TiXmlElement* e = ctx.element;
    if (const char* font = LayoutValues::text(e, "font")) label->setFontName(font);
    label->setFontSize(LayoutValues::intOr(e, "fontsize", 18));
    label->setFontColor(V::colourOr(e, "fontcolor", engine::Color3B(0, 0, 0)));
    label->setMaxWidth(LayoutValues::intOr(e, "width", 0));
    label->setRowSpace(LayoutValues::intOr(e, "rowspace", 10));
    if (const char* caption = LayoutValues::text(e, "caption")) label->setString(caption);
    return label;
}

engine::Node* buildEditElement(LayoutBuildContext& ctx) {
    XEdit* edit = XEdit::create();
    ctx.parent->addChild(edit, ctx.zorder, ctx.id);
    ctx.helper.CreateStockProperty(edit, ctx.element);
    TiXmlElement* e = ctx.element;
    if (const char* font = LayoutValues::text(e, "font")) edit->SetFontName(font);
    edit->SetFontSize(LayoutValues::intOr(e, "fontsize", 18));
    edit->SetPassword(LayoutValues::intOr(e, "password", 0));
    edit->SetFontColor(V::colourOr(e, "fontcolor", engine::Color3B(0, 0, 0)));
    edit->SetMultiLine(LayoutValues::intOr(e, "multiline", 0));
    edit->SetAutoWrap(LayoutValues::intOr(e, "autowrap", 0));
    edit->SetPassword(LayoutValues::intOr(e, "password", 0));
    edit->SetReadOnly(LayoutValues::intOr(e, "readonly", 0));
    edit->SetDigitOnly(LayoutValues::intOr(e, "digitonly", 0));
    edit->SetMaxLen(LayoutValues::intOr(e, "maxlen", 1024));
    edit->SetMargin(LayoutValues::intOr(e, "margin", 2));
    edit->SetPasswordChar(static_cast<char>(LayoutValues::intOr(e, "passwordchar", 42)));
    edit->SetHorizontal(LayoutValues::intOr(e, "horizontal", 0));
    edit->SetVertical(LayoutValues::intOr(e, "vertical", 0));
    edit->setWordNum(LayoutValues::intOr(e, "wordnum", 0));
    return edit;
}

engine::Node* buildContainerElement(LayoutBuildContext& ctx) {
    XContainer* container = XContainer::create();
    ctx.parent->addChild(container, ctx.zorder, ctx.id);
    ctx.helper.CreateStockProperty(container, ctx.element);
    for (TiXmlElement* child = ctx.element->FirstChildElement(); child; child = child->NextSiblingElement())
        if (!ctx.helper.CreateXWindow(container, child)) return nullptr;
    container->SetWndTraits(XWT_ENABLED, 1);
    return container;
}
