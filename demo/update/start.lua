-- The demo's start script. It is not part of the client's own resources: the demo update server
-- delivers it inside the resource archive, and the client runs it once the channel login is
-- accepted. It shows screen 950 from the archive's layout, prints one line on its first frame and,
-- when the demo runs headless, ends the client a few frames later.
local scene = Scene:create()
local desktop = XDesktop:Create()
scene:addChild(desktop)

local parser = CXmlParser:new()
assert(parser:LoadXmlFile("download/start.xml", TIXML_ENCODING_UTF8), "no start layout")
local element = parser:GetNodeByProp("id", "950")
local screen = XMainWnd:create()
desktop:addChild(screen)
g_WndSysHelper:CreateMainWndProperty(screen, element)
local child = element:FirstChildElement()
while child do
    g_WndSysHelper:CreateXWindow(screen, child)
    child = child:NextSiblingElement()
end
parser:delete()
Director:instance():replaceScene(scene)
print("start: screen " .. screen:getTag() .. " with " .. screen:getChildrenCount() .. " windows")

-- The demo command writes true here for a headless run.
local END_AFTER_START = false
local scheduler = Director:instance():getScheduler()
local frames, entry = 0, nil
entry = scheduler:scheduleScriptFunc(function()
    frames = frames + 1
    if frames == 1 then
        CStartupStages:reach("start")
        print("start: first frame")
    end
    if frames == 10 then
        scheduler:unscheduleScriptEntry(entry)
        if END_AFTER_START then Director:instance():endDirector() end
    end
end, 0, false)
