// Reference counting for every engine object. A new object starts with one reference owned by
// its creator; autorelease() hands that reference to the autorelease pool, which drops it when
// the director drains the pool at the end of the frame. Main thread only.
#pragma once

#include <cstdint>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Drops one reference; deletes the object when none is left.
    void release();
    // Schedules one release() for the next pool drain. Returns this.
    Ref* autorelease();
    uint32_t referenceCount() const { return m_referenceCount; }

    // The references scripts hold (within referenceCount()): taken by a script's retain() or
    // new(), given back by its release(), autorelease() or delete(). Kept by the script binding,
    // so that a script can give back only what it took.
    uint32_t scriptReferenceCount() const { return m_scriptReferences; }
    void addScriptReference() { ++m_scriptReferences; }
    // Marks one of the scripts' references as given back; false (nothing changed) when they hold none.
    bool dropScriptReference() {
        if (m_scriptReferences == 0) return false;
        --m_scriptReferences;
        return true;
    }

    // Per-frame step for objects scheduled with the scheduler's update entries (dt in seconds).
    virtual void update(float dt) {}

    // A process-unique id, never reused; the script binding uses it to tell live objects.
    uint32_t objectId() const { return m_objectId; }

    // Set by the script binding when it has pushed this object to a script; the destroy observer
    // is told when such an object dies, so the script side can forget it.
    void setScriptTracked(bool tracked) { m_scriptTracked = tracked; }
    bool isScriptTracked() const { return m_scriptTracked; }
    using DestroyObserver = void (*)(Ref* object);
    static void setDestroyObserver(DestroyObserver observer);

    // Number of Ref objects alive in the process (for leak checks in tests).
    static int64_t liveCount();

protected:
    Ref();

private:
    uint32_t m_referenceCount = 1;
    uint32_t m_scriptReferences = 0;
    uint32_t m_objectId;
    bool m_scriptTracked = false;
};

// Retains `value` and releases the previous one, in that order (safe when both are the same).
template <typename T>
void assignRetained(T*& slot, T* value) {
    if (value) value->retain();
    if (slot) slot->release();
    slot = value;
}

}  // namespace engine
