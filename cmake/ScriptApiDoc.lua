-- tolua++5.1 -L file that writes, for the package it reads, two references for scripters; the
-- generated C++ is thrown away:
--  * SCRIPT_API_DOC: the package's part of the script API reference (Markdown): each class with its
--    base and description, its functions as Lua calls (static ones on the class table,
--    `Sprite:create(file)`; methods on an object, `sprite:setFlipX(flip)`), Lua argument and result
--    types, each with its description; then the package's globals and constants;
--  * SCRIPT_API_ANNOTATIONS: Lua language-server annotations of the same (---@class, ---@field,
--    ---@param, ---@return, ---@overload for the other call forms), a file an editor loads as a
--    library so it completes and checks game scripts against the binding.
-- Descriptions come from the .pkg sources: the `//` comment lines right above a declaration (no
-- blank line between) describe it; above a class, the class. Getters and setters without one get
-- a description made from their name. The interpreter's state argument (lua_State*) is filled in by
-- the binding and not shown; functions a package's own Lua code removes at load are left out.

-- C++ types as Lua sees them.
local INTEGER = {
    int = true, short = true, long = true, char = true, size_t = true, uint8_t = true,
    int16_t = true, uint32_t = true, int32_t = true, unsigned = true,
}
local NUMBER = { float = true, double = true, uint64_t = true, int64_t = true, lua_Number = true }

local function luaType(item)
    local t = (item.type or ""):gsub("^const%s+", ""):gsub("^::", ""):gsub("^engine::", "")
    local ptr = item.ptr or ""
    if t == "char" and ptr == "*" then return "string" end
    if t:match("^char%s*%*$") or t == "std::string" or t == "string" or t == "LPCSTR" then return "string" end
    if t == "ScriptFunction" then return "function" end
    if t == "lua_Object" then return "any" end
    if t == "void" and ptr == "" then return nil end
    if t == "" then return nil end
    if t == "bool" then return "boolean" end
    if INTEGER[t] then return "integer" end
    if NUMBER[t] then return "number" end
    if t == "vector<string>" or t == "std::vector<std::string>" then return "string[]" end
    return t
end

-- A receiver's name for a class: XButton -> button, CGlobalClient -> globalClient, Node -> node.
local function receiver(class)
    local name = class:gsub("^[XCIU](%u%l)", "%1")
    return name:sub(1, 1):lower() .. name:sub(2)
end

-- Descriptions and static marks read from the .pkg sources -------------------------------------

local descriptions, statics, classDescriptions, removed, handlerTypes = {}, {}, {}, {}, {}

local function trim(s) return (s:gsub("^%s+", ""):gsub("%s+$", "")) end

