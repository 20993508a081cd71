// ScreenGallery: one headless frame per screen of a layout file, saved as PNG, and an index page.
#include "GameClient/devtools/ScreenGallery.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "GameClient/ui/CWndSysHelper.h"
#include "GameClient/ui/CXmlParser.h"
#include "GameClient/ui/LayoutChecker.h"
#include "GameClient/ui/LayoutElementTable.h"
#include "GameClient/ui/LayoutValidator.h"
#include "GameClient/ui/XDesktop.h"
#include "GameClient/ui/XGeneralWindow.h"
#include "GameClient/ui/XMainWnd.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/render/Renderer.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/BMFontConfiguration.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Scene.h"

namespace {
// Renders the screens of a layout file offscreen into PNGs and writes an HTML page that shows them
// beside the layout checker's complaints. ScreenGallery::run goes in order: it prepares the
// folder, search paths and layout, lets collectProblems sort the complaints by screen, puts a
// headless renderer into the Director, then builds, marks, draws, saves and removes one screen at
// a time. Result gathers what these steps find, and writeIndex reads it at the end. The Director
// is shared with the rest of the process, so its former renderer is put back before run returns.
const char* const kTag = "gallery";
constexpr float kFrameDt = 1.0f / 60.0f;

// Ids go into file names: only digits, letters, '-' and '_' pass; anything else becomes '_'.
std::string fileSafe(const std::string& id) {
    // Works byte by byte, so a two-byte UTF-8 letter becomes two underscores. run names the PNG
    // with this and writeIndex links to it the same way; the two must agree or the pictures do not
    // show.
    std::string out;
    for (char c : id) {
        const bool safe = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          c == '-' || c == '_';
        out += safe ? c : '_';
    }
    return out.empty() ? "_" : out;
}

// Makes one pass over the input, so the ampersand of an entity it has just written is not escaped
// again. Single quotes pass unchanged, so an attribute filled from here must be in double quotes.
std::string htmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

bool writeIndex(const std::string& path, const ScreenGallery::Result& result, int width, int height) {
    std::ofstream out(path, std::ios::trunc);
    if (!out) return false;
    // Pictures wider than 640 pixels are shown at 640, so a 1280-pixel frame appears at half size
    // while its file keeps the full size.
    out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Screens</title>\n"
        << "<style>body{background:#222;color:#eee;font-family:sans-serif}"
        << ".problems{color:#f88;max-width:640px}"
        << "figure{display:inline-block;margin:8px;vertical-align:top}"
        << "img{width:" << (width > 640 ? 640 : width) << "px;border:1px solid #555}</style></head><body>\n"
        << "<h1>Screens (" << width << "x" << height << ")</h1>\n";
    // Gives a ready list for one id, or an empty string so that a screen without problems gets no
    // empty list. The stored lines begin with their row number, hence the word put in front of
    // them.
    auto problems = [&](const std::string& id) {
        auto it = result.problems.find(id);
        if (it == result.problems.end() || it->second.empty()) return std::string();
        std::string list = "<ul class=\"problems\">";
        for (const std::string& line : it->second) list += "<li>line " + htmlEscape(line) + "</li>";
        return list + "</ul>";
    };
    for (const std::string& id : result.written)
        out << "<figure><img src=\"" << fileSafe(id) << ".png\" alt=\"screen " << htmlEscape(id)
            << "\"><figcaption>" << htmlEscape(id) << problems(id) << "</figcaption></figure>\n";
    for (const std::string& id : result.failed)
        out << "<figure><figcaption>" << htmlEscape(id) << ": not built" << problems(id)
            << "</figcaption></figure>\n";
    // The empty id collects problems found before the first screen or under a screen without an
    // id.
    if (!problems("").empty()) out << "<p>Outside the screens:" << problems("") << "</p>\n";
    out << "</body></html>\n";
    return static_cast<bool>(out);
}
// The checker's report of the layout, each problem under the screen whose element holds its line.
void collectProblems(const std::string& path, TiXmlElement* root, ScreenGallery::Result* result) {
    char* buffer = nullptr;
    size_t size = 0;
    // The checker writes to a FILE, so its report is caught in a memory stream. buffer and size
    // are read only after fclose, which brings them up to date, and the buffer must then be freed
    // here.
    std::FILE* out = open_memstream(&buffer, &size);
    if (!out) return;
    LayoutChecker::checkFile(path.c_str(), out);
    std::fclose(out);
    const std::string text(buffer ? buffer : "", size);
    std::free(buffer);
    std::vector<std::pair<int, std::string>> screens;  // first line of each screen, its id
    for (TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement())
        screens.emplace_back(e->Row(), e->Attribute("id") ? e->Attribute("id") : "");
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        // "FILE:LINE: message"; the file name may hold ':' itself, the line and message do not start
        // with it.
        const size_t colon = line.find(": ");
        // In `ui/a.xml:12: bad id` the first colon followed by a space ends the row number and the
        // nearest colon before it starts it, so atoi reads 12. Lines without this shape are
        // dropped.
        const size_t before = colon == std::string::npos ? std::string::npos : line.rfind(':', colon - 1);
        if (before == std::string::npos) continue;
        const int row = std::atoi(line.c_str() + before + 1);
        std::string owner;
        // The last screen that starts at or above the row wins, which relies on the list being in
        // document order. With screens at 3, 40 and 95, row 57 belongs to the one at 40 and row 2
        // to none.
        for (const auto& screen : screens)
            if (screen.first <= row) owner = screen.second;
        result->problems[owner].push_back(line.substr(before + 1));
    }
}

