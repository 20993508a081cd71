// Layout hot reload (see CScreenReloader.h).
#include "GameClient/devtools/CScreenReloader.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include "GameClient/containers/XPage.h"
#include "GameClient/containers/XScrollViewBase.h"
#include "GameClient/devtools/CDevOverlay.h"
#include "GameClient/shell/CGlobalClient.h"
#include "GameClient/ui/CWndMgr.h"
#include "GameClient/ui/CWndSysHelper.h"
#include "GameClient/ui/CXmlParser.h"
#include "GameClient/ui/LayoutChecker.h"
#include "GameClient/ui/XDesktop.h"
#include "GameClient/ui/XMainWnd.h"
#include "GameClient/ui/XWindow.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/base/ScriptObjects.h"
#include "engine/base/ScriptSupport.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/resources/FileUtils.h"

namespace {

const char* const kTag = "reload";
// Added to "invalid 'self'" errors of calls on the widgets a reload replaced.
const char* const kReplacedNote =
    "the widget was replaced by a layout reload: look it up again with FindWindowByID when "
    "\"layout_reloaded\" is posted";

// Where a scroll or page view was: its content offset and, for a page view, its page.
struct ScrollState {
    engine::Point offset;
    int page = 0;
};

// The checker's report for `path`, one problem per line; the number of problems.
int checkLayout(const std::string& path, std::vector<std::string>* lines) {
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    if (!out) {
        lines->push_back(path + ":0: the layout cannot be checked");
        return 1;
    }
    int problems = LayoutChecker::checkFile(path.c_str(), out);
    std::fclose(out);
    std::string text(buffer ? buffer : "", size);
    std::free(buffer);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        if (end > at) lines->push_back(text.substr(at, end - at));
        at = end + 1;
    }
    if (problems > 0 && lines->empty()) lines->push_back(path + ":0: the layout has problems");
    return problems;
}

// Handlers by id path ("3/12") under `window`, taken off the widgets.
void detachHandlers(engine::Node* node, const std::string& path, std::map<std::string, int>* out) {
    if (auto* window = dynamic_cast<XWindow*>(node)) {
        if (int handler = window->detachScriptTapHandler()) (*out)[path] = handler;
    }
    for (engine::Node* child : node->getChildren())
        detachHandlers(child, path + "/" + std::to_string(child->getTag()), out);
}

void attachHandlers(engine::Node* node, const std::string& path, std::map<std::string, int>* handlers) {
    if (auto* window = dynamic_cast<XWindow*>(node)) {
        auto it = handlers->find(path);
        if (it != handlers->end()) {
            window->registerScriptTapHandler(it->second);
            handlers->erase(it);
        }
    }
    for (engine::Node* child : node->getChildren())
        attachHandlers(child, path + "/" + std::to_string(child->getTag()), handlers);
}

void saveScrollStates(engine::Node* node, const std::string& path, std::map<std::string, ScrollState>* out) {
    if (auto* view = dynamic_cast<XScrollViewBase*>(node)) {
        ScrollState state;
        state.offset = view->getContentOffset();
        if (auto* page = dynamic_cast<XPage*>(view)) state.page = page->getCurrPage();
        (*out)[path] = state;
    }
    for (engine::Node* child : node->getChildren())
        saveScrollStates(child, path + "/" + std::to_string(child->getTag()), out);
}

// The new view at the same id path scrolls to where the old one was (kept inside its new limits).
void restoreScrollStates(engine::Node* node, const std::string& path,
                         const std::map<std::string, ScrollState>& states) {
    if (auto* view = dynamic_cast<XScrollViewBase*>(node)) {
        auto it = states.find(path);
        if (it != states.end()) {
            auto* page = dynamic_cast<XPage*>(view);
            if (page && it->second.page >= 1 && it->second.page <= page->getMaxPage()) {
                page->gotoPage(it->second.page);
            } else {
                const engine::Point low = view->minContainerOffset();
                const engine::Point high = view->maxContainerOffset();
                engine::Point offset = it->second.offset;
                offset.x = std::min(std::max(offset.x, std::min(low.x, high.x)), std::max(low.x, high.x));
                offset.y = std::min(std::max(offset.y, std::min(low.y, high.y)), std::max(low.y, high.y));
                view->setContentOffset(offset, false);
            }
        }
    }
    for (engine::Node* child : node->getChildren())
        restoreScrollStates(child, path + "/" + std::to_string(child->getTag()), states);
}

