/*
 * Drives the pools with a test clock and made-up scripts, without real sounds: TryStart stands for
 * a sound starting, Touch for one still alive. The pools are shared by the whole program, so each
 * test holds a scope that releases them at its end. AuPoolTestPass keeps the engine's order, in
 * which UpdateAll takes over the touches of the pass before and new touches follow.
 */
#include "Engine/Audio/AuSoundPool.h"

#include "Engine/Audio/AuTestClock.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Audio;

namespace {

// The pools of a test, all gone at its end.
struct SAuPoolTestScope {
    // The body runs before the members are destroyed, so the test clock is still in place while
    // the pools go.
    ~SAuPoolTestScope() { CSoundPool::ReleaseAll(); }
    CAuTestClock clock;
};

ScriptFileData AuPoolTestScript(uint32_t count, float delay, uint32_t flags = SCRIPT_FLAG_SOUND_POOLS) {
    ScriptFileData script{};
    script.flags = flags;
    script.soundPoolCount = count;
    script.soundPoolDelay = delay;
    return script;
}

// Passes in which the given number of the pool's sounds are updated.
void AuPoolTestPass(SAuPoolTestScope& scope, const SSoundPoolUser& user, uint32_t aliveSounds, uint32_t ms = 100) {
    scope.clock.Pass(ms);
    // Touches made after this call reach the count only at the next pass, so a change in the
    // number of live sounds shows one pass late.
    CSoundPool::UpdateAll();
    for (uint32_t i = 0; i < aliveSounds; ++i)
        CSoundPool::Touch(user);
}

}  // namespace

TEST(AuSoundPool, SoundsWithoutAPoolAreAlwaysAccepted) {
    SAuPoolTestScope scope;
    // With a limit of 0 a pool would refuse every start, so being accepted proves that no pool was
    // asked.
    const ScriptFileData pooled = AuPoolTestScript(0, 0.0f);
    const ScriptFileData unpooled = AuPoolTestScript(0, 0.0f, 0x1);
    const struct {
        const char* what;
        SSoundPoolUser user;
    } cases[] = {
        {"no emitter", {false, 7, &pooled}},
        {"script without the pool flag", {true, 7, &unpooled}},
        {"no script data", {true, 7, nullptr}},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(CSoundPool::TryStart(c.user)) << c.what;
        EXPECT_EQ(CSoundPool::GetPoolCount(), 0u) << c.what;
    }
}

TEST(AuSoundPool, TheCountIsLastPassesLiveSoundsPlusThisPassesStarts) {
    SAuPoolTestScope scope;
    const ScriptFileData script = AuPoolTestScript(4, 0.0f);
    const SSoundPoolUser user{true, 42, &script};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(CSoundPool::TryStart(user)) << i;
    EXPECT_FALSE(CSoundPool::TryStart(user));
    // Four sounds alive: still full after passes.
    AuPoolTestPass(scope, user, 4);
    // The first pass sets the count to 0, as nothing was touched before it, and then gathers four
    // touches; this second pass turns them into a count of 4.
    AuPoolTestPass(scope, user, 4);
    EXPECT_FALSE(CSoundPool::TryStart(user));
    // One ended: the pass after the last pass it was alive in has room.
    AuPoolTestPass(scope, user, 3);
    EXPECT_FALSE(CSoundPool::TryStart(user));
    // The pass before still counted the four older touches. Now its three become the count, so one
    // start fits and the next is refused.
    AuPoolTestPass(scope, user, 3);
    EXPECT_TRUE(CSoundPool::TryStart(user));
    EXPECT_FALSE(CSoundPool::TryStart(user));
    EXPECT_EQ(CSoundPool::Find(42)->GetCount(), 4u);
}

TEST(AuSoundPool, TwoStartsWithinTheDelayAreNeverBothAccepted) {
    SAuPoolTestScope scope;
    // The limit of 16 is never reached here, so a refusal can only come from the delay of 0.1 s.
    const ScriptFileData script = AuPoolTestScript(16, 0.1f);
    const SSoundPoolUser user{true, 5, &script};
    EXPECT_TRUE(CSoundPool::TryStart(user));
    EXPECT_FALSE(CSoundPool::TryStart(user));
    AuPoolTestPass(scope, user, 1, 50);
    EXPECT_FALSE(CSoundPool::TryStart(user));
    // This brings the time since the accepted start to 100 ms. The refused attempt at 50 ms did
    // not restart the delay, or the next start would fail.
    AuPoolTestPass(scope, user, 1, 50);
    EXPECT_TRUE(CSoundPool::TryStart(user));
    EXPECT_FALSE(CSoundPool::TryStart(user));
}

