// The Lua debugger (see CLuaDebugger.h). Sockets are POSIX, non-blocking; the protocol's JSON is
// JsonValue; stops, frames and variables come from the Lua 5.1 debug API (lua_sethook,
// lua_getstack, lua_getinfo, lua_getlocal, lua_getupvalue) and the tolua++ runtime for the type
// names of engine objects.
#include "GameClient/devtools/CLuaDebugger.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <tolua++.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <lua.hpp>
#include <mutex>

#include "GameClient/devtools/CLuaConsole.h"
#include "engine/base/Log.h"
#include "engine/base/ScriptSupport.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/LuaStack.h"

namespace {

// Serves one editor at a time over a loopback TCP socket, with JSON messages framed by a
// Content-Length header, and halts Lua through a line hook or the error hook. Poll runs once a
// frame: it accepts, reads into m_in and passes each message to handleRequest, whose answers leave
// through m_out. A stop keeps the Lua call in progress: stopHere loops on serveFor until a request
// sets m_resume or the session ends, so the inspecting requests read live frames through m_stopL.
// Log and print text goes through a queue behind a mutex, which the main thread empties.
const char* const kTag = "debugger";
// The one thread the editor is told of; a stop inside a coroutine is reported under it too.
const int kThreadId = 1;
const size_t kMaxChildren = 2000;   // variables listed for one table
const size_t kMaxValueText = 4096;  // bytes of a string shown as a value
// Lines past this are only counted, and flushOutputQueue tells the editor how many were lost.
const size_t kMaxQueuedLines = 4000;

// Output events (log lines, print) wait here until the main thread sends them; log lines may come
// from any thread.
struct OutputQueue {
    std::mutex mutex;
    // The category is a bare pointer, so callers must pass a literal or other text that outlives
    // the queue.
    std::deque<std::pair<const char*, std::string>> lines;
    size_t dropped = 0;
    // Set by accept and cleared by endSession, so nothing piles up while no editor is attached.
    bool forwarding = false;
};

OutputQueue& outputQueue() {
    static OutputQueue* queue = new OutputQueue();  // log lines may arrive during static destruction
    return *queue;
}

void queueOutput(const char* category, std::string text) {
    OutputQueue& queue = outputQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    if (!queue.forwarding) return;
    if (queue.lines.size() >= kMaxQueuedLines) {
        ++queue.dropped;
        return;
    }
    queue.lines.emplace_back(category, std::move(text));
}

// Lua's print, also sent to the editor. Every call that can raise a Lua error comes before any
// C++ object is made, so none is skipped by the error's longjmp.
int printAndForward(lua_State* L) {
    int n = lua_gettop(L);
    luaL_Buffer buffer;
    lua_getglobal(L, "tostring");
    luaL_buffinit(L, &buffer);
    for (int i = 1; i <= n; ++i) {
        // tostring sits at n + 1, right above the arguments. The buffer may keep pieces on the
        // stack above it while it grows, so the function is addressed by this fixed index and not
        // from the top.
        lua_pushvalue(L, n + 1);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        if (!lua_isstring(L, -1)) return luaL_error(L, "'tostring' must return a string to 'print'");
        if (i > 1) luaL_addchar(&buffer, '\t');
        luaL_addvalue(&buffer);
    }
    luaL_pushresult(&buffer);
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    std::fwrite(text, 1, length, stdout);
    std::fputc('\n', stdout);
    queueOutput("stdout", std::string(text, length) + "\n");
    return 0;
}

void makeNonBlocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
    // A program the host starts does not inherit the socket, which would otherwise keep the port
    // and the connection open.
    fcntl(fd, F_SETFD, FD_CLOEXEC);
}

std::string canonical(const std::string& path) {
    // Breakpoint paths and script paths both pass through here, so a file reached through a link
    // or ".." gets one spelling and the two can be compared. A path that cannot be resolved comes
    // back as given.
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved) return path;
    std::string out = resolved;
    std::free(resolved);
    return out;
}

std::string trim(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return "";
    size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

bool parseHitCondition(const std::string& text, char* op, int* value) {
    std::string t = trim(text);
    // An empty text gives op 0, which hitConditionMet accepts at every hit.
    if (t.empty()) return *op = 0, true;
    // The first match wins, so the two-character spellings must come before their first
    // characters: with ">" ahead of ">=", the text ">=5" would leave "=5", which is no number.
    static const struct {
        const char* spelling;
        char op;
    } ops[] = {{">=", 'g'}, {"<=", 'l'}, {"==", '='}, {">", '>'}, {"<", '<'}, {"%", '%'}, {"=", '='}};
    *op = '=';  // a bare count: stop at that hit
    for (const auto& o : ops) {
        size_t n = std::strlen(o.spelling);
        if (t.compare(0, n, o.spelling) == 0) {
            *op = o.op;
            t = trim(t.substr(n));
            break;
        }
    }
    // Nine digits at most, so the value fits an int. Signs and fractions are refused.
    if (t.empty() || t.size() > 9 || t.find_first_not_of("0123456789") != std::string::npos) return false;
    *value = std::atoi(t.c_str());
    // hitConditionMet takes the remainder by this value, so "%0" must not get through.
    return !(*op == '%' && *value == 0);
}

const int kEvaluationLimit = 50000000;  // instructions, as for the console
const int kEvaluationHookStep = 10000;
int s_evaluationStepsLeft = 0;

void evaluationLimitHook(lua_State* L, lua_Debug*) {
    // runInFrame sets the counter to 50000000 / 10000 = 5000, so the 5000th call of the hook
    // raises the error.
    if (--s_evaluationStepsLeft > 0) return;
    // Every instruction raises it from now on, so a pcall in the code cannot swallow it.
    s_evaluationStepsLeft = 0;
    lua_sethook(L, evaluationLimitHook, LUA_MASKCOUNT, 1);
    luaL_error(L, "evaluation stopped after %d instructions", kEvaluationLimit);
}

bool hasFrame(lua_State* L, int level) {
    lua_Debug ar;
    return L && level >= 0 && lua_getstack(L, level, &ar) != 0;
}

std::string numberText(lua_Number n) {
    char text[48];
    // Lua's own number format, so 3.0 is shown as 3, the way print shows it.
    std::snprintf(text, sizeof text, LUA_NUMBER_FMT, n);
    return text;
}

// The source as Lua 5.1 shows it in messages: "@file" -> file, "=name" -> name, code -> [string].
std::string shortSource(const char* source) {
    if (!source) return "?";
    if (source[0] == '@' || source[0] == '=') return source + 1;
    std::string code = source;
    size_t newline = code.find('\n');
    if (newline != std::string::npos) code = code.substr(0, newline) + "...";
    // A line of 80 characters becomes its first 57 and "...", 60 in all.
    if (code.size() > 60) code = code.substr(0, 57) + "...";
    return "[string \"" + code + "\"]";
}

}  // namespace

CLuaDebugger& CLuaDebugger::Instance() {
    static CLuaDebugger* debugger = new CLuaDebugger();  // the log may reach it during exit
    return *debugger;
}

bool CLuaDebugger::Listen(int port, const std::string& resources, const std::string& writable,
                          std::string* error) {
    if (m_listen >= 0) return *error = "the debugger already listens", false;
    if (port < 0 || port > 65535) return *error = "port out of range", false;
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return *error = std::string("socket: ") + std::strerror(errno), false;
    // serveFor calls accept without asking first whether anyone is waiting; with a blocking socket
    // the client would hang there.
    makeNonBlocking(fd);
    int yes = 1;
    // Lets a restarted host take the same port while connections of the last run are still winding
    // down.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never another interface
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 1) != 0) {
        *error = "127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
        close(fd);
        return false;
    }
    socklen_t length = sizeof address;
    // With port 0 the system picks a free port, and the address read back gives its number.
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_listen = fd;
    m_resources = canonical(resources);
    m_writable = canonical(writable);
    // Log lines go to stderr as before and, while an editor is attached, to it as well.
    engine::setLogOutput([](engine::LogPriority priority, const char* tag, const char* text) {
        std::fprintf(stderr, "%c/%s: %s\n", engine::logPriorityLetter(priority), tag, text);
        char head[64];
        std::snprintf(head, sizeof head, "%c/", engine::logPriorityLetter(priority));
        queueOutput("stderr", std::string(head) + tag + ": " + text + "\n");
    });
    ENGINE_LOGI(kTag, "listening on 127.0.0.1:%d", m_port);
    return true;
}

