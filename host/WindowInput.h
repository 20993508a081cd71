// Windowed runs: turns the SDL events of the library's window into what a phone would send the
// renderer. The mouse is one finger (id 0), Escape the back key, F1 the menu key; typed text,
// Backspace and Return go to the input method; focus loss and gain are background and
// foreground. Text comes from SDL text input, i.e. through the system's input method (so Chinese
// can be typed); SoftKeyboard runs text input while the keyboard is open. SDL is one shared
// library per process, so the host sees the library's window.
#pragma once

#include <functional>

class JavaSide;

class WindowInput {
public:
    // frameWidth/frameHeight: the frame size in pixels (mouse positions are scaled to it when the
    // window's size differs).
    WindowInput(JavaSide* java, int frameWidth, int frameHeight);

    // Handles every pending event. False once the window was closed.
    bool poll();

    // The developer tools see key presses (SDL key codes) and typed text first; true = taken.
    std::function<bool(int key)> keyHook;
    std::function<bool(const char* text)> textHook;
    // Ctrl+click: the inspector's, at frame pixels (the game sees no touch).
    std::function<void(float x, float y)> inspectHook;

private:
    void toFrame(unsigned windowId, int x, int y, float* fx, float* fy) const;

    JavaSide* m_java;
    int m_frameWidth;
    int m_frameHeight;
    bool m_fingerDown = false;
    float m_lastX = 0, m_lastY = 0;  // the finger's last position, for a cancel
    bool m_background = false;
    // True while the system's input method is composing: Backspace and Return are its keys then.
    bool m_composing = false;
};
