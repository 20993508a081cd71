// The host's developer tools around the frame loop: hot reload (--watch, F5), the network
// conditions proxy (--proxy, --net, F6-F9), packet recording and replay (--record, --replay), the
// Lua console (F12 or `, and --run-lua -), the device restart (F2), and the panels over the scene:
// Lua errors (F11 dismisses), stats (F3), window outlines (F4, Ctrl+click inspects a window) and
// the status line (F10). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ConsoleState.h"
#include "FileWatcher.h"
#include "HostOptions.h"
#include "LibraryTools.h"
#include "NetProxy.h"

class JavaSide;

class Simulator {
public:
    Simulator(JavaSide* java, const HostOptions& options);

    // After the renderer is initialised, before the first frame. False when a tool the command
    // line asked for could not start (logged; the client runs on without it).
    bool start();
    // Before each frame: the watcher's poll and reloads asked for by key.
    void beforeFrame(long long frame);
    // After the frame's input, just before it is drawn: the panels' refresh.
    void beforeDraw();
    // Prints and shows the window under view pixel (x, y) (Ctrl+click, "inspect X Y").
    void inspect(float x, float y);
    // --run-lua -: runs standard input as one chunk; false when it failed.
    bool runStandardInput();

    // Window hooks: true when the key or text was the tools' (the game does not see it).
    bool onKey(int sdlKey);
    bool onText(const char* text);
    // The same for a scripted key: "f5", "f12", "backspace", ...
    bool onKeyName(const std::string& name);

    // Told when the console opens (true) and closes: the window's text input follows it.
    std::function<void(bool open)> consoleHook;
    // What the status line tells besides the host's own state ("window 1440x810, zoom 0.75").
    std::string windowNote;

    // F2 was pressed: restart with this profile.
    bool wantsRestart() const { return !m_restartDevice.empty(); }
    const std::string& restartDevice() const { return m_restartDevice; }

private:
    void reload(bool forced);
    void reloadLua(const std::string& path);
    // Logs and shows the failed reload's error (FILE:LINE: message).
    void reloadFailed();
    void showConsole();
    void setConsoleOpen(bool open);
    void runConsoleLine();
    std::string statusText() const;

    JavaSide* m_java;
    const HostOptions& m_options;
    LibraryTools m_tools;
    bool m_toolsFound = false;
    FileWatcher m_watcher;
    std::unique_ptr<NetProxy> m_proxy;
    bool m_reloadRequested = false;
    bool m_consoleOpen = false;
    bool m_swallowToggleText = false;  // the text event of the key that toggled the console
    ConsoleState m_console;
    bool m_statusShown = false;
    bool m_outlines = false;
    std::string m_restartDevice;
    std::string m_startScript;  // the start script's path (re-run, not re-required)
    std::string m_runLua;       // the --run-lua file (re-run too)
};
