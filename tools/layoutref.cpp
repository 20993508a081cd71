// layoutref OUT.md: writes the layout file reference from the element table the builder and the
// layout checker use (GameClient/ui/LayoutElementTable), so it cannot drift from what they accept.
// The table holds names, types and required marks; the defaults, which live in the builders, are
// kept here beside it, and a name here that the table lacks fails the run.
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "GameClient/shell/ClientSubsystems.h"
#include "GameClient/ui/LayoutElementTable.h"

namespace {

// Writes a Markdown reference in which names, types and rules come from LayoutElementTable and the
// default column from the hand-kept map below. main prints the introduction, both kinds of screen,
// the stock attributes and then the widget elements, with table() producing the rows. Every
// default looked up on the way is noted in s_used, and main finally compares that set with the
// map. That comparison must stay after the last section, since a default whose table has not been
// printed yet would look like one that matches no attribute.
const char* typeName(LayoutValueType type) {
    switch (type) {
        case LayoutValueType::Int:
            return "int";
        case LayoutValueType::Double:
            return "number";
        case LayoutValueType::Rect:
            return "rect";
        case LayoutValueType::Size:
            return "size";
        case LayoutValueType::Point:
            return "point";
        case LayoutValueType::Colour:
            return "colour";
        case LayoutValueType::Image:
            return "image";
        case LayoutValueType::ImageList:
            return "image list";
        case LayoutValueType::Text:
            return "text";
        case LayoutValueType::List:
            return "list";
        case LayoutValueType::File:
            return "file";
        case LayoutValueType::Presence:
            return "presence";
        case LayoutValueType::AnimationFile:
            return "animation file";
        case LayoutValueType::AnimationName:
            return "animation name";
        case LayoutValueType::AnimationState:
            return "\"play\" or \"stop\"";
    }
    // Reached for a value outside the cases above. The switch has no default label, so a compiler
    // that checks enum switches can point out a newly added type that lacks a name here.
    return "?";
}

// Defaults the builders apply when an attribute is missing, by "element.attribute" ("*" for the
// stock attributes, "screen" for a main window, "general" for a general window). Missing here:
// no default (nothing is set).
const std::map<std::string, const char*>& defaults() {
    // Built on the first call and kept for the whole run, so references and iterators into it stay
    // valid. The values are text for the reader and are printed as they stand, which is why some
    // carry remarks such as "-1 (both)". A changed builder default has to be changed here by hand:
    // the check in main compares keys, not values.
    static const std::map<std::string, const char*> table = {
        {"*.id", "0"},
        {"*.zorder", "0"},
        {"*.zoom", "the screen's zoom"},
        {"*.rect", "0,0 and the `src` image's size (0,0,0,0 without one)"},
        {"*.visible", "1"},
        {"*.enabled", "1"},
        {"screen.id", "0"},
        {"screen.zorder", "0"},
        {"screen.zoom", "1.0"},
        {"screen.rect", "0,0 and the `src` image's size"},
        {"general.id", "0"},
        {"general.zorder", "0"},
        {"button.fontsize", "30"},
        {"button.fontcolor", "0,0,0"},
        {"button.fontscale", "1.0"},
        {"label.fontsize", "18"},
        {"label.fontcolor", "0,0,0"},
        {"label.horizontal", "0"},
        {"label.vertical", "0"},
        {"label.maxtoscale", "0"},
        {"label.fontscale", "1.0"},
        {"label.alignment", "-1"},
        {"labelex.fontsize", "18"},
        {"labelex.fontcolor", "0,0,0"},
        {"labelex.width", "0"},
        {"labelex.rowspace", "10"},
        {"edit.fontsize", "18"},
        {"edit.password", "0"},
        {"edit.fontcolor", "0,0,0"},
        {"edit.multiline", "0"},
        {"edit.autowrap", "0"},
        {"edit.readonly", "0"},
        {"edit.digitonly", "0"},
        {"edit.maxlen", "1024"},
        {"edit.margin", "2"},
        {"edit.passwordchar", "42 (*)"},
        {"edit.horizontal", "0"},
        {"edit.vertical", "0"},
        {"edit.wordnum", "0"},
        {"staticbitmap.alignment", "0"},
        {"staticbitmap.flipx", "0"},
        {"viewboxs.viewcount", "0"},
        {"viewboxs.selectorder", "2"},
        {"viewboxs.border", "6"},
        {"viewboxs.rmax", "0"},
        {"viewboxs.cmax", "0"},
        {"viewboxs.imgnum", "0"},
        {"animate.id", "0"},
        {"animate.zorder", "0"},
        {"animate.loop", "0"},
        {"superscrollview.direction", "-1 (both)"},
        {"superscrollview.cellspace", "0"},
        {"page.direction", "-1 (both)"},
        {"page.cellspace", "0"},
        {"progressbar.fontsize", "18"},
        {"progressbar.fontcolor", "0,0,0"},
        {"progressbar.horizontal", "0"},
        {"progressbar.vertical", "0"},
        {"progressbar.fontscale", "1.0"},
        {"progressbar.alignment", "-1"},
        {"progressbar.curvalue", "0"},
        {"wradios.direction", "0"},
        {"wradios.radionum", "0"},
        {"wradios.distance", "0"},
        {"wradios.indis", "0"},
        {"wradios.indisy", "0"},
        {"wradios.selected", "-1 (none)"},
        {"wradios.chosestate", "0"},
        {"wradios.fontsize", "18"},
        {"wradios.fontcolor", "0,0,0"},
    };
    return table;
}

// Keys of defaults() that some table has asked for; filled by defaultOf and read once at the end
// of main.
std::set<std::string> s_used;

// Joins the two names into a key, so "label" and "fontsize" find "label.fontsize" and give "18".
// An unknown key gives "", which table() prints as "none", and is not an error: many attributes
// have no default. A hit is recorded as used, so calling this has an effect beyond its result.
std::string defaultOf(const std::string& element, const char* attribute) {
    auto it = defaults().find(element + "." + attribute);
    if (it == defaults().end()) return "";
    s_used.insert(it->first);
    return it->second;
}

// Builds the rule column from the flags, joined by commas: required plus must-load gives
// "required, must load", and no flags give an empty cell.
std::string rule(const LayoutAttributeSpec& a) {
    std::string text;
    if (a.flags & kLayoutRequired) text = "required";
    // Assigns instead of appending, so the conditional wording replaces a plain "required" when
    // both flags are set. It therefore has to come before the two rules that append.
    if (a.flags & kLayoutRequiredWith) text = std::string("required with `") + a.requiredWith + "`";
    if (a.flags & kLayoutMustLoad) text += text.empty() ? "must load" : ", must load";
    if (a.flags & kLayoutPositive) text += text.empty() ? "greater than 0" : ", greater than 0";
    return text;
}

// The key is passed apart from the element because the screen and stock sections look up their
// defaults under "screen", "general" and "*", not under an element's own name.
void table(std::FILE* out, const LayoutElementSpec& element, const std::string& key) {
    std::fprintf(out, "| Attribute | Type | Default | Rule |\n|---|---|---|---|\n");
    for (size_t i = 0; i < element.attributeCount; ++i) {
        const LayoutAttributeSpec& a = element.attributes[i];
        // An entry with an empty name stands for no attribute, so it gets no row and looks up no
        // default.
        if (!*a.name) continue;
        std::string value = defaultOf(key, a.name);
        std::fprintf(out, "| `%s` | %s | %s | %s |\n", a.name, typeName(a.type),
                     value.empty() ? "none" : value.c_str(), rule(a).c_str());
    }
    std::fprintf(out, "\n");
}

}  // namespace

