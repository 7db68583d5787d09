/*
 * Checks that the immediate interface's light and wind setters write straight into the tables of
 * the current context, with no device present. The fixture swaps its own context into s_dxContext
 * and puts the old one back afterwards. Each test feeds recognisable bytes through a setter and
 * compares the table memory, including what must stay untouched.
 */
#include "Engine/Gr/Dx9/DxDevice.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The immediate interface on a context of its own, without a device.
class DxDdiTest : public ::testing::Test {
protected:
    void SetUp() override {
        DxDdiCreate();
        m_saved = s_dxContext;
        s_dxContext = &m_context;
    }
    void TearDown() override {
        s_dxContext = m_saved;
        DxDdiDelete();
    }
    // Makes a rising byte run, so that a shifted or short copy shows up in memcmp: Bytes(100, 96)
    // holds 100 to 195.
    static std::vector<uint8_t> Bytes(uint8_t first, size_t count) {
        std::vector<uint8_t> bytes(count);
        for (size_t i = 0; i < count; ++i)
            bytes[i] = uint8_t(first + i);
        return bytes;
    }

    DxContext m_context;
    DxContext* m_saved = nullptr;
};

TEST_F(DxDdiTest, LightsTakeTheirFormAndRecordAndClearingZeroesEverySlot) {
    IGrDdi* ddi = DxDdiGet();
    const std::vector<uint8_t> point = Bytes(1, 32);
    const std::vector<uint8_t> sh = Bytes(100, 96);
    // A stale value, so that the check for 2 proves the setter writes the form itself.
    m_context.lights[3].form = 7;
    ddi->SetLightB(3, sh.data());
    ddi->SetLightA(63, point.data());
    EXPECT_EQ(m_context.lights[3].form, 2u);
    EXPECT_EQ(std::memcmp(m_context.lights[3].data, sh.data(), 96), 0);
    EXPECT_EQ(m_context.lights[63].form, 0u);
    EXPECT_EQ(std::memcmp(m_context.lights[63].data, point.data(), 32), 0);
    // The record of SetLightA is 32 bytes long; byte 32 is the first one past it and must keep its
    // zero.
    EXPECT_EQ(m_context.lights[63].data[32], 0);
    ddi->ClearLights();
    for (const DxLightSlot& slot : m_context.lights) {
        EXPECT_EQ(slot.form, 0u);
        EXPECT_EQ(std::memcmp(slot.data, std::vector<uint8_t>(96).data(), 96), 0);
    }
}

TEST_F(DxDdiTest, EffectWindTakesItsRecordAndAZeroWord) {
    const std::vector<uint8_t> wind = Bytes(9, 24);
    // A stale value again, since a fresh context would hide a setter that skips this word.
    m_context.effectWind[5].reserved = 4;
    DxDdiGet()->SetEffectWind(5, wind.data());
    EXPECT_EQ(m_context.effectWind[5].reserved, 0u);
    EXPECT_EQ(std::memcmp(m_context.effectWind[5].data, wind.data(), 24), 0);
}

TEST_F(DxDdiTest, IndexesPastTheTablesAssertAndWriteNothing) {
    CAssertCatcher asserts;
    const std::vector<uint8_t> record = Bytes(1, 96);
    // An untouched context is the reference: the tables must still equal their initial state after
    // the refused writes.
    const DxContext before;
    // The table size itself is the first index out of range, which catches a bound that is off by
    // one.
    DxDdiGet()->SetLightA(GR_DDI_LIGHTS, record.data());
    DxDdiGet()->SetLightB(GR_DDI_LIGHTS + 100, record.data());
    DxDdiGet()->SetEffectWind(GR_DDI_WINDS, record.data());
    EXPECT_TRUE(asserts.Saw("index < arrsize(s_dxContext->lights)"));
    EXPECT_TRUE(asserts.Saw("index < arrsize(s_dxContext->effectWind)"));
    EXPECT_EQ(std::memcmp(m_context.lights, before.lights, sizeof(before.lights)), 0);
    EXPECT_EQ(std::memcmp(m_context.effectWind, before.effectWind, sizeof(before.effectWind)), 0);
}

}  // namespace
