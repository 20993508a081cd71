-- A game script written against the language-server annotations (docs/lua-annotations): an
-- editor with a Lua language server checks these calls and types; the test parses it.
---@type Scene
local scene = Director:instance():getRunningScene()
local desktop = XDesktop:Create()
scene:addChild(desktop)

local title = LabelTTF:create("Sample", "DejaVuSans.ttf", 24)
title:setPosition(Point(120, 40))
title:setAnchorPoint(Point(0, 0))
scene:addChild(title, 1, 7)

---@param dt number
local function tick(dt)
    title:setString(string.format("%.3f", dt))
end
local entry = Director:instance():getScheduler():scheduleScriptFunc(tick, 0, false)

local screen = XMainWnd:create()
desktop:addChild(screen)
local button = tolua.cast(screen:FindWindowByID(2), "XButton")
if button then
    button:registerScriptTapHandler(function() print("tapped") end)
end
NotificationCenter:instance():registerScriptObserver(screen, function(object, name)
    Director:instance():getScheduler():unscheduleScriptEntry(entry)
end, "layout_reloaded")
