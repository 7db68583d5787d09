/*
 * Checks the voice lookups on small tables sorted by text id: first with no voices table, then
 * with both tables installed, where each case pins either a variant or the fallback to the plain
 * voice.
 */
#include "Engine/Text/TextVoice.h"

#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

namespace {

class TextVoiceTest : public CTestPropContext {};

const TextVoiceEntry TEXT_VOICE_TEST_VOICES[] = {{3, 30}, {5, 50}, {9, 90}};
const uint32_t TEXT_VOICE_TEST_FIVE[] = {501, 502, 0, 504};
const uint32_t TEXT_VOICE_TEST_SEVEN[] = {701};
const TextVariantEntry TEXT_VOICE_TEST_VARIANTS[] = {{5, 4, TEXT_VOICE_TEST_FIVE}, {7, 1, TEXT_VOICE_TEST_SEVEN}};

TEST_F(TextVoiceTest, NothingIsFoundBeforeTheTablesAreLoaded) {
    EXPECT_EQ(TextGetVoice(5), 0u);
    EXPECT_EQ(TextGetVoiceVariant(5, 0, 0), 0u);
    // Variants without voices count as not loaded.
    TextSetVoiceTables(nullptr, 0, TEXT_VOICE_TEST_VARIANTS, 2);
    EXPECT_EQ(TextGetVoiceVariant(5, 0, 0), 0u);
}

TEST_F(TextVoiceTest, VariantsFallBackToThePlainVoice) {
    TextSetVoiceTables(TEXT_VOICE_TEST_VOICES, 3, TEXT_VOICE_TEST_VARIANTS, 2);
    // Variant 1, index 1 of text 5 reads element 1 * 2 + 1 = 3, which is 504. The last case guards
    // the range check: 0x80000000 * 2 + 1 wraps to 1 in 32 bits and would find 502 instead of
    // falling back to 50.
    struct {
        uint32_t textId, variant, index, voice;
    } const cases[] = {
        {3, 0, 0, 30},          {5, 0, 0, 501},  {5, 0, 1, 502},  {5, 1, 0, 50} /* element 0 */,
        {5, 1, 1, 504},         {5, 2, 0, 50} /* past the count */, {7, 0, 0, 701},
        {7, 0, 1, 0} /* no voice */, {9, 0, 0, 90}, {4, 0, 0, 0},  {5, 0x80000000u, 1, 50},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextGetVoiceVariant(c.textId, c.variant, c.index), c.voice)
            << c.textId << " " << c.variant << " " << c.index;
    EXPECT_EQ(TextGetVoice(9), 90u);
    EXPECT_EQ(TextGetVoice(10), 0u);
}

}  // namespace
