// ScreenGallery: one headless frame per screen of a layout file, saved as PNG, and an index page.
#include "GameClient/devtools/ScreenGallery.h"

#include <tinyxml.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "GameClient/ui/CWndSysHelper.h"
#include "GameClient/ui/CXmlParser.h"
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
#include "engine/scene/Scene.h"

namespace {
const char* const kTag = "gallery";
constexpr float kFrameDt = 1.0f / 60.0f;

// Ids go into file names: only digits, letters, '-' and '_' pass; anything else becomes '_'.
std::string fileSafe(const std::string& id) {
    std::string out;
    for (char c : id) {
        const bool safe = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          c == '-' || c == '_';
        out += safe ? c : '_';
    }
    return out.empty() ? "_" : out;
}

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
    out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Screens</title>\n"
        << "<style>body{background:#222;color:#eee;font-family:sans-serif}"
        << "figure{display:inline-block;margin:8px;vertical-align:top}"
        << "img{width:" << (width > 640 ? 640 : width) << "px;border:1px solid #555}</style></head><body>\n"
        << "<h1>Screens (" << width << "x" << height << ")</h1>\n";
    for (const std::string& id : result.written)
        out << "<figure><img src=\"" << fileSafe(id) << ".png\" alt=\"screen " << htmlEscape(id)
            << "\"><figcaption>" << htmlEscape(id) << "</figcaption></figure>\n";
    for (const std::string& id : result.failed)
        out << "<figure><figcaption>" << htmlEscape(id) << ": not built</figcaption></figure>\n";
    out << "</body></html>\n";
    return static_cast<bool>(out);
}
}  // namespace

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
        if (!idText) continue;
        const std::string id = idText;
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
