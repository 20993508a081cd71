// The director: owns the frame loop and what it drives — the scheduler (with the action manager
// scheduled in it), the touch and keypad dispatchers, the scene stack and the main thread's task
// queue — and converts between view and scene coordinates through the GL view. The host (or a test)
// calls stepFrame(dt) once per frame. Main thread only, except runOnMainThread().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Point.h"
#include "engine/math/Size.h"
#include "engine/platform/GLView.h"
#include "engine/platform/MainThreadQueue.h"

namespace engine {

// What the last frames cost, for the stats display. Times are wall-clock milliseconds of the last
// frame; the counts are the renderer's for the running scene alone (what an overlay draws on top
// is not counted).
struct FrameStats {
    float framesPerSecond = 0;  // from the wall time between frame starts, smoothed
    float updateMs = 0;         // main-thread tasks, scheduler (actions included), scene switch
    float drawMs = 0;           // visit and submission of the running scene
    uint32_t quads = 0;
    uint32_t batches = 0;  // texture switches: geometry submissions to the backend
    uint32_t lines = 0;
};

class ActionManager;
class KeypadDispatcher;
class Node;
class Renderer;
class Scene;
class Scheduler;
class TouchDispatcher;

class Director {
public:
    static Director& instance();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // The GL view (not owned; GLView::shared() by default).
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return m_view; }
    // The design size (the frame size when no design resolution is set), points.
    Size getWinSize() const;
    // The design size mapped onto the frame, pixels.
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Point getVisibleOrigin() const;

    // Seconds per frame for mainLoop() (default 1/60).
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return m_animationInterval; }
    // mainLoop() runs frames only while the animation runs (it runs from the start).
    void startAnimation() { m_animating = true; }
    void stopAnimation() { m_animating = false; }
    bool isAnimationRunning() const { return m_animating; }

    // Scene stack. Changes take effect in the next frame, after the scheduler's update: the old
    // scene exits (and, when replaced or popped, is cleaned up and released), the new one enters.
    // runWithScene starts the first scene; replaceScene swaps the top; pushScene suspends the top
    // under a new one; popScene returns to the one below (popping the last scene ends the
    // director). Null scenes are refused with a log line.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    // Ends the scenes in the next frame, stops the animation and empties the engine's caches.
    void end();
    Scene* getRunningScene() const { return m_runningScene; }
    size_t getSceneStackSize() const { return m_sceneStack.size(); }

    // A paused director still draws but does not update the scheduler (no timers, no actions).
    bool isPaused() const { return m_paused; }
    void pause() { m_paused = true; }
    void resume() { m_paused = false; }

    // One frame with the given delta (seconds): main-thread tasks, scheduler update (actions
    // included), scene switch, visit of the running scene and the overlay node (drawn when a
    // renderer is set), then the autorelease pool is drained. Without a running scene nothing is
    // drawn: the frame keeps the last picture (an ended director leaves its last frame, not black).
    void stepFrame(float dt);
    // One frame of the animation interval, when the animation runs.
    void mainLoop();
    uint64_t getTotalFrames() const { return m_totalFrames; }
    // Seconds of the last stepFrame().
    float getDeltaTime() const { return m_deltaTime; }
    // Sum of the deltas of every stepFrame(), seconds: frame time, the same on every machine.
    double getTotalTime() const { return m_totalTime; }

    // Whether the stats display is wanted (scripts and the developer tools switch it; whoever owns
    // the overlay node draws it). The stats are measured every frame either way.
    void setDisplayStats(bool on) { m_displayStats = on; }
    bool isDisplayStats() const { return m_displayStats; }
    const FrameStats& getFrameStats() const { return m_frameStats; }

    // A node drawn over every scene after the running scene, in design space (retained; null
    // removes it). It is visited only while a scene runs; it gets no touches and no onEnter.
    void setOverlayNode(Node* node);
    Node* getOverlayNode() const { return m_overlayNode; }

    Scheduler* getScheduler() const { return m_scheduler; }
    ActionManager* getActionManager() const { return m_actionManager; }
    TouchDispatcher* getTouchDispatcher() const { return m_touchDispatcher.get(); }
    KeypadDispatcher* getKeypadDispatcher() const { return m_keypadDispatcher.get(); }

    // The renderer frames are drawn with (not owned; null = visit without drawing). The frame calls
    // renderer->beginFrame(clear colour), visits, then renderer->endFrame().
    void setRenderer(Renderer* renderer) { m_renderer = renderer; }
    Renderer* getRenderer() const { return m_renderer; }
    void setClearColor(const Color4B& color) { m_clearColor = color; }
    const Color4B& getClearColor() const { return m_clearColor; }

    // Thread-safe: runs `task` on the main thread at the start of the next frame, in posting order.
    void runOnMainThread(std::function<void()> task);
    MainThreadQueue& getMainThreadQueue() { return m_mainThreadQueue; }

    // View pixel (y down, top-left origin) -> scene point (y up), and back.
    Point convertToGL(const Point& viewPoint) const;
    Point convertToUI(const Point& scenePoint) const;

    // Test hook: ends the scenes at once, clears the dispatchers, the scheduler, the actions and the
    // task queue, drains the pool, forgets the renderer, and leaves the GL view with this frame size
    // and design resolution, the animation running, not paused, interval 1/60.
    void resetForTests(float frameWidth = 1280, float frameHeight = 720, float designWidth = 1280,
                       float designHeight = 720, ResolutionPolicy policy = ResolutionPolicy::ExactFit);

private:
    Director();
    ~Director();
    void setNextScene();
    void purgeScenes();
    // Empties the engine's caches (bitmap fonts, animations, sprite frames and textures no object
    // uses, open fonts) once the director has ended.
    void purgeCaches();

    GLView* m_view = nullptr;
    Scheduler* m_scheduler = nullptr;
    ActionManager* m_actionManager = nullptr;
    std::unique_ptr<TouchDispatcher> m_touchDispatcher;
    std::unique_ptr<KeypadDispatcher> m_keypadDispatcher;
    Renderer* m_renderer = nullptr;
    Color4B m_clearColor{0, 0, 0, 255};
    MainThreadQueue m_mainThreadQueue;

    Scene* m_runningScene = nullptr;   // retained
    Scene* m_nextScene = nullptr;      // retained
    std::vector<Scene*> m_sceneStack;  // retained
    bool m_sendCleanupToScene = false;
    bool m_purgeRequested = false;
    bool m_paused = false;
    bool m_animating = true;
    double m_animationInterval = 1.0 / 60.0;
    float m_deltaTime = 0;
    double m_totalTime = 0;
    uint64_t m_totalFrames = 0;
    bool m_displayStats = false;
    FrameStats m_frameStats;
    int64_t m_statsSecondStart = 0;  // steady-clock microseconds when the last frame began
    Node* m_overlayNode = nullptr;   // retained
};

}  // namespace engine
