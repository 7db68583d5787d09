/*
 * Checks the slot layout as plain arithmetic, then a live bar inside a running frame system. The
 * second test is one sequence in which each step builds on the last: creation, disabling,
 * enabling, binding another character, and a faulty message that must change nothing.
 */
#include "Game/Ui/Widgets/Downed/DwnSkillbar.h"

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameInt.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Widgets/Downed/DwnHealth.h"
#include "Game/Ui/Widgets/Skillbar/SkillbarSlot.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::Downed;

}  // namespace

// The four squares along the top edge, the side the smaller of a quarter
// of the width and the height, spread across the whole width.
TEST(DwnSkillbarLayoutTest, TheSlotsAreSquaresAlongTheTopSpreadAcross) {
    // The sizes cover each branch of the side: 300 x 75 fits exactly with no gaps, 400 x 50 is
    // limited by its height and gets gaps, 200 x 100 is limited by its width and leaves room
    // below, and an empty bar gives an empty rectangle.
    const struct {
        Vec2 size;
        uint32_t index;
        FrameRect rect;
    } cases[] = {
        {{300, 75}, 0, {0, 0, 75, 75}},          {{300, 75}, 3, {225, 0, 300, 75}},
        {{400, 50}, 1, {350.0f / 3, 0, 500.0f / 3, 50}}, {{400, 50}, 3, {350, 0, 400, 50}},
        {{200, 100}, 2, {100, 50, 150, 100}},   {{0, 0}, 1, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const FrameRect r = DownedSkillbarSlotRect(c.size, c.index);
        EXPECT_NEAR(r.x0, c.rect.x0, 1e-4f) << c.size.x << " " << c.index;
        EXPECT_NEAR(r.y0, c.rect.y0, 1e-4f) << c.size.x << " " << c.index;
        EXPECT_NEAR(r.x1, c.rect.x1, 1e-4f) << c.size.x << " " << c.index;
        EXPECT_NEAR(r.y1, c.rect.y1, 1e-4f) << c.size.x << " " << c.index;
    }
}

// The bar's slots show the skill-bar slots 5 to 8 of its character; a
// disabled bar disables them and its anchor point, enabling restores both.
TEST(DwnSkillbarTest, TheSlotsAreBoundAndFollowTheBarsEnabling) {
    // There is no fixture here, so the test starts the frame system itself and must stop it at the
    // end.
    FrameSystemStart(3);
    ChCliTest::CChCliTestControlled controlled;
    // A second character, so that the later rebinding can be told from the first binding.
    ChCliTest::CChCliTestControlled other(nullptr, 2);
    DownedCreateRecord record = {controlled.Get()};
    const uint32_t bar = FrameCreate(0, DOWNED_STYLE, 1, DownedSkillbarProc, &record);
    FrameSetPosAndSize(bar, {0, 0}, FrameGetNativeSize(bar));
    EXPECT_EQ(FrameGetSize(bar).x, DOWNED_SKILLBAR_SIZE.x);
    // Looks the slot up at each call through its child code, which is the same index the bar used
    // to create it.
    const auto slot = [bar](uint32_t i) { return CtlInstanceFromFrame<Ui::Skillbar::ISkillbarSlotFrame>(FrameGetChild(bar, i)); };
    for (uint32_t i = 0; i < DOWNED_SKILLBAR_SLOTS; ++i) {
        ASSERT_TRUE(slot(i));
        EXPECT_EQ(slot(i)->GetSkillbarSlot(), DOWNED_SKILLBAR_FIRST_SLOT + i);
        EXPECT_EQ(slot(i)->GetCharacter(), controlled.Get());
        // The mask of all bits makes this an exact match: an additional style bit would fail it
        // too.
        EXPECT_EQ(FrameTestStyles(FrameGetChild(bar, i), ~0u), uint32_t(DOWNED_SKILLBAR_SLOT_STYLE));
    }
    EXPECT_EQ(AnchorPointGetFlags(DOWNED_SKILLBAR_ANCHOR_POINT) & ANCHOR_POINT_FLAG_USABLE, 1u);
    FrameEnable(bar, false);
    for (uint32_t i = 0; i < DOWNED_SKILLBAR_SLOTS; ++i)
        EXPECT_FALSE(FrameIsEnabled(FrameGetChild(bar, i))) << i;
    EXPECT_EQ(AnchorPointGetFlags(DOWNED_SKILLBAR_ANCHOR_POINT) & ANCHOR_POINT_FLAG_USABLE, 0u);
    FrameEnable(bar, true);
    for (uint32_t i = 0; i < DOWNED_SKILLBAR_SLOTS; ++i)
        EXPECT_TRUE(FrameIsEnabled(FrameGetChild(bar, i))) << i;
    EXPECT_EQ(AnchorPointGetFlags(DOWNED_SKILLBAR_ANCHOR_POINT) & ANCHOR_POINT_FLAG_USABLE, 1u);
    // Message 73 binds another character; 72 changes nothing.
    CharClient::CCharacter* next = other.Get();
    // The address of the pointer is sent, as the bar reads the character through it.
    FrameSendMsg(bar, DOWNED_MSG_CHARACTER, &next, nullptr);
    // Sent after the rebinding, so a bar that reset its slots on this message would fail the next
    // check.
    FrameSendMsg(bar, DOWNED_MSG_SHOW, nullptr, nullptr);
    EXPECT_EQ(slot(3)->GetCharacter(), other.Get());
    // Catches the assert that the null param below is meant to raise; slot 0 must still hold the
    // character bound before.
    CAssertCatcher asserts;
    FrameSendMsg(bar, DOWNED_MSG_CHARACTER, nullptr, nullptr);
    EXPECT_TRUE(asserts.Saw("data"));
    EXPECT_EQ(slot(0)->GetCharacter(), other.Get());
    FrameSystemStop();
}
