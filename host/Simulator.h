// The host's developer tools around the frame loop: hot reload (--watch, F5), the network
// conditions proxy (--proxy, --net, F6-F9), packet recording and replay (--record, --replay), the
// Lua console (F12 or `, and --run-lua -) and the device restart (F2). Main thread only.
#pragma once

#include <memory>
#include <string>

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
    // --run-lua -: runs standard input as one chunk; false when it failed.
    bool runStandardInput();

    // Window hooks: true when the key or text was the tools' (the game does not see it).
    bool onKey(int sdlKey);
    bool onText(const char* text);
    // The same for a scripted key: "f5", "f12", "backspace", ...
    bool onKeyName(const std::string& name);

    // F2 was pressed: restart with this profile.
    bool wantsRestart() const { return !m_restartDevice.empty(); }
    const std::string& restartDevice() const { return m_restartDevice; }

private:
    void reload(bool forced);
    void reloadLua(const std::string& path);
    void showConsole();
    void runConsoleLine();

    JavaSide* m_java;
    const HostOptions& m_options;
    LibraryTools m_tools;
    bool m_toolsFound = false;
    FileWatcher m_watcher;
    std::unique_ptr<NetProxy> m_proxy;
    bool m_reloadRequested = false;
    bool m_consoleOpen = false;
    bool m_swallowToggleText = false;  // the text event of the key that toggled the console
    std::string m_consoleLine;
    std::string m_consoleResult;
    std::string m_restartDevice;
    std::string m_startScript;  // the start script's path (re-run, not re-required)
    std::string m_runLua;       // the --run-lua file (re-run too)
};
