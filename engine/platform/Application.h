// The application object: the game derives from it and the host calls its launch, background and
// foreground handlers. One instance at a time (the last one constructed is the shared one).
#pragma once

namespace engine {

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Sets up the director and runs the first scene; false means the game cannot start.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // The current application, or null.
    static Application* shared();
    // Launches once (later calls do nothing and return the first result): 0 when launched, 1 when
    // applicationDidFinishLaunching returned false. The host drives the frames afterwards.
    int run();
    bool isLaunched() const { return m_launched; }

private:
    bool m_launched = false;
    int m_launchResult = 0;
};

}  // namespace engine
