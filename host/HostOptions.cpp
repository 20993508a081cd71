// Command-line parsing and the --help text of gameclient, both made from one table of options.
#include "HostOptions.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "DeviceProfile.h"
#include "NetProxy.h"

namespace {

// Android's priorities by name or first letter (what the engine's log uses).
bool parsePriority(const std::string& text, int* out) {
    // The numbers are Android's log priorities. The first letters must stay distinct, because a
    // single letter is matched against them in table order.
    static const struct {
        const char* name;
        int priority;
    } names[] = {{"verbose", 2}, {"debug", 3}, {"info", 4}, {"warn", 5}, {"error", 6}};
    for (const auto& n : names) {
        // OR with 0x20 turns an ASCII capital into its small letter, so "W" (0x57) becomes "w"
        // (0x77) and gives 5. Only the one-letter form ignores case: "Warn" is refused.
        if (text == n.name || (text.size() == 1 && (text[0] | 0x20) == n.name[0])) {
            *out = n.priority;
            return true;
        }
    }
    return false;
}

// Splits at the first x or X and takes plain digits on both sides, so signs, spaces and a second x
// are refused. "1280x720" gives 1280 and 720; "1280x" and "x720" are refused before anything is
// stored.
bool parseSize(const std::string& text, int* width, int* height) {
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    std::string w = text.substr(0, x);
    std::string h = text.substr(x + 1);
    // At most five digits a side keeps atoi within the range of int. The real limit of 16384 is
    // checked after the conversion, so on a refusal for range the two outputs have already been
    // written.
    if (w.find_first_not_of("0123456789") != std::string::npos ||
        h.find_first_not_of("0123456789") != std::string::npos || w.size() > 5 || h.size() > 5) {
        return false;
    }
    *width = std::atoi(w.c_str());
    *height = std::atoi(h.c_str());
    return *width >= 1 && *height >= 1 && *width <= 16384 && *height <= 16384;
}

// Reads a whole decimal number of at least 1. Twelve digits at most fit easily in a long long, so
// strtoll cannot overflow. Zero is refused here, which is why the options that give 0 a meaning
// compare the text with "0" first.
bool parseCount(const std::string& text, long long* out) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 12) {
        return false;
    }
    *out = std::strtoll(text.c_str(), nullptr, 10);
    return *out >= 1;
}

// One entry per option: the parser and the --help text are both made from this table. `apply`
// stores the value (switches get an empty one) and may refuse it with a reason.
enum class Takes { Nothing, Value, Path };  // Path: a value that must not be empty
// The entries hold only pointers to literals and a plain function pointer, so an apply lambda must
// not capture anything; all it needs comes in through its parameters.
struct Option {
    const char* name;
    const char* alias;  // another spelling, or null
    Takes takes;
    const char* valueName;  // shown in --help
    const char* help;       // lines separated by \n
    bool (*apply)(HostOptions* out, const std::string& value, std::string* error);
};

