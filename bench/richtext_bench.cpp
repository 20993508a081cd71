// The rich-text label's layout of a long notice against its peer: a 2,000-character mixed
// Chinese/Latin text in 200 markup segments, flowed into a 600-point-wide block by
// XLabelEx::parserString, beside SDL_ttf rendering the same glyphs with the same font and size as
// one line, from the same font in memory (goal: at most 1.5 times). The phases show where the label's time
// goes: parsing the markup, splitting the segments into lines (measuring and the width estimate), and
// creating the line labels (each one rendered into a texture).
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "GameClient/ui/CXmlParser.h"
#include "GameClient/ui/XLabelEx.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/text/FontCache.h"
#include "engine/text/PicturePool.h"

namespace {

constexpr int kSegments = 200;
constexpr int kCharsPerSegment = 10;
constexpr int kFontSize = 18;
constexpr int kWidth = 600;

// 40 common Chinese characters.
const char* const kHan =
    "的一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分对成会可主发年动同工";

struct Notice {
    std::string markup;
    std::string plain;                  // the same characters as one text
    std::vector<std::string> segments;  // each segment's value
};

// Segment i: five Chinese characters and five Latin letters, interleaved; colours and properties
// vary so every segment is a label of its own.
const Notice& notice() {
    static Notice n = [] {
        Notice made;
        const std::string han(kHan);
        made.markup = "<notice>";
        for (int i = 0; i < kSegments; ++i) {
            std::string value;
            for (int k = 0; k < kCharsPerSegment; ++k) {
                if (k % 2 == 0) {
                    value += han.substr(static_cast<size_t>((i * 7 + k) % 40) * 3, 3);
                } else {
                    value += static_cast<char>('a' + (i + k) % 26);
                }
            }
            made.segments.push_back(value);
            made.plain += value;
            made.markup += "<text value=\"" + value + "\" size=\"" + std::to_string(kFontSize) +
                           "\" color=\"" + std::to_string(i % 256) +
                           ",200,120\" pr=\"seg:" + std::to_string(i) + "\"/>";
        }
        made.markup += "</notice>";
        return made;
    }();
    return n;
}

// A notice is shown once: its labels never find a picture another label made (shared pictures
// off), so each flow puts its labels' pictures together from the cached glyphs.
struct Quiet {
    Quiet() {
        engine::setLogMinimumPriority(engine::LogPriority::Warn);
        engine::Director::instance().resetForTests(1280, 720, 1280, 720);
        engine::LabelTTF::setSharedPictureBudget(0);
    }
    ~Quiet() { engine::LabelTTF::setSharedPictureBudget(engine::LabelTTF::kDefaultSharedPictureBudget); }
};

XLabelEx* newLabel() {
    XLabelEx* label = XLabelEx::create();
    label->retain();
    label->setMaxWidth(kWidth);
    label->setRowSpace(4);
    label->setPosition(20, 700);
    return label;
}

void BM_LabelExParserString(benchmark::State& state) {
    Quiet quiet;
    XLabelEx* label = newLabel();
    for (auto _ : state) {
        label->parserString(notice().markup);
        benchmark::DoNotOptimize(label->labels().size());
        // The frame's end: the previous flow's labels go (timed, as part of the work).
        engine::AutoreleasePool::instance().drain();
    }
    state.counters["labels"] = static_cast<double>(label->labels().size());
    state.counters["lines_px"] = label->getContentSize().height;
    state.counters["pool_kb"] = static_cast<double>(engine::PicturePool::instance().bytesHeld()) / 1024;
    label->release();
    engine::AutoreleasePool::instance().drain();
}
BENCHMARK(BM_LabelExParserString)->Unit(benchmark::kMillisecond);

// Phase 1: the markup parse alone.
void BM_PhaseParseMarkup(benchmark::State& state) {
    for (auto _ : state) {
        CXmlParser parser;
        parser.Parse(notice().markup.c_str(), TIXML_ENCODING_UTF8);
        benchmark::DoNotOptimize(parser.GetRootNode());
    }
}
BENCHMARK(BM_PhaseParseMarkup)->Unit(benchmark::kMillisecond);

// Phase 2: splitting every segment into lines (measure + estimate), without making labels.
void BM_PhaseSplitSegments(benchmark::State& state) {
    Quiet quiet;
    XLabelEx* label = newLabel();
    label->setFontSize(kFontSize);
    size_t lines = 0;
    for (auto _ : state) {
        lines = 0;
        for (const std::string& segment : notice().segments) {
            label->setStringToVectotr(segment);
            lines += label->lines().size();
        }
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
    label->release();
}
BENCHMARK(BM_PhaseSplitSegments)->Unit(benchmark::kMillisecond);

// Phase 3: one TTF label (a rendered texture) per segment, which is what the flow creates.
void BM_PhaseCreateLabels(benchmark::State& state) {
    Quiet quiet;
    for (auto _ : state) {
        for (const std::string& segment : notice().segments) {
            engine::LabelTTF* label = engine::LabelTTF::create(segment, "Marker Felt", kFontSize);
            benchmark::DoNotOptimize(label);
        }
        engine::AutoreleasePool::instance().drain();
    }
}
BENCHMARK(BM_PhaseCreateLabels)->Unit(benchmark::kMillisecond);

// The peer: SDL_ttf renders the same 2,000 glyphs, same font file and size, as one line.
void BM_PeerSdlTtfOneLine(benchmark::State& state) {
    Quiet quiet;
    TTF_Font* font = engine::FontCache::instance().font("Marker Felt", kFontSize);
    if (!font) {
        state.SkipWithError("no font");
        return;
    }
    const SDL_Color white{255, 255, 255, 255};
    int width = 0;
    for (auto _ : state) {
        SDL_Surface* surface = TTF_RenderUTF8_Blended(font, notice().plain.c_str(), white);
        if (!surface) {
            state.SkipWithError(TTF_GetError());
            return;
        }
        width = surface->w;
        SDL_FreeSurface(surface);
    }
    state.counters["width_px"] = width;
}
BENCHMARK(BM_PeerSdlTtfOneLine)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
