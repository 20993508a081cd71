// CWndMgr: native screens by id, built from the layout file, and the desktop's screens by id.
#include "GameClient/ui/CWndMgr.h"

#include <string>
#include <utility>
#include <vector>

#include "GameClient/sdk/CLoginUCWnd.h"
#include "GameClient/ui/CWndSysHelper.h"
#include "GameClient/ui/CXmlParser.h"
#include "GameClient/ui/XDesktop.h"
#include "GameClient/ui/XMainWnd.h"
#include "GameClient/update/CLoginWnd.h"
#include "GameClient/update/CPromptWnd.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"

namespace {
const char* const kTag = "ui";

struct NativeScreen {
    unsigned int id;
    CWndMgr::ScreenFactory factory;
};

// The native screens: the update window (800), the channel login window (801) and the prompt
// window (806). The last entry ends it.
const NativeScreen kNativeScreens[] = {
    {WND_UPDATE, &CLoginWnd::createScreen},
    {WND_LOGIN_UC, &CLoginUCWnd::createScreen},
    {WND_PROMPT, &CPromptWnd::createScreen},
    {0, nullptr},
};

std::vector<NativeScreen>& addedScreens() {
    static std::vector<NativeScreen> screens;
    return screens;
}
}  // namespace

const char* const CWndMgr::kLayoutFile = "download/window.xml";

CWndMgr::ScreenFactory CWndMgr::FindScreenFactory(unsigned int id) {
    for (const NativeScreen& screen : kNativeScreens)
        if (screen.factory && screen.id == id) return screen.factory;
    for (const NativeScreen& screen : addedScreens())
        if (screen.id == id) return screen.factory;
    return nullptr;
}

void CWndMgr::AddScreenFactory(unsigned int id, ScreenFactory factory) {
    for (const NativeScreen& screen : kNativeScreens)
        if (screen.factory && screen.id == id) return;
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

XMainWnd* CWndMgr::CreateWnd(unsigned int id) {
    // The document lives only for this call: nothing built may keep pointers into it.
    CXmlParser parser;
    if (!parser.LoadXmlFile(kLayoutFile, TIXML_ENCODING_UTF8)) return nullptr;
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
    XMainWnd* window = factory();
    if (!window) return nullptr;
    TiXmlElement* element = parser.GetNodeByProp("id", std::to_string(id).c_str());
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
