-- A module of the debugger tests' game; the reload test saves a second version over it.
local M = {}
local version = 1

function M.tick(n)
    M.last = n + version -- @tick
    M.count = (M.count or 0) + 1 -- @count
end

function M.never()
    return "never called" -- @never
end

return M
