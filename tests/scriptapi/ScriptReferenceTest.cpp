// The scripters' references written at build time, checked against the real binding and the real
// element table: the language-server annotations name every bound function of every class and
// every bound global function, they and an annotated sample script parse as Lua (luac5.1 -p),
// script-api.md shows Lua calls (static ones on the class, no interpreter state argument, no
// internal C++ names, handler arguments typed), and the layout reference lists every element
// and attribute of the table with the coordinate rule of `rect`.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "GameClient/binding/ClientBinding.h"
#include "GameClient/shell/ClientSubsystems.h"
#include "GameClient/ui/LayoutElementTable.h"
#include "support/DirectorFixture.h"
#include "support/LuaRunner.h"
#include "support/ReadFile.h"

namespace {

using testing_files::readFile;

const std::string kDocs = SCRIPTAPI_DOCS_DIR;

class ScriptReferenceTest : public DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        registerClientBinding();
        lua = std::make_unique<LuaRunner>();
        annotations = readFile(kDocs + "/lua-annotations/engine.lua") +
                      readFile(kDocs + "/lua-annotations/GameClient.lua");
        ASSERT_FALSE(annotations.empty()) << "no annotation files in " << kDocs;
    }
    void TearDown() override {
        lua.reset();
        DirectorFixture::TearDown();
    }
    std::unique_ptr<LuaRunner> lua;
    std::string annotations;
};

