/*
 * Spawns a program with its output on pipes and gathers both streams in one poll loop until each
 * reaches end of file or the deadline passes. Only then is the child reaped and its status
 * decoded. A failed start or a time-out is also recorded as a test failure. A descriptor of -1
 * means closed throughout, which lets the clean-up paths overlap.
 */
#include "support/HostRun.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

extern char** environ;

namespace host_run {

namespace {
// Resetting to -1 makes a second close harmless and drops the stream from the poll loop.
void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}
}  // namespace

Result run(const std::vector<std::string>& args, const Options& options) {
    Result result;
    if (args.empty()) {
        ADD_FAILURE() << "host_run::run without a program";
        return result;
    }
    int outPipe[2] = {-1, -1}, errPipe[2] = {-1, -1};
    // Close-on-exec keeps the child from inheriting the pipes' original ends; the dup2 copies at 1
    // and 2 lack the flag and stay open. When merging, errPipe stays at -1 and its stream is
    // skipped.
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || (!options.mergeOutput && ::pipe2(errPipe, O_CLOEXEC) != 0)) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        for (int* fd : {&outPipe[0], &outPipe[1], &errPipe[0], &errPipe[1]}) closeFd(*fd);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!options.stdinPath.empty())
        posix_spawn_file_actions_addopen(&actions, 0, options.stdinPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, options.mergeOutput ? outPipe[1] : errPipe[1], 2);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn does not search PATH, and it returns the error number instead of setting errno.
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write ends, or the reads would never see end of file and each run
    // would last until the deadline.
    closeFd(outPipe[1]);
    closeFd(errPipe[1]);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << args[0] << ": " << std::strerror(spawned);
        closeFd(outPipe[0]);
        closeFd(errPipe[0]);
        return result;
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
    bool timedOut = false;
    struct Stream {
        int fd;
        std::string* text;
    } streams[2] = {{outPipe[0], &result.out}, {errPipe[0], &result.err}};
    for (;;) {
        pollfd fds[2];
        Stream* open[2];
        nfds_t count = 0;
        for (Stream& s : streams) {
            if (s.fd < 0) continue;
            fds[count] = {s.fd, POLLIN, 0};
            open[count++] = &s;
        }
        if (count == 0) break;
        // Worked out anew each round, so steady output cannot extend the deadline. A remainder
        // under 1 ms truncates to 0 and counts as timed out.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        const int ready = ::poll(fds, count, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) break;
        for (nfds_t i = 0; i < count; ++i) {
            // A hang-up without data also sets revents; the read then returns 0 and the stream is
            // closed.
            if (fds[i].revents == 0) continue;
            char buffer[8192];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                open[i]->text->append(buffer, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                closeFd(open[i]->fd);
            }
        }
    }
    for (Stream& s : streams) closeFd(s.fd);
    // The kill must come before waitpid, which would otherwise block on a child that is still
    // running.
    if (timedOut) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut) {
        ADD_FAILURE() << args[0] << " still running after " << options.timeoutSeconds
                      << " s: killed. Its output so far:\n"
                      << result.out << result.err;
        return result;
    }
    // A child ended by a signal has no exit status and yields -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace host_run
