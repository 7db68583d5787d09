// The achievement entry, its name line, progress bar and medal, and the
// shorter entry of an achievement with a prerequisite.

#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchEntry.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchEntryPrereq.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchNameLine.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchPoints.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchProgressBar.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchTestUtil.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"
#include "Tests/AssertCatcher.h"

#include <array>

namespace {

using namespace AchTest;

// Drives real entry frames through a fake achievement manager and reads the result back from their
// child frames. A test normally writes m_mgr.progress first, then calls Make, which creates the
// frame, gives it its achievement and sizes it. Static helpers then fetch texts, medal cell,
// colour and tool tips by child code. Progress altered after Make reaches an entry through
// m_mgr.Changed, so tests of live updates call that before reading again. Expected texts are built
// with the same TextFormat and TextGetCoded calls, so coded strings are compared rather than
// decoded ones.
class AchEntryTest : public CAchTestBase {
protected:
    // Any proc other than AchEntryProc is taken for the prerequisite entry, so a third kind of
    // entry needs its own branch here.
    uint32_t Make(FFrameProc proc, uint32_t achievementId) {
        const uint32_t entry = FrameCreate(m_parent, 0x30, m_nextCode++, proc, nullptr);
        EXPECT_NE(entry, 0u);
        if (proc == AchEntryProc)
            CtlInstanceFromFrame<Ui::Achievements::IEntryFrame>(entry)->SetAchievement(Def(achievementId));
        else
            CtlInstanceFromFrame<Ui::Achievements::IEntryPrereqFrame>(entry)->SetAchievement(Def(achievementId));
        // The height is asked for only after SetAchievement, so that it fits the content at a
        // width of 640. The layout test relies on this width and on the entry having a real
        // height.
        FrameSetPosAndSize(entry, {0, 0}, {640, FrameGetNativeSizeFit(entry, {640, 1000}).y});
        Advance();
        return entry;
    }
    static uint32_t Medal(uint32_t entry) {
        return FrameGetChild(FrameGetChild(entry, ACH_ENTRY_CHILD_BAR), ACH_BAR_CHILD_MEDAL);
    }
    // Turns the top left corner of the image's content rectangle back into a cell number, for
    // cells of 32 by 32 with eight to a row. A corner at 96, 32 gives 3 + 8 * 1 = 11.
    static uint32_t MedalCell(uint32_t entry) {
        std::array<float, 4> rect{};
        CtlInstanceFromFrame<Ui::ISimpleImageFrame>(Medal(entry))->GetContentRect(rect.data());
        return uint32_t(rect[0] / 32) + 8 * uint32_t(rect[1] / 32);
    }
    static uint32_t MedalColour(uint32_t entry) {
        return CtlInstanceFromFrame<Ui::ISimpleImageFrame>(Medal(entry))->GetColor();
    }
    static std::u16string BarTip(uint32_t entry) {
        const uint32_t bar = FrameGetChild(entry, ACH_ENTRY_CHILD_BAR);
        // The hover has to come before the tip is read, and on the same frame that owns the tip.
        Hover(bar);
        return ToolTip(bar, ACH_BAR_CHILD_TOOL_TIP);
    }
    static std::u16string NameTip(uint32_t entry) {
        const uint32_t line = FrameGetChild(entry, ACH_ENTRY_CHILD_NAME);
        Hover(line);
        return ToolTip(line, ACH_NAME_LINE_CHILD_TOOL_TIP);
    }
    static std::u16string Points(uint32_t entry, uint32_t childCode) {
        return Coded(FrameGetChild(FrameGetChild(entry, childCode), ACH_POINTS_CHILD_NUMBER));
    }
    static std::u16string Number(uint32_t points) {
        return TextFormat(ACH_POINTS_TEXT_NUMBER, TEXT_PARAM_NUMERIC1, points, TEXT_PARAM_END);
    }
    // Each key is followed by its value and TEXT_PARAM_END closes the list. The second number uses
    // the key after TEXT_PARAM_NUMERIC1.
    static std::u16string Tier(uint32_t shown, uint32_t count) {
        return TextFormat(ACH_BAR_TEXT_TIP_TIER, TEXT_PARAM_NUMERIC1, shown, TEXT_PARAM_NUMERIC1 + 1, count,
                          TEXT_PARAM_END);
    }
    static std::u16string Requirement(uint32_t achievementId, uint32_t value, uint32_t target) {
        // The text id is a base plus the achievement's id, so a requirement shown for the wrong
        // achievement fails the comparison even when its numbers agree.
        return TextFormat(ACH_TEST_TEXT_REQUIREMENT + achievementId, TEXT_PARAM_NUMERIC1, value,
                          TEXT_PARAM_NUMERIC1 + 1, target, TEXT_PARAM_END);
    }

