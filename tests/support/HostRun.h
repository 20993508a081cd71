// Runs a program (the built gameclient) as a child process, without a shell: its exit status and
// everything it wrote to standard output and standard error.
#pragma once

#include <string>
#include <vector>

namespace host_run {

struct Result {
    int status = -1;  // exit status, or -1 when the process did not exit normally or did not start
    std::string out;  // standard output (with standard error too when merged)
    std::string err;
};

struct Options {
    std::string stdinPath;     // a file read as standard input; empty: the test's own
    bool mergeOutput = false;  // standard error into `out` in the order written, as 2>&1
    int timeoutSeconds = 240;  // wall-clock guard: past it the child is killed and the test fails
};

// Runs `argv` (argv[0] is the program's path) in the test's environment. Reads both pipes as the
// child writes, so a chatty child never blocks on a full pipe.
Result run(const std::vector<std::string>& argv, const Options& options = {});

}  // namespace host_run
