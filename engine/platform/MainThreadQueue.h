// Work other threads hand to the main thread: any thread posts a task, the director runs the tasks
// posted so far at the start of the next frame, in posting order. One mutex owns the queue.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    // Thread-safe. Empty tasks are ignored.
    void post(std::function<void()> task);
    // Main thread: runs the tasks posted before this call; tasks they post wait for the next call.
    // Returns how many ran.
    size_t runPending();
    // Drops every waiting task without running it.
    void clear();
    size_t pendingCount() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::function<void()>> m_tasks;
};

}  // namespace engine
