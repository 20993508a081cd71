// The window system's constants: trait bits of XWindow::m_dwTraits, the window type codes answered by
// GetWindowType(), and the desktop's touch states, which the scripts see with the same names and
// values; and the design size.
#pragma once

#include <cstdint>

// The design space every screen is laid out in, scaled to the visible area.
constexpr float kDesignWidth = 1280.0f;
constexpr float kDesignHeight = 720.0f;

// Trait bits (32-bit set).
constexpr uint32_t XWT_ENABLED = 0x01;  // takes part in hit-testing and touch handling
constexpr uint32_t XWT_MODAL = 0x02;    // kept for the scripts; the window system never reads it
constexpr uint32_t XWT_MASK = 0x04;
constexpr uint32_t XWT_MOVABLE = 0x08;
constexpr uint32_t XWT_ACTIVE = 0x10;  // set and cleared by OnActivate

// Window type codes. Only some are answered by a class; the rest exist for the scripts.
enum XWindowType : int {
    WT_UNKNOW = -1,
    WT_DESKTOP = 0,
    WT_MAINWND = 1,  // main windows (screens): IsMainWindow() is true exactly for this code
    WT_WINDOW = 2,
    WT_CONTROL = 3,
    WT_BUTTON = 4,
    WT_STATEBUTTON = 5,
    WT_EDIT = 6,
    WT_SLIDER = 7,
    WT_LABEL = 8,
    WT_CHECKBOX = 9,
    WT_LISTBOX = 10,
    WT_PROGRESSBAR = 11,
    WT_RADIO = 12,
    WT_SCROLLBAR = 13,
    WT_STATICBITMAP = 14,
    WT_TOOLTIP = 15,
    WT_LINKTEXT = 16,
    WT_ITEMCONTAINER = 17,
    WT_ANIMATE = 18,
    WT_CHAT = 19,
    WT_BUTTONICON = 20,
};

// The desktop's gesture state.
enum XDesktopState : int {
    en_Desktop_StateWaiting = 0,        // no gesture
    en_Desktop_StateTrackingTouch = 1,  // a claimed touch is being followed
};

// Identifiers of the screens that native code opens by id.
constexpr unsigned int WND_UPDATE = 800;
constexpr unsigned int WND_LOGIN_UC = 801;
constexpr unsigned int WND_PROMPT = 806;
// The floating-message screen that CGlobalClient::FloatMsg talks to.
constexpr unsigned int WND_FLOATMSG = 98;
// The message FloatMsg sends to the floating-message screen (wParam: text, lParam: value).
constexpr unsigned int WM_FLOATMSG = 1;
