// Entry points of the library for the desktop host's developer tools: packet recording and replay,
// the Lua console, hot reload and the message line. Plain C symbols, looked up with dlsym; the host
// calls them on its main thread between frames, where the renderer's natives run too.
#include <algorithm>
#include <cstring>
#include <string>

#include "GameClient/net/CPacketRecorder.h"
#include "GameClient/net/CPacketReplayer.h"
#include "GameClient/shell/CGlobalClient.h"
#include "GameClient/shell/CLuaConsole.h"
#include "GameClient/shell/CScriptReloader.h"
#include "GameClient/ui/CDevOverlay.h"
#include "GameClient/ui/CScreenReloader.h"

#define GAMECLIENT_TOOL extern "C" __attribute__((visibility("default")))

namespace {

// The tap lives as long as the process, like the socket manager that points at it.
IPacketTap*& currentTap() {
    static IPacketTap* tap = nullptr;
    return tap;
}

void copyOut(const std::string& text, char* out, int size) {
    if (!out || size <= 0) return;
    size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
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
    g_GlobalClient.m_SocketManager.SetPacketTap(recorder);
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
    g_GlobalClient.m_SocketManager.SetPacketTap(replayer);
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