lua_State* CLuaDebugger::luaState() {
    engine::ScriptEngineManager& manager = engine::ScriptEngineManager::instance();
    if (!manager.getScriptEngine()) manager.setScriptEngine(engine::LuaEngine::instance());
    lua_State* L = engine::LuaEngine::instance()->getLuaState();
    if (L != m_L) {
        // A new interpreter (tests make one per case): the old one's hook and print went with it.
        m_L = L;
        // With the flags cleared, updateHook sets the hook again on the new state and the next
        // "initialize" wraps its print.
        m_hooked = false;
        m_printWrapped = false;
    }
    return m_L;
}

bool CLuaDebugger::WaitForEditor() {
    if (m_listen < 0) return false;
    ENGINE_LOGI(kTag, "waiting for an editor on 127.0.0.1:%d", m_port);
    // A connection alone is not enough: the editor sends configurationDone after its breakpoints,
    // so these are in place when the wait ends. An editor that leaves early clears m_configured,
    // and the wait goes on for the next.
    while (!(m_client >= 0 && m_configured)) {
        // Asked before each round of about 50 ms at most; an answer of false gives up the wait.
        if (m_hold && !m_hold()) return false;
        serveFor(50);
    }
    return true;
}

void CLuaDebugger::Poll() {
    if (m_listen < 0) return;
    // Counts frames. A pause request notes this number so that the test below can tell when a
    // whole frame has gone by.
    ++m_polls;
    // One system call a frame when nothing happens: which sockets have something to say.
    pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_client, static_cast<short>(POLLIN), 0}};
    if (::poll(fds, m_client >= 0 ? 2 : 1, 0) > 0 || !m_in.empty()) {
        // The attached editor first: one that has just closed makes room for the next. Messages
        // that came after a "continue" wait in m_in until the stop has ended.
        if (m_client >= 0 && (fds[1].revents || !m_in.empty())) readAndServe();
        if (fds[0].revents) accept();
        // An editor that has just connected may have sent its first request already; reading it
        // now saves a frame.
        if (m_client >= 0) readAndServe();
    }
    flushOutputQueue();
    if (!m_out.empty()) flush();
    // A pause first waits for the hook to meet a Lua line, and that stop clears m_pausePending.
    // Asked for in poll 7, this branch acts in poll 8 at the earliest.
    if (m_pausePending && m_client >= 0 && m_polls > m_pauseAskedAtPoll) {
        // A whole frame ran no Lua line: stop between frames.
        stopHere(luaState(), 0, "pause", "paused between frames");
    }
}

void CLuaDebugger::Shutdown() {
    if (m_client >= 0) {
        event("terminated", JsonValue::object());
        flushOutputQueue();
        // The last messages get a moment to leave; the client is ending anyway.
        for (int i = 0; i < 10 && !m_out.empty() && m_client >= 0; ++i) {
            // Ten waits of 20 ms limit the delay to about 0.2 s, even for an editor that does not
            // read.
            pollfd p{m_client, POLLOUT, 0};
            ::poll(&p, 1, 20);
            flush();
        }
        endSession("the client ended");
    }
    if (m_listen >= 0) close(m_listen);
    m_listen = -1;
    engine::setLogOutput(nullptr);
}

// ---- connection ----

void CLuaDebugger::accept() {
    int fd = ::accept(m_listen, nullptr, nullptr);
    // The usual outcome, since serveFor calls this in each round.
    if (fd < 0) return;
    makeNonBlocking(fd);
    if (m_client >= 0) {
        // One editor at a time, the newest: an editor that reconnects (its old connection may not
        // have been seen to close yet) takes over from a fresh start.
        endSession("another editor attached");
    }
    // Set after endSession, which closes whatever m_client holds; in the other order the new
    // connection would be closed.
    m_client = fd;
    m_in.clear();
    m_out.clear();
    m_skip = 0;
    m_configured = false;
    {
        OutputQueue& queue = outputQueue();
        std::lock_guard<std::mutex> lock(queue.mutex);
        // Lines from before this moment are thrown away; the editor gets the output from here on.
        queue.lines.clear();
        queue.dropped = 0;
        queue.forwarding = true;
    }
    // Logged after the lock is released: the log output that Listen set calls queueOutput, which
    // takes the same non-recursive mutex and would deadlock here.
    ENGINE_LOGI(kTag, "an editor attached");
}

void CLuaDebugger::endSession(const char* why) {
    if (m_client >= 0) close(m_client);
    m_client = -1;
    {
        OutputQueue& queue = outputQueue();
        std::lock_guard<std::mutex> lock(queue.mutex);
        queue.forwarding = false;
        queue.lines.clear();
    }
    m_in.clear();
    m_out.clear();
    m_skip = 0;
    m_configured = false;
    // Breakpoints and the error stop end with the session, because without an editor nobody could
    // let a stopped game go on.
    m_breakpoints.clear();
    // Its entries point into m_breakpoints, which has just been emptied.
    m_sources.clear();
    m_breakOnError = false;
    engine::LuaStack::setErrorBreakHook(nullptr);
    m_mode = Mode::Run;
    m_pausePending = false;
    m_resume = true;  // a held frame goes on
    // Comes after the client, the mode and the breakpoints are reset, so it finds no use for the
    // line hook and takes it off.
    updateHook();
    ENGINE_LOGI(kTag, "the editor is detached (%s); the game runs on", why);
}

void CLuaDebugger::serveFor(int milliseconds) {
    pollfd fds[2];
    nfds_t n = 0;
    if (m_client >= 0) {
        // POLLOUT is asked for only while output is waiting. A socket can nearly always be written
        // to, so poll would otherwise return at once and the waiting loops would spin.
        fds[n++] = {m_client, static_cast<short>(POLLIN | (m_out.empty() ? 0 : POLLOUT)), 0};
    } else if (m_listen >= 0) {
        fds[n++] = {m_listen, POLLIN, 0};
    }
    if (n > 0) ::poll(fds, n, milliseconds);
    // The attached editor first: one that has just closed makes room for the next.
    if (m_client >= 0) readAndServe();
    accept();
    if (m_client >= 0) readAndServe();
    flushOutputQueue();
    flush();
}

