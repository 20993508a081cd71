// The layout format's elements and attributes. Entries without a builder belong to widgets that
// later parts of the window system bring; they are listed so the checker and the builder agree on
// the whole format as it is defined.
#include "GameClient/ui/LayoutElementTable.h"

#include <cstring>

#include "GameClient/ui/TextWidgetBuilders.h"

namespace {

using T = LayoutValueType;
constexpr uint32_t kReq = kLayoutRequired;
constexpr uint32_t kWith = kLayoutRequiredWith;

#define LAYOUT_ATTRIBUTES(array) array, sizeof(array) / sizeof(array[0])

const LayoutAttributeSpec kStock[] = {
    {"id", T::Int, 0, nullptr},
    {"zorder", T::Int, 0, nullptr},
    {"zoom", T::Double, kLayoutPositive, nullptr},
    {"src", T::Image, 0, nullptr},
    {"caption", T::Text, 0, nullptr},
    {"rect", T::Rect, 0, nullptr},
    {"visible", T::Int, 0, nullptr},
    {"enabled", T::Int, 0, nullptr},
};

const LayoutAttributeSpec kMainWindow[] = {
    {"id", T::Int, 0, nullptr},
    {"zorder", T::Int, 0, nullptr},
    {"zoom", T::Double, kLayoutPositive, nullptr},
    {"plist", T::File, 0, nullptr},
    {"src", T::Image, 0, nullptr},
    {"caption", T::Text, 0, nullptr},
    {"rect", T::Rect, 0, nullptr},
};

const char* const kPieces[9] = {"lefttop", "leftdown",  "left", "top",   "righttop",
                                "right",   "rightdown", "down", "centre"};

const LayoutAttributeSpec kGeneralWindow[] = {
    {"id", T::Int, 0, nullptr},
    {"zorder", T::Int, 0, nullptr},
    {"caption", T::Text, 0, nullptr},
    {"rect", T::Rect, kReq, nullptr},
    {"src", T::Image, kReq | kLayoutMustLoad, nullptr},
    {"lefttop", T::Rect, kReq, nullptr},
    {"top", T::Rect, kReq, nullptr},
    {"righttop", T::Rect, kReq, nullptr},
    {"left", T::Rect, kReq, nullptr},
    {"centre", T::Rect, kReq, nullptr},
    {"right", T::Rect, kReq, nullptr},
    {"leftdown", T::Rect, kReq, nullptr},
    {"down", T::Rect, kReq, nullptr},
    {"rightdown", T::Rect, kReq, nullptr},
};

const LayoutAttributeSpec kButton[] = {
    {"upimg", T::Image, 0, nullptr},     {"disableimg", T::Image, 0, nullptr},
    {"downimg", T::Image, 0, nullptr},   {"fontsize", T::Int, 0, nullptr},
    {"font", T::Text, 0, nullptr},       {"fontcolor", T::Colour, 0, nullptr},
    {"fontfile", T::File, 0, nullptr},   {"fontscale", T::Double, 0, nullptr},
    {"caption", T::Text, kReq, nullptr},
};

const LayoutAttributeSpec kLabel[] = {
    {"font", T::Text, 0, nullptr},        {"fontsize", T::Int, 0, nullptr},
    {"fontcolor", T::Colour, 0, nullptr}, {"dimensions", T::Size, 0, nullptr},
    {"horizontal", T::Int, 0, nullptr},   {"vertical", T::Int, 0, nullptr},
    {"maxtoscale", T::Int, 0, nullptr},   {"fontfile", T::File, 0, nullptr},
    {"fontscale", T::Double, 0, nullptr}, {"caption", T::Text, kWith, "fontfile"},
    {"alignment", T::Int, 0, nullptr},
};

const LayoutAttributeSpec kLabelEx[] = {
    {"font", T::Text, 0, nullptr}, {"fontsize", T::Int, 0, nullptr}, {"fontcolor", T::Colour, 0, nullptr},
    {"width", T::Int, 0, nullptr}, {"rowspace", T::Int, 0, nullptr}, {"caption", T::Text, 0, nullptr},
};

const LayoutAttributeSpec kEdit[] = {
    {"font", T::Text, 0, nullptr},        {"fontsize", T::Int, 0, nullptr},
    {"password", T::Int, 0, nullptr},     {"fontcolor", T::Colour, 0, nullptr},
    {"multiline", T::Int, 0, nullptr},    {"autowrap", T::Int, 0, nullptr},
    {"readonly", T::Int, 0, nullptr},     {"digitonly", T::Int, 0, nullptr},
    {"maxlen", T::Int, 0, nullptr},       {"margin", T::Int, 0, nullptr},
    {"passwordchar", T::Int, 0, nullptr}, {"horizontal", T::Int, 0, nullptr},
    {"vertical", T::Int, 0, nullptr},     {"wordnum", T::Int, 0, nullptr},
};

const LayoutAttributeSpec kStaticBitmap[] = {
    {"alignment", T::Int, 0, nullptr},
    {"flipx", T::Int, 0, nullptr},
};

const LayoutAttributeSpec kViewBoxs[] = {
    {"viewcount", T::Int, 0, nullptr},     {"sizex", T::Int, 0, nullptr},
    {"sizey", T::Int, 0, nullptr},         {"defaultimg", T::Image, 0, nullptr},
    {"selectedimg", T::Image, 0, nullptr}, {"selectorder", T::Int, 0, nullptr},
    {"border", T::Int, 0, nullptr},        {"rmax", T::Int, 0, nullptr},
    {"cmax", T::Int, 0, nullptr},          {"intervalx", T::Int, 0, nullptr},
    {"intervaly", T::Int, 0, nullptr},     {"imgnum", T::Int, 0, nullptr},
    {"imgs", T::ImageList, 0, nullptr},    {"selectedAnchor", T::Point, 0, nullptr},
};

const LayoutAttributeSpec kColorLabel[] = {
    {"text", T::Text, kReq, nullptr},
};

// `animate` has no stock attributes: only these.
const LayoutAttributeSpec kAnimate[] = {
    {"id", T::Int, 0, nullptr},
    {"zorder", T::Int, 0, nullptr},
    {"file", T::AnimationFile, 0, nullptr},
    {"animation", T::AnimationName, 0, nullptr},
    {"state", T::AnimationState, kReq, nullptr},
    {"loop", T::Int, 0, nullptr},
    {"rect", T::Rect, 0, nullptr},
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

const LayoutAttributeSpec kProgressBar[] = {
    {"font", T::Text, 0, nullptr},           {"fontsize", T::Int, 0, nullptr},
    {"fontcolor", T::Colour, 0, nullptr},    {"dimensions", T::Size, 0, nullptr},
    {"horizontal", T::Int, 0, nullptr},      {"vertical", T::Int, 0, nullptr},
    {"fontfile", T::File, 0, nullptr},       {"fontscale", T::Double, 0, nullptr},
    {"caption", T::Text, kWith, "fontfile"}, {"alignment", T::Int, 0, nullptr},
    {"imgup", T::Image, kReq, nullptr},      {"src", T::Image, kReq, nullptr},
    {"curvalue", T::Int, 0, nullptr},        {"hidetext", T::Presence, 0, nullptr},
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

const LayoutAttributeSpec kNone[] = {{"", T::Text, 0, nullptr}};

// name, own attributes, stock attributes, child widgets, builder.
const LayoutElementSpec kElements[] = {
    {"button", LAYOUT_ATTRIBUTES(kButton), true, false, buildButtonElement},
    {"label", LAYOUT_ATTRIBUTES(kLabel), true, false, buildLabelElement},
    {"labelex", LAYOUT_ATTRIBUTES(kLabelEx), true, false, buildLabelExElement},
    {"edit", LAYOUT_ATTRIBUTES(kEdit), true, false, buildEditElement},
    {"staticbitmap", LAYOUT_ATTRIBUTES(kStaticBitmap), true, false, buildStaticBitmapElement},
    {"colorlabel", LAYOUT_ATTRIBUTES(kColorLabel), true, false, buildColorLabelElement},
    {"animate", LAYOUT_ATTRIBUTES(kAnimate), false, false, buildAnimateElement},
    {"container", kNone, 0, true, true, buildContainerElement},
    {"progressbar", LAYOUT_ATTRIBUTES(kProgressBar), true, false, buildProgressbarElement},
    {"wradios", LAYOUT_ATTRIBUTES(kRadios), true, false, buildRadiosElement},
    // Scrolling containers.
    {"superscrollview", LAYOUT_ATTRIBUTES(kSuperScrollView), true, true, buildSuperScrollViewElement},
    {"page", LAYOUT_ATTRIBUTES(kPage), true, true, buildPageElement},
    {"viewboxs", LAYOUT_ATTRIBUTES(kViewBoxs), true, false, buildViewBoxsElement},
};

const LayoutElementSpec kStockSpec = {"(stock)", LAYOUT_ATTRIBUTES(kStock), false, false, nullptr};
const LayoutElementSpec kMainWindowSpec = {"(main window)", LAYOUT_ATTRIBUTES(kMainWindow), false, true,
                                           nullptr};
const LayoutElementSpec kGeneralWindowSpec = {"(general window)", LAYOUT_ATTRIBUTES(kGeneralWindow), false,
                                              true, nullptr};

const LayoutAttributeSpec* findIn(const LayoutElementSpec& rule, const char* name) {
    for (size_t i = 0; i < rule.attributeCount; ++i)
        if (std::strcmp(rule.attributes[i].name, name) == 0) return &rule.attributes[i];
    return nullptr;
}

}  // namespace

const LayoutElementSpec* LayoutElementTable::find(const char* name) {
    if (!name) return nullptr;
    for (const LayoutElementSpec& rule : kElements)
        if (std::strcmp(rule.name, name) == 0) return &rule;
    return nullptr;
}

const LayoutElementSpec* LayoutElementTable::elements(size_t* count) {
    *count = sizeof kElements / sizeof kElements[0];
    return kElements;
}

const LayoutElementSpec& LayoutElementTable::stock() {
    return kStockSpec;
}
const LayoutElementSpec& LayoutElementTable::mainWindow() {
    return kMainWindowSpec;
}
const LayoutElementSpec& LayoutElementTable::generalWindow() {
    return kGeneralWindowSpec;
}
const char* const* LayoutElementTable::generalWindowPieces() {
    return kPieces;
}

const LayoutAttributeSpec* LayoutElementTable::attribute(const LayoutElementSpec& rule, const char* name) {
    if (!name || !*name) return nullptr;
    if (const LayoutAttributeSpec* own = findIn(rule, name)) return own;
    return rule.stockAttributes ? findIn(kStockSpec, name) : nullptr;
}
