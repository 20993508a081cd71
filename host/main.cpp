// gameclient: the desktop stand-in for the Android application. It creates a Java VM with the
// built classes, has Java load libgame.so (JNI_OnLoad), sets up the surface (window or
// headless), calls the renderer initialisation with the frame size, then draws frames through
// the renderer's natives, feeding scripted or window input in between. See --help.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AnimPreview.h"
#include "Gallery.h"
#include "HostLog.h"
#include "HostOptions.h"
#include "InputScript.h"
#include "JavaSide.h"
#include "JvmSanitizerDefaults.h"
#include "LibraryTools.h"
#include "Simulator.h"
#include "SoftKeyboard.h"
#include "WindowInput.h"

namespace {

const int kKeyBack = 4;   // Android KEYCODE_BACK
const int kKeyMenu = 82;  // Android KEYCODE_MENU

std::atomic<bool> s_stopRequested{false};
pid_t s_hostPid = 0;

// Asks the processes the main thread started to end. SDL shows its X11 message box in a forked
// child and waits for it on the main thread, so while an engine message box is up a stop request
// reaches the frame loop only once that child is gone. Only async-signal-safe calls: the list
// comes from /proc/self/task/PID/children (the children of the main thread, whose id is the pid).
void endChildProcesses() {
    char path[64] = "/proc/self/task/";
    size_t at = std::strlen(path);
    char digits[16];
    size_t n = 0;
    for (long v = s_hostPid; v > 0 && n < sizeof digits; v /= 10)
        digits[n++] = static_cast<char>('0' + v % 10);
    while (n > 0) path[at++] = digits[--n];
    std::memcpy(path + at, "/children", sizeof "/children");
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    char list[512];
    ssize_t got = read(fd, list, sizeof list - 1);
    close(fd);
    long child = 0;
    for (ssize_t i = 0; i <= got; ++i) {
        if (i < got && list[i] >= '0' && list[i] <= '9') {
            child = child * 10 + (list[i] - '0');
        } else {
            if (child > 0) kill(static_cast<pid_t>(child), SIGTERM);
            child = 0;
        }
    }
}

void requestStop(int signal) {
    // A forked child keeps this handler: in SDL's dialog process the signal means "go now".
    if (getpid() != s_hostPid) _exit(128 + signal);
    const int savedErrno = errno;
    s_stopRequested.store(true);
    endChildProcesses();
    errno = savedErrno;
}

// While the Lua debugger holds a frame: the window keeps its last frame and only its closing is
// looked at; taps and keys made meanwhile are dropped, not played once the game goes on.
bool s_holdWatchesWindow = false;
bool s_closedWhileHeld = false;
int keepHoldingFrame() {
    if (s_stopRequested.load()) return 0;
    if (s_holdWatchesWindow) {
        SDL_PumpEvents();
        if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) {
            s_closedWhileHeld = true;
            return 0;
        }
        SDL_FlushEvents(SDL_KEYDOWN, SDL_MULTIGESTURE);
    }
    return 1;
}

