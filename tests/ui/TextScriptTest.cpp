// The text widgets from the layout file (builder defaults, the checker's rules) and from Lua
// (bound functions, the delegate view, argument, nil and dead-object errors).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "GameClient/binding/ClientBinding.h"
#include "GameClient/ui/CWndSysHelper.h"
#include "GameClient/ui/CXmlParser.h"
#include "GameClient/ui/LayoutChecker.h"
#include "GameClient/ui/XEdit.h"
#include "GameClient/ui/XLabelEx.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Scene.h"
#include "support/DirectorFixture.h"
#include "support/LuaRunner.h"
#include "support/TestPaths.h"
#include "ui/UiTestSupport.h"

namespace {

std::string layoutPath() {
    return std::string(testing_paths::dataDir()) + "/ui/text_layout.xml";
}

// Feeds one small in-memory layout through the real parser and window builder. Elements 1 and 3
// leave most attributes out to show the defaults, while 2 and 4 set them. Windows are built on
// demand by build(), so a test creates just the ones it inspects.
class TextLayoutTest : public DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        desktop = XDesktop::Create();
        // This reference keeps the desktop alive without a parent. TearDown gives it back.
        desktop->retain();
        screen = RecordingMainWnd::create(desktop, 1, engine::Rect(0, 0, 1280, 720));
        ASSERT_TRUE(parser.Parse(
            R"(<w><s><labelex id="1" rect="100,600,0,0" caption="一二三四五六七八九十一二三四五"/>)"
            R"(<labelex id="2" rect="100,300,0,0" width="100" fontsize="20" caption="一二三四五六"/>)"
            R"(<edit id="3" rect="100,100,300,40" caption="name"/>)"
            R"(<edit id="4" rect="100,50,300,40" password="1" readonly="1" maxlen="8" margin="6" wordnum="4")"
            R"( passwordchar="35" horizontal="1" fontcolor="1,2,3" font="DejaVuSans.ttf" fontsize="22"/></s></w>)",
            1));
    }
    void TearDown() override {
        desktop->release();
        // Drained before the director goes down, so that windows still held by the pool are
        // destroyed while the engine they belong to is running.
        engine::AutoreleasePool::instance().drain();
        DirectorFixture::TearDown();
    }
    // Builds the element at a zero-based position in document order, not by its id: build(0)
    // creates id 1 and build(3) creates id 4. The index must stay within 0 to 3, because the
    // sibling walk has no end check.
    engine::Node* build(int index) {
        // Steps from the root <w> to the screen <s>, then to the first widget inside it.
        TiXmlElement* element = parser.GetRootNode()->FirstChildElement()->FirstChildElement();
        for (int i = 0; i < index; ++i) element = element->NextSiblingElement();
        return g_WndSysHelper.CreateXWindow(screen, element);
    }
    XDesktop* desktop = nullptr;
    RecordingMainWnd* screen = nullptr;
    CXmlParser parser;
};

TEST_F(TextLayoutTest, LabelExElementsTakeTheFormatsDefaultsAndKeepTheirTopEdge) {
    auto* plain = dynamic_cast<XLabelEx*>(build(0));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getFontSize(), 18);
    EXPECT_EQ(plain->getFontColor(), engine::Color3B(0, 0, 0));
    EXPECT_EQ(plain->getRowSpace(), 10);
    EXPECT_EQ(plain->getMaxWidth(), 0);
    EXPECT_EQ(plain->lines().size(), 0u);  // no width: one line, shown by the measuring label
    // The rect's y of 600 names the top edge although its height is 0. The label's position
    // therefore has to be 600 minus the measured height.
    EXPECT_EQ(plain->getPositionY() + plain->getContentSize().height, 600);

    auto* wrapped = dynamic_cast<XLabelEx*>(build(1));
    ASSERT_NE(wrapped, nullptr);
    // Six full-width characters at size 20 need about 120 units against a width of 100, so the
    // text breaks once. Two rows of 20 and one row space of 10 make a height of 50, which puts the
    // window at y 250 under its top edge of 300.
    EXPECT_EQ(wrapped->lines().size(), 2u);
    EXPECT_EQ(wrapped->getContentSize().height, 20 * 2 + 10);
    EXPECT_EQ(wrapped->getPositionY() + wrapped->getContentSize().height, 300);
    EXPECT_EQ(wrapped->GetWindowType(), WT_WINDOW);
}

