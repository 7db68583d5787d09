#include "Game/Ui/Widgets/Downed/DwnHealth.h"

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameInt.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliHealth.h"
#include "Game/Char/Cli/ChCliProfession.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Ui/Widgets/Downed/DwnNecroLifeForce.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace Ui::Downed;

// A frame message straight to the frame, as the frame system delivers it.
void DwnTestDeliver(uint32_t frame, uint32_t msgId, void* param, void* out = nullptr) {
    FrameDeliver(FrameIdGet(frame), msgId, param, out);
}

class DwnHealthTest : public CCtlSkinTestBase {
protected:
    uint32_t Make(FFrameProc proc, uint32_t style, CharClient::CCharacter* character) {
        DownedCreateRecord record = {character};
        const uint32_t frame = FrameCreate(m_parent, style, m_nextCode++, proc, character ? &record : nullptr);
        FrameSetPosAndSize(frame, {100, 100}, FrameGetNativeSize(frame));
        return frame;
    }
    static std::u16string Caption(uint32_t frame) {
        const uint32_t caption = FrameGetChild(frame, DOWNED_CHILD_CAPTION);
        if (!caption)
            return u"(none)";
        TFArray<char16_t> coded;
        CtlInstanceFromFrame<ICtlText>(caption)->GetCodedText(&coded);
        return coded.Count() ? std::u16string(coded.Ptr()) : u"";
    }
    static std::u16string Text(uint32_t textId) { return TextGetCoded(textId); }
    static void Advance(float seconds, float step = 0.05f) {
        for (float t = 0; t < seconds; t += step)
            FrameSystemAdvance(step, step, step);
    }
    // The character's health, full.
    static CharClient::CHealth* GiveHealth(CharClient::CCharacter* character) {
        character->CreateHealth(100.0f, 100.0f, 0.0f, character->GetLifeState());
        return character->GetHealth();
    }

    uint32_t m_nextCode = 10;
};

}  // namespace

