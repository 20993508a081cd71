// engine::RefPtr<T>: the one strong reference to a reference-counted engine object. Constructing
// from a pointer retains it, copying retains, destruction releases; RefPtr<T>::adopt takes over a
// reference the caller already owns (a freshly made object) without retaining again. A scope that
// must keep an object alive across calls that may drop its other references holds one of these.
#pragma once

#include <utility>

#include "engine/base/Ref.h"

namespace engine {

template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    explicit RefPtr(T* object) : m_object(object) {
        if (m_object) asRef(m_object)->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other.m_object) {}
    RefPtr(RefPtr&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
    ~RefPtr() { reset(); }

    RefPtr& operator=(RefPtr other) noexcept {
        std::swap(m_object, other.m_object);
        return *this;
    }

    // Takes over one reference that the caller owns; nothing is retained.
    static RefPtr adopt(T* object) {
        RefPtr ptr;
        ptr.m_object = object;
        return ptr;
    }

    // Releases the object held (it may die here) and holds nothing.
    void reset() {
        T* object = m_object;
        m_object = nullptr;
        if (object) asRef(object)->release();
    }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    // Through Ref, so classes that hide or rename retain/release still count correctly.
    static Ref* asRef(T* object) { return static_cast<Ref*>(object); }

    T* m_object = nullptr;
};

}  // namespace engine
