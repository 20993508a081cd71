// CWndMgr: native screens by id, built from the layout file, and the desktop's screens by id.
#include "GameClient/ui/CWndMgr.h"

#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "GameClient/ui/CWndSysHelper.h"
#include "GameClient/ui/CXmlParser.h"
#include "GameClient/ui/XDesktop.h"
#include "GameClient/ui/XMainWnd.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/resources/FileUtils.h"

namespace {
const char* const kTag = "ui";

struct NativeScreen {
    unsigned int id;
    CWndMgr::ScreenFactory factory;
};

// The screens the subsystems registered at start-up (RegisterScreen).
std::vector<NativeScreen>& registeredScreens() {
    static std::vector<NativeScreen> screens;
    return screens;
}

// The screens tools and tests added (AddScreenFactory).
std::vector<NativeScreen>& addedScreens() {
    static std::vector<NativeScreen> screens;
    return screens;
}
}  // namespace

const char* const CWndMgr::kLayoutFile = "download/window.xml";

CWndMgr::ScreenFactory CWndMgr::FindScreenFactory(unsigned int id) {
    for (const NativeScreen& screen : registeredScreens())
        if (screen.id == id) return screen.factory;
    for (const NativeScreen& screen : addedScreens())
        if (screen.id == id) return screen.factory;
    return nullptr;
}

void CWndMgr::RegisterScreen(unsigned int id, ScreenFactory factory) {
    if (!factory) return;
    for (NativeScreen& screen : registeredScreens())
        if (screen.id == id) {
            screen.factory = factory;
            return;
        }
    registeredScreens().push_back({id, factory});
}

void CWndMgr::AddScreenFactory(unsigned int id, ScreenFactory factory) {
    for (const NativeScreen& screen : registeredScreens())
        if (screen.id == id) return;
    std::vector<NativeScreen>& screens = addedScreens();
    for (auto it = screens.begin(); it != screens.end(); ++it) {
        if (it->id != id) continue;
        if (factory)
            it->factory = factory;
        else
            screens.erase(it);
        return;
    }
    if (factory) screens.push_back({id, factory});
}

bool CWndMgr::Create() {
    CXmlParser parser;
    return parser.LoadXmlFile(kLayoutFile, TIXML_ENCODING_UTF8);
}

XDesktop* CWndMgr::CreateDesktop() {
    return XDesktop::Create();
}

XDesktop* CWndMgr::GetDesktop() {
    return XDesktop::GetInstance();
}

XMainWnd* CWndMgr::__FindScreen(unsigned int id) {
    XDesktop* desktop = XDesktop::GetInstance();
    if (!desktop) return nullptr;
    // Another kind of child may carry the same tag before the screen: look past it.
    for (engine::Node* child : desktop->getChildren())
        if (child->getTag() == static_cast<int>(id))
            if (auto* screen = dynamic_cast<XMainWnd*>(child)) return screen;
    return nullptr;
}

std::vector<std::string> CWndMgr::LayoutFileCopies() {
    engine::FileUtils& files = engine::FileUtils::instance();
    std::vector<std::string> copies, seen;
    for (const std::string& searchPath : files.getSearchPaths()) {
        // The lookup rule of the file utilities: relative search paths lie under the resource root.
        const std::string path = (engine::FileUtils::isAbsolutePath(searchPath)
                                      ? searchPath
                                      : files.getDefaultResourceRootPath() + searchPath) +
                                 kLayoutFile;
        if (!files.isFileExist(path)) continue;
        char resolved[PATH_MAX];
        const std::string real = ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
        if (std::find(seen.begin(), seen.end(), real) != seen.end()) continue;
        seen.push_back(real);
        copies.push_back(path);
    }
    return copies;
}

namespace {
// The element of screen `id` in `parser`'s document when it is there whole; otherwise null, with
// why in `*problem`.
TiXmlElement* wholeScreen(CXmlParser& parser, unsigned int id, std::string* problem) {
    TiXmlElement* element = parser.GetNodeByProp("id", std::to_string(id).c_str());
    if (!element) {
        *problem = "has no screen " + std::to_string(id);
        return nullptr;
    }
    if (!parser.IsComplete(element)) {
        *problem = "holds screen " + std::to_string(id) + " cut short by a syntax error";
        return nullptr;
    }
    return element;
}
}  // namespace

