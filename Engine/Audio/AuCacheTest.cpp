#include "Engine/Audio/AuCache.h"
#include "Engine/Audio/AuTestClock.h"

#include <gtest/gtest.h>

#include <list>
#include <string>

using namespace Audio;

namespace {

constexpr uint64_t MIB = 1ull << 20;

// A cached object of a given size that tells when the cache let it go.
class CTestCacheable final : public ICacheable {
public:
    CTestCacheable(const char16_t* name, uint32_t bytes, uint32_t word0 = 0) : m_bytes(bytes) {
        SetKey(CACHE_KIND_SOUND, name, word0);
        AddRef();  // the creator's reference, given up by Drop
    }
    void Drop() { Release(); }

    bool IsReady() override { return m_ready; }
    uint32_t GetSize() override { return m_bytes; }
    void Destroy() override { m_destroyed = true; }

    bool m_ready = true;
    bool m_destroyed = false;

private:
    uint32_t m_bytes;
};

class AuCache : public ::testing::Test {
protected:
    void SetUp() override { AudioCacheReset(); }
    void TearDown() override { AudioCacheEmpty(0); }

    // Objects live in the fixture, beyond the cache's emptying in TearDown.
    CTestCacheable& Make(const char16_t* name, uint32_t bytes, uint32_t word0 = 0) {
        return m_objects.emplace_back(name, bytes, word0);
    }
    // Lists the object and gives up the creator's reference, so that the
    // cache holds the only one.
    static void Give(CTestCacheable& object) {
        AudioCacheInsert(&object);
        object.Drop();
    }
    // One pass of 100 ms with the engine's other memory at extraBytes.
    void Pass(uint64_t extraBytes) {
        m_clock.Pass(100);
        AudioCacheSetExtraBytes(extraBytes);
        AudioCacheUpdate();
    }

