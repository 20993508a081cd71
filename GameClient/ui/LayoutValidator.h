// LayoutValidator: checks one layout element against its entry of the element table and reports
// every problem (missing required attribute, unreadable number, image that does not load, missing
// file) to a LayoutDiagnostics, one report each. The builder runs it before creating an element; the
// checker runs it over whole files without building anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class LayoutDiagnostics;
class TiXmlElement;
struct LayoutElementSpec;

class LayoutValidator {
public:
    // Checks `element`'s attributes against `rule` (and the stock attributes when `rule` has them).
    // Returns false when the element is malformed and must not be built: a required attribute is
    // missing or an image that must load does not. Unreadable values and images that do not load
    // are reported but leave the element buildable (the format's defaults apply).
    static bool check(const TiXmlElement* element, const LayoutElementSpec& rule, LayoutDiagnostics& diag);
    // A main-window element: the attributes, and that it has a rect or a background that loads.
    static bool checkMainWindow(const TiXmlElement* element, LayoutDiagnostics& diag);
    // A general-window element: the attributes, then the nine pieces against the image (each
    // non-empty and inside it) and the window size (the tiled background stays within bounds).
    static bool checkGeneralWindow(const TiXmlElement* element, LayoutDiagnostics& diag);
    // True when the screen element describes a general window (it carries piece attributes).
    static bool isGeneralWindowElement(const TiXmlElement* element);

    // Warns (LayoutDiagnostics::warnElement) about every attribute of `element` that `rule` (with
    // the stock attributes when it has them) does not list: nothing reads it.
    static void warnUnread(const TiXmlElement* element, const LayoutElementSpec& rule,
                           LayoutDiagnostics& diag);

    // "<name id=N>" for messages about `element` (name and id shortened).
    static std::string describe(const TiXmlElement* element);
    // `text` as messages echo it: whole up to kMaxEchoedBytes, else cut at a character boundary
    // with its length added.
    static std::string shortened(const char* text);
    static constexpr size_t kMaxEchoedBytes = 64;

    // Largest window side and number of background tiles a general window may need. Tiles cost a
    // small record each; the limit lets one-pixel pieces cover a whole design-space screen
    // (1280 x 720 = 921,600) and refuses hostile layouts (millions of quads every frame).
    static constexpr int kMaxGeneralWindowSide = 16384;
    static constexpr int64_t kMaxBackgroundTiles = 1 << 20;
};
