#include "Engine/Audio/AuEmitter.h"

#include "Engine/Audio/Audio.h"
#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuTestClock.h"
#include "Engine/Audio/AuTestDevice.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

using Audio::CEmitter;
using Audio::CEmitterSubMix;

constexpr Token64 kAuEmitterEffects = 0x1E0F;
constexpr Token64 kAuEmitterShin = 0x5A11;
constexpr Token64 kAuEmitterListenerRegion = 0x77;
constexpr Token64 kAuEmitterOtherRegion = 0x78;

// A recording device whose channel groups hold as many channels as the test
// says.
class CAuEmitterTestDevice : public CAuTestDevice {
public:
    int32_t GetGroupChannelCount(Audio::ChannelGroupHandle group) override {
        CAuTestDevice::GetGroupChannelCount(group);
        return m_groupChannels;
    }
    int32_t m_groupChannels = 1;
};

// The host: answers each ray with the result the test queued (blocked rays
// hit half way), records the rays, and knows no regions.
class CAuEmitterTestHost : public Audio::IContextNotify {
public:
    struct Answer {
        bool occluded;
        Token64 region;
    };
    struct Ray {
        Vec3 from;
        Vec3 to;
    };

    uint32_t TestOcclusion(const Vec3& from, const Vec3& to, float* obstruction, uint32_t* materialFlags, Vec3* hit,
                           Token64* regionId) override {
        m_rays.push_back({from, to});
        if (m_answers.empty())
            return 0;
        const Answer answer = m_answers.front();
        m_answers.erase(m_answers.begin());
        *obstruction = answer.occluded ? 1.0f : 0.0f;
        *materialFlags = 0;
        *hit = answer.occluded ? (from + to) * 0.5f : to;
        *regionId = answer.region;
        return 1;
    }
    Token64 GetRegionId(const Vec3&) override { return kAuEmitterListenerRegion; }

    std::vector<Answer> m_answers;
    std::vector<Ray> m_rays;
};

// The owner of an emitter: every bone sits at one place.
class CAuEmitterTestOwner : public Audio::IEmitterNotify {
public:
    void GetAttachPosition(Token64 bone, float out[3]) override {
        m_asked.push_back(bone);
        out[0] = m_bone.x;
        out[1] = m_bone.y;
        out[2] = m_bone.z;
    }
    Vec3 m_bone{5.0f, 6.0f, 7.0f};
    std::vector<Token64> m_asked;
};

// The test thread plays both engine threads: Pass is an update pass's
// emitter step, Frame an interface frame's occlusion test and placing.
class AuEmitterTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioDeviceSetOverride(&m_device);
        AudioDeviceSetUpdateActive(true);
        Audio::AudioEmittersStart();
        Audio::AudioEmittersSetListener({0.0f, 0.0f, 0.0f}, kAuEmitterListenerRegion);
    }
    void TearDown() override {
        Audio::AudioEmittersReleaseAll();
        AudioDeviceSetUpdateActive(false);
        AudioDeviceSetOverride(nullptr);
    }

    // An emitter at position on the live list; the test keeps one
    // reference.
    CEmitter* LiveEmitter(const Vec3& position, Audio::IEmitterNotify* notify = nullptr) {
        CEmitter* emitter = CEmitter::Create(notify);
        emitter->SetPosition(position);
        Audio::AudioEmittersAddLive(emitter);
        return emitter;
    }
    // A sub-mix of the effects category with a channel group.
    CEmitterSubMix* GroupSubMix(CEmitter* emitter, Token64 bone = 0) {
        CEmitterSubMix* subMix = emitter->GetSubMix(kAuEmitterEffects, bone);
        EXPECT_NE(subMix->GetChannelGroup(), 0u);
        return subMix;
    }
    void Pass(uint32_t ms = 50) {
        m_clock.Pass(ms);
        Audio::AudioEmittersUpdate();
    }
    void Run(uint32_t totalMs, uint32_t ms = 50) {
        for (uint32_t done = 0; done < totalMs; done += ms)
            Pass(ms);
    }
    bool Frame() {
        const bool tested = Audio::AudioEmittersTestOcclusion(&m_host, {0.0f, 0.0f, 0.0f});
        Audio::AudioEmittersPlace();
        return tested;
    }
    // Waits (in passes) until the sub-mix wants a test, answers it and lets
    // the next pass apply it.
    void Feed(CEmitterSubMix* subMix, bool occluded, Token64 region = kAuEmitterOtherRegion) {
        for (int i = 0; i < 40 && !subMix->IsWaitingForOcclusion(); ++i)
            Pass();
        ASSERT_TRUE(subMix->IsWaitingForOcclusion());
        m_host.m_answers.push_back({occluded, region});
        ASSERT_TRUE(Frame());
        Pass(1);
    }

    CAuTestClock m_clock;
    CAuEmitterTestDevice m_device;
    CAuEmitterTestHost m_host;
};

