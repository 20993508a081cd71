-- The demo's showcase, run by scripts/run-demo inside the client: a desktop on the running scene,
-- screen 900 built from download/window.xml through the builder, and a title in Latin and Chinese.
local scene = Director:instance():getRunningScene()
local desktop = XDesktop:GetInstance() or XDesktop:Create()
if desktop:getParent() == nil then
    scene:addChild(desktop)
end

local parser = CXmlParser:new()
assert(parser:LoadXmlFile("download/window.xml", TIXML_ENCODING_UTF8), "no layout file")
local element = parser:GetNodeByProp("id", "900")
local screen = XMainWnd:create()
desktop:addChild(screen)
g_WndSysHelper:CreateMainWndProperty(screen, element)
local child = element:FirstChildElement()
while child do
    g_WndSysHelper:CreateXWindow(screen, child)
    child = child:NextSiblingElement()
end
parser:delete()

local title = LabelTTF:create("Velmora client core · 客户端演示", "Marker Felt", 40)
title:setPosition(Point(640, 660))
scene:addChild(title)
print("showcase: screen " .. screen:getTag() .. " with " .. screen:getChildrenCount() .. " windows")
