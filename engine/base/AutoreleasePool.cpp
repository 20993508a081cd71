// The pool's pending releases, dropped in one pass when the director drains it.
#include "engine/base/AutoreleasePool.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace engine {

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Ref* object) {
    m_pending.push_back(object);
}

void AutoreleasePool::drain() {
    // Swap first: releasing may destroy objects whose destructors autorelease others.
    std::vector<Ref*> draining;
    draining.swap(m_pending);
    for (Ref* object : draining) object->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(m_pending.begin(), m_pending.end(), object) != m_pending.end();
}

size_t AutoreleasePool::countOf(const Ref* object) const {
    return static_cast<size_t>(std::count(m_pending.begin(), m_pending.end(), object));
}

}  // namespace engine
