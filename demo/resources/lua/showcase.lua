-- The demo's showcase, run with --run-lua inside the client: a desktop on the running scene,
-- screen 900 built from download/window.xml through the builder, a rating row made by the script,
-- and a title in Latin and Chinese. "Play" advances the bar, the rating and the tap count; "Reset"
-- clears them; "Hard" selects the third radio.
-- The showcase takes the place of the start-up flow: what the running scene holds (the splash with
-- its pending steps) goes.
local scene = Director:instance():getRunningScene()
scene:removeAllChildrenWithCleanup(true)
local desktop = XDesktop:Create()
scene:addChild(desktop)

-- The layout file is read once; each screen is built from its element through the builder.
local parser = CXmlParser:new()
assert(parser:LoadXmlFile("download/window.xml", TIXML_ENCODING_UTF8), "no layout file")
local function buildScreen(id)
    local element = assert(parser:GetNodeByProp("id", tostring(id)), "no screen " .. id)
    local built = XMainWnd:create()
    desktop:addChild(built)
    g_WndSysHelper:CreateMainWndProperty(built, element)
    local child = element:FirstChildElement()
    while child do
        g_WndSysHelper:CreateXWindow(built, child)
        child = child:NextSiblingElement()
    end
    return built
end
local screen = buildScreen(900)

-- The widgets from the layout file, looked up by id. A layout reload (F5, --watch) replaces them:
-- the old script values die ("invalid 'self' ... replaced by a layout reload"), so the script looks
-- them up again when "layout_reloaded" is posted for its screen. Tap handlers move to the new
-- widgets by themselves; what the script did to the widgets (texts, values) it does again.
local w = {}
local function fetch()
    w.play = tolua.cast(screen:FindWindowByID(2), "XButton")
    w.reset = tolua.cast(screen:FindWindowByID(3), "XButton")
    w.hard = tolua.cast(screen:FindWindowByID(4), "XButton")
    w.count = tolua.cast(screen:FindWindowByID(10), "XLabel")
    w.radios = tolua.cast(screen:FindWindowByID(12), "XRadios")
    w.bar = tolua.cast(screen:FindWindowByID(13), "XProgressbar")
end
fetch()

local rating = XGrade:create()
rating:SetGradeImages("img/star_full.png", "img/star_empty.png")
rating:SetItemSize(32, 32)
rating:SetItemSpace(8)
rating:SetWindowPos(Rect(360, 172, 240, 32))
screen:addChild(rating, 1, 14)
rating:SetGrade(0)

local taps = 0
local function show()
    if w.count then w.count:SetWindowText("Taps: " .. taps) end
    if w.bar then w.bar:SetCurValue(taps * 25) end
    rating:SetGrade(math.min(taps, 5))
end
w.play:registerScriptTapHandler(function()
    taps = taps + 1
    show()
    print("showcase: play tapped " .. taps .. ", bar " .. w.bar:GetWindowText())
end)
w.reset:registerScriptTapHandler(function()
    taps = 0
    show()
    print("showcase: reset")
end)
local hardPicked = false
local function pickHard()
    w.radios:SetButtonState(1, w.radios:GetIsSelected())
    w.radios:SetButtonState(0, 2)
end
w.hard:registerScriptTapHandler(function()
    pickHard()
    hardPicked = true
    print("showcase: radio " .. w.radios:GetIsSelected() .. " selected")
end)

local title = LabelTTF:create("Velmora client core · 客户端演示", "Marker Felt", 40)
title:setPosition(Point(640, 660))
scene:addChild(title)
print("showcase: screen " .. screen:getTag() .. " with " .. screen:getChildrenCount() .. " windows")

-- Screen 901: the scrolling containers beside the showcase. Taps on the list's buttons and on the
-- boxes of the grid at its end are printed, with the page the page view shows.
do
    local containers = buildScreen(901)
    containers:setTrans(true)  -- touches between its widgets reach screen 900

    local list = tolua.cast(containers:FindWindowByID(1), "XSuperScrollView")
    local pages = tolua.cast(containers:FindWindowByID(2), "XPage")
    local grid = tolua.cast(list:FindWindowByID(50), "XViewBoxs")
    list:gotoTop()
    for id = 101, 120 do
        list:FindWindowByID(id):registerScriptTapHandler(function()
            print("showcase: item " .. (id - 100) .. " tapped")
        end)
    end
    for tag = 0, 7 do
        grid:getBox(tag):registerScriptTapHandler(function()
            print("showcase: box " .. tag .. " tapped, page " .. pages:getCurrPage() .. " of " .. pages:getMaxPage())
        end)
    end
    print("showcase: list " .. list:getContentSize().height .. " high, " .. pages:getMaxPage() .. " pages")
end

-- Text widgets: the name and password fields come from the layout; the notice is rich text whose
-- segments carry properties, and a tap on one reports it.
local function fillNotice()
    local notice = tolua.cast(screen:FindWindowByID(22), "XLabelEx")
    if not notice then return nil end
    notice:parserString('<notice>'
        .. '<text value="公告 Notice: " size="24" color="255,220,120"/>'
        .. '<text value="the server restarts at 03:00, " color="255,255,255"/>'
        .. '<text value="详情 details" color="120,200,255" pr="notice:details"/>'
        .. '<text value=" · " color="255,255,255"/>'
        .. '<text value="反馈 feedback" color="120,255,160" pr="notice:feedback"/>'
        .. '</notice>')
    return notice
end
if fillNotice() then
    screen:registerScriptTouchHandler(function(event, x, y)
        if event ~= "ended" then return end
        local notice = tolua.cast(screen:FindWindowByID(22), "XLabelEx")
        local property = notice and notice:getProperty(x, y) or ""
        if property ~= "" then print("showcase: notice segment " .. property) end
    end)
end

-- The worked example of a layout reload: the screen object stays, its widgets from the file are
-- new. Look them up again and put back what the script had set on them.
NotificationCenter:instance():registerScriptObserver(screen, function(object)
    if object ~= screen then return end
    fetch()
    show()
    if hardPicked then pickHard() end
    fillNotice()
    print("showcase: layout reloaded, " .. taps .. " taps kept")
end, "layout_reloaded")

parser:delete()
