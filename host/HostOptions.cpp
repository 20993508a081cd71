// Command-line parsing and the --help text of gameclient.
#include "HostOptions.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Android's priorities by name or first letter (what the engine's log uses).
bool parsePriority(const std::string& text, int* out) {
    static const struct {
        const char* name;
        int priority;
    } names[] = {{"verbose", 2}, {"debug", 3}, {"info", 4}, {"warn", 5}, {"error", 6}};
    for (const auto& n : names) {
        if (text == n.name || (text.size() == 1 && (text[0] | 0x20) == n.name[0])) {
            *out = n.priority;
            return true;
        }
    }
    return false;
}

bool parseSize(const std::string& text, int* width, int* height) {
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    std::string w = text.substr(0, x);
    std::string h = text.substr(x + 1);
    if (w.find_first_not_of("0123456789") != std::string::npos ||
        h.find_first_not_of("0123456789") != std::string::npos || w.size() > 5 || h.size() > 5) {
        return false;
    }
    *width = std::atoi(w.c_str());
    *height = std::atoi(h.c_str());
    return *width >= 1 && *height >= 1 && *width <= 16384 && *height <= 16384;
}

bool parseCount(const std::string& text, long long* out) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 12) {
        return false;
    }
    *out = std::strtoll(text.c_str(), nullptr, 10);
    return *out >= 1;
}

}  // namespace

bool HostOptions::parse(int argc, char** argv, HostOptions* out, std::string* error) {
    *out = HostOptions();
    out->resources = GAME_DEFAULT_RESOURCES;
    out->library = GAME_DEFAULT_LIBRARY;
    out->classPath = GAME_DEFAULT_CLASSPATH;
    bool writableGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        // Options take their value as the next argument or after '='.
        size_t eq = arg.find('=');
        bool inlineValue = arg.compare(0, 2, "--") == 0 && eq != std::string::npos;
        if (inlineValue) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        auto needValue = [&](const char* name) -> bool {
            if (inlineValue) return true;
            if (i + 1 >= argc) {
                *error = std::string(name) + " needs a value";
                return false;
            }
            value = argv[++i];
            return true;
        };
        // A path option with an empty value is a mistake, not "the current folder".
        auto needPath = [&](const char* name) -> bool {
            if (!needValue(name)) return false;
            if (!value.empty()) return true;
            *error = std::string(name) + " needs a non-empty value";
            return false;
        };
        auto noValue = [&](const char* name) -> bool {
            if (!inlineValue) return true;
            *error = std::string(name) + " takes no value";
            return false;
        };
        if (arg == "--help" || arg == "-h") {
            if (!noValue("--help")) return false;
            out->help = true;
        } else if (arg == "--headless") {
            if (!noValue("--headless")) return false;
            out->headless = true;
        } else if (arg == "--fast") {
            if (!noValue("--fast")) return false;
            out->fast = true;
        } else if (arg == "--resources") {
            if (!needPath("--resources")) return false;
            out->resources = value;
        } else if (arg == "--writable") {
            if (!needPath("--writable")) return false;
            out->writable = value;
            writableGiven = true;
        } else if (arg == "--size") {
            if (!needValue("--size")) return false;
            if (!parseSize(value, &out->width, &out->height)) {
                *error = "--size wants WIDTHxHEIGHT in pixels (1..16384), got \"" + value + "\"";
                return false;
            }
        } else if (arg == "--frames") {
            if (!needValue("--frames")) return false;
            if (!parseCount(value, &out->frames)) {
                *error = "--frames wants a positive count, got \"" + value + "\"";
                return false;
            }
        } else if (arg == "--screenshot") {
            if (!needPath("--screenshot")) return false;
            out->screenshot = value;
        } else if (arg == "--run-lua") {
            if (!needPath("--run-lua")) return false;
            out->runLua = value;
        } else if (arg == "--check-layout") {
            if (!needPath("--check-layout")) return false;
            out->checkLayout = value;
        } else if (arg == "--gallery") {
            if (!needPath("--gallery")) return false;
            out->gallery = value;
        } else if (arg == "--out") {
            if (!needPath("--out")) return false;
            out->galleryOut = value;
        } else if (arg == "--input") {
            if (!needPath("--input")) return false;
            out->input = value;
        } else if (arg == "--log-level") {
            if (!needValue("--log-level")) return false;
            if (!parsePriority(value, &out->logPriority)) {
                *error = "--log-level wants verbose, debug, info, warn or error, got \"" + value + "\"";
                return false;
            }
        } else if (arg == "--library") {
            if (!needPath("--library")) return false;
            out->library = value;
        } else if (arg == "--classpath") {
            if (!needPath("--classpath")) return false;
            out->classPath = value;
        } else if (arg == "--jvm-option") {
            if (!needValue("--jvm-option")) return false;
            out->jvmOptions.push_back(value);
        } else {
            *error = "unknown option \"" + arg + "\" (see --help)";
            return false;
        }
    }
    if (out->fast && !out->headless) {
        *error = "--fast only applies with --headless";
        return false;
    }
    if (!out->gallery.empty() && out->galleryOut.empty()) {
        *error = "--gallery needs --out DIR";
        return false;
    }
    if (!writableGiven) out->writable = defaultWritable();
    return true;
}

