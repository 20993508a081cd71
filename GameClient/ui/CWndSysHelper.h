// CWndSysHelper: the window builder. It applies a screen element's attributes to a main or general
// window and creates every widget element, recursively, as a window added to its parent, dispatching
// on the element name through LayoutElementTable. Problems in the layout go to its diagnostics (the
// log by default), one line each; a malformed element makes its creation return null, which abandons
// the screen and leaves what was built in place. The one instance is g_WndSysHelper. Main thread only.
#pragma once

#include <cstdint>

#include "engine/math/Rect.h"

class LayoutDiagnostics;
class TiXmlElement;
class XDesktop;
class XGeneralWindow;
class XWindow;
namespace engine {
class Node;
class Sprite;
}  // namespace engine

class CWndSysHelper {
public:
    CWndSysHelper();
    virtual ~CWndSysHelper();
    // Copies the zoom and the diagnostics (a script assigning to g_WndSysHelper does this).
    CWndSysHelper(const CWndSysHelper&) = default;
    CWndSysHelper& operator=(const CWndSysHelper&) = default;

    // A new autoreleased sprite of the image file `name` (through the search paths); null for a
    // null or empty name or when the image does not load.
    engine::Sprite* GetSprite(const char* name);
    // The current desktop.
    XDesktop* GetDesktop();
    // Kept for the scripts: false and nothing done / nothing done / -1.
    bool CreateWndSys(TiXmlElement* node) { return false; }
    void CloseWndSys() {}
    int OnMessage(unsigned int msg, uintptr_t wParam, intptr_t lParam) { return -1; }

    // Applies a main-window element (id, zorder, zoom, plist, src, caption, rect) to `window`, which
    // must already be a child of the desktop; its zoom becomes the current zoom. Then marks it
    // enabled. Nothing when either is missing or the window is not on the desktop.
    void CreateMainWndProperty(XWindow* window, TiXmlElement* element);
    // Applies a general-window element (id, zorder, caption, rect) and builds its background with
    // CreateGeneralProperty. False (background not built) when the element is malformed.
    bool CreateGeneralWndProperty(XWindow* window, TiXmlElement* element);
    // Stores the nine-piece image and rectangles of `element` in `window` and builds the tiled
    // background. False when the pieces are unusable (nothing built).
    bool CreateGeneralProperty(XGeneralWindow* window, TiXmlElement* element);
    // Applies the stock attributes (src, caption, rect, visible, enabled) to a widget whose parent
    // is a window; nothing otherwise.
    void CreateStockProperty(XWindow* window, TiXmlElement* element);
    // Creates the widget of `element` (and, for containers, its children), added to `parent`.
    // Returns the widget (an XWindow, or the animation node for `animate`); null when an argument
    // is missing, the element is unknown or malformed, or a child cannot be created.
    engine::Node* CreateXWindow(XWindow* parent, TiXmlElement* element);

    // The zoom a widget built from `element` gets: its own positive `zoom`, else the current zoom.
    float ZoomOf(TiXmlElement* element) const;
    // The zoom of the last main window built (1.0 before the first).
    float GetZoom() const { return m_fZoom; }
    void SetZoom(float zoom) { m_fZoom = zoom; }

    // Where layout problems go (not owned; the log when null).
    void SetDiagnostics(LayoutDiagnostics* diagnostics) { m_pDiagnostics = diagnostics; }
    LayoutDiagnostics& GetDiagnostics();

    // Deepest nesting of widget elements built (deeper ones are refused as malformed).
    static constexpr int kMaxWidgetDepth = 256;

private:
    float m_fZoom = 1.0f;
    LayoutDiagnostics* m_pDiagnostics = nullptr;
    int m_nDepth = 0;  // CreateXWindow calls in progress
};

// The builder used by the window manager and reachable from scripts.
extern CWndSysHelper g_WndSysHelper;
