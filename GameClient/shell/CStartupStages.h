// CStartupStages: the milestones of the start-up path (splash, logo, update check, download,
// unpack, channel login). Each is logged once per run with the milliseconds since launch, so the
// path can be timed from the log; with a folder set (the environment variable
// "THORNQUILL_STAGE_SHOTS" at launch, or setFolder) the first frame drawn after each milestone is
// also written there as "NN-<stage>.png". Main thread only.
#pragma once

#include <string>

class CStartupStages {
public:
    // Starts the clock and reads the folder from the environment.
    static void launch();
    static void setFolder(const std::string& folder);
    // Logs "stage <name> at <ms> ms" the first time a stage is reached in this run; later calls
    // for the same stage do nothing.
    static void reach(const char* name);
    // Milliseconds since launch().
    static double elapsedMs();
    // Forgets the stages reached (tests).
    static void reset();
};
