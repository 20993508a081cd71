// The library's developer-tool entry points, found with dlsym in the copy of libgame.so that Java
// loaded (never a second copy). Each call runs on the host's main thread between frames.
#pragma once

#include <string>

class LibraryTools {
public:
    // False (logged) when the library is not loaded or lacks the entries.
    bool find(const std::string& libraryPath);

    bool record(const std::string& path);
    bool replay(const std::string& path);
    // One console line; true when it ran; its result or error in *output.
    bool consoleLine(const std::string& line, std::string* output);
    bool runLuaText(const std::string& code, const std::string& name);
    // True when reloaded (*message: screens rebuilt), false with the message shown in the window.
    bool reloadLayout(std::string* message);
    // 1 reloaded, 0 no loaded module comes from `path`, -1 failed.
    int reloadLua(const std::string& path);
    void showMessage(const std::string& text);
    // The Lua debugger. Listen: the port listened on, 0 when it failed; `keepHolding` is asked
    // while a frame is held (0 lets it go). Wait: true once an editor is configured.
    int debugListen(int port, const std::string& resources, const std::string& writable,
                    int (*keepHolding)());
    bool debugWait();
    void debugPoll();
    void debugEnd();

    // The panels over the scene (see the library's CDevPanels): start once, tick every frame.
    void startPanels();
    void panelsFrame();
    void dismissErrors();
    // The newest error's first line; empty when there is none.
    std::string lastError();
    bool toggleStats();
    void setOutlines(bool on);
    std::string inspect(float x, float y);
    // Lines led by their kind ('i', 'r', 'e', 'o', 'p'); empty hides the console.
    void consoleView(const std::string& lines);
    void statusLine(const std::string& text);
    std::string panelText(const std::string& panel);

private:
    int (*m_record)(const char*) = nullptr;
    int (*m_replay)(const char*) = nullptr;
    int (*m_consoleLine)(const char*, char*, int) = nullptr;
    int (*m_runLuaText)(const char*, const char*) = nullptr;
    int (*m_reloadLayout)(char*, int) = nullptr;
    int (*m_reloadLua)(const char*) = nullptr;
    void (*m_showMessage)(const char*) = nullptr;
    int (*m_debugListen)(int, const char*, const char*, int (*)()) = nullptr;
    int (*m_debugWait)() = nullptr;
    void (*m_debugPoll)() = nullptr;
    void (*m_debugEnd)() = nullptr;
    void (*m_startPanels)() = nullptr;
    void (*m_panelsFrame)() = nullptr;
    void (*m_dismissErrors)() = nullptr;
    int (*m_lastError)(char*, int) = nullptr;
    int (*m_toggleStats)() = nullptr;
    void (*m_setOutlines)(int) = nullptr;
    void (*m_inspect)(float, float, char*, int) = nullptr;
    void (*m_consoleView)(const char*) = nullptr;
    void (*m_statusLine)(const char*) = nullptr;
    void (*m_panelText)(const char*, char*, int) = nullptr;
};
