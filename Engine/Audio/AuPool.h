#pragma once
// Fixed-size object pools of the sound engine over spare lists: objects
// are recycled, never freed to the heap while the engine runs, and count
// their size into the engine object bytes. The pool's lock is entry 0 of
// its stripe table, or a lock of the pool's own.

#include "Core/Platform/Common/Mem.h"
#include "Engine/Audio/AuStripe.h"
#include "Engine/Audio/AuUtil.h"
#include "Services/SpareList/SpareList.h"

#include <new>
#include <utility>

enum : unsigned {
    AUDIO_MEM_CATEGORY = 29,  // "Audio"
};

template <class T>
class TAudioPool {
public:
    explicit TAudioPool(AudioStripeTable table) : TAudioPool(AudioStripeGet(table, AUDIO_STRIPE_POOL)) {}
    // The lock outlives the pool.
    explicit TAudioPool(CCritSect& lock) : m_lock(lock), m_spares(MEM_ARENA_AUDIO, AUDIO_MEM_CATEGORY) {}
    TAudioPool(const TAudioPool&) = delete;
    TAudioPool& operator=(const TAudioPool&) = delete;

    // A new object; null when memory runs out.
    template <class... Args>
    T* New(Args&&... args) {
        void* memory;
        {
            CCritSectScope lock(m_lock);
            memory = m_spares.Alloc(sizeof(T), __FILE__);
        }
        if (!memory)
            return nullptr;
        AudioObjectBytesAdd(int64_t(sizeof(T)));
        return new (memory) T(std::forward<Args>(args)...);
    }

    void Delete(T* object) {
        if (!object)
            return;
        object->~T();
        AudioObjectBytesAdd(-int64_t(sizeof(T)));
        CCritSectScope lock(m_lock);
        m_spares.Free(object);
    }

private:
    CCritSect& m_lock;
    CSpareList m_spares;
};