// The fill of current over maximum, kept within the bar; a meter without
// a maximum, or values that are not numbers, draw an empty bar.
TEST(DwnFillTest, TheFractionStaysInTheBarAndNeverDividesByZero) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float current, maximum, fraction;
    } cases[] = {{50, 100, 0.5f}, {0, 100, 0}, {150, 100, 1}, {-5, 100, 0}, {10, 0, 0}, {10, -1, 0},
                 {nan, 100, 0},  {10, nan, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(DownedFillFraction(c.current, c.maximum), c.fraction) << c.current << " / " << c.maximum;
}

// The fill mask's ramp starts at 1/16 and the shader's soft edge is 1/16:
// 0 shows nothing (the parameter 0), a full bar reaches the ramp's end.
TEST(DwnFillTest, AnEmptyBarShowsNoFillAndAFullOneAllOfIt) {
    const struct {
        float fraction, parameter;
    } cases[] = {{0, 0}, {1, 15.0f / 16.0f}, {0.5f, 15.0f / 32.0f}, {2, 15.0f / 16.0f}};
    for (const auto& c : cases) {
        const Vec4 params = DownedFillShaderParams(c.fraction);
        EXPECT_FLOAT_EQ(params.x, c.parameter) << c.fraction;
        EXPECT_EQ(params.y, 0.0f) << c.fraction;
    }
}

// The bar's caption follows the character: downed, and defeated once it
// dies, the same caption frame; a bar of style 0x200 has none.
TEST_F(DwnHealthTest, TheCaptionTurnsToDefeatedWithoutANewBar) {
    ChCliTest::CChCliTestControlled controlled;
    CharClient::CCharacter* character = controlled.Get();
    GiveHealth(character);
    character->SetLifeState(CharClient::CHAR_LIFE_DOWNED);
    const uint32_t bar = Make(DownedHealthBarProc, DOWNED_STYLE, character);
    EXPECT_EQ(Caption(bar), Text(DOWNED_TEXT_BAR_DOWNED));
    const uint32_t caption = FrameGetChild(bar, DOWNED_CHILD_CAPTION);
    character->SetLifeState(CharClient::CHAR_LIFE_DEAD);
    character->Notify(&CharClient::ICharacterNotify::OnDeath, CharClient::CharacterLifeEvent{});
    EXPECT_EQ(Caption(bar), Text(DOWNED_TEXT_BAR_DEFEATED));
    EXPECT_EQ(FrameGetChild(bar, DOWNED_CHILD_CAPTION), caption);
    EXPECT_EQ(Caption(Make(DownedHealthBarProc, DOWNED_STYLE, character)), Text(DOWNED_TEXT_BAR_DEFEATED))
        << "made defeated";
    EXPECT_EQ(Caption(Make(DownedHealthBarProc, DOWNED_STYLE | DOWNED_STYLE_SPIRIT_WALK, character)), u"(none)");
}

// The bars wipe in over a second from nothing; message 72 wipes them in
// again, 73 tells their character, any other asserts.
TEST_F(DwnHealthTest, TheBarsWipeInAndAnswerTheirMessages) {
    ChCliTest::CChCliTestControlled controlled;
    CharClient::CCharacter* character = controlled.Get();
    GiveHealth(character);
    character->AdoptProfession(new CharClient::CProfessionMonster(character));
    for (FFrameProc proc : {DownedHealthBarProc, DownedNecroLifeForceBarProc}) {
        const uint32_t bar = Make(proc, DOWNED_STYLE, character);
        EXPECT_EQ(FrameGetNativeSize(bar).x, DOWNED_BAR_SIZE.x);
        EXPECT_EQ(FrameGetNativeSize(bar).y, DOWNED_BAR_SIZE.y);
        EXPECT_LT(FrameGetOpacity(bar), 0.01f);
        Advance(0.5f);
        EXPECT_NEAR(FrameGetOpacity(bar), 0.5f, 0.06f);
        Advance(0.6f);
        EXPECT_FLOAT_EQ(FrameGetOpacity(bar), 1.0f);
        CharClient::CCharacter* told = nullptr;
        FrameSendMsg(bar, DOWNED_MSG_CHARACTER, &told, nullptr);
        EXPECT_EQ(told, character);
        CAssertCatcher asserts;
        FrameSendMsg(bar, 74, nullptr, nullptr);
        EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'hdr.msgId'"));
        FrameSendMsg(bar, DOWNED_MSG_SHOW, nullptr, nullptr);
        FrameSystemAdvance(0.05f, 0.05f, 0.05f);
        EXPECT_FLOAT_EQ(FrameGetOpacity(bar), 1.0f) << "a shown bar stays shown";
        FrameDestroy(bar);
    }
}

// A bar goes when its character or the character's health goes; a bar
// without a character asserts and waits, drawing nothing.
TEST_F(DwnHealthTest, ABarGoesWithItsCharacterOrHealth) {
    {
        ChCliTest::CChCliTestControlled controlled;
        GiveHealth(controlled.Get());
        const uint32_t health = Make(DownedHealthBarProc, DOWNED_STYLE, controlled.Get());
        const uint32_t lifeForce = Make(DownedNecroLifeForceBarProc, DOWNED_STYLE, controlled.Get());
        controlled.Get()->DestroyHealth();
        EXPECT_FALSE(FrameIsValid(health));
        EXPECT_TRUE(FrameIsValid(lifeForce));
        FrameSetPosAndSize(lifeForce, {0, 0}, {359, 61});
    }
    EXPECT_EQ(FrameGetChild(m_parent, 11), 0u) << "the life-force bar went with the character";
    EXPECT_EQ(FrameGetChild(m_parent, 10), 0u);
    CAssertCatcher asserts;
    const uint32_t orphan = Make(DownedHealthBarProc, DOWNED_STYLE, nullptr);
    EXPECT_TRUE(asserts.Saw("msg.createParam"));
    FramePaintMsg paint{359, 61, 0, 0, 359, 61, 0, 0};
    DwnTestDeliver(orphan, FRAME_MSG_PAINT, &paint, nullptr);
    EXPECT_TRUE(FrameIsValid(orphan));
}

// The banner wipes in (0.5 s), stays a second, wipes out (0.5 s) and
// goes; its caption says drowning under water.
TEST_F(DwnHealthTest, TheBannerStaysASecondAndGoes) {
    const uint32_t banner = Make(DownedBannerProc, DOWNED_STYLE, nullptr);
    EXPECT_EQ(Caption(banner), Text(DOWNED_TEXT_BANNER));
    EXPECT_EQ(FrameGetNativeSize(banner).x, 512.0f);
    Advance(1.2f);
    EXPECT_TRUE(FrameIsValid(banner));
    EXPECT_FLOAT_EQ(FrameGetOpacity(FrameGetChild(banner, DOWNED_CHILD_CAPTION)), 1.0f);
    Advance(1.0f);
    EXPECT_FALSE(FrameIsValid(banner));
    EXPECT_EQ(Caption(Make(DownedBannerProc, DOWNED_STYLE | DOWNED_STYLE_UNDERWATER, nullptr)),
              Text(DOWNED_TEXT_BANNER_UNDERWATER));
}

// The bar's four quads, one a layer: background, frame, fill, icon;
// without the health there is nothing to draw.
TEST_F(DwnHealthTest, TheBarPaintsItsFourLayersOnlyWithAHealth) {
    ChCliTest::CChCliTestControlled controlled;
    const uint32_t waiting = Make(DownedHealthBarProc, DOWNED_STYLE, controlled.Get());
    GiveHealth(controlled.Get());
    const uint32_t bar = Make(DownedHealthBarProc, DOWNED_STYLE, controlled.Get());
    FramePaintMsg paint{359, 61, 0, 0, 359, 61, 0, 0};
    DwnTestDeliver(bar, FRAME_MSG_PAINT, &paint, nullptr);
    for (uint32_t layer = 0; layer < 4; ++layer)
        EXPECT_EQ(Drawn(bar, layer), 1u) << layer;
    controlled.Get()->DestroyHealth();
    EXPECT_FALSE(FrameIsValid(waiting)) << "it took the health made after it";
}
