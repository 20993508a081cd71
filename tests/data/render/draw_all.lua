-- Draws one of each kind the renderer handles: sprites (upright, flipped, scaled, turned by a
-- quarter and by a little, several far bigger than their picture), labels in Latin and Chinese,
-- a screen built from a layout (general windows, which scripts cannot make, are drawn by
-- render_smoke), and nodes given values no frame can show. Run by scripts/smoke-draw on the
-- release host at phone frame sizes.
local scene = Director:instance():getRunningScene()
local desktop = XDesktop:GetInstance() or XDesktop:Create()
if desktop:getParent() == nil then
    scene:addChild(desktop)
end

local layout = [[
<windows>
    <screen id="900" rect="0,0,1280,720" caption="smoke">
        <container id="1" rect="40,40,800,480" src="img/panel.png"/>
        <container id="2" rect="80,80,160,48" src="img/button.png" zorder="1"/>
    </screen>
</windows>]]
local parser = CXmlParser:new()
assert(parser:Parse(layout, TIXML_ENCODING_UTF8), "layout does not parse")
local element = parser:GetNodeByProp("id", "900")
local screen = XMainWnd:create()
desktop:addChild(screen)
g_WndSysHelper:CreateMainWndProperty(screen, element)
local child = element:FirstChildElement()
while child do
    assert(g_WndSysHelper:CreateXWindow(screen, child), "layout does not build")
    child = child:NextSiblingElement()
end
parser:delete()

local function sprite(x, y)
    local s = Sprite:create("img/panel.png")
    s:setPosition(x, y)
    scene:addChild(s)
    return s
end
sprite(640, 360)
sprite(300, 200):setFlipX(true)
sprite(900, 500):setScale(2.5)
local turned = sprite(640, 360)
turned:setRotation(20)
turned:setScale(1.8)
local quarter = sprite(640, 360)
quarter:setRotation(90)
quarter:setScale(2.5)
local slight = sprite(640, 360)
slight:setRotation(0.3)
slight:setScale(2.5)
local small = sprite(1100, 100)
small:setScale(0.3)
small:setFlipY(true)

for i = 0, 5 do
    local label = LabelTTF:create("Velmora · 客户端 " .. i, "Marker Felt", 24 + i * 8)
    label:setPosition(Point(200 + i * 150, 650 - i * 40))
    scene:addChild(label)
end
-- Values no frame can show (what `cur / max` gives when max is 0, positions and scales far past
-- any frame): those nodes are left out of the frames that follow, which must still be drawn.
local hostile = {
    function(s) s:setScale(0 / 0) end,
    function(s) s:setScale(1 / 0) end,
    function(s) s:setScaleX(0 / 0) end,
    function(s) s:setScaleY(-1 / 0) end,
    function(s) s:setPosition(Point(0 / 0, 100)) end,
    function(s) s:setRotation(0 / 0) end,
    function(s) s:setAnchorPoint(Point(0 / 0, 0)) end,
    function(s) s:setPosition(Point(1e10, 100)) end,
    function(s) s:setRotation(90); s:setPosition(Point(1e10, 100)) end,
    function(s) s:setRotation(20); s:setPosition(Point(-3e9, 3e9)) end,
    function(s) s:setScale(1e30) end,
    function(s) s:setRotation(90); s:setScale(1e12) end,
    function(s) s:runAction(ScaleTo:create(0.01, 0 / 0)) end,
    -- Huge (the picture 800 000 pixels wide) but placeable: drawn, cut to the frame.
    function(s) s:setScale(1e3) end,
    function(s) s:setRotation(20); s:setScale(1e3) end,
    function(s) s:setRotation(90); s:setScale(1e3) end,
}
for _, spoil in ipairs(hostile) do
    local s = sprite(640, 360)
    s:setZOrder(-1)
    spoil(s)
end
local nanWindow = XStaticBitmap:create()
screen:addChild(nanWindow)
nanWindow:SetWindowPos(Rect(0 / 0, 0, 100, 100))
local farWindow = XStaticBitmap:create()
screen:addChild(farWindow)
farWindow:SetBackGroundBitmap(Sprite:create("img/button.png"))
farWindow:SetWindowPos(Rect(1e10, 100, 160, 48))
print("smoke: drawn")
