// Hot reload: a screen the scripts built from the layout file is rebuilt in place when the file
// changes (new caption, same screen object, id and position, script widgets and tap handlers kept,
// scroll and page views where they were), a script's reference to a replaced widget says why it
// died while a "layout_reloaded" observer fetches the new one, a broken or half-saved file changes
// nothing and shows FILE:LINE over the scene; a reloaded Lua module is patched in place; and the
// file watcher, which waits for a file to settle and reports deletions.
#include <gtest/gtest.h>

#include <fstream>

#include "FileWatcher.h"
#include "GameClient/binding/ClientBinding.h"
#include "GameClient/containers/XPage.h"
#include "GameClient/containers/XSuperScrollView.h"
#include "GameClient/devtools/CDevOverlay.h"
#include "GameClient/devtools/CScreenReloader.h"
#include "GameClient/devtools/CScriptReloader.h"
#include "GameClient/ui/XDesktop.h"
#include "GameClient/ui/XMainWnd.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Scene.h"
#include "support/DirectorFixture.h"
#include "support/LogCapture.h"
#include "support/LuaRunner.h"

namespace {

// This text is a printf format with one %s, the label's caption; any other percent sign would have
// to be doubled. The scroll view's buttons reach from y 0 to 440 in a view 100 high, which gives
// it room to scroll, and the page view has three containers side by side so that page 3 exists.
const char* const kLayout = R"(<windows>
    <screen id="900" rect="100,50,400,300" caption="s">
        <label id="10" rect="10,10,200,40" caption="%s" fontsize="20"/>
        <button id="2" rect="10,60,100,40" caption="Go" fontsize="20"/>
        <superscrollview id="5" direction="1" rect="200,0,100,100">
            <button id="51" rect="0,400,100,40" caption="top" fontsize="20"/>
            <button id="52" rect="0,0,100,40" caption="bottom" fontsize="20"/>
        </superscrollview>
        <page id="6" direction="0" rect="300,0,100,100">
            <container id="1" rect="0,0,100,100"/>
            <container id="2" rect="100,0,100,100"/>
            <container id="3" rect="200,0,100,100"/>
        </page>
    </screen>
</windows>
)";

std::string layoutWith(const std::string& caption) {
    // snprintf cuts the text at 1023 characters, so a layout that outgrows the buffer would come
    // out as broken XML. Enlarge the buffer together with the template.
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
        // The file has to exist before a test's script loads it, and its folder before the file
        // can be written.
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
        // The overlay is reached through static calls, so a message left by a broken layout would
        // still be there for the next test.
        CDevOverlay::Hide();
        // The Lua state goes first, then the objects waiting in the pool, and the director last,
        // so that script references are dropped while the engine is still up.
        lua.reset();
        engine::AutoreleasePool::instance().drain();
        DirectorFixture::TearDown();
    }
    // Replaces the layout as an editor's save would. The stream is closed before the cache is
    // purged, so the next lookup meets the finished file.
    void write(const std::string& text) {
        std::ofstream(dir + "download/window.xml", std::ios::binary) << text;
        engine::FileUtils::instance().purgeCachedEntries();
    }
    // Builds screen 900 as the demo's script does, with a tap handler and a widget of its own.
    void buildFromScript() {
        // `screen` is left global because later snippets use it. Label 14 is added by the script
        // with an id the layout does not have, which makes it the widget a reload must leave
        // alone. The parser was made with new, so the script deletes it itself.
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
    // Looks the screen up by its tag on each call, so it reports what the desktop holds now, or
    // null if screen 900 is gone.
    XMainWnd* screen() { return dynamic_cast<XMainWnd*>(desktop->getChildByTag(900)); }

    std::string dir;
    std::unique_ptr<LuaRunner> lua;
    // Neither pointer owns its object; the desktop is kept by being a child of the scene.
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
    // The screen must be the same object, since scripts hold references to it; only the widgets
    // inside are exchanged.
    EXPECT_EQ(screen(), before);
    EXPECT_EQ(before->GetWindowRect(), rect);
    EXPECT_STREQ(before->FindWindowByID(10)->GetWindowText(), "New");
    // The same pointer, not merely a widget with the same id: the script's label was neither
    // rebuilt nor dropped.
    EXPECT_EQ(before->FindWindowByID(14), ownWidget);
    // The handler was registered on the button as first built, so it has to be carried over to the
    // one that answers to id 2 now.
    EXPECT_NE(before->FindWindowByID(2)->getScriptTapHandler(), 0);
    // An exact count also catches old widgets left lying beneath their replacements.
    EXPECT_EQ(before->getChildrenCount(), 5u);  // label, button, the two views, the script's own widget
}

// Reloads and reports a failure with its message. The result is returned so that callers can stop
// with ASSERT_TRUE instead of going on with stale widgets.
bool reload() {
    std::string message;
    int rebuilt = 0;
    const bool ok = CScreenReloader::ReloadLayout(&message, &rebuilt);
    EXPECT_TRUE(ok) << message;
    return ok;
}

