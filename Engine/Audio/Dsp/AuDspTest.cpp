/*
 * Runs effect units against the recording device, which keeps its calls as lines of text that the
 * tests compare. Units come from the fixture's Create and die with it; a test that ends one early
 * uses the fixture's Destroy, which takes it off that list first, so that it is not destroyed
 * twice. Lookups by id run between LockRegistry and UnlockRegistry, while units are made and
 * destroyed outside that lock.
 */
#include "Engine/Audio/Dsp/AuDsp.h"

#include "Engine/Audio/Dsp/AuDspTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST_F(AudioDspTest, FreedSlotsGoToTheNextUnit) {
    Audio::CDsp* units[3];
    for (Audio::CDsp*& unit : units)
        unit = Create(Audio::DSP_TYPE_HIGHPASS_SIMPLE);
    Audio::LockRegistry();
    for (Audio::CDsp* unit : units)
        EXPECT_EQ(Audio::DspLookup(unit->GetId()), unit);
    Audio::UnlockRegistry();
    // The id is read while the unit still lives; after Destroy the pointer must not be used.
    const int32_t freed = units[1]->GetId();
    Destroy(units[1]);
    Audio::LockRegistry();
    EXPECT_EQ(Audio::DspLookup(freed), nullptr);
    Audio::UnlockRegistry();
    // The next unit is of another kind, so the reuse of the slot does not hang on the kind.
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

TEST_F(AudioDspTest, KindsOutsideTheKitAndTheEngineMakeNothing) {
    // The low-pass is kind 10 and the noise kind 130, so 16 and 127 lie between valid kinds: a
    // check of the lowest and highest kind alone would let them through.
    for (const int32_t type : {-1, 16, 127, int32_t(Audio::NUM_DSP_TYPES), 1000}) {
        EXPECT_EQ(Audio::DspCreate(type), nullptr) << type;
    }
    // The refusal has to come before the device is asked for a unit.
    EXPECT_EQ(m_device.CallCount("CreateDsp"), 0u);
}

// The device unit carries the registry id; destruction releases it first.
TEST_F(AudioDspTest, UnitsPairWithADeviceUnitOfTheirKind) {
    Audio::CDsp* low = Create(Audio::DSP_TYPE_LOWPASS_SIMPLE);
    Audio::CDsp* noise = Create(Audio::DSP_TYPE_NOISE);
    ASSERT_NE(low, nullptr);
    ASSERT_NE(noise, nullptr);
    EXPECT_EQ(low->GetType(), Audio::DSP_TYPE_LOWPASS_SIMPLE);
    EXPECT_EQ(m_device.Calls()[0], "CreateDsp 10 " + std::to_string(low->GetId()));
    EXPECT_EQ(m_device.Calls()[1], "CreateDsp 130 " + std::to_string(noise->GetId()));
    EXPECT_NE(low->GetDeviceDsp(), 0u);
    // The expected text is built before Destroy, since it needs the handle from the living unit.
    const std::string release = "ReleaseDsp " + std::to_string(low->GetDeviceDsp());
    Destroy(low);
    EXPECT_EQ(m_device.Calls().back(), release);
}

TEST_F(AudioDspTest, AUnitWithoutADeviceUnitStillWorks) {
    // The failure is set before Create, because the device unit is asked for during creation.
    m_device.SetCreateFails(true);
    Audio::CDsp* high = Create(Audio::DSP_TYPE_HIGHPASS_SIMPLE);
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(high->GetDeviceDsp(), 0u);
    high->SetParameter(0, 500, 0);
    high->Advance();
    EXPECT_EQ(high->GetParameter(0), 500.0f);
}

// Advance moves every fade on by a pass and sends all 16 values.
TEST_F(AudioDspTest, AdvanceSendsTheFadesCurrentValues) {
    Audio::CDsp* high = Create(Audio::DSP_TYPE_HIGHPASS_SIMPLE);
    high->SetParameter(0, 1000, 0);
    // The fade runs from 1000 to 2000 in 1 s; after 100 ms the value is 1000 + 0.1 * 1000 = 1100.
    high->SetParameter(0, 2000, 1.0f);
    high->SetParameter(15, 3, 0);
    // Drops the CreateDsp call, so that index 0 is the first value sent.
    m_device.ClearCalls();
    m_clock.Pass(100);
    high->Advance();
    EXPECT_FLOAT_EQ(high->GetParameter(0), 1100.0f);
    const std::string unit = std::to_string(high->GetDeviceDsp());
    ASSERT_EQ(m_device.CallCount("SetDspParameter"), 16u);
    EXPECT_EQ(m_device.Calls()[0], "SetDspParameter " + unit + " 0 1100");
    // Parameter 1 was not set in this test and is sent all the same.
    EXPECT_EQ(m_device.Calls()[1], "SetDspParameter " + unit + " 1 1");
    EXPECT_EQ(m_device.Calls()[15], "SetDspParameter " + unit + " 15 3");
}

TEST_F(AudioDspTest, ParameterIndicesOutsideTheSixteenAssertAndChangeNothing) {
    Audio::CDsp* high = Create(Audio::DSP_TYPE_HIGHPASS_SIMPLE);
    for (const int32_t index : {-1, 16, 1 << 30}) {
        CAssertCatcher asserts;
        high->SetParameter(index, 5, 0);
        EXPECT_EQ(high->GetParameter(index), 0.0f);
        EXPECT_TRUE(asserts.Saw("index < DSP_PARAMETER_COUNT")) << index;
    }
}

// The base unit copies when the channel counts agree, else leaves the output.
TEST_F(AudioDspTest, TheBaseUnitCopiesMatchingChannels) {
    Audio::CDsp* high = Create(Audio::DSP_TYPE_HIGHPASS_SIMPLE);
    const float input[4] = {1, 2, 3, 4};
    float output[4] = {9, 9, 9, 9};
    high->Process(input, output, 2, 2, 1);
    EXPECT_EQ(output[0], 9.0f);
    high->Process(input, output, 2, 2, 2);
    // Two frames of two channels are four samples, so index 3 is the last one copied.
    EXPECT_EQ(output[3], 4.0f);
}

}  // namespace
