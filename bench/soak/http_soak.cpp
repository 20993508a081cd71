// HTTP soak: script requests (1,000 in the long mode) against nginx, a hundred in flight at a
// time; of every ten, one is cancelled and one released by the script while its (slow) transfer
// runs, the rest fetch a small file whole. Every request must end exactly once with the right
// event and body; the resident set must not grow once warmed up, and LeakSanitizer (sanitizer
// build) checks the exit.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "GameClient/binding/ClientBinding.h"
#include "SoakSupport.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "support/LuaRunner.h"
#include "support/NginxServer.h"

// Runs the load in batches that a Lua script starts and judges, while the C++ side only steps
// frames and reads the script's counters. Each batch goes through startBatch, ten frames of
// transfer, interfere, then frames until its requests have ended. The globals done, failed and bad
// run on across batches, so they are compared with cumulative totals. The exit status is 1 for a
// setup error or any failure, and 2 when only memory growth misses the long mode's goal.
int main(int argc, char** argv) {
    const soak::Mode mode = soak::parseMode(argc, argv, 200, 1000);
    engine::setLogMinimumPriority(engine::LogPriority::Error);
    engine::Director::instance().resetForTests();
    registerClientBinding();
    NginxServer nginx;
    // The rate has to keep the 64 KB body in transfer well past the ten frames before interfere,
    // or there would be nothing left to cancel or release.
    nginx.setSlowRate("32k");
    const std::string small(2048, 's');
    const std::string big(65536, 'b');
    if (!nginx.writeFile("small.bin", small) || !nginx.writeFile("big.bin", big) || !nginx.start()) {
        std::fprintf(stderr, "http_soak: nginx: %s\n", nginx.error().c_str());
        return 1;
    }
    const int kInFlight = 100;
    long failures = 0;
    soak::Report report("http", mode.cycles);
    {
        LuaRunner lua;
        // Kinds 0 and 1 of every ten fetch the big file, the rest the small one. A released
        // request (kind 1) must still complete with all its bytes. A failed event counts as right
        // only if cancelled[i] is already set, so it has to arrive after cancel() has returned.
        if (!lua.run("FAST = '" + nginx.url("small.bin") + "'; SLOW = '" + nginx.url("slow/big.bin") +
                     "'; SIZE = " + std::to_string(small.size()) + "; BIG = " + std::to_string(big.size()) +
                     R"(
            done, failed, bad, live, cancelled = 0, 0, 0, {}, {}
            function startBatch(first, count)
                for i = first, first + count - 1 do
                    local kind = i % 10
                    local r = HTTPRequest:createWithUrlLua(function(event)
                        local req = event.request
                        if event.name == 'completed' and not cancelled[i] and req:getResponseStatusCode() == 200 and
                            req:getResponseDataLength() == (kind <= 1 and BIG or SIZE) then
                            done = done + 1
                        elseif event.name == 'failed' and cancelled[i] then
                            failed = failed + 1
                        else
                            bad = bad + 1
                        end
                        live[i] = nil
                    end, kind <= 1 and SLOW or FAST, kHTTPRequestMethodGET)
                    r:start()
                    live[i] = r
                end
            end
            -- Mid-transfer: cancel the first of every ten, let go of the second.
            function interfere(first, count)
                for i = first, first + count - 1 do
                    local kind = i % 10
                    -- One that finished already (a slow machine) cannot be cancelled.
                    if kind == 0 and live[i] then
                        live[i]:cancel()
                        cancelled[i] = live[i]:getState() == kHTTPRequestStateCancelled
                    end
                    if kind == 1 then live[i] = nil end
                end
                collectgarbage()
            end
        )")) {
            std::fprintf(stderr, "http_soak: script failed\n");
            return 1;
        }
        // The sleep leaves the transfers real time between frames instead of spinning through
        // them.
        auto frame = [] {
            engine::Director::instance().stepFrame(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        };
        for (long first = 0; first < mode.cycles; first += kInFlight) {
            // The last batch may be short: 250 cycles run as 100, 100 and 50.
            const long count = std::min<long>(kInFlight, mode.cycles - first);
            const std::string range = std::to_string(first) + ", " + std::to_string(count);
            lua.run("startBatch(" + range + ")");
            for (int i = 0; i < 10; ++i) frame();
            lua.run("interfere(" + range + ")");
            const long want = first + count;
            // The frame cap, at least two minutes of sleeping, keeps a request that never ends
            // from hanging the soak.
            for (int i = 0; i < 60000 && lua.number("done + failed + bad") < want; ++i) frame();
            if (lua.number("done + failed + bad") != want) ++failures;
            // Taken after a whole batch, not after warmUpCycles(), so the baseline already
            // includes the peak of requests in flight.
            if (first == 0) report.afterWarmUp();  // the first batch warms up
        }
        for (int i = 0; i < 10; ++i) frame();  // late events would show here
        const long done = static_cast<long>(lua.number("done"));
        const long failed = static_cast<long>(lua.number("failed"));
        const long bad = static_cast<long>(lua.number("bad"));
        // A request that ended twice or never shifts the sum away from the cycle count, even when
        // each event looked right by itself.
        failures += bad + (done + failed + bad != mode.cycles ? 1 : 0);
        const int status =
            report.finish(mode, failures,
                          std::to_string(done) + " completed, " + std::to_string(failed) + " cancelled, " +
                              std::to_string(bad) + " wrong, " +
                              std::to_string(mode.cycles - done - failed - bad) + " never ended");
        // Requests the script no longer references are collected before the director is reset.
        lua.collectGarbage();
        engine::Director::instance().resetForTests();
        return status;
    }
}
