// The autorelease pool: holds one reference per autorelease() call until drain(). The director
// drains it at the end of every frame; tests may drain it themselves. Main thread only.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

class AutoreleasePool {
public:
    static AutoreleasePool& instance();

    void add(Ref* object);
    // Releases every pending reference. Objects autoreleased while draining wait for the next drain.
    void drain();
    size_t pendingCount() const { return m_pending.size(); }
    // True when the object has a pending release in the pool.
    bool contains(const Ref* object) const;
    // The object's pending releases.
    size_t countOf(const Ref* object) const;

private:
    std::vector<Ref*> m_pending;
};

}  // namespace engine