// "Class:function" for every function the binding puts in a class table (its own, not its bases':
// the copies of inherited methods that registration puts in each class table are the same function
// as in a base's table, reached through the class table's metatable chain), and "name" for every
// bound global function: C functions of _G that a state with only the standard libraries and tolua
// lacks.
const char* const kBoundNames = R"(
    local names, registry = {}, debug.getregistry()
    local plain = {}
    for _, n in ipairs({ "assert", "collectgarbage", "dofile", "error", "gcinfo", "getfenv",
        "getmetatable", "ipairs", "load", "loadfile", "loadstring", "module", "newproxy", "next",
        "pairs", "pcall", "print", "rawequal", "rawget", "rawset", "require", "select", "setfenv",
        "setmetatable", "tonumber", "tostring", "type", "unpack", "xpcall" }) do plain[n] = true end
    local function inherited(class, key, fn)
        local base = getmetatable(class)
        while type(base) == "table" do
            if rawequal(rawget(base, key), fn) then return true end
            base = getmetatable(base)
        end
        return false
    end
    for name, value in pairs(_G) do
        if type(value) == "table" and registry[name] == value then
            for key, fn in pairs(value) do
                if type(key) == "string" and type(fn) == "function" and not key:match("^[._]")
                    and key ~= "new_local" and not inherited(value, key, fn) then
                    names[#names + 1] = name .. ":" .. key
                end
            end
        elseif type(value) == "function" and not plain[name] then
            names[#names + 1] = name
        end
    end
    table.sort(names)
    return table.concat(names, "\n")
)";

TEST_F(ScriptReferenceTest, TheAnnotationsNameEveryBoundFunction) {
    ASSERT_TRUE(lua->run(std::string("boundNames = (function() ") + kBoundNames + " end)()"));
    std::istringstream names(lua->text("boundNames"));
    std::string name;
    int checked = 0;
    while (std::getline(names, name)) {
        ++checked;
        EXPECT_NE(annotations.find("function " + name + "("), std::string::npos)
            << name << " is not annotated";
    }
    // The walk itself found the API (engine and client classes, methods and statics).
    for (const char* known :
         {"Director:instance", "Sprite:create", "XWindow:SetWindowText", "CDataArchive:Write"})
        EXPECT_NE(lua->text("boundNames").find(known), std::string::npos) << known;
    EXPECT_GT(checked, 500);
}

TEST_F(ScriptReferenceTest, TheAnnotationsCarryTypesBasesAndCallForms) {
    const char* const expected[] = {
        "---@class XButton : XWindow",
        "---@class Sprite : Node",
        "---@field x number",
        "---@overload fun(x: number, y: number): Point",                      // the call form Point(x, y)
        "---@overload fun(self: Node, x: number, y: number)",                 // setPosition(x, y)
        "---@param handler fun(dt: number)",                                  // a handler's arguments
        "---@param handler fun(event: string, x: number|table, y: number?)",  // the touch events
        "---@return Director\nfunction Director:instance() end",
        "---@type CGlobalClient\ng_GlobalClient = nil",
    };
    for (const char* text : expected) EXPECT_NE(annotations.find(text), std::string::npos) << text;
    EXPECT_EQ(annotations.find("lua_State"), std::string::npos);
    EXPECT_EQ(annotations.find("installValueFields"), std::string::npos);  // removed when the binding loads
}

// No language server is packaged for Debian or on the npm registry under a name we found; the Lua
// compiler's parser is the check: annotation files an editor cannot load, or a sample written
// against them that is not Lua, fail here.
TEST(ScriptReferenceParseTest, AnnotationsAndTheAnnotatedSampleParse) {
    for (const std::string& file :
         {kDocs + "/lua-annotations/engine.lua", kDocs + "/lua-annotations/GameClient.lua",
          std::string(SCRIPTAPI_DIR) + "/AnnotatedSample.lua"}) {
        const std::string command = "luac5.1 -p '" + file + "' 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command << " (luac5.1 comes with scripts/install-deps)";
    }
}

TEST(ScriptApiPageTest, ShowsLuaCallsAndDescriptions) {
    const std::string page = readFile(kDocs + "/script-api.md");
    ASSERT_FALSE(page.empty());
    const char* const present[] = {
        "### Director",
        "`Director:instance()` → Director",             // static on the class table
        "`Sprite:create(file)` → Sprite",               // an overload, listed under the first form
        "`labelTTF:setString(text)` (`text`: string)",  // a method on an object
        "`scheduler:scheduleScriptFunc(handler, interval, paused)` → integer (`handler`: fun(dt: number)",
        "`notificationCenter:registerScriptObserver(target, handler, name)`",
        "\"began\", \"moved\", \"ended\" or \"cancelled\"",  // a handler's events
        "### XWindow",
        "### Point",
        "### Rect",
        "`node:removeChild(child, cleanup = true)`",  // defaults
    };
    for (const char* text : present) EXPECT_NE(page.find(text), std::string::npos) << text;
    const char* const absent[] = {"lua_State",          "createLabelTTF", "createCallFunc", "tolua_outside",
                                  "installValueFields", "std::string",    "const char"};
    for (const char* text : absent) EXPECT_EQ(page.find(text), std::string::npos) << text;
}

TEST(LayoutReferenceTest, ListsEveryElementAndAttributeOfTheTable) {
#if !defined(SCRIPTAPI_LAYOUT_DOC)
    GTEST_SKIP() << "layout.md is written by the desktop tools, which this build leaves out";
#endif
    const std::string page = readFile(kDocs + "/layout.md");
    ASSERT_FALSE(page.empty());
    EXPECT_NE(page.find("origin at the **lower\nleft** of the parent"), std::string::npos);
    EXPECT_NE(page.find("| `fontsize` | int | 30 |"), std::string::npos);  // button's default
    EXPECT_NE(page.find("| `rect` | rect | none | required |"), std::string::npos);
    registerClientSubsystems();
    const std::vector<const LayoutElementSpec*> elements = LayoutElementTable::elements();
    const size_t count = elements.size();
    EXPECT_GE(count, 13u);
    for (size_t e = 0; e < count; ++e) {
        const LayoutElementSpec* element = elements[e];
        const char* name = element->name;
        const size_t at = page.find(std::string("### `<") + name + ">`");
        ASSERT_NE(at, std::string::npos) << name;
        const size_t end = page.find("### ", at + 4);
        const std::string section = page.substr(at, end == std::string::npos ? std::string::npos : end - at);
        for (size_t i = 0; i < element->attributeCount; ++i) {
            if (!*element->attributes[i].name) continue;
            EXPECT_NE(section.find(std::string("| `") + element->attributes[i].name + "` |"),
                      std::string::npos)
                << name << "." << element->attributes[i].name;
        }
    }
}

}  // namespace
