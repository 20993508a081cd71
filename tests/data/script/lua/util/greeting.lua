-- A module found through the resource search paths.
local M = {}
function M.greet(name) return "hello " .. name end
return M