void CLuaDebugger::readAndServe() {
    char chunk[16384];
    while (m_client >= 0) {
        ssize_t got = recv(m_client, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got > 0) {
            m_in.append(chunk, static_cast<size_t>(got));
            // Reading goes on until the socket is empty or this much has gathered. Then messages
            // are cut out first, so a fast sender does not make m_in grow without end.
            if (m_in.size() < kMaxMessageBytes + kMaxHeaderBytes) continue;
        } else if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            endSession(got == 0 ? "the editor closed the connection" : std::strerror(errno));
            return;
        } else if (errno == EINTR) {
            continue;
        }
        // Cut what arrived into messages. Once a stop is told to go on, the rest is for after it.
        while (m_client >= 0 && !m_in.empty()) {
            if (m_stopped && m_resume) return;
            // Bytes of a refused message that are still to come. They are discarded as they
            // arrive, so the next header is looked for where it begins.
            if (m_skip > 0) {
                size_t n = std::min(m_skip, m_in.size());
                m_in.erase(0, n);
                m_skip -= n;
                continue;
            }
            size_t headerEnd = m_in.find("\r\n\r\n");
            if (headerEnd == std::string::npos) {
                // Up to the limit this is a header still on its way, and the text stays in m_in
                // for the next read.
                if (m_in.size() > kMaxHeaderBytes) {
                    respond(JsonValue(), false, JsonValue::object(),
                            "message header too long (no blank line)");
                    m_in.clear();
                }
                break;
            }
            if (headerEnd > kMaxHeaderBytes) {
                respond(JsonValue(), false, JsonValue::object(), "message header too long");
                m_in.erase(0, headerEnd + 4);
                continue;
            }
            // -1 stands for a missing or unusable Content-Length. A value of 0 is valid and gives
            // an empty body.
            long long length = -1;
            std::string header = m_in.substr(0, headerEnd);
            size_t at = 0;
            while (at <= header.size()) {
                size_t end = header.find("\r\n", at);
                if (end == std::string::npos) end = header.size();
                std::string line = header.substr(at, end - at);
                size_t colon = line.find(':');
                std::string name = line.substr(0, colon);
                // Setting bit 0x20 turns ASCII capitals into small letters and leaves '-' as it
                // is, so "Content-Length" is found in whatever case it comes.
                std::transform(name.begin(), name.end(), name.begin(), [](char c) { return c | 0x20; });
                if (colon != std::string::npos && name == "content-length") {
                    std::string value = trim(line.substr(colon + 1));
                    // Digits only, and at most 12 of them, so atoll cannot overflow; a sign leaves
                    // the length at -1.
                    if (!value.empty() && value.size() <= 12 &&
                        value.find_first_not_of("0123456789") == std::string::npos)
                        length = std::atoll(value.c_str());
                }
                at = end + 2;
            }
            m_in.erase(0, headerEnd + 4);
            if (length < 0) {
                respond(JsonValue(), false, JsonValue::object(),
                        "message header without a valid Content-Length");
                continue;
            }
            if (static_cast<unsigned long long>(length) > kMaxMessageBytes) {
                respond(JsonValue(), false, JsonValue::object(),
                        "message of " + std::to_string(length) + " bytes refused (the limit is " +
                            std::to_string(kMaxMessageBytes) + ")");
                // The body is not kept. A refused length of n sets n bytes to skip, and the loop
                // above first uses up those that have arrived.
                m_skip = static_cast<size_t>(length);
                continue;
            }
            if (m_in.size() < static_cast<size_t>(length)) {
                // The rest has not arrived yet: put the header back and wait for it.
                char head[48];
                // Only the length is written back, as no other header field is used.
                std::snprintf(head, sizeof head, "Content-Length: %lld\r\n\r\n", length);
                m_in.insert(0, head);
                break;
            }
            std::string body = m_in.substr(0, static_cast<size_t>(length));
            // Taken out before it is handled, because handling can end the session, which clears
            // m_in.
            m_in.erase(0, static_cast<size_t>(length));
            handleBody(body);
        }
        // The socket had no more to give. After a full buffer `got` is positive and the loop reads
        // on.
        if (got <= 0) return;
    }
}

void CLuaDebugger::send(const JsonValue& message) {
    if (m_client < 0) return;
    std::string body = message.dump();
    // The length counts bytes, not characters. Whatever the socket does not take at once stays in
    // m_out, so later messages queue behind it and the order holds.
    m_out += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    m_out += body;
    flush();
}

void CLuaDebugger::flush() {
    while (m_client >= 0 && !m_out.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; the SIGPIPE sent
        // otherwise would end the process by default.
        ssize_t sent = ::send(m_client, m_out.data(), m_out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            m_out.erase(0, static_cast<size_t>(sent));
        } else if (sent < 0 && errno == EINTR) {
            continue;
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        } else {
            endSession(std::strerror(errno));
            return;
        }
    }
}

void CLuaDebugger::respond(const JsonValue& request, bool ok, JsonValue body, const std::string& error) {
    JsonValue message = JsonValue::object();
    // Responses and events share one counter, so the numbers rise in the order in which messages
    // are queued.
    message.set("seq", m_seq++);
    message.set("type", "response");
    // Callers that could not read a request pass an empty JsonValue; 0 then stands in for its
    // number.
    message.set("request_seq", request["seq"].integer(0));
    message.set("success", ok);
    message.set("command", request["command"].str());
    if (!ok) {
        // The text goes in twice: `message` is the plain form, and the body's "error" is the
        // structured one that the protocol defines for showing to the user.
        message.set("message", error);
        JsonValue details = JsonValue::object();
        details.set("id", 1);
        details.set("format", error);
        body.set("error", details);
    }
    message.set("body", std::move(body));
    send(message);
}

void CLuaDebugger::event(const char* name, JsonValue body) {
    JsonValue message = JsonValue::object();
    message.set("seq", m_seq++);
    message.set("type", "event");
    message.set("event", name);
    message.set("body", std::move(body));
    send(message);
}

void CLuaDebugger::flushOutputQueue() {
    std::deque<std::pair<const char*, std::string>> lines;
    size_t dropped = 0;
    {
        OutputQueue& queue = outputQueue();
        std::lock_guard<std::mutex> lock(queue.mutex);
        if (queue.lines.empty() && queue.dropped == 0) return;
        // Swapped out under the lock and sent after it is released: a failed send ends the
        // session, and endSession takes the same mutex.
        lines.swap(queue.lines);
        std::swap(dropped, queue.dropped);
    }
    if (m_client < 0) return;
    if (dropped > 0) lines.emplace_back("console", std::to_string(dropped) + " output lines were dropped\n");
    for (auto& line : lines) {
        if (m_out.size() > kMaxPendingOutput) break;  // the editor reads too slowly: drop the rest
        JsonValue body = JsonValue::object();
        body.set("category", line.first);
        body.set("output", std::move(line.second));
        event("output", std::move(body));
    }
}

// ---- requests ----

void CLuaDebugger::handleBody(const std::string& body) {
    JsonValue message;
    std::string error;
    if (!JsonValue::parse(body.data(), body.size(), &message, &error)) {
        respond(JsonValue(), false, JsonValue::object(), "malformed message: " + error);
        return;
    }
    if (!message.isObject() || message["type"].str() != "request" || !message["command"].isString()) {
        respond(message, false, JsonValue::object(), "not a request (type and command are needed)");
        return;
    }
    handleRequest(message);
}

void CLuaDebugger::handleRequest(const JsonValue& request) {
    const std::string& command = request["command"].str();
    const JsonValue& args = request["arguments"];
    if (command == "initialize") {
        JsonValue body = JsonValue::object();
        body.set("supportsConfigurationDoneRequest", true);
        body.set("supportsConditionalBreakpoints", true);
        body.set("supportsHitConditionalBreakpoints", true);
        body.set("supportsLogPoints", true);
        body.set("supportsEvaluateForHovers", true);
        body.set("supportsTerminateRequest", false);
        JsonValue filter = JsonValue::object();
        filter.set("filter", "error");
        filter.set("label", "Lua errors");
        filter.set("description",
                   "Stop on an error raised in a handler, a scheduled function or a script file, "
                   "before it is reported");
        filter.set("default", false);
        JsonValue filters = JsonValue::array();
        filters.push(filter);
        body.set("exceptionBreakpointFilters", filters);
        respond(request, true, body);
        // The replacement stays when the editor leaves; with forwarding off it only writes to
        // standard output.
        if (!m_printWrapped) {
            lua_State* L = luaState();
            lua_pushcfunction(L, printAndForward);
            lua_setglobal(L, "print");
            m_printWrapped = true;
        }
        // Tells the editor to send its breakpoints, so print is wrapped before this and the answer
        // to the request goes out first.
        event("initialized", JsonValue::object());
    } else if (command == "attach" || command == "launch") {
        // The client is already running, so both need no more than an answer.
        respond(request, true);
    } else if (command == "configurationDone") {
        m_configured = true;
        respond(request, true);
    } else if (command == "setBreakpoints") {
        setBreakpoints(request);
    } else if (command == "setExceptionBreakpoints") {
        bool on = false;
        const JsonValue& filters = args["filters"];
        // The filter may come as a plain name here or as an object with a filterId below. Either
        // switches the stop on, and a request that names it in neither switches it off.
        for (size_t i = 0; i < filters.size(); ++i) on = on || filters.at(i).str() == "error";
        const JsonValue& options = args["filterOptions"];
        for (size_t i = 0; i < options.size(); ++i) on = on || options.at(i)["filterId"].str() == "error";
        m_breakOnError = on;
        engine::LuaStack::setErrorBreakHook(on ? &CLuaDebugger::errorObserver : nullptr);
        JsonValue body = JsonValue::object();
        JsonValue list = JsonValue::array();
        if (on) {
            JsonValue verified = JsonValue::object();
            verified.set("verified", true);
            list.push(verified);
        }
        body.set("breakpoints", list);
        respond(request, true, body);
    } else if (command == "threads") {
        JsonValue thread = JsonValue::object();
        thread.set("id", kThreadId);
        thread.set("name", "main");
        JsonValue threads = JsonValue::array();
        threads.push(thread);
        JsonValue body = JsonValue::object();
        body.set("threads", threads);
        respond(request, true, body);
    } else if (command == "stackTrace") {
        stackTrace(request);
    } else if (command == "scopes") {
        scopes(request);
    } else if (command == "variables") {
        variables(request);
    } else if (command == "evaluate") {
        evaluate(request);
    } else if (command == "continue") {
        JsonValue body = JsonValue::object();
        body.set("allThreadsContinued", true);
        respond(request, true, body);
        m_mode = Mode::Run;
        // The answer is queued first. The loop in stopHere sees this flag once the request has
        // been handled and lets Lua go on.
        m_resume = true;
    } else if (command == "next") {
        resume(request, Mode::StepOver);
    } else if (command == "stepIn") {
        resume(request, Mode::StepIn);
    } else if (command == "stepOut") {
        resume(request, Mode::StepOut);
    } else if (command == "pause") {
        respond(request, true);
        if (!m_stopped) {
            // Two ways to stop: Mode::Pause makes the hook stop at the next Lua line, and
            // m_pausePending lets Poll stop between frames when no line runs. During a stop the
            // answer alone is enough.
            m_mode = Mode::Pause;
            m_pausePending = true;
            m_pauseAskedAtPoll = m_polls;
            updateHook();
        }
    } else if (command == "disconnect") {
        respond(request, true);
        // endSession empties m_out, so anything unsent gets one more try here.
        flush();
        endSession("disconnect");
    } else {
        respond(request, false, JsonValue::object(), "request '" + command + "' is not supported");
    }
}