// --- occlusion --------------------------------------------------------------------

TEST_F(AuEmitterTest, OcclusionCountsAndAmountsFollowTheResults) {
    constexpr bool O = true, C = false;
    const struct Case {
        const char* what;
        std::vector<bool> results;
        Token64 region;
        uint32_t occluded;
        uint32_t samples;
        float amount;
        bool atOnce;  // the last result applied without a fade
    } cases[] = {
        {"a first occluded result", {O}, kAuEmitterOtherRegion, 1, 1, 0.88f, true},
        {"a run of occluded results", {O, O, O}, kAuEmitterOtherRegion, 3, 3, 0.88f, true},
        {"in the listener's own region", {O, O}, kAuEmitterListenerRegion, 2, 2, 0.572f, true},
        {"clear after one occluded", {O, C}, kAuEmitterOtherRegion, 0, 2, 0.0f, false},
        {"clear counts twice", {O, O, C}, kAuEmitterOtherRegion, 1, 3, 0.88f / 3.0f, false},
        {"only clear", {C, C, C}, kAuEmitterOtherRegion, 0, 3, 0.0f, true},
        {"eight occluded", {O, O, O, O, O, O, O, O}, kAuEmitterOtherRegion, 8, 8, 0.88f, true},
        {"eight occluded, then clear", {O, O, O, O, O, O, O, O, C}, kAuEmitterOtherRegion, 6, 8, 0.66f, false},
        {"then occluded again", {O, O, O, O, O, O, O, O, C, O}, kAuEmitterOtherRegion, 7, 8, 0.77f, false},
        {"the count never passes 8", {O, O, O, O, O, O, O, O, O, O}, kAuEmitterOtherRegion, 8, 8, 0.88f, true},
        {"nor drops below 0", {C, C, C, C, C, C, C, C, C}, kAuEmitterOtherRegion, 0, 8, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CEmitter* emitter = LiveEmitter({10.0f, 0.0f, 0.0f});
        CEmitterSubMix* subMix = GroupSubMix(emitter);
        for (bool occluded : c.results)
            Feed(subMix, occluded, c.region);
        EXPECT_EQ(subMix->GetOccludedCount(), c.occluded);
        EXPECT_EQ(subMix->GetSampleCount(), c.samples);
        if (c.atOnce)
            EXPECT_NEAR(subMix->GetOcclusion(), c.amount, 1e-5f);
        else
            EXPECT_GT(std::fabs(subMix->GetOcclusion() - c.amount), 0.005f) << "fades, not jumps";
        Run(250);
        EXPECT_NEAR(subMix->GetOcclusion(), c.amount, 1e-5f) << "reached within 0.25 s";
        emitter->Release();
        Audio::AudioEmittersReleaseAll();
    }
}

// A clear result after one occluded one reaches 0 over 0.25 s.
TEST_F(AuEmitterTest, OcclusionFadesOverAQuarterSecond) {
    CEmitter* emitter = LiveEmitter({10.0f, 0.0f, 0.0f});
    CEmitterSubMix* subMix = GroupSubMix(emitter);
    Feed(subMix, true);
    EXPECT_FLOAT_EQ(subMix->GetOcclusion(), 0.88f);
    Feed(subMix, false);
    Run(100);
    EXPECT_NEAR(subMix->GetOcclusion(), 0.88f * 0.6f, 0.02f);
    Run(150);
    EXPECT_FLOAT_EQ(subMix->GetOcclusion(), 0.0f);
    emitter->Release();
}

// Each ray starts at the reference point and ends at the sub-mix, both
// displaced by the next of the eight offsets; a ray that hits before its
// end counts as occluded.
TEST_F(AuEmitterTest, RaysCycleThroughTheEightOffsets) {
    const Vec3 offsets[] = {{0.6f, 0.6f, -1.2f}, {-0.6f, 0.6f, -0.6f}, {0.6f, -0.6f, -1.2f}, {-0.6f, -0.6f, -0.6f},
                            {0.6f, 0.6f, -0.6f}, {-0.6f, 0.6f, -1.2f}, {0.6f, -0.6f, -0.6f}, {-0.6f, -0.6f, -1.2f}};
    const Vec3 place{10.0f, 20.0f, -3.0f};
    CEmitter* emitter = LiveEmitter(place);
    CEmitterSubMix* subMix = GroupSubMix(emitter);
    for (int i = 0; i < 9; ++i)
        Feed(subMix, false);
    ASSERT_EQ(m_host.m_rays.size(), 9u);
    for (size_t i = 0; i < m_host.m_rays.size(); ++i) {
        const Vec3& offset = offsets[i % 8];
        EXPECT_EQ(m_host.m_rays[i].from, offset) << i;
        EXPECT_EQ(m_host.m_rays[i].to, place + offset) << i;
    }
    EXPECT_EQ(subMix->GetRayIndex(), 1u);
    emitter->Release();
}

// Once 8 samples agree, a sub-mix waits 0.5 s between tests; until then it
// is tested at every chance.
TEST_F(AuEmitterTest, StableSubMixesAreRetestedEveryHalfSecond) {
    CEmitter* emitter = LiveEmitter({10.0f, 0.0f, 0.0f});
    CEmitterSubMix* subMix = GroupSubMix(emitter);
    for (int i = 0; i < 7; ++i) {
        Feed(subMix, true);
        EXPECT_TRUE(subMix->IsWaitingForOcclusion()) << "sample " << i + 1 << " of 8 asks again at once";
    }
    Feed(subMix, true);
    EXPECT_FALSE(subMix->IsWaitingForOcclusion());
    Run(400);
    EXPECT_FALSE(subMix->IsWaitingForOcclusion());
    Run(150);
    EXPECT_TRUE(subMix->IsWaitingForOcclusion());
    emitter->Release();
}

// Sub-mixes still gathering samples ask again every pass without taking
// the place of those already waiting: two of them are tested in turn.
TEST_F(AuEmitterTest, WaitingSubMixesAreTestedInTurn) {
    CEmitter* first = LiveEmitter({10.0f, 0.0f, 0.0f});
    CEmitter* second = LiveEmitter({0.0f, 10.0f, 0.0f});
    CEmitterSubMix* a = GroupSubMix(first);
    CEmitterSubMix* b = GroupSubMix(second);
    for (int i = 0; i < 6; ++i) {
        m_host.m_answers.push_back({true, kAuEmitterOtherRegion});
        ASSERT_TRUE(Frame());
        Pass();
    }
    EXPECT_EQ(a->GetSampleCount(), 3u);
    EXPECT_EQ(b->GetSampleCount(), 3u);
    first->Release();
    second->Release();
}

// A sub-mix nearer than 2.5 device units leaves the waiting list untested
// and keeps its occlusion; the walk goes on to the next one.
TEST_F(AuEmitterTest, NearSubMixesAreNeverTested) {
    CEmitter* emitter = LiveEmitter({10.0f, 0.0f, 0.0f});
    CEmitterSubMix* subMix = GroupSubMix(emitter);
    Feed(subMix, true);
    emitter->SetPosition({2.4f, 0.0f, 0.0f});
    Frame();
    Pass();
    const size_t rays = m_host.m_rays.size();
    EXPECT_FALSE(Frame());
    EXPECT_EQ(m_host.m_rays.size(), rays);
    EXPECT_FALSE(subMix->IsWaitingForOcclusion());
    Run(500);
    EXPECT_FLOAT_EQ(subMix->GetOcclusion(), 0.88f);

    CEmitter* far = LiveEmitter({0.0f, 30.0f, 0.0f});
    CEmitterSubMix* farMix = GroupSubMix(far);
    Pass();
    m_host.m_answers.push_back({true, kAuEmitterOtherRegion});
    EXPECT_TRUE(Frame()) << "the near one is skipped, the far one tested";
    EXPECT_EQ(m_host.m_rays.back().to.y, 30.0f + 0.6f);
    Pass();
    EXPECT_FLOAT_EQ(farMix->GetOcclusion(), 0.88f);
    EXPECT_FLOAT_EQ(subMix->GetOcclusion(), 0.88f);
    far->Release();
    emitter->Release();
}

// A host that gives no answer leaves the occlusion as it was, and the
// sub-mix asks again.
TEST_F(AuEmitterTest, AnUnansweredRayChangesNothing) {
    CEmitter* emitter = LiveEmitter({10.0f, 0.0f, 0.0f});
    CEmitterSubMix* subMix = GroupSubMix(emitter);
    EXPECT_FALSE(Frame());
    EXPECT_EQ(m_host.m_rays.size(), 1u);
    Pass();
    EXPECT_EQ(subMix->GetSampleCount(), 0u);
    EXPECT_FLOAT_EQ(subMix->GetOcclusion(), 0.0f);
    EXPECT_TRUE(subMix->IsWaitingForOcclusion());
    emitter->Release();
}

// --- position, velocity and the channel group ----------------------------------------

TEST_F(AuEmitterTest, VelocityIgnoresImplausibleJumps) {
    CEmitter* emitter = LiveEmitter({10.0f, 0.0f, 0.0f});
    CEmitterSubMix* subMix = GroupSubMix(emitter);
    Pass(100);
    const struct Step {
        Vec3 position;
        Vec3 velocity;
    } steps[] = {
        {{20.0f, 0.0f, 0.0f}, {100.0f, 0.0f, 0.0f}},   // 100 units/s
        {{20.0f, 49.9f, 0.0f}, {0.0f, 499.0f, 0.0f}},  // just below the cap
        {{20.0f, 99.9f, 0.0f}, {0.0f, 499.0f, 0.0f}},  // 500 units/s: the last velocity stays
        {{20.0f, 99.9f, 0.0f}, {0.0f, 0.0f, 0.0f}},    // standing still
    };
    for (const Step& step : steps) {
        emitter->SetPosition(step.position);
        Frame();
        m_device.ClearCalls();
        Pass(100);
        EXPECT_NEAR(subMix->GetVelocity().x, step.velocity.x, 0.01f);
        EXPECT_NEAR(subMix->GetVelocity().y, step.velocity.y, 0.01f);
        EXPECT_NEAR(subMix->GetDistance(), MathLength(step.position), 1e-3f);
        const std::vector<std::string>& calls = m_device.Calls();
        EXPECT_NE(std::find_if(calls.begin(), calls.end(),
                               [](const std::string& call) { return call.rfind("SetGroupVelocity 1 ", 0) == 0; }),
                  calls.end());
    }
    emitter->Release();
}

// The group's 3D position follows the sub-mix while it has channels; an
// empty group goes 10 s after its last channel, and the next use makes a
// new one whose occlusion starts again.
TEST_F(AuEmitterTest, AnIdleSubMixReleasesItsGroupAfterTenSeconds) {
    CEmitter* emitter = LiveEmitter({10.0f, 0.0f, 0.0f});
    CEmitterSubMix* subMix = GroupSubMix(emitter);
    Pass();
    EXPECT_TRUE(subMix->IsGroupActive());
    EXPECT_EQ(m_device.CallCount("SetGroupPosition 1 10,0,0"), 1u);
    Feed(subMix, true);
    m_device.m_groupChannels = 0;
    Run(9800, 200);
    EXPECT_TRUE(subMix->HasChannelGroup());
    EXPECT_EQ(m_device.CallCount("ReleaseChannelGroup"), 0u);
    Run(400, 200);
    EXPECT_FALSE(subMix->HasChannelGroup());
    EXPECT_FALSE(subMix->IsGroupActive());
    EXPECT_FALSE(subMix->IsWaitingForOcclusion());
    EXPECT_EQ(m_device.CallCount("ReleaseChannelGroup 1"), 1u);
    EXPECT_FLOAT_EQ(subMix->GetOcclusion(), 0.88f) << "the last amount stays";

    m_device.m_groupChannels = 1;
    EXPECT_NE(subMix->GetChannelGroup(), 0u);
    EXPECT_TRUE(subMix->IsWaitingForOcclusion());
    Feed(subMix, false);
    EXPECT_EQ(subMix->GetSampleCount(), 1u) << "a new group counts from the start";
    EXPECT_FLOAT_EQ(subMix->GetOcclusion(), 0.0f) << "its first result applies at once";
    emitter->Release();
}

TEST_F(AuEmitterTest, AGroupThatNeverPlaysIsReleasedToo) {
    m_device.m_groupChannels = 0;
    CEmitter* emitter = LiveEmitter({10.0f, 0.0f, 0.0f});
    CEmitterSubMix* subMix = GroupSubMix(emitter);
    Run(9800, 200);
    EXPECT_TRUE(subMix->HasChannelGroup());
    EXPECT_EQ(m_device.CallCount("SetGroupPosition"), 0u);
    Run(400, 200);
    EXPECT_FALSE(subMix->HasChannelGroup());
    emitter->Release();
}

TEST_F(AuEmitterTest, ARefusedGroupLeavesTheSubMixWithout) {
    m_device.SetCreateFails(true);
    CEmitter* emitter = LiveEmitter({10.0f, 0.0f, 0.0f});
    CEmitterSubMix* subMix = emitter->GetSubMix(kAuEmitterEffects, 0);
    EXPECT_EQ(subMix->GetChannelGroup(), 0u);
    EXPECT_FALSE(subMix->IsWaitingForOcclusion());
    Pass();
    EXPECT_EQ(m_device.CallCount("SetGroupPosition"), 0u);
    emitter->Release();
}

// Sub-mixes are one per category and bone; a bone's sub-mix sits at the
// owner's bone, the others at the emitter, and once the notify is cleared
// every sub-mix sits at the emitter.
TEST_F(AuEmitterTest, SubMixesSitAtTheirBoneUntilTheNotifyIsCleared) {
    CAuEmitterTestOwner owner;
    const Vec3 place{1.0f, 2.0f, 3.0f};
    CEmitter* emitter = LiveEmitter(place, &owner);
    CEmitterSubMix* plain = emitter->GetSubMix(kAuEmitterEffects, 0);
    CEmitterSubMix* atShin = emitter->GetSubMix(kAuEmitterEffects, kAuEmitterShin);
    CEmitterSubMix* other = emitter->GetSubMix(kAuEmitterEffects + 1, 0);
    EXPECT_EQ(emitter->GetSubMix(kAuEmitterEffects, kAuEmitterShin), atShin);
    EXPECT_EQ(atShin->GetCategory(), kAuEmitterEffects);
    EXPECT_EQ(atShin->GetBone(), kAuEmitterShin);
    EXPECT_NE(plain, atShin);
    EXPECT_NE(plain, other);
    EXPECT_EQ(atShin->GetPosition(), place) << "a new sub-mix starts at the emitter";
    EXPECT_EQ(atShin->GetDistance(), MathLength(place)) << "and is measured at once";
    Frame();
    EXPECT_EQ(plain->GetPosition(), place);
    EXPECT_EQ(atShin->GetPosition(), owner.m_bone);
    EXPECT_EQ(owner.m_asked, std::vector<Token64>{kAuEmitterShin});
    emitter->ClearNotify();
    EXPECT_EQ(emitter->GetNotify(), nullptr);
    Frame();
    EXPECT_EQ(atShin->GetPosition(), place);
    EXPECT_EQ(owner.m_asked.size(), 1u);
    emitter->Release();
}

// --- the emitter itself ---------------------------------------------------------------

TEST_F(AuEmitterTest, EnablingFadesInAndDisablingFadesOutOverHalfASecond) {
    CEmitter* emitter = LiveEmitter({10.0f, 0.0f, 0.0f});
    EXPECT_FALSE(emitter->IsEnabled());
    Pass();
    EXPECT_FLOAT_EQ(emitter->GetEnableLevel(), 0.0f) << "a new emitter starts silent";
    emitter->SetEnabled(true);
    EXPECT_TRUE(emitter->IsEnabled());
    Pass(50);  // the change starts the fade
    Run(250);
    EXPECT_NEAR(emitter->GetEnableLevel(), 0.5f, 1e-4f);
    emitter->SetEnabled(true);  // no change: the fade goes on
    Run(250);
    EXPECT_FLOAT_EQ(emitter->GetEnableLevel(), 1.0f);
    emitter->SetEnabled(false);
    Pass(50);
    Run(250);
    EXPECT_NEAR(emitter->GetEnableLevel(), 0.5f, 1e-4f);
    Run(250);
    EXPECT_FLOAT_EQ(emitter->GetEnableLevel(), 0.0f);
    emitter->Release();
}

TEST_F(AuEmitterTest, KeepsWhatTheOwnerSets) {
    CEmitter* emitter = CEmitter::Create(nullptr);
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->GetRefCount(), 1u);
    EXPECT_EQ(emitter->GetVector(nullptr), nullptr);
    EXPECT_EQ(emitter->GetPosition(nullptr), nullptr);
    emitter->SetVector({0.0f, 1.0f, 0.5f});
    emitter->SetPosition({4.0f, 5.0f, 6.0f});
    Vec3 vector, position;
    EXPECT_EQ(emitter->GetVector(&vector), &vector);
    EXPECT_EQ(emitter->GetPosition(&position), &position);
    EXPECT_EQ(vector, (Vec3{0.0f, 1.0f, 0.5f}));
    EXPECT_EQ(position, (Vec3{4.0f, 5.0f, 6.0f}));
    emitter->Release();
}