TEST_F(TextLayoutTest, EditElementsTakeTheFormatsDefaultsAndTheirAttributes) {
    auto* name = dynamic_cast<XEdit*>(build(2));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetMaxLen(), 1024);
    EXPECT_EQ(name->GetMargin(), 2);
    EXPECT_EQ(name->GetPasswordChar(), '*');
    EXPECT_EQ(name->GetFontSize(), 18);
    EXPECT_FALSE(name->IsPassword());
    EXPECT_STREQ(name->GetWindowText(), "name");
    // The field sits at the centre of the 300 x 40 box, moved right by the margin: 150 + 2 = 152.
    // The second edit has a margin of 6 and lands on 156.
    EXPECT_EQ(name->getTextField()->getPosition(), engine::Point(152, 20));

    auto* secret = dynamic_cast<XEdit*>(build(3));
    ASSERT_NE(secret, nullptr);
    EXPECT_TRUE(secret->IsPassword());
    EXPECT_EQ(secret->IsReadOnly(), 1);
    EXPECT_EQ(secret->GetMaxLen(), 8);
    EXPECT_EQ(secret->getWordNum(), 4);
    // The attribute holds a character code, not the character itself: 35 is '#'.
    EXPECT_EQ(secret->GetPasswordChar(), '#');
    EXPECT_EQ(secret->GetHorizontal(), 1);
    EXPECT_EQ(secret->GetFontSize(), 22);
    EXPECT_STREQ(secret->GetFontName(), "DejaVuSans.ttf");
    EXPECT_EQ(secret->getTextField()->getPosition(), engine::Point(156, 20));
    secret->setString("x");
    EXPECT_EQ(secret->GetFontColor(), engine::Color3B(1, 2, 3));
}

TEST(TextLayoutCheck, TheCheckerReportsBadTextWidgetValuesOnly) {
    char* buffer = nullptr;
    size_t size = 0;
    // The stream allocates the buffer and grows it as the checker writes. Buffer and size are
    // dependable only after fclose, so the report is copied after that, and the test must free the
    // buffer itself.
    std::FILE* out = open_memstream(&buffer, &size);
    ASSERT_NE(out, nullptr);
    const int status = checkLayoutFile(layoutPath().c_str(), out);
    std::fclose(out);
    const std::string report(buffer, size);
    std::free(buffer);
    EXPECT_EQ(status, 1);
    // Each entry pairs an attribute with its bad value: a word for a number, a number with
    // trailing text, and a colour part above 255.
    for (const char* problem : {"\"width\": \"wide\"", "\"maxlen\": \"12x\"", "\"fontcolor\": \"300,0,0\""})
        EXPECT_NE(report.find(problem), std::string::npos) << problem << "\n" << report;
    // This is a plain substring search, so 900 appearing anywhere in the report fails it, not just
    // as a screen id.
    EXPECT_EQ(report.find("900"), std::string::npos) << report;  // the clean screen has none
}

// Runs Lua against the bound widgets in a fresh scene. The scene owns the desktop, so the raw
// pointer here needs no release.
class TextScriptTest : public DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        // Registered before the LuaRunner is created, so the widget classes are there for the
        // first script.
        registerClientBinding();
        lua = std::make_unique<LuaRunner>();
        engine::Scene* scene = runFreshScene();
        desktop = XDesktop::Create();
        scene->addChild(desktop);
    }
    void TearDown() override {
        // Closes the Lua state while the director still exists. Left to the member's destructor,
        // it would close after the engine had been torn down.
        lua.reset();
        DirectorFixture::TearDown();
    }
    std::unique_ptr<LuaRunner> lua;
    XDesktop* desktop = nullptr;
};