TEST_F(LayoutReloadTest, AReplacedWidgetSaysSoAndAnObserverFetchesTheNewOne) {
    buildFromScript();
    // `old` keeps the label from before the reload while the observer overwrites `label` with the
    // new one, so the two can be compared afterwards. The observer is registered for the screen,
    // which survives the reload.
    ASSERT_TRUE(lua->run(R"(
        label = screen:FindWindowByID(10)
        NotificationCenter:instance():registerScriptObserver(screen, function(object, name)
            label = object:FindWindowByID(10)
            seen = name
        end, "layout_reloaded")
        old = label
    )"));
    // Without this frame the pool would still hold the old label through the reload, and the call
    // on `old` below would reach a living object instead of failing.
    step();  // the built widgets leave the autorelease pool, as they do in a running client
    write(layoutWith("New"));
    ASSERT_TRUE(reload());
    EXPECT_EQ(lua->text("seen"), "layout_reloaded");
    // The error has two parts: the usual complaint about a dead object, and the note that a reload
    // replaced it.
    const std::string error = lua->errorOf("old:SetWindowText('x')");
    EXPECT_NE(error.find("invalid 'self' in function 'SetWindowText'"), std::string::npos) << error;
    EXPECT_NE(error.find("replaced by a layout reload"), std::string::npos) << error;
    // An empty string means that the call raised no error.
    EXPECT_EQ(lua->errorOf("label:SetWindowText('fresh')"), "");
    EXPECT_STREQ(screen()->FindWindowByID(10)->GetWindowText(), "fresh");

    // A widget the script itself removed dies without the note.
    ASSERT_TRUE(lua->run("own = screen:FindWindowByID(14) own:removeFromParent()"));
    // Draining makes sure that nothing in the pool keeps the removed label alive, so the next call
    // really meets a dead object.
    engine::AutoreleasePool::instance().drain();
    const std::string plain = lua->errorOf("own:SetWindowText('x')");
    EXPECT_NE(plain.find("invalid 'self' in function 'SetWindowText'"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("layout reload"), std::string::npos) << plain;
}

TEST_F(LayoutReloadTest, ScrollAndPageViewsStayWhereTheyWere) {
    buildFromScript();
    auto* list = dynamic_cast<XSuperScrollView*>(screen()->FindWindowByID(5));
    auto* pages = dynamic_cast<XPage*>(screen()->FindWindowByID(6));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(pages, nullptr);
    const engine::Point low = list->minContainerOffset();
    // Halfway is neither end of the list, so a view that falls back to its top or bottom after the
    // reload is noticed.
    const engine::Point scrolled(low.x, low.y / 2);
    ASSERT_LT(low.y, 0);  // the list is taller than its view
    // Without animation the offset applies at once.
    list->setContentOffset(scrolled, false);
    pages->gotoPage(3);
    // Gives the page view time to arrive at page 3 before the layout changes.
    step(60);

    write(layoutWith("New"));
    ASSERT_TRUE(reload());
    auto* newList = dynamic_cast<XSuperScrollView*>(screen()->FindWindowByID(5));
    auto* newPages = dynamic_cast<XPage*>(screen()->FindWindowByID(6));
    ASSERT_NE(newList, nullptr);
    ASSERT_NE(newPages, nullptr);
    // The view really was replaced, so the equal offset below was carried over and not simply left
    // alone. `list` is only compared from here on; the object behind it may be gone.
    EXPECT_NE(newList, list);
    EXPECT_EQ(newList->getContentOffset(), scrolled);
    EXPECT_EQ(newPages->getCurrPage(), 3);
}

TEST(ScriptModuleReloadTest, AModuleTableIsPatchedInPlaceForTheReferencesScriptsHold) {
    const std::string dir = ::testing::TempDir() + "reload_module/";
    engine::FileUtils& files = engine::FileUtils::instance();
    files.createDirectory(dir + "lua");
    const std::string path = dir + "lua/mymod.lua";
    std::ofstream(path) << "local M = {}\nfunction M.greet() return 'old' end\nM.version = 1\nreturn M\n";
    std::ofstream(dir + "lua/number.lua") << "return 1\n";
    files.setDefaultResourceRootPath(dir);
    files.setSearchPaths({""});
    files.purgeCachedEntries();
    LuaRunner lua;
    // `held` and the closure behind greet() both keep the table from the first require, and `taps`
    // exists only in that table, not in the file. The second module returns a plain number, which
    // cannot be patched in place.
    ASSERT_TRUE(lua.run(R"(
        local mod = require("lua.mymod")
        held = mod
        mod.taps = 5                      -- state a script put in the module
        greet = function() return mod.greet() end
        number = require("lua.number")
    )"));
    std::ofstream(path) << "local M = {}\nfunction M.greet() return 'new' end\nM.version = 2\nreturn M\n";
    std::string module;
    ASSERT_EQ(CScriptReloader::ReloadLuaFile(path, &module), CScriptReloader::kReloaded);
    // The module name is worked out from the file's path: lua/mymod.lua under the resource root is
    // "lua.mymod", the name the script required.
    EXPECT_EQ(module, "lua.mymod");
    // greet() looks the function up in the old table at the moment of the call, so it returns
    // 'new' only if that table itself was changed.
    EXPECT_EQ(lua.text("greet()"), "new");
    // A later require has to hand out the very table scripts already hold, or the two would drift
    // apart.
    EXPECT_TRUE(lua.truth("held == require('lua.mymod')"));
    EXPECT_EQ(lua.number("held.version"), 2);
    // A key that the new file does not define keeps its value.
    EXPECT_EQ(lua.number("held.taps"), 5);

    // A module that is not a table is replaced, as before.
    std::ofstream(dir + "lua/number.lua") << "return 2\n";
    ASSERT_EQ(CScriptReloader::ReloadLuaFile(dir + "lua/number.lua", &module), CScriptReloader::kReloaded);
    // Asked through require, because the global `number` is a plain copy and goes on holding 1.
    EXPECT_EQ(lua.number("require('lua.number')"), 2);

    // A broken save leaves the held table as it was.
    LogCapture log;
    // The table constructor is never closed, so the file does not compile and there is nothing to
    // patch in.
    std::ofstream(path) << "local M = {\n";
    EXPECT_EQ(CScriptReloader::ReloadLuaFile(path, &module), CScriptReloader::kFailed);
    EXPECT_TRUE(log.contains("mymod.lua:"));
    EXPECT_EQ(lua.text("greet()"), "new");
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
        // A fresh capture for each case, so a line logged for the first cannot satisfy the check
        // for the second.
        LogCapture log;
        std::string message;
        int rebuilt = 0;
        EXPECT_FALSE(CScreenReloader::ReloadLayout(&message, &rebuilt));
        EXPECT_EQ(rebuilt, 0);
        EXPECT_NE(message.find(c.where), std::string::npos) << message;
        EXPECT_TRUE(log.contains(c.where));
        // The overlay shows the very message the caller gets, position included.
        EXPECT_EQ(CDevOverlay::Text(), message);
        // The identical label proves that the old widgets were kept, not torn down and built again
        // with the old text.
        EXPECT_EQ(screen()->FindWindowByID(10), label);
        EXPECT_STREQ(label->GetWindowText(), "Old");
    }
    // Fixed again: rebuilt, and the message goes away.
    write(layoutWith("Fixed"));
    std::string message;
    int rebuilt = 0;
    EXPECT_TRUE(CScreenReloader::ReloadLayout(&message, &rebuilt));
    EXPECT_STREQ(screen()->FindWindowByID(10)->GetWindowText(), "Fixed");
    // A successful reload clears the overlay by itself; the test does not hide it.
    EXPECT_EQ(CDevOverlay::Text(), "");
}

TEST(FileWatcherTest, ReportsSettledChangesOnceAndDeletions) {
    const std::string dir = ::testing::TempDir() + "watch/";
    engine::FileUtils::instance().createDirectory(dir + "lua");
    std::ofstream(dir + "lua/a.lua") << "return 1\n";
    std::ofstream(dir + "notes.txt") << "x";
    FileWatcher watcher;
    // notes.txt has neither extension, so its changes must not show up in any of the lists below.
    watcher.watch(dir, {".lua", ".xml"});
    std::vector<std::string> changed, deleted;
    // Files already there when watching began are the starting state, not changes.
    watcher.poll(&changed, &deleted);
    EXPECT_TRUE(changed.empty());

    std::ofstream(dir + "lua/a.lua") << "return 22\n";
    std::ofstream(dir + "notes.txt") << "yy";
    watcher.poll(&changed, &deleted);
    EXPECT_TRUE(changed.empty());  // still being saved, as far as the watcher knows
    std::ofstream(dir + "lua/a.lua", std::ios::app) << "-- more\n";
    // This poll finds the file different from the last one, so the wait begins again. Only the
    // next poll, which sees it unchanged, reports it.
    watcher.poll(&changed, &deleted);
    EXPECT_TRUE(changed.empty());  // it moved again
    watcher.poll(&changed, &deleted);
    EXPECT_EQ(changed, std::vector<std::string>({dir + "lua/a.lua"}));
    // The list held a.lua a moment ago and is empty now: each poll replaces the previous contents,
    // and a change is reported once.
    watcher.poll(&changed, &deleted);
    EXPECT_TRUE(changed.empty());

    std::ofstream(dir + "w.xml") << "<a/>";
    // With false as the third argument a change is reported at once, without waiting for a second,
    // quiet poll. A newly created file counts as changed.
    watcher.poll(&changed, &deleted, false);
    EXPECT_EQ(changed, std::vector<std::string>({dir + "w.xml"}));

    std::remove((dir + "lua/a.lua").c_str());
    // A deletion needs no settling: it is reported by the first poll that misses the file, and not
    // again by the one after.
    watcher.poll(&changed, &deleted);
    EXPECT_EQ(deleted, std::vector<std::string>({dir + "lua/a.lua"}));
    watcher.poll(&changed, &deleted);
    EXPECT_TRUE(deleted.empty());
}

}  // namespace
