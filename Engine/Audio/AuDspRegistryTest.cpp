/*
 * Exercises registration, lookup and release on the registry that the whole process shares, which
 * is why the tests compare ids with each other, not with fixed numbers, and unregister their stack
 * units before these go out of scope.
 */
#include "Engine/Audio/AuDspRegistry.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace {

class CAuRegistryTestUnit : public Audio::IDspCallback {
public:
    void Process(const float*, float*, uint32_t, int32_t, int32_t) override {}
};

TEST(AudioDspRegistry, IdsFindTheirUnitsAndFreedIdsAreReused) {
    CAuRegistryTestUnit a, b, c;
    const int32_t idA = Audio::DspRegister(&a);
    const int32_t idB = Audio::DspRegister(&b);
    EXPECT_NE(idA, idB);
    Audio::LockRegistry();
    EXPECT_EQ(Audio::DspLookup(idA), &a);
    EXPECT_EQ(Audio::DspLookup(idB), &b);
    Audio::UnlockRegistry();

    Audio::DspUnregister(idA);
    Audio::LockRegistry();
    EXPECT_EQ(Audio::DspLookup(idA), nullptr);
    Audio::UnlockRegistry();
    const int32_t idC = Audio::DspRegister(&c);
    // No slot below idA was free when a was registered, so the scan from 0 meets the freed slot
    // first.
    EXPECT_EQ(idC, idA);

    Audio::DspUnregister(idB);
    Audio::DspUnregister(idC);
}

TEST(AudioDspRegistry, IdsOutsideTheRegistryAssertAndFindNothing) {
    CAuRegistryTestUnit unit;
    const int32_t id = Audio::DspRegister(&unit);
    // The two negative ids wrap to huge indexes; the third lies past the end.
    for (const int32_t bad : {int32_t(Audio::DSP_INVALID_ID), int32_t(-7), id + 1000}) {
        CAssertCatcher asserts;
        Audio::LockRegistry();
        EXPECT_EQ(Audio::DspLookup(bad), nullptr) << bad;
        Audio::UnlockRegistry();
        EXPECT_TRUE(asserts.Saw("index < m_count")) << bad;
        Audio::DspUnregister(bad);  // ignored
    }
    // The ignored unregister calls must have left the live unit's slot alone.
    Audio::LockRegistry();
    EXPECT_EQ(Audio::DspLookup(id), &unit);
    Audio::UnlockRegistry();
    Audio::DspUnregister(id);
}

}  // namespace