// mkdir -p; true when the folder exists afterwards.
bool makeFolders(const std::string& path) {
    std::string partial;
    size_t at = 0;
    while (at != std::string::npos) {
        // The search starts one past the last slash, so the root slash of an absolute path is
        // skipped: "/a/b" makes "/a", then "/a/b". The final round finds no slash and takes the
        // whole path.
        at = path.find('/', at + 1);
        partial = path.substr(0, at);
        if (partial.empty()) continue;
        // An existing name is accepted here even if it is a plain file; the check after the loop
        // rejects that for the full path.
        if (mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Runs the scripted events of one frame; `after` selects the screenshots (taken after drawing).
// False when something the user asked for failed.
bool runEvents(JavaSide& java, Simulator& simulator, const InputScript& script, size_t* next, long long frame,
               bool after) {
    bool ok = true;
    const auto& events = script.events();
    for (size_t i = *next; i < events.size() && events[i].frame == frame; ++i) {
        const InputScript::Event& e = events[i];
        bool isScreenshot = e.kind == InputScript::Kind::Screenshot;
        if (isScreenshot != after) continue;
        switch (e.kind) {
            case InputScript::Kind::TouchBegin:
                java.touchBegin(e.id, e.x, e.y);
                break;
            case InputScript::Kind::TouchMove:
                java.touchMove(e.id, e.x, e.y);
                break;
            case InputScript::Kind::TouchEnd:
                java.touchEnd(e.id, e.x, e.y);
                break;
            case InputScript::Kind::TouchCancel:
                java.touchCancel(e.id, e.x, e.y);
                break;
            case InputScript::Kind::KeyBack:
                java.keyDown(kKeyBack);
                break;
            case InputScript::Kind::KeyMenu:
                java.keyDown(kKeyMenu);
                break;
            case InputScript::Kind::Text:
                // While the console is open, typed text is its (as in a window).
                if (!simulator.onText(e.text.c_str())) java.insertText(e.text);
                break;
            case InputScript::Kind::DeleteBackward:
                if (!simulator.onKeyName("backspace")) java.deleteBackward();
                break;
            case InputScript::Kind::ToolKey:
                simulator.onKeyName(e.text);
                break;
            case InputScript::Kind::Inspect:
                simulator.inspect(e.x, e.y);
                break;
            case InputScript::Kind::Background:
                java.pause();
                break;
            case InputScript::Kind::Foreground:
                java.resume();
                break;
            case InputScript::Kind::Screenshot:
                if (java.saveScreenshot(e.text)) {
                    hostLog('I', "frame %lld written to %s", frame, e.text.c_str());
                } else {
                    hostLog('E', "screenshot of frame %lld to %s failed", frame, e.text.c_str());
                    ok = false;
                }
                break;
        }
    }
    if (after) {
        while (*next < events.size() && events[*next].frame == frame) ++*next;
    }
    return ok;
}

// --check-layout: the checker lives in the library; no JVM is needed to run it.
int checkLayout(const HostOptions& options) {
    // The checker's report (standard output) is all it prints: the library's own log lines (its
    // start-up, image lookups the checker reports itself) are dropped unless --log-level asks.
    int savedStderr = -1;
    if (options.logPriority == HostOptions().logPriority) {
        savedStderr = dup(2);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 2);
            close(null);
        }
    }
    auto restore = [&] {
        if (savedStderr < 0) return;
        dup2(savedStderr, 2);
        close(savedStderr);
        savedStderr = -1;
    };
    void* library = dlopen(options.library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        restore();
        hostLog('E', "cannot load %s: %s", options.library.c_str(), dlerror());
        return 1;
    }
    using CheckLayout = int (*)(const char*, const char*);
    auto check = reinterpret_cast<CheckLayout>(dlsym(library, "gameclient_check_layout"));
    if (!check) {
        restore();
        hostLog('E', "%s has no layout checker", options.library.c_str());
        return 1;
    }
    const int status = check(options.checkLayout.c_str(), options.resources.c_str());
    std::fflush(stderr);
    restore();
    return status;
}

// Windowed: a frame larger than the monitor (or --zoom) is shown scaled in a smaller window; the
// library keeps drawing at the frame size. Returns what the status line tells ("" when 1:1).
std::string zoomWindow(const HostOptions& options) {
    SDL_Window* window = nullptr;
    for (Uint32 id = 1; id < 64 && !window; ++id) window = SDL_GetWindowFromID(id);
    SDL_Renderer* renderer = window ? SDL_GetRenderer(window) : nullptr;
    if (!renderer) return "";
    double zoom = options.zoom;
    if (zoom <= 0) {
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window), &usable) != 0) return "";
        zoom = std::min({1.0, static_cast<double>(usable.w) / options.width,
                         static_cast<double>(usable.h) / options.height});
        if (zoom >= 1.0) return "";
    }
    const int w = std::max(1, static_cast<int>(options.width * zoom));
    const int h = std::max(1, static_cast<int>(options.height * zoom));
    SDL_RenderSetLogicalSize(renderer, options.width, options.height);
    SDL_SetWindowSize(window, w, h);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    hostLog('I', "window %dx%d shows the %dx%d frame at zoom %.2f", w, h, options.width, options.height,
            zoom);
    char note[64];
    std::snprintf(note, sizeof note, "window %dx%d, zoom %.2f", w, h, zoom);
    return note;
}

