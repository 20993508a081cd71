// AnimPreviewer: one animation in a window or as PNG frames and a contact sheet (see the header).
#include "GameClient/devtools/AnimPreviewer.h"

#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "GameClient/anim/AnimateFileChecker.h"
#include "GameClient/anim/CAnimateCell.h"
#include "GameClient/anim/CAnimateParser.h"
#include "GameClient/anim/CAnimation.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/render/Renderer.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/Texture2D.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Scene.h"

namespace {

constexpr int kMargin = 4;
constexpr int kMinCanvas = 16;
constexpr int kMaxCanvas = 2048;
// Ticks played at most headless (an hour and a half of animation): a cell with an absurd delay
// cannot keep the tool running forever.
constexpr int kMaxTicks = 200000;

int s_canvasWidth = 0, s_canvasHeight = 0, s_columns = 0;
engine::Point s_origin;

// 3x5 digit glyphs, one row per 3 bits, top row first.
const uint8_t kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};
const uint8_t kMinus[5] = {0, 0, 7, 0, 0};

struct Image {
    int width = 0, height = 0;
    std::vector<engine::Color4B> pixels;
    void set(int x, int y, engine::Color4B c) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<size_t>(y) * width + x] = c;
    }
};

// Writes `number` at (x, y) (top-left) with glyphs scaled by 2.
void drawNumber(Image& image, int x, int y, int number, engine::Color4B colour) {
    const std::string text = std::to_string(number);
    for (char ch : text) {
        const uint8_t* glyph = ch == '-' ? kMinus : kDigits[ch - '0'];
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (glyph[row] & (4 >> col))
                    for (int d = 0; d < 4; ++d) image.set(x + col * 2 + d % 2, y + row * 2 + d / 2, colour);
        x += 8;
    }
}

bool savePng(const Image& image, const std::string& path) {
    engine::Texture2D* texture = new engine::Texture2D();
    bool ok = texture->initWithPixels(reinterpret_cast<const uint8_t*>(image.pixels.data()), image.width,
                                      image.height) &&
              texture->saveToPNG(path);
    texture->release();
    return ok;
}

// The area the animation's sprites cover in the parser's space (all cells together).
engine::Rect coveredArea(CAnimation* animation) {
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (engine::Node* child : animation->getChildren()) {
        auto* cell = CAnimateCell::from(child);
        if (!cell) continue;
        for (engine::Node* sprite : cell->getChildren()) {
            const engine::Rect box = sprite->boundingBox();
            const float bx0 = box.origin.x, by0 = box.origin.y;
            const float bx1 = bx0 + box.size.width, by1 = by0 + box.size.height;
            if (!any) {
                x0 = bx0, y0 = by0, x1 = bx1, y1 = by1;
                any = true;
            } else {
                x0 = std::min(x0, bx0), y0 = std::min(y0, by0), x1 = std::max(x1, bx1),
                y1 = std::max(y1, by1);
            }
        }
    }
    return engine::Rect(x0, y0, x1 - x0, y1 - y0);
}

// The line of the file's root element (1 when it cannot be read), for problems of the whole file.
int rootLine(const std::string& file) {
    std::vector<uint8_t> data;
    engine::LoadResult result;
    if (!engine::FileUtils::instance().getFileData(file, &data, &result)) return 1;
    data.push_back(0);
    TiXmlDocument document;
    document.Parse(reinterpret_cast<const char*>(data.data()), nullptr, TIXML_ENCODING_UTF8);
    const TiXmlElement* root = document.RootElement();
    return root ? root->Row() : 1;
}

// The view goes back to the sizes it had; a view that had none (the tools run without a
// configured frame) is left as the preview set it.
void restoreView(engine::GLView* view, engine::Size frame, engine::Size design,
                 engine::ResolutionPolicy policy) {
    if (frame.width > 0 && frame.height > 0) view->setFrameSize(frame.width, frame.height);
    if (design.width > 0 && design.height > 0)
        view->setDesignResolutionSize(design.width, design.height, policy);
}

int clampCanvas(float v) {
    if (!(v == v)) return kMinCanvas;
    return static_cast<int>(
        std::clamp(std::ceil(v), static_cast<float>(kMinCanvas), static_cast<float>(kMaxCanvas)));
}

}  // namespace

