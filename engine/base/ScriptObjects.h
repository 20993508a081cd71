// Plain (not reference-counted) objects that the script binding hands to scripts, such as the
// nodes of an XML document. Their owners report when they free them, so the scripts' values of
// those objects turn into null objects ("invalid 'self'") instead of dangling. Main thread only.
// No Lua here: owners outside the binding include this header alone.
#pragma once

#include <string>

namespace engine {

// Called by the binding when it pushes `object` as a script value of the script type `type`
// (a string that outlives the process).
void markScriptObject(const void* object, const char* type);
// Called by the owner before it frees `object`; a no-op for objects never pushed.
void forgetScriptObject(const void* object);
// True when any plain object has been pushed (owners may skip walking their objects otherwise).
bool hasScriptObjects();

// While a note is set, the script values of objects destroyed meanwhile remember it, and a script
// call on such a value adds it to its "invalid 'self'" error, so a script holding a widget that a
// layout reload replaced is told why. Null clears it. Main thread only.
void setScriptDeathNote(const char* note);
const char* scriptDeathNote();
class ScopedScriptDeathNote {
public:
    explicit ScopedScriptDeathNote(const char* note) : m_previous(scriptDeathNote()) {
        setScriptDeathNote(note);
    }
    ~ScopedScriptDeathNote() { setScriptDeathNote(m_previous); }
    ScopedScriptDeathNote(const ScopedScriptDeathNote&) = delete;
    ScopedScriptDeathNote& operator=(const ScopedScriptDeathNote&) = delete;

private:
    const char* m_previous;
};

// Where the script whose bound call is running stands ("lua/shop.lua:12"); "" outside a bound call
// or without a script engine. Native code asked for something by a script (a missing image) adds it
// to its log line. The script engine sets the locator.
using ScriptLocator = std::string (*)();
void setScriptLocator(ScriptLocator locator);
std::string currentScriptLocation();

// Set by the script engine: told the type name of each forgotten object, once.
using ScriptObjectForgetter = void (*)(const void* object, const char* type);
void setScriptObjectForgetter(ScriptObjectForgetter forgetter);

}  // namespace engine
