#include "Apps/DemoServers/DemoTraits.h"

#include "Apps/DemoServers/DemoSkillsTraitsTestUtil.h"
#include "Game/Char/Cli/ChCliMsgTask.h"
#include "Game/Char/ConstChar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace CharClient;

namespace {

enum : uint8_t { DEMO_TRAITS_TEST_WARRIOR_LINE = 3 };

std::vector<uint32_t> DemoTraitsTestIds(const std::vector<ChMsgVarintItem>& items) {
    std::vector<uint32_t> ids;
    for (const ChMsgVarintItem& item : items)
        ids.push_back(item.value);
    return ids;
}

// The full state as the client reads it: its equipped traits (the same
// list is the active one) and the line's points.
struct DemoTraitsTestState {
    std::vector<uint32_t> equipped;
    uint32_t points = 0;
};

DemoTraitsTestState DemoTraitsTestReadState(const DemoMsgOut& answer) {
    EXPECT_EQ(answer.name, "TraitState(240)");
    ChMsgTraitState state;
    if (!DemoSkillsTraitsTestRead(answer, &state))
        return {};
    EXPECT_EQ(state.activeIds, state.equippedIds);
    EXPECT_EQ(state.linePoints.size(), 1u) << "one line a profession";
    return {DemoTraitsTestIds(state.equippedIds), state.linePoints.empty() ? 0u : state.linePoints[0].value};
}

std::vector<uint32_t> DemoTraitsTestReadMajors(const DemoMsgOut& answer) {
    EXPECT_EQ(answer.name, "TraitMajors(244)");
    ChMsgTraitMajors majors;
    if (!DemoSkillsTraitsTestRead(answer, &majors))
        return {};
    EXPECT_EQ(majors.lineType, DEMO_TRAITS_TEST_WARRIOR_LINE);
    return DemoTraitsTestIds(majors.traitIds);
}

}  // namespace

// The trait rules by points and level: minor traits at 5, 15 and 25, major
// slots at 10, 20 and 30, level - 1 + 1 points, tiers at levels 1, 10, 20.
TEST(DemoTraitsTest, TheRulesFollowThePointsAndTheLevel) {
    const struct {
        uint32_t value;
        uint32_t minors, slots, points, tier;
    } cases[] = {
        {0, 0, 0, 0, 0},  {1, 0, 0, 1, 1},   {4, 0, 0, 4, 1},   {5, 1, 0, 5, 1},    {9, 1, 0, 9, 1},
        {10, 1, 1, 10, 2}, {14, 1, 1, 14, 2}, {15, 2, 1, 15, 2}, {20, 2, 2, 20, 3}, {30, 3, 3, 30, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(DemoTraitsMinorCount(c.value), c.minors);
        EXPECT_EQ(DemoTraitsMajorSlotCount(c.value), c.slots);
        EXPECT_EQ(DemoTraitsPointsForLevel(c.value), c.points);
        EXPECT_EQ(DemoTraitsTierForLevel(c.value), c.tier);
    }
}

// The entry unlocks the line's nine trait buff skills and sends the state
// and the tiers' stage: Alda (level 12) starts with 10 of her 12 points in
// the warrior's line, its first minor trait equipped, two tiers open; a
// first-level character has its one point.
TEST(DemoTraitsTest, TheEntryUnlocksTheTraitSkillsAndSendsTheState) {
    const CDemoTraits alda(CHAR_PROFESSION_WARRIOR, 12);
    const DemoMsgOuts entry = alda.EntryMsgs();
    ASSERT_EQ(entry.size(), 11u);
    const DemoTraitLineDef* line = DemoTraitsLine(CHAR_PROFESSION_WARRIOR);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->lineType, DEMO_TRAITS_TEST_WARRIOR_LINE);
    for (uint32_t i = 0; i < 9; ++i) {
        const DemoTraitDef& trait = i < DEMO_TRAITS_MINORS ? line->minors[i] : line->majors[i - DEMO_TRAITS_MINORS];
        ChMsgSkillAddUnlocked unlock;
        ASSERT_TRUE(DemoSkillsTraitsTestRead(entry[i], &unlock));
        EXPECT_EQ(unlock.skillId, DEMO_TRAITS_BUFF_SKILL_BASE + trait.dataId);
    }
    const DemoTraitsTestState state = DemoTraitsTestReadState(entry[9]);
    EXPECT_EQ(state.points, 10u);
    EXPECT_EQ(state.equipped, std::vector<uint32_t>{2});
    EXPECT_EQ(entry[9].result, "ok 1 active, 1 equipped, line points 10");
    ChMsgProgressCounter tiers;
    ASSERT_TRUE(DemoSkillsTraitsTestRead(entry[10], &tiers));
    EXPECT_EQ(tiers.progressId, uint32_t(DEMO_TRAITS_TIER_PROGRESS));
    ASSERT_EQ(tiers.values.size(), 1u);
    EXPECT_EQ(tiers.values[0].value, 2u);
    EXPECT_EQ(entry[10].result, "ok progress 3 Trait Tiers stage 2");
    EXPECT_EQ(alda.GetUnspentPoints(), 2u);
    EXPECT_EQ(CDemoTraits(CHAR_PROFESSION_THIEF, 1).GetLinePoints(), 1u);
    // A profession without a line (none, a monster's) sends nothing.
    EXPECT_TRUE(CDemoTraits(0, 12).EntryMsgs().empty());
}

