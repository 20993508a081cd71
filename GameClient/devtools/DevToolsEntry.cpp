// Entry points of the library for the desktop host's developer tools: packet recording and replay,
// the Lua console, the Lua debugger, hot reload, the message line, and the tools that run without a JVM
// (layout check, animation preview, screen gallery). Plain C symbols, looked up with dlsym; the host calls
// them on its main thread between frames, where the renderer's natives run too. Only desktop builds
// have them: the phone library is built without this folder.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "GameClient/devtools/AnimPreviewer.h"
#include "GameClient/devtools/CDevOverlay.h"
#include "GameClient/devtools/CDevPanels.h"
#include "GameClient/devtools/CErrorPanel.h"
#include "GameClient/devtools/CLuaConsole.h"
#include "GameClient/devtools/CLuaDebugger.h"
#include "GameClient/devtools/CPacketCounter.h"
#include "GameClient/devtools/CPacketRecorder.h"
#include "GameClient/devtools/CPacketReplayer.h"
#include "GameClient/devtools/CScreenReloader.h"
#include "GameClient/devtools/CScriptReloader.h"
#include "GameClient/devtools/ScreenGallery.h"
#include "GameClient/shell/CGlobalClient.h"
#include "GameClient/shell/ClientSubsystems.h"
#include "GameClient/ui/LayoutChecker.h"
#include "engine/platform/Director.h"
#include "engine/resources/FileUtils.h"

#define GAMECLIENT_TOOL extern "C" __attribute__((visibility("default")))

