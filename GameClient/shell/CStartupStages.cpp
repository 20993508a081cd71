// Start-up milestones: log lines with times, and optional screenshots.
#include "GameClient/shell/CStartupStages.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/render/Renderer.h"

namespace {
const char* const kTag = "shell";

struct Stages {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::string folder;
    std::set<std::string> reached;
    int shots = 0;
};

Stages& stages() {
    static Stages s;
    return s;
}
}  // namespace

void CStartupStages::launch() {
    stages().start = std::chrono::steady_clock::now();
    const char* folder = std::getenv("THORNQUILL_STAGE_SHOTS");
    setFolder(folder ? folder : "");
}

void CStartupStages::setFolder(const std::string& folder) {
    stages().folder = folder;
    if (!folder.empty() && folder.back() != '/') stages().folder += '/';
}

double CStartupStages::elapsedMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - stages().start)
        .count();
}

void CStartupStages::reset() {
    stages().reached.clear();
    stages().shots = 0;
}

void CStartupStages::reach(const char* name) {
    Stages& s = stages();
    if (!name || !s.reached.insert(name).second) return;
    ENGINE_LOGI(kTag, "stage %s at %.1f ms", name, elapsedMs());
    if (s.folder.empty()) return;
    char file[64];
    std::snprintf(file, sizeof file, "%02d-%s.png", ++s.shots, name);
    const std::string path = s.folder + file;
    // Posted tasks run at the start of a frame, before it is drawn. Posted again from there, the
    // picture is taken once a frame showing the stage has been drawn (also for a stage reached
    // before the first frame).
    engine::Director::instance().getMainThreadQueue().post([path] {
        engine::Director::instance().getMainThreadQueue().post([path] {
            engine::Renderer* renderer = engine::Director::instance().getRenderer();
            if (!renderer || !renderer->savePNG(path))
                ENGINE_LOGW(kTag, "stage picture %s not written", path.c_str());
        });
    });
}
