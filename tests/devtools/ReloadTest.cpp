// Hot reload: a screen the scripts built from the layout file is rebuilt in place when the file
// changes (new caption, same screen object, id and position, script widgets and tap handlers kept),
// a broken or half-saved file changes nothing and shows FILE:LINE over the scene; and the file
// watcher, which waits for a file to settle and reports deletions.
#include <gtest/gtest.h>

#include <fstream>

#include "FileWatcher.h"
#include "GameClient/binding/ClientBinding.h"
#include "GameClient/devtools/CDevOverlay.h"
#include "GameClient/devtools/CScreenReloader.h"
#include "GameClient/ui/XDesktop.h"
#include "GameClient/ui/XMainWnd.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Scene.h"
#include "support/DirectorFixture.h"
#include "support/LogCapture.h"
#include "support/LuaRunner.h"

namespace {

const char* const kLayout = R"(<windows>
    <screen id="900" rect="100,50,400,300" caption="s">
        <label id="10" rect="10,10,200,40" caption="%s" fontsize="20"/>
        <button id="2" rect="10,60,100,40" caption="Go" fontsize="20"/>
    </screen>
</windows>
)";

std::string layoutWith(const std::string& caption) {
    char text[1024];
    std::snprintf(text, sizeof text, kLayout, caption.c_str());
    return text;
}

class LayoutReloadTest : public DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        dir = ::testing::TempDir() + "reload_layout/";
        engine::FileUtils& files = engine::FileUtils::instance();
        files.createDirectory(dir + "download");
        write(layoutWith("Old"));
        files.setDefaultResourceRootPath(dir);
        files.setSearchPaths({""});
        registerClientBinding();
        lua = std::make_unique<LuaRunner>();
        scene = runFreshScene();
        desktop = XDesktop::Create();
        scene->addChild(desktop);
    }
    void TearDown() override {
        CDevOverlay::Hide();
        lua.reset();
        engine::AutoreleasePool::instance().drain();
        DirectorFixture::TearDown();
    }
    void write(const std::string& text) {
        std::ofstream(dir + "download/window.xml", std::ios::binary) << text;
        engine::FileUtils::instance().purgeCachedEntries();
    }
    // Builds screen 900 as the demo's script does, with a tap handler and a widget of its own.
    void buildFromScript() {
        ASSERT_TRUE(lua->run(R"(
            local parser = CXmlParser:new()
            assert(parser:LoadXmlFile("download/window.xml", TIXML_ENCODING_UTF8))
            local element = parser:GetNodeByProp("id", "900")
            screen = XMainWnd:create()
            XDesktop:GetInstance():addChild(screen)
            g_WndSysHelper:CreateMainWndProperty(screen, element)
            local child = element:FirstChildElement()
            while child do
                g_WndSysHelper:CreateXWindow(screen, child)
                child = child:NextSiblingElement()
            end
            parser:delete()
            screen:FindWindowByID(2):registerScriptTapHandler(function() tapped = true end)
            local own = XLabel:create()
            screen:addChild(own, 1, 14)
        )"));
    }
    XMainWnd* screen() { return dynamic_cast<XMainWnd*>(desktop->getChildByTag(900)); }

    std::string dir;
    std::unique_ptr<LuaRunner> lua;
    engine::Scene* scene = nullptr;
    XDesktop* desktop = nullptr;
};

TEST_F(LayoutReloadTest, ACaptionChangeRebuildsTheOpenScreenInPlace) {
    buildFromScript();
    XMainWnd* before = screen();
    ASSERT_NE(before, nullptr);
    ASSERT_STREQ(before->FindWindowByID(10)->GetWindowText(), "Old");
    const engine::Rect rect = before->GetWindowRect();
    XWindow* ownWidget = before->FindWindowByID(14);
    write(layoutWith("New"));
    std::string message;
    int rebuilt = 0;
    ASSERT_TRUE(CScreenReloader::ReloadLayout(&message, &rebuilt)) << message;
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(screen(), before);
    EXPECT_EQ(before->GetWindowRect(), rect);
    EXPECT_STREQ(before->FindWindowByID(10)->GetWindowText(), "New");
    EXPECT_EQ(before->FindWindowByID(14), ownWidget);
    EXPECT_NE(before->FindWindowByID(2)->getScriptTapHandler(), 0);
    EXPECT_EQ(before->getChildrenCount(), 3u);  // label, button, the script's own widget
}

