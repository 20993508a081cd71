// Shared pieces of the container suites.
#include "containers/ContainerTestSupport.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Scene.h"
#include "support/TestPaths.h"

// Builds the stage the container suites run on and plays finger drags against it. SetUp creates
// the desktop, then the main window on it, then runs one frame before the finger is made. drag()
// sends its touches through that finger, so it needs a completed SetUp.
std::string containerDataPath(const std::string& name) {
    return std::string(testing_paths::dataDir()) + "/containers/" + name;
}

void useContainerResources() {
    engine::FileUtils& files = engine::FileUtils::instance();
    files.setDefaultResourceRootPath(containerDataPath(""));
    files.setSearchPaths({""});
    files.purgeCachedEntries();
}

void ContainerFixture::SetUp() {
    DirectorFixture::SetUp();
    useContainerResources();
    engine::Scene* scene = runFreshScene();
    desktop = XDesktop::Create();
    scene->addChild(desktop);
    screen = XMainWnd::create();
    desktop->addChild(screen);
    screen->SetWindowPos(engine::Rect(0, 0, 1280, 720));
    step();  // on stage and registered with the dispatcher
    finger = std::make_unique<Finger>(desktop);
}

void ContainerFixture::TearDown() {
    // The finger was built on the desktop, so it goes before the base class takes the scene down.
    finger.reset();
    DirectorFixture::TearDown();
    engine::AutoreleasePool::instance().drain();
}

void ContainerFixture::drag(float x0, float y0, float x1, float y1, int moves, bool release) {
    finger->down(x0, y0);
    step();
    for (int i = 1; i <= moves; ++i) {
        finger->move(x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(moves),
                     y0 + (y1 - y0) * static_cast<float>(i) / static_cast<float>(moves));
        step();
    }
    // No frame runs after the release, so a caller sees the state before any slide or fling has
    // moved.
    if (release) finger->up(x1, y1);
}

RecordingWindow* ContainerFixture::item(float width, float height, int id) {
    return RecordingWindow::create(nullptr, id, engine::Rect(0, 0, width, height));
}
