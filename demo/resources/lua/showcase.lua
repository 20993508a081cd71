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

-- Text widgets: the name and password fields come from the layout; the notice is rich text whose
-- segments carry properties, and a tap on one reports it.
local notice = tolua.cast(screen:FindWindowByID(22), "XLabelEx")
if notice then
    notice:parserString('<notice>'
        .. '<text value="公告 Notice: " size="24" color="255,220,120"/>'
        .. '<text value="the server restarts at 03:00, " color="255,255,255"/>'
        .. '<text value="详情 details" color="120,200,255" pr="notice:details"/>'
        .. '<text value=" · " color="255,255,255"/>'
        .. '<text value="反馈 feedback" color="120,255,160" pr="notice:feedback"/>'
        .. '</notice>')
    screen:registerScriptTouchHandler(function(event, x, y)
        if event ~= "ended" then return end
        local property = notice:getProperty(x, y)
        if property ~= "" then print("showcase: notice segment " .. property) end
    end)
end