// Without a pool type an emitter is a pool of its own; any pool type puts
// it in the one shared pool.
TEST_F(AuEmitterTest, PoolTypesShareOnePool) {
    CEmitter* first = CEmitter::Create(nullptr);
    CEmitter* second = CEmitter::Create(nullptr);
    EXPECT_NE(first->GetPoolKey(), second->GetPoolKey());
    EXPECT_NE(first->GetPoolKey(), 1u);
    first->SetPoolType(0x1234);
    second->SetPoolType(0xABCD00000001ULL);
    EXPECT_EQ(first->GetPoolKey(), 1u);
    EXPECT_EQ(second->GetPoolKey(), 1u);
    {
        CAssertCatcher asserts;
        second->SetPoolType(0xABCD00000000ULL);
        EXPECT_TRUE(asserts.Saw("poolType"));
    }
    first->Release();
    second->Release();
}

// The live list keeps an emitter while its owner holds it; the pass after
// the owner's last release drops it with its sub-mixes and their groups.
TEST_F(AuEmitterTest, TheLiveListDropsEmittersTheOwnerReleased) {
    CEmitter* emitter = LiveEmitter({10.0f, 0.0f, 0.0f});
    Audio::AudioEmittersAddLive(emitter);
    EXPECT_EQ(emitter->GetRefCount(), 2u) << "joining twice adds one reference";
    EXPECT_EQ(Audio::AudioEmittersLiveCount(), 1u);
    GroupSubMix(emitter);
    Pass();
    EXPECT_EQ(Audio::AudioEmittersLiveCount(), 1u);
    emitter->Release();
    Pass();
    EXPECT_EQ(Audio::AudioEmittersLiveCount(), 0u);
    EXPECT_EQ(m_device.CallCount("ReleaseChannelGroup 1"), 1u);
    EXPECT_FALSE(Frame()) << "its sub-mix left the waiting list";
}

// The distance is the update thread's.
TEST_F(AuEmitterTest, DistanceAssertsOffTheUpdateThread) {
    CEmitter* emitter = LiveEmitter({3.0f, 4.0f, 0.0f});
    CEmitterSubMix* subMix = emitter->GetSubMix(kAuEmitterEffects, 0);
    EXPECT_FLOAT_EQ(subMix->GetDistance(), 5.0f);
    float distance = 0.0f;
    std::string seen;
    {
        CAssertCatcher asserts;
        std::thread other([&] { distance = subMix->GetDistance(); });
        other.join();
        seen = asserts.Saw("m_updateThreadId == ThreadGetCurrentId()") ? "asserted" : "silent";
    }
    EXPECT_EQ(seen, "asserted");
    EXPECT_FLOAT_EQ(distance, 5.0f);
    emitter->Release();
}

}  // namespace
