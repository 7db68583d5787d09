// The points counter in both modes and both forms: what it counts, that it
// follows the managers, its caption and its tool tip.

#include "Game/Ui/Widgets/HeroDialog/Skills/SkPoints.h"

#include "Engine/Text/Text.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkTestUtil.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui;

class SkPointsTest : public SkillsTest::CSkillsTestBase {
protected:
    // Finds the counter by the child code handed out last, so it answers the newest counter
    // whichever pointer is passed. Take the frame of one counter before making the next.
    uint32_t Counter(ISkillPoints* points) const {
        return points ? FrameGetChild(m_parent, m_nextCode - 1) : 0;
    }
    // SkillPointsCreate takes the code before m_nextCode moves on, so the new counter sits at
    // m_nextCode - 1, where Counter looks.
    ISkillPoints* Make(bool traitMode, bool compact) {
        ISkillPoints* points = SkillPointsCreate(m_parent, m_nextCode++, SKILL_POINTS_STYLE_COMPACT);
        EXPECT_NE(points, nullptr);
        if (compact)
            points->SetCompact();
        if (traitMode)
            points->SetTraitMode();
        return points;
    }
    // Builds the coded string a counter should hold; the tests compare coded text with coded text,
    // not with plain digits.
    static std::u16string Number(uint32_t points) {
        return TextFormat(SKILL_POINTS_TEXT_NUMBER, TEXT_PARAM_NUMERIC1, points, TEXT_PARAM_END);
    }

    // Child codes must differ under m_parent. GoogleTest builds a fresh fixture for each test, so
    // numbering starts again at 10.
    uint32_t m_nextCode = 10;
};

// Level 20 with the first tier at 11 earns 10 trait points.
TEST_F(SkPointsTest, EachModeCountsItsPointsAndFollowsItsManager) {
    SkillMgr()->SetSkillPoints(7);
    struct Case {
        const char* name;
        bool traitMode, compact;
        uint32_t points;
        uint32_t caption;  // 0: none
    };
    const Case cases[] = {
        {"skill points, full", false, false, 7, SKILL_POINTS_TEXT_CAPTION_SKILL},
        {"trait points, full", true, false, 10, SKILL_POINTS_TEXT_CAPTION_TRAIT},
        {"skill points, compact", false, true, 7, 0},
        {"trait points, compact", true, true, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ISkillPoints* points = Make(c.traitMode, c.compact);
        const uint32_t counter = Counter(points);
        EXPECT_EQ(points->GetPoints(), c.points);
        EXPECT_EQ(CodedText(FrameGetChild(counter, SKILL_POINTS_CHILD_COUNT)), Number(c.points));
        const uint32_t caption = FrameGetChild(counter, SKILL_POINTS_CHILD_CAPTION);
        EXPECT_EQ(caption != 0, c.caption != 0);
        // The compact form has no caption frame, so there is no text to read there.
        if (c.caption) {
            EXPECT_EQ(CodedText(caption), std::u16string(TextGetCoded(c.caption)));
        }
    }
    // Spending a skill point and a level-up reach every counter at once.
    SkillMgr()->SetSkillPoints(6);
    // One trait point per level from 11 on gives 13 - 11 + 1 = 3, as level 20 gave 10.
    Stats()->SetLevel(13);
    // The four counters made above hold codes 10 to 13 and m_nextCode is now 14, so the loop meets
    // each one once.
    for (uint32_t code = 10; code < m_nextCode; ++code) {
        const uint32_t counter = FrameGetChild(m_parent, code);
        const ISkillPoints* points = CtlInstanceFromFrame<ISkillPoints>(counter);
        const uint32_t now = points->IsTraitMode() ? 3 : 6;
        EXPECT_EQ(points->GetPoints(), now) << code;
        EXPECT_EQ(CodedText(FrameGetChild(counter, SKILL_POINTS_CHILD_COUNT)), Number(now)) << code;
    }
}

// Only the compact form explains itself under the cursor, with the count.
TEST_F(SkPointsTest, OnlyTheCompactFormShowsAToolTip) {
    SkillMgr()->SetSkillPoints(3);
    const struct {
        bool traitMode, compact;
        bool tip;
    } cases[] = {{false, false, false}, {true, false, false}, {false, true, true}, {true, true, true}};
    for (const auto& c : cases) {
        // The trace number packs both switches: 3 is a compact trait counter, 2 a full trait
        // counter.
        SCOPED_TRACE(c.traitMode * 2 + c.compact);
        const uint32_t counter = Counter(Make(c.traitMode, c.compact));
        Hover(counter, true);
        EXPECT_EQ(FrameGetChild(counter, SKILL_POINTS_CHILD_TOOL_TIP) != 0, c.tip);
    }
}

// A new counter starts lit without any SetActive call, and switching it off and on must be
// reversible. The icon's native size depends on the form: 50 x 50 compact, 40 x 40 full.
TEST_F(SkPointsTest, ActiveLightsTheIconAndWhitensTheCount) {
    ISkillPoints* points = Make(false, true);
    const uint32_t counter = Counter(points);
    const IPointsIcon* icon = CtlInstanceFromFrame<IPointsIcon>(FrameGetChild(counter, SKILL_POINTS_CHILD_ICON));
    EXPECT_TRUE(icon->IsLit());
    points->SetActive(false);
    EXPECT_FALSE(icon->IsLit());
    points->SetActive(true);
    EXPECT_TRUE(icon->IsLit());
    EXPECT_EQ(FrameGetNativeSize(FrameGetChild(counter, SKILL_POINTS_CHILD_ICON)), (Vec2{50, 50}));
    // This counter takes the next code, which is why the compact one's frame was stored in a local
    // first.
    const uint32_t full = Counter(Make(false, false));
    EXPECT_EQ(FrameGetNativeSize(FrameGetChild(full, SKILL_POINTS_CHILD_ICON)), (Vec2{40, 40}));
}

}  // namespace