// F2: the same command line at another device profile (the process is replaced, so the client
// starts afresh). Returns only when the restart fails.
void restartWithDevice(int argc, char** argv, const std::string& device) {
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--device" || arg == "--size") {
            ++i;  // and its value
            continue;
        }
        if (arg.rfind("--device=", 0) == 0 || arg.rfind("--size=", 0) == 0) continue;
        args.push_back(arg);
    }
    args.push_back("--device");
    args.push_back(device);
    std::vector<char*> pointers;
    for (std::string& arg : args) pointers.push_back(&arg[0]);
    pointers.push_back(nullptr);
    std::fflush(nullptr);
    execv("/proc/self/exe", pointers.data());
    hostLog('E', "restart at device %s failed: %s", device.c_str(), std::strerror(errno));
}

}  // namespace

int main(int argc, char** argv) {
    HostOptions options;
    std::string error;
    if (!HostOptions::parse(argc, argv, &options, &error)) {
        std::fprintf(stderr, "gameclient: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(HostOptions::usage(), stdout);
        return 0;
    }
    setHostLogMinimum(options.logPriority);
    if (!options.checkLayout.empty()) return checkLayout(options);
    if (!options.gallery.empty()) return runGallery(options);
    if (!options.previewAnim.empty()) return runAnimPreview(options);
    InputScript script;
    if (!options.input.empty() && !InputScript::load(options.input, &script, &error)) {
        std::fprintf(stderr, "gameclient: input %s\n", error.c_str());
        return 2;
    }
    // A Lua file named relative to the current folder is meant from here, not from the resources.
    if (!options.runLua.empty() && options.runLua != "-" && options.runLua[0] != '/' &&
        access(options.runLua.c_str(), R_OK) == 0) {
        char* absolute = realpath(options.runLua.c_str(), nullptr);
        if (absolute) {
            options.runLua = absolute;
            std::free(absolute);
        }
    }
    // Lua print and the log share the terminal: keep stdout line-buffered so they interleave.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    s_hostPid = getpid();
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);

    if (!makeFolders(options.writable)) {
        hostLog('E', "writable folder %s cannot be created: %s", options.writable.c_str(),
                std::strerror(errno));
        return 1;
    }
    JavaSide java;
    // The helper class's tip dialogs: real dialogs over a window, log lines without one.
    options.jvmOptions.push_back(options.headless ? "-Dthornquill.dialogs=log"
                                                  : "-Dthornquill.dialogs=window");
    if (!java.start(options.classPath, options.jvmOptions, &error) ||
        !java.loadLibrary(options.library, &error)) {
        hostLog('E', "%s", error.c_str());
        return 1;
    }
    if (!java.configure(options.headless, options.width, options.height, options.resources, options.writable,
                        options.logPriority)) {
        hostLog('E', "the library could not set up a %s %dx%d surface",
                options.headless ? "headless" : "window", options.width, options.height);
        return 1;
    }
    if (!java.init(options.width, options.height)) {
        hostLog('E', "renderer initialisation failed");
        return 1;
    }

    int status = 0;
    double interval = java.animationInterval();
    if (!(interval > 0 && interval < 10)) interval = 1.0 / 60;
    const bool paced = !(options.headless && options.fast);
    Simulator simulator(&java, options);
    if (!simulator.start()) status = 1;
    std::unique_ptr<WindowInput> window;
    if (!options.headless) {
        simulator.windowNote = zoomWindow(options);
        window = std::make_unique<WindowInput>(&java, options.width, options.height);
        window->keyHook = [&simulator](int key) { return simulator.onKey(key); };
        window->textHook = [&simulator](const char* text) { return simulator.onText(text); };
        window->inspectHook = [&simulator](float x, float y) { simulator.inspect(x, y); };
    }
    SoftKeyboard keyboard(&java, !options.headless, options.library);
    LibraryTools debugger;
    const bool debugging = options.debugPort >= 0;
    if (debugging) {
        s_holdWatchesWindow = !options.headless;
        if (!debugger.find(options.library) ||
            debugger.debugListen(options.debugPort, options.resources, options.writable, &keepHoldingFrame) ==
                0) {
            hostLog('E', "the Lua debugger cannot start (see above); the client runs without it");
            status = 1;
        } else if (options.debugWait && !debugger.debugWait()) {
            hostLog('I', "stopped while waiting for an editor");
            s_stopRequested.store(true);
        }
    }
    simulator.consoleHook = [&keyboard](bool open) { keyboard.setConsoleOpen(open); };

    size_t nextEvent = 0;
    auto start = std::chrono::steady_clock::now();
    long long frame = 0;
    while (options.frames < 0 || frame < options.frames) {
        if (s_stopRequested.load()) {
            hostLog('I', "stopped by a signal after %lld frames", frame);
            break;
        }
        if (s_closedWhileHeld || (window && !window->poll())) {
            hostLog('I', "window closed after %lld frames", frame);
            break;
        }
        if (simulator.wantsRestart()) break;
        ++frame;
        if (debugging) debugger.debugPoll();
        simulator.beforeFrame(frame);
        runEvents(java, simulator, script, &nextEvent, frame, false);
        simulator.beforeDraw();
        if (!java.render()) {
            status = 1;
            break;
        }
        if (!runEvents(java, simulator, script, &nextEvent, frame, true)) status = 1;
        keyboard.afterFrame();
        if (frame == 1) {
            if (!java.isRunning()) {
                hostLog('E', "no scene is running after the first frame: the launch failed");
                status = 1;
                break;
            }
            if (options.runLua == "-") {
                if (!simulator.runStandardInput()) {
                    hostLog('E', "Lua from standard input failed");
                    status = 1;
                }
            } else if (!options.runLua.empty() && !java.runLuaFile(options.runLua)) {
                hostLog('E', "Lua file %s failed", options.runLua.c_str());
                status = 1;
            }
        } else if (!java.isRunning()) {
            hostLog('I', "the client ended after %lld frames", frame);
            break;
        }
        if (paced) {
            auto due = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                   std::chrono::duration<double>(interval * static_cast<double>(frame)));
            auto now = std::chrono::steady_clock::now();
            if (due > now) {
                std::this_thread::sleep_until(due);
            } else if (now - due > std::chrono::seconds(1)) {
                start = now - std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(interval * static_cast<double>(frame)));
            }
        }
    }
    if (nextEvent < script.events().size()) {
        hostLog('W', "input line %d and later never ran: the run ended at frame %lld",
                script.events()[nextEvent].line, frame);
    }
    if (!options.screenshot.empty() && frame > 0) {
        if (java.saveScreenshot(options.screenshot)) {
            hostLog('I', "last frame (%lld) written to %s", frame, options.screenshot.c_str());
        } else {
            hostLog('E', "screenshot to %s failed", options.screenshot.c_str());
            status = 1;
        }
    }
    if (debugging) debugger.debugEnd();
    std::fflush(stdout);
    if (simulator.wantsRestart()) restartWithDevice(argc, argv, simulator.restartDevice());
    return status;
}
