#include "Engine/Audio/Dsp/AuDsp.h"

#include "Engine/Audio/Dsp/AuDspTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace {

TEST_F(AudioDspTest, FreedSlotsGoToTheNextUnit) {
    Audio::CDsp* units[3];
    for (Audio::CDsp*& unit : units)
        unit = Create(Audio::DSP_TYPE_HIGHPASS_SIMPLE);
    Audio::LockRegistry();
    for (Audio::CDsp* unit : units)
        EXPECT_EQ(Audio::DspLookup(unit->GetId()), unit);
    Audio::UnlockRegistry();
    const int32_t freed = units[1]->GetId();
    Destroy(units[1]);
    Audio::LockRegistry();
    EXPECT_EQ(Audio::DspLookup(freed), nullptr);
    Audio::UnlockRegistry();
    Audio::CDsp* next = Create(Audio::DSP_TYPE_VOICE);
    EXPECT_EQ(next->GetId(), freed);
}

TEST_F(AudioDspTest, IdsOutsideTheRegistryAssertAndFindNothing) {
    Audio::CDsp* unit = Create(Audio::DSP_TYPE_LOWPASS_SIMPLE);
    for (const int32_t bad : {int32_t(Audio::DSP_INVALID_ID), int32_t(-7), unit->GetId() + 1000}) {
        CAssertCatcher asserts;
        Audio::LockRegistry();
        EXPECT_EQ(Audio::DspLookup(bad), nullptr) << bad;
        Audio::UnlockRegistry();
        EXPECT_TRUE(asserts.Saw("index < m_count")) << bad;
    }
    Audio::LockRegistry();
    EXPECT_EQ(Audio::DspLookup(unit->GetId()), unit);
    Audio::UnlockRegistry();
}

}  // namespace