void CLuaDebugger::resume(const JsonValue& request, Mode mode) {
    if (!m_stopped) return respond(request, false, JsonValue::object(), "not stopped");
    respond(request, true);
    lua_Debug ar;
    // Between frames there is no Lua frame to step from: any step stops at the next line.
    m_mode = lua_getstack(m_stopL, m_baseLevel, &ar) ? mode : Mode::StepIn;
    // Counted from the frame shown on top, leaving out the levels below m_baseLevel. With 7 levels
    // and a base of 2 the step starts from depth 5.
    m_stepDepth = depthOf(m_stopL) - m_baseLevel;
    m_resume = true;
}

// A request carries the complete set for one file and replaces what was stored for it, hit counts
// included. An empty list removes the file, which lets updateHook drop the line hook once no file
// has breakpoints left.
void CLuaDebugger::setBreakpoints(const JsonValue& request) {
    const JsonValue& args = request["arguments"];
    const std::string& given = args["source"]["path"].str();
    if (given.empty())
        return respond(request, false, JsonValue::object(), "setBreakpoints needs source.path");
    std::string path = canonical(given);
    bool exists = access(path.c_str(), R_OK) == 0;
    Lines lines;
    JsonValue results = JsonValue::array();
    const JsonValue& list = args["breakpoints"];
    for (size_t i = 0; i < list.size(); ++i) {
        const JsonValue& item = list.at(i);
        Breakpoint breakpoint;
        breakpoint.id = m_nextBreakpointId++;
        breakpoint.line = item["line"].integer(0);
        breakpoint.condition = trim(item["condition"].str());
        breakpoint.logMessage = item["logMessage"].str();
        JsonValue result = JsonValue::object();
        result.set("id", breakpoint.id);
        result.set("line", breakpoint.line);
        std::string problem;
        if (breakpoint.line <= 0) {
            problem = "no line";
        } else if (!exists) {
            problem = "no such file: " + given;
        } else if (!parseHitCondition(item["hitCondition"].str(), &breakpoint.hitOp, &breakpoint.hitValue)) {
            problem = "hit condition wants N, ==N, >N, >=N, <N, <=N or %N";
        }
        result.set("verified", problem.empty());
        if (!problem.empty()) {
            result.set("message", problem);
        } else {
            // Keyed by line, so of two entries for the same line the later one takes effect.
            lines[breakpoint.line] = breakpoint;
        }
        results.push(result);
    }
    if (lines.empty()) {
        m_breakpoints.erase(path);
    } else {
        m_breakpoints[path] = std::move(lines);
    }
    m_sources.clear();  // the cache points into the map
    updateHook();
    JsonValue body = JsonValue::object();
    body.set("breakpoints", results);
    respond(request, true, body);
}

void CLuaDebugger::stackTrace(const JsonValue& request) {
    if (!m_stopped) return respond(request, false, JsonValue::object(), "not stopped");
    const JsonValue& args = request["arguments"];
    int start = std::max(0, args["startFrame"].integer(0));
    int levels = args["levels"].integer(0);
    if (levels <= 0) levels = 1000;
    lua_State* L = m_stopL;
    JsonValue frames = JsonValue::array();
    int total = 0;
    lua_Debug ar;
    // `total` runs on past the part asked for, because the editor needs the full depth to page.
    // With 50 frames, start 20 and levels 20, frames 20 to 39 are listed and 50 is reported.
    for (int level = m_baseLevel; lua_getstack(L, level, &ar); ++level, ++total) {
        if (total < start || total >= start + levels) continue;
        lua_getinfo(L, "nSl", &ar);
        JsonValue frame = JsonValue::object();
        // Ids start at 1 for level 0; scopes and evaluate take the 1 off again.
        frame.set("id", level + 1);
        std::string name;
        if (std::strcmp(ar.what, "C") == 0) {
            name = std::string("[C] ") + (ar.name ? ar.name : "function");
        } else if (ar.name) {
            name = ar.name;
        } else if (std::strcmp(ar.what, "main") == 0) {
            name = "main chunk";
        } else {
            // Handlers are mostly anonymous functions: name them by where they were written.
            std::string where = shortSource(ar.source);
            size_t slash = where.rfind('/');
            if (slash != std::string::npos) where = where.substr(slash + 1);
            name = "function <" + where + ":" + std::to_string(ar.linedefined) + ">";
        }
        frame.set("name", name);
        // Lua gives -1 where it knows no line, as in C functions; the editor gets 0.
        frame.set("line", std::max(0, ar.currentline));
        frame.set("column", ar.currentline > 0 ? 1 : 0);
        if (std::strcmp(ar.what, "C") != 0) {
            JsonValue source = JsonValue::object();
            std::string path = pathOfSource(ar.source);
            std::string shown = shortSource(ar.source);
            size_t slash = shown.rfind('/');
            source.set("name", slash == std::string::npos ? shown : shown.substr(slash + 1));
            // A chunk loaded from text has no path and is sent by its name alone.
            if (!path.empty()) source.set("path", path);
            frame.set("source", source);
        } else {
            frame.set("presentationHint", "subtle");
        }
        frames.push(frame);
    }
    JsonValue body = JsonValue::object();
    body.set("stackFrames", frames);
    body.set("totalFrames", total);
    respond(request, true, body);
}

void CLuaDebugger::scopes(const JsonValue& request) {
    if (!m_stopped) return respond(request, false, JsonValue::object(), "not stopped");
    int level = request["arguments"]["frameId"].integer(0) - 1;
    // Levels below m_baseLevel belong to the error handler and the C functions that raised the
    // error; stackTrace does not list them either.
    if (level < m_baseLevel || !hasFrame(m_stopL, level))
        return respond(request, false, JsonValue::object(), "no such frame");
    JsonValue list = JsonValue::array();
    static const struct {
        const char* name;
        Container::Kind kind;
        bool expensive;
    } kinds[] = {{"Locals", Container::Locals, false},
                 {"Upvalues", Container::Upvalues, false},
                 {"Globals", Container::Globals, true}};
    for (const auto& k : kinds) {
        // A reference is the position in m_containers plus one, because 0 means "nothing to
        // expand" to the editor. During a stop the list only grows, so numbers already given out
        // stay valid until the next stop.
        m_containers.push_back({k.kind, level});
        JsonValue scope = JsonValue::object();
        scope.set("name", k.name);
        scope.set("variablesReference", static_cast<int>(m_containers.size()));
        // Asks the editor not to fetch the whole table of globals by itself at each stop.
        scope.set("expensive", k.expensive);
        if (k.kind == Container::Locals) scope.set("presentationHint", "locals");
        list.push(scope);
    }
    JsonValue body = JsonValue::object();
    body.set("scopes", list);
    respond(request, true, body);
}