// An empty or absent name means that no image is wanted, so it does not count as missing.
bool imageMissing(const char* name) {
    if (!name || !*name) return false;
    engine::FileUtils& files = engine::FileUtils::instance();
    return !files.isFileExist(files.fullPathForFilename(name));
}

// A magenta box with a cross over `widget` (or a 40 x 40 one where it has no size).
void addPlaceholder(engine::Node* widget) {
    engine::Size size = widget->getContentSize();
    // One side under 1 replaces both, so a 200 x 0 widget also gets 40 x 40.
    if (size.width < 1 || size.height < 1) size = engine::Size(40, 40);
    engine::DrawNode* box = engine::DrawNode::create();
    const engine::Color4B magenta(255, 0, 255, 160), edge(255, 0, 255, 255);
    box->drawSolidRect(engine::Rect(0, 0, size.width, size.height), magenta);
    box->drawSegment(engine::Point(0, 0), engine::Point(size.width, size.height), edge);
    box->drawSegment(engine::Point(0, size.height), engine::Point(size.width, 0), edge);
    box->drawPolygonOutline({engine::Point(0, 0), engine::Point(size.width, 0),
                             engine::Point(size.width, size.height), engine::Point(0, size.height)},
                            true, edge);
    widget->addChild(box, 1000);
}

// Walks the elements under `element` beside the widgets built from them (by id among siblings) and
// puts a placeholder on each widget one of whose images is missing.
int markMissingImages(TiXmlElement* element, XWindow* window) {
    int count = 0;
    for (TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        // Stays 0 when the attribute is absent, so such an element is looked up under id 0.
        int id = 0;
        child->QueryIntAttribute("id", &id);
        XWindow* widget = window->FindWindowByID(id);
        // Without a widget there is no parent in which to look for the element's children, so the
        // whole subtree is left out.
        if (!widget) continue;
        // From here to the end of the loop body `element` is the table's spec, not the XML parent.
        // A tag the table does not know gives null, which skips its attributes but not its
        // children.
        const LayoutElementSpec* element = LayoutElementTable::find(child->Value());
        bool missing = false;
        // Stops at the first missing image, so the count is of widgets, not of images.
        for (const TiXmlAttribute* a = child->FirstAttribute(); a && element && !missing; a = a->Next()) {
            const LayoutAttributeSpec* rule = LayoutElementTable::attribute(*element, a->Name());
            missing = rule && rule->type == LayoutValueType::Image && imageMissing(a->Value());
        }
        if (missing) {
            addPlaceholder(widget);
            ++count;
        }
        count += markMissingImages(child, widget);
    }
    return count;
}
}  // namespace

std::string ScreenGallery::summary(const Result& result, const std::string& outDir) {
    const size_t written = result.written.size();
    return std::to_string(written) + (written == 1 ? " screen" : " screens") + " written to " + outDir +
           "/index.html, " + std::to_string(result.failed.size()) + " failed";
}

