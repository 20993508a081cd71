// The update window suites' fixture: a clean director with the demo's resources (layouts 800, 801
// and 806, the splash and the animations), a temporary writable folder, fresh user defaults, the
// global client's configuration pointed at a real nginx, and a running scene with a desktop.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/DirectorFixture.h"
#include "support/NginxServer.h"
#include "update/UpdateTestSupport.h"

class CLoginWnd;
class XDesktop;

class LaunchFixture : public DirectorFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    // The configuration's URLs at the nginx fixture (version file "version.txt", archives below
    // "res/") and the packaged resource version.
    void configure(const std::string& resVersion, const std::string& versionFile = "version.txt");
    // Window 800 on the desktop (built, its checks run); null when it cannot be made.
    CLoginWnd* openUpdateWindow();
    // The next start of the client over the same writable folder: a new scene and desktop, the
    // user defaults read again from their file, the search paths and the prompt's answer as at
    // start. The configuration stays.
    void relaunch();
    // One whole start: window 800 opened and stepped until the channel login scene runs. False
    // (with a test failure) when it never gets there.
    bool launchToChannelLogin();
    bool runningSceneIsChannelLogin();
    // Steps frames until `done` holds; the worker's transfers run in real time, so the guard is
    // the wall clock, not a frame count: a machine under load only takes longer. False, with a
    // test failure naming the wait, when `seconds` pass first.
    template <typename Done>
    bool stepUntil(Done done, double seconds = kGuardSeconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (int i = 0;; ++i) {
            if (done()) return true;
            if (std::chrono::steady_clock::now() > end) break;
            step();
            if (i % 8 == 7) waitBriefly();
        }
        if (done()) return true;
        ADD_FAILURE() << "still waiting after " << seconds << " s of frames";
        return false;
    }
    static constexpr double kGuardSeconds = 90;
    static void waitBriefly();
    std::string userDefault(const char* key);

    updatetest::TempFolder m_writable;
    NginxServer m_http;
    XDesktop* m_desktop = nullptr;
};
