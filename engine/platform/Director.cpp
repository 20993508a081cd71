// The director's frame loop and scene stack.
#include "engine/platform/Director.h"

#include <algorithm>
#include <chrono>

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/input/InputMethodDispatcher.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Scheduler.h"
#include "engine/render/Renderer.h"
#include "engine/resources/AnimationCache.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/BMFontConfiguration.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/text/FontCache.h"

namespace engine {
namespace {
// Runs the game one frame at a time: a step runs posted tasks, advances the scheduler, applies a
// requested scene change or shutdown, draws, and drains the autorelease pool. The scene calls only
// edit the stack and record a request in m_nextScene or m_purgeRequested; stepFrame carries it out
// after the scheduler has returned, so a scene is not torn down from inside its own update. The
// stack and m_runningScene hold separate references, which is why releasing the stack's one leaves
// the current scene alive until the switch.
const char* const kTag = "platform";

int64_t nowMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The subtraction is done in 64-bit integers and only the small difference becomes a float, which
// could not hold a long clock reading to the microsecond. 1500 microseconds give 1.5.
float millisecondsBetween(int64_t from, int64_t to) {
    return static_cast<float>(to - from) / 1000.0f;
}
}  // namespace

Director& Director::instance() {
    // Never destroyed: nodes released during static destruction may still ask for the scheduler.
    static Director* director = new Director();
    return *director;
}

Director::Director()
    : m_view(GLView::shared()),
      m_scheduler(new Scheduler()),
      m_actionManager(new ActionManager()),
      m_touchDispatcher(std::make_unique<TouchDispatcher>()),
      m_keypadDispatcher(std::make_unique<KeypadDispatcher>()) {
    // Actions have no call of their own in the frame: they advance inside the scheduler's update,
    // so pausing the director stops them too. Code that clears the scheduler must schedule the
    // manager again, as resetForTests does.
    m_scheduler->scheduleUpdateForTarget(m_actionManager, kPrioritySystem, false);
}

Director::~Director() = default;

void Director::setOpenGLView(GLView* view) {
    m_view = view ? view : GLView::shared();
}

Size Director::getWinSize() const {
    return m_view->getDesignResolutionSize();
}

Size Director::getWinSizeInPixels() const {
    const Size win = getWinSize();
    return Size(win.width * m_view->getScaleX(), win.height * m_view->getScaleY());
}

Size Director::getVisibleSize() const {
    return m_view->getVisibleSize();
}

Point Director::getVisibleOrigin() const {
    return m_view->getVisibleOrigin();
}

void Director::setAnimationInterval(double seconds) {
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(seconds > 0)) {
        ENGINE_LOGE(kTag, "setAnimationInterval: invalid interval %f refused", seconds);
        return;
    }
    m_animationInterval = seconds;
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        ENGINE_LOGE(kTag, "runWithScene: null scene refused");
        return;
    }
    // The stack is checked as well because a scene pushed since the last frame is not running yet.
    if (m_runningScene || !m_sceneStack.empty()) {
        ENGINE_LOGW(kTag, "runWithScene: a scene is already running; replacing it");
        replaceScene(scene);
        return;
    }
    pushScene(scene);
    startAnimation();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        ENGINE_LOGE(kTag, "replaceScene: null scene refused");
        return;
    }
    if (m_sceneStack.empty()) {
        pushScene(scene);
        return;
    }
    // Retained before the old top is released, so replacing a scene with itself cannot destroy it.
    scene->retain();
    m_sceneStack.back()->release();
    m_sceneStack.back() = scene;
    m_sendCleanupToScene = true;
    assignRetained(m_nextScene, scene);
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        ENGINE_LOGE(kTag, "pushScene: null scene refused");
        return;
    }
    scene->retain();
    m_sceneStack.push_back(scene);
    // The scene below stays on the stack and may be entered again, so it exits without cleanup.
    m_sendCleanupToScene = false;
    assignRetained(m_nextScene, scene);
}

void Director::popScene() {
    if (m_sceneStack.empty()) {
        ENGINE_LOGW(kTag, "popScene: no scene to pop");
        return;
    }
    m_sceneStack.back()->release();
    m_sceneStack.pop_back();
    if (m_sceneStack.empty()) {
        end();
        return;
    }
    m_sendCleanupToScene = true;
    assignRetained(m_nextScene, m_sceneStack.back());
}

void Director::end() {
    m_purgeRequested = true;
}

// Clears m_nextScene and the cleanup flag before entering the new scene, so a scene change
// requested from onEnter is kept for the next frame instead of being overwritten.
void Director::setNextScene() {
    Scene* next = m_nextScene;
    m_nextScene = nullptr;  // its reference moves to m_runningScene below
    if (m_runningScene) {
        Scene* old = m_runningScene;
        m_runningScene = nullptr;
        old->onExitTransitionDidStart();
        old->onExit();
        if (m_sendCleanupToScene) old->cleanup();
        old->release();
    }
    m_runningScene = next;
    m_sendCleanupToScene = false;
    if (m_runningScene) {
        m_runningScene->onEnter();
        m_runningScene->onEnterTransitionDidFinish();
    }
}

void Director::purgeScenes() {
    m_purgeRequested = false;
    if (m_nextScene) {
        m_nextScene->release();
        m_nextScene = nullptr;
    }
    if (m_runningScene) {
        Scene* old = m_runningScene;
        m_runningScene = nullptr;
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
        old->release();
    }
    std::vector<Scene*> stack;
    stack.swap(m_sceneStack);
    for (Scene* scene : stack) scene->release();
    stopAnimation();
}

