// ScreenGallery: builds every screen of a layout file headless, one after the other on a fresh
// desktop, and writes a picture of each (DIR/<id>.png) plus DIR/index.html that shows them side by
// side with their ids. The desktop host's --gallery runs it through gameclient_gallery; tests and
// benchmarks call it directly. Main thread; it drives the director itself, so nothing else may
// run frames meanwhile.
#pragma once

#include <map>
#include <string>
#include <vector>

class ScreenGallery {
public:
    struct Options {
        std::string layout;     // layout file (a path, or a name found through the search paths)
        std::string resources;  // resource root for the images; empty = the current search paths
        int width = 1280;       // frame size in pixels
        int height = 720;
        std::string outDir;  // created when missing
    };
    struct Result {
        std::vector<std::string> written;  // ids of the screens pictured, in layout order
        std::vector<std::string> failed;   // ids that could not be built or written
        // The checker's problems ("LINE: message") by screen id; problems outside any screen
        // under "".
        std::map<std::string, std::vector<std::string>> problems;
        int placeholders = 0;  // missing images drawn as placeholders
        bool ok() const { return failed.empty() && !written.empty(); }
    };
    // "1 screen written to DIR/index.html, 0 failed".
    static std::string summary(const Result& result, const std::string& outDir);

    // False (one log line) when the layout cannot be read, the folder cannot be made or the frame
    // size is outside 1..16384; otherwise true, with each screen's outcome in *result.
    static bool run(const Options& options, Result* result);
};
