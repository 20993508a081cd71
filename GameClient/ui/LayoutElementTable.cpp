// The layout format's screens, the stock attributes and the window system's own elements; the
// elements other folders add at start-up.
#include "GameClient/ui/LayoutElementTable.h"

#include <cstring>
#include <vector>

#include "GameClient/ui/UiElementBuilders.h"

namespace {

using T = LayoutValueType;
constexpr uint32_t kReq = kLayoutRequired;
constexpr uint32_t kWith = kLayoutRequiredWith;

// Used for elements whose `stockAttributes` is true. An element's own entry of the same name
// replaces the one here: `caption` is optional in this list but required for a button.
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

// `rect` is optional here because LayoutValidator::checkMainWindow accepts the size of the `src`
// image in its place. `visible` and `enabled` are not listed, so on a screen they draw the warning
// for unread attributes.
const LayoutAttributeSpec kMainWindow[] = {
    {"id", T::Int, 0, nullptr},
    {"zorder", T::Int, 0, nullptr},
    {"zoom", T::Double, kLayoutPositive, nullptr},
    {"plist", T::File, 0, nullptr},
    {"src", T::Image, 0, nullptr},
    {"caption", T::Text, 0, nullptr},
    {"rect", T::Rect, 0, nullptr},
};

// The order is a contract: checkGeneralWindow fills its array of nine rectangles by this index and
// hands it to XGeneralWindow::CountBackgroundTiles. Each name also needs its entry in
// kGeneralWindow, whose own order only decides the order of the messages.
const char* const kPieces[9] = {"lefttop", "leftdown",  "left", "top",   "righttop",
                                "right",   "rightdown", "down", "centre"};

// One piece attribute is enough for a screen to be treated as a general window, and then the other
// eight, `rect` and `src` are required as well. `src` is the one entry here that makes the screen
// unusable when its image does not load.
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

// The required `caption` overrides the optional stock one, so a button without it is malformed;
// caption="" is enough, as only absence counts.
const LayoutAttributeSpec kButton[] = {
    {"upimg", T::Image, 0, nullptr},     {"disableimg", T::Image, 0, nullptr},
    {"downimg", T::Image, 0, nullptr},   {"fontsize", T::Int, 0, nullptr},
    {"font", T::Text, 0, nullptr},       {"fontcolor", T::Colour, 0, nullptr},
    {"fontfile", T::File, 0, nullptr},   {"fontscale", T::Double, 0, nullptr},
    {"caption", T::Text, kReq, nullptr},
};

// `caption` depends on `fontfile`: a label with fontfile="a.fnt" and no caption is malformed,
// while one with neither is fine.
const LayoutAttributeSpec kLabel[] = {
    {"font", T::Text, 0, nullptr},        {"fontsize", T::Int, 0, nullptr},
    {"fontcolor", T::Colour, 0, nullptr}, {"dimensions", T::Size, 0, nullptr},
    {"horizontal", T::Int, 0, nullptr},   {"vertical", T::Int, 0, nullptr},
    {"maxtoscale", T::Int, 0, nullptr},   {"fontfile", T::File, 0, nullptr},
    {"fontscale", T::Double, 0, nullptr}, {"caption", T::Text, kWith, "fontfile"},
    {"alignment", T::Int, 0, nullptr},
};

// `caption` has the same type and flags as the stock entry, so listing it changes only when it is
// checked, not how.
const LayoutAttributeSpec kLabelEx[] = {
    {"font", T::Text, 0, nullptr}, {"fontsize", T::Int, 0, nullptr}, {"fontcolor", T::Colour, 0, nullptr},
    {"width", T::Int, 0, nullptr}, {"rowspace", T::Int, 0, nullptr}, {"caption", T::Text, 0, nullptr},
};

// None of these has a flag, so all are optional, and the numbers are checked for being integers
// but not for their range.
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

// `text` is separate from the stock `caption`, which stays accepted and does not satisfy the
// requirement.
const LayoutAttributeSpec kColorLabel[] = {
    {"text", T::Text, kReq, nullptr},
};

// An array cannot have zero length in standard C++, so this holds one dummy entry. Its user must
// give the count 0 by hand, as `container` does; LAYOUT_ATTRIBUTES would give 1 and make the empty
// name an attribute.
const LayoutAttributeSpec kNone[] = {{"", T::Text, 0, nullptr}};

// name, own attributes, stock attributes, child widgets, builder.
const LayoutElementSpec kElements[] = {
    {"button", LAYOUT_ATTRIBUTES(kButton), true, false, buildButtonElement},
    {"label", LAYOUT_ATTRIBUTES(kLabel), true, false, buildLabelElement},
    {"labelex", LAYOUT_ATTRIBUTES(kLabelEx), true, false, buildLabelExElement},
    {"edit", LAYOUT_ATTRIBUTES(kEdit), true, false, buildEditElement},
    {"staticbitmap", LAYOUT_ATTRIBUTES(kStaticBitmap), true, false, buildStaticBitmapElement},
    {"colorlabel", LAYOUT_ATTRIBUTES(kColorLabel), true, false, buildColorLabelElement},
    {"container", kNone, 0, true, true, buildContainerElement},
};

// The stock list is wrapped as an element rule so that the same look-up and index code can run
// over it. Its `stockAttributes` is false because it is itself that list.
const LayoutElementSpec kStockSpec = {"(stock)", LAYOUT_ATTRIBUTES(kStock), false, false, nullptr};
// The screen rules are not in kElements, so find() does not return them and their null builder is
// not reached through a widget's name.
const LayoutElementSpec kMainWindowSpec = {"(main window)", LAYOUT_ATTRIBUTES(kMainWindow), false, true,
                                           nullptr};
const LayoutElementSpec kGeneralWindowSpec = {"(general window)", LAYOUT_ATTRIBUTES(kGeneralWindow), false,
                                              true, nullptr};

// The elements added with LayoutElementTable::add.
std::vector<const LayoutElementSpec*>& addedElements() {
    // A function-local static is built on the first call, so add() also works when it is called
    // during the start-up of another source file, whatever the initialisation order.
    static std::vector<const LayoutElementSpec*> elements;
    return elements;
}

// Linear and case-sensitive; when a name is listed twice the first entry is returned.
const LayoutAttributeSpec* findIn(const LayoutElementSpec& rule, const char* name) {
    for (size_t i = 0; i < rule.attributeCount; ++i)
        if (std::strcmp(rule.attributes[i].name, name) == 0) return &rule.attributes[i];
    return nullptr;
}

}  // namespace

