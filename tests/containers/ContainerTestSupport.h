// Shared pieces of the container suites: a running scene with a desktop and one full-screen main
// window, the container fixtures (tests/data/containers) as the only search path, a finger through
// the real touch path, and a plain window that records its touches.
#pragma once

#include <memory>
#include <string>

#include "GameClient/binding/ClientBinding.h"
#include "GameClient/ui/XDesktop.h"
#include "GameClient/ui/XMainWnd.h"
#include "support/DirectorFixture.h"
#include "support/LuaRunner.h"
#include "ui/UiTestSupport.h"

class ContainerFixture : public DirectorFixture {
protected:
    using DirectorFixture::DirectorFixture;
    void SetUp() override;
    void TearDown() override;

    // A finger drag from (x0, y0) in `moves` equal steps to (x1, y1), one frame per step, in the
    // desktop's design space; released there unless `release` is false.
    void drag(float x0, float y0, float x1, float y1, int moves, bool release = true);
    // A plain window of that size whose touches are recorded.
    RecordingWindow* item(float width, float height, int id = 0);

    XDesktop* desktop = nullptr;
    XMainWnd* screen = nullptr;
    std::unique_ptr<Finger> finger;
};

// A container fixture whose full-screen window is the script global `screen`, with the client's
// binding loaded.
template <class Fixture>
class ScreenScriptFixture : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        registerClientBinding();
        lua = std::make_unique<LuaRunner>();
        lua->engine()->pushObject(this->screen, "XMainWnd");
        lua_setglobal(lua->state(), "screen");
    }
    void TearDown() override {
        lua.reset();
        Fixture::TearDown();
    }
    std::unique_ptr<LuaRunner> lua;
};

// The container fixtures' folder as the only search path.
void useContainerResources();
std::string containerDataPath(const std::string& name);
