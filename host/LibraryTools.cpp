// dlsym glue to the library's developer tools (see LibraryTools.h).
#include "LibraryTools.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "HostLog.h"

namespace {
// Stores the address, or null when the symbol is missing, and logs each miss by name. F is deduced
// from the member passed in, and dlsym can't check it: the member's type must match the function
// the library exports.
template <typename F>
bool lookUp(void* library, const char* name, F* out) {
    *out = reinterpret_cast<F>(dlsym(library, name));
    if (!*out) hostLog('E', "the library has no %s", name);
    return *out != nullptr;
}
}  // namespace

// Must run after Java has loaded the library, because RTLD_NOLOAD never loads one and gives null
// if it isn't there yet. False may still leave some tools usable: the functions that were found
// stay set, and the methods below test their own pointer before calling.
bool LibraryTools::find(const std::string& libraryPath) {
    // RTLD_NOLOAD: only the copy Java loaded; its globals are the running client's.
    void* library = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!library) {
        char resolved[PATH_MAX];
        // Second try with the absolute path, symbolic links resolved, in case the path as given
        // doesn't lead to the loaded copy.
        if (realpath(libraryPath.c_str(), resolved)) library = dlopen(resolved, RTLD_NOW | RTLD_NOLOAD);
    }
    if (!library) {
        hostLog('E', "the developer tools cannot reach the loaded %s", libraryPath.c_str());
        return false;
    }
    // A phone-style library (built without the developer tools) has none of them: one line says so.
    if (!dlsym(library, "gameclient_console_line")) {
        hostLog('W', "%s has no developer tools (built without them): no console, reload, record or replay",
                libraryPath.c_str());
        return false;
    }
    // lookUp stands to the left of && from here on, so it runs even when ok is already false. One
    // missing function is then logged without hiding the others, and the rest still get their
    // pointers.
    bool ok = lookUp(library, "gameclient_record_packets", &m_record);
    ok = lookUp(library, "gameclient_replay_packets", &m_replay) && ok;
    ok = lookUp(library, "gameclient_console_line", &m_consoleLine) && ok;
    ok = lookUp(library, "gameclient_run_lua_text", &m_runLuaText) && ok;
    ok = lookUp(library, "gameclient_reload_layout", &m_reloadLayout) && ok;
    ok = lookUp(library, "gameclient_reload_lua", &m_reloadLua) && ok;
    ok = lookUp(library, "gameclient_show_message", &m_showMessage) && ok;
    ok = lookUp(library, "gameclient_debug_listen", &m_debugListen) && ok;
    ok = lookUp(library, "gameclient_debug_wait", &m_debugWait) && ok;
    ok = lookUp(library, "gameclient_debug_poll", &m_debugPoll) && ok;
    ok = lookUp(library, "gameclient_debug_end", &m_debugEnd) && ok;
    ok = lookUp(library, "gameclient_devtools_start", &m_startPanels) && ok;
    ok = lookUp(library, "gameclient_devtools_frame", &m_panelsFrame) && ok;
    ok = lookUp(library, "gameclient_dismiss_errors", &m_dismissErrors) && ok;
    ok = lookUp(library, "gameclient_last_error", &m_lastError) && ok;
    ok = lookUp(library, "gameclient_toggle_stats", &m_toggleStats) && ok;
    ok = lookUp(library, "gameclient_set_outlines", &m_setOutlines) && ok;
    ok = lookUp(library, "gameclient_inspect", &m_inspect) && ok;
    ok = lookUp(library, "gameclient_console_view", &m_consoleView) && ok;
    ok = lookUp(library, "gameclient_status_line", &m_statusLine) && ok;
    ok = lookUp(library, "gameclient_panel_text", &m_panelText) && ok;
    // The handle is kept: the library stays loaded for the life of the process anyway.
    return ok;
}

// The library's functions report success as 1; any other value, or a missing function, becomes
// false.
bool LibraryTools::record(const std::string& path) {
    return m_record && m_record(path.c_str()) == 1;
}

bool LibraryTools::replay(const std::string& path) {
    return m_replay && m_replay(path.c_str()) == 1;
}