int main(int argc, char** argv) {
    // Exit codes: 2 for wrong usage, 1 for an output file that cannot be opened or a default
    // without an attribute, 0 for success.
    if (argc != 2) {
        std::fprintf(stderr, "usage: layoutref OUT.md\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::fprintf(stderr, "layoutref: cannot write %s\n", argv[1]);
        return 1;
    }
    // This text is itself the format string, so a percent sign added to it must be doubled. As an
    // example of the coordinate rule it gives, a widget 60 high at the top of a 480-high screen
    // has y = 420.
    std::fprintf(
        out,
        "# Layout reference\n\n"
        "Generated at build time from the element table that the builder and `--check-layout` use.\n"
        "The layout file (`download/window.xml`) has one root element; each of its children is a screen,\n"
        "found by its `id` (`CWndMgr`, `CXmlParser:GetNodeByProp(\"id\", ...)`); a screen's children are\n"
        "widget elements, and the containers' children are widgets built into them.\n\n"
        "**Coordinates.** `rect=\"x,y,width,height\"` is in design points with the origin at the **lower\n"
        "left** of the parent: `x,y` places the widget's lower-left corner, and y grows upwards (a widget\n"
        "at the top of a 480-high screen has y = 480 - height). A screen's `rect` is in the desktop's\n"
        "points. The nine piece rectangles of a general window are in the `src` image's pixels with the\n"
        "origin at its top left.\n\n"
        "Values: int (decimal; one that does not start with a number keeps the default), number\n"
        "(decimal), rect `x,y,w,h`, size `w,h`, point `x,y`, colour `r,g,b` (each 0-255), image (a file\n"
        "through the search paths; empty: none), image list and list (comma-separated), text (verbatim\n"
        "UTF-8), file (must exist), presence (only its presence counts).\n\n");
    std::fprintf(out, "## Screen (main window)\n\nAny child of the root without general-window pieces.\n\n");
    table(out, LayoutElementTable::mainWindow(), "screen");
    std::fprintf(out,
                 "## Screen with a nine-piece background (general window)\n\nA child of the root with one of "
                 "the piece attributes.\n\n");
    // A default shared by both kinds of screen needs an entry under each key, as "general" does
    // not fall back to "screen": "screen.zoom" has a default here, "general.zoom" has none.
    table(out, LayoutElementTable::generalWindow(), "general");
    std::fprintf(out, "## Stock attributes\n\nEvery widget element but `animate` takes these as well.\n\n");
    table(out, LayoutElementTable::stock(), "*");
    std::fprintf(out, "## Widget elements\n\n");
    registerClientSubsystems();
    const std::vector<const LayoutElementSpec*> elements = LayoutElementTable::elements();
    const size_t count = elements.size();
    for (size_t e = 0; e < count; ++e) {
        const LayoutElementSpec* element = elements[e];
        const char* name = element->name;
        std::fprintf(out, "### `<%s>`\n\n", name);
        // Each sentence is added with a trailing space so that they can be joined in any
        // combination; the last space is removed before printing.
        std::string notes;
        if (element->stockAttributes)
            notes += "Stock attributes too. ";
        else
            notes += "No stock attributes. ";
        if (element->containsWidgets) notes += "Its child elements are widgets built into it. ";
        if (!notes.empty()) notes.pop_back();  // the last sentence's space
        std::fprintf(out, "%s\n\n", notes.c_str());
        // The count is tested first, so the first entry is not read when there is none. An element
        // without attributes, or whose first entry has an empty name, gets its heading and notes
        // but no table, and defaults listed for it would then count as unused.
        if (element->attributeCount > 0 && *element->attributes[0].name) table(out, *element, name);
    }
    std::fclose(out);
    // Catches a misspelt key, or one left behind after an attribute was renamed or removed. The
    // map is sorted, so the first such key in that order is reported and the run ends there;
    // several stale keys show up one run at a time. The output has already been written and
    // closed, so a failed run still leaves a complete file behind, and callers must go by the exit
    // code.
    for (const auto& entry : defaults()) {
        if (!s_used.count(entry.first)) {
            std::fprintf(stderr, "layoutref: default for %s names no attribute of the element table\n",
                         entry.first.c_str());
            return 1;
        }
    }
    return 0;
}
