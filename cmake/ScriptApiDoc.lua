-- tolua++5.1 -L file that writes the script API reference (Markdown) of the package it reads, to
-- the file named by the SCRIPT_API_DOC environment variable; the generated C++ is thrown away.
-- Every class with its base, its functions with their Lua signatures (in registration order),
-- its variables and constants, then the globals of the package.
local lines = {}
local function put(s) lines[#lines + 1] = s end

local function typeOf(item)
    local t = (item.type or ""):gsub("^const ", "")
    if (item.ptr == "*" and t == "char") or t:match("^char%s*%*$") then return "string" end
    if t == "std::string" or t == "string" then return "string" end
    if t == "ScriptFunction" then return "function" end
    if t == "lua_Object" then return "any" end
    if t == "" or (t == "void" and (item.ptr or "") == "") then return nil end
    return t
end

local function signature(owner, f)
    local args = {}
    local i = 1
    while f.args and f.args[i] do
        local a = f.args[i]
        if a.type ~= "lua_State" and a.type ~= "void" then
            local text = (typeOf(a) or "?") .. " " .. (a.name or "")
            if a.def and a.def ~= "" then text = text .. " = " .. a.def end
            args[#args + 1] = text
        end
        i = i + 1
    end
    local static = string.find(f.mod or "", "static") or f.lname == "new" or f.lname == "new_local"
    local call = (static and owner or "obj") .. ":" .. f.lname .. "(" .. table.concat(args, ", ") .. ")"
    local result = f.lname == "new" and owner or typeOf(f)
    return result and (call .. " → " .. result) or call
end

local function walk(container, owner, out)
    local i = 1
    while container[i] do
        local item = container[i]
        local mt = getmetatable(item)
        if mt == classClass then
            out.classes[#out.classes + 1] = item
        elseif mt == classFunction or mt == classOperator then
            if item.lname ~= "delete" or owner then out.functions[#out.functions + 1] = item end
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
            walk(item, owner, out)
        end
        i = i + 1
    end
end

local function describe(container)
    local out = { classes = {}, functions = {}, variables = {}, constants = {} }
    walk(container, container.lname, out)
    return out
end

function post_output_hook(package)
    local root = describe(package)
    put("# Script API: " .. flags.n)
    put("")
    put("Generated from the binding at build time. Objects are called with `:`; static functions on")
    put("the class table. `new` objects live until `delete`; `new_local` and the call form `Class(args)`")
    put("are deleted by the collector.")
    put("")
    for _, class in ipairs(root.classes) do
        local c = describe(class)
        put("## " .. class.lname)
        put("")
        put("Base: " .. ((class.btype and class.btype ~= "") and ("`" .. class.btype .. "`") or "none"))
        put("")
        for _, f in ipairs(c.functions) do
            if f.lname == "new" then
                put("- `" .. signature(class.lname, f) .. "` (also `new_local`, `" .. class.lname .. "(args)`)")
            elseif f.lname ~= "new_local" then
                put("- `" .. signature(class.lname, f) .. "`")
            end
        end
        for _, v in ipairs(c.variables) do
            local access = (string.find(v.mod or "", "const") or (v.type or ""):find("^const")) and "read only" or "read, write"
            put("- variable `" .. v.lname .. "`: " .. (typeOf(v) or "?") .. " (" .. access .. ")")
        end
        if #c.constants > 0 then put("- constants: `" .. table.concat(c.constants, "`, `") .. "`") end
        put("")
    end
    if #root.variables > 0 then
        put("## Global variables")
        put("")
        for _, v in ipairs(root.variables) do put("- `" .. v.lname .. "`: " .. (typeOf(v) or "?")) end
        put("")
    end
    if #root.functions > 0 then
        put("## Global functions")
        put("")
        for _, f in ipairs(root.functions) do put("- `" .. signature(nil, f):gsub("^obj:", "") .. "`") end
        put("")
    end
    if #root.constants > 0 then
        put("## Global constants")
        put("")
        put("`" .. table.concat(root.constants, "`, `") .. "`")
        put("")
    end
    local file = assert(io.open(os.getenv("SCRIPT_API_DOC"), "w"))
    file:write(table.concat(lines, "\n"), "\n")
    file:close()
end