void CLuaDebugger::variables(const JsonValue& request) {
    if (!m_stopped) return respond(request, false, JsonValue::object(), "not stopped");
    const JsonValue& args = request["arguments"];
    int reference = args["variablesReference"].integer(0);
    if (reference <= 0 || reference > static_cast<int>(m_containers.size()))
        return respond(request, false, JsonValue::object(), "no such variables reference");
    size_t start = static_cast<size_t>(std::max(0, args["start"].integer(0)));
    size_t count = static_cast<size_t>(std::max(0, args["count"].integer(0)));
    if (count == 0) count = kMaxChildren;
    // A copy, not a reference: describe adds to m_containers through referenceFor, which may move
    // the vector's storage.
    Container container = m_containers[static_cast<size_t>(reference - 1)];
    lua_State* L = m_stopL;
    if (!lua_checkstack(L, 16)) return respond(request, false, JsonValue::object(), "Lua stack exhausted");
    int top = lua_gettop(L);
    JsonValue list = JsonValue::array();
    lua_Debug ar;
    if (container.kind != Container::Value && !lua_getstack(L, container.level, &ar)) {
        return respond(request, false, JsonValue::object(), "the frame is gone");
    }
    switch (container.kind) {
        case Container::Locals:
            for (int i = 1;; ++i) {
                const char* name = lua_getlocal(L, &ar, i);
                if (!name) break;
                // Names that start with '(' are the interpreter's own slots, such as "(for
                // index)".
                if (name[0] != '(') list.push(describe(L, lua_gettop(L), name));
                lua_pop(L, 1);
            }
            break;
        case Container::Upvalues:
            lua_getinfo(L, "f", &ar);
            for (int i = 1;; ++i) {
                const char* name = lua_getupvalue(L, -1, i);
                if (!name) break;
                // The upvalues of C functions have an empty name and are shown as "?".
                list.push(describe(L, lua_gettop(L), *name ? name : "?"));
                lua_pop(L, 1);
            }
            break;
        case Container::Globals:
            lua_getinfo(L, "f", &ar);
            // A function's globals are its environment table, which setfenv can change, so the
            // frame's own table is listed and not _G.
            lua_getfenv(L, -1);
            listTable(L, lua_gettop(L), &list, start, count);
            break;
        case Container::Value:
            lua_rawgeti(L, LUA_REGISTRYINDEX, m_refsTable);
            // For a Value, `level` is a slot in the table of kept values, not a stack level.
            lua_rawgeti(L, -1, container.level);
            if (lua_istable(L, -1)) {
                listTable(L, lua_gettop(L), &list, start, count);
            } else if (lua_isuserdata(L, -1)) {
                listObject(L, lua_gettop(L), &list);
            }
            break;
    }
    lua_settop(L, top);
    JsonValue body = JsonValue::object();
    body.set("variables", list);
    respond(request, true, body);
}

void CLuaDebugger::evaluate(const JsonValue& request) {
    const JsonValue& args = request["arguments"];
    const std::string& expression = args["expression"].str();
    if (!m_stopped) {
        // Running: the editor's console is the client's console.
        std::string output;
        bool ok = CLuaConsole::RunLine(expression, &output);
        if (!ok) return respond(request, false, JsonValue::object(), output);
        JsonValue body = JsonValue::object();
        body.set("result", output);
        body.set("variablesReference", 0);
        return respond(request, true, body);
    }
    lua_State* L = m_stopL;
    int level = args["frameId"].isNull() ? m_baseLevel : args["frameId"].integer(0) - 1;
    // Without a usable frame the code still runs, but sees the globals alone.
    if (level < m_baseLevel || !hasFrame(L, level)) level = -1;
    if (!lua_checkstack(L, 32)) return respond(request, false, JsonValue::object(), "Lua stack exhausted");
    int top = lua_gettop(L);
    std::string error;
    // The results lie at top + 1 and up, where the loop below reads them.
    int results = runInFrame(L, level, expression, &error);
    if (results < 0) return respond(request, false, JsonValue::object(), error);
    JsonValue body = JsonValue::object();
    std::string text;
    int reference = 0;
    for (int i = 1; i <= results; ++i) {
        if (i > 1) text += ", ";
        text += valueText(L, top + i);
        // All results are shown as text, as in 1, "a", but only the first can be expanded.
        if (i == 1) reference = referenceFor(L, top + 1);
    }
    body.set("result", results == 0 ? std::string("nil") : text);
    std::string type = results == 0 ? "nil" : luaL_typename(L, top + 1);
    if (results > 0 && lua_type(L, top + 1) == LUA_TUSERDATA) {
        const char* scriptType = tolua_typename(L, top + 1);
        if (scriptType) type = scriptType;
        // tolua_typename leaves the name on the stack; it is taken off once `type` holds a copy.
        lua_settop(L, top + results);
    }
    body.set("type", type);
    body.set("variablesReference", reference);
    lua_settop(L, top);
    respond(request, true, body);
}

// ---- hooks and stops ----

void CLuaDebugger::updateHook() {
    if (m_L && !engine::LuaStack::fromState(m_L)) {
        // The interpreter was closed (tests make one per case): its hook and print went with it.
        m_L = nullptr;
        m_hooked = false;
        m_printWrapped = false;
    }
    if (!m_L) return;  // no editor has initialized yet
    // The line hook costs a call for each line run, so it is on only while something needs it. A
    // step request just sets m_mode; the updateHook call at the end of stopHere then acts on it.
    bool wanted = m_client >= 0 && (!m_breakpoints.empty() || m_mode != Mode::Run || m_pausePending);
    if (wanted && !m_hooked) {
        lua_sethook(m_L, &CLuaDebugger::lineHook, LUA_MASKLINE, 0);
        m_hooked = true;
    } else if (!wanted && m_hooked) {
        // Only our own hook is taken away (the console puts its own in for a line and back after).
        if (lua_gethook(m_L) == &CLuaDebugger::lineHook) lua_sethook(m_L, nullptr, 0, 0);
        m_hooked = false;
    }
}

void CLuaDebugger::lineHook(lua_State* L, lua_Debug* ar) {
    Instance().onLine(L, ar);
}

void CLuaDebugger::errorObserver(lua_State* L) {
    Instance().onError(L);
}

int CLuaDebugger::depthOf(lua_State* L) const {
    lua_Debug ar;
    int depth = 0;
    while (lua_getstack(L, depth, &ar)) ++depth;
    return depth;
}

void CLuaDebugger::onLine(lua_State* L, lua_Debug* ar) {
    if (L != m_L && !m_hooked) {
        // A coroutine made while the hook was set inherited it; it goes once nothing needs it.
        lua_sethook(L, nullptr, 0, 0);
        return;
    }
    // Lua code that the editor runs during a stop must not stop again, as there is room for one
    // stop at a time.
    if (m_stopped || m_client < 0 || ar->event != LUA_HOOKLINE) return;
    if (m_mode != Mode::Run) {
        bool stop = m_mode == Mode::Pause || m_mode == Mode::StepIn;
        if (!stop) {
            int depth = depthOf(L);
            // With m_stepDepth 5, a step over skips the lines of called functions (depth 6 and
            // more) and stops at 5 or less; a step out stops at 4 or less, once the function has
            // returned.
            stop = m_mode == Mode::StepOver ? depth <= m_stepDepth : depth < m_stepDepth;
        }
        if (stop) {
            stopHere(L, 0, m_mode == Mode::Pause ? "pause" : "step", "");
            return;
        }
    }
    if (m_breakpoints.empty()) return;
    // The hook's record already has the current line; "S" adds the source. This runs for each line
    // executed, so it waits until the cheaper tests have passed.
    if (!lua_getinfo(L, "S", ar)) return;
    Lines* lines = linesFor(ar->source);
    if (!lines) return;
    auto found = lines->find(ar->currentline);
    if (found == lines->end()) return;
    Breakpoint* breakpoint = &found->second;
    if (!breakpoint->condition.empty()) {
        if (!lua_checkstack(L, 32)) return;
        int top = lua_gettop(L);
        std::string error;
        int results = runInFrame(L, 0, breakpoint->condition, &error, true);
        // The first result decides by Lua's rule: nil, false and no result at all mean no, while 0
        // and the empty string mean yes.
        bool met = results > 0 && lua_toboolean(L, top + 1);
        lua_settop(L, top);
        if (results < 0) {
            // A broken condition stops, so the mistake is seen.
            stopHere(L, 0, "breakpoint", "condition failed: " + error);
            return;
        }
        if (!met) return;
    }
    // Comes after the condition, so only hits that met it are counted. In a loop with the
    // condition i > 3 and the hit condition 2, the stop comes at i = 5.
    if (!hitConditionMet(breakpoint)) return;
    // A breakpoint with a message prints it and lets the game run on.
    if (!breakpoint->logMessage.empty()) {
        JsonValue body = JsonValue::object();
        body.set("category", "console");
        body.set("output", interpolate(L, 0, breakpoint->logMessage) + "\n");
        event("output", body);
        return;
    }
    stopHere(L, 0, "breakpoint", "", breakpoint->id);
}

