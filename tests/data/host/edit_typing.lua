-- An edit box with its keyboard open (as after a tap), printing its text whenever it changes, so
-- that a run shows what the scripted input typed into it.
local director = Director:instance()
local edit = XEdit:create()
edit:SetWindowPos(Rect(0, 0, 400, 60))
edit:SetMaxLen(8)
director:getRunningScene():addChild(edit)
edit:onClickTrackNode(true)
local last = nil
director:getScheduler():scheduleScriptFunc(function()
    local text = edit:getString()
    if text ~= last then
        print("edit text [" .. text .. "]")
        last = text
    end
end, 0, false)