void Director::purgeCaches() {
    // What nothing uses any more goes; what objects still hold lives on with them.
    BMFontConfiguration::purgeCache();
    // Goes from animations to sprite frames to textures, so that an entry kept alive only by an
    // earlier cache can already count as unused when its own cache is checked.
    AnimationCache::instance().removeAll();
    SpriteFrameCache::instance().removeUnusedSpriteFrames();
    TextureCache::instance().removeUnusedTextures();
    FontCache::instance().purge();
}

void Director::stepFrame(float dt) {
    const int64_t started = nowMicroseconds();
    m_deltaTime = dt;
    m_totalTime += dt;
    m_mainThreadQueue.runPending();
    if (!m_paused) m_scheduler->update(dt);
    // Remembered in a local because purgeScenes clears the flag, while the caches must wait until
    // the pool has dropped its references. Shutdown also takes precedence over a pending scene,
    // which purgeScenes releases without entering.
    const bool ending = m_purgeRequested;
    if (ending) {
        purgeScenes();
    } else if (m_nextScene) {
        setNextScene();
    }
    const int64_t updated = nowMicroseconds();
    if (m_renderer && m_runningScene) {
        m_renderer->beginFrame(m_clearColor);
        m_runningScene->visit(m_renderer, AffineTransform::identity());
        const RenderStats& drawn = m_renderer->getStats();
        m_frameStats.quads = drawn.quads;
        m_frameStats.batches = drawn.batches;
        m_frameStats.lines = drawn.lines;
        if (m_overlayNode) m_overlayNode->visit(m_renderer, AffineTransform::identity());
        m_renderer->endFrame();
    } else if (!m_renderer && m_runningScene) {
        m_runningScene->visit(nullptr, AffineTransform::identity());
    }
    AutoreleasePool::instance().drain();
    if (ending) purgeCaches();
    ++m_totalFrames;
    const int64_t drawnAt = nowMicroseconds();
    m_frameStats.updateMs = millisecondsBetween(started, updated);
    m_frameStats.drawMs = millisecondsBetween(updated, drawnAt);
    // Frames per second from the wall time between frame starts, smoothed over about 30 frames
    // (a long pause, e.g. in the background, restarts it).
    if (m_statsSecondStart != 0) {
        const float interval = millisecondsBetween(m_statsSecondStart, started);
        if (interval > 0 && interval < 1000) {
            const float fps = 1000.0f / interval;
            // The first sample is taken as it is; later ones weigh 3%. Frame starts 20 ms apart
            // give 50 fps, which moves an average of 60 to 58.2 + 1.5 = 59.7. Gaps of a second or
            // more are skipped and leave the average as it was.
            m_frameStats.framesPerSecond =
                m_frameStats.framesPerSecond > 0 ? m_frameStats.framesPerSecond * 0.97f + fps * 0.03f : fps;
        }
    }
    m_statsSecondStart = started;
}

void Director::setOverlayNode(Node* node) {
    if (node == m_overlayNode) return;
    // Retain comes before release in case the old overlay holds the last reference to the new one.
    if (node) node->retain();
    if (m_overlayNode) m_overlayNode->release();
    m_overlayNode = node;
}

void Director::mainLoop() {
    // Passes the nominal interval, not the elapsed time, so game time slows down when the host
    // calls less often than that.
    if (m_animating) stepFrame(static_cast<float>(m_animationInterval));
}

void Director::runOnMainThread(std::function<void()> task) {
    m_mainThreadQueue.post(std::move(task));
}

Point Director::convertToGL(const Point& viewPoint) const {
    return m_view->viewToDesign(viewPoint);
}

Point Director::convertToUI(const Point& scenePoint) const {
    return m_view->designToView(scenePoint);
}

void Director::resetForTests(float frameWidth, float frameHeight, float designWidth, float designHeight,
                             ResolutionPolicy policy) {
    m_mainThreadQueue.clear();
    // Goes before the dispatchers and the scheduler are cleared, so exit handlers still find their
    // registrations in place. It also stops the animation, which is why m_animating is set again
    // below.
    purgeScenes();
    m_view->resetTouches();
    m_touchDispatcher->removeAllDelegates();
    m_touchDispatcher->setDispatchEvents(true);
    m_keypadDispatcher->removeAllDelegates();
    if (InputMethodDelegate* attached = InputMethodDispatcher::instance().getAttachedDelegate()) {
        InputMethodDispatcher::instance().removeDelegate(attached);
    }
    m_actionManager->removeAllActions();
    m_scheduler->unscheduleAll();
    m_scheduler->setTimeScale(1.0f);
    m_scheduler->scheduleUpdateForTarget(m_actionManager, kPrioritySystem, false);
    // Releasing objects may autorelease others; drain until the pool stays empty.
    for (int i = 0; i < 16 && AutoreleasePool::instance().pendingCount() > 0; ++i) {
        // Capped at 16 rounds so that objects which keep autoreleasing others cannot hang the
        // reset.
        AutoreleasePool::instance().drain();
    }
    m_renderer = nullptr;
    m_clearColor = Color4B(0, 0, 0, 255);
    m_view = GLView::shared();
    m_view->setFrameSize(frameWidth, frameHeight);
    m_view->setDesignResolutionSize(designWidth, designHeight, policy);
    m_paused = false;
    m_animating = true;
    m_animationInterval = 1.0 / 60.0;
    m_deltaTime = 0;
    m_totalTime = 0;
    m_displayStats = false;
    m_frameStats = FrameStats();
    setOverlayNode(nullptr);
    m_sendCleanupToScene = false;
}

}  // namespace engine