int AnimPreviewer::lastCanvasWidth() {
    return s_canvasWidth;
}
int AnimPreviewer::lastCanvasHeight() {
    return s_canvasHeight;
}
int AnimPreviewer::lastColumns() {
    return s_columns;
}
engine::Point AnimPreviewer::lastOrigin() {
    return s_origin;
}

int AnimPreviewer::run(const Options& options, std::FILE* out, const std::function<bool()>& keepGoing,
                       std::vector<Frame>* frames) {
    std::vector<std::string> names;
    const int problems = AnimateFileChecker::check(
        options.file,
        [out](const std::string& file, int line, const std::string& message) {
            std::fprintf(out, "%s:%d: %s\n", file.c_str(), line, message.c_str());
        },
        // Quietly: the checker reports an image that does not load itself, once, with its line.
        [](const std::string& image) {
            engine::LoadResult result;
            return engine::TextureCache::instance().addImage(image, &result) != nullptr;
        },
        &names);
    if (names.empty()) {
        // A file the checker could not read has said so with its line already.
        if (problems == 0)
            std::fprintf(out, "%s:%d: no animation to show\n", options.file.c_str(), rootLine(options.file));
        return 1;
    }
    const std::string name = options.animation.empty() ? names.front() : options.animation;
    if (std::find(names.begin(), names.end(), name) == names.end()) {
        std::string known;
        for (const std::string& n : names) known += (known.empty() ? "\"" : ", \"") + n + "\"";
        std::fprintf(out, "%s:%d: no animation \"%s\"; the file has %s\n", options.file.c_str(),
                     rootLine(options.file), name.c_str(), known.c_str());
        return 1;
    }

    CAnimateParser* parser = CAnimateParser::create();
    engine::RefPtr<CAnimateParser> keep(parser);
    {
        // The checker has reported each problem of the file once, with its line: the player's own
        // log lines for the same problems would say them again.
        const engine::LogPriority minimum = engine::logMinimumPriority();
        engine::setLogMinimumPriority(
            static_cast<engine::LogPriority>(static_cast<int>(engine::LogPriority::Error) + 1));
        parser->parseFile(options.file);
        parser->setAnimation(name);
        engine::setLogMinimumPriority(minimum);
    }
    CAnimation* animation = parser->getAnimation();
    if (!animation || !animation->getCurrCell()) {
        std::fprintf(out, "%s:0: animation \"%s\" has nothing to show\n", options.file.c_str(), name.c_str());
        return 1;
    }
    const int loops = options.headless ? std::max(1, options.loops) : std::max(0, options.loops);
    parser->setLoop(loops, false);
    // Selecting hides the cells whose index is not 0 until the first tick: show the first at once.
    animation->getCurrCell()->setVisible(true);

    // Frame the sprites of every cell, scaled as the file's zoom says, with a small margin.
    const float scale = parser->getScaleX();
    const engine::Rect area = coveredArea(animation);
    const int width = clampCanvas(area.size.width * scale + 2 * kMargin);
    const int height = clampCanvas(area.size.height * scale + 2 * kMargin);
    s_canvasWidth = width, s_canvasHeight = height;
    parser->setAnchorPoint(engine::Point(0, 0));
    parser->setPosition((width - area.size.width * scale) / 2 - area.origin.x * scale,
                        (height - area.size.height * scale) / 2 - area.origin.y * scale);
    s_origin = parser->getPosition();

    // A small canvas is shown magnified in a window.
    const int zoomUp = options.headless ? 1 : std::max(1, 480 / std::max(width, height));
    engine::GLView* view = engine::GLView::shared();
    const engine::Size oldFrame = view->getFrameSize(), oldDesign = view->getDesignResolutionSize();
    const engine::ResolutionPolicy oldPolicy = view->getResolutionPolicy();
    view->setFrameSize(static_cast<float>(width * zoomUp), static_cast<float>(height * zoomUp));
    view->setDesignResolutionSize(static_cast<float>(width), static_cast<float>(height),
                                  engine::ResolutionPolicy::ExactFit);
    std::unique_ptr<engine::Renderer> renderer = engine::createRenderer(
        options.headless ? engine::RendererKind::Headless : engine::RendererKind::Window, width * zoomUp,
        height * zoomUp, ("preview " + options.file).c_str());
    if (!renderer) {
        std::fprintf(out, "%s:0: no renderer for the preview\n", options.file.c_str());
        restoreView(view, oldFrame, oldDesign, oldPolicy);
        return 1;
    }
    engine::Director& director = engine::Director::instance();
    engine::Renderer* previous = director.getRenderer();
    const engine::Color4B oldClear = director.getClearColor();
    director.setClearColor(engine::Color4B(48, 48, 48, 255));
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(parser);
    if (director.getRunningScene()) {
        director.replaceScene(scene);
    } else {
        director.runWithScene(scene);
    }
    director.setRenderer(renderer.get());
    director.stepFrame(0);  // enters the scene and draws the first cell

    int status = 0;
    if (!options.headless) {
        const auto start = std::chrono::steady_clock::now();
        const double interval = 1.0 / 60;
        for (long long frame = 1; !keepGoing || keepGoing(); ++frame) {
            director.stepFrame(static_cast<float>(interval));
            std::this_thread::sleep_until(start +
                                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                              std::chrono::duration<double>(interval * frame)));
        }
    } else {
        if (!options.outDir.empty()) engine::FileUtils::instance().createDirectory(options.outDir);
        const std::string dir = options.outDir.empty() ? std::string("./") : options.outDir + "/";
        std::vector<Image> shots;
        std::vector<Frame> written;
        auto capture = [&](int tick) {
            Image shot;
            if (!renderer->readPixels(&shot.pixels, &shot.width, &shot.height)) return false;
            char file[32];
            std::snprintf(file, sizeof file, "frame-%03d.png", static_cast<int>(shots.size()));
            Frame f{parser->getCurCell(), tick, dir + file};
            if (!savePng(shot, f.path)) return false;
            shots.push_back(std::move(shot));
            written.push_back(f);
            return true;
        };
        if (!capture(0)) status = 1;
        // Render only the frames that are written: ticks in between update without drawing.
        director.setRenderer(nullptr);
        CAnimateCell* shown = animation->getCurrCell();
        int cycles = animation->getCompletedCycles();
        int tick = 0;
        while (status == 0 && static_cast<int>(shots.size()) < options.maxFrames) {
            if (++tick > kMaxTicks) {
                std::fprintf(out, "%s:0: stopped after %d ticks\n", options.file.c_str(), kMaxTicks);
                break;
            }
            director.stepFrame(CAnimation::kTickInterval);
            if (!animation->getActionState() || animation->getParent() != parser) break;
            if (animation->getCurrCell() == shown && animation->getCompletedCycles() == cycles) continue;
            shown = animation->getCurrCell();
            cycles = animation->getCompletedCycles();
            director.setRenderer(renderer.get());
            director.stepFrame(0);
            director.setRenderer(nullptr);
            if (!capture(tick)) status = 1;
        }
        // The contact sheet: frames in a grid, each with its cell index below it.
        const int count = static_cast<int>(shots.size());
        const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count)))));
        const int rows = (count + columns - 1) / columns;
        s_columns = columns;
        Image sheet;
        sheet.width = columns * (width + kTileGap) + kTileGap;
        sheet.height = rows * (height + kLabelHeight + kTileGap) + kTileGap;
        sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height,
                            engine::Color4B(16, 16, 16, 255));
        for (int i = 0; i < count; ++i) {
            const int x0 = kTileGap + (i % columns) * (width + kTileGap);
            const int y0 = kTileGap + (i / columns) * (height + kLabelHeight + kTileGap);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    sheet.set(x0 + x, y0 + y, shots[i].pixels[static_cast<size_t>(y) * width + x]);
            drawNumber(sheet, x0 + 2, y0 + height + 2, written[i].cellIndex,
                       engine::Color4B(255, 255, 255, 255));
        }
        if (count > 0 && !savePng(sheet, dir + kContactSheetName)) status = 1;
        std::fprintf(out, "%s: %d frames of \"%s\" written to %s (%d problems in the file)\n",
                     options.file.c_str(), count, name.c_str(), dir.c_str(), problems);
        if (frames) *frames = written;
    }
    director.setRenderer(previous);
    director.setClearColor(oldClear);
    restoreView(view, oldFrame, oldDesign, oldPolicy);
    parser->removeFromParentAndCleanup(true);
    return status;
}
