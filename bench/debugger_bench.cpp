// Lua debugger benchmark: what an attached editor costs the game. The demo's showcase runs in
// process on a 1280 x 720 headless renderer; each iteration is one tap on its "Play" button (the
// finger goes down in one frame and up in the next, so the tap handler's Lua runs) and those two
// frames. Three runs of the same work:
//  * editor:0: no debugger (the limit);
//  * editor:1: an editor attached over loopback TCP, no breakpoints (the debugger's
//    per-frame poll; goal: no debug hook, within noise of the limit);
//  * editor:2: the same with one breakpoint in a function never called ("Hard"'s tap
//    handler): the line hook runs for every Lua line and finds no breakpoint there (reported).
// Each runs drawing (draw:1) and without drawing (draw:0: the engine's and the scripts' work alone,
// where a hook's cost would show most). Lua print only counts the taps in all three, so the terminal is not
// what is measured.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <lua.hpp>
#include <memory>
#include <string>

#include "GameClient/binding/ClientBinding.h"
#include "GameClient/devtools/CLuaDebugger.h"
#include "GameClient/shell/ClientSubsystems.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/ScriptSupport.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/render/headless/HeadlessRenderer.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/script/LuaEngine.h"

namespace {

const std::string kShowcase = std::string(GAME_SOURCE_DIR) + "/demo/resources/lua/showcase.lua";

// The first line inside "Hard"'s tap handler, found in the script so that edits to the showcase
// cannot move the breakpoint into a handler the benchmark taps; 0 when the handler is not there.
int hardHandlerLine() {
    std::ifstream script(kShowcase);
    std::string line;
    for (int number = 1; std::getline(script, line); ++number)
        if (line.find("w.hard:registerScriptTapHandler(function()") != std::string::npos) return number + 1;
    return 0;
}

// An editor on a loopback socket; requests are answered by the debugger's per-frame poll.
class Editor {
public:
    bool connectTo(int port) {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Editor() {
        if (m_socket >= 0) close(m_socket);
    }
    // Sends the request and polls the debugger until some answer came back.
    bool call(const std::string& command, const std::string& arguments) {
        std::string body = "{\"seq\":" + std::to_string(m_seq++) + ",\"type\":\"request\",\"command\":\"" +
                           command + "\",\"arguments\":" + arguments + "}";
        std::string message = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        if (send(m_socket, message.data(), message.size(), 0) != static_cast<ssize_t>(message.size()))
            return false;
        for (int i = 0; i < 500; ++i) {
            CLuaDebugger::Instance().Poll();
            pollfd p{m_socket, POLLIN, 0};
            if (poll(&p, 1, 10) > 0) {
                drain();
                return true;
            }
        }
        return false;
    }
    // Reads whatever the debugger sent (output events), so its buffer never fills.
    void drain() {
        char chunk[65536];
        while (recv(m_socket, chunk, sizeof chunk, MSG_DONTWAIT) > 0) {
        }
    }

private:
    int m_socket = -1;
    int m_seq = 1;
};

void BM_ShowcaseTap(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    const bool draw = state.range(1) != 0;
    engine::setLogMinimumPriority(engine::LogPriority::Warn);
    engine::FileUtils& files = engine::FileUtils::instance();
    files.setDefaultResourceRootPath(std::string(GAME_SOURCE_DIR) + "/demo/resources/");
    files.setSearchPaths({""});
    engine::Director& director = engine::Director::instance();
    director.resetForTests(1280, 720, 1280, 720, engine::ResolutionPolicy::ExactFit);
    std::unique_ptr<engine::HeadlessRenderer> renderer = engine::HeadlessRenderer::create(1280, 720);
    director.setRenderer(renderer.get());
    director.runWithScene(engine::Scene::create());
    director.stepFrame(1.0f / 60);
    registerClientSubsystems();  // the showcase's lists and pages are the containers' elements
    registerClientBinding();
    engine::LuaEngine* lua = engine::LuaEngine::instance();
    engine::ScriptEngineManager::instance().setScriptEngine(lua);
    if (lua->executeScriptFile(kShowcase.c_str()) != 0) {
        state.SkipWithError("the showcase did not run");
        return;
    }

    Editor editor;
    CLuaDebugger& debugger = CLuaDebugger::Instance();
    if (mode > 0) {
        std::string error;
        if (!debugger.Listen(0, GAME_SOURCE_DIR "/demo/resources", "/tmp", &error) ||
            !editor.connectTo(debugger.Port()) || !editor.call("initialize", "{}") ||
            !editor.call("attach", "{}") || !editor.call("configurationDone", "{}")) {
            state.SkipWithError("the editor did not attach");
            return;
        }
        const int breakLine = hardHandlerLine();
        if (mode == 2 &&
            (breakLine == 0 || !editor.call("setBreakpoints", "{\"source\":{\"path\":\"" + kShowcase +
                                                                  "\"},\"breakpoints\":[{\"line\":" +
                                                                  std::to_string(breakLine) + "}]}"))) {
            state.SkipWithError("no breakpoint");
            return;
        }
    }
    lua->executeString("benchPrints = 0; print = function() benchPrints = benchPrints + 1 end");
    const int ids[] = {0};
    const float xs[] = {360}, ys[] = {536};  // "Play"
    engine::GLView* view = engine::GLView::shared();
    // Warm up (textures, glyphs, the allocator), then count from zero.
    for (int i = 0; i < 30; ++i) {
        view->handleTouchesBegin(1, ids, xs, ys);
        director.stepFrame(1.0f / 60);
        view->handleTouchesEnd(1, ids, xs, ys);
        director.stepFrame(1.0f / 60);
    }
    lua->executeString("benchPrints = 0");
    if (!draw) director.setRenderer(nullptr);
    long long frames = 0;
    for (auto _ : state) {
        view->handleTouchesBegin(1, ids, xs, ys);
        if (mode > 0) debugger.Poll();
        director.stepFrame(1.0f / 60);
        view->handleTouchesEnd(1, ids, xs, ys);
        if (mode > 0) debugger.Poll();
        director.stepFrame(1.0f / 60);
        frames += 2;
        if (mode > 0 && frames % 512 == 0) editor.drain();
    }
    state.counters["hooked"] = debugger.HookInstalled() ? 1 : 0;
    // Each tap printed once: the handler really ran in every iteration.
    lua_State* L = lua->getLuaState();
    lua_getglobal(L, "benchPrints");
    state.counters["taps"] = lua_tonumber(L, -1);
    lua_pop(L, 1);
    state.counters["frames"] = static_cast<double>(frames);
    if (mode > 0) debugger.Shutdown();
    director.resetForTests();
    engine::AutoreleasePool::instance().drain();
}
BENCHMARK(BM_ShowcaseTap)
    ->ArgNames({"editor", "draw"})
    ->ArgsProduct({{0, 1, 2}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
