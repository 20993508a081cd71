// The developer tools' wiring (see Simulator.h).
#include "Simulator.h"

#include <SDL.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <vector>

#include "DeviceProfile.h"
#include "HostLog.h"
#include "JavaSide.h"

namespace {

// Starts the developer tools the options ask for and drives them around each frame. start() has to
// run first: it looks up the library's entries, opens the proxy and stores the script paths that
// later reloads compare against. Key and text handlers then act at once or leave a flag. F5, for
// one, only sets m_reloadRequested, and beforeFrame() does the reload between frames. Console
// edits go through m_console, and showConsole() sends the result to the library. beforeDraw()
// refreshes the status line and ticks the panels.
const int kWatchEveryFrames = 30;  // half a second at 60 frames a second
// F8 takes the first entry above the current delay, so the values must stay in ascending order.
const int kDelays[] = {0, 100, 300, 1000};

// Resolves links and relative parts so that two spellings of one file compare equal as strings.
// When realpath fails, as for a file that no longer exists, the path comes back unchanged.
std::string canonical(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// The size test must come first: the subtraction is unsigned and would wrap for a text shorter
// than the ending. For "a.lua" and ".lua" it compares from index 5 - 4 = 1.
bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

// m_options is a reference, so the caller's options must outlive this object.
Simulator::Simulator(JavaSide* java, const HostOptions& options) : m_java(java), m_options(options) {}

bool Simulator::start() {
    // A failing tool only clears this flag; the steps after it still run, so one failure does not
    // keep the other tools from starting.
    bool ok = true;
    m_toolsFound = m_tools.find(m_options.library);
    if (m_options.proxyPort > 0) {
        NetConditions conditions;
        std::string error;
        NetConditions::parse(m_options.net, &conditions, &error);  // checked with the command line
        m_proxy = std::make_unique<NetProxy>();
        if (!m_proxy->start(
                m_options.proxyListen, m_options.proxyHost, m_options.proxyPort, conditions,
                [](const std::string& line) { hostLog('I', "%s", line.c_str()); }, &error)) {
            hostLog('E', "the proxy cannot start: %s", error.c_str());
            // With the pointer null, statusText() reports no proxy and onKey() leaves F6 to F9 to
            // the game.
            m_proxy.reset();
            ok = false;
        }
    }
    if (!m_options.record.empty() && !(m_toolsFound && m_tools.record(m_options.record))) {
        hostLog('E', "packets are not recorded to %s (see above)", m_options.record.c_str());
        ok = false;
    }
    if (!m_options.replay.empty() && !(m_toolsFound && m_tools.replay(m_options.replay))) {
        hostLog('E', "%s is not replayed (see above); the client runs without it", m_options.replay.c_str());
        ok = false;
    }
    // Stored in canonical form because reloadLua() recognises the script by comparing strings.
    m_startScript = canonical(m_options.resources + "/lua/start.lua");
    // "-" stands for standard input, which has no file to run again, so m_runLua stays empty.
    if (!m_options.runLua.empty() && m_options.runLua != "-") m_runLua = canonical(m_options.runLua);
    if (m_toolsFound) m_tools.startPanels();
    if (m_options.watch) {
        m_watcher.watch(m_options.resources, {".lua", ".xml"});
        hostLog('I', "watching %s for changed Lua and layout files", m_options.resources.c_str());
    }
    return ok;
}

bool Simulator::runStandardInput() {
    // Reads up to end of file, so this blocks until the input is closed. The extra parentheses
    // keep the line from being parsed as a function declaration.
    std::string code((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    if (!m_toolsFound) return false;
    return m_tools.runLuaText(code, "stdin");
}

// A reload asked for by key takes the place of the periodic poll in that frame. Without a request,
// frames 0, 30, 60 and so on poll the watcher.
void Simulator::beforeFrame(long long frame) {
    if (m_reloadRequested) {
        m_reloadRequested = false;
        reload(true);
    } else if (m_options.watch && frame % kWatchEveryFrames == 0) {
        reload(false);
    }
}

void Simulator::beforeDraw() {
    if (!m_toolsFound) return;
    if (m_statusShown) m_tools.statusLine(statusText());
    m_tools.panelsFrame();
}

// Builds the line from left to right: profile, frame size, window note, then one server part. A
// proxy takes precedence over a replay there. With no device, note, proxy or replay, a 960x640
// frame gives "no profile   frame 960x640   no proxy".
std::string Simulator::statusText() const {
    std::string text = m_options.device.empty() ? std::string("no profile") : "profile " + m_options.device;
    text += "   frame " + std::to_string(m_options.width) + "x" + std::to_string(m_options.height);
    if (!windowNote.empty()) text += " (" + windowNote + ")";
    if (m_proxy) {
        text += "   proxy :" + std::to_string(m_proxy->port()) + " delay " +
                std::to_string(m_proxy->delay()) + " ms";
        text += "   server ";
        // Refusing is tested first, so a server that is both refusing and stalled shows as down.
        text += m_proxy->refusing() ? "down" : m_proxy->stalled() ? "not answering" : "answering";
        if (m_proxy->cutCount() > 0) text += ", " + std::to_string(m_proxy->cutCount()) + " cut(s)";
    } else if (!m_options.replay.empty()) {
        text += "   server: replay of " + m_options.replay;
    } else {
        text += "   no proxy";
    }
    return text;
}

void Simulator::inspect(float x, float y) {
    if (!m_toolsFound) return;
    std::string line = m_tools.inspect(x, y);
    std::printf("inspect (%.0f, %.0f): %s\n", x, y, line.c_str());
    // Output to a pipe is buffered in blocks; the flush lets a reading script see the line at
    // once.
    std::fflush(stdout);
    m_tools.showMessage(line);
}

// A forced reload rebuilds the layout even when no file changed; the periodic one acts only on
// what the watcher reports. Lua files are handled one by one, in the order reported.
void Simulator::reload(bool forced) {
    if (!m_toolsFound) return;
    std::vector<std::string> changed, deleted;
    // Without --watch nothing is watched: F5 then reloads the layout file alone.
    if (m_options.watch) m_watcher.poll(&changed, &deleted, !forced);
    for (const std::string& path : deleted)
        hostLog('W', "watch: %s was deleted; what it loaded stays", path.c_str());
    bool layout = forced;
    for (const std::string& path : changed) {
        if (endsWith(path, ".lua")) {
            reloadLua(path);
        } else if (endsWith(path, "/download/window.xml")) {
            layout = true;
        }
    }
    // Placed after the loop so that the layout is rebuilt at most once per call, after the changed
    // Lua files have been handled. Other .xml files are watched too but do not set the flag.
    if (layout) {
        std::string message;
        if (m_tools.reloadLayout(&message)) {
            hostLog('I', "layout reloaded: %s open screen(s) rebuilt", message.c_str());
        } else {
            hostLog('E', "%s", message.c_str());
        }
    }
}

void Simulator::reloadLua(const std::string& path) {
    std::string full = canonical(path);
    // An empty m_runLua matches nothing here, since a changed file's path is not empty.
    if (full == m_startScript || full == m_runLua) {
        // The start script and the --run-lua file are run again as a whole.
        hostLog('I', "reload: running %s again", full.c_str());
        if (!m_java->runLuaFile(full)) reloadFailed();
        return;
    }
    switch (m_tools.reloadLua(full)) {
        case 1:
            hostLog('I', "reload: %s reloaded", full.c_str());
            break;
        case 0:
            hostLog('I', "reload: %s changed; no loaded module comes from it, nothing run", full.c_str());
            break;
        default:
            reloadFailed();
            break;
    }
}

// Call this right after the failure: lastError() gives the newest error, and a later one would
// take its place.
void Simulator::reloadFailed() {
    const std::string line = "Lua reload failed: " + m_tools.lastError();
    hostLog('E', "%s", line.c_str());
    m_tools.showMessage(line);
}

// The order of the checks decides who gets a key. F12, backquote, F3, F4, F10 and F11 work whether
// or not the console is open. An open console then takes everything else, F2 and F5 to F9
// included. With it closed, the proxy keys count only when a proxy runs, and what is left returns
// false for the game.
bool Simulator::onKey(int key) {
    if (key == SDLK_F12 || (key == SDLK_BACKQUOTE)) {
        // SDL follows the backquote press with a text event, which onText() drops so that the
        // opening key does not type itself. F12 produces no text, so it clears the flag.
        m_swallowToggleText = key == SDLK_BACKQUOTE;
        setConsoleOpen(!m_consoleOpen);
        return true;
    }
    switch (key) {
        case SDLK_F3:
            hostLog('I', "stats overlay %s", m_tools.toggleStats() ? "on" : "off");
            return true;
        case SDLK_F4:
            m_outlines = !m_outlines;
            m_tools.setOutlines(m_outlines);
            hostLog('I', "window outlines %s (Ctrl+click prints the window under the pointer)",
                    m_outlines ? "on" : "off");
            return true;
        case SDLK_F10:
            m_statusShown = !m_statusShown;
            // beforeDraw() sends no more text once the flag is off, so the last line has to be
            // cleared here.
            if (!m_statusShown) m_tools.statusLine("");
            return true;
        case SDLK_F11:
            m_tools.dismissErrors();
            return true;
        default:
            break;
    }
    if (m_consoleOpen) {
        if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
            runConsoleLine();
        } else if (key == SDLK_BACKSPACE) {
            m_console.backspace();
            showConsole();
        } else if (key == SDLK_UP || key == SDLK_DOWN) {
            m_console.walkHistory(key == SDLK_UP ? -1 : 1);
            showConsole();
        } else if (key == SDLK_ESCAPE) {
            setConsoleOpen(false);
        }
        return true;  // the game sees no keys while the console is open
    }
    switch (key) {
        case SDLK_F2:
            // Only the name is stored; a non-empty name is what makes wantsRestart() true.
            m_restartDevice = DeviceProfile::next(m_options.device, m_options.width, m_options.height).name;
            hostLog('I', "restarting at device %s", m_restartDevice.c_str());
            return true;
        case SDLK_F5:
            // Deferred to beforeFrame(), so nothing is reloaded in the middle of event handling.
            m_reloadRequested = true;
            return true;
        default:
            break;
    }
    if (!m_proxy) return false;
    switch (key) {
        case SDLK_F6:
            m_proxy->cutNow();
            return true;
        case SDLK_F7:
            m_proxy->setStalled(!m_proxy->stalled());
            hostLog('I', "proxy: the server %s", m_proxy->stalled() ? "stops answering" : "answers again");
            return true;
        case SDLK_F8: {
            // Starts at the first entry as the wrap-around value. A delay of 150 from the command
            // line moves to 300; at 1000 no entry is larger, so next stays 0.
            int now = m_proxy->delay(), next = kDelays[0];
            for (size_t i = 0; i < sizeof kDelays / sizeof kDelays[0]; ++i)
                if (kDelays[i] > now) {
                    next = kDelays[i];
                    break;
                }
            m_proxy->setDelay(next);
            hostLog('I', "proxy: delay %d ms", next);
            return true;
        }
        case SDLK_F9:
            m_proxy->setRefusing(!m_proxy->refusing());
            return true;
        default:
            return false;
    }
}

bool Simulator::onText(const char* text) {
    if (!m_consoleOpen) {
        return false;
    }
    std::string typed = text;
    if (typed == "\n") {  // a scripted Return
        runConsoleLine();
        return true;
    }
    // The flag goes down with the first backquote, so a later one is typed like any other
    // character.
    if (m_swallowToggleText && typed == "`") {
        m_swallowToggleText = false;
        return true;
    }
    m_console.type(typed);
    showConsole();
    return true;
}

// Names match exactly, in lower case. An unlisted name returns false, which leaves it to the
// caller.
bool Simulator::onKeyName(const std::string& name) {
    static const struct {
        const char* name;
        int key;
    } keys[] = {{"f5", SDLK_F5},
                {"f6", SDLK_F6},
                {"f7", SDLK_F7},
                {"f8", SDLK_F8},
                {"f9", SDLK_F9},
                {"f12", SDLK_F12},
                {"f3", SDLK_F3},
                {"f4", SDLK_F4},
                {"f10", SDLK_F10},
                {"f11", SDLK_F11},
                {"up", SDLK_UP},
                {"down", SDLK_DOWN},
                {"backspace", SDLK_BACKSPACE}};
    for (const auto& k : keys)
        if (name == k.name) {
            // Backspace is the tools' only while the console is open.
            if (k.key == SDLK_BACKSPACE && !m_consoleOpen) return false;
            // Going through onKey() gives a scripted key the same precedence as a pressed one;
            // "f5" is swallowed too while the console is open.
            return onKey(k.key);
        }
    return false;
}

void Simulator::showConsole() {
    m_tools.consoleView(m_console.lines());
}

void Simulator::setConsoleOpen(bool open) {
    m_consoleOpen = open;
    hostLog('I', "Lua console %s", open ? "open" : "closed");
    if (open) {
        showConsole();
    } else {
        m_tools.consoleView("");
    }
    // Called last, when m_consoleOpen already holds the new state. Calling an empty std::function
    // would throw, hence the test.
    if (consoleHook) consoleHook(open);
}

// The line and its outcome go to standard output as well as to the console. A failure differs only
// in the "error: " prefix there and in the ok flag handed to addResult().
void Simulator::runConsoleLine() {
    std::string line = m_console.take();
    std::string output;
    bool ok = m_tools.consoleLine(line, &output);
    std::printf("lua> %s\n%s%s\n", line.c_str(), ok ? "" : "error: ", output.c_str());
    std::fflush(stdout);
    m_console.addResult(output, ok);
    showConsole();
}