// The order here is the order in the help text. Options are applied as they are met on the command
// line, so a repeated one overwrites the earlier value, except --jvm-option, which adds to a list.
// Lambdas that cannot fail use the comma operator to store the value and return true in one
// expression.
const Option kOptions[] = {
    {"--resources", nullptr, Takes::Path, "DIR", "resource root (default: the demo's resources)",
     [](HostOptions* o, const std::string& v, std::string*) { return o->resources = v, true; }},
    {"--writable", nullptr, Takes::Path, "DIR",
     "writable folder (default: $XDG_DATA_HOME/gameclient or\n~/.local/share/gameclient); created when "
     "missing",
     [](HostOptions* o, const std::string& v, std::string*) { return o->writable = v, true; }},
    {"--size", nullptr, Takes::Value, "WxH", "frame size in pixels (default 1280x720)",
     [](HostOptions* o, const std::string& v, std::string* error) {
         if (parseSize(v, &o->width, &o->height)) return true;
         *error = "--size wants WIDTHxHEIGHT in pixels (1..16384), got \"" + v + "\"";
         return false;
     }},
    {"--headless", nullptr, Takes::Nothing, nullptr,
     "no window: draw into memory; frames are paced at the\nanimation interval unless --fast",
     [](HostOptions* o, const std::string&, std::string*) { return o->headless = true; }},
    {"--fast", nullptr, Takes::Nothing, nullptr, "with --headless: draw frames back to back, no pacing",
     [](HostOptions* o, const std::string&, std::string*) { return o->fast = true; }},
    {"--frames", nullptr, Takes::Value, "N",
     "stop after N frames (default: run until the window is\nclosed, the client ends, or SIGINT/SIGTERM)",
     [](HostOptions* o, const std::string& v, std::string* error) {
         // The count goes straight into the options, with no narrowing, so the bound is the twelve
         // digits parseCount accepts.
         if (parseCount(v, &o->frames)) return true;
         *error = "--frames wants a positive count, got \"" + v + "\"";
         return false;
     }},
    {"--screenshot", nullptr, Takes::Path, "PATH", "write the last frame as a PNG when the run ends",
     [](HostOptions* o, const std::string& v, std::string*) { return o->screenshot = v, true; }},
    {"--run-lua", nullptr, Takes::Path, "FILE",
     "run a Lua file inside the client after the first frame\n(a relative name not found in the current "
     "folder is "
     "looked\nup in the resource search paths); - reads the Lua from\nstandard input; a missing file or a "
     "script error makes the\nexit status 1",
     [](HostOptions* o, const std::string& v, std::string*) { return o->runLua = v, true; }},
    {"--input", nullptr, Takes::Path, "FILE", "scripted input, see below",
     [](HostOptions* o, const std::string& v, std::string*) { return o->input = v, true; }},
    {"--device", nullptr, Takes::Value, "NAME",
     "the frame size of a phone (see Device profiles below); F2\nin a window restarts with the next one",
     [](HostOptions* o, const std::string& v, std::string* error) {
         // A profile sets the same width and height as --size, so of the two options the later one
         // decides the frame size: "--size 800x600 --device hd" gives 1280x720.
         const DeviceProfile* profile = DeviceProfile::find(v);
         if (!profile) {
             *error = "--device wants one of " + DeviceProfile::names() + ", got \"" + v + "\"";
             return false;
         }
         // The name is taken from the table entry that was found, which is what
         // DeviceProfile::next looks for when stepping on to the following profile.
         o->device = profile->name;
         o->width = profile->width;
         o->height = profile->height;
         return true;
     }},
    {"--zoom", nullptr, Takes::Value, "F",
     "show the frame in a window F times its size (0.1-4; the\nlibrary keeps the frame size); default: "
     "shrink to fit\nthe monitor when the frame is larger",
     [](HostOptions* o, const std::string& v, std::string* error) {
         // strtod stops at the first character it cannot use and leaves end there. Requiring the
         // end of the text refuses "2x", and the test for an empty value is needed because there
         // end also points at the terminator. A NaN fails both range comparisons.
         char* end = nullptr;
         double zoom = std::strtod(v.c_str(), &end);
         if (!v.empty() && end && *end == '\0' && zoom >= 0.1 && zoom <= 4) {
             o->zoom = zoom;
             return true;
         }
         *error = "--zoom wants a factor from 0.1 to 4, got \"" + v + "\"";
         return false;
     }},
    {"--watch", nullptr, Takes::Nothing, nullptr,
     "reload changed Lua modules and the layout file while\nrunning (F5 in a window reloads at once)",
     [](HostOptions* o, const std::string&, std::string*) { return o->watch = true; }},
    {"--record", nullptr, Takes::Path, "FILE",
     "write every packet sent and received to FILE (JSON lines;\nview with packetview FILE)",
     [](HostOptions* o, const std::string& v, std::string*) { return o->record = v, true; }},
    {"--replay", nullptr, Takes::Path, "FILE",
     "no server: hand the recorded incoming packets of FILE to\nthe client in the frames they came in",
     [](HostOptions* o, const std::string& v, std::string*) { return o->replay = v, true; }},
    {"--proxy", nullptr, Takes::Value, "PORT=HOST:PORT",
     "run the network-conditions proxy: listen on 127.0.0.1:PORT\nand forward to HOST:PORT (point the "
     "game's server\nsetting at PORT)",
     [](HostOptions* o, const std::string& v, std::string* error) {
         // The first '=' ends the listening port and the last ':' starts the target port, so a
         // host that itself contains colons stays in one piece.
         size_t eq = v.find('='), colon = v.rfind(':');
         long long listen = 0, target = 0;
         // The positions are checked before they are used to cut the text. The colon must be at
         // least two past the '=', which leaves one character or more for the host: in "9000=:80"
         // they are at 4 and 5, so it is refused. The upper bound on both ports also makes the
         // casts to int below lossless.
         if (eq == std::string::npos || colon == std::string::npos || colon < eq + 2 ||
             !parseCount(v.substr(0, eq), &listen) || !parseCount(v.substr(colon + 1), &target) ||
             listen > 65535 || target > 65535) {
             *error = "--proxy wants LISTENPORT=HOST:PORT (ports 1-65535), got \"" + v + "\"";
             return false;
         }
         o->proxyListen = static_cast<int>(listen);
         // For "9000=localhost:80" the '=' is at 4 and the colon at 14, so nine characters from
         // position 5 give "localhost".
         o->proxyHost = v.substr(eq + 1, colon - eq - 1);
         o->proxyPort = static_cast<int>(target);
         return true;
     }},
    {"--net", nullptr, Takes::Value, "LIST",
     "conditions of --proxy, e.g. delay=150,jitter=50,bandwidth=\n8000,cut-after=4000,cut-at=10,stall-at=5 "
     "(ms, ms,\nbytes/s, bytes, s, s)",
     [](HostOptions* o, const std::string& v, std::string* error) {
         // Parsed here only so that a bad list is refused at the command line, with the message
         // the parser gives. The parsed conditions are dropped and the text is what the options
         // keep.
         NetConditions conditions;
         if (!NetConditions::parse(v, &conditions, error)) return false;
         o->net = v;
         return true;
     }},
    {"--debug", nullptr, Takes::Value, "PORT",
     "Lua debugger: listen on 127.0.0.1:PORT for an editor that\nspeaks the Debug Adapter Protocol (0: any "
     "free port, logged)",
     [](HostOptions* o, const std::string& v, std::string* error) {
         long long port = 0;
         // "0" is tested first because parseCount refuses it; port then still has its initial 0.
         // Otherwise the limit of 65535 makes the cast to int lossless.
         if (v == "0" || (parseCount(v, &port) && port <= 65535)) {
             o->debugPort = static_cast<int>(port);
             return true;
         }
         *error = "--debug wants a port from 0 to 65535, got \"" + v + "\"";
         return false;
     }},
    {"--debug-wait", nullptr, Takes::Nothing, nullptr,
     "with --debug: wait for the editor (until it has set its\nbreakpoints) before the first frame",
     [](HostOptions* o, const std::string&, std::string*) { return o->debugWait = true; }},
    {"--check-layout", nullptr, Takes::Path, "FILE",
     "check a layout file without running the client: every\nproblem of every screen is printed as "
     "FILE:LINE: "
     "message\n(images are looked up under --resources); exit status 1\nwhen there is any problem",
     [](HostOptions* o, const std::string& v, std::string*) { return o->checkLayout = v, true; }},
    {"--gallery", nullptr, Takes::Path, "FILE",
     "draw every screen of a layout file headless at --size and\nwrite --out DIR/<id>.png and DIR/index.html "
     "(images are\nlooked up under --resources); exit status 1 when a screen\ncannot be built",
     [](HostOptions* o, const std::string& v, std::string*) { return o->gallery = v, true; }},
    {"--out", nullptr, Takes::Path, "DIR",
     "the folder --gallery and headless --preview-anim write into\n(created when missing)",
     [](HostOptions* o, const std::string& v, std::string*) { return o->outDir = v, true; }},
    {"--preview-anim", nullptr, Takes::Path, "FILE",
     "play one animation of an animation file in a window\n(--animation NAME, default the first; --loops N "
     "cycles,\ndefault 1, 0 = forever); with --headless --out DIR write\neach frame as a PNG and a contact "
     "sheet of all frames;\nproblems of the file are printed as FILE:LINE: message",
     [](HostOptions* o, const std::string& v, std::string*) { return o->previewAnim = v, true; }},
    {"--animation", nullptr, Takes::Value, "NAME", "with --preview-anim: the animation to play",
     [](HostOptions* o, const std::string& v, std::string*) { return o->previewAnimation = v, true; }},
    {"--loops", nullptr, Takes::Value, "N", "with --preview-anim: cycles to play (0 = forever)",
     [](HostOptions* o, const std::string& v, std::string* error) {
         long long loops = 0;
         // As with --debug, the text "0" is let through before parseCount can refuse it. The limit
         // of a million keeps the value within int.
         if (v == "0" || (parseCount(v, &loops) && loops <= 1000000)) {
             o->previewLoops = static_cast<int>(loops);
             return true;
         }
         *error = "--loops wants a count from 0 to 1000000, got \"" + v + "\"";
         return false;
     }},
    {"--log-level", nullptr, Takes::Value, "LEVEL", "verbose, debug, info, warn or error (default verbose)",
     [](HostOptions* o, const std::string& v, std::string* error) {
         // The priority is written only on a match, so a refused level leaves the previous one in
         // place.
         if (parsePriority(v, &o->logPriority)) return true;
         *error = "--log-level wants verbose, debug, info, warn or error, got \"" + v + "\"";
         return false;
     }},
    {"--library", nullptr, Takes::Path, "PATH", "libgame.so to load (default: the one this build made)",
     [](HostOptions* o, const std::string& v, std::string*) { return o->library = v, true; }},
    {"--classpath", nullptr, Takes::Path, "PATH", "the Java classes (default: the ones this build made)",
     [](HostOptions* o, const std::string& v, std::string*) { return o->classPath = v, true; }},
    {"--jvm-option", nullptr, Takes::Value, "OPT", "pass OPT to the Java VM (repeatable), e.g. -Xcheck:jni",
     [](HostOptions* o, const std::string& v, std::string*) { return o->jvmOptions.push_back(v), true; }},
    {"--help", "-h", Takes::Nothing, nullptr, "this text",
     [](HostOptions* o, const std::string&, std::string*) { return o->help = true; }},
};

