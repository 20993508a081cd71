// The application object: the engine calls its launch handler once the renderer is first
// initialised, and its background and foreground handlers when the application leaves or
// returns to the front. It lives for the rest of the process.
#pragma once

#include "engine/platform/Application.h"

class AppDelegate : public engine::Application {
public:
    AppDelegate();
    // Shuts the audio engine down.
    ~AppDelegate() override;

    // Sets up the view (name, 1280x720 design resolution stretched to the frame, 1/60 s frames)
    // and runs the first scene. True when a scene runs.
    bool applicationDidFinishLaunching() override;
    // Marks the client paused, stops the frame loop and pauses the background music.
    void applicationDidEnterBackground() override;
    // Restarts the frame loop; resumes the music when the "music" user default is "true".
    void applicationWillEnterForeground() override;
};
