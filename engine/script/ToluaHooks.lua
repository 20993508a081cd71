-- Generator customisation for every tolua++ package of the project (tolua++5.1 -L this file).
-- What it changes in the generated code:
--  * every generated file includes engine/script/ToluaSupport.h;
--  * objects of reference-counted classes are pushed with engine::pushScriptRef, which marks them
--    script-tracked: when such an object is destroyed its script value turns into a null object,
--    so a script touching it gets "invalid 'self' ..." instead of a crash;
--  * every bound native call is bracketed by engine::scriptCallBegin / engine::scriptCallEnd, so a
--    script assertion raised while the call ran becomes a Lua error after the native code has
--    returned (no longjmp through native frames);
--  * "ScriptFunction" arguments accept Lua functions (see ToluaSupport.h);
--  * objects of TRACKED_PLAIN_TYPES are pushed with engine::pushScriptObject, so their script
--    values become null objects when their owner frees them;
--  * the C++ types of reference-counted classes are registered with their script type names, so
--    an object pushed without a known static type gets its most derived bound type;
--  * global variables of class type are marked as not owned by the scripts (no delete).

-- Reference-counted classes of the engine's package. Other packages (the client's) derive from
-- them without declaring them, so the generator cannot see their bases; this list lets it know.
-- Keep it in step with engine.pkg: generating the engine package checks it.
ENGINE_REF_TYPES = {
    "Ref", "Node", "Layer", "Scene", "Sprite", "LabelTTF", "LabelBMFont", "Touch", "Scheduler",
    "Action", "FiniteTimeAction", "ActionInterval", "ActionInstant", "Sequence", "DelayTime",
    "CallFunc", "CallFuncN", "MoveBy", "MoveTo", "FadeIn", "FadeOut", "FadeTo", "TintTo", "TintBy",
    "Repeat", "RepeatForever", "FlipX", "FlipY", "ActionTween", "Animate", "Show", "Hide",
    "RemoveSelf", "Spawn", "RotateBy", "ScaleTo", "Texture2D", "SpriteFrame", "Animation",
    "TextFieldTTF",
}

-- Plain classes whose owners report the end of their objects (engine/base/ScriptObjects.h): the
-- nodes of XML documents, which die with their document.
TRACKED_PLAIN_TYPES = { "TiXmlNode", "TiXmlElement" }
local tracked_plain_set = {}
for _, name in ipairs(TRACKED_PLAIN_TYPES) do tracked_plain_set[name] = true end

local ref_type_set = {}
for _, name in ipairs(ENGINE_REF_TYPES) do ref_type_set[name] = true end

local function strip_type(t)
    t = string.gsub(t, "^%s*const%s+", "")
    t = string.gsub(t, "^::", "")
    return t
end

-- True when the type is Ref or derives from it through classes this run or the list knows.
local function is_ref_type(t)
    local name = strip_type(t)
    local seen = {}
    while name and name ~= "" and not seen[name] do
        if ref_type_set[name] then return true end
        seen[name] = true
        local class = _global_classes[name]
        name = class and class.btype
    end
    return false
end

-- Lua function arguments: declared as "ScriptFunction" in .pkg files.
_is_functions["ScriptFunction"] = "engine::toluaIsScriptFunction"
_to_functions["ScriptFunction"] = "engine::toluaToScriptFunction"

local base_get_push_function = get_push_function
function get_push_function(t)
    if not _push_functions[t] and is_ref_type(t) then
        return "engine::pushScriptRef"
    end
    if not _push_functions[t] and tracked_plain_set[strip_type(t)] then
        return "engine::pushScriptObject"
    end
    return base_get_push_function(t)
end

function pre_call_hook(f)
    output("   engine::scriptCallBegin(tolua_S);")
end

function post_call_hook(f)
    output("   engine::scriptCallEnd(tolua_S);")
end

function preprocess_hook(p)
    p.code = '\n$#include "engine/script/ToluaSupport.h"\n' .. p.code
end

-- Registers the C++ types of the reference-counted classes bound here, once per process, before
-- the open function can run.
function pre_register_hook(package)
    local names = {}
    for name, class in pairs(_global_classes) do
        if class:check_public_access() and is_ref_type(name) then table.insert(names, name) end
    end
    table.sort(names)
    if flags.n == "engine" then
        for _, name in ipairs(names) do
            if not ref_type_set[name] then
                error("ToluaHooks.lua: add reference-counted class '" .. name .. "' to ENGINE_REF_TYPES")
            end
        end
    end
    -- Global variables of class type point at native globals the scripts never own: their delete
    -- (and deleteData-like helpers) are refused.
    local globals = {}
    local function collect(container)
        local i = 1
        while container[i] do
            local item = container[i]
            if getmetatable(item) == classVariable and item.ptr == "" and _global_classes[strip_type(item.type)] then
                table.insert(globals, item.name)
            elseif item.classtype == "module" then
                collect(item)
            end
            i = i + 1
        end
    end
    collect(package)
    if #globals > 0 then
        output("/* Native globals the scripts see but do not own */")
        output("static const bool tolua_unowned_globals_marked = (")
        for _, name in ipairs(globals) do output("    engine::markScriptUnowned(&" .. name .. "),") end
        output("    true);\n")
    end
    if #names == 0 then return end
    output("/* C++ types of the reference-counted classes, for pushing objects by dynamic type */")
    output("static const bool tolua_script_types_registered = (")
    for _, name in ipairs(names) do
        output('    engine::registerScriptType(typeid(' .. name .. '), "' .. name .. '"),')
    end
    output("    true);\n")
end

-- Error texts name a function or variable by its script name (after '@' in a .pkg file), the
-- name the script called, not by its C++ one.
local current_item
for _, kind in ipairs({ classFunction, classVariable }) do
    local base_supcode = kind.supcode
    -- (No vararg expressions: tolua++'s loader refuses them.)
    kind.supcode = function(self, a, b, c)
        current_item = self
        base_supcode(self, a, b, c)
        current_item = nil
    end
end
function output_error_hook(format, name)
    local item = current_item
    if item and name == item.name and item.lname and not string.find(item.lname, "^%.") then
        name = item.lname
    end
    return string.format(format, name)
end
