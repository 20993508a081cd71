-- Pushes script-tracked native globals to Lua; they are destroyed at process exit, after the script
-- engine's own statics.
local manager = g_GlobalClient:GetWndMgr()
print("window manager " .. tostring(manager ~= nil))
