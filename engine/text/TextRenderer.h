// Measures and renders text with SDL_ttf: lines broken at "\n" and, when a box width is given, at
// spaces and between Chinese characters; characters the chosen font lacks are drawn with the
// fallback font. The rendered text is white with alpha, so a node's colour tints it.
#pragma once

#include <string>

#include "engine/math/Size.h"
#include "engine/text/TextAlignment.h"

struct SDL_Surface;

namespace engine {

struct TextStyle {
    std::string fontName;  // a font file name or a family name (see FontCache)
    float fontSize = 12;   // points
    Size dimensions;       // box size; 0 width = no wrapping, 0 height = as high as the text
    TextHAlignment hAlignment = TextHAlignment::Left;
    TextVAlignment vAlignment = TextVAlignment::Top;
};

struct TextMetrics {
    Size blockSize;  // the label's size: the box where given, else the text's extent
    Size textSize;   // the laid-out text's extent
    int lineCount = 0;
    float lineHeight = 0;  // distance between baselines
    float fontHeight = 0;  // height of one line of the main font
};

class TextRenderer {
public:
    // Lays the text out without drawing it. Empty text with no box gives a zero size.
    static TextMetrics measure(const std::string& text, const TextStyle& style);
    // Draws the text into a new RGBA32 surface of the block size rounded up (the caller frees it).
    // Null when the block is empty or no font opens; `metrics` (optional) is filled either way.
    static SDL_Surface* render(const std::string& text, const TextStyle& style, TextMetrics* metrics);
};

}  // namespace engine
