-- The debugger tests' game: screen 900 of the demo layout, a tap handler that calls a local
-- function, a handler that fails, and a function scheduled every frame that calls a module. Lines
-- the tests stop at carry a "@name" marker.
local scene = Director:instance():getRunningScene()
scene:removeAllChildrenWithCleanup(true)
local desktop = XDesktop:Create()
scene:addChild(desktop)
local parser = CXmlParser:new()
assert(parser:LoadXmlFile("download/window.xml", TIXML_ENCODING_UTF8), "no layout file")
local element = assert(parser:GetNodeByProp("id", "900"), "no screen 900")
local screen = XMainWnd:create()
desktop:addChild(screen)
g_WndSysHelper:CreateMainWndProperty(screen, element)
local child = element:FirstChildElement()
while child do
    g_WndSysHelper:CreateXWindow(screen, child)
    child = child:NextSiblingElement()
end
parser:delete()

local play = tolua.cast(screen:FindWindowByID(2), "XButton")
local reset = tolua.cast(screen:FindWindowByID(3), "XButton")
local state = {taps = 0, name = "fixture", list = {10, 20, 30}, button = play}

local function add(a, b)
    local sum = a + b -- @sum
    return sum
end

play:registerScriptTapHandler(function()
    local before = state.taps -- @tap
    state.taps = add(before, 1) -- @call
    print("fixture: tapped " .. state.taps) -- @print
end)
reset:registerScriptTapHandler(function()
    local broken = nil
    print("fixture: reset " .. broken.field) -- @broken
end)

ticks = 0
Director:instance():getScheduler():scheduleScriptFunc(function()
    ticks = ticks + 1 -- @sched
    package.loaded["lua.dbg_helper"].tick(ticks)
    if ticks % 100 == 0 then print("fixture: tick " .. ticks) end
end, 0, false)
require("lua.dbg_helper")
print("fixture: ready") -- @ready