// False means that the set-up failed and no screen was tried. Once the loop has started the answer
// is true, and a screen that failed is listed in result->failed.
bool ScreenGallery::run(const Options& options, Result* result) {
    *result = Result();
    if (options.width < 1 || options.height < 1 || options.width > 16384 || options.height > 16384) {
        engine::logPrint(engine::LogPriority::Error, kTag, "frame size %dx%d refused", options.width,
                         options.height);
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(options.outDir, ec);
    if (ec || !std::filesystem::is_directory(options.outDir)) {
        engine::logPrint(engine::LogPriority::Error, kTag, "cannot make folder %s", options.outDir.c_str());
        return false;
    }
    engine::FileUtils& files = engine::FileUtils::instance();
    // Must precede fullPathForFilename and imageMissing, which resolve names through this same
    // FileUtils instance.
    if (!options.resources.empty()) {
        files.setDefaultResourceRootPath(options.resources);
        files.setSearchPaths({""});
    }
    CXmlParser parser;
    TiXmlElement* root = nullptr;
    if (!parser.LoadXmlFile(options.layout.c_str(), TIXML_ENCODING_UTF8) || !(root = parser.GetRootNode())) {
        engine::logPrint(engine::LogPriority::Error, kTag, "cannot read layout %s", options.layout.c_str());
        return false;
    }

    collectProblems(files.fullPathForFilename(options.layout), root, result);

    engine::Director& director = engine::Director::instance();
    engine::GLView* view = director.getOpenGLView();
    view->setFrameSize(static_cast<float>(options.width), static_cast<float>(options.height));
    view->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::ExactFit);
    std::unique_ptr<engine::Renderer> renderer =
        engine::createRenderer(engine::RendererKind::Headless, options.width, options.height, "gallery");
    if (!renderer) {
        engine::logPrint(engine::LogPriority::Error, kTag, "no headless renderer");
        return false;
    }
    engine::Renderer* previous = director.getRenderer();
    // The unique_ptr owns the renderer and the Director is just handed its pointer. A return added
    // between here and the restoring call near the end would leave the Director set to a destroyed
    // renderer.
    director.setRenderer(renderer.get());
    engine::Scene* scene = engine::Scene::create();
    if (director.getRunningScene())
        director.replaceScene(scene);
    else
        director.runWithScene(scene);
    director.stepFrame(kFrameDt);

    for (TiXmlElement* element = root->FirstChildElement(); element;
         element = element->NextSiblingElement()) {
        const char* idText = element->Attribute("id");
        // Elements without an id are passed over and appear neither as written nor as failed.
        if (!idText) continue;
        const std::string id = idText;
        // Each screen gets its own desktop, removed at the end of the round, so that one screen
        // does not show up in the picture of the next.
        XDesktop* desktop = XDesktop::Create();
        scene->addChild(desktop);
        XWindow* screen = nullptr;
        bool built;
        if (LayoutValidator::isGeneralWindowElement(element)) {
            auto* general = new XGeneralWindow();
            general->autorelease();
            built = general->Create(&g_WndSysHelper, desktop, element);
            screen = general;
        } else {
            XMainWnd* main = XMainWnd::create();
            built = main->Create(&g_WndSysHelper, desktop, element);
            screen = main;
        }
        // Comes before the frames below so that the placeholders are in the picture. The screen
        // element's own attributes are not examined, just those of the elements inside it.
        if (built) result->placeholders += markMissingImages(element, screen);
        // Two frames: one for the screen to enter, one drawn with everything settled.
        director.stepFrame(kFrameDt);
        director.stepFrame(kFrameDt);
        const std::string path = options.outDir + "/" + fileSafe(id) + ".png";
        if (!built) {
            engine::logPrint(engine::LogPriority::Error, kTag, "screen %s: not built", id.c_str());
            result->failed.push_back(id);
        } else if (!renderer->savePNG(path)) {
            engine::logPrint(engine::LogPriority::Error, kTag, "screen %s: cannot write %s", id.c_str(),
                             path.c_str());
            result->failed.push_back(id);
        } else {
            engine::logPrint(engine::LogPriority::Info, kTag, "screen %s: %s", id.c_str(), path.c_str());
            result->written.push_back(id);
        }
        if (screen->getParent()) screen->removeFromParentAndCleanup(true);
        desktop->removeFromParentAndCleanup(true);
        director.stepFrame(kFrameDt);
    }
    const std::string index = options.outDir + "/index.html";
    if (!writeIndex(index, *result, options.width, options.height))
        engine::logPrint(engine::LogPriority::Error, kTag, "cannot write %s", index.c_str());
    director.setRenderer(previous);
    // Fonts read for the pictures are not kept for the rest of the process.
    engine::BMFontConfiguration::purgeCache();
    return true;
}
