-- Walks the listed script API (ScriptApi.lua) against the interpreter the client's binding built,
-- and makes hostile calls to every listed function. Each check adds a line to `failures`. The runner
-- (ScriptApiTest.cpp) drains the autorelease pool between the steps, so that objects made to die in
-- `prepareDead` are gone.
local M = { failures = {}, dead = {}, keep = {} }
keep = M.keep -- live objects some `live` chunks must keep (the parser owning a node)

local registry = debug.getregistry()
local function fail(fmt, ...)
    local line = string.format(fmt, ...)
    if #line > 400 then line = line:sub(1, 400) .. "..." end
    M.failures[#M.failures + 1] = line
end

-- Registration order and the first check of each bound C function, read from the generated source.
-- registered[class] = { names in registration order, index = { name = position }, static = { name = true } }
local function readRegistration(paths)
    local registered = {}
    for _, path in ipairs(paths) do
        local file = assert(io.open(path, "r"))
        local source = file:read("*a")
        file:close()
        local stack, current = {}, nil
        for line in source:gmatch("[^\n]+") do
            local module = line:match('^%s*tolua_beginmodule%(tolua_S,"([^"]*)"%)')
            if module then
                stack[#stack + 1] = module
                current = module
                registered[module] = registered[module] or { index = {}, static = {}, cfunction = {} }
            elseif line:match("^%s*tolua_endmodule%(tolua_S%)") then
                stack[#stack] = nil
                current = stack[#stack]
            else
                local name, cname = line:match('^%s*tolua_function%(tolua_S,"([^"]+)",([%w_]+)%)')
                if name and current then
                    local entry = registered[current]
                    if not entry.index[name] then
                        entry[#entry + 1] = name
                        entry.index[name] = #entry
                    end
                    entry.cfunction[name] = cname
                end
            end
        end
        for _, entry in pairs(registered) do
            for name, cname in pairs(entry.cfunction) do
                local body = source:match("static int " .. cname .. "%(lua_State%* tolua_S%)(.-)\n}")
                if body and body:match("tolua_isusertable%(tolua_S,1,") then entry.static[name] = true end
            end
        end
    end
    return registered
end

local function set(names)
    local s = {}
    for _, n in ipairs(names or {}) do s[n] = true end
    return s
end

function M.checkNames(api, sources)
    local registered = readRegistration(sources)
    for _, class in ipairs(api.classes) do
        local name = class.name
        local cls = rawget(_G, name)
        if type(cls) ~= "table" then
            fail("%s: no class table", name)
        else
            -- Base: the metatable parent is the base's class table (or tolua's common class).
            local expected = class.base and registry[class.base] or registry["tolua_commonclass"]
            if getmetatable(cls) ~= expected then
                fail("%s: base is not %s", name, tostring(class.base or "none"))
            end
            -- Standard entries where listed, and none where not.
            local listed = set(class.functions)
            local std = class.standard
            for _, entry in ipairs({ "new", "new_local", ".call", "delete" }) do
                local wanted = std == true or (std == "nodelete" and entry ~= "delete") or listed[entry]
                local own = type(rawget(cls, entry)) == "function"
                if wanted and not own then fail("%s: no standard '%s'", name, entry) end
                if not wanted and cls[entry] ~= nil then fail("%s: has '%s', which it must not", name, entry) end
            end
            local reg = registered[name] or { index = {}, static = {} }
            local statics = set(class.statics)
            local last = 0
            for _, f in ipairs(class.functions) do
                if type(rawget(cls, f)) ~= "function" then
                    fail("%s: no function '%s'", name, f)
                else
                    local at = reg.index[f]
                    if at and at < last then fail("%s: '%s' registered out of order", name, f) end
                    last = math.max(last, at or 0)
                    if statics[f] and not reg.static[f] then fail("%s: '%s' must be static", name, f) end
                    if not statics[f] and reg.static[f] then fail("%s: '%s' must be called on an object", name, f) end
                end
            end
            for var, access in pairs(class.variables or {}) do
                local get, put = rawget(cls, ".get"), rawget(cls, ".set")
                if not (get and get[var]) then fail("%s: no variable '%s'", name, var) end
                if access == "rw" and not (put and put[var]) then fail("%s: variable '%s' not writable", name, var) end
            end
            for constant, value in pairs(class.constants or {}) do
                if rawget(cls, constant) ~= value then
                    fail("%s.%s is %s, not %s", name, constant, tostring(rawget(cls, constant)), value)
                end
            end
        end
    end
    for constant, value in pairs(api.constants) do
        if rawget(_G, constant) ~= value then
            fail("%s is %s, not %s", constant, tostring(rawget(_G, constant)), value)
        end
    end
    for _, type_name in ipairs(api.typenames) do
        if type(registry[type_name]) ~= "table" then fail("type name '%s' unknown", type_name) end
    end
    for _, scalar in ipairs(api.scalars) do
        if type(registry[scalar]) ~= "table" then fail("scalar type '%s' unknown", scalar) end
    end
    for global, type_name in pairs(api.globals) do
        local value = _G[global]
        if tolua.type(value) ~= type_name then
            fail("%s is a %s, not a %s", global, tolua.type(value), type_name)
        end
    end
end

local function present(class) return type(rawget(_G, class.name)) == "table" end

local function run(code, what)
    local chunk, err = loadstring(code, what)
    if not chunk then return nil, err end
    return pcall(chunk)
end

function M.prepareDead(api, i)
    local class = api.classes[i]
    if not present(class) or not class.dead then return end
    local ok, value = run(class.dead, class.name .. " dead")
    if ok then M.dead[i] = value else fail("%s: dead object not made: %s", class.name, tostring(value)) end
end

local MEGABYTE = string.rep("x", 1024 * 1024)
-- Captions are typeset in full: a 1 MB caption costs seconds per call under the sanitizers, so
-- the functions a class lists as `captions` get 64 KB.
local LONG_CAPTION = string.rep("x", 64 * 1024)
-- Each value fills the first 1 to `arity` arguments (the same value in every position).
local HOSTILE = {
    { "nil", nil, 3 }, { "true", true, 3 }, { "a table", {}, 3 }, { "a function", function() end, 3 },
    { "a huge number", 1e300, 3 }, { "a negative huge number", -1e300, 2 }, { "NaN", 0 / 0, 2 },
    { "infinity", math.huge, 2 }, { "a 1 MB string", MEGABYTE, 2 },
}

local function argumentError(message, f)
    return message:find("error in function '" .. f .. "'.", 1, true) == 1
end

-- Hostile calls on one class: a bad self for every function, a dead self, then bad arguments on a
-- live object. A call may succeed when the value fits (nil for an object pointer, a number that
-- saturates); when it fails, the text must be the binding's own for that function.
function M.hostile(api, i)
    local class = api.classes[i]
    if not present(class) then return end
    local cls = rawget(_G, class.name)
    local statics = set(class.statics)
    local ok, live = true, nil
    if class.live then
        ok, live = run(class.live, class.name .. " live")
        if not ok or live == nil then fail("%s: no live object: %s", class.name, tostring(live)) end
    end
    local dead = M.dead[i]
    local slowText = set(class.captions)
    for _, f in ipairs(class.functions) do
        local fn = rawget(cls, f)
        if type(fn) == "function" then
            -- nil passes tolua's object checks as a null object.
            local nullSelf = "invalid 'self' in function '" .. f .. "'"
            for _, self in ipairs({ { "nil", nil }, { "a number", 7 }, { "a string", "x" }, { "a table", {} } }) do
                local called, message = pcall(fn, self[2])
                message = tostring(message)
                local right = argumentError(message, f) or (self[2] == nil and message == nullSelf)
                if called or not right then
                    fail("%s.%s with %s as self: %s", class.name, f, self[1], called and "no error" or message)
                end
            end
            if dead ~= nil then
                local called, message = pcall(fn, dead)
                message = tostring(message)
                local right = argumentError(message, f) or
                    (not statics[f] and message == nullSelf)
                if called or not right then
                    fail("%s.%s on a dead object: %s", class.name, f, called and "no error" or message)
                end
            end
            if live ~= nil and f ~= "delete" then
                for _, value in ipairs(HOSTILE) do
                    for arity = 1, value[3] do
                        local args = {}
                        local v = value[2]
                        if v == MEGABYTE and slowText[f] then v = LONG_CAPTION end
                        for a = 1, arity do args[a] = v end
                        local called, message = pcall(fn, statics[f] and cls or live, unpack(args, 1, arity))
                        message = tostring(message)
                        -- A failed precondition of the native call is a script assertion
                        -- "Class::function() - reason", raised once the call has returned.
                        local precondition = message:find(class.name .. "::" .. f .. "() - ", 1, true) == 1
                        if not called and not argumentError(message, f) and not precondition then
                            fail("%s.%s with %d x %s: %s", class.name, f, arity, value[1], message)
                        end
                    end
                end
            end
        end
    end
    for var in pairs(class.variables or {}) do
        if live ~= nil then
            local put, message = pcall(function() live[var] = {} end)
            if put or not tostring(message):find("invalid type in variable assignment.", 1, true) then
                fail("%s.%s assigned a table: %s", class.name, var, put and "no error" or tostring(message))
            end
        end
        if dead ~= nil then
            local got, message = pcall(function() return dead[var] end)
            if got or tostring(message) ~= "invalid 'self' in accessing variable '" .. var .. "'" then
                fail("%s.%s read on a dead object: %s", class.name, var, got and "no error" or tostring(message))
            end
        end
    end
end

-- The rows of api.nilTexts, each in a fresh protected call.
function M.nilTexts(api)
    keep.parser = CXmlParser()
    keep.parser:Parse("<r><s id='806'/></r>", TIXML_ENCODING_UTF8)
    fresh = function()
        return HTTPRequest:createWithUrlLua(function() end, "http://127.0.0.1:9/", kHTTPRequestMethodGET)
    end
    kept = function(object, set, get, text, absent)
        object[set](object, text)
        if absent then object[set](object) else object[set](object, nil) end
        return object[get](object)
    end
    for _, row in ipairs(api.nilTexts) do
        local chunk, err = loadstring("return " .. row.code, row.code)
        if not chunk then
            fail("%s: %s", row.code, err)
        else
            local function pack(...) return select("#", ...), ... end
            local total, called, value = pack(pcall(chunk))
            local count = total - 1
            if row.raises then
                local message = tostring(value)
                if called or not message:find(row.raises, 1, true) then
                    fail("%s: wanted the error %q, got %s", row.code, row.raises, called and "no error" or message)
                end
            elseif not called then
                fail("%s: %s", row.code, tostring(value))
            elseif row.size then
                if tolua.type(value) ~= "Size" or value.width ~= row.size[1] or value.height ~= row.size[2] then
                    fail("%s: wanted the size (%s, %s), got %s", row.code, row.size[1], row.size[2], tostring(value))
                end
            else
                local got = count == 0 and "nothing" or tostring(value)
                if got ~= row.returns then fail("%s: wanted %s, got %s", row.code, row.returns, got) end
            end
        end
    end
    fresh, kept = nil, nil
end

return M