    // Goes up with each Make, so that several entries under the same parent keep different child
    // codes.
    uint32_t m_nextCode = 10;
};

// Tiers are 10, 20, 30 ... in count and 5, 10, 15 ... in points.
TEST_F(AchEntryTest, TheEntryShowsTheShownTiersPointsTargetMedalAndToolTip) {
    // In progress the first number is the tiers done, the second the points earned and the last
    // the count reached. With two of three tiers done, 5 + 10 = 15 points are earned, the third
    // tier is worth 15 and its target is 30. With eleven of twelve done, 5 + 10 + ... + 55 = 330,
    // and the last tier adds 60 at 120. A complete achievement keeps showing its last tier.
    const struct {
        const char* name;
        uint32_t achievement;
        CAchTestMgr::Progress progress;
        uint32_t nextPoints;  // 0: hidden, the done text shown
        uint32_t target;
        uint32_t medal;
        bool tinted, marker;
        std::u16string barTip;
    } cases[] = {
        {"three tiers, two done", ACH_TEST_THREE_TIERS, {2, 15, true, 25}, 15, 30, 2, false, true, Tier(3, 3)},
        {"three tiers, complete", ACH_TEST_THREE_TIERS, {3, 30, true, 30}, 0, 30, 2, true, false, Tier(3, 3)},
        {"three tiers, none done", ACH_TEST_THREE_TIERS, {0, 0, false, 4}, 5, 10, 0, false, false, Tier(1, 3)},
        {"twelve tiers, eleven done", ACH_TEST_TWELVE_TIERS, {11, 330, false, 115}, 60, 120, 9, false, false,
         Tier(12, 12)},
        {"a title reward", ACH_TEST_TITLED, {0, 0, true, 3}, 5, 10, 11, false, true,
         TextFormat(ACH_BAR_TEXT_TIP_TITLE, TEXT_PARAM_SEGMENT1, TextGetCoded(70), TEXT_PARAM_END)},
        {"a repeat", ACH_TEST_REPEAT, {1, 20, false, 10}, 0, 10, 10, true, false,
         TextGetCoded(ACH_BAR_TEXT_TIP_REPEAT)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before Make, because no notice is sent in this loop: the entry has to pick the
        // progress up when it is given its achievement.
        m_mgr.progress[c.achievement] = c.progress;
        const uint32_t entry = Make(AchEntryProc, c.achievement);
        EXPECT_EQ(Points(entry, ACH_ENTRY_CHILD_POINTS), Number(c.progress.points));
        EXPECT_EQ(Shown(entry, ACH_ENTRY_CHILD_NEXT_POINTS), c.nextPoints != 0);
        EXPECT_EQ(Shown(entry, ACH_ENTRY_CHILD_DONE), c.nextPoints == 0);
        // A zero in the table stands for a hidden frame, so its text is not compared.
        if (c.nextPoints) {
            EXPECT_EQ(Points(entry, ACH_ENTRY_CHILD_NEXT_POINTS), Number(c.nextPoints));
        }
        EXPECT_EQ(Coded(FrameGetChild(entry, ACH_ENTRY_CHILD_REQUIREMENT)),
                  Requirement(c.achievement, c.progress.value, c.target));
        EXPECT_EQ(MedalCell(entry), c.medal);
        EXPECT_EQ(MedalColour(entry), c.tinted ? ACH_COLOR_DONE : ACH_BAR_MEDAL_GREY);
        EXPECT_EQ(Shown(FrameGetChild(entry, ACH_ENTRY_CHILD_NAME), ACH_NAME_LINE_CHILD_MARKER), c.marker);
        EXPECT_EQ(BarTip(entry), c.barTip);
        const uint32_t bar = FrameGetChild(FrameGetChild(entry, ACH_ENTRY_CHILD_BAR), ACH_BAR_CHILD_BAR);
        // The ratio is counted from zero and not from the previous tier's target: 25 of 30 gives
        // about 0.83, although the second tier ended at 20.
        EXPECT_FLOAT_EQ(CtlProgressGetRatio(bar), std::min(1.0f, float(c.progress.value) / float(c.target)));
    }
}

TEST_F(AchEntryTest, TheRewardMarkShowsOnlyForAnAchievementWithRewards) {
    m_mgr.progress[ACH_TEST_THREE_TIERS] = {1, 5, false, 12};
    const uint32_t withRewards = Make(AchEntryProc, ACH_TEST_THREE_TIERS);
    const uint32_t bar = FrameGetChild(withRewards, ACH_ENTRY_CHILD_BAR);
    // Stops the test here if the mark is missing, since the following lines call through the
    // pointer to it.
    ASSERT_TRUE(Shown(bar, ACH_BAR_CHILD_REWARD));
    // The pointer is kept across the notice below, so the entry must change the image of the same
    // frame and not create the mark anew.
    auto* mark = CtlInstanceFromFrame<Ui::ISimpleImageFrame>(FrameGetChild(bar, ACH_BAR_CHILD_REWARD));
    EXPECT_EQ(std::u16string(mark->GetImageName()), CUiArtName(ACH_BAR_ART_REWARD_OPEN).Get());
    m_mgr.progress[ACH_TEST_THREE_TIERS] = {3, 30, false, 30};
    m_mgr.Changed(ACH_TEST_THREE_TIERS);
    EXPECT_EQ(std::u16string(mark->GetImageName()), CUiArtName(ACH_BAR_ART_REWARD_DONE).Get());
    const uint32_t without = Make(AchEntryProc, ACH_TEST_PLAIN);
    EXPECT_FALSE(Shown(FrameGetChild(without, ACH_ENTRY_CHILD_BAR), ACH_BAR_CHILD_REWARD));
}

TEST_F(AchEntryTest, AnEntryFollowsTheNoticesAboutItsOwnAchievementOnly) {
    const uint32_t entry = Make(AchEntryProc, ACH_TEST_THREE_TIERS);
    EXPECT_EQ(Points(entry, ACH_ENTRY_CHILD_POINTS), Number(0));
    m_mgr.progress[ACH_TEST_THREE_TIERS] = {1, 5, false, 12};
    // The progress has already changed at this point, so an entry that reacted to the wrong id
    // would show 5 instead of 0.
    m_mgr.Changed(ACH_TEST_TWELVE_TIERS);
    EXPECT_EQ(Points(entry, ACH_ENTRY_CHILD_POINTS), Number(0)) << "another achievement's notice";
    m_mgr.Changed(ACH_TEST_THREE_TIERS);
    EXPECT_EQ(Points(entry, ACH_ENTRY_CHILD_POINTS), Number(5));
    // With the first tier done, the next one is the second, worth 10.
    EXPECT_EQ(Points(entry, ACH_ENTRY_CHILD_NEXT_POINTS), Number(10));
}

TEST_F(AchEntryTest, TheNameLineShowsTheDescriptionAsToolTipWhenThereIsOne) {
    const uint32_t described = Make(AchEntryProc, ACH_TEST_THREE_TIERS);
    EXPECT_EQ(Coded(FrameGetChild(FrameGetChild(described, ACH_ENTRY_CHILD_NAME), ACH_NAME_LINE_CHILD_NAME)),
              std::u16string(TextGetCoded(ACH_TEST_TEXT_NAME + ACH_TEST_THREE_TIERS)));
    EXPECT_EQ(NameTip(described), std::u16string(TextGetCoded(ACH_TEST_TEXT_DESCRIPTION + ACH_TEST_THREE_TIERS)));
    const uint32_t bare = Make(AchEntryProc, ACH_TEST_PLAIN);
    EXPECT_EQ(NameTip(bare), u"");
    // Checked after the hover in NameTip: without a description no tool tip frame may exist at
    // all, not merely an empty one.
    EXPECT_EQ(FrameGetChild(FrameGetChild(bare, ACH_ENTRY_CHILD_NAME), ACH_NAME_LINE_CHILD_TOOL_TIP), 0u);
}

TEST_F(AchEntryTest, ThePrerequisiteEntryNamesTheAchievementItRequires) {
    const uint32_t entry = Make(AchEntryPrereqProc, ACH_TEST_FOLLOW_UP);
    EXPECT_EQ(Coded(FrameGetChild(entry, ACH_PREREQ_CHILD_TEXT)),
              std::u16string(TextFormat(ACH_PREREQ_TEXT_REQUIRES, TEXT_PARAM_SEGMENT1,
                                        TextGetCoded(ACH_TEST_TEXT_NAME + ACH_TEST_THREE_TIERS), TEXT_PARAM_END)));
    // NameTip finds the name line by ACH_ENTRY_CHILD_NAME, so the prerequisite entry must use that
    // same child code for its name line.
    EXPECT_EQ(NameTip(entry), std::u16string(TextGetCoded(ACH_TEST_TEXT_DESCRIPTION + ACH_TEST_FOLLOW_UP)));
    const FrameRect name = FrameGetRect(FrameGetChild(entry, ACH_PREREQ_CHILD_NAME));
    const FrameRect text = FrameGetRect(FrameGetChild(entry, ACH_PREREQ_CHILD_TEXT));
    // The y axis points up: the text's upper edge y1 has to lie under the name's lower edge y0.
    EXPECT_LT(text.y1, name.y0) << "the text below the name";
    // Must be alive before the refused call, to catch the assert it raises. The refusal has to
    // leave the earlier achievement in place.
    CAssertCatcher asserts;
    CtlInstanceFromFrame<Ui::Achievements::IEntryPrereqFrame>(entry)->SetAchievement(Def(ACH_TEST_PLAIN));
    EXPECT_TRUE(asserts.Saw("achievementDef->GetPrereq() != NULL"));
    EXPECT_EQ(CtlInstanceFromFrame<Ui::Achievements::IEntryPrereqFrame>(entry)->GetAchievement(),
              Def(ACH_TEST_FOLLOW_UP));
}

TEST_F(AchEntryTest, AnAchievementWithoutTiersIsRefusedAndLeavesTheEntryBlank) {
    // Created before Make, because the assert is raised while Make hands over the achievement.
    CAssertCatcher asserts;
    const uint32_t entry = Make(AchEntryProc, ACH_TEST_TIERLESS);
    EXPECT_TRUE(asserts.Saw("tiers"));
    EXPECT_EQ(Points(entry, ACH_ENTRY_CHILD_POINTS), Number(0));
    EXPECT_EQ(Coded(FrameGetChild(entry, ACH_ENTRY_CHILD_REQUIREMENT)), u"");
}

TEST_F(AchEntryTest, ATiersCountAndPointsBelowZeroShowAsZero) {
    m_mgr.progress[ACH_TEST_NEGATIVE] = {0, 0, false, 0};
    const uint32_t entry = Make(AchEntryProc, ACH_TEST_NEGATIVE);
    // Number takes an unsigned value, where an unclamped -5 would turn into 4294967291, so the
    // entry has to raise negative values to 0 first.
    EXPECT_EQ(Points(entry, ACH_ENTRY_CHILD_NEXT_POINTS), Number(0));
    EXPECT_EQ(Coded(FrameGetChild(entry, ACH_ENTRY_CHILD_REQUIREMENT)), Requirement(ACH_TEST_NEGATIVE, 0, 0));
}

TEST_F(AchEntryTest, TheEntryLaysOutItsTwoRowsWithinItsMargins) {
    // This achievement has rewards, so the reward mark takes part in the bar's layout checked
    // below.
    m_mgr.progress[ACH_TEST_THREE_TIERS] = {1, 5, false, 12};
    const uint32_t entry = Make(AchEntryProc, ACH_TEST_THREE_TIERS);
    const FrameRect rect = FrameGetRect(entry);
    const FrameRect name = FrameGetRect(FrameGetChild(entry, ACH_ENTRY_CHILD_NAME));
    const FrameRect points = FrameGetRect(FrameGetChild(entry, ACH_ENTRY_CHILD_POINTS));
    const FrameRect bar = FrameGetRect(FrameGetChild(entry, ACH_ENTRY_CHILD_BAR));
    const FrameRect next = FrameGetRect(FrameGetChild(entry, ACH_ENTRY_CHILD_NEXT_POINTS));
    EXPECT_FLOAT_EQ(name.x0, rect.x0 + 10);
    EXPECT_FLOAT_EQ(points.x1, rect.x1 - 5);
    EXPECT_FLOAT_EQ(bar.x1 - bar.x0, 300);
    // For an entry from 0 to 640 the bar runs from 235 to 535, and the next points start at 535,
    // where the bar ends.
    EXPECT_FLOAT_EQ(bar.x1, rect.x1 - 5 - 100);
    EXPECT_FLOAT_EQ(next.x0, rect.x1 - 5 - 100);
    EXPECT_LE(bar.y1, std::min(name.y0, points.y0) + 0.01f) << "the second row below the first";
    EXPECT_GE(bar.y0, rect.y0 + 7 - 0.01f);
    const uint32_t barFrame = FrameGetChild(entry, ACH_ENTRY_CHILD_BAR);
    const FrameRect reward = FrameGetRect(FrameGetChild(barFrame, ACH_BAR_CHILD_REWARD));
    const FrameRect medal = FrameGetRect(FrameGetChild(barFrame, ACH_BAR_CHILD_MEDAL));
    const FrameRect fill = FrameGetRect(FrameGetChild(barFrame, ACH_BAR_CHILD_BAR));
    // Inside the bar the parts are packed from the right: for a bar from 235 to 535 the reward
    // takes 503 to 535, the medal 471 to 503 and the fill the remaining 236.
    EXPECT_FLOAT_EQ(reward.x1, bar.x1);
    EXPECT_FLOAT_EQ(reward.x1 - reward.x0, 32);
    EXPECT_FLOAT_EQ(reward.y1 - reward.y0, 32);
    EXPECT_FLOAT_EQ(medal.x1, reward.x0);
    EXPECT_FLOAT_EQ(medal.x1 - medal.x0, 32);
    EXPECT_FLOAT_EQ(fill.x0, bar.x0);
    EXPECT_FLOAT_EQ(fill.x1, medal.x0);
}

}  // namespace
