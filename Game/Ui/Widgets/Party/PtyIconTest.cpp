#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsTestUtil.h"
#include "Game/Ui/Widgets/Party/PtyHealth.h"
#include "Game/Ui/Widgets/Party/PtyIcon.h"
#include "Game/Ui/Widgets/Party/PtyPortrait.h"
#include "Game/Ui/Widgets/Party/PtyTestUtil.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Ui::Party;

// Professions 0 to 8 take their symbols; 0 and any value outside the
// table (server data) take none.
TEST(PartyIconTest, ProfessionsMapToTheirSymbols) {
    const uint32_t expected[][2] = {{0, 0},  {1, 6}, {2, 5}, {3, 12}, {4, 7},          {5, 8},
                                    {6, 11}, {7, 10}, {8, 9}, {9, 0}, {0xFFFFFFFFu, 0}};
    for (const auto& [profession, icon] : expected)
        EXPECT_EQ(PartyIconFromProfession(profession), icon) << profession;
    EXPECT_EQ(PartyIconFile(0), 0u);
    EXPECT_EQ(PartyIconFile(13), 0u);
    EXPECT_EQ(PartyIconFile(1), 157011u);
    EXPECT_EQ(PartyIconFile(6), 156634u) << "the first profession's symbol";
}

// The atlas slot of a portrait index is the index AND 3; the pulse rises
// from 0 to 1 in the first second and falls back in the next.
TEST(PartyPortraitTest, SlotsAndPulse) {
    const FrameRect one = PartyPortraitSlotUv(1);
    EXPECT_EQ(PartyPortraitSlotUv(5).x0, one.x0);
    EXPECT_EQ(PartyPortraitSlotUv(5).y0, one.y0);
    EXPECT_FLOAT_EQ(one.x0, 0.5f);
    EXPECT_FLOAT_EQ(one.y0, 0.0f);
    EXPECT_FLOAT_EQ(PartyPortraitSlotUv(2).y0, 0.5f);
    const float pulse[][2] = {{0, 0}, {0.25f, 0.25f}, {1, 1}, {1.25f, 0.75f}, {2, 0}};
    for (const auto& [phase, brightness] : pulse)
        EXPECT_FLOAT_EQ(PartyPortraitPulse(phase), brightness) << phase;
}

TEST(PartyHealthTest, TheQuadReachesPastTheFrame) {
    const FrameRect quad = PartyHealthQuadRect({10, 20, 130, 30});
    EXPECT_FLOAT_EQ(quad.x0, 5);
    EXPECT_FLOAT_EQ(quad.y0, 15);
    EXPECT_FLOAT_EQ(quad.x1, 138);
    EXPECT_FLOAT_EQ(quad.y1, 38);
}

class PartyBadgeTest : public CPartyTestBase {
protected:
    uint32_t MakeBadge(PortalClient::IUser* user) {
        const uint32_t badge = Make(PartyProfessionLevelProc, 0x30);
        CtlInstanceFromFrame<IProfessionLevelFrame>(badge)->SetUser(user);
        return badge;
    }
    static uint32_t Icon(uint32_t badge) {
        return CtlInstanceFromFrame<IPartyIcon>(FrameGetChild(badge, PTY_BADGE_CHILD_ICON))->GetIcon();
    }
    static uint32_t Level(uint32_t badge) { return FrameGetChild(badge, PTY_BADGE_CHILD_LEVEL); }
};

// The badge shows the symbol and the level; level 0 hides the number, a
// profession the table does not know draws no symbol; the portal's
// changes of the user refresh it, another user's do not.
TEST_F(PartyBadgeTest, TheBadgeFollowsTheUsersProfessionAndLevel) {
    m_bo.m_profession = 1;
    m_bo.m_level = 12;
    const uint32_t badge = MakeBadge(&m_bo);
    EXPECT_EQ(Icon(badge), 6u);
    EXPECT_TRUE(FrameIsShown(Level(badge)));
    EXPECT_EQ(AgentStatusTestShown(Level(badge)), "49780(n1=12)");

    m_bo.m_profession = 77;
    m_bo.m_level = 0;
    m_portal.Tell([&](PortalClient::IContextNotify* notify) { notify->OnUserCraftValueA(&m_cai); });
    EXPECT_EQ(Icon(badge), 6u) << "another user's change";
    m_portal.Tell([&](PortalClient::IContextNotify* notify) { notify->OnUserCraftValueA(&m_bo); });
    EXPECT_EQ(Icon(badge), PTY_ICON_NONE) << "an unknown profession draws nothing";
    EXPECT_FALSE(FrameIsShown(Level(badge)));
}

}  // namespace

namespace {

class PartyDownedTest : public CPartyTestBase {
protected:
    void SetUp() override {
        CPartyTestBase::SetUp();
        if (IsSkipped())
            return;
        m_member = std::make_unique<ChCliTest::CChCliTestControlledPlayer>(41);
        ASSERT_TRUE(m_member->Ready());
        CharClient::CPlayer* player = CharClientContext()->GetControlledPlayer();
        ASSERT_TRUE(player);
        if (!player->GetControlledCharacter())
            player->SetControlledCharacter(41);
        ASSERT_EQ(player->GetControlledCharacter(), m_member->Character());
        m_bo.m_player = player;
    }
    void TearDown() override {
        FrameDestroyChildren(m_parent);
        m_member.reset();
        CPartyTestBase::TearDown();
    }
    static IPortraitFrame* Portrait(uint32_t frame) { return CtlInstanceFromFrame<IPortraitFrame>(frame); }
    uint32_t MakePortrait(uint32_t style) {
        const uint32_t portrait = Make(PartyPortraitProc, style, &m_bo);
        FrameSendMsg(portrait, PTY_PORTRAIT_MSG_SET_USER, &m_bo, nullptr);
        return portrait;
    }

    std::unique_ptr<ChCliTest::CChCliTestControlledPlayer> m_member;
};

// A downed member's bar turns dark red; the portrait that follows the
// character pulses, one that does not never does; standing up again stops
// the pulse, and a member without a record keeps the last fraction.
TEST_F(PartyDownedTest, ADownedMemberPulsesAndTurnsRed) {
    CharClient::CCharacter* character = m_member->Character();
    ASSERT_TRUE(character->SetLifeState(CharClient::CHAR_LIFE_DOWNED));
    const uint32_t bar = Make(PartyHealthProc, 0x30, &m_bo);
    Advance();
    EXPECT_TRUE(CtlInstanceFromFrame<IHealthFrame>(bar)->IsDowned());
    const uint32_t following = MakePortrait(0x30 | PTY_PORTRAIT_STYLE_FOLLOW);
    const uint32_t plain = MakePortrait(0x30);
    EXPECT_TRUE(Portrait(following)->IsPulsing());
    EXPECT_FALSE(Portrait(plain)->IsPulsing());
    FrameSystemAdvance(0.25f, 0.25f, 0.25f);
    EXPECT_NEAR(Portrait(following)->GetPhase(), 2 * (0.01f + 0.25f), 1e-4) << "two per second since the binding";

    ASSERT_TRUE(character->SetLifeState(CharClient::CHAR_LIFE_ALIVE));
    character->Notify(&CharClient::ICharacterNotify::OnRally, uint32_t(CharClient::CHAR_LIFE_DOWNED), uint8_t(0));
    EXPECT_FALSE(Portrait(following)->IsPulsing()) << "up again";
    m_bo.m_player = nullptr;
    Advance();
    EXPECT_FALSE(CtlInstanceFromFrame<IHealthFrame>(bar)->IsDowned()) << "no record: the normal colours";
}

}  // namespace
