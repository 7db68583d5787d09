// The skill icon: the sweep's colour by recharge rate and its blend, the
// unlock ratio and the unlock wipe's quads, the layers of the normal and
// locked pictures, the flip and its midpoint call, and the key glyphs.

#include "Game/Ui/Widgets/Skillbar/SkillIcon.h"

#include "Engine/Frame/FrameInt.h"
#include "Engine/Frame/FrameKey.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentParserFixture.h"
#include "Game/Content/ContentPool.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr FrameRect ICON_TEST_RECT = {0, 0, 96, 96};

class CFlipCounter final : public Ui::ISkillImageNotify {
public:
    void OnSkillImageFlipped() override { ++calls; }
    int calls = 0;
};

// With a client context: the attention animation draws from its random
// numbers.
class SkillIconTest : public CTestPropContext {
protected:
    void SetUp() override {
        CTestPropContext::SetUp();
        FrameSystemStart(3);
        m_frame = FrameCreate(0, SKILL_IMAGE_STYLE, 1, SkillImageProc, static_cast<Ui::ISkillImageNotify*>(&m_notify));
        FrameSetRect(m_frame, ICON_TEST_RECT);
        m_icon = CtlInstanceFromFrame<Ui::ISkillImage>(m_frame);
    }
    void TearDown() override {
        FrameSystemStop();
        CTestPropContext::TearDown();
    }

    void Advance(float seconds) const {
        FrameAdvanceMsg msg = {seconds, seconds, seconds};
        FrameDeliver(FrameIdGet(m_frame), FRAME_MSG_ADVANCE, &msg, nullptr);
    }
    SkillImagePicture Picture(uint32_t timeMs = 0) const {
        SkillImagePicture picture;
        SkillImageBuildPicture(m_frame, ICON_TEST_RECT, timeMs, &picture);
        return picture;
    }
    // The quads of the layer, in drawing order.
    static std::vector<SkillImageQuad> Layer(const SkillImagePicture& picture, uint32_t layer) {
        std::vector<SkillImageQuad> quads;
        for (uint32_t i = 0; i < picture.count; ++i)
            if (picture.quads[i].layer == layer)
                quads.push_back(picture.quads[i]);
        return quads;
    }
    static std::vector<uint32_t> Files(const SkillImagePicture& picture) {
        std::vector<uint32_t> files;
        for (uint32_t i = 0; i < picture.count; ++i)
            files.push_back(picture.quads[i].file[0]);
        return files;
    }

    CFlipCounter m_notify;
    uint32_t m_frame = 0;
    Ui::ISkillImage* m_icon = nullptr;
};

void ExpectRect(const FrameRect& seen, const FrameRect& wanted, const char* what) {
    EXPECT_NEAR(seen.x0, wanted.x0, 1e-4f) << what;
    EXPECT_NEAR(seen.y0, wanted.y0, 1e-4f) << what;
    EXPECT_NEAR(seen.x1, wanted.x1, 1e-4f) << what;
    EXPECT_NEAR(seen.y1, wanted.y1, 1e-4f) << what;
}

}  // namespace

// Exactly 1 is the normal near-black sweep; anything below is slowed,
// anything above hastened.
TEST(SkillIconSweepTest, TheSweepColourFollowsTheRechargeRate) {
    const struct {
        float rate;
        uint32_t color;
    } cases[] = {
        {1.0f, SKILL_IMAGE_SWEEP_COLOR_NORMAL}, {0.999f, SKILL_IMAGE_SWEEP_COLOR_SLOW},
        {1.001f, SKILL_IMAGE_SWEEP_COLOR_FAST}, {0.0f, SKILL_IMAGE_SWEEP_COLOR_SLOW},
        {2.5f, SKILL_IMAGE_SWEEP_COLOR_FAST},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SkillImageSweepColorForRate(c.rate), c.color) << c.rate;
}

