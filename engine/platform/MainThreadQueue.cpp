// The main thread's task queue: one mutex guards the list; tasks run outside the lock.
#include "engine/platform/MainThreadQueue.h"

namespace engine {

void MainThreadQueue::post(std::function<void()> task) {
    if (!task) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tasks.push_back(std::move(task));
}

size_t MainThreadQueue::runPending() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        tasks.swap(m_tasks);
    }
    for (auto& task : tasks) task();
    return tasks.size();
}

void MainThreadQueue::clear() {
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        dropped.swap(m_tasks);
    }
}

size_t MainThreadQueue::pendingCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_tasks.size();
}

}  // namespace engine