// Line points: the profession's line within the character's tier and
// points, answered with the state; a refused request sends nothing and
// changes nothing.
TEST(DemoTraitsTest, LinePointsAreCheckedAgainstTheLineTheTierAndThePoints) {
    const struct {
        uint32_t level;
        uint32_t lineType, points;
        const char* line;
    } cases[] = {
        {12, 3, 11, "ok line 3 points 10 -> 11, 1 of 12 left"},
        {12, 3, 12, "ok line 3 points 10 -> 12, 0 of 12 left"},
        {12, 3, 0, "ok line 3 points 10 -> 0, 12 of 12 left"},
        {12, 3, 13, "refused: line 3 points 13: the character has 12; nothing sent"},
        {12, 4, 11, "refused: line 4 points 11: not the profession's line; nothing sent"},
        {12, 255, 1, "refused: line 255 points 1: not the profession's line; nothing sent"},
        {12, 3, 21, "refused: line 3 points 21: the character's tier 2 allows 20; nothing sent"},
        {40, 3, 31, "refused: line 3 points 31: the character's tier 3 allows 30; nothing sent"},
        {25, 3, 25, "ok line 3 points 10 -> 25, 0 of 25 left"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        CDemoTraits traits(CHAR_PROFESSION_WARRIOR, c.level);
        const uint32_t before = traits.GetLinePoints();
        const DemoReply reply = traits.SetLinePoints(c.lineType, c.points, "TraitLinePoints(154)");
        EXPECT_EQ(reply.result, c.line);
        if (reply.result.rfind("ok", 0) != 0) {
            EXPECT_TRUE(reply.answers.empty());
            EXPECT_EQ(traits.GetLinePoints(), before);
            continue;
        }
        ASSERT_EQ(reply.answers.size(), 1u);
        EXPECT_EQ(DemoTraitsTestReadState(reply.answers[0]).points, c.points);
        EXPECT_EQ(traits.GetLinePoints(), c.points);
    }
}

// Below its tier's cap a line is bound by the level's points: a character
// of level 9 (tier 1, 10 a line) has 9 and starts with them all.
TEST(DemoTraitsTest, ATierAllowsMorePointsThanALowLevelHas) {
    CDemoTraits traits(CHAR_PROFESSION_WARRIOR, 9);
    EXPECT_EQ(traits.GetLinePoints(), 9u);
    EXPECT_EQ(traits.SetLinePoints(3, 10, "TraitLinePoints(154)").result,
              "refused: line 3 points 10: the character has 9; nothing sent");
}

// A major trait of the line goes into an open slot: the line's majors
// (244) then the state with it equipped; a closed slot, another line's
// trait, a trait above the level or one in another slot are refused.
TEST(DemoTraitsTest, AMajorTraitNeedsAnOpenSlotOfItsLine) {
    const struct {
        uint32_t traitId, slot;
        const char* line;
    } cases[] = {
        {23, 0, "ok trait 23 Heavy Blows in major slot 0 of line 3"},
        {24, 0, "ok trait 24 Shield Wall in major slot 0 of line 3"},
        {23, 1, "refused: trait 23 in major slot 1: the slot is not open at 10 points; nothing sent"},
        {23, 255, "refused: trait 23 in major slot 255: the slot is not open at 10 points; nothing sent"},
        {21, 0, "refused: trait 21 in major slot 0: not a major trait of the profession's line; nothing sent"},
        {33, 0, "refused: trait 33 in major slot 0: not a major trait of the profession's line; nothing sent"},
        {28, 0, "refused: trait 28 in major slot 0: it needs level 40; nothing sent"},
        {0, 0, "refused: trait 0 in major slot 0: not a major trait of the profession's line; nothing sent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        CDemoTraits traits(CHAR_PROFESSION_WARRIOR, 12);
        const DemoReply reply = traits.SelectMajor(c.traitId, c.slot, "TraitMajor(70)");
        EXPECT_EQ(reply.result, c.line);
        if (reply.result.rfind("ok", 0) != 0) {
            EXPECT_TRUE(reply.answers.empty());
            EXPECT_EQ(traits.GetMajor(0), 0u);
            continue;
        }
        ASSERT_EQ(reply.answers.size(), 2u);
        EXPECT_EQ(DemoTraitsTestReadMajors(reply.answers[0]), (std::vector<uint32_t>{c.traitId, 0, 0}));
        EXPECT_EQ(DemoTraitsTestReadState(reply.answers[1]).equipped, (std::vector<uint32_t>{2, c.traitId}));
        EXPECT_EQ(traits.GetMajor(c.slot), c.traitId);
    }
}

// Twenty points open the second slot; a trait in one slot is refused for
// the other; fewer points close the slots past them (244 before the
// state); the refund takes every point back and empties the slots.
TEST(DemoTraitsTest, FewerPointsCloseSlotsAndTheRefundEmptiesThem) {
    CDemoTraits traits(CHAR_PROFESSION_WARRIOR, 25);
    ASSERT_FALSE(traits.SetLinePoints(3, 20, "TraitLinePoints(154)").answers.empty());
    ASSERT_FALSE(traits.SelectMajor(23, 0, "TraitMajor(70)").answers.empty());
    EXPECT_EQ(traits.SelectMajor(23, 1, "TraitMajor(70)").result,
              "refused: trait 23 in major slot 1: it is in major slot 0 already; nothing sent");
    const DemoReply second = traits.SelectMajor(26, 1, "TraitMajor(70)");
    ASSERT_EQ(second.answers.size(), 2u);
    EXPECT_EQ(DemoTraitsTestReadMajors(second.answers[0]), (std::vector<uint32_t>{23, 26, 0}));
    EXPECT_EQ(DemoTraitsTestReadState(second.answers[1]).equipped, (std::vector<uint32_t>{2, 21, 23, 26}));

    const DemoReply fewer = traits.SetLinePoints(3, 12, "TraitLinePoints(154)");
    ASSERT_EQ(fewer.answers.size(), 2u);
    EXPECT_EQ(DemoTraitsTestReadMajors(fewer.answers[0]), (std::vector<uint32_t>{23, 0, 0}));
    EXPECT_EQ(DemoTraitsTestReadState(fewer.answers[1]).equipped, (std::vector<uint32_t>{2, 23}));
    EXPECT_EQ(traits.SetLinePoints(3, 11, "TraitLinePoints(154)").answers.size(), 1u) << "no slot closed: no 244";

    const DemoReply refund = traits.Refund("TraitRefund(44)");
    EXPECT_EQ(refund.result, "ok 11 points back");
    ASSERT_EQ(refund.answers.size(), 2u);
    EXPECT_EQ(DemoTraitsTestReadMajors(refund.answers[0]), (std::vector<uint32_t>{0, 0, 0}));
    const DemoTraitsTestState state = DemoTraitsTestReadState(refund.answers[1]);
    EXPECT_EQ(state.points, 0u);
    EXPECT_TRUE(state.equipped.empty());
    EXPECT_EQ(traits.GetUnspentPoints(), 25u);
}

// The trait manager's requests as CTraitMgr writes them reach the same
// operations; the log names are the client's.
TEST(DemoTraitsTest, TheRequestsAreTheTraitManagersMessages) {
    CDemoTraits traits(CHAR_PROFESSION_WARRIOR, 12);
    ChMsgSendTraitLinePoints points;
    points.lineType = DEMO_TRAITS_TEST_WARRIOR_LINE;
    points.points = 11;
    const auto pointsRecord = DemoSkillsTraitsTestRecord(points, DemoTraitsClientDef(DEMO_TRAITS_REQUEST_LINE_POINTS));
    ASSERT_TRUE(pointsRecord);
    const DemoReply added = traits.Serve(DEMO_TRAITS_REQUEST_LINE_POINTS, pointsRecord->Data());
    EXPECT_EQ(added.request, "TraitLinePoints(154)");
    EXPECT_EQ(added.result, "ok line 3 points 10 -> 11, 1 of 12 left");

    ChMsgSendTraitMajor major;
    major.traitId = 25;
    major.majorTraitIndex = 0;
    const auto majorRecord = DemoSkillsTraitsTestRecord(major, DemoTraitsClientDef(DEMO_TRAITS_REQUEST_MAJOR));
    ASSERT_TRUE(majorRecord);
    const DemoReply chosen = traits.Serve(DEMO_TRAITS_REQUEST_MAJOR, majorRecord->Data());
    EXPECT_EQ(chosen.request, "TraitMajor(70)");
    EXPECT_EQ(chosen.result, "ok trait 25 Rallying Cry in major slot 0 of line 3");

    const auto refundRecord =
        DemoSkillsTraitsTestRecord(ChMsgSendTraitRefund{}, DemoTraitsClientDef(DEMO_TRAITS_REQUEST_REFUND));
    ASSERT_TRUE(refundRecord);
    EXPECT_EQ(traits.Serve(DEMO_TRAITS_REQUEST_REFUND, refundRecord->Data()).result, "ok 11 points back");
    EXPECT_EQ(traits.Serve(DEMO_TRAITS_REQUEST_MAJOR, nullptr).result,
              "refused: the record does not read; nothing sent");
    EXPECT_EQ(DemoTraitsClientDef(155), nullptr);
}