const LayoutElementSpec* LayoutElementTable::find(const char* name) {
    if (!name) return nullptr;
    // The built-in elements are searched before the added ones, both by exact, case-sensitive
    // name.
    for (const LayoutElementSpec& rule : kElements)
        if (std::strcmp(rule.name, name) == 0) return &rule;
    for (const LayoutElementSpec* rule : addedElements())
        if (std::strcmp(rule->name, name) == 0) return rule;
    return nullptr;
}

// Returns a new vector of pointers to the entries themselves. It is a snapshot: elements added
// later do not appear in it.
std::vector<const LayoutElementSpec*> LayoutElementTable::elements() {
    std::vector<const LayoutElementSpec*> all;
    for (const LayoutElementSpec& rule : kElements) all.push_back(&rule);
    all.insert(all.end(), addedElements().begin(), addedElements().end());
    return all;
}

// Stores pointers into the caller's array, which therefore has to live as long as the table is
// used. Entries without a name or a builder are skipped. Because find() also sees what this loop
// has just added, the second of two equal names in one batch is dropped. The list has no lock, so
// adding belongs before other threads start looking elements up.
void LayoutElementTable::add(const LayoutElementSpec* elements, size_t count) {
    if (!elements || count == 0) return;
    // Only the names the table does not know yet: a second start-up adds nothing.
    for (size_t i = 0; i < count; ++i)
        if (elements[i].name && elements[i].build && !find(elements[i].name))
            addedElements().push_back(&elements[i]);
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
// The array has nine names and no terminator, so callers have to stop at nine themselves.
const char* const* LayoutElementTable::generalWindowPieces() {
    return kPieces;
}

// For a button, "caption" gives the button's own required entry, "src" falls through to the stock
// entry, and a name in neither list gives null.
const LayoutAttributeSpec* LayoutElementTable::attribute(const LayoutElementSpec& rule, const char* name) {
    if (!name || !*name) return nullptr;
    if (const LayoutAttributeSpec* own = findIn(rule, name)) return own;
    return rule.stockAttributes ? findIn(kStockSpec, name) : nullptr;
}
