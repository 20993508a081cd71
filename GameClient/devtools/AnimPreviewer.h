// AnimPreviewer: plays one animation of an animation file on its own, so an artist can check a
// file without the game. Windowed it plays in a window until told to stop; headless it plays the
// animation through its cycles with the real 0.03 s ticks and writes every frame shown as a PNG
// plus one contact sheet (all frames in a grid, each with its cell index). Problems of the file are
// printed first as "FILE:LINE: message". Desktop tool; drives the engine's director itself.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Point.h"

class AnimPreviewer {
public:
    struct Options {
        std::string file;       // the animation file (through the search paths)
        std::string animation;  // empty: the file's first animation
        int loops = 1;          // cycles to play; 0 = forever (headless plays 1)
        bool headless = true;
        std::string outDir;    // headless: where the PNGs go (created when missing)
        int maxFrames = 1000;  // headless: frames written at most
    };
    // One frame written in headless mode.
    struct Frame {
        int cellIndex;     // the shown cell's index
        int tick;          // playback ticks since the start
        std::string path;  // its PNG
    };
    // The contact sheet's grid: tiles of the canvas size plus a label strip below each.
    static constexpr int kLabelHeight = 14;
    static constexpr int kTileGap = 2;
    static constexpr const char* kContactSheetName = "contact-sheet.png";

    // Runs the preview. `keepGoing` is asked once per frame in windowed mode (false ends it).
    // Returns 0 on success, 1 when the file cannot be shown or a frame cannot be written.
    static int run(const Options& options, std::FILE* out, const std::function<bool()>& keepGoing,
                   std::vector<Frame>* frames = nullptr);

    // The canvas (frame) size used for an animation file's frames, set by the last run.
    static int lastCanvasWidth();
    static int lastCanvasHeight();
    static int lastColumns();
    // Where the parser sat on the canvas (design points, y up).
    static engine::Point lastOrigin();
};