namespace {

// The tap lives as long as the process, like the socket manager that points at it.
IPacketTap*& currentTap() {
    static IPacketTap* tap = nullptr;
    return tap;
}

// While the host's panels run, the stats count packets in front of the recorder or replayer.
CPacketCounter& packetCounter() {
    static auto* counter = new CPacketCounter();
    return *counter;
}

void installTap() {
    if (CDevPanels::IsStarted()) {
        packetCounter().SetNext(currentTap());
        g_GlobalClient.m_SocketManager.SetPacketTap(&packetCounter());
    } else {
        g_GlobalClient.m_SocketManager.SetPacketTap(currentTap());
    }
}

void copyOut(const std::string& text, char* out, int size) {
    if (!out || size <= 0) return;
    size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// The JVM-less tools take their own resource root (null or empty: the current search paths).
void useResourceRoot(const char* resourceRoot) {
    if (!resourceRoot || !*resourceRoot) return;
    engine::FileUtils::instance().setDefaultResourceRootPath(resourceRoot);
    engine::FileUtils::instance().setSearchPaths({""});
}

}  // namespace

// 1 when the recording was started.
GAMECLIENT_TOOL int gameclient_record_packets(const char* path) {
    if (!path || currentTap()) return 0;
    auto* recorder = new CPacketRecorder();
    if (!recorder->Open(path)) {
        delete recorder;
        return 0;
    }
    currentTap() = recorder;
    installTap();
    return 1;
}

// 1 when the recording was loaded and replaces the server from the next frame on.
GAMECLIENT_TOOL int gameclient_replay_packets(const char* path) {
    if (!path || currentTap()) return 0;
    auto* replayer = new CPacketReplayer();
    if (!replayer->Load(path)) {
        delete replayer;
        return 0;
    }
    currentTap() = replayer;
    installTap();
    return 1;
}

// One console line; 1 when it ran. Its result or error goes to `out`.
GAMECLIENT_TOOL int gameclient_console_line(const char* line, char* out, int size) {
    std::string output;
    bool ok = CLuaConsole::RunLine(line ? line : "", &output);
    copyOut(output, out, size);
    return ok ? 1 : 0;
}

// A whole chunk of Lua (standard input); 1 when it ran.
GAMECLIENT_TOOL int gameclient_run_lua_text(const char* code, const char* name) {
    return CLuaConsole::RunChunk(code ? code : "", name ? name : "lua") ? 1 : 0;
}

// 1 when the layout file was reloaded (`out`: the screens rebuilt), 0 when it has problems (`out`:
// the message shown in the window).
GAMECLIENT_TOOL int gameclient_reload_layout(char* out, int size) {
    std::string message;
    int rebuilt = 0;
    bool ok = CScreenReloader::ReloadLayout(&message, &rebuilt);
    copyOut(ok ? std::to_string(rebuilt) : message, out, size);
    return ok ? 1 : 0;
}

// 1: the file's module was reloaded, 0: no loaded module comes from it, -1: reloading it failed.
GAMECLIENT_TOOL int gameclient_reload_lua(const char* path) {
    std::string module;
    return CScriptReloader::ReloadLuaFile(path ? path : "", &module);
}

// Shows `text` over the scene (empty: hides it).
GAMECLIENT_TOOL void gameclient_show_message(const char* text) {
    CDevOverlay::Show(text ? text : "");
}

// --check-layout: checks the layout file `path`; problems go to stdout. 0 when there is none, 1
// otherwise.
GAMECLIENT_TOOL int gameclient_check_layout(const char* path, const char* resourceRoot) {
    registerClientSubsystems();  // the tools run without the application's start-up
    useResourceRoot(resourceRoot);
    int status = checkLayoutFile(path, stdout);
    std::fflush(stdout);
    return status;
}

// --preview-anim: previews `file`; `keepGoing` (may be null) is polled once per windowed frame and
// ends the preview by returning 0. Problems and the summary go to stdout. 0 on success, 1 otherwise.
GAMECLIENT_TOOL int gameclient_preview_anim(const char* file, const char* animation, int loops, int headless,
                                            const char* outDir, const char* resourceRoot,
                                            int (*keepGoing)()) {
    if (!file) return 1;
    useResourceRoot(resourceRoot);
    AnimPreviewer::Options options;
    options.file = file;
    options.animation = animation ? animation : "";
    options.loops = loops;
    options.headless = headless != 0;
    options.outDir = outDir ? outDir : "";
    const int status =
        AnimPreviewer::run(options, stdout, [keepGoing] { return !keepGoing || keepGoing() != 0; });
    std::fflush(stdout);
    return status;
}

// --gallery: 0 when every screen was pictured, 1 otherwise.
GAMECLIENT_TOOL int gameclient_gallery(const char* layout, const char* resources, int width, int height,
                                       const char* outDir) {
    registerClientSubsystems();
    ScreenGallery::Options options;
    options.layout = layout ? layout : "";
    options.resources = resources ? resources : "";
    options.width = width;
    options.height = height;
    options.outDir = outDir ? outDir : "";
    ScreenGallery::Result result;
    if (!ScreenGallery::run(options, &result)) return 1;
    std::printf("%s\n", ScreenGallery::summary(result, options.outDir).c_str());
    std::fflush(stdout);
    return result.ok() ? 0 : 1;
}

// --debug: listens for an editor on 127.0.0.1:port (0: any free port). `keepHolding` is asked while
// the debugger holds a frame (0 ends the session). The port listened on, 0 when it failed (logged).
GAMECLIENT_TOOL int gameclient_debug_listen(int port, const char* resources, const char* writable,
                                            int (*keepHolding)()) {
    std::string error;
    CLuaDebugger& debugger = CLuaDebugger::Instance();
    if (!debugger.Listen(port, resources ? resources : "", writable ? writable : "", &error)) {
        std::fprintf(stderr, "E/debugger: cannot listen: %s\n", error.c_str());
        return 0;
    }
    debugger.SetHoldCallback(keepHolding);
    return debugger.Port();
}

// --debug-wait: serves editors until one is configured; 1 then, 0 when keepHolding ended the wait.
GAMECLIENT_TOOL int gameclient_debug_wait() {
    return CLuaDebugger::Instance().WaitForEditor() ? 1 : 0;
}

// Once per frame, before it is drawn.
GAMECLIENT_TOOL void gameclient_debug_poll() {
    CLuaDebugger::Instance().Poll();
}

// The client ends: the editor is told and let go.
GAMECLIENT_TOOL void gameclient_debug_end() {
    CLuaDebugger::Instance().Shutdown();
}

// The host's panels over the scene: the error panel (every Lua error from now on), stats, console,
// status line and inspector. Called once after the renderer initialisation.
GAMECLIENT_TOOL void gameclient_devtools_start() {
    CDevPanels::Start(&g_GlobalClient.m_SocketManager);
    installTap();
}

// Once a frame, before it is drawn.
GAMECLIENT_TOOL void gameclient_devtools_frame() {
    CDevPanels::Tick();
}

// Empties the error panel.
GAMECLIENT_TOOL void gameclient_dismiss_errors() {
    CErrorPanel::Dismiss();
}

// The newest error's first line (FILE:LINE: message; for a module that cannot load, the loader's
// line and the one naming the mistake); 0 when the panel is empty.
GAMECLIENT_TOOL int gameclient_last_error(char* out, int size) {
    const auto& entries = CErrorPanel::Entries();
    std::string line;
    if (!entries.empty()) {
        const std::string& message = entries.front().message;
        size_t end = message.find('\n');
        line = message.substr(0, end);
        if (!line.empty() && line.back() == ':' && end != std::string::npos) {
            size_t next = message.find_first_not_of(" \t", end + 1);
            size_t stop = next == std::string::npos ? next : message.find('\n', next);
            if (next != std::string::npos) line += " " + message.substr(next, stop - next);
        }
    }
    copyOut(line, out, size);
    return entries.empty() ? 0 : 1;
}

// Switches the stats overlay (Director:setDisplayStats); returns the new state.
GAMECLIENT_TOOL int gameclient_toggle_stats() {
    engine::Director& director = engine::Director::instance();
    director.setDisplayStats(!director.isDisplayStats());
    return director.isDisplayStats() ? 1 : 0;
}

// Outlines every window (1) or stops (0).
GAMECLIENT_TOOL void gameclient_set_outlines(int on) {
    CDevPanels::SetOutlines(on != 0);
}

// The window under view pixel (x, y), as one line.
GAMECLIENT_TOOL void gameclient_inspect(float x, float y, char* out, int size) {
    copyOut(CDevPanels::Inspect(x, y), out, size);
}

// The console's lines, "\n"-separated, each led by its kind (see CDevPanels::SetConsole); empty
// hides the console.
GAMECLIENT_TOOL void gameclient_console_view(const char* lines) {
    std::vector<std::string> split;
    std::string all = lines ? lines : "";
    size_t at = 0;
    while (at < all.size()) {
        size_t end = all.find('\n', at);
        if (end == std::string::npos) end = all.size();
        split.push_back(all.substr(at, end - at));
        at = end + 1;
    }
    CDevPanels::SetConsole(split);
}

// The status line at the top of the frame; empty hides it.
GAMECLIENT_TOOL void gameclient_status_line(const char* text) {
    CDevPanels::SetStatusLine(text ? text : "");
}

// What a panel shows ("errors", "stats", "console", "status") as of the last frame.
GAMECLIENT_TOOL void gameclient_panel_text(const char* panel, char* out, int size) {
    copyOut(CDevPanels::PanelText(panel ? panel : ""), out, size);
}