void rebuildScriptScreen(XMainWnd* screen, TiXmlElement* element) {
    std::set<int> ids;
    for (TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        int id = 0;
        child->QueryIntAttribute("id", &id);
        ids.insert(id);
    }
    std::map<std::string, int> handlers;
    std::vector<engine::RefPtr<engine::Node>> old;
    for (engine::Node* child : screen->getChildren()) {
        if (dynamic_cast<XWindow*>(child) && ids.count(child->getTag())) old.emplace_back(child);
    }
    std::map<std::string, ScrollState> scrolls;
    for (auto& child : old) {
        detachHandlers(child.get(), std::to_string(child->getTag()), &handlers);
        saveScrollStates(child.get(), std::to_string(child->getTag()), &scrolls);
        screen->removeChild(child.get(), true);
    }
    g_WndSysHelper.CreateMainWndProperty(screen, element);
    for (TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        engine::Node* built = g_WndSysHelper.CreateXWindow(screen, child);
        if (built) {
            attachHandlers(built, std::to_string(built->getTag()), &handlers);
            if (!scrolls.empty()) restoreScrollStates(built, std::to_string(built->getTag()), scrolls);
        }
    }
    old.clear();  // the replaced widgets die here, while the caller's note is set
    // Handlers of widgets the file no longer has are released.
    if (engine::ScriptEngineProtocol* scripts = engine::ScriptEngineManager::instance().getScriptEngine())
        for (auto& left : handlers) scripts->removeScriptHandler(left.second);
    // What the observers destroy is theirs, not the reload's.
    engine::ScopedScriptDeathNote observers(nullptr);
    engine::NotificationCenter::instance().postNotification("layout_reloaded", screen);
}

void rebuildNativeScreen(XDesktop* desktop, XMainWnd* screen, IWndMgr& manager) {
    unsigned id = static_cast<unsigned>(screen->getTag());
    int z = screen->getZOrder();
    bool visible = screen->isVisible();
    manager.CloseWnd(id);
    XMainWnd* again = manager.CreateWnd(id);
    if (!again) {
        ENGINE_LOGE(kTag, "screen %u could not be made again", id);
        return;
    }
    if (again->getParent() == desktop) desktop->reorderChild(again, z);
    again->setVisible(visible);
}

}  // namespace

bool CScreenReloader::ReloadLayout(std::string* message, int* rebuilt) {
    *rebuilt = 0;
    message->clear();
    engine::FileUtils& files = engine::FileUtils::instance();
    std::string path = files.fullPathForFilename(CWndMgr::kLayoutFile);
    std::vector<std::string> lines;
    const int count = checkLayout(path, &lines);
    // Warnings go to the log as warnings and do not stop the reload.
    std::vector<std::string> problems;
    for (const std::string& line : lines) {
        if (line.find(": warning: ") != std::string::npos) {
            ENGINE_LOGW(kTag, "%s", line.c_str());
        } else {
            ENGINE_LOGE(kTag, "%s", line.c_str());
            problems.push_back(line);
        }
    }
    if (count > 0) {
        if (problems.empty()) problems.push_back(path + ":0: the layout has problems");
        *message = "layout not reloaded: " + problems.front();
        if (problems.size() > 1)
            *message += " (+" + std::to_string(problems.size() - 1) + " more in the log)";
        CDevOverlay::Show(*message);
        return false;
    }
    CDevOverlay::Hide();
    XDesktop* desktop = XDesktop::GetInstance();
    if (!desktop) return true;
    CXmlParser parser;
    if (!parser.LoadXmlFile(CWndMgr::kLayoutFile, TIXML_ENCODING_UTF8)) {
        *message = "layout not reloaded: " + path + " cannot be read";
        ENGINE_LOGE(kTag, "%s", message->c_str());
        CDevOverlay::Show(*message);
        return false;
    }
    std::vector<engine::RefPtr<XMainWnd>> screens;
    for (engine::Node* child : desktop->getChildren())
        if (auto* screen = dynamic_cast<XMainWnd*>(child)) screens.emplace_back(screen);
    // A native screen with work under way (the update window's worker writing the resource tree)
    // is not pulled from under it: the whole reload waits for a later try.
    for (auto& screen : screens) {
        std::string why;
        if (CWndMgr::FindScreenFactory(static_cast<unsigned>(screen->getTag())) && screen->isBusy(&why) &&
            parser.GetNodeByProp("id", std::to_string(screen->getTag()).c_str())) {
            *message = "layout not reloaded: " + why;
            ENGINE_LOGW(kTag, "%s", message->c_str());
            CDevOverlay::Show(*message);
            return false;
        }
    }
    IWndMgr& manager = *g_GlobalClient.GetWndMgr();
    engine::ScopedScriptDeathNote note(kReplacedNote);
    for (auto& screen : screens) {
        int id = screen->getTag();
        TiXmlElement* element = parser.GetNodeByProp("id", std::to_string(id).c_str());
        if (!element) continue;
        if (CWndMgr::FindScreenFactory(static_cast<unsigned>(id))) {
            rebuildNativeScreen(desktop, screen.get(), manager);
        } else {
            rebuildScriptScreen(screen.get(), element);
        }
        ++*rebuilt;
        ENGINE_LOGI(kTag, "screen %d rebuilt from %s", id, path.c_str());
    }
    return true;
}
