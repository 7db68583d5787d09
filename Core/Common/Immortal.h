#pragma once
// An object that is never destroyed. For function-local statics that code
// running at process exit still uses (the platform's shut-down, pool
// threads finishing their last work, other modules' static destructors).

#include <new>
#include <utility>

template <class T>
class TImmortal {
public:
    template <class... Args>
    explicit TImmortal(Args&&... args) {
        new (m_storage) T(std::forward<Args>(args)...);
    }
    TImmortal(const TImmortal&) = delete;
    TImmortal& operator=(const TImmortal&) = delete;

    T& Get() { return *std::launder(reinterpret_cast<T*>(m_storage)); }

private:
    alignas(T) unsigned char m_storage[sizeof(T)];
};
