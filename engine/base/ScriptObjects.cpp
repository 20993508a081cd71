// The set of plain objects pushed to scripts and the hand-over of their end to the script engine.
#include "engine/base/ScriptObjects.h"

#include <unordered_map>

namespace engine {
namespace {

std::unordered_map<const void*, const char*>& pushedObjects() {
    // Never destroyed: owners of static lifetime free their objects during static destruction.
    static auto* objects = new std::unordered_map<const void*, const char*>();
    return *objects;
}

ScriptObjectForgetter s_forgetter = nullptr;
const char* s_deathNote = nullptr;
ScriptLocator s_locator = nullptr;

}  // namespace

void markScriptObject(const void* object, const char* type) {
    if (object) pushedObjects()[object] = type;
}

void forgetScriptObject(const void* object) {
    auto& objects = pushedObjects();
    auto it = objects.find(object);
    if (it == objects.end()) return;
    const char* type = it->second;
    objects.erase(it);
    if (s_forgetter) s_forgetter(object, type);
}

bool hasScriptObjects() {
    return !pushedObjects().empty();
}

void setScriptDeathNote(const char* note) {
    s_deathNote = note;
}

const char* scriptDeathNote() {
    return s_deathNote;
}

void setScriptLocator(ScriptLocator locator) {
    s_locator = locator;
}

std::string currentScriptLocation() {
    return s_locator ? s_locator() : std::string();
}

void setScriptObjectForgetter(ScriptObjectForgetter forgetter) {
    s_forgetter = forgetter;
}

}  // namespace engine