// *output is replaced in either case, also when the line failed, so it can carry the error text.
bool LibraryTools::consoleLine(const std::string& line, std::string* output) {
    // The comma operator sets the message first and then returns false.
    if (!m_consoleLine) return *output = "no console in this library", false;
    // The vector starts zeroed, so it reads as an empty string if the function writes nothing. The
    // size goes along so that the library knows how much room there is.
    std::vector<char> buffer(16384);
    bool ok = m_consoleLine(line.c_str(), buffer.data(), static_cast<int>(buffer.size())) == 1;
    *output = buffer.data();
    return ok;
}

bool LibraryTools::runLuaText(const std::string& code, const std::string& name) {
    return m_runLuaText && m_runLuaText(code.c_str(), name.c_str()) == 1;
}

// Works like consoleLine with a smaller buffer: the message is filled in on success and on
// failure.
bool LibraryTools::reloadLayout(std::string* message) {
    if (!m_reloadLayout) return *message = "no layout reload in this library", false;
    std::vector<char> buffer(4096);
    bool ok = m_reloadLayout(buffer.data(), static_cast<int>(buffer.size())) == 1;
    *message = buffer.data();
    return ok;
}

// Passes the library's number through unchanged; -1 is returned when the function is missing.
int LibraryTools::reloadLua(const std::string& path) {
    return m_reloadLua ? m_reloadLua(path.c_str()) : -1;
}

void LibraryTools::showMessage(const std::string& text) {
    if (m_showMessage) m_showMessage(text.c_str());
}

// Returns 0 when the function is missing. keepHolding is a plain function pointer, so a lambda
// passed here can't capture anything.
int LibraryTools::debugListen(int port, const std::string& resources, const std::string& writable,
                              int (*keepHolding)()) {
    return m_debugListen ? m_debugListen(port, resources.c_str(), writable.c_str(), keepHolding) : 0;
}

// False also when the function is missing, so a caller can't tell that apart from a wait that did
// not return 1.
bool LibraryTools::debugWait() {
    return m_debugWait && m_debugWait() == 1;
}

void LibraryTools::debugPoll() {
    if (m_debugPoll) m_debugPoll();
}

void LibraryTools::debugEnd() {
    if (m_debugEnd) m_debugEnd();
}

void LibraryTools::startPanels() {
    if (m_startPanels) m_startPanels();
}

void LibraryTools::panelsFrame() {
    if (m_panelsFrame) m_panelsFrame();
}

void LibraryTools::dismissErrors() {
    if (m_dismissErrors) m_dismissErrors();
}

// The text is copied into the returned string before the buffer goes away. Empty means that the
// library wrote nothing or lacks the function.
std::string LibraryTools::lastError() {
    if (!m_lastError) return "";
    std::vector<char> buffer(1024);
    m_lastError(buffer.data(), static_cast<int>(buffer.size()));
    return buffer.data();
}

// Returns true when the library answers 1, and false without the function, in which case nothing
// is toggled.
bool LibraryTools::toggleStats() {
    return m_toggleStats && m_toggleStats() == 1;
}

void LibraryTools::setOutlines(bool on) {
    if (m_setOutlines) m_setOutlines(on ? 1 : 0);
}

// Without the function the reason itself is returned as the text, so the caller can show the
// result in either case.
std::string LibraryTools::inspect(float x, float y) {
    if (!m_inspect) return "no inspector in this library";
    std::vector<char> buffer(1024);
    m_inspect(x, y, buffer.data(), static_cast<int>(buffer.size()));
    return buffer.data();
}

void LibraryTools::consoleView(const std::string& lines) {
    if (m_consoleView) m_consoleView(lines.c_str());
}

void LibraryTools::statusLine(const std::string& text) {
    if (m_statusLine) m_statusLine(text.c_str());
}

// Uses the same 16384-byte buffer size as consoleLine. The panel is chosen by name, and a library
// without the function gives an empty string.
std::string LibraryTools::panelText(const std::string& panel) {
    if (!m_panelText) return "";
    std::vector<char> buffer(16384);
    m_panelText(panel.c_str(), buffer.data(), static_cast<int>(buffer.size()));
    return buffer.data();
}
