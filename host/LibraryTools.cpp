// dlsym glue to the library's developer tools (see LibraryTools.h).
#include "LibraryTools.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "HostLog.h"

namespace {
template <typename F>
bool lookUp(void* library, const char* name, F* out) {
    *out = reinterpret_cast<F>(dlsym(library, name));
    if (!*out) hostLog('E', "the library has no %s", name);
    return *out != nullptr;
}
}  // namespace

bool LibraryTools::find(const std::string& libraryPath) {
    // RTLD_NOLOAD: only the copy Java loaded; its globals are the running client's.
    void* library = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!library) {
        char resolved[PATH_MAX];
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
    bool ok = lookUp(library, "gameclient_record_packets", &m_record);
    ok = lookUp(library, "gameclient_replay_packets", &m_replay) && ok;
    ok = lookUp(library, "gameclient_console_line", &m_consoleLine) && ok;
    ok = lookUp(library, "gameclient_run_lua_text", &m_runLuaText) && ok;
    ok = lookUp(library, "gameclient_reload_layout", &m_reloadLayout) && ok;
    ok = lookUp(library, "gameclient_reload_lua", &m_reloadLua) && ok;
    ok = lookUp(library, "gameclient_show_message", &m_showMessage) && ok;
    // The handle is kept: the library stays loaded for the life of the process anyway.
    return ok;
}

bool LibraryTools::record(const std::string& path) {
    return m_record && m_record(path.c_str()) == 1;
}

bool LibraryTools::replay(const std::string& path) {
    return m_replay && m_replay(path.c_str()) == 1;
}

bool LibraryTools::consoleLine(const std::string& line, std::string* output) {
    if (!m_consoleLine) return *output = "no console in this library", false;
    std::vector<char> buffer(16384);
    bool ok = m_consoleLine(line.c_str(), buffer.data(), static_cast<int>(buffer.size())) == 1;
    *output = buffer.data();
    return ok;
}

bool LibraryTools::runLuaText(const std::string& code, const std::string& name) {
    return m_runLuaText && m_runLuaText(code.c_str(), name.c_str()) == 1;
}

bool LibraryTools::reloadLayout(std::string* message) {
    if (!m_reloadLayout) return *message = "no layout reload in this library", false;
    std::vector<char> buffer(4096);
    bool ok = m_reloadLayout(buffer.data(), static_cast<int>(buffer.size())) == 1;
    *message = buffer.data();
    return ok;
}

int LibraryTools::reloadLua(const std::string& path) {
    return m_reloadLua ? m_reloadLua(path.c_str()) : -1;
}

void LibraryTools::showMessage(const std::string& text) {
    if (m_showMessage) m_showMessage(text.c_str());
}