// The result points into the static table and is null for an unknown name. Names must match in
// full: abbreviations such as "--head" are not accepted.
const Option* findOption(const std::string& arg) {
    for (const Option& option : kOptions) {
        // The alias is tested for null first, since comparing a std::string with a null pointer is
        // undefined.
        if (arg == option.name || (option.alias && arg == option.alias)) return &option;
    }
    return nullptr;
}

// usage() appends the option rows directly to this text, so it has to end with a line break after
// "Options:".
const char* const kUsageHead = R"(Usage: gameclient [OPTIONS]

Runs libgame.so as the Android application would: creates a Java VM, has it load the
library (JNI_OnLoad), initialises the renderer with the frame size and draws frames.
The log is printed to standard error as "P/tag: text" lines; Lua print goes to
standard output.

Options:
)";

// The line break right after the opening parenthesis is part of the text and puts a blank line
// below the option rows. The @DEVICES@ marker is replaced by the profile table in usage(); its
// spelling and length must match the code there.
const char* const kUsageTail = R"(
Window controls: the mouse is one finger, Escape is the back key, F1 the menu
key; typed text (also from the system's input method), Backspace and Return
go to the input method while a text field has the soft keyboard open, which a
bar at the bottom of the window shows (each opening and closing is logged);
losing and regaining the window focus sends the application to the background
and back.
Developer keys: F2 restarts at the next device profile, F5 reloads changed Lua
modules and the layout file, F12 (or `) opens and closes the Lua console (a
line and Return runs it; Up and Down walk the lines run before; results show
over the scene and on standard output, errors in red). Every Lua error shows
on the error panel at the bottom (identical ones counted; F11 dismisses it).
F3 switches the stats overlay, F4 outlines every window (Ctrl+click then
prints the window under the pointer), F10 the status line (profile, frame
size, proxy delay, server state). With --proxy: F6 cuts the connection, F7 the server stops (or goes
on) answering, F8 cycles the delay (0, 100, 300, 1000 ms), F9 the server goes
down (connections refused) or comes back.

Device profiles (--device):
@DEVICES@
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
  FRAME key f3..f12|up|down    a developer key (see above; F2 only in a window)
  FRAME inspect X Y            the inspector's Ctrl+click at X Y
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

}  // namespace

// Works in three stages: defaults, one pass over the arguments that applies each option as it is
// met, then the checks that involve several options. It returns false with a message in error at
// the first problem, and by then out may be partly filled, so it should be used only after true.
// --help just sets a flag; the rest is still parsed and checked.
bool HostOptions::parse(int argc, char** argv, HostOptions* out, std::string* error) {
    *out = HostOptions();
    // The build's own paths go in before the loop so that options can replace them. The folder
    // check at the end compares against this same default.
    out->resources = GAME_DEFAULT_RESOURCES;
    out->library = GAME_DEFAULT_LIBRARY;
    out->classPath = GAME_DEFAULT_CLASSPATH;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        // Options take their value as the next argument or after '='.
        size_t eq = arg.find('=');
        // Only long options are split, at the first '=', so "--proxy=9000=localhost:80" keeps
        // "9000=localhost:80" as its value. "-h=x" stays whole and is reported as unknown.
        bool inlineValue = arg.compare(0, 2, "--") == 0 && eq != std::string::npos;
        if (inlineValue) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        const Option* option = findOption(arg);
        if (!option) {
            *error = "unknown option \"" + arg + "\" (see --help)";
            return false;
        }
        // Messages use the table's name, so an option given by its alias is reported under its
        // long spelling.
        const std::string name = option->name;
        if (option->takes == Takes::Nothing) {
            // Even an empty value is refused here: "--headless=" is an error, because what counts
            // is the '=' and not the text after it.
            if (inlineValue) {
                *error = name + " takes no value";
                return false;
            }
        } else if (!inlineValue) {
            // Only a missing argument is an error. The next one is taken whatever it looks like,
            // which lets "--run-lua -" and "--jvm-option -Xcheck:jni" work, but also means
            // "--run-lua --fast" takes "--fast" as the file name.
            if (i + 1 >= argc) {
                *error = name + " needs a value";
                return false;
            }
            // Advancing the index here keeps the loop from reading the value as an option of its
            // own.
            value = argv[++i];
        }
        // A path option with an empty value is a mistake, not "the current folder".
        if (option->takes == Takes::Path && value.empty()) {
            *error = name + " needs a non-empty value";
            return false;
        }
        // The message was written by the option's own function, so it is passed on unchanged.
        if (!option->apply(out, value, error)) return false;
    }
    // From here on the checks look at the finished options, so the order on the command line does
    // not matter: "--fast --headless" is as good as the reverse.
    if (out->fast && !out->headless) {
        *error = "--fast only applies with --headless";
        return false;
    }
    if (!out->record.empty() && !out->replay.empty()) {
        *error = "--record and --replay cannot be used together";
        return false;
    }
    // A target port of 0 means --proxy was not given, since its parser accepts ports from 1 only.
    if (!out->net.empty() && out->proxyPort == 0) {
        *error = "--net needs --proxy";
        return false;
    }
    // Only a negative port means --debug is absent; 0 is a real choice, any free port.
    if (out->debugWait && out->debugPort < 0) {
        *error = "--debug-wait needs --debug PORT";
        return false;
    }
    // Only --gallery is checked here. The headless --preview-anim has the same need for --out, and
    // runAnimPreview checks it.
    if (!out->gallery.empty() && out->outDir.empty()) {
        *error = "--gallery needs --out DIR";
        return false;
    }
    // A mistyped folder would otherwise start a client that finds none of its files (the default
    // is the build's own).
    struct stat info;
    // The default is let through without a look at the disk. For another folder, stat follows
    // symbolic links, so a link to a folder is accepted, and the mode is read only when stat
    // succeeded and filled it in.
    if (out->resources != GAME_DEFAULT_RESOURCES &&
        (stat(out->resources.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))) {
        *error = "--resources " + out->resources + ": no such folder";
        return false;
    }
    // Done last, so the environment is consulted only when no --writable was given.
    if (out->writable.empty()) out->writable = defaultWritable();
    return true;
}

// Only works out the path and creates nothing. The choice runs from XDG_DATA_HOME to HOME to a
// folder relative to the current one.
std::string HostOptions::defaultWritable() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Only an absolute path counts, as the XDG base directory rules ask; an unset, empty or
    // relative value falls through to HOME.
    if (xdg && *xdg == '/') return std::string(xdg) + "/gameclient";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/gameclient";
    // With neither variable usable the name is relative, so the folder depends on where the
    // program is started.
    return "gameclient-data";
}

// The text is put together on the first call and kept in a static string, so the returned pointer
// stays valid for later callers and must not be freed.
const char* HostOptions::usage() {
    static const std::string text = [] {
        const size_t column = 20;  // help text starts after "  " + this many characters
        std::string out = kUsageHead;
        for (const Option& option : kOptions) {
            // The left column shows the long name and the value's name. Aliases are left out, so
            // -h appears only through --help.
            std::string head = option.name;
            if (option.valueName) head += std::string(" ") + option.valueName;
            out += "  " + head;
            // "--resources DIR" has 15 characters and gets five spaces. A head of 20 or more still
            // gets one, so the help for "--proxy PORT=HOST:PORT", 22 characters, starts three
            // columns further right than the others.
            out += head.size() < column ? std::string(column - head.size(), ' ') : std::string(" ");
            // Each pass prints one line of the help text. A text that is empty would print
            // nothing, not even the line break after the head.
            for (const char* line = option.help; *line;) {
                const char* end = std::strchr(line, '\n');
                // The last line has no line break after it, so it runs to the terminator.
                if (!end) end = line + std::strlen(line);
                // Only continuation lines need the indent, 22 spaces, since the first one follows
                // the head on the same row.
                if (line != option.help) out += std::string(2 + column, ' ');
                out.append(line, end);
                out += '\n';
                // Steps over a line break, or stays on the terminator so that the loop condition
                // ends the loop; going one further would read past the string.
                line = *end ? end + 1 : end;
            }
        }
        std::string tail = kUsageTail;
        size_t at = tail.find("@DEVICES@");
        // 9 is the length of the marker. The table ends with a line break of its own and the
        // marker's line has another, which leaves a blank line before the input file section.
        if (at != std::string::npos) tail.replace(at, 9, DeviceProfile::table());
        return out + tail;
    }();
    return text.c_str();
}
