// SDL events of the window to renderer natives (see WindowInput.h).
#include "WindowInput.h"

#include <SDL.h>

#include "JavaSide.h"

namespace {
// Drains the SDL queue on each poll() and passes the events on as touches, keys, text, pause and
// resume. Keys and text are offered to the hooks first and reach the Java side only when not
// taken. Mouse positions go through toFrame(), so the game sees frame pixels at whatever size the
// window has. The finger, background and composing flags live on between polls and keep touch
// begin and end, and pause and resume, in pairs.
const int kKeyBack = 4;   // Android KEYCODE_BACK
const int kKeyMenu = 82;  // Android KEYCODE_MENU
}  // namespace

WindowInput::WindowInput(JavaSide* java, int frameWidth, int frameHeight)
    : m_java(java), m_frameWidth(frameWidth), m_frameHeight(frameHeight) {}

// Scales by the renderer's logical size if one is set, otherwise by the window's size. In a
// 720x405 window on a 1440x810 frame, x = 360 becomes 360 * 1440 / 720 = 720. If neither size is
// known, the position stays as it came.
void WindowInput::toFrame(unsigned windowId, int x, int y, float* fx, float* fy) const {
    *fx = static_cast<float>(x);
    *fy = static_cast<float>(y);
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    // A zoomed window draws at a logical size: SDL gives mouse positions in it already.
    SDL_Renderer* renderer = window ? SDL_GetRenderer(window) : nullptr;
    int logicalW = 0, logicalH = 0;
    if (renderer) SDL_RenderGetLogicalSize(renderer, &logicalW, &logicalH);
    // SDL reports 0 by 0 when no logical size is set; the window's size is used then.
    if (logicalW > 0 && logicalH > 0) {
        *fx = static_cast<float>(x) * static_cast<float>(m_frameWidth) / static_cast<float>(logicalW);
        *fy = static_cast<float>(y) * static_cast<float>(m_frameHeight) / static_cast<float>(logicalH);
        return;
    }
    int w = 0, h = 0;
    if (window) SDL_GetWindowSize(window, &w, &h);
    if (w > 0 && h > 0) {
        *fx = static_cast<float>(x) * static_cast<float>(m_frameWidth) / static_cast<float>(w);
        *fy = static_cast<float>(y) * static_cast<float>(m_frameHeight) / static_cast<float>(h);
    }
}

bool WindowInput::poll() {
    SDL_Event event;
    // Closing only clears this flag; the loop still handles the events left in the queue.
    bool open = true;
    while (SDL_PollEvent(&event)) {
        float x, y;
        switch (event.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_MOUSEBUTTONDOWN:
                // Tested before the touch case and without setting m_fingerDown, so the release
                // that follows sends no touchEnd. With no inspectHook a Ctrl+click is an ordinary
                // touch.
                if (event.button.button == SDL_BUTTON_LEFT && !m_fingerDown && inspectHook &&
                    (SDL_GetModState() & KMOD_CTRL) != 0) {
                    toFrame(event.button.windowID, event.button.x, event.button.y, &x, &y);
                    inspectHook(x, y);
                    break;
                }
                if (event.button.button == SDL_BUTTON_LEFT && !m_fingerDown) {
                    m_fingerDown = true;
                    toFrame(event.button.windowID, event.button.x, event.button.y, &x, &y);
                    m_lastX = x, m_lastY = y;
                    m_java->touchBegin(0, x, y);
                }
                break;
            case SDL_MOUSEMOTION:
                // Movement without a pressed button is dropped, as a finger has no hover.
                if (m_fingerDown) {
                    toFrame(event.motion.windowID, event.motion.x, event.motion.y, &x, &y);
                    m_lastX = x, m_lastY = y;
                    m_java->touchMove(0, x, y);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                // A release counts only for a touch still in progress; one cancelled by focus loss
                // gets no touchEnd as well.
                if (event.button.button == SDL_BUTTON_LEFT && m_fingerDown) {
                    m_fingerDown = false;
                    toFrame(event.button.windowID, event.button.x, event.button.y, &x, &y);
                    m_java->touchEnd(0, x, y);
                }
                break;
            case SDL_KEYDOWN:
                // A held key acts once, except Backspace, which goes on deleting.
                if (event.key.repeat && event.key.keysym.sym != SDLK_BACKSPACE) break;
                // The hook runs before the mapping below, so an Escape that closes the console
                // does not also arrive as the back key.
                if (keyHook && keyHook(event.key.keysym.sym)) break;
                switch (event.key.keysym.sym) {
                    case SDLK_ESCAPE:
                        m_java->keyDown(kKeyBack);
                        break;
                    case SDLK_F1:
                        m_java->keyDown(kKeyMenu);
                        break;
                    case SDLK_BACKSPACE:
                        if (!m_composing) m_java->deleteBackward();
                        break;
                    case SDLK_RETURN:
                    case SDLK_KP_ENTER:
                        if (!m_composing) m_java->insertText("\n");
                        break;
                    default:
                        break;
                }
                break;
            case SDL_TEXTEDITING:
                // An empty editing text means the composition is over, which gives Backspace and
                // Return back to the game.
                m_composing = event.edit.text[0] != '\0';
                break;
            case SDL_TEXTINPUT:
                // Typed characters and the input method's committed text alike.
                if (textHook && textHook(event.text.text)) break;
                m_composing = false;
                m_java->insertText(event.text.text);
                break;
            case SDL_WINDOWEVENT:
                // m_background lets only a real change through, so repeated focus events do not
                // pause or resume twice.
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && !m_background) {
                    m_background = true;
                    if (m_fingerDown) {
                        // The finger cannot be lifted in a window we no longer see.
                        m_fingerDown = false;
                        // Sent before pause(), at the last known position, because a focus event
                        // carries no coordinates.
                        m_java->touchCancel(0, m_lastX, m_lastY);
                    }
                    m_java->pause();
                } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && m_background) {
                    m_background = false;
                    m_java->resume();
                } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                    open = false;
                }
                break;
            default:
                break;
        }
    }
    return open;
}
