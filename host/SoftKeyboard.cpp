// Soft keyboard state, its log lines, its bar and SDL text input (see SoftKeyboard.h).
#include "SoftKeyboard.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>

#include "HostLog.h"
#include "JavaSide.h"

// Follows the game's wish for a keyboard and shows it in the window. afterFrame() polls the Java
// side and, on a change, updates m_open and switches SDL text input; drawBar(), registered with
// the library as an overlay callback, paints from the same m_open. The console needs text input
// too, so afterFrame() and setConsoleOpen() both weigh the two states. Without a window the
// constructor returns early and only polling and logging remain.
SoftKeyboard::SoftKeyboard(JavaSide* java, bool windowed, const std::string& libraryPath)
    : m_java(java), m_windowed(windowed) {
    if (!m_windowed) return;
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    SDL_StopTextInput();
    // Java loaded the library already: this only finds it.
    m_library = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (m_library) m_setOverlay = reinterpret_cast<SetOverlay>(dlsym(m_library, "engine_set_window_overlay"));
    if (m_setOverlay) {
        m_setOverlay(&SoftKeyboard::drawBar, this);
    } else {
        hostLog('W', "the library has no window overlay entry: the soft keyboard is only logged");
    }
}

SoftKeyboard::~SoftKeyboard() {
    // The library holds a pointer to this object, so the callback is removed before the object
    // goes and before the handle is released.
    if (m_setOverlay) m_setOverlay(nullptr, nullptr);
    if (m_library) dlclose(m_library);
}

void SoftKeyboard::afterFrame() {
    const bool open = m_java->isKeyboardOpen();
    if (open == m_open) return;
    m_open = open;
    hostLog('I', "soft keyboard %s", open ? "opened" : "closed");
    // An open console keeps text input running, so only m_open is recorded; setConsoleOpen(false)
    // applies it later.
    if (!m_windowed || m_consoleOpen) return;
    if (open) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

void SoftKeyboard::setConsoleOpen(bool open) {
    m_consoleOpen = open;
    if (!m_windowed) return;
    if (open || m_open) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

void SoftKeyboard::drawBar(SDL_Renderer* renderer, int width, int height, void* user) {
    auto* self = static_cast<SoftKeyboard*>(user);
    if (!self->m_open || width <= 0 || height <= 0) return;
    // The renderer is shared with the library's own drawing, so its colour, blend mode and clip
    // are saved here and put back at the end.
    Uint8 r, g, b, a;
    SDL_BlendMode blend;
    SDL_GetRenderDrawColor(renderer, &r, &g, &b, &a);
    SDL_GetRenderDrawBlendMode(renderer, &blend);
    const SDL_bool clipped = SDL_RenderIsClipEnabled(renderer);
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer, &clip);
    SDL_RenderSetClipRect(renderer, nullptr);

    // A dark strip with one row of keys and a space bar: enough to tell the keyboard is up
    // without hiding much of the screen.
    const int barHeight = std::max(18, height / 14);
    const SDL_Rect bar{0, height - barHeight, width, barHeight};
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 36, 38, 46, 225);
    SDL_RenderFillRect(renderer, &bar);
    SDL_SetRenderDrawColor(renderer, 120, 170, 255, 255);
    const SDL_Rect edge{0, bar.y, width, 2};
    SDL_RenderFillRect(renderer, &edge);
    const int keys = 10;
    const int gap = std::max(2, width / 200);
    // A 1440x810 frame gives a bar of 57, a gap of 7, keys (1440 - 77) / 10 = 136 wide and 55 / 2
    // - 7 = 20 high.
    const int keyWidth = (width - gap * (keys + 1)) / keys;
    const int keyHeight = (barHeight - 2) / 2 - gap;
    SDL_SetRenderDrawColor(renderer, 92, 96, 110, 255);
    // Small or flat frames can leave no room: 2000x200 gives a gap of 10 and a keyHeight of 8 - 10
    // = -2, so no keys are drawn.
    for (int i = 0; i < keys && keyWidth > 0 && keyHeight > 0; ++i) {
        const SDL_Rect key{gap + i * (keyWidth + gap), bar.y + 2 + gap, keyWidth, keyHeight};
        SDL_RenderFillRect(renderer, &key);
    }
    if (keyWidth > 0 && keyHeight > 0) {
        const SDL_Rect space{width / 4, bar.y + 2 + 2 * gap + keyHeight, width / 2, keyHeight};
        SDL_RenderFillRect(renderer, &space);
    }
    // The input method's candidate window goes just above the bar.
    SDL_Rect input{width / 4, bar.y - 4, width / 2, 4};
    SDL_SetTextInputRect(&input);

    // Null turns clipping off; passing the saved rectangle when none was active would not restore
    // that state.
    SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
    SDL_SetRenderDrawBlendMode(renderer, blend);
    SDL_SetRenderDrawColor(renderer, r, g, b, a);
}
