// The Lua debugger: an editor attaches over TCP on 127.0.0.1 and speaks the Debug Adapter
// Protocol (Content-Length framed JSON). Line breakpoints (with conditions, hit counts and log
// messages), break on errors that reach the engine's protected calls, stepping, the stack with its
// locals, upvalues and globals, and evaluation, all on Lua's own debug library in the client's
// interpreter. While stopped, the debugger serves the editor from inside the hook, so the frame
// that hit the breakpoint is held where it is; the host is asked between two waits whether it
// should go on holding (a closed window ends the session and lets the frame finish).
// No debug hook is set while nothing needs one (no breakpoint, no step, no pause pending).
// Every message from the socket is outside input: sizes are bounded and malformed messages get an
// error response. Main thread only (log lines from other threads are queued).
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "GameClient/devtools/JsonValue.h"

struct lua_State;
struct lua_Debug;

class CLuaDebugger {
public:
    static const size_t kMaxMessageBytes = 1 << 20;  // Content-Length above this is refused
    static const size_t kMaxHeaderBytes = 1024;
    static const size_t kMaxPendingOutput = 8 << 20;  // unsent bytes before output events are dropped

    // Asked while stopped (about 20 times a second): 0 to end the session (the window was closed).
    using HoldCallback = int (*)();

    static CLuaDebugger& Instance();

    // Listens on 127.0.0.1:port (0: any free port); false with the reason. `resources` and
    // `writable` map chunk names relative to them to files an editor can open.
    bool Listen(int port, const std::string& resources, const std::string& writable, std::string* error);
    int Port() const { return m_port; }
    void SetHoldCallback(HoldCallback callback) { m_hold = callback; }
    // Serves editors until one has finished its configuration (configurationDone); false when the
    // hold callback ended the wait first.
    bool WaitForEditor();
    // Once per frame, outside Lua: accepts an editor, serves its requests, sends queued output. A
    // pause asked for in the previous frame that met no Lua line stops here, between frames.
    void Poll();
    // The client ends: "terminated" to the editor, then the connection is closed.
    void Shutdown();

    bool Attached() const { return m_client >= 0; }
    bool HookInstalled() const { return m_hooked; }

private:
    enum class Mode { Run, StepIn, StepOver, StepOut, Pause };
    struct Breakpoint {
        int id = 0;
        int line = 0;
        std::string condition;
        std::string logMessage;
        char hitOp = 0;  // 0 none, '=' '>' 'g' (>=) '<' 'l' (<=) '%'
        int hitValue = 0;
        int hits = 0;
    };
    using Lines = std::map<int, Breakpoint>;
    struct CachedSource {
        std::string source;
        Lines* lines = nullptr;
    };
    // A variables reference: a frame's locals or upvalues, the globals, or a value kept in the
    // stop's reference table.
    struct Container {
        enum Kind { Locals, Upvalues, Globals, Value } kind;
        int level;  // Locals, Upvalues, Globals: the frame; Value: the slot in the reference table
    };

    CLuaDebugger() = default;
    static void lineHook(lua_State* L, lua_Debug* ar);
    static void errorObserver(lua_State* L);
    void onLine(lua_State* L, lua_Debug* ar);
    void onError(lua_State* L);

    lua_State* luaState();
    void updateHook();
    void accept();
    void readAndServe();
    void serveFor(int milliseconds);
    void handleBody(const std::string& body);
    void handleRequest(const JsonValue& request);
    void endSession(const char* why);
    // Holds the running frame at stack level `level` and serves the editor until it resumes.
    void stopHere(lua_State* L, int level, const char* reason, const std::string& text, int breakpointId = 0);

    void send(const JsonValue& message);
    void respond(const JsonValue& request, bool ok, JsonValue body = JsonValue::object(),
                 const std::string& error = "");
    void event(const char* name, JsonValue body);
    void flushOutputQueue();
    void flush();

    // Requests.
    void setBreakpoints(const JsonValue& request);
    void stackTrace(const JsonValue& request);
    void scopes(const JsonValue& request);
    void variables(const JsonValue& request);
    void evaluate(const JsonValue& request);
    void resume(const JsonValue& request, Mode mode);

    // The breakpoints of the file a chunk came from (null: none).
    Lines* linesFor(const char* source);
    std::string pathOfSource(const char* source) const;
    bool hitConditionMet(Breakpoint* breakpoint);
    // Runs `code` in the frame at `level` (-1: globals); leaves its results on the stack and returns
    // their count, or -1 with the error in *error (nothing left). `limited`: in a coroutine of its
    // own, stopped after an instruction count.
    int runInFrame(lua_State* L, int level, const std::string& code, std::string* error,
                   bool limited = false);
    // Writes assigned locals back into the frame and leaves only the results above `top`.
    int finishInFrame(lua_State* L, int top, int base, int results, int env, int level,
                      const std::vector<std::string>& locals);
    std::string interpolate(lua_State* L, int level, const std::string& message);
    JsonValue describe(lua_State* L, int index, const std::string& name);
    std::string valueText(lua_State* L, int index);
    int referenceFor(lua_State* L, int index);
    void listTable(lua_State* L, int index, JsonValue* out, size_t start, size_t count);
    void listObject(lua_State* L, int index, JsonValue* out);
    int depthOf(lua_State* L) const;

    int m_port = 0;
    int m_listen = -1;
    int m_client = -1;
    std::string m_resources;
    std::string m_writable;
    HoldCallback m_hold = nullptr;
    std::string m_in;
    std::string m_out;
    size_t m_skip = 0;  // body bytes of a refused message still to drop
    int m_seq = 1;
    bool m_configured = false;
    bool m_printWrapped = false;

    std::map<std::string, Lines> m_breakpoints;  // canonical path -> line -> breakpoint
    std::unordered_map<const char*, CachedSource> m_sources;
    int m_nextBreakpointId = 1;
    bool m_breakOnError = false;

    lua_State* m_L = nullptr;
    bool m_hooked = false;
    Mode m_mode = Mode::Run;
    int m_stepDepth = 0;
    bool m_pausePending = false;
    long long m_polls = 0;
    long long m_pauseAskedAtPoll = 0;

    // While stopped.
    bool m_stopped = false;
    bool m_resume = false;
    lua_State* m_stopL = nullptr;
    int m_baseLevel = 0;
    int m_refsTable = -1;  // registry reference of the stop's value table
    int m_refsCount = 0;
    std::vector<Container> m_containers;
};
