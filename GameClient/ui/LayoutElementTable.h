// LayoutElementTable: what the layout format knows about each widget element (its attributes with
// their types and which are required) and the function that builds it. CWndSysHelper::CreateXWindow
// dispatches on the element name through this table, and the layout checker validates against it.
// The window system's own elements are built in (UiElementBuilders.cpp); the folders whose widgets
// the window system does not know add theirs with add() at start-up.
//
// Adding an element: write a builder `engine::Node* buildXxxElement(LayoutBuildContext&)` that
// creates the widget, hands it to the autorelease pool, adds it to ctx.parent with ctx.zorder and
// ctx.id, calls ctx.helper.CreateStockProperty (when the element has the stock attributes) and then
// applies its own attributes; put it in the element's entry, in the table (LayoutElementTable.cpp)
// or in the entries its folder adds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CWndSysHelper;
class LayoutDiagnostics;
class TiXmlElement;
class XWindow;
namespace engine {
class Node;
}

// The value types of the layout format.
enum class LayoutValueType {
    Int,        // decimal integer
    Double,     // decimal number
    Rect,       // "x,y,width,height"
    Size,       // "width,height"
    Point,      // "x,y"
    Colour,     // "r,g,b", each 0-255
    Image,      // image file name; empty = no image
    ImageList,  // comma-separated image file names
    Text,       // verbatim
    List,       // comma-separated items
    File,       // a file name that must exist (sprite-frame lists, fonts, animation files)
    Presence,   // only its presence matters
    // `animate`'s own: an animation file (checked with its sprite sheet), an animation of the
    // element's `file`, and a playing state ("play" or "stop").
    AnimationFile,
    AnimationName,
    AnimationState,
};

// Attribute flags.
enum : uint32_t {
    kLayoutRequired = 0x1,      // the element is malformed without it
    kLayoutRequiredWith = 0x2,  // required when the attribute named in `requiredWith` is present
    kLayoutMustLoad = 0x4,      // an Image that must load, or the element is malformed
    kLayoutPositive = 0x8,      // a number that must be greater than 0 (otherwise the default stays)
};

// Reports the problems of one present attribute of a type the element's folder checks itself
// (`who` prefixes each message).
using LayoutValueChecker = void (*)(const TiXmlElement* element, LayoutValueType type, const char* value,
                                    const std::string& who, LayoutDiagnostics& diag);

struct LayoutAttributeSpec {
    const char* name;
    LayoutValueType type;
    uint32_t flags;
    const char* requiredWith;            // with kLayoutRequiredWith
    LayoutValueChecker check = nullptr;  // the animation types' checker
};

// Everything a builder gets. `id`, `zorder` and `zoom` are already read (zoom defaults to the
// builder's current zoom).
struct LayoutBuildContext {
    CWndSysHelper& helper;
    XWindow* parent;
    TiXmlElement* element;
    int id;
    int zorder;
    float zoom;
};

// Creates the element's node (added to ctx.parent) or returns null, abandoning the screen.
using LayoutElementBuilder = engine::Node* (*)(LayoutBuildContext& ctx);

// An attribute array's pointer and length, as LayoutElementSpec lists them.
#define LAYOUT_ATTRIBUTES(array) array, sizeof(array) / sizeof(array[0])

struct LayoutElementSpec {
    const char* name;
    const LayoutAttributeSpec* attributes;  // the element's own attributes
    size_t attributeCount;
    bool stockAttributes;        // the stock attributes apply as well (own entries of the same name win)
    bool containsWidgets;        // its child elements are widgets built into it
    LayoutElementBuilder build;  // every element has one; null only in the screen and stock rules
};

class LayoutElementTable {
public:
    // The entry for a widget element name, or null for a name outside the format.
    static const LayoutElementSpec* find(const char* name);
    // Every widget element: the window system's own in the table's order, then those added.
    static std::vector<const LayoutElementSpec*> elements();
    // The stock attributes (every widget but `animate`).
    static const LayoutElementSpec& stock();
    // A main-window element (an XMainWnd screen).
    static const LayoutElementSpec& mainWindow();
    // A general-window element (an XGeneralWindow screen with a nine-piece background).
    static const LayoutElementSpec& generalWindow();
    // The nine piece attributes of a general window, in the order of XGeneralWindow's pieces.
    static const char* const* generalWindowPieces();
    // The attribute rule named `name` of `rule`, then of the stock attributes when `rule` has them.
    static const LayoutAttributeSpec* attribute(const LayoutElementSpec& rule, const char* name);
    // Adds `count` elements (kept by pointer: static storage), each with its builder. A name the
    // table knows already keeps its entry, so adding the same elements again changes nothing.
    static void add(const LayoutElementSpec* elements, size_t count);
};
