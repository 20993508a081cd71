-- A script that fails while running, two calls deep.
local function inner() error("broken on purpose") end
local function outer() inner() end
outer()
