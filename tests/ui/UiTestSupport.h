// Shared pieces of the window system suites: windows that record the calls they get, a desktop on a
// running scene with touches sent through the GL view (so they travel the real dispatcher), and the
// resource folder of the ui fixtures.
#pragma once

#include <string>
#include <vector>

#include "GameClient/ui/XDesktop.h"
#include "GameClient/ui/XMainWnd.h"
#include "GameClient/ui/XWindow.h"
#include "engine/input/Touch.h"
#include "engine/math/Point.h"
#include "engine/math/Rect.h"
#include "support/DirectorFixture.h"

// Counts of the four touch operations a window received.
struct TouchCounts {
    int began = 0, moved = 0, ended = 0, cancelled = 0;
    bool operator==(const TouchCounts& o) const {
        return began == o.began && moved == o.moved && ended == o.ended && cancelled == o.cancelled;
    }
};
std::ostream& operator<<(std::ostream& out, const TouchCounts& c);

// A plain window that records its touches, then behaves as XWindow.
class RecordingWindow : public XWindow {
public:
    static RecordingWindow* create(XWindow* parent, int id, const engine::Rect& rect);
    bool OnTouchBegan(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchMove(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchEnded(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void OnActivate(int on) override;
    // A native click target.
    void onClick(XWindow* sender) { clicks.push_back(sender ? sender->getTag() : -1); }

    TouchCounts counts;
    std::vector<int> clicks;
    std::vector<int> activations;
};

// A screen that records its touches, then behaves as XMainWnd; also records OnEvent.
class RecordingMainWnd : public XMainWnd {
public:
    // Added to `desktop` (when not null) with the rectangle and id.
    static RecordingMainWnd* create(XDesktop* desktop, int id, const engine::Rect& rect);
    bool OnTouchBegan(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchMove(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchEnded(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    int OnEvent(unsigned int msg, uintptr_t wParam, intptr_t lParam) override;

    TouchCounts counts;
    std::vector<std::string> events;  // "msg:text:value"
};

// The ui fixtures' resource folder (tests/data/ui) as the only search path.
void useUiResources();
std::string uiDataPath(const std::string& name);

// A running director with the ui fixtures as the search path, a desktop held for the test and one
// touch object that every tap reuses.
class DesktopFixture : public DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        useUiResources();
        desktop = XDesktop::Create();
        desktop->retain();
        touch = new engine::Touch();
    }
    // Releases the touch and the desktop; subclasses that drop more go on from here.
    void releaseDesktop() {
        touch->release();
        desktop->release();
    }
    void TearDown() override {
        releaseDesktop();
        DirectorFixture::TearDown();
    }

    XDesktop* desktop = nullptr;
    engine::Touch* touch = nullptr;
};

// Sends one finger's touches through the GL view, at points given in the desktop's design space.
class Finger {
public:
    explicit Finger(XDesktop* desktop, int id = 1) : m_desktop(desktop), m_id(id) {}
    void down(float x, float y);
    void move(float x, float y);
    void up(float x, float y);
    void cancel(float x, float y);
    // The view pixel of a design-space point of the desktop.
    engine::Point viewOf(float x, float y) const;

private:
    XDesktop* m_desktop;
    int m_id;
};