bool CLuaDebugger::hitConditionMet(Breakpoint* breakpoint) {
    // Raised on each call, even when the answer is no. With "%3" the answer is yes at hits 3, 6
    // and 9.
    int hits = ++breakpoint->hits;
    int n = breakpoint->hitValue;
    switch (breakpoint->hitOp) {
        case '=':
            return hits == n;
        case '>':
            return hits > n;
        case 'g':
            return hits >= n;
        case '<':
            return hits < n;
        case 'l':
            return hits <= n;
        case '%':
            return hits % n == 0;
        default:
            return true;
    }
}

void CLuaDebugger::onError(lua_State* L) {
    if (m_stopped || m_client < 0 || !m_breakOnError) return;
    // Out of stack (a stack overflow is being reported): report it without stopping.
    if (!lua_checkstack(L, 40)) return;
    // Level 0 is the message handler; the failing Lua function is the first Lua frame above the
    // C functions that raised (error, assert, a bound call).
    int level = 1;
    // For error("x") called in a function f, level 0 is the handler, level 1 is error and level 2
    // is f, so the stop shows f on top.
    lua_Debug ar;
    while (lua_getstack(L, level, &ar) && lua_getinfo(L, "S", &ar) && std::strcmp(ar.what, "C") == 0) ++level;
    // The walk went past the last frame, so only C functions were active; the first one above the
    // handler is used.
    if (!lua_getstack(L, level, &ar)) level = 1;
    // Index 1 is the error value given to the message handler. A table or nil has no text here and
    // is reported as "error".
    const char* message = lua_tostring(L, 1);
    stopHere(L, level, "exception", message ? message : "error");
}

void CLuaDebugger::stopHere(lua_State* L, int level, const char* reason, const std::string& text,
                            int breakpointId) {
    m_stopped = true;
    m_resume = false;
    m_pausePending = false;
    // The step or pause that led here is done. A new step request sets the mode again before the
    // loop below ends.
    m_mode = Mode::Run;
    m_stopL = L;
    m_baseLevel = level;
    m_containers.clear();
    // This table in the registry holds the values shown to the editor, so they are not collected
    // while it may still ask to expand them. It is released when the stop ends.
    lua_newtable(L);
    m_refsTable = luaL_ref(L, LUA_REGISTRYINDEX);
    m_refsCount = 0;
    JsonValue body = JsonValue::object();
    body.set("reason", reason);
    body.set("threadId", kThreadId);
    body.set("allThreadsStopped", true);
    if (breakpointId > 0) {
        JsonValue ids = JsonValue::array();
        ids.push(breakpointId);
        body.set("hitBreakpointIds", ids);
    }
    if (!text.empty()) {
        body.set("description", std::string(reason) == "exception" ? "Lua error" : text);
        body.set("text", text);
    }
    event("stopped", body);
    if (std::string(reason) == "exception") {
        JsonValue output = JsonValue::object();
        output.set("category", "stderr");
        output.set("output", "stopped on a Lua error: " + text + "\n");
        event("output", output);
    }
    // The Lua call that led here waits on the C++ stack until this loop ends. If sending the event
    // failed, the session is already over, m_client is -1 and the loop is skipped.
    while (!m_resume && m_client >= 0) {
        if (m_hold && !m_hold()) {
            endSession("the client is closing");
            break;
        }
        serveFor(50);
    }
    luaL_unref(L, LUA_REGISTRYINDEX, m_refsTable);
    m_refsTable = -1;
    m_containers.clear();
    m_stopped = false;
    m_stopL = nullptr;
    updateHook();
}

// ---- sources ----

std::string CLuaDebugger::pathOfSource(const char* source) const {
    // Only chunks loaded from a file carry '@'. The others give an empty path, under which no
    // breakpoints are stored.
    if (!source || source[0] != '@') return "";
    std::string file = source + 1;
    if (!file.empty() && file[0] == '/') return canonical(file);
    // The resources are tried before the writable folder. With resources at /app/res, "@main.lua"
    // becomes /app/res/main.lua if that file can be read.
    for (const std::string* root : {&m_resources, &m_writable}) {
        if (root->empty()) continue;
        std::string candidate = *root + "/" + file;
        if (access(candidate.c_str(), R_OK) == 0) return canonical(candidate);
    }
    return canonical(file);
}

CLuaDebugger::Lines* CLuaDebugger::linesFor(const char* source) {
    // Called for each line run while breakpoints exist, so the answer is cached to save the file
    // system lookups of pathOfSource. A source without breakpoints is cached too, as null.
    auto cached = m_sources.find(source);
    if (cached != m_sources.end() && cached->second.source == source) return cached->second.lines;
    CachedSource entry;
    entry.source = source;
    auto found = m_breakpoints.find(pathOfSource(source));
    entry.lines = found == m_breakpoints.end() ? nullptr : &found->second;
    Lines* lines = entry.lines;
    m_sources[source] = std::move(entry);
    return lines;
}

// ---- evaluation and values ----

int CLuaDebugger::runInFrame(lua_State* L, int level, const std::string& code, std::string* error,
                             bool limited) {
    // Returns the number of results, which then lie at top + 1 and up, or -1 with *error set and
    // the stack back at this height.
    int top = lua_gettop(L);
    std::string expression = "return " + code;
    if (luaL_loadbuffer(L, expression.data(), expression.size(), "=(debugger)") != 0) {
        lua_pop(L, 1);
        if (luaL_loadbuffer(L, code.data(), code.size(), "=(debugger)") != 0) {
            const char* message = lua_tostring(L, -1);
            *error = message ? message : "syntax error";
            lua_settop(L, top);
            return -1;
        }
    }
    int function = lua_gettop(L);
    lua_Debug ar;
    int env = 0;
    std::vector<std::string> locals;
    if (level >= 0 && lua_getstack(L, level, &ar)) {
        // The chunk sees the frame's locals and upvalues first, then the frame's globals; what it
        // assigns to a local goes back into the frame.
        lua_newtable(L);
        env = lua_gettop(L);
        lua_getinfo(L, "f", &ar);
        int frameFunction = lua_gettop(L);
        lua_newtable(L);  // the metatable
        lua_getfenv(L, frameFunction);
        lua_pushvalue(L, -1);
        // The frame's globals serve as both __index and __newindex, so a name that the environment
        // lacks is read from them and assigned to them.
        lua_setfield(L, -3, "__index");
        lua_setfield(L, -2, "__newindex");
        lua_setmetatable(L, env);
        for (int i = 1;; ++i) {
            // Upvalues go in before locals, and locals from the outermost inwards, so the later
            // entry wins: with an outer x = 1 and an inner x = 2, "x" gives 2.
            const char* name = lua_getupvalue(L, frameFunction, i);
            if (!name) break;
            if (*name) {
                lua_setfield(L, env, name);
            } else {
                lua_pop(L, 1);
            }
        }
        for (int i = 1;; ++i) {
            const char* name = lua_getlocal(L, &ar, i);
            if (!name) break;
            // The interpreter's own slots are listed as well, so that entry i stays local number i
            // + 1 when finishInFrame writes values back.
            locals.emplace_back(name);
            if (name[0] != '(') {
                lua_setfield(L, env, name);
            } else {
                lua_pop(L, 1);
            }
        }
        lua_pop(L, 1);  // the frame's function
        lua_pushvalue(L, env);
        lua_setfenv(L, function);
    }
    int base = lua_gettop(L);
    if (!limited) {
        // The editor's own expressions run in the interpreter's main state, where every bound
        // call works (handlers can be registered from the console).
        lua_pushvalue(L, function);
        // Called through a copy, so the chunk keeps its place on the stack and the results start
        // at base + 1.
        if (lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
            const char* message = lua_tostring(L, -1);
            *error = message ? message : "error without a message";
            lua_settop(L, top);
            return -1;
        }
        return finishInFrame(L, top, base, lua_gettop(L) - base, env, level, locals);
    }
    // Conditions and log messages run in a coroutine of their own: hooks are off inside the line
    // hook but on in a new coroutine, so an instruction limit stops one that never ends.
    lua_State* thread = lua_newthread(L);
    // The thread stays on L's stack while it runs, which keeps it from being collected.
    lua_pushvalue(L, function);
    lua_xmove(L, thread, 1);
    s_evaluationStepsLeft = kEvaluationLimit / kEvaluationHookStep;
    lua_sethook(thread, evaluationLimitHook, LUA_MASKCOUNT, kEvaluationHookStep);
    int status = lua_resume(thread, 0);
    if (status != 0) {
        // Nothing here would resume the coroutine, so a yield counts as a failure.
        const char* message = status == LUA_YIELD ? "the code yielded" : lua_tostring(thread, -1);
        *error = message ? message : "error without a message";
        lua_settop(L, top);
        return -1;
    }
    int results = lua_gettop(thread);
    // The number of results is up to the code, so L's stack is extended before they are moved
    // over.
    if (!lua_checkstack(L, results + 8)) {
        *error = "too many results";
        lua_settop(L, top);
        return -1;
    }
    lua_xmove(thread, L, results);
    // The thread object occupies base + 1, so the results start one slot higher than in the direct
    // call above.
    return finishInFrame(L, top, base + 1, results, env, level, locals);
}