std::string HostOptions::defaultWritable() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return std::string(xdg) + "/gameclient";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/gameclient";
    return "gameclient-data";
}

const char* HostOptions::usage() {
    return R"(Usage: gameclient [OPTIONS]

Runs libgame.so as the Android application would: creates a Java VM, has it load the
library (JNI_OnLoad), initialises the renderer with the frame size and draws frames.
The log is printed to standard error as "P/tag: text" lines; Lua print goes to
standard output.

Options:
  --resources DIR     resource root (default: the demo's resources)
  --writable DIR      writable folder (default: $XDG_DATA_HOME/gameclient or
                      ~/.local/share/gameclient); created when missing
  --size WxH          frame size in pixels (default 1280x720)
  --headless          no window: draw into memory; frames are paced at the
                      animation interval unless --fast
  --fast              with --headless: draw frames back to back, no pacing
  --frames N          stop after N frames (default: run until the window is
                      closed, the client ends, or SIGINT/SIGTERM)
  --screenshot PATH   write the last frame as a PNG when the run ends
  --run-lua FILE      run a Lua file inside the client after the first frame
                      (a relative name not found in the current folder is looked
                      up in the resource search paths); a missing file or a
                      script error makes the exit status 1
  --input FILE        scripted input, see below
  --check-layout FILE check a layout file without running the client: every
                      problem of every screen is printed as FILE:LINE: message
                      (images are looked up under --resources); exit status 1
                      when there is any problem
  --gallery FILE      draw every screen of a layout file headless at --size and
                      write --out DIR/<id>.png and DIR/index.html (images are
                      looked up under --resources); exit status 1 when a screen
                      cannot be built
  --out DIR           the --gallery folder (created when missing)
  --log-level LEVEL   verbose, debug, info, warn or error (default verbose)
  --library PATH      libgame.so to load (default: the one this build made)
  --classpath PATH    the Java classes (default: the ones this build made)
  --jvm-option OPT    pass OPT to the Java VM (repeatable), e.g. -Xcheck:jni
  --help              this text

Window controls: the mouse is one finger, Escape is the back key, F1 the menu
key; typed text (also from the system's input method), Backspace and Return
go to the input method while a text field has the soft keyboard open, which a
bar at the bottom of the window shows (each opening and closing is logged);
losing and regaining the window focus sends the application to the background
and back.

Input file: one event per line, "FRAME COMMAND [ARGUMENTS]"; empty lines and
lines starting with # are ignored. FRAME counts from 1; the events of a frame
run in file order just before that frame is drawn. Coordinates are view pixels
(origin top-left, y down).
  FRAME touch-begin ID X Y     a finger goes down
  FRAME touch-move ID X Y      it moves
  FRAME touch-end ID X Y       it goes up
  FRAME touch-cancel ID X Y    the touch is cancelled
  FRAME tap X Y                finger 0 down before FRAME, up before FRAME+1
  FRAME key back|menu          the back or menu key
  FRAME text TEXT              TEXT (rest of the line, UTF-8) to the input method
  FRAME return                 Return to the input method (inserts "\n")
  FRAME delete                 Backspace to the input method
  FRAME background             the application goes to the background
  FRAME foreground             and comes back
  FRAME screenshot PATH        write a PNG after that frame is drawn
Example:
  1 tap 640 360
  10 text 你好
  20 key back

Exit status: 0 on a normal end, 1 when the run fails (VM, library, renderer,
Lua file or screenshot), 2 for a bad command line or input file.
)";
}
