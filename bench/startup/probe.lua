-- Run by bench/startup/measure.sh inside the client: prints the wall clock at the first frame,
-- the resident set size now, after building a screen of 1,000 windows, and the CPU time per frame
-- over 300 frames of the demo's showcase.
local function now_ns()
    local p = io.popen("date +%s%N")
    local t = p:read("*l")
    p:close()
    return t
end
local function rss_kb()
    for line in io.lines("/proc/self/status") do
        local kb = line:match("^VmRSS:%s+(%d+)")
        if kb then return tonumber(kb) end
    end
end
print("probe first_frame_ns " .. now_ns())
print("probe idle_rss_kb " .. rss_kb())

local mode = os.getenv("PROBE_MODE") or ""
if mode == "windows" then
    local scene = Director:instance():getRunningScene()
    local desktop = XDesktop:GetInstance() or XDesktop:Create()
    if desktop:getParent() == nil then scene:addChild(desktop) end
    local parts = {'<windows><screen id="1" rect="0,0,1280,720">'}
    for g = 0, 39 do
        parts[#parts + 1] = string.format('<container id="%d" rect="%d,%d,30,30" caption="group">', g + 1, (g % 8) * 150, math.floor(g / 8) * 140)
        for c = 0, 23 do
            parts[#parts + 1] = string.format('<container id="%d" rect="%d,%d,5,5" caption="w"/>', c + 1, c, c)
        end
        parts[#parts + 1] = '</container>'
    end
    parts[#parts + 1] = '</screen></windows>'
    local parser = CXmlParser:new()
    assert(parser:Parse(table.concat(parts), TIXML_ENCODING_UTF8))
    local element = parser:GetNodeByProp("id", "1")
    local screen = XMainWnd:create()
    desktop:addChild(screen)
    g_WndSysHelper:CreateMainWndProperty(screen, element)
    local child = element:FirstChildElement()
    local count = 1
    while child do
        local w = g_WndSysHelper:CreateXWindow(screen, child)
        count = count + 1 + w:getChildrenCount()
        child = child:NextSiblingElement()
    end
    parser:delete()
    collectgarbage()
    print("probe windows " .. count .. " rss_kb " .. rss_kb())
elseif mode == "cpu" then
    dofile(os.getenv("PROBE_SHOWCASE"))
    local frames, startClock = 0, nil
    Director:instance():getScheduler():scheduleScriptFunc(function()
        frames = frames + 1
        if frames == 60 then startClock = os.clock() end
        if frames == 360 then
            print(string.format("probe cpu_ms_per_frame %.3f", (os.clock() - startClock) * 1000 / 300))
        end
    end, 0, false)
end
