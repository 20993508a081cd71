// Builds `labelex` and `edit` elements: the stock attributes first, then each element's own in the
// layout format's order.
#include "GameClient/ui/TextWidgetBuilders.h"

#include "GameClient/ui/CWndSysHelper.h"
#include "GameClient/ui/LayoutElementTable.h"
#include "GameClient/ui/LayoutValues.h"
#include "GameClient/ui/XEdit.h"
#include "GameClient/ui/XLabelEx.h"

namespace {

// Turns a layout element into a rich-text label or an edit box and returns the new widget. Both
// builders first add the widget to the context's parent, then let the helper apply the stock
// attributes, then read the element's own attributes with a default for those that are absent.
// Colours go through colourOr, which hands the fallback in as the output variable, so it comes
// back unchanged unless the attribute overwrites it.
engine::Color3B colourOr(TiXmlElement* element, const char* name, engine::Color3B fallback) {
    LayoutValues::colourAttribute(element, name, &fallback);
    return fallback;
}

}  // namespace

engine::Node* buildLabelExElement(LayoutBuildContext& ctx) {
    XLabelEx* label = XLabelEx::create();
    ctx.parent->addChild(label, ctx.zorder, ctx.id);
    ctx.helper.CreateStockProperty(label, ctx.element);
    TiXmlElement* e = ctx.element;
    // Without a font attribute the setter is not called, and the label keeps the font it already
    // has.
    if (const char* font = LayoutValues::text(e, "font")) label->setFontName(font);
    label->setFontSize(LayoutValues::intOr(e, "fontsize", 18));
    label->setFontColor(colourOr(e, "fontcolor", engine::Color3B(0, 0, 0)));
    label->setMaxWidth(LayoutValues::intOr(e, "width", 0));
    label->setRowSpace(LayoutValues::intOr(e, "rowspace", 10));
    // The caption comes last, when font, size, colour, width and row spacing are already set.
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
    edit->SetFontColor(colourOr(e, "fontcolor", engine::Color3B(0, 0, 0)));
    edit->SetMultiLine(LayoutValues::intOr(e, "multiline", 0));
    edit->SetAutoWrap(LayoutValues::intOr(e, "autowrap", 0));
    edit->SetPassword(LayoutValues::intOr(e, "password", 0));
    edit->SetReadOnly(LayoutValues::intOr(e, "readonly", 0));
    edit->SetDigitOnly(LayoutValues::intOr(e, "digitonly", 0));
    edit->SetMaxLen(LayoutValues::intOr(e, "maxlen", 1024));
    edit->SetMargin(LayoutValues::intOr(e, "margin", 2));
    // The attribute holds a character code, not the character itself: the default 42 is '*' in
    // ASCII. The cast keeps a single byte.
    edit->SetPasswordChar(static_cast<char>(LayoutValues::intOr(e, "passwordchar", 42)));
    edit->SetHorizontal(LayoutValues::intOr(e, "horizontal", 0));
    edit->SetVertical(LayoutValues::intOr(e, "vertical", 0));
    edit->setWordNum(LayoutValues::intOr(e, "wordnum", 0));
    return edit;
}