// Writes changed locals back into the frame, then moves the results down to top + 1, where callers
// look for them.
int CLuaDebugger::finishInFrame(lua_State* L, int top, int base, int results, int env, int level,
                                const std::vector<std::string>& locals) {
    lua_Debug ar;
    if (env && !lua_getstack(L, level, &ar)) env = 0;
    if (env) {
        for (size_t i = 0; i < locals.size(); ++i) {
            const std::string& name = locals[i];
            if (name[0] == '(') continue;
            // Shadowed names: only the innermost (last) local of a name takes the new value.
            bool shadowed = false;
            for (size_t j = i + 1; j < locals.size(); ++j) shadowed = shadowed || locals[j] == name;
            if (shadowed) continue;
            lua_getfield(L, env, name.c_str());
            lua_getlocal(L, &ar, static_cast<int>(i) + 1);
            // The environment's value lies under the frame's current one. Once the latter is
            // popped, lua_setlocal takes the former from the top. The raw comparison runs no __eq
            // metamethod.
            bool same = lua_rawequal(L, -1, -2) != 0;
            lua_pop(L, 1);
            if (!same) {
                lua_setlocal(L, &ar, static_cast<int>(i) + 1);
            } else {
                lua_pop(L, 1);
            }
        }
    }
    // The results replace the chunk and its environment.
    int first = base + 1;
    int keep = results;
    // Each target lies below its source, so no result is overwritten before it has been moved.
    // With top 3, the chunk at 4 and its environment at 5, results at 6 and 7 go to 4 and 5.
    for (int i = 0; i < keep; ++i) {
        lua_pushvalue(L, first + i);
        lua_replace(L, top + 1 + i);
    }
    lua_settop(L, top + keep);
    return keep;
}

// Replaces each {expression} by its value in the frame: with x = 2 and y = 3, "x={x} y={y+1}"
// gives "x=2 y=4".
std::string CLuaDebugger::interpolate(lua_State* L, int level, const std::string& message) {
    std::string out;
    for (size_t i = 0; i < message.size();) {
        size_t open = message.find('{', i);
        if (open == std::string::npos) {
            out += message.substr(i);
            break;
        }
        size_t close = message.find('}', open);
        // A brace that is not closed is copied as it stands, with all that follows it.
        if (close == std::string::npos) {
            out += message.substr(i);
            break;
        }
        out += message.substr(i, open - i);
        std::string expression = message.substr(open + 1, close - open - 1);
        int top = lua_gettop(L);
        std::string error;
        int results = runInFrame(L, level, expression, &error, true);
        if (results < 0) {
            // The error takes the place of the value, and the rest of the message is still filled
            // in.
            out += "{" + error + "}";
        } else if (results > 0 && lua_type(L, top + 1) == LUA_TSTRING) {
            // Strings are shown as they are in a log line, not quoted.
            size_t length = 0;
            const char* text = lua_tolstring(L, top + 1, &length);
            out.append(text, std::min(length, kMaxValueText));
        } else {
            out += results > 0 ? valueText(L, top + 1) : std::string("nil");
        }
        lua_settop(L, top);
        i = close + 1;
    }
    return out;
}

// Calls no __tostring metamethod, so showing a value runs none of the script's code.
std::string CLuaDebugger::valueText(lua_State* L, int index) {
    char text[96];
    switch (lua_type(L, index)) {
        case LUA_TNIL:
            return "nil";
        case LUA_TBOOLEAN:
            return lua_toboolean(L, index) ? "true" : "false";
        case LUA_TNUMBER:
            return numberText(lua_tonumber(L, index));
        case LUA_TSTRING: {
            size_t length = 0;
            const char* s = lua_tolstring(L, index, &length);
            std::string out = "\"";
            for (size_t i = 0; i < length && i < kMaxValueText; ++i) {
                char c = s[i];
                // Quotes and backslashes are escaped, so a"b is shown as "a\"b" and the end of the
                // string stays clear.
                if (c == '"' || c == '\\') {
                    out += '\\';
                    out += c;
                } else if (c == '\n') {
                    out += "\\n";
                } else {
                    out += c;
                }
            }
            out += length > kMaxValueText ? "...\"" : "\"";
            return out;
        }
        case LUA_TTABLE: {
            std::snprintf(text, sizeof text, "table: %p", lua_topointer(L, index));
            return text;
        }
        case LUA_TFUNCTION: {
            lua_Debug ar;
            // lua_getinfo with ">" takes the function from the top of the stack, so a copy is
            // pushed and nothing is left to pop.
            lua_pushvalue(L, index);
            lua_getinfo(L, ">S", &ar);
            if (std::strcmp(ar.what, "C") == 0) {
                std::snprintf(text, sizeof text, "builtin: %p", lua_topointer(L, index));
                return text;
            }
            return "function " + shortSource(ar.source) + ":" + std::to_string(ar.linedefined);
        }
        case LUA_TUSERDATA: {
            int top = lua_gettop(L);
            const char* type = tolua_typename(L, index);
            std::string name = type ? type : "userdata";
            lua_settop(L, top);
            // tolua++ keeps the object's address inside the userdata, so that address is shown,
            // and a null there means the object is gone. A userdata too small for a pointer is
            // shown by its own address.
            void* object = lua_objlen(L, index) >= sizeof(void*)
                               ? *static_cast<void**>(lua_touserdata(L, index))
                               : lua_touserdata(L, index);
            if (!object) return name + " (destroyed)";
            std::snprintf(text, sizeof text, ": %p", object);
            return name + text;
        }
        case LUA_TLIGHTUSERDATA:
            std::snprintf(text, sizeof text, "userdata: %p", lua_touserdata(L, index));
            return text;
        default:
            std::snprintf(text, sizeof text, "%s: %p", luaL_typename(L, index), lua_topointer(L, index));
            return text;
    }
}

int CLuaDebugger::referenceFor(lua_State* L, int index) {
    // Keeps a table or userdata in the next slot of the registry table and returns its position in
    // m_containers plus one. If scopes has just given out 1 to 3, the first table gets slot 1 and
    // reference 4. Other values have nothing to expand and get 0.
    int type = lua_type(L, index);
    if (type != LUA_TTABLE && type != LUA_TUSERDATA) return 0;
    if (m_refsTable < 0) return 0;
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_refsTable);
    lua_pushvalue(L, index);
    lua_rawseti(L, -2, ++m_refsCount);
    lua_pop(L, 1);
    m_containers.push_back({Container::Value, m_refsCount});
    return static_cast<int>(m_containers.size());
}

