// Update soak: update runs (download with resume, then unpack) killed at random points and
// resumed, 100 kills in the long mode. Each run is a child process: SIGKILL at a random moment
// is a phone killing the application. The next run resumes from what the last one left; once a
// run completes, every unpacked file must match the archive (nothing lost or half-written) and
// the folder starts over empty. LeakSanitizer (sanitizer build) checks every run that ends.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "GameClient/update/AssetsManager.h"
#include "SoakSupport.h"
#include "engine/base/Log.h"
#include "support/NginxServer.h"
#include "update/UpdateTestSupport.h"

namespace {
// One update run in a child: resumes at the size of the archive left by an earlier run.
int runUpdate(const std::string& url, const std::string& storage) {
    engine::setLogMinimumPriority(engine::LogPriority::Error);
    struct stat st;
    std::string from = "0-";
    if (::stat((storage + AssetsManager::kArchiveName).c_str(), &st) == 0)
        from = std::to_string(st.st_size) + "-";
    bool ok;
    {
        AssetsManager manager(url.c_str(), url.c_str(), storage.c_str());
        manager.setDownloadFrom(from.c_str());
        ok = manager.update();
    }
    return ok ? 0 : 3;
}
}  // namespace

int main(int argc, char** argv) {
    const soak::Mode mode = soak::parseMode(argc, argv, 10, 100);
    engine::setLogMinimumPriority(engine::LogPriority::Error);
    std::vector<updatetest::ZipEntry> entries;
    for (int i = 0; i < 24; ++i)
        entries.push_back(
            {"data/part" + std::to_string(i) + ".bin", updatetest::randomBytes(16384, i), i % 2 == 0});
    updatetest::TempFolder work;
    NginxServer nginx;
    nginx.setSlowRate("1m");
    if (!updatetest::writeZip(work / "assets.zip", entries) ||
        !nginx.writeFile("assets.zip", updatetest::readFile(work / "assets.zip")) || !nginx.start()) {
        std::fprintf(stderr, "update_soak: cannot serve the archive\n");
        return 1;
    }
    const std::string url = nginx.url("slow/assets.zip");
    // Runs are killed at a random moment of an unhindered run's duration.
    auto runChild = [&](const std::string& storage, long killAfterUs, bool* killed) {
        const pid_t child = ::fork();
        if (child < 0) return -1;
        if (child == 0) _exit(runUpdate(url, storage));
        const auto start = std::chrono::steady_clock::now();
        int status = 0;
        *killed = false;
        while (::waitpid(child, &status, WNOHANG) == 0) {
            if (killAfterUs >= 0 &&
                std::chrono::steady_clock::now() - start >= std::chrono::microseconds(killAfterUs)) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                *killed = true;
                return 0;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    };
    bool killed = false;
    const auto timed = std::chrono::steady_clock::now();
    if (runChild(work / "timing/", -1, &killed) != 0) {
        std::fprintf(stderr, "update_soak: an unhindered update run fails\n");
        return 1;
    }
    const long runUs =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - timed)
            .count();
    std::mt19937 random(20);
    std::uniform_int_distribution<long> delayUs(0, runUs);
    soak::Report report("update", mode.cycles);
    long kills = 0, completed = 0, failedRuns = 0, failures = 0, series = 0;
    std::string storage;
    auto freshStorage = [&] {
        storage = work / ("storage" + std::to_string(series++) + "/");
        ::mkdir(storage.c_str(), 0755);
    };
    auto check = [&] {
        ++completed;
        for (const updatetest::ZipEntry& e : entries)
            if (updatetest::readFile(storage + e.name) != e.data) ++failures;
        if (AssetsManager::isUnpackIncomplete(storage)) ++failures;
    };
    freshStorage();
    while (kills < mode.cycles) {
        if (kills == report.warmUpCycles()) report.afterWarmUp();
        const int status = runChild(storage, delayUs(random), &killed);
        if (killed) {
            ++kills;
            continue;
        }
        if (status != 0) {
            ++failedRuns;  // a run that fails (not killed) must leave a state the next one mends
            if (failedRuns > 10 * mode.cycles) break;
            continue;
        }
        check();
        freshStorage();
    }
    // The last series resumed to its end: on a slow machine every run of it may have been killed.
    if (runChild(storage, -1, &killed) == 0)
        check();
    else
        ++failures;
    return report.finish(
        mode, failures + (completed == 0 ? 1 : 0),
        std::to_string(kills) + " runs killed, " + std::to_string(completed) + " completed and checked, " +
            std::to_string(failedRuns) + " failed by themselves, " + std::to_string(failures) +
            " wrong files, an unhindered run " + std::to_string(runUs / 1000) + " ms (RSS: the parent)");
}