XMainWnd* CWndMgr::CreateWnd(unsigned int id) {
    // The documents live only for this call: nothing built may keep pointers into them.
    CXmlParser parser;
    const bool loaded = parser.LoadXmlFile(kLayoutFile, TIXML_ENCODING_UTF8);
    // The copy read first, and the ones behind it along the search paths (the packaged one).
    const std::string first = loaded ? std::string(parser.GetDocument()->Value())
                                     : engine::FileUtils::instance().fullPathForFilename(kLayoutFile);
    std::vector<std::string> behind;
    bool listed = false;
    auto listBehind = [&] {
        if (listed) return;
        listed = true;
        for (const std::string& copy : LayoutFileCopies())
            if (copy != first) behind.push_back(copy);
    };
    if (!loaded) {
        // A missing file stays silent; an unreadable first copy may have a sound one behind it.
        listBehind();
        if (behind.empty()) return nullptr;
    }
    XDesktop* desktop = XDesktop::GetInstance();
    if (!desktop) return nullptr;
    if (XMainWnd* open = __FindScreen(id)) return open;
    // "create window" in GBK, as the original log has it.
    engine::logPrint(engine::LogPriority::Debug, kTag, "\xB4\xB4\xBD\xA8\xB4\xB0\xBF\xDA%u", id);
    ScreenFactory factory = FindScreenFactory(id);
    if (!factory) {
        engine::logPrint(engine::LogPriority::Error, kTag, "unknown window id is %d", static_cast<int>(id));
        return nullptr;
    }
    std::string problem = "cannot be read";
    TiXmlElement* element = loaded ? wholeScreen(parser, id, &problem) : nullptr;
    // A resource update that broke or dropped a native screen must not leave the client without
    // it (the update screen could then never repair it): the copy behind it takes over.
    CXmlParser fallback;
    if (!element) {
        listBehind();
        for (size_t i = 0; i < behind.size() && !element; ++i) {
            fallback.UnLoad();
            std::string ignored;
            if (!fallback.LoadXmlFile(behind[i].c_str(), TIXML_ENCODING_UTF8)) continue;
            element = wholeScreen(fallback, id, &ignored);
            if (element)
                engine::logPrint(engine::LogPriority::Warn, kTag, "%s %s; screen %u is built from %s",
                                 first.c_str(), problem.c_str(), id, behind[i].c_str());
        }
        // With no copy that has it whole, a screen cut short is still built as far as it goes.
        if (!element && loaded) element = parser.GetNodeByProp("id", std::to_string(id).c_str());
    }
    XMainWnd* window = factory();
    if (!window) return nullptr;
    const bool built = window->Create(&g_WndSysHelper, desktop, element);
    // The desktop owns the screen from here, also a half-built one (it stays on the desktop); one
    // that never joined the desktop goes with the pool. Screens made under a script engine are
    // already in the pool.
    window->autoreleaseUnlessScriptEngineAtCreation();
    return built ? window : nullptr;
}

int CWndMgr::CloseWnd(unsigned int id) {
    XMainWnd* window = __FindScreen(id);
    if (!window) return 0;
    engine::RefPtr<XMainWnd> keep(window);
    window->removeAllChildrenWithCleanup(true);
    if (XDesktop* desktop = XDesktop::GetInstance()) desktop->removeChild(window, true);
    return 1;
}

void CWndMgr::OnEvent(unsigned int id, unsigned int msg, uintptr_t wParam, intptr_t lParam) {
    XMainWnd* window = __FindScreen(id);
    if (!window) return;
    engine::RefPtr<XMainWnd> keep(window);
    window->OnEvent(msg, wParam, lParam);
}

int CWndMgr::ShowWnd(unsigned int id, int show) {
    if (XMainWnd* window = __FindScreen(id)) window->setVisible(show != 0);
    return 0;
}