// `index` has to be absolute: referenceFor pushes its table before it copies the value, and -1
// would then mean that table.
JsonValue CLuaDebugger::describe(lua_State* L, int index, const std::string& name) {
    JsonValue variable = JsonValue::object();
    variable.set("name", name);
    variable.set("value", valueText(L, index));
    std::string type = luaL_typename(L, index);
    if (lua_type(L, index) == LUA_TUSERDATA) {
        int top = lua_gettop(L);
        const char* scriptType = tolua_typename(L, index);
        if (scriptType) type = scriptType;
        lua_settop(L, top);
    }
    variable.set("type", type);
    variable.set("variablesReference", referenceFor(L, index));
    return variable;
}

void CLuaDebugger::listTable(lua_State* L, int index, JsonValue* out, size_t start, size_t count) {
    // Keys in a stable order: numbers ascending, then strings, then the rest.
    struct Entry {
        int rank;
        double number;
        std::string text;
        int slot;
    };
    std::vector<Entry> entries;
    lua_newtable(L);
    int keys = lua_gettop(L);
    int slot = 0;
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        // Drops the value and leaves the key, which lua_next needs to go on.
        lua_pop(L, 1);
        if (entries.size() >= 100000) {
            // lua_next will not run again after this limit, so the key has to be popped here.
            lua_pop(L, 1);
            break;
        }
        // Sorting moves only these C++ entries. The Lua keys wait in a helper table, and `slot`
        // tells where each one is.
        Entry entry{2, 0, "", ++slot};
        if (lua_type(L, -1) == LUA_TNUMBER) {
            entry.rank = 0;
            entry.number = lua_tonumber(L, -1);
        } else if (lua_type(L, -1) == LUA_TSTRING) {
            entry.rank = 1;
            size_t length = 0;
            const char* text = lua_tolstring(L, -1, &length);  // a string key: no conversion in place
            entry.text.assign(text, length);
        } else {
            entry.text = valueText(L, -1);
        }
        lua_pushvalue(L, -1);
        lua_rawseti(L, keys, entry.slot);
        entries.push_back(std::move(entry));
    }
    // The keys 10, "b", 2, true and "a" come out as [2], [10], a, b, [true].
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        if (a.rank == 0) return a.number < b.number;
        return a.text < b.text;
    });
    // Shown with the first page only, so paging through a table does not repeat it.
    if (start == 0 && lua_getmetatable(L, index)) {
        out->push(describe(L, lua_gettop(L), "[metatable]"));
        lua_pop(L, 1);
    }
    for (size_t i = start; i < entries.size() && i < start + count; ++i) {
        const Entry& entry = entries[i];
        lua_rawgeti(L, keys, entry.slot);
        lua_pushvalue(L, -1);
        // A raw read, so no __index metamethod runs and only what the table itself holds is shown.
        lua_rawget(L, index);
        // String keys are shown bare and the others in brackets, which tells the key "1" from the
        // number [1].
        std::string name = entry.rank == 1   ? entry.text
                           : entry.rank == 0 ? "[" + numberText(entry.number) + "]"
                                             : "[" + entry.text + "]";
        out->push(describe(L, lua_gettop(L), name));
        lua_pop(L, 2);
    }
    // With 2500 entries, start 0 and count 2000, the last row reads "500 more entries".
    if (entries.size() > start + count) {
        JsonValue more = JsonValue::object();
        more.set("name", "[more]");
        more.set("value", std::to_string(entries.size() - start - count) + " more entries");
        more.set("variablesReference", 0);
        out->push(more);
    }
    // Drops the helper table and whatever lies above it; the table being listed stays in place.
    lua_settop(L, keys - 1);
}

// Lists a userdata in four parts: its type, its peer table, the results of known getters and its
// bound variables. The stack goes back to `top` after each part, so one that fails does not
// disturb the next.
void CLuaDebugger::listObject(lua_State* L, int index, JsonValue* out) {
    int top = lua_gettop(L);
    const char* type = tolua_typename(L, index);
    JsonValue typeEntry = JsonValue::object();
    typeEntry.set("name", "[type]");
    typeEntry.set("value", type ? type : "userdata");
    typeEntry.set("variablesReference", 0);
    out->push(typeEntry);
    lua_settop(L, top);
    // What the scripts stored on the object (its peer table).
    lua_getglobal(L, "tolua");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "getpeer");
        if (lua_isfunction(L, -1)) {
            lua_pushvalue(L, index);
            if (lua_pcall(L, 1, 1, 0) == 0 && lua_istable(L, -1)) {
                listTable(L, lua_gettop(L), out, 0, kMaxChildren);
            }
        }
    }
    lua_settop(L, top);
    // The state an engine object's own getters report (windows and nodes), each call protected: a
    // destroyed object or a class without the getter simply shows nothing for it.
    static const char kGetters[] =
        "local object = ... local out = {}\n"
        "for _, name in ipairs({'getTag', 'getPosition', 'getContentSize', 'isVisible', 'getZOrder',\n"
        "    'getOpacity', 'getChildrenCount', 'getParent', 'GetWindowText', 'GetWindowRect',\n"
        "    'GetWindowType', 'IsEnabled'}) do\n"
        "  local found, method = pcall(function() return object[name] end)\n"
        "  if found and type(method) == 'function' then\n"
        "    local ok, value = pcall(method, object)\n"
        "    if ok then out[#out + 1] = {name .. '()', value} end\n"
        "  end\n"
        "end\n"
        "return out";
    // The minus 1 leaves out the zero byte that ends the literal.
    if (luaL_loadbuffer(L, kGetters, sizeof kGetters - 1, "=(debugger)") == 0) {
        lua_pushvalue(L, index);
        if (lua_pcall(L, 1, 1, 0) == 0 && lua_istable(L, -1)) {
            int list = lua_gettop(L);
            for (int i = 1;; ++i) {
                lua_rawgeti(L, list, i);
                // The first missing pair ends the list. A getter that returned nil still has its
                // pair, so it is shown as nil and does not cut the list short.
                if (!lua_istable(L, -1)) break;
                lua_rawgeti(L, -1, 1);
                lua_rawgeti(L, -2, 2);
                const char* name = lua_tostring(L, -2);
                out->push(describe(L, lua_gettop(L), name ? name : "?"));
                lua_pop(L, 3);
            }
        }
    }
    lua_settop(L, top);
    // The bound variables of its class and its bases (each class table keeps their getters).
    if (!lua_getmetatable(L, index)) return;
    // The walk starts at the object's own class and goes on to its bases, so a name bound in both
    // is shown once, through the derived class's getter.
    std::vector<std::string> seen;
    std::vector<std::pair<std::string, JsonValue>> variables;
    // The limit of 32 levels ends the walk even if a chain of metatables loops back on itself.
    for (int depth = 0; depth < 32 && lua_istable(L, -1); ++depth) {
        int classTable = lua_gettop(L);
        lua_pushstring(L, ".get");
        // A raw read, so a class without getters of its own does not answer with those of a base.
        lua_rawget(L, classTable);
        if (lua_istable(L, -1)) {
            int getters = lua_gettop(L);
            lua_pushnil(L);
            while (lua_next(L, getters) != 0) {
                // The key's type is tested before lua_tostring, which would turn a number key into
                // a string in place and confuse lua_next.
                if (lua_type(L, -2) == LUA_TSTRING && lua_isfunction(L, -1)) {
                    std::string name = lua_tostring(L, -2);
                    if (std::find(seen.begin(), seen.end(), name) == seen.end()) {
                        seen.push_back(name);
                        lua_pushvalue(L, -1);
                        lua_pushvalue(L, index);
                        // A getter that raises an error is left out, and the walk goes on.
                        if (lua_pcall(L, 1, 1, 0) == 0) {
                            variables.emplace_back(name, describe(L, lua_gettop(L), name));
                        }
                        lua_pop(L, 1);
                    }
                }
                lua_pop(L, 1);
            }
        }
        // Leaves the class table on top, so that its metatable, the next class, can be fetched.
        lua_settop(L, classTable);
        if (!lua_getmetatable(L, classTable)) break;
    }
    lua_settop(L, top);
    // lua_next gives no fixed order, so the names are sorted to keep the list the same from stop
    // to stop.
    std::sort(variables.begin(), variables.end(),
              [](const std::pair<std::string, JsonValue>& a, const std::pair<std::string, JsonValue>& b) {
                  return a.first < b.first;
              });
    for (auto& variable : variables) out->push(std::move(variable.second));
}
