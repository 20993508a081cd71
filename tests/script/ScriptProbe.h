// Classes bound by the script tests' own tolua++ package (ScriptTestBinding.pkg), generated with
// the project's generator hooks as the client's package is: a node subclass whose package does
// not declare the engine's classes, and a plain value class owned by scripts.
#pragma once

#include "engine/scene/Node.h"

class ProbeNode : public engine::Node {
public:
    static ProbeNode* create();

    int twice(int value) { return value * 2; }
    // A script precondition: a negative value fails it (engine::scriptAssert) and gives -1 at once.
    int checked(int value);
    // Calls the script handler with `value` through the Lua engine and returns its result.
    int runHandler(int handler, int value);

    // How many times checked() went on past a failed precondition (must stay 0 under scripts).
    static int s_ranPastAssertion;
};

// A reference-counted class with script constructors: new() gives the script the creation
// reference, delete() gives it back (release, not destruction).
class ProbeOwned : public engine::Ref {
public:
    ProbeOwned() { ++s_live; }
    ~ProbeOwned() override { --s_live; }
    // Autoreleased.
    static ProbeOwned* create();
    static int liveCount() { return s_live; }

private:
    static int s_live;
};

class ProbeValue {
public:
    ProbeValue() { ++s_live; }
    explicit ProbeValue(int v) : value(v) { ++s_live; }
    ~ProbeValue() { --s_live; }
    ProbeValue(const ProbeValue&) = delete;
    ProbeValue& operator=(const ProbeValue&) = delete;

    static int liveCount() { return s_live; }

    int value = 0;

private:
    static int s_live;
};
