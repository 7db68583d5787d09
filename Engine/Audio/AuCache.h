#pragma once
// What the audio cache knows of the objects it shares: their key and the
// cacheable interface. Only the update thread touches cacheable objects,
// so their reference count is plain.

#include "Core/Collections/List.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Thread.h"

#include <cstdint>

class ILoadHandle;

namespace Audio {

enum : unsigned { CACHE_KEY_NAME_CHARS = 260 };

constexpr uint32_t CacheKind(char c0, char c1, char c2, char c3) {
    return uint32_t(uint8_t(c0)) | uint32_t(uint8_t(c1)) << 8 | uint32_t(uint8_t(c2)) << 16 |
           uint32_t(uint8_t(c3)) << 24;
}

inline constexpr uint32_t CACHE_KIND_SCRIPT = CacheKind('c', 's', 'c', 'r');
inline constexpr uint32_t CACHE_KIND_BANK = CacheKind('c', 'b', 'n', 'k');
inline constexpr uint32_t CACHE_KIND_SOUND = CacheKind('c', 's', 'n', 'd');
inline constexpr uint32_t CACHE_KIND_SOURCE = CacheKind('c', 's', 'r', 'c');

// A kind, a file name (cut at 259 units) and three words whose meaning the
// kind gives; equal keys have equal hashes, kinds, words and names (A to Z
// compared without case).
class CCacheKey {
public:
    void SetKey(uint32_t kind, const char16_t* name, uint32_t word0 = 0, uint32_t word1 = 0,
                uint32_t word2 = 0);
    void ClearKey();
    bool IsKeySet() const { return m_kind && m_name[0]; }
    bool KeyEquals(const CCacheKey& other) const;

    uint32_t GetKind() const { return m_kind; }
    const char16_t* GetName() const { return m_name; }
    uint32_t GetHash() const { return m_hash; }

private:
    uint32_t m_kind = 0;
    char16_t m_name[CACHE_KEY_NAME_CHARS] = {};
    uint32_t m_words[3] = {};
    uint32_t m_hash = 0;
};

class ICacheable : public CCacheKey, public IRefCount {
public:
    void Release() override {
        ASSERTMSG(m_refCount, "m_refCount.count");
        if (m_refCount && !--m_refCount)
            Destroy();
    }
    void AddRef() override { ++m_refCount; }
    uint32_t GetRefCount() const override { return m_refCount; }

    virtual bool IsReady() = 0;
    virtual uint32_t GetSize() = 0;
    // Gives the object back to its pool; called by the last Release.
    virtual void Destroy() = 0;

    float GetIdleTime() const { return m_idleTime; }
    void SetIdleTime(float seconds) { m_idleTime = seconds; }
    // Whether the cache lists the object (and holds a reference on it).
    bool IsCached() const { return m_cacheLink.IsLinked(); }

protected:
    ~ICacheable() override = default;

private:
    friend class CAudioCache;

    uint32_t m_refCount = 0;
    float m_idleTime = 0.0f;
    TLink<ICacheable> m_cacheLink;  // the cache's list, oldest first
};

// ---------------------------------------------------------------------------
// The audio cache: shares loaded objects by key, keeps unused ones alive and
// evicts the oldest when the audio memory passes its limits. Update thread
// only (the thread of the last AudioCacheReset).

inline constexpr uint64_t AUDIO_CACHE_MAX_BYTES = 36ull << 20;
inline constexpr uint64_t AUDIO_CACHE_LOW_WATER_BYTES = 27ull << 20;
// Objects unused this long are evicted once the memory passes the low-water mark.
inline constexpr float AUDIO_CACHE_MAX_IDLE_SECONDS = 120.0f;
// How long emptying the cache waits for objects still loading.
inline constexpr uint32_t AUDIO_CACHE_EMPTY_WAIT_MS = 5000;

struct SAudioCacheStats {
    float usedMib = 0.0f;    // bytes of objects used in the last pass
    float cachedMib = 0.0f;  // bytes of every listed object
    float misses = 0.0f;     // misses of the current second
    float evictionAge = 0.0f;
};

// The start of a cacheable object's read of a game data file: a block of
// the file's size in the audio arena and the asset service's background read
// into it. False (nothing started) for a name that leaves the game data or
// a file the asset service does not know.
bool CacheableStartRead(const char16_t* name, unsigned memCategory, uint8_t** block, uint32_t* size,
                        ILoadHandle** read);
// Whether the read has completed; a completed read is released and read
// set to null, its block left to the caller. False for no read.
bool AudioReadFinish(ILoadHandle** read);
// The end of a read into block: a read still running is cancelled; a read
// that cannot be cancelled keeps writing into the block, which is then left
// to it rather than freed under it. Releases the read; either may be null.
void AudioEndRead(ILoadHandle* read, void* block);
// The same for a cacheable object going away, which asserts that its read
// has completed (objects go only when ready).
void CacheableEndRead(ILoadHandle* read, void* block);

}  // namespace Audio

// The listed object of that key with a reference for the caller, or null
// (counted as a miss). A hit becomes the youngest object.
Audio::ICacheable* AudioCacheFind(uint32_t kind, const char16_t* fileName, uint32_t word0 = 0,
                                  uint32_t word1 = 0, uint32_t word2 = 0);
// Lists the object as the youngest and takes the cache's reference; nothing
// for null, a listed object, or while a flush is pending.
void AudioCacheInsert(Audio::ICacheable* object, bool allowDuplicates = false);
// Marks the object used in this pass (listing it again if it was evicted),
// which keeps it through a pending flush.
void AudioCacheTouch(Audio::ICacheable* object);
// Device memory and engine object bytes, which count against the limits.
void AudioCacheSetExtraBytes(uint64_t bytes);
// One pass: evicts what the limits allow and ages the rest by the clock's
// frame time.
void AudioCacheUpdate();
Audio::SAudioCacheStats AudioCacheGetStats();
// The next pass evicts every ready object not used in it; then the limits
// return. Nothing is inserted until that pass.
void AudioCacheFlush();
// Engine start: the limits, statistics and the update thread.
void AudioCacheReset();
// Engine shutdown: releases every listed object, waiting up to waitMs in all
// for those still loading.
void AudioCacheEmpty(uint32_t waitMs = Audio::AUDIO_CACHE_EMPTY_WAIT_MS);
