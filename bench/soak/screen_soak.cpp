// Screen soak: every screen of the demo's layout file opened, shown for a frame and closed, over
// and over (1,000 cycles in the long mode). Each cycle must leave the desktop as it found it; the
// resident set must not grow once warmed up, and LeakSanitizer (in the sanitizer build) must find
// nothing at exit.
#include <tinyxml.h>

#include <cstdio>
#include <string>
#include <vector>

#include "GameClient/shell/ClientSubsystems.h"
#include "GameClient/ui/CWndMgr.h"
#include "GameClient/ui/XDesktop.h"
#include "GameClient/ui/XMainWnd.h"
#include "SoakSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"

int main(int argc, char** argv) {
    const soak::Mode mode = soak::parseMode(argc, argv, 50, 1000);
    engine::setLogMinimumPriority(engine::LogPriority::Error);
    const std::string resources = std::string(GAME_SOURCE_DIR) + "/demo/resources/";
    engine::FileUtils::instance().setDefaultResourceRootPath(resources);
    engine::Director::instance().resetForTests(1280, 720, 1280, 720);
    registerClientSubsystems();

    // The screens: the layout root's children with an id.
    TiXmlDocument layout((resources + CWndMgr::kLayoutFile).c_str());
    if (!layout.LoadFile()) {
        std::fprintf(stderr, "screen_soak: cannot read the demo's layout file\n");
        return 1;
    }
    std::vector<unsigned> ids;
    for (TiXmlElement* e = layout.RootElement() ? layout.RootElement()->FirstChildElement() : nullptr; e;
         e = e->NextSiblingElement()) {
        int id = 0;
        if (e->QueryIntAttribute("id", &id) == TIXML_SUCCESS && id > 0)
            ids.push_back(static_cast<unsigned>(id));
    }
    for (unsigned id : ids)
        if (!CWndMgr::FindScreenFactory(id))
            CWndMgr::AddScreenFactory(id, []() -> XMainWnd* { return new XMainWnd(); });

    CWndMgr manager;
    XDesktop* desktop = manager.CreateDesktop();
    desktop->retain();
    soak::Report report("screens", mode.cycles);
    long failures = 0;
    for (long cycle = 0; cycle < mode.cycles; ++cycle) {
        if (cycle == report.warmUpCycles()) report.afterWarmUp();
        for (unsigned id : ids) {
            if (!manager.CreateWnd(id)) ++failures;
            engine::Director::instance().stepFrame(1.0f / 60.0f);
            manager.CloseWnd(id);
            engine::AutoreleasePool::instance().drain();
        }
        if (desktop->getChildrenCount() != 0) ++failures;  // a screen left behind
    }
    const int status = report.finish(mode, failures,
                                     std::to_string(ids.size()) + " screens each, " +
                                         std::to_string(failures) + " failed opens or leftovers");
    desktop->release();
    engine::AutoreleasePool::instance().drain();
    engine::SpriteFrameCache::instance().removeSpriteFrames();
    engine::Director::instance().resetForTests();
    return status;
}
