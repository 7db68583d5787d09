/*
 * Holds the sound engine's loaded objects under a key of kind, name and three words, and drops
 * them by idle time and memory use. A hit or an insertion moves an object to the young end of the
 * list; each Update walks from the old end, evicts what it may and ages the rest. AudioCacheReset
 * has to run first on the update thread, because the other main calls assert that thread. The
 * functions at the end start, finish and abandon the background reads that fill such objects.
 */
#include "Engine/Audio/AuCache.h"

#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuUtil.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Hash.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Time.h"
#include "Services/Asset/Asset.h"
#include "Services/SerialLoader/SerialLoader.h"

#include <algorithm>
#include <unordered_map>

namespace Audio {

void CCacheKey::SetKey(uint32_t kind, const char16_t* name, uint32_t word0, uint32_t word1,
                       uint32_t word2) {
    m_kind = kind;
    StrCopy(m_name, name ? name : u"", CACHE_KEY_NAME_CHARS);
    m_words[0] = word0;
    m_words[1] = word1;
    m_words[2] = word2;
    // word1 takes the upper half: word0 = 1 and word1 = 2 give 0x200000001. The cast comes before
    // the shift, as shifting a 32-bit value by 32 is undefined.
    const uint64_t firstTwo = uint64_t(word1) << 32 | word0;  // hashed as a token
    m_hash = StrHashI(m_name) ^ word2 ^ kind ^ HashKey64(firstTwo);
}

void CCacheKey::ClearKey() {
    SetKey(0, u"");
}

// Different keys can share a hash, for instance with kind and word2 exchanged, so every part is
// compared. The name is compared without regard to case, as it was hashed; equal names would
// otherwise land under different hashes.
bool CCacheKey::KeyEquals(const CCacheKey& other) const {
    return m_hash == other.m_hash && m_kind == other.m_kind && m_words[0] == other.m_words[0] &&
           m_words[1] == other.m_words[1] && m_words[2] == other.m_words[2] &&
           !StrCmpI(m_name, other.m_name);
}

}  // namespace Audio

namespace Audio {

// The one cache of the sound engine. The table finds objects by key hash;
// the list orders them by last use, oldest first. Every listed object holds
// one reference of the cache's.
class CAudioCache {
public:
    // A hit returns with a reference added for the caller, who has to release it. It also resets
    // the idle time, which keeps the object from eviction in the next Update.
    ICacheable* Find(const CCacheKey& key) {
        AssertUpdateThread();
        ICacheable* object = Lookup(key);
        if (!object) {
            ++m_misses;
            return nullptr;
        }
        MakeYoungest(object);
        object->AddRef();
        return object;
    }

    // While a flush is pending nothing is taken in. The object then stays uncached and lives only
    // as long as its other holders keep it.
    void Insert(ICacheable* object, bool allowDuplicates) {
        AssertUpdateThread();
        if (!object || object->IsCached() || m_flushPending)
            return;
        ASSERTMSG(object->IsKeySet(), "obj->IsKeySet()");
        ASSERTMSG(allowDuplicates || !Lookup(*object),
                  "allowDuplicates || (!allowDuplicates && !s_cacheTable.Find(*obj))");
        if (!object->IsKeySet())
            return;
        MakeYoungest(object);
    }

    void Touch(ICacheable* object) {
        AssertUpdateThread();
        if (object)
            MakeYoungest(object);
    }

    void SetExtraBytes(uint64_t bytes) { m_extraBytes = bytes; }