TEST(AuSoundPool, ADelayThatIsNoPositiveNumberCountsAsNone) {
    // -1 would start a timer without a limit and refuse every start after
    // the first for ever.
    for (float delay : {-1.0f, -0.5f, NAN, 0.0f}) {
        // A new scope for each delay is needed because a pool that lived on under key 9 would keep
        // the first delay.
        SAuPoolTestScope scope;
        const ScriptFileData script = AuPoolTestScript(16, delay);
        const SSoundPoolUser user{true, 9, &script};
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(CSoundPool::TryStart(user)) << delay << " " << i;
        EXPECT_EQ(CSoundPool::Find(9)->GetDelay(), 0.0f) << delay;
    }
}

TEST(AuSoundPool, EmittersOfOneKeyShareThePoolAndItsFirstLimits) {
    SAuPoolTestScope scope;
    const ScriptFileData first = AuPoolTestScript(2, 0.0f);
    const ScriptFileData second = AuPoolTestScript(8, 0.0f);
    const SSoundPoolUser a{true, 3, &first};
    const SSoundPoolUser b{true, 3, &second};
    const SSoundPoolUser other{true, 4, &second};
    EXPECT_TRUE(CSoundPool::TryStart(a));
    // The second script allows 8, but the pool was made with the first one's limit of 2, so this
    // start fills it.
    EXPECT_TRUE(CSoundPool::TryStart(b));
    EXPECT_FALSE(CSoundPool::TryStart(b));
    EXPECT_TRUE(CSoundPool::TryStart(other));
    // Key 4 has a pool of its own, which the full one does not affect.
    EXPECT_EQ(CSoundPool::GetPoolCount(), 2u);
    EXPECT_EQ(CSoundPool::Find(3)->GetMaxCount(), 2u);
}

TEST(AuSoundPool, APoolGoesThirtySecondsAfterItsLastUse) {
    SAuPoolTestScope scope;
    const ScriptFileData first = AuPoolTestScript(1, 0.0f);
    const ScriptFileData later = AuPoolTestScript(3, 0.0f);
    const SSoundPoolUser user{true, 11, &first};
    EXPECT_TRUE(CSoundPool::TryStart(user));
    // A playing sound refreshes it every pass: it stays past 30 s.
    for (int i = 0; i < 400; ++i) {
        // 400 passes of 100 ms make 40 s, well past the 30 s a pool lasts without use.
        AuPoolTestPass(scope, user, 1);
        CSoundPool::Refresh(user);
    }
    ASSERT_NE(CSoundPool::Find(11), nullptr);
    // Once the sound ended, nothing keeps it: gone after 30 s, not before.
    for (int i = 0; i < 299; ++i)
        AuPoolTestPass(scope, user, 0);
    // 299 passes are 29.9 s since the last refresh; the one after completes the 30 s.
    ASSERT_NE(CSoundPool::Find(11), nullptr);
    AuPoolTestPass(scope, user, 0);
    EXPECT_EQ(CSoundPool::Find(11), nullptr);
    EXPECT_EQ(CSoundPool::GetPoolCount(), 0u);
    // The next start makes it anew with the current script's limits.
    const SSoundPoolUser next{true, 11, &later};
    EXPECT_TRUE(CSoundPool::TryStart(next));
    EXPECT_EQ(CSoundPool::Find(11)->GetMaxCount(), 3u);
}

TEST(AuSoundPool, ARefusedStartKeepsThePoolAlive) {
    SAuPoolTestScope scope;
    const ScriptFileData script = AuPoolTestScript(0, 0.0f);
    const SSoundPoolUser user{true, 12, &script};
    // 600 passes make 60 s, twice the time an unused pool lasts, and the limit of 0 means that no
    // start is ever accepted.
    for (int i = 0; i < 600; ++i) {
        EXPECT_FALSE(CSoundPool::TryStart(user));
        AuPoolTestPass(scope, user, 0);
    }
    // Find does not create a pool, so a result here means that the pool outlived the last pass.
    EXPECT_NE(CSoundPool::Find(12), nullptr);
}

TEST(AuSoundPool, ReleaseAllEndsEveryPool) {
    SAuPoolTestScope scope;
    const ScriptFileData script = AuPoolTestScript(1, 0.0f);
    for (uint64_t key = 1; key <= 20; ++key)
        EXPECT_TRUE(CSoundPool::TryStart({true, key, &script}));
    EXPECT_EQ(CSoundPool::GetPoolCount(), 20u);
    CSoundPool::ReleaseAll();
    EXPECT_EQ(CSoundPool::GetPoolCount(), 0u);
    EXPECT_EQ(CSoundPool::Find(7), nullptr);
    // Pool 7 was full with its one start. Being accepted again shows that a fresh pool was made
    // and that the emptied table still works.
    EXPECT_TRUE(CSoundPool::TryStart({true, 7, &script}));
}
