// Shared pieces of the window system suites.
#include "ui/UiTestSupport.h"

#include <ostream>

#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/resources/FileUtils.h"
#include "support/TestPaths.h"

// Supplies the window tests with recording windows, a resource set-up and a simulated finger. The
// recording classes note each touch before passing it to the real base class, so tests can compare
// the counts without changing the behaviour. A Finger call turns its design-space point into a
// view pixel and hands it through send() to the GL view, which is where the touch enters the
// engine.
std::ostream& operator<<(std::ostream& out, const TouchCounts& c) {
    return out << "{began " << c.began << ", moved " << c.moved << ", ended " << c.ended << ", cancelled "
               << c.cancelled << "}";
}

RecordingWindow* RecordingWindow::create(XWindow* parent, int id, const engine::Rect& rect) {
    auto* window = new RecordingWindow();
    // The pool takes over the initial reference. A parent then keeps the window alive; without one
    // it lasts only until the next drain, unless the caller retains it.
    window->autorelease();
    if (parent) parent->addChild(window, 0, id);
    // addChild passes the id too, but a window without a parent gets its tag only here.
    window->setTag(id);
    window->SetWindowPos(rect);
    return window;
}

bool RecordingWindow::OnTouchBegan(engine::Touch* touch, engine::Event* event) {
    // Counted before the base class runs, so the touch is recorded even if a handler closes the
    // window during the call.
    ++counts.began;
    return XWindow::OnTouchBegan(touch, event);
}
bool RecordingWindow::OnTouchMove(engine::Touch* touch, engine::Event* event) {
    ++counts.moved;
    return XWindow::OnTouchMove(touch, event);
}
bool RecordingWindow::OnTouchEnded(engine::Touch* touch, engine::Event* event) {
    ++counts.ended;
    return XWindow::OnTouchEnded(touch, event);
}
bool RecordingWindow::OnTouchCancelled(engine::Touch* touch, engine::Event* event) {
    ++counts.cancelled;
    return XWindow::OnTouchCancelled(touch, event);
}
void RecordingWindow::OnActivate(int on) {
    activations.push_back(on);
    XWindow::OnActivate(on);
}

RecordingMainWnd* RecordingMainWnd::create(XDesktop* desktop, int id, const engine::Rect& rect) {
    auto* window = new RecordingMainWnd();
    // The initial reference may be handed to the pool only once, so this is skipped for a window
    // built while a script engine was present.
    if (!window->hasScriptEngineAtCreation()) window->autorelease();
    window->setTag(id);
    if (desktop) desktop->addChild(window);
    window->SetWindowPos(rect);
    return window;
}

bool RecordingMainWnd::OnTouchBegan(engine::Touch* touch, engine::Event* event) {
    ++counts.began;
    return XMainWnd::OnTouchBegan(touch, event);
}
bool RecordingMainWnd::OnTouchMove(engine::Touch* touch, engine::Event* event) {
    ++counts.moved;
    return XMainWnd::OnTouchMove(touch, event);
}
bool RecordingMainWnd::OnTouchEnded(engine::Touch* touch, engine::Event* event) {
    ++counts.ended;
    return XMainWnd::OnTouchEnded(touch, event);
}
bool RecordingMainWnd::OnTouchCancelled(engine::Touch* touch, engine::Event* event) {
    ++counts.cancelled;
    return XMainWnd::OnTouchCancelled(touch, event);
}
int RecordingMainWnd::OnEvent(unsigned int msg, uintptr_t wParam, intptr_t lParam) {
    const char* text = reinterpret_cast<const char*>(wParam);
    // wParam must be zero or point to a terminated string. Message 5 with "ok" and 7 is stored as
    // "5:ok:7"; a null pointer is replaced because it cannot be appended to a string.
    events.push_back(std::to_string(msg) + ":" + (text ? text : "(null)") + ":" + std::to_string(lParam));
    return 1;
}

std::string uiDataPath(const std::string& name) {
    return std::string(testing_paths::dataDir()) + "/ui/" + name;
}

void useUiResources() {
    engine::FileUtils& files = engine::FileUtils::instance();
    files.setDefaultResourceRootPath(uiDataPath(""));
    files.setSearchPaths({""});
    // File lookups cached under earlier paths could otherwise still be returned after the switch.
    files.purgeCachedEntries();
}

engine::Point Finger::viewOf(float x, float y) const {
    // Goes through the desktop's own transform first, so the point stays right if the desktop is
    // moved or scaled.
    const engine::Point scene = m_desktop->convertToWorldSpace(engine::Point(x, y));
    return engine::Director::instance().convertToUI(scene);
}

namespace {
enum class Phase { Down, Move, Up, Cancel };
void send(Phase phase, int id, const engine::Point& view) {
    // The GL view takes parallel arrays of ids and coordinates; one finger is a batch of one.
    const int ids[1] = {id};
    const float xs[1] = {view.x};
    const float ys[1] = {view.y};
    engine::GLView* glView = engine::Director::instance().getOpenGLView();
    switch (phase) {
        case Phase::Down:
            glView->handleTouchesBegin(1, ids, xs, ys);
            break;
        case Phase::Move:
            glView->handleTouchesMove(1, ids, xs, ys);
            break;
        case Phase::Up:
            glView->handleTouchesEnd(1, ids, xs, ys);
            break;
        case Phase::Cancel:
            glView->handleTouchesCancel(1, ids, xs, ys);
            break;
    }
}
}  // namespace

void Finger::down(float x, float y) {
    send(Phase::Down, m_id, viewOf(x, y));
}
void Finger::move(float x, float y) {
    send(Phase::Move, m_id, viewOf(x, y));
}
void Finger::up(float x, float y) {
    send(Phase::Up, m_id, viewOf(x, y));
}
void Finger::cancel(float x, float y) {
    send(Phase::Cancel, m_id, viewOf(x, y));
}
