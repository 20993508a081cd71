// The launch suite's fixture: a clean director with the demo's resources (layouts 800, 801 and 806,
// the splash and the animations), a temporary writable folder, fresh user defaults, the global
// client's configuration pointed at a real nginx, and a running scene with a desktop.
#pragma once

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
    // Steps frames until `done` holds or `frames` frames have run; true when it held.
    template <typename Done>
    bool stepUntil(Done done, int frames = 2000) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            step();
            if (i % 8 == 7) waitBriefly();
        }
        return done();
    }
    static void waitBriefly();
    std::string userDefault(const char* key);

    updatetest::TempFolder m_writable;
    NginxServer m_http;
    XDesktop* m_desktop = nullptr;
};
