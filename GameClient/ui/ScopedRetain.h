// ScopedRetain: keeps a reference-counted object alive for a scope. Touch handling calls into
// windows and scripts that may remove (and so destroy) the very windows being called; holding a
// reference across the call defers that destruction until the call has returned.
#pragma once

#include "engine/base/Ref.h"

template <typename T>
class ScopedRetain {
public:
    explicit ScopedRetain(T* object) : m_pObject(object) {
        if (m_pObject) static_cast<engine::Ref*>(m_pObject)->retain();
    }
    ~ScopedRetain() {
        if (m_pObject) static_cast<engine::Ref*>(m_pObject)->release();
    }
    ScopedRetain(const ScopedRetain&) = delete;
    ScopedRetain& operator=(const ScopedRetain&) = delete;

    T* get() const { return m_pObject; }
    T* operator->() const { return m_pObject; }
    explicit operator bool() const { return m_pObject != nullptr; }

private:
    T* m_pObject;
};
