// WindowScriptSupport: the two operations the window system adds to the script engine: running a
// window's tap handler and a main window's touch handler. They go through the engine's current
// script engine (a Lua engine); without one, or without a handler, they do nothing and return 0.
#pragma once

class XMainWnd;
class XWindow;
namespace engine {
class Touch;
}

class WindowScriptSupport {
public:
    // Runs `window`'s script tap handler (when > 0) with (window id, window as "XWindow") and
    // returns its result as an integer (number: its integer part, boolean: 1/0, else or on error 0).
    static int executeMyEvent(XWindow* window);
    // Runs `window`'s script touch handler with ("began" | "moved" | "ended" | "cancelled", x, y) for
    // event types 0-3, x and y the touch's scene location; result as for executeMyEvent. Other
    // event types, a missing entry or a zero handler: 0.
    static int executeXWindowTouchEvent(XMainWnd* window, int eventType, engine::Touch* touch);
};