local function readPkg(path, seen)
    if seen[path] then return end
    seen[path] = true
    local file = io.open(path, "r")
    if not file then return end
    local dir = path:match("^(.*)/[^/]*$") or "."
    local class, pending, statement, inCode, inEnum = nil, {}, "", false, false
    for line in file:lines() do
        local text = trim(line)
        local include = text:match('^%$pfile%s+"([^"]+)"')
        if include then
            readPkg(include:sub(1, 1) == "/" and include or (dir .. "/" .. include), seen)
        elseif text:match("^%$%[") then
            inCode = true
        elseif text:match("^%$%]") then
            inCode = false
        elseif inCode then
            local gone = text:match("^([%w_]+)%s*=%s*nil")
            if gone then removed["." .. gone] = true end
        elseif text == "" or text:match("^%$") then
            pending = {}
        elseif statement == "" and text:match("^//") then
            pending[#pending + 1] = trim(text:gsub("^//+", ""))
        elseif text:match("^#define") then
            local name = text:match("^#define%s+([%w_]+)")
            if name and #pending > 0 then descriptions[(class or "") .. "." .. name] = table.concat(pending, " ") end
            pending = {}
        elseif inEnum then
            if text:match("}") then inEnum, statement = false, "" end
            pending = {}
        elseif text:match("^enum") then
            if not text:match("}") then inEnum = true end
            pending = {}
        elseif not class and text:match("^class%s") then
            class = text:match("^class%s+([%w_]+)")
            if #pending > 0 then classDescriptions[class] = table.concat(pending, " ") end
            pending = {}
        elseif text:match("^}") then
            class, pending, statement = nil, {}, ""
        else
            statement = statement .. " " .. trim(text:gsub("//.*$", ""))
            if statement:find("[;{]") then
                local s = trim(statement)
                local lname = s:match("@%s*([%w_]+)%s*%(") or s:match("([%w_~]+)%s*%(")
                if s:match("operator") then lname = nil end
                if not lname then lname = s:match("([%w_]+)%s*;$") end  -- a variable
                if lname and class and lname == class then lname = "new" end
                if lname then
                    local key = (class or "") .. "." .. lname
                    local prose = {}
                    for _, comment in ipairs(pending) do
                        local signature = comment:match("^handler(%b().*)$")
                        if signature then
                            if not handlerTypes[key] then handlerTypes[key] = "fun" .. signature end
                        else
                            prose[#prose + 1] = comment
                        end
                    end
                    pending = prose
                    if #pending > 0 and not descriptions[key] then descriptions[key] = table.concat(pending, " ") end
                    if s:match("^static%s") then statics[key] = true end
                end
                statement, pending = "", {}
            end
        end
    end
    file:close()
end

-- "getAnimationInterval" -> "the animation interval".
local function words(name)
    local spaced = name:gsub("(%l)(%u)", "%1 %2"):gsub("(%u)(%u%l)", "%1 %2")
    return spaced:lower()
end

local function describeByName(lname, returns)
    local rest = lname:match("^[gG]et(%u.*)$")
    if rest and returns then return "Returns the " .. words(rest) .. "." end
    rest = lname:match("^[sS]et(%u.*)$")
    if rest then return "Sets the " .. words(rest) .. "." end
    rest = lname:match("^[iI]s(%u.*)$")
    if rest and returns then return "Whether it is " .. words(rest) .. "." end
    return nil
end

-- The package model -------------------------------------------------------------------------------

local OPERATORS = {
    [".add"] = "+", [".sub"] = "-", [".mul"] = "*", [".div"] = "/", [".eq"] = "==", [".lt"] = "<",
    [".le"] = "<=", [".unm"] = "-",
}
local LUALS_OPERATORS = { [".add"] = "add", [".sub"] = "sub", [".mul"] = "mul", [".div"] = "div", [".unm"] = "unm" }

local function collect(container, out)
    local i = 1
    while container[i] do
        local item = container[i]
        local mt = getmetatable(item)
        if mt == classClass then
            out.classes[#out.classes + 1] = item
        elseif mt == classOperator then
            out.operators[#out.operators + 1] = item
        elseif mt == classFunction then
            out.functions[#out.functions + 1] = item
        elseif mt == classVariable then
            out.variables[#out.variables + 1] = item
        elseif mt == classEnumerate then
            local j = 1
            while item.lnames and item.lnames[j] do
                out.constants[#out.constants + 1] = item.lnames[j]
                j = j + 1
            end
        elseif mt == classDefine then
            out.constants[#out.constants + 1] = item.lname or item.name
        elseif mt == classModule or mt == classNamespace then
            collect(item, out)
        end
        i = i + 1
    end
end

local function members(container)
    local out = { classes = {}, functions = {}, operators = {}, variables = {}, constants = {} }
    collect(container, out)
    return out
end

-- Script-visible arguments of a function: name, Lua type, default. A handler's type is the
-- signature its description gives ("handler(event: string, x: number): boolean"), when it does.
local currentClass = nil
local function arguments(f)
    local list = {}
    local i = 1
    while f.args and f.args[i] do
        local a = f.args[i]
        if a.type ~= "lua_State" and a.type ~= "void" and not (a.type or ""):match("^lua_State") then
            local name = a.name
            if not name or name == "" then name = "arg" .. i end
            if name == "end" or name == "function" or name == "local" then name = name .. "_" end
            local t = luaType(a) or "any"
            if t == "function" then t = handlerTypes[(currentClass or "") .. "." .. f.lname] or t end
            list[#list + 1] = { name = name, type = t, default = (a.def ~= "" and a.def) or nil }
        end
        i = i + 1
    end
    return list
end

local function isStatic(className, f)
    return statics[className .. "." .. f.lname] or (f.mod or ""):find("static") ~= nil
end

-- Groups a class's functions by script name, keeping the order of the first form.
local function byName(functions, className)
    local names, forms = {}, {}
    for _, f in ipairs(functions) do
        local lname = f.lname
        if lname ~= "new_local" and lname ~= ".call" and not removed[(className or "") .. "." .. lname] then
            if not forms[lname] then
                names[#names + 1] = lname
                forms[lname] = {}
            end
            table.insert(forms[lname], f)
        end
    end
    return names, forms
end

-- Bases by class name, for descriptions of overrides (filled before writing).
local bases = {}

local function inherited(className, lname)
    local seen = {}
    local name = className and bases[className]
    while name and not seen[name] do
        seen[name] = true
        local text = descriptions[name .. "." .. lname]
        if text then return text end
        name = bases[name]
    end
    return nil
end

local function description(className, lname, f)
    return descriptions[(className or "") .. "." .. lname] or inherited(className, lname)
        or (lname == "new" and ("Makes a " .. className .. "; it lives until delete()."))
        or (lname == "delete" and "Destroys the object now.")
        or describeByName(lname, luaType(f))
end

-- Markdown ---------------------------------------------------------------------------------------

local md = {}
local function put(s) md[#md + 1] = s end

local function argText(args)
    local parts = {}
    for _, a in ipairs(args) do
        parts[#parts + 1] = a.name .. (a.default and (" = " .. a.default) or "")
    end
    return table.concat(parts, ", ")
end

local function typedArgs(args)
    local parts = {}
    for _, a in ipairs(args) do parts[#parts + 1] = "`" .. a.name .. "`: " .. a.type end
    return table.concat(parts, ", ")
end

local function callText(className, f)
    local args = arguments(f)
    local call
    if not className then
        call = f.lname .. "(" .. argText(args) .. ")"
    elseif f.lname == "new" then
        call = className .. ":new(" .. argText(args) .. ")"
    elseif isStatic(className, f) then
        call = className .. ":" .. f.lname .. "(" .. argText(args) .. ")"
    else
        call = receiver(className) .. ":" .. f.lname .. "(" .. argText(args) .. ")"
    end
    local result = f.lname == "new" and className or luaType(f)
    local line = "`" .. call .. "`"
    if result then line = line .. " → " .. result end
    if #args > 0 then line = line .. " (" .. typedArgs(args) .. ")" end
    return line
end

local function writeFunctions(className, functions)
    currentClass = className
    local names, forms = byName(functions, className)
    for _, lname in ipairs(names) do
        local fs = forms[lname]
        local text = description(className, lname, fs[1])
        local first = "- " .. callText(className, fs[1])
        if lname == "new" then
            text = (text or ("Makes a " .. className .. ".")) .. " `" .. className .. ":new_local` and `"
                .. className .. "(args)` take the same arguments and make one the collector deletes."
        end
        put(first .. (text and (": " .. text) or ""))
        for k = 2, #fs do put("  - or " .. callText(className, fs[k])) end
    end
end

local function variableAccess(v)
    return ((v.mod or ""):find("const") or (v.type or ""):find("^const")) and "read only" or "read, write"
end

local function writeMarkdown(root)
    put("## Package " .. flags.n)
    put("")
    local list = {}
    for _, class in ipairs(root.classes) do list[#list + 1] = "[" .. class.lname .. "](#" .. class.lname:lower() .. ")" end
    put("Classes: " .. table.concat(list, ", ") .. ".")
    put("")
    for _, class in ipairs(root.classes) do
        local c = members(class)
        put("### " .. class.lname)
        put("")
        local base = (class.btype and class.btype ~= "") and ("Base: `" .. class.btype .. "`.") or "No base class."
        put(base .. (classDescriptions[class.lname] and (" " .. classDescriptions[class.lname]) or ""))
        put("")
        writeFunctions(class.lname, c.functions)
        for _, op in ipairs(c.operators) do
            local args = arguments(op)
            local symbol = OPERATORS[op.lname]
            if symbol then
                local other = args[1] and args[1].type or ""
                put("- `a " .. symbol .. " b` → " .. (luaType(op) or "?") .. " (`b`: " .. other .. ")")
            end
        end
        for _, v in ipairs(c.variables) do
            local text = descriptions[class.lname .. "." .. v.lname]
            put("- field `" .. v.lname .. "`: " .. (luaType(v) or "?") .. " (" .. variableAccess(v) .. ")" .. (text and (": " .. text) or ""))
        end
        if #c.constants > 0 then put("- constants `" .. class.lname .. "." .. table.concat(c.constants, "`, `" .. class.lname .. ".") .. "`") end
        put("")
    end
    if #root.variables > 0 then
        put("### Global variables")
        put("")
        for _, v in ipairs(root.variables) do
            local text = descriptions["." .. v.lname]
            put("- `" .. v.lname .. "`: " .. (luaType(v) or "?") .. (text and (": " .. text) or ""))
        end
        put("")
    end
    local names = byName(root.functions, nil)
    if #names > 0 then
        put("### Global functions")
        put("")
        writeFunctions(nil, root.functions)
        put("")
    end
    if #root.constants > 0 then
        put("### Global constants (numbers)")
        put("")
        put("`" .. table.concat(root.constants, "`, `") .. "`")
        put("")
    end
end

-- Language-server annotations ----------------------------------------------------------------------

local ann = {}
local function emit(s) ann[#ann + 1] = s end

local function funType(className, f, static)
    local parts = {}
    if className and not static then parts[1] = "self: " .. className end
    for _, a in ipairs(arguments(f)) do
        parts[#parts + 1] = a.name .. (a.default and "?" or "") .. ": " .. a.type
    end
    local result = (f.lname == "new" and className) or luaType(f)
    return "fun(" .. table.concat(parts, ", ") .. ")" .. (result and (": " .. result) or "")
end

local function emitFunction(className, lname, fs)
    currentClass = className
    local f = fs[1]
    local ctor = lname == "new" or lname == "new_local"
    local static = className and (ctor or isStatic(className, f))
    local text = description(className, lname, f)
    if text then emit("---" .. text) end
    local args = arguments(f)
    for _, a in ipairs(args) do
        emit("---@param " .. a.name .. (a.default and "?" or "") .. " " .. a.type)
    end
    local result = ctor and className or luaType(f)
    if result then emit("---@return " .. result) end
    for k = 2, #fs do emit("---@overload " .. funType(className, fs[k], static)) end
    local names = {}
    for _, a in ipairs(args) do names[#names + 1] = a.name end
    local head = className and (className .. ":" .. lname) or lname
    emit("function " .. head .. "(" .. table.concat(names, ", ") .. ") end")
    emit("")
end

local function writeAnnotations(root)
    emit("---@meta")
    emit("-- Lua language-server annotations of the " .. flags.n .. " script binding, generated at build time.")
    emit("")
    for _, class in ipairs(root.classes) do
        local c = members(class)
        local name = class.lname
        if classDescriptions[name] then emit("---" .. classDescriptions[name]) end
        emit("---@class " .. name .. ((class.btype and class.btype ~= "") and (" : " .. class.btype) or ""))
        for _, v in ipairs(c.variables) do emit("---@field " .. v.lname .. " " .. (luaType(v) or "any")) end
        for _, constant in ipairs(c.constants) do emit("---@field " .. constant .. " integer") end
        for _, op in ipairs(c.operators) do
            local kind = LUALS_OPERATORS[op.lname]
            local args = arguments(op)
            if kind then emit("---@operator " .. kind .. "(" .. (args[1] and args[1].type or "") .. "): " .. (luaType(op) or "any")) end
        end
        local names, forms = byName(c.functions, name)
        if forms.new then
            for _, f in ipairs(forms.new) do emit("---@overload " .. funType(name, f, true)) end
        end
        emit(name .. " = {}")
        emit("")
        for _, lname in ipairs(names) do emitFunction(name, lname, forms[lname]) end
        if forms.new then
            emitFunction(name, "new_local", forms.new)
        end
    end
    for _, v in ipairs(root.variables) do
        local text = descriptions["." .. v.lname]
        if text then emit("---" .. text) end
        emit("---@type " .. (luaType(v) or "any"))
        emit(v.lname .. " = nil")
        emit("")
    end
    local names, forms = byName(root.functions, nil)
    for _, lname in ipairs(names) do emitFunction(nil, lname, forms[lname]) end
    for _, constant in ipairs(root.constants) do
        emit("---@type integer")
        emit(constant .. " = 0")
    end
end

local function write(path, lines)
    if not path or path == "" then return end
    local file = assert(io.open(path, "w"))
    file:write(table.concat(lines, "\n"), "\n")
    file:close()
end

function post_output_hook(package)
    readPkg(flags.f, {})
    local root = members(package)
    for _, class in ipairs(root.classes) do
        if class.btype and class.btype ~= "" then bases[class.lname] = class.btype end
    end
    writeMarkdown(root)
    writeAnnotations(root)
    write(os.getenv("SCRIPT_API_DOC"), md)
    write(os.getenv("SCRIPT_API_ANNOTATIONS"), ann)
end