TEST_F(LayoutReloadTest, ABrokenOrHalfSavedLayoutKeepsTheOldScreenAndShowsWhere) {
    buildFromScript();
    XWindow* label = screen()->FindWindowByID(10);
    const struct {
        std::string text;
        const char* where;
    } cases[] = {
        {"<windows>\n<screen id=\"900\" rect=\"0,0,10,10\">\n<bogus id=\"3\"/>\n</screen>\n</windows>\n",
         "window.xml:3:"},
        {layoutWith("Half").substr(0, 120), "window.xml:"},
    };
    for (const auto& c : cases) {
        write(c.text);
        LogCapture log;
        std::string message;
        int rebuilt = 0;
        EXPECT_FALSE(CScreenReloader::ReloadLayout(&message, &rebuilt));
        EXPECT_EQ(rebuilt, 0);
        EXPECT_NE(message.find(c.where), std::string::npos) << message;
        EXPECT_TRUE(log.contains(c.where));
        EXPECT_EQ(CDevOverlay::Text(), message);
        EXPECT_EQ(screen()->FindWindowByID(10), label);
        EXPECT_STREQ(label->GetWindowText(), "Old");
    }
    // Fixed again: rebuilt, and the message goes away.
    write(layoutWith("Fixed"));
    std::string message;
    int rebuilt = 0;
    EXPECT_TRUE(CScreenReloader::ReloadLayout(&message, &rebuilt));
    EXPECT_STREQ(screen()->FindWindowByID(10)->GetWindowText(), "Fixed");
    EXPECT_EQ(CDevOverlay::Text(), "");
}

TEST(FileWatcherTest, ReportsSettledChangesOnceAndDeletions) {
    const std::string dir = ::testing::TempDir() + "watch/";
    engine::FileUtils::instance().createDirectory(dir + "lua");
    std::ofstream(dir + "lua/a.lua") << "return 1\n";
    std::ofstream(dir + "notes.txt") << "x";
    FileWatcher watcher;
    watcher.watch(dir, {".lua", ".xml"});
    std::vector<std::string> changed, deleted;
    watcher.poll(&changed, &deleted);
    EXPECT_TRUE(changed.empty());

    std::ofstream(dir + "lua/a.lua") << "return 22\n";
    std::ofstream(dir + "notes.txt") << "yy";
    watcher.poll(&changed, &deleted);
    EXPECT_TRUE(changed.empty());  // still being saved, as far as the watcher knows
    std::ofstream(dir + "lua/a.lua", std::ios::app) << "-- more\n";
    watcher.poll(&changed, &deleted);
    EXPECT_TRUE(changed.empty());  // it moved again
    watcher.poll(&changed, &deleted);
    EXPECT_EQ(changed, std::vector<std::string>({dir + "lua/a.lua"}));
    watcher.poll(&changed, &deleted);
    EXPECT_TRUE(changed.empty());

    std::ofstream(dir + "w.xml") << "<a/>";
    watcher.poll(&changed, &deleted, false);
    EXPECT_EQ(changed, std::vector<std::string>({dir + "w.xml"}));

    std::remove((dir + "lua/a.lua").c_str());
    watcher.poll(&changed, &deleted);
    EXPECT_EQ(deleted, std::vector<std::string>({dir + "lua/a.lua"}));
    watcher.poll(&changed, &deleted);
    EXPECT_TRUE(deleted.empty());
}

}  // namespace
