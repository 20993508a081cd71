// Reference counts, the live-object count and the destroy observer.
#include "engine/base/Ref.h"

#include <atomic>

#include "engine/base/Assert.h"
#include "engine/base/AutoreleasePool.h"

namespace engine {
namespace {
std::atomic<uint32_t> s_nextObjectId{1};
std::atomic<int64_t> s_liveCount{0};
Ref::DestroyObserver s_destroyObserver = nullptr;
}  // namespace

// Relaxed order is enough: ids only have to differ, and no other data is published through them.
Ref::Ref() : m_objectId(s_nextObjectId.fetch_add(1, std::memory_order_relaxed)) {
    s_liveCount.fetch_add(1, std::memory_order_relaxed);
}

Ref::~Ref() {
    s_liveCount.fetch_sub(1, std::memory_order_relaxed);
    // Derived destructors have already run, so the observer may rely only on the Ref part, such as
    // objectId().
    if (m_scriptTracked && s_destroyObserver) s_destroyObserver(this);
}

void Ref::retain() {
    ENGINE_ASSERT(m_referenceCount > 0);
    ++m_referenceCount;
}

void Ref::release() {
    if (!ENGINE_ASSERT(m_referenceCount > 0)) return;
    // A new object retained once has count 2; the second release reaches 0 and deletes it, so
    // nothing may touch members afterwards.
    if (--m_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

void Ref::setDestroyObserver(DestroyObserver observer) {
    s_destroyObserver = observer;
}

int64_t Ref::liveCount() {
    return s_liveCount.load(std::memory_order_relaxed);
}

}  // namespace engine
