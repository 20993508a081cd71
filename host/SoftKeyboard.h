// The phone's on-screen keyboard as the desktop shows it. After every frame it asks the Java side
// whether the library wants the keyboard open (a text field attached to the input method) and
// logs each change. In a window it also shows the keyboard as a bar at the bottom of the frame
// and runs SDL text input, with the system's input method, only while the keyboard is open, so
// that the input method's window opens and closes with it. Main thread only.
#pragma once

#include <string>

class JavaSide;
struct SDL_Renderer;

class SoftKeyboard {
public:
    // `libraryPath`: the library Java loaded, for the overlay entry point (window runs only).
    SoftKeyboard(JavaSide* java, bool windowed, const std::string& libraryPath);
    ~SoftKeyboard();
    SoftKeyboard(const SoftKeyboard&) = delete;
    SoftKeyboard& operator=(const SoftKeyboard&) = delete;

    // Polls the keyboard state after a frame.
    void afterFrame();
    bool isOpen() const { return m_open; }
    // The Lua console takes typed text while it is open: text input runs then whatever the game's
    // keyboard does, and follows the keyboard again once it closes.
    void setConsoleOpen(bool open);

private:
    static void drawBar(SDL_Renderer* renderer, int width, int height, void* user);

    JavaSide* m_java;
    bool m_windowed;
    bool m_open = false;
    bool m_consoleOpen = false;
    void* m_library = nullptr;
    using SetOverlay = void (*)(void (*)(SDL_Renderer*, int, int, void*), void*);
    SetOverlay m_setOverlay = nullptr;
};
