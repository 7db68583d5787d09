#pragma once
// What the audio cache knows of the objects it shares: their key and the
// cacheable interface. Only the update thread touches cacheable objects,
// so their reference count is plain.

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Thread.h"

#include <cstdint>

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

protected:
    ~ICacheable() override = default;

private:
    uint32_t m_refCount = 0;
    float m_idleTime = 0.0f;
};

}  // namespace Audio
