// The command line of gameclient: what to run (resources, writable folder, frame size), how
// (window or headless, paced or fast, how many frames) and what to do around it (a Lua file, a
// scripted input list, a screenshot, the log level, extra JVM options).
#pragma once

#include <string>
#include <vector>

class HostOptions {
public:
    std::string resources;  // resource root; default: the demo's resources
    std::string writable;   // writable folder; default: a per-user folder (see defaultWritable)
    int width = 1280;       // frame size in pixels
    int height = 720;
    bool headless = false;
    bool fast = false;             // headless only: no pacing at the animation interval
    long long frames = -1;         // frames to draw; -1 = until quit
    std::string screenshot;        // PNG of the last frame, empty = none
    std::string runLua;            // Lua file run after the first frame, empty = none
    std::string input;             // scripted input file, empty = none
    std::string checkLayout;       // layout file to check instead of running, empty = run
    std::string gallery;           // layout file to picture instead of running, empty = run
    std::string previewAnim;       // animation file to preview instead of running, empty = run
    std::string previewAnimation;  // --animation: the animation to preview, empty = the first
    int previewLoops = 1;          // --loops: cycles to play (0 = forever in a window)
    std::string outDir;            // --out: the folder --gallery and headless --preview-anim write into
    int logPriority = 2;           // minimum Android log priority (2 verbose .. 6 error)
    std::string library;           // libgame.so to load
    std::string classPath;         // the Java classes
    std::vector<std::string> jvmOptions;  // extra options handed to the JVM as given
    bool help = false;
    std::string device;   // --device: the profile's name, empty = none
    bool watch = false;   // --watch: hot reload
    std::string record;   // --record FILE
    std::string replay;   // --replay FILE
    int proxyListen = 0;  // --proxy LISTEN=HOST:PORT; proxyPort 0 = no proxy
    std::string proxyHost;
    int proxyPort = 0;
    std::string net;         // --net: the proxy's conditions as given
    int debugPort = -1;      // --debug PORT: the Lua debugger listens on 127.0.0.1 (0 = any port); -1 = off
    bool debugWait = false;  // --debug-wait: no script runs before an editor has attached
    double zoom = 0;         // --zoom: window size / frame size; 0 = shrink to fit the monitor when needed

    // Parses argv (argv[0] is skipped). False with a one-line reason in *error on a bad option.
    static bool parse(int argc, char** argv, HostOptions* out, std::string* error);

    // The --help text.
    static const char* usage();

    // $XDG_DATA_HOME/gameclient, else $HOME/.local/share/gameclient, else ./gameclient-data.
    static std::string defaultWritable();
};
