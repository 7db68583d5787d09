#include "Apps/DemoServers/DemoSkillsPurchase.h"

#include "Apps/DemoServers/DemoSkillsTraitsTestUtil.h"

#include <gtest/gtest.h>

#include <string>

using namespace CharClient;

namespace {

// Alda's bar: the weapon skills, the heal, three utilities and the elite.
DemoSkillSlots DemoSkillsPurchaseTestBar() {
    return DemoSkillSlots{25, 26, 27, 28, 29, 20, 21, 22, 23, 24};
}

}  // namespace

// A purchase the points cover unlocks the skill (212, the byte 0) and sends
// the points left (535); every refusal sends nothing and keeps the points.
TEST(DemoSkillsPurchaseTest, APurchaseIsCheckedAgainstTheOffersTheUnlocksAndThePoints) {
    const struct {
        uint32_t skillId;
        const char* line;
        uint32_t pointsAfter;  // of the starting 8
    } cases[] = {
        {30, "ok skill 30 Iron Resolve for 2 points, 6 left", 6},
        {31, "ok skill 31 Avalanche Cry for 5 points, 3 left", 3},
        {32, "refused: skill 32 Thunder Oath costs 30 points, 8 left; nothing sent", 8},
        {25, "refused: skill 25 Mending Roar is unlocked already; nothing sent", 8},
        {20, "refused: skill 20 Ironbite Swing is not for sale to this profession; nothing sent", 8},
        {999, "refused: skill 999 is not for sale to this profession; nothing sent", 8},
        {0, "refused: skill 0 is not for sale to this profession; nothing sent", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skillId);
        CDemoSkillsPurchase purchase(CHAR_PROFESSION_WARRIOR, DemoSkillsPurchaseTestBar());
        const DemoReply reply = purchase.Purchase(c.skillId, "PurchaseSkill(155)");
        EXPECT_EQ(reply.request, "PurchaseSkill(155)");
        EXPECT_EQ(reply.result, c.line);
        EXPECT_EQ(purchase.GetPoints(), c.pointsAfter);
        if (c.pointsAfter == DEMO_SKILLS_START_POINTS) {
            EXPECT_TRUE(reply.answers.empty());
            continue;
        }
        EXPECT_TRUE(purchase.IsUnlocked(c.skillId));
        ASSERT_EQ(reply.answers.size(), 2u);
        ChMsgSkillUnlock unlock;
        ASSERT_TRUE(DemoSkillsTraitsTestRead(reply.answers[0], &unlock));
        EXPECT_EQ(unlock.skillId, c.skillId);
        EXPECT_EQ(unlock.value, 0u);
        ChMsgSkillPoints points;
        ASSERT_TRUE(DemoSkillsTraitsTestRead(reply.answers[1], &points));
        EXPECT_EQ(points.value, c.pointsAfter);
        EXPECT_EQ(reply.answers[1].result, "ok " + std::to_string(c.pointsAfter) + " points");
    }
}

// Points spent stay spent: a skill bought once is refused the second time,
// and after both affordable ones the third stays out of reach.
TEST(DemoSkillsPurchaseTest, PurchasesSpendThePointsInTurn) {
    CDemoSkillsPurchase purchase(CHAR_PROFESSION_WARRIOR, DemoSkillsPurchaseTestBar());
    EXPECT_FALSE(purchase.Purchase(30, "PurchaseSkill(155)").answers.empty());
    EXPECT_EQ(purchase.Purchase(30, "PurchaseSkill(155)").result,
              "refused: skill 30 Iron Resolve is unlocked already; nothing sent");
    EXPECT_FALSE(purchase.Purchase(31, "PurchaseSkill(155)").answers.empty());
    EXPECT_EQ(purchase.GetPoints(), 1u);
    EXPECT_EQ(purchase.Purchase(32, "PurchaseSkill(155)").result,
              "refused: skill 32 Thunder Oath costs 30 points, 1 left; nothing sent");
    // Another profession's characters buy nothing.
    CDemoSkillsPurchase ranger(CHAR_PROFESSION_RANGER, {});
    EXPECT_TRUE(ranger.Purchase(30, "PurchaseSkill(155)").answers.empty());
    EXPECT_TRUE(DemoSkillsOffers(CHAR_PROFESSION_RANGER).empty());
}

// The request as CSkillMgr::PurchaseSkill writes it reads back as its
// skill; the starting points go out as the client reads them.
TEST(DemoSkillsPurchaseTest, TheRequestAndThePointsAreTheClientsMessages) {
    ChMsgSendPurchaseSkill request;
    request.value = 31;
    const auto record = DemoSkillsTraitsTestRecord(request, ChCliMsgDef<ChMsgSendPurchaseSkill>());
    ASSERT_TRUE(record);
    uint32_t skillId = 0;
    ASSERT_TRUE(DemoSkillsReadPurchase(record->Data(), &skillId));
    EXPECT_EQ(skillId, 31u);
    EXPECT_FALSE(DemoSkillsReadPurchase(nullptr, &skillId));

    const CDemoSkillsPurchase purchase(CHAR_PROFESSION_WARRIOR, DemoSkillsPurchaseTestBar());
    const DemoMsgOut points = purchase.PointsMsg();
    EXPECT_EQ(points.name, "SkillPoints(535)");
    ChMsgSkillPoints read;
    ASSERT_TRUE(DemoSkillsTraitsTestRead(points, &read));
    EXPECT_EQ(read.value, uint32_t(DEMO_SKILLS_START_POINTS));
}
