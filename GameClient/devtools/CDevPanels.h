// The desktop host's panels over the running scene, drawn through the director's overlay node so
// they stay over every scene and in every screenshot: the Lua error panel (CErrorPanel), the stats
// overlay (frames per second, update and draw times, quads and texture switches, texture and Lua
// memory, packets in and out per second and the waiting backlog), the Lua console's lines, the
// host's status line and the inspector's window outlines. Start() installs them (the host does
// it; the phone never has them) and Tick() refreshes them once a frame. Main thread only.
#pragma once

#include <string>
#include <vector>

class CSocketManager;

class CDevPanels {
public:
    // Installs the overlay node and the error panel; `sockets` (may be null) is counted for the
    // stats. Calling it again only refreshes.
    static void Start(CSocketManager* sockets);
    static bool IsStarted();
    // Removes the overlay and the error panel's observer (tests).
    static void Stop();
    // Once a frame before it is drawn: error log repeats, then every panel's text and place.
    static void Tick();

    // The console: one line per entry, each starting with its kind: 'i' typed, 'r' result, 'e'
    // error, 'o' printed output, 'p' the prompt (drawn last). Empty hides the console.
    static void SetConsole(const std::vector<std::string>& lines);
    // The status line at the top of the frame; empty hides it.
    static void SetStatusLine(const std::string& text);

    // Outlines every window (their showBorder) while on; windows that had one keep it after.
    static void SetOutlines(bool on);
    static bool Outlines();
    // The window under the view point (pixels, origin top-left): "id path from the screen, class,
    // rect, tap handler"; "no window" when none is there.
    static std::string Inspect(float viewX, float viewY);

    // The shown texts (tests): "errors", "stats", "console", "status".
    static std::string PanelText(const std::string& panel);
    // One line of stats (the overlay's lines joined with "  ").
    static std::string StatsText();

    // Packets counted by the stats (the socket manager's tap calls these).
    static void CountSent();
    static void CountDelivered();
};