// A change of rate blends over 0.25 s from the colour shown; a change in
// the middle of a blend starts from the mixed colour.
TEST_F(SkillIconTest, ARateChangeBlendsFromTheColourShown) {
    EXPECT_EQ(m_icon->GetSweepColor(), uint32_t(SKILL_IMAGE_SWEEP_COLOR_NORMAL));
    m_icon->SetRecharge(true, 0.3f, 0.5f);
    EXPECT_EQ(m_icon->GetSweepColor(), uint32_t(SKILL_IMAGE_SWEEP_COLOR_NORMAL));
    Advance(0.125f);
    const uint32_t half = UiColorLerp(SKILL_IMAGE_SWEEP_COLOR_NORMAL, SKILL_IMAGE_SWEEP_COLOR_SLOW, 0.5f);
    EXPECT_EQ(m_icon->GetSweepColor(), half);
    m_icon->SetRecharge(true, 0.4f, 0.5f);  // the same target: the blend goes on
    EXPECT_EQ(m_icon->GetSweepColor(), half);
    m_icon->SetRecharge(true, 0.4f, 1.5f);
    EXPECT_EQ(m_icon->GetSweepColor(), half);
    Advance(0.0625f);
    EXPECT_EQ(m_icon->GetSweepColor(), UiColorLerp(half, SKILL_IMAGE_SWEEP_COLOR_FAST, 0.25f));
    Advance(1.0f);
    EXPECT_EQ(m_icon->GetSweepColor(), uint32_t(SKILL_IMAGE_SWEEP_COLOR_FAST));
    // The sweep quad carries the colour and the progress.
    const std::vector<SkillImageQuad> sweep = Layer(Picture(), 1);
    ASSERT_EQ(sweep.size(), 1u);
    EXPECT_EQ(sweep[0].file[0], uint32_t(SKILL_IMAGE_ART_SWEEP));
    EXPECT_EQ(sweep[0].file[1], uint32_t(SKILL_IMAGE_ART_SWEEP_RAMP));
    EXPECT_EQ(sweep[0].color, uint32_t(SKILL_IMAGE_SWEEP_COLOR_FAST));
    EXPECT_FLOAT_EQ(sweep[0].params.y, 0.4f);
}