    void Update() {
        AssertUpdateThread();
        // A pending flush sets both limits to 0, so every evictable object goes, whatever its idle
        // time.
        const uint64_t maxBytes = m_flushPending ? 0 : AUDIO_CACHE_MAX_BYTES;
        const uint64_t lowWaterBytes = m_flushPending ? 0 : AUDIO_CACHE_LOW_WATER_BYTES;
        m_timer.Advance();
        uint64_t cached = 0;
        for (ICacheable* object = m_list.Head(); object; object = m_list.Next(object))
            cached += object->GetSize();
        uint64_t used = 0;
        const float frameTime = AudioClockGetFrameTime();
        for (ICacheable* object = m_list.Head(); object;) {
            // Fetched now, because evicting unlinks the object and may destroy it.
            ICacheable* next = m_list.Next(object);
            const uint64_t total = cached + m_extraBytes;
            const float idle = object->GetIdleTime();
            // Below low water nothing goes; from there up to the maximum only long-idle objects
            // go; at the maximum the oldest go regardless. Were the limits 60 and 100, a total of
            // 110 with objects of 8 would fall to 102 and 94, after which only long-idle ones go.
            if (IsEvictable(object) && total >= lowWaterBytes &&
                (idle >= AUDIO_CACHE_MAX_IDLE_SECONDS || total >= maxBytes)) {
                cached -= std::min<uint64_t>(cached, object->GetSize());
                m_evictionAge = idle;
                Unlist(object);
            } else {
                // Idle time 0 means touched since the last pass. It is counted as used before the
                // frame time is added.
                if (idle == 0.0f)
                    used += object->GetSize();
                object->SetIdleTime(idle + frameTime);
            }
            object = next;
        }
        // Once a second the miss count restarts, and the eviction age grows by the second that has
        // passed since it was last set.
        if (m_timer.IsExpired()) {
            m_misses = 0;
            m_timer.Start(1.0f);
            m_evictionAge += 1.0f;
        }
        m_cachedBytes = cached;
        m_usedBytes = used;
        m_flushPending = false;
        if (AUDIO_CACHE_MAX_BYTES < cached + m_extraBytes)
            LogPrint(AUDIO_LOG_WARNING, u"Audio memory has exceeded allowable maximum.");
    }

    SAudioCacheStats GetStats() const {
        constexpr float mib = 1.0f / float(1 << 20);
        return {float(m_usedBytes) * mib, float(m_cachedBytes) * mib, float(m_misses), m_evictionAge};
    }

    void Flush() { m_flushPending = true; }

    // Clears the counters and adopts the calling thread as update thread. Listed objects stay;
    // Empty is what removes them.
    void Reset() {
        m_updateThreadId = ThreadGetCurrentId();
        m_usedBytes = m_cachedBytes = m_extraBytes = 0;
        m_misses = 0;
        m_evictionAge = 0.0f;
        m_timer.Start(1.0f);
    }

    void Empty(uint32_t waitMs) {
        AssertUpdateThread();
        // Taken once, so waitMs limits the wait for all objects together, not for each.
        const uint32_t startMs = TimeGetMs();
        while (ICacheable* object = m_list.Head()) {
            // A read still running is the object's own to cancel once the
            // wait is over.
            while (!object->IsReady() && TimeGetMs() - startMs < waitMs)
                ThreadSleep(1);
            Unlist(object);
        }
        m_usedBytes = m_cachedBytes = 0;
        m_misses = 0;
    }

private:
    void AssertUpdateThread() const {
        ASSERTMSG(m_updateThreadId == ThreadGetCurrentId(), "m_updateThreadId == ThreadGetCurrentId()");
    }

    ICacheable* Lookup(const CCacheKey& key) const {
        // Several objects can sit under one hash, through collisions or allowed duplicates, so
        // each is checked by its full key.
        auto [first, last] = m_table.equal_range(key.GetHash());
        for (auto it = first; it != last; ++it) {
            if (it->second->KeyEquals(key))
                return it->second;
        }
        return nullptr;
    }

    // Evicting an object that others still hold frees nothing and would let
    // a second copy load beside it, so only the cache's own reference may go.
    static bool IsEvictable(ICacheable* object) {
        return object->GetIdleTime() != 0.0f && object->GetRefCount() == 1 && object->IsReady();
    }

    void MakeYoungest(ICacheable* object) {
        // Only a newly listed object gets a reference and a table entry. One already cached just
        // moves to the tail, so the cache never holds two references to it.
        if (!object->IsCached()) {
            object->AddRef();
            m_table.emplace(object->GetHash(), object);
        }
        m_list.InsertTail(object, object->m_cacheLink);
        object->SetIdleTime(0.0f);
    }