TEST_F(TextScriptTest, ScriptsDriveBothWidgetsThroughTheirBoundFunctions) {
    ASSERT_TRUE(lua->run(R"(
        label = XLabelEx:create()
        label:setMaxWidth(300)
        label:setRowSpace(-3)
        label:setFixedFontSize(20)
        label:setFontName("Marker Felt")
        label:setFontSize(24)
        label:setFontColor(Color3B(1, 2, 3))
        label:setFontFile("unused.fnt")
        label:setString("hello")
        label:parserString('<r><text value="Tap" pr="go:1"/><text value=" here" pr="go:2"/></r>')
        label:parserString2('<r><text value="x"/></r>')
        label:SetWindowPos(Rect(10, 10, 0, 0))
        edit = XEdit:create()
        edit:SetWindowPos(Rect(0, 0, 200, 40))
        edit:SetWindowText("caption")
        edit:SetMaxLen(4)
        edit:SetPasswordChar(35)
        edit:setString("typed")
    )"));
    // The two parse calls that follow setString do not replace the plain string.
    EXPECT_EQ(lua->text("label:getString()"), "hello");
    // The 24 passed to setFontSize does not win here; the value read back is the 20 given to
    // setFixedFontSize.
    EXPECT_EQ(lua->number("label:getFontSize()"), 20);  // the last segment's size
    EXPECT_EQ(lua->number("label:getFontColor().b"), 3);
    EXPECT_EQ(lua->text("label:getProperty(0, 0)"), "");
    EXPECT_EQ(lua->text("label:getFontName()"), "Marker Felt");
    // "typed" has five letters against a maximum of 4, so the limit does not cut text set by code.
    // It also replaces the earlier caption, as GetWindowText shows.
    EXPECT_EQ(lua->text("edit:getString()"), "typed");
    EXPECT_EQ(lua->text("edit:GetWindowText()"), "typed");
    EXPECT_EQ(lua->number("edit:GetWindowType()"), WT_EDIT);
    EXPECT_EQ(lua->number("edit:GetMaxLen()"), 4);
    EXPECT_EQ(lua->number("edit:GetPasswordChar()"), 35);
    EXPECT_EQ(lua->number("edit:GetSelection().iStartIndex"), 0);
    EXPECT_FALSE(lua->truth("edit:IsValidSelection()"));
    EXPECT_EQ(lua->text("tolua.type(edit.__TextFieldDelegate__)"), "TextFieldDelegate");
    EXPECT_TRUE(lua->truth("edit:IsEnabled()"));  // an XWindow function
    // A nil object argument is accepted here, unlike the nil strings in the next test, which raise
    // errors.
    EXPECT_FALSE(lua->truth("edit:onTextFieldInsertText(nil, 'a', 1)"));
    ASSERT_TRUE(lua->run("edit:OnActivate(0); edit:onClickTrackNode(false); edit:hidePassword()"));
}

TEST_F(TextScriptTest, BadCallsRaiseScriptErrors) {
    ASSERT_TRUE(lua->run("label = XLabelEx:create(); edit = XEdit:create(); plain = XContainer:create()"));
    // The cases cover nil, wrongly typed arguments and a wrong or missing self. The nil self case
    // matches on the function name alone, a looser check than the others.
    struct Case {
        const char* code;
        const char* error;
    } cases[] = {
        {"label:setString(nil)", "error in function 'setString'"},
        {"edit:setString(nil)", "error in function 'setString'"},
        {"label:parserString(nil)", "error in function 'parserString'"},
        {"label:setMaxWidth('wide')", "error in function 'setMaxWidth'"},
        {"label.parserString(nil, '<r/>')", "parserString"},
        {"edit:SetMaxLen({})", "error in function 'SetMaxLen'"},
        {"edit:setString(edit)", "error in function 'setString'"},
        {"XEdit.getString(plain)", "error in function 'getString'"},
        {"XLabelEx.getProperty(edit, 1, 2)", "error in function 'getProperty'"},
    };
    for (const Case& c : cases) {
        const std::string error = lua->errorOf(c.code);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.code << ": " << error;
    }
    // A destroyed window leaves a dead script value.
    ASSERT_TRUE(lua->run("label:retain(); edit:retain()"));
    // The retain above keeps both widgets alive while the pool drops its references, so the
    // script's release is the last one and destroys them. Without the drain, the pool would still
    // hold them and the calls below would succeed.
    engine::AutoreleasePool::instance().drain();
    ASSERT_TRUE(lua->run("label:release(); edit:release()"));
    // The Lua globals outlive their widgets, so a call through them must end in a script error
    // instead of reaching freed memory.
    EXPECT_NE(lua->errorOf("label:setString('x')").find("invalid 'self'"), std::string::npos);
    EXPECT_NE(lua->errorOf("edit:getString()").find("invalid 'self'"), std::string::npos);
}

}  // namespace