// Only a ratio strictly between 0 and 1 shows the wipe; one outside is
// asserted and changes nothing.
TEST_F(SkillIconTest, OnlyARatioBetweenTheEndsUnlocks) {
    const struct {
        float ratio;
        bool unlocking;
    } cases[] = {{0.0f, false}, {1.0f, false}, {0.5f, true}, {0.001f, true}, {0.999f, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(m_icon->SetUnlockRatio(c.ratio), c.unlocking) << c.ratio;
        EXPECT_EQ((m_icon->GetFlags() & SKILL_IMAGE_FLAG_SKILL_IS_UNLOCKING) != 0, c.unlocking) << c.ratio;
    }
    m_icon->SetUnlockRatio(0.5f);
    CAssertCatcher asserts;
    EXPECT_TRUE(m_icon->SetUnlockRatio(-0.1f));
    EXPECT_TRUE(asserts.Saw("0.0f <= unlockRatio"));
    EXPECT_TRUE(m_icon->SetUnlockRatio(1.5f));
    EXPECT_TRUE(asserts.Saw("unlockRatio <= 1.0f"));
    EXPECT_FLOAT_EQ(m_icon->GetUnlockRatio(), 0.5f);
}

// The wipe's edge runs across the frame with the ratio: the locked art
// right of it from u = 0.125 + 0.75 r, the unlocked art left of it.
TEST_F(SkillIconTest, TheUnlockWipeSplitsAtTheRatio) {
    const FrameRect art = SkillImageArtRect(ICON_TEST_RECT);
    ExpectRect(art, {-16, -16, 112, 112}, "the art rectangle");
    for (const float r : {0.25f, 0.5f, 0.9f}) {
        m_icon->SetUnlockRatio(r);
        const SkillImagePicture picture = Picture();
        const float edge = 96 * r, u = 0.125f + 0.75f * r;
        const std::vector<SkillImageQuad> locked = Layer(picture, 4), unlocked = Layer(picture, 5);
        ASSERT_EQ(locked.size(), 1u) << r;
        ASSERT_EQ(unlocked.size(), 1u) << r;
        EXPECT_EQ(locked[0].file[0], uint32_t(SKILL_IMAGE_ART_LOCKED));
        ExpectRect(locked[0].rect, {edge, art.y0, art.x1, art.y1}, "locked");
        ExpectRect(locked[0].uv[0], {u, 0, 1, 1}, "locked uv");
        EXPECT_EQ(unlocked[0].file[0], uint32_t(SKILL_IMAGE_ART_UNLOCKED));
        EXPECT_EQ(unlocked[0].file[1], uint32_t(SKILL_IMAGE_ART_ICON_MASK));
        ExpectRect(unlocked[0].rect, {art.x0, art.y0, edge, art.y1}, "unlocked");
        ExpectRect(unlocked[0].uv[0], {0.875f - 0.75f * r, 0, 1, 1}, "unlocked uv");
        ExpectRect(unlocked[0].uv[1], {0, 0, u, 1}, "unlocked mask uv");
    }
}

// An icon without a skill: the default icon, the border, the slot lock
// and the key glyph, never the ready overlay, highlight or type icon.
TEST_F(SkillIconTest, AnEmptyIconDrawsNoReadyOverlayHighlightOrTypeIcon) {
    m_icon->SetHighlighted(true);
    m_icon->SetInputIcon(SKILL_IMAGE_INPUT_ICON_DIGIT_0 + 1);
    m_icon->SetSlotLocked(true);
    const SkillImagePicture picture = Picture();
    EXPECT_EQ(Files(picture), (std::vector<uint32_t>{SKILL_IMAGE_ART_DEFAULT_ICON, SKILL_IMAGE_ART_SLOT_LOCKED,
                                                     SKILL_IMAGE_ART_BORDER, SKILL_IMAGE_ART_INPUT_ATLAS}));
    const std::vector<SkillImageQuad> glyph = Layer(picture, 7);
    ASSERT_EQ(glyph.size(), 1u);
    EXPECT_EQ(glyph[0].color, uint32_t(SKILL_IMAGE_GLYPH_COLOR_LOCKED));
    // 32 x 32 about the point half across and 15 % up the art rectangle.
    ExpectRect(glyph[0].rect, {48 - 16, -16 + 128 * 0.15f - 16, 48 + 16, -16 + 128 * 0.15f + 16}, "glyph");
    ExpectRect(glyph[0].uv[0], UiAtlasCellUv(25, {256, 128}, {32, 32}), "digit 1's cell");
}

// Pressing shrinks every layer drawn in the pressed rectangle by 4 on each
// side; the equipped overlay and the glyph keep the full rectangle.
TEST_F(SkillIconTest, PressingShrinksAllButTheEquippedOverlayAndTheGlyphs) {
    m_icon->SetPressed(true);
    m_icon->SetEquipped(true);
    m_icon->SetInputIcon(SKILL_IMAGE_INPUT_ICON_F1);
    const FrameRect art = SkillImageArtRect(ICON_TEST_RECT);
    const FrameRect shrunk = {art.x0 + 4, art.y0 + 4, art.x1 - 4, art.y1 - 4};
    SkillImagePicture picture = Picture();
    ExpectRect(Layer(picture, 0)[0].rect, shrunk, "icon");
    ExpectRect(Layer(picture, 2)[0].rect, shrunk, "border");
    EXPECT_EQ(Layer(picture, 5)[0].file[0], uint32_t(SKILL_IMAGE_ART_PRESSED));
    ExpectRect(Layer(picture, 6)[0].rect, art, "equipped");
    EXPECT_EQ(Layer(picture, 7).size(), 1u);
    m_icon->SetPressShrink(false);
    picture = Picture();
    ExpectRect(Layer(picture, 0)[0].rect, art, "icon without the shrink");
}

// The locked look: the icon at 76 % and the lock overlay; hovering adds
// the hover highlight.
TEST_F(SkillIconTest, TheLockedPictureShowsTheIconSmallerUnderTheLock) {
    m_icon->SetLocked(true);
    m_icon->SetHovering(true);
    const SkillImagePicture picture = Picture();
    const FrameRect art = SkillImageArtRect(ICON_TEST_RECT);
    const float inset = 128 * 0.12f;
    ExpectRect(Layer(picture, 0)[0].rect, {art.x0 + inset, art.y0 + inset, art.x1 - inset, art.y1 - inset}, "icon");
    EXPECT_EQ(Layer(picture, 5)[0].file[0], uint32_t(SKILL_IMAGE_ART_HOVER));
    EXPECT_EQ(Layer(picture, 6)[0].file[0], uint32_t(SKILL_IMAGE_ART_LOCK));
}

// The flip runs from -1 to 1; the owner hears of it on every advance from
// the midpoint on until it ends.
TEST_F(SkillIconTest, TheFlipTellsTheOwnerFromItsMidpointUntilItEnds) {
    m_icon->PlayFlip(true);
    EXPECT_FLOAT_EQ(m_icon->GetFlipValue(), -1.0f);
    EXPECT_TRUE(m_icon->GetFlags() & SKILL_IMAGE_FLAG_FLIP_IS_ACTIVE);
    Advance(0.01f);
    EXPECT_EQ(m_notify.calls, 0);
    // Squeezed vertically by |value| about the centre.
    const float value = m_icon->GetFlipValue();
    const FrameRect icon = Layer(Picture(), 0)[0].rect;
    EXPECT_NEAR(icon.y1 - icon.y0, 128 * std::fabs(value), 1e-3f);
    int advances = 0;
    while ((m_icon->GetFlags() & SKILL_IMAGE_FLAG_FLIP_IS_ACTIVE) && advances < 1000) {
        Advance(0.016f);
        ++advances;
    }
    EXPECT_LT(advances, 1000);
    EXPECT_GT(m_notify.calls, 0);
    EXPECT_LT(m_notify.calls, advances);
    EXPECT_FLOAT_EQ(m_icon->GetFlipValue(), 1.0f);
    const int calls = m_notify.calls;
    Advance(0.016f);
    EXPECT_EQ(m_notify.calls, calls);
}

// The same skill and variant keep the attention animation child 1; any
// change removes it.
TEST_F(SkillIconTest, ASkillChangeRemovesTheSkillsAttentionAnimation) {
    const auto* skill = reinterpret_cast<const Content::ISkillDef*>(&m_notify);
    m_icon->SetSkill(skill, false);
    FrameCreate(m_frame, 0, SKILL_IMAGE_CHILD_ATTENTION_SKILL, FrameDefProc, nullptr);
    m_icon->SetSkill(skill, false);
    EXPECT_NE(FrameGetChild(m_frame, SKILL_IMAGE_CHILD_ATTENTION_SKILL), 0u);
    m_icon->SetSkill(skill, true);
    EXPECT_EQ(FrameGetChild(m_frame, SKILL_IMAGE_CHILD_ATTENTION_SKILL), 0u);
    EXPECT_TRUE(m_icon->GetFlags() & SKILL_IMAGE_FLAG_SKILL_VARIANT);
    m_icon->SetSkill(nullptr, true);
    EXPECT_EQ(m_icon->GetSkill(), nullptr);
}

// Only an icon has a picture.
TEST_F(SkillIconTest, AFrameThatIsNoIconHasNoPicture) {
    EXPECT_GT(Picture().count, 0u);
    const uint32_t plain = FrameCreate(0, 0, 2, FrameDefProc, nullptr);
    SkillImagePicture picture;
    picture.count = 5;
    SkillImageBuildPicture(plain, ICON_TEST_RECT, 0, &picture);
    EXPECT_EQ(picture.count, 0u);
    SkillImageBuildPicture(0, ICON_TEST_RECT, 0, &picture);
    EXPECT_EQ(picture.count, 0u);
}

// Clearing a slot lock that was set starts the attention animation.
TEST_F(SkillIconTest, ClearingTheSlotLockDrawsAttention) {
    m_icon->SetSlotLocked(false);
    EXPECT_EQ(FrameGetChild(m_frame, SKILL_IMAGE_CHILD_ATTENTION), 0u);
    m_icon->SetSlotLocked(true);
    m_icon->SetSlotLocked(false);
    EXPECT_NE(FrameGetChild(m_frame, SKILL_IMAGE_CHILD_ATTENTION), 0u);
}

// The adrenaline stage replaces the border: its fill on layer 2, its glow
// on layer 3 pulsing with the clock (period about 987 ms); a stage past 3
// is asserted and draws neither.
TEST_F(SkillIconTest, TheAdrenalineStageFillsAndPulses) {
    const struct {
        uint32_t stage, timeMs, alpha;
    } cases[] = {{1, 0, 128}, {2, 247, 255}, {3, 740, 0}, {3, 987, 128}};
    for (const auto& c : cases) {
        m_icon->SetWarriorStage(c.stage);
        const SkillImagePicture picture = Picture(c.timeMs);
        const std::vector<SkillImageQuad> fill = Layer(picture, 2), glow = Layer(picture, 3);
        ASSERT_EQ(fill.size(), 1u);
        ASSERT_EQ(glow.size(), 1u);
        EXPECT_EQ(fill[0].file[0], SKILL_IMAGE_ART_ADRENALINE_FILL_1 + c.stage - 1);
        EXPECT_EQ(glow[0].file[0], SKILL_IMAGE_ART_ADRENALINE_GLOW_1 + c.stage - 1);
        EXPECT_EQ(glow[0].color >> 24, c.alpha) << c.timeMs;
        EXPECT_EQ(glow[0].color & 0xFFFFFF, 0xFFFFFFu);
        ExpectRect(fill[0].rect, UiImageRectForSubRect(ICON_TEST_RECT, {128, 128}, {39, 14, 91, 66}), "fill");
    }
    m_icon->SetWarriorStage(4);
    CAssertCatcher asserts;
    const SkillImagePicture picture = Picture();
    EXPECT_TRUE(asserts.Saw("(m_warriorStage - 1) < arrsize(FILL_STR)"));
    EXPECT_TRUE(Layer(picture, 2).empty());
}

// The activation animation: eight cells at ten a second, repeating, from
// where it stopped.
TEST_F(SkillIconTest, TheActivationAnimationStepsTenCellsASecond) {
    m_icon->SetActivating(true);
    const struct {
        float seconds;
        uint32_t cell;
    } steps[] = {{0.05f, 0}, {0.3f, 3}, {0.5f, 0}, {0.15f, 2}};
    for (const auto& step : steps) {
        Advance(step.seconds);
        const std::vector<SkillImageQuad> quads = Layer(Picture(), 6);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(quads[0].file[0], uint32_t(SKILL_IMAGE_ART_ACTIVATION_ATLAS));
        ExpectRect(quads[0].uv[0], UiAtlasCellUv(step.cell, {256, 128}, {64, 64}), "cell");
    }
    m_icon->SetActivating(false);
    Advance(1.0f);
    m_icon->SetActivating(true);
    ExpectRect(Layer(Picture(), 6)[0].uv[0], UiAtlasCellUv(2, {256, 128}, {64, 64}), "the same cell again");
}

// Every input icon's atlas cell; 0 and past 26 are asserted.
TEST(SkillIconGlyphTest, EachInputIconHasItsAtlasCell) {
    const uint32_t cells[] = {22, 23, 8, 19, 20, 21, 24, 25, 26, 27, 28, 29, 30,
                              31, 16, 17, 0, 1, 2, 3, 18, 9, 10, 13, 11, 12};
    for (uint32_t icon = 1; icon <= SKILL_IMAGE_INPUT_ICON_LAST; ++icon)
        EXPECT_EQ(SkillImageInputIconCell(icon), cells[icon - 1]) << icon;
    CAssertCatcher asserts;
    EXPECT_EQ(SkillImageInputIconCell(0), 18u);
    EXPECT_EQ(SkillImageInputIconCell(27), 18u);
    EXPECT_EQ(asserts.Count(), 2u);
}

// The digits and F1..F4 have glyphs; other keys none.
TEST(SkillIconGlyphTest, DigitAndFunctionKeysHaveGlyphs) {
    const struct {
        uint32_t key, icon;
    } cases[] = {{48, 7}, {49, 8}, {57, 16}, {32, 17}, {35, 20}, {36, 0}, {47, 0}, {58, 0}, {65, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(SkillImageInputIconOfKey(c.key), c.icon) << c.key;
}

// With the game pad shown, the glyph is fixed per slot: slots 1 and 8,
// 2 and 5, 3 and 6 share theirs. Without it, the first key bound to the
// slot's control code that has a glyph decides.
TEST(SkillIconGlyphTest, TheSlotsGlyphComesFromTheGamePadOrTheKeyBindings) {
    PrefInit();
    FrameSystemStart(3);
    PrefSetFlagInternal(PREF_FLAG_GAMEPAD_UI_SHOWN, 1);
    const uint32_t pad[] = {22, 23, 25, 26, 24, 25, 26, 21, 23, 21, 21, 21, 21, 21, 21, 21, 21};
    for (uint32_t slot = 0; slot < 17; ++slot)
        EXPECT_EQ(SkillImageGetInputIcon(slot), pad[slot]) << slot;
    PrefSetFlagInternal(PREF_FLAG_GAMEPAD_UI_SHOWN, 0);
    uint32_t table[FRAME_KEYS];
    FrameGetKeyRemap(FRAME_KEYS, table);
    const std::vector<uint32_t> saved(table, table + FRAME_KEYS);
    for (uint32_t& entry : table)
        entry = 0;
    table[65] = SkillImageSlotControlCode(5);  // a key without a glyph first
    table[49] = SkillImageSlotControlCode(5);
    table[32] = SkillImageSlotControlCode(12);
    FrameSetKeyRemap(FRAME_KEYS, table);
    EXPECT_EQ(SkillImageGetInputIcon(5), 8u);
    EXPECT_EQ(SkillImageGetInputIcon(12), uint32_t(SKILL_IMAGE_INPUT_ICON_F1));
    EXPECT_EQ(SkillImageGetInputIcon(0), uint32_t(SKILL_IMAGE_INPUT_ICON_NO_GLYPH));
    {
        CAssertCatcher asserts;
        EXPECT_EQ(SkillImageGetInputIcon(10), uint32_t(SKILL_IMAGE_INPUT_ICON_NO_GLYPH));
        EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'skillbarSlot'"));
    }
    FrameSetKeyRemap(FRAME_KEYS, saved.data());
    FrameSystemStop();
}

// A ground-targeted skill: the ready overlay while nothing holds it back,
// its type icon by energy and recharge, the marker while pressed.
TEST_F(SkillIconTest, AGroundTargetedSkillShowsItsTypeIconAndMarker) {
    ContentFixture::CDocuments documents;
    documents.Add(u"Test.Icon", ContentFixture::FixtureDoc("Test.Icon", "<SkillDef Name='Rain' DataId='1' "
                                                                       "Type='Ability' Flags='GroundTargeted'>"
                                                                       "<Ability/></SkillDef>"));
    const std::unique_ptr<Content::CPool> pool = ContentFixture::FixtureParseSchema(documents);
    ASSERT_NE(pool, nullptr);
    const auto* rain = ContentFixture::FixtureFind<Content::ISkillDef>(*pool, 30, u"Test.Icon.Rain");
    ASSERT_NE(rain, nullptr);
    m_icon->SetSkill(rain, false);
    m_icon->SetInputIcon(SKILL_IMAGE_INPUT_ICON_DIGIT_0);
    const struct {
        bool energy, recharge, pressed;
        uint32_t typeCell, layer4File;
        bool marker;
    } cases[] = {
        {false, false, false, 22, SKILL_IMAGE_ART_READY, false},
        {true, false, false, 23, SKILL_IMAGE_ART_ENERGY, false},
        {false, true, false, 8, 0, false},
        {true, true, true, 23, SKILL_IMAGE_ART_ENERGY, true},
        {false, false, true, 22, SKILL_IMAGE_ART_READY, true},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        m_icon->SetEnergyNeeded(c.energy);
        m_icon->SetRecharge(c.recharge, 0.5f, 1.0f);
        m_icon->SetPressed(c.pressed);
        const SkillImagePicture picture = Picture();
        const std::vector<SkillImageQuad> type = Layer(picture, 8), overlay = Layer(picture, 4);
        ASSERT_EQ(type.size(), 1u) << i;
        ExpectRect(type[0].uv[0], UiAtlasCellUv(c.typeCell, {256, 128}, {32, 32}), "type icon");
        EXPECT_EQ(overlay.empty() ? 0u : overlay[0].file[0], c.layer4File) << i;
        EXPECT_EQ(Layer(picture, 9).size(), c.marker ? 1u : 0u) << i;
        EXPECT_FLOAT_EQ(Layer(picture, 0)[0].params.x, c.energy ? 0.75f : c.recharge ? 0.5f : 0.0f) << i;
    }
}
