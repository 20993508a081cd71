// Singleton<T>: one instance of T per process, created on the first getInstance() and never
// destroyed (it may be used until the process ends). Main thread only.
#pragma once

template <typename T>
class Singleton {
public:
    static T* getInstance() {
        if (!s_pInstance) s_pInstance = new T();
        return s_pInstance;
    }

private:
    static T* s_pInstance;
};

template <typename T>
T* Singleton<T>::s_pInstance = nullptr;