    CAuTestClock m_clock;
    std::list<CTestCacheable> m_objects;
};

TEST_F(AuCache, FindGivesEachCallerAReferenceAndCountsMisses) {
    CTestCacheable& object = Make(u"Sound/Step.asnd", 100, 7);
    EXPECT_EQ(AudioCacheFind(CACHE_KIND_SOUND, u"Sound/Step.asnd", 7), nullptr);
    Give(object);
    EXPECT_EQ(object.GetRefCount(), 1u);
    EXPECT_EQ(AudioCacheFind(CACHE_KIND_SOUND, u"SOUND/step.ASND", 7), &object);
    EXPECT_EQ(AudioCacheFind(CACHE_KIND_SOUND, u"Sound/Step.asnd", 7), &object);
    EXPECT_EQ(object.GetRefCount(), 3u);
    EXPECT_EQ(AudioCacheFind(CACHE_KIND_SOUND, u"Sound/Step.asnd", 8), nullptr);
    EXPECT_EQ(AudioCacheFind(CACHE_KIND_BANK, u"Sound/Step.asnd", 7), nullptr);
    EXPECT_EQ(AudioCacheGetStats().misses, 3.0f);
    object.Release();
    object.Release();
    // Misses count per second.
    for (int pass = 0; pass < 10; ++pass)
        Pass(0);
    EXPECT_EQ(AudioCacheGetStats().misses, 0.0f);
    EXPECT_FALSE(object.m_destroyed);
}

TEST_F(AuCache, InsertSkipsNullAndListedObjects) {
    CTestCacheable& object = Make(u"Sound/Step.asnd", 100);
    AudioCacheInsert(nullptr);
    AudioCacheInsert(&object);
    AudioCacheInsert(&object, true);
    EXPECT_EQ(object.GetRefCount(), 2u);
    object.Drop();
}

// One object of 1 MiB alone in the cache, after a pass that ages it to
// idleSeconds, with the engine's other memory at extraMib.
TEST_F(AuCache, EvictsByAgeAboveTheLowWaterMarkAndAnyUnusedAboveTheMaximum) {
    const struct {
        float idleSeconds;
        uint64_t extraMib;
        bool ready;
        bool touched;
        bool heldElsewhere;
        bool evicted;
    } cases[] = {
        {119.0f, 30, true, false, false, false},  // young, below the maximum
        {120.0f, 30, true, false, false, true},   // old, above the low-water mark
        {120.0f, 20, true, false, false, false},  // old, below the low-water mark
        {1.0f, 35, true, false, false, true},     // any age at the maximum
        {1.0f, 35, false, false, false, false},   // still loading
        {1.0f, 35, true, true, false, false},     // used in this pass
        {200.0f, 35, true, false, true, false},   // a sound still plays from it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.idleSeconds) + " s, extra " + std::to_string(c.extraMib) + " MiB");
        CTestCacheable& object = Make(u"Sound/Step.asnd", uint32_t(MIB));
        Give(object);
        object.SetIdleTime(c.idleSeconds);
        object.m_ready = c.ready;
        if (c.touched)
            AudioCacheTouch(&object);
        if (c.heldElsewhere)
            object.AddRef();
        Pass(c.extraMib * MIB);
        EXPECT_EQ(object.m_destroyed, c.evicted);
        EXPECT_EQ(object.IsCached(), !c.evicted);
        EXPECT_EQ(AudioCacheGetStats().cachedMib, c.evicted ? 0.0f : 1.0f);
        if (c.heldElsewhere) {
            Pass(0);
            object.Release();
        }
        AudioCacheEmpty(0);
        EXPECT_TRUE(object.m_destroyed);
    }
}

TEST_F(AuCache, EvictsTheOldestFirstUntilBelowTheMaximum) {
    CTestCacheable& first = Make(u"Sound/A.asnd", uint32_t(10 * MIB));
    CTestCacheable& second = Make(u"Sound/B.asnd", uint32_t(10 * MIB));
    CTestCacheable& third = Make(u"Sound/C.asnd", uint32_t(10 * MIB));
    Give(first);
    Give(second);
    Give(third);
    // Finding the first makes it the youngest.
    AudioCacheFind(CACHE_KIND_SOUND, u"Sound/A.asnd")->Release();
    Pass(0);
    EXPECT_EQ(AudioCacheGetStats().usedMib, 30.0f);
    Pass(10 * MIB);  // 40 MiB in all: one object of 10 MiB must go
    EXPECT_FALSE(first.m_destroyed);
    EXPECT_TRUE(second.m_destroyed);
    EXPECT_FALSE(third.m_destroyed);
    const SAudioCacheStats stats = AudioCacheGetStats();
    EXPECT_EQ(stats.cachedMib, 20.0f);
    EXPECT_EQ(stats.usedMib, 0.0f);
    EXPECT_FLOAT_EQ(stats.evictionAge, 0.1f);
}

TEST_F(AuCache, FlushEvictsUnusedObjectsOnceThenCachingResumes) {
    CTestCacheable& unused = Make(u"Sound/A.asnd", 100);
    CTestCacheable& used = Make(u"Sound/B.asnd", 100);
    CTestCacheable& late = Make(u"Sound/C.asnd", 100);
    Give(unused);
    Give(used);
    Pass(0);
    AudioCacheFlush();
    AudioCacheInsert(&late);
    EXPECT_FALSE(late.IsCached());
    AudioCacheTouch(&used);
    Pass(0);
    EXPECT_TRUE(unused.m_destroyed);
    EXPECT_FALSE(used.m_destroyed);
    // The limits are back: unused objects stay, and new ones are listed.
    Give(late);
    for (int pass = 0; pass < 20; ++pass)
        Pass(0);
    EXPECT_TRUE(late.IsCached());
    EXPECT_TRUE(used.IsCached());
    // Also after an engine restart.
    AudioCacheEmpty(0);
    AudioCacheFlush();
    AudioCacheReset();
    CTestCacheable& afterRestart = Make(u"Sound/D.asnd", 100);
    Pass(0);
    Give(afterRestart);
    Pass(0);
    EXPECT_TRUE(afterRestart.IsCached());
}

TEST_F(AuCache, EmptyReleasesObjectsStillLoadingAfterItsWait) {
    CTestCacheable& loading = Make(u"Sound/A.asnd", 100);
    CTestCacheable& held = Make(u"Sound/B.asnd", 100);
    loading.m_ready = false;
    Give(loading);
    AudioCacheInsert(&held);
    AudioCacheEmpty(0);
    EXPECT_TRUE(loading.m_destroyed);
    EXPECT_FALSE(held.IsCached());
    EXPECT_EQ(held.GetRefCount(), 1u);
    EXPECT_EQ(AudioCacheGetStats().cachedMib, 0.0f);
    held.Drop();
}

}  // namespace