    void Unlist(ICacheable* object) {
        auto [first, last] = m_table.equal_range(object->GetHash());
        for (auto it = first; it != last; ++it) {
            // Compared by address, since a duplicate may have an equal key. The table and the list
            // let go before Release, which may destroy the object.
            if (it->second == object) {
                m_table.erase(it);
                break;
            }
        }
        object->m_cacheLink.Unlink();
        object->Release();
    }

    std::unordered_multimap<uint32_t, ICacheable*> m_table;
    TList<ICacheable> m_list;
    uint64_t m_extraBytes = 0;
    uint64_t m_cachedBytes = 0;
    uint64_t m_usedBytes = 0;
    uint32_t m_misses = 0;
    float m_evictionAge = 0.0f;
    CTimer m_timer;
    bool m_flushPending = false;
    uint32_t m_updateThreadId = 0;
};

CAudioCache s_cache;

}  // namespace Audio

Audio::ICacheable* AudioCacheFind(uint32_t kind, const char16_t* fileName, uint32_t word0, uint32_t word1,
                                  uint32_t word2) {
    ASSERTMSG(fileName, "fileName");
    if (!fileName)
        return nullptr;
    Audio::CCacheKey key;
    key.SetKey(kind, fileName, word0, word1, word2);
    return Audio::s_cache.Find(key);
}

void AudioCacheInsert(Audio::ICacheable* object, bool allowDuplicates) {
    Audio::s_cache.Insert(object, allowDuplicates);
}

void AudioCacheTouch(Audio::ICacheable* object) {
    Audio::s_cache.Touch(object);
}

void AudioCacheSetExtraBytes(uint64_t bytes) {
    Audio::s_cache.SetExtraBytes(bytes);
}

void AudioCacheUpdate() {
    Audio::s_cache.Update();
}

Audio::SAudioCacheStats AudioCacheGetStats() {
    return Audio::s_cache.GetStats();
}

void AudioCacheFlush() {
    Audio::s_cache.Flush();
}

void AudioCacheReset() {
    Audio::s_cache.Reset();
}

void AudioCacheEmpty(uint32_t waitMs) {
    Audio::s_cache.Empty(waitMs);
}

namespace Audio {

// On failure block is null, size is 0 and read is left untouched. An empty file succeeds with a
// null block. The block belongs to the caller, who gives it up through CacheableEndRead or
// AudioEndRead.
bool CacheableStartRead(const char16_t* name, unsigned memCategory, uint8_t** block, uint32_t* size,
                        ILoadHandle** read) {
    *block = nullptr;
    *size = 0;
    if (!AudioFileNameStaysInData(name) || !AssetGetInfo(name, size)) {
        *size = 0;
        return false;
    }
    if (*size)
        *block = static_cast<uint8_t*>(MEM_ALLOC(MEM_ARENA_AUDIO, *size, memCategory));
    AssetLoad(name, *size, *block, nullptr, read);
    return true;
}

// Returns true once per read, since the handle is cleared then; a caller can parse the block on
// that result without doing it twice.
bool AudioReadFinish(ILoadHandle** read) {
    if (!*read || !(*read)->IsReady())
        return false;
    (*read)->Release();
    *read = nullptr;
    return true;
}

void AudioEndRead(ILoadHandle* read, void* block) {
    bool blockInUse = false;
    if (read) {
        // Only a read that is still running and refuses to be cancelled keeps the block. Freeing
        // it then would let the read write into released memory.
        blockInUse = !read->IsReady() && !read->Cancel();
        read->Release();
    }
    if (!blockInUse)
        MemFree(block);
}

void CacheableEndRead(ILoadHandle* read, void* block) {
    ASSERTMSG(!read || read->IsReady(), "read->IsReady()");
    AudioEndRead(read, block);
}

}  // namespace Audio
