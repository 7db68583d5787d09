#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Widgets/AgentStatus/AsTestUtil.h"
#include "Game/Ui/Widgets/Party/PtyRequests.h"
#include "Game/Ui/Widgets/Party/PtyTestUtil.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::Party;
using PortalClient::PORTAL_CHANNEL_ROLE_INVITEE;
using PortalClient::PORTAL_CHANNEL_ROLE_LEADER;
using PortalClient::PORTAL_CHANNEL_ROLE_MEMBER;
using PortalClient::PORTAL_CHANNEL_ROLE_SELF_INVITEE;

class PartyRequestsTest : public CPartyTestBase {
protected:
    uint32_t MakeRequests() {
        m_sounds.Take();
        return Make(PartyRequestsProc, 0x30);
    }
    static IRequestsFrame* Frame(uint32_t frame) { return CtlInstanceFromFrame<IRequestsFrame>(frame); }
    static bool Shown(uint32_t frame, uint32_t childCode) { return FrameIsShown(FrameGetChild(frame, childCode)); }
    static void Click(uint32_t frame, uint32_t childCode) {
        FrameNotify(FrameGetChild(frame, childCode), 3, 0, nullptr);
        Advance();
    }
    // Bo leads the other party and invited Ann; Cai asked to join Ann's.
    void TwoRequests() {
        m_portal.SetRole(&m_party, &m_ann, PORTAL_CHANNEL_ROLE_LEADER);
        m_portal.SetRole(&m_otherParty, &m_bo, PORTAL_CHANNEL_ROLE_LEADER);
        m_portal.SetRole(&m_otherParty, &m_ann, PORTAL_CHANNEL_ROLE_INVITEE);
        m_portal.SetRole(&m_party, &m_cai, PORTAL_CHANNEL_ROLE_SELF_INVITEE);
    }
};

// Who decides an entry and what its headline says, by who is pending and
// how.
TEST_F(PartyRequestsTest, ActionableEntriesAndHeadlines) {
    struct Case {
        const char* what;
        CPartyTestUser* user;
        uint32_t role;
        bool actionable;
        uint32_t headline;
    };
    const Case cases[] = {
        {"the local player invited", &m_ann, PORTAL_CHANNEL_ROLE_INVITEE, true, PARTY_REQUESTS_TEXT_INVITED_LOCAL},
        {"the local player applied", &m_ann, PORTAL_CHANNEL_ROLE_SELF_INVITEE, false, PARTY_REQUESTS_TEXT_APPLIED_LOCAL},
        {"another user invited", &m_bo, PORTAL_CHANNEL_ROLE_INVITEE, false, PARTY_REQUESTS_TEXT_INVITED_OTHER},
        {"another user applied", &m_bo, PORTAL_CHANNEL_ROLE_SELF_INVITEE, true, PARTY_REQUESTS_TEXT_APPLIED_OTHER},
    };
    for (const Case& c : cases) {
        c.user->m_roles = {{&m_party, c.role}};
        EXPECT_EQ(RequestsIsActionable({c.user, &m_party}), c.actionable) << c.what;
        EXPECT_EQ(RequestsHeadline({c.user, &m_party}), c.headline) << c.what;
        c.user->m_roles.clear();
    }
}

// One entry: no counter and no steps. The local player's application
// offers only the withdrawal and shows the party's first member.
TEST_F(PartyRequestsTest, AnApplicationOffersOnlyItsWithdrawal) {
    m_portal.SetRole(&m_otherParty, &m_bo, PORTAL_CHANNEL_ROLE_LEADER);
    m_portal.SetRole(&m_otherParty, &m_ann, PORTAL_CHANNEL_ROLE_SELF_INVITEE);
    const uint32_t frame = MakeRequests();
    ASSERT_TRUE(frame);
    EXPECT_EQ(Frame(frame)->GetCount(), 1u);
    EXPECT_TRUE(Shown(frame, PARTY_REQUESTS_CHILD_WITHDRAW));
    for (uint32_t code : {PARTY_REQUESTS_CHILD_ACCEPT, PARTY_REQUESTS_CHILD_DECLINE, PARTY_REQUESTS_CHILD_NEXT,
                          PARTY_REQUESTS_CHILD_PREVIOUS, PARTY_REQUESTS_CHILD_COUNTER})
        EXPECT_FALSE(Shown(frame, code)) << code;
    EXPECT_EQ(AgentStatusTestShown(FrameGetChild(frame, PARTY_REQUESTS_CHILD_HEADLINE)),
              std::to_string(PARTY_REQUESTS_TEXT_APPLIED_LOCAL));
    EXPECT_NE(AgentStatusTestShown(FrameGetChild(frame, PARTY_REQUESTS_CHILD_NAME)).find("Bo"), std::string::npos);
    EXPECT_FALSE(FrameGetChild(frame, PARTY_REQUESTS_CHILD_ATTENTION)) << "a waiting entry draws no attention";
    EXPECT_TRUE(m_sounds.Take().empty());
    Click(frame, PARTY_REQUESTS_CHILD_WITHDRAW);
    EXPECT_EQ(Requests(), std::vector<std::string>{"Leave kx2:Party-2"});
}

// Two entries step both ways, previous from the first going to the last;
// the counter shows the place.
TEST_F(PartyRequestsTest, StepsWrapAroundBothWays) {
    TwoRequests();
    const uint32_t frame = MakeRequests();
    ASSERT_EQ(Frame(frame)->GetCount(), 2u);
    EXPECT_TRUE(Shown(frame, PARTY_REQUESTS_CHILD_NEXT));
    EXPECT_TRUE(Shown(frame, PARTY_REQUESTS_CHILD_COUNTER));
    EXPECT_EQ(Frame(frame)->GetRequest(0)->user, &m_ann) << "the local player's own first";
    Click(frame, PARTY_REQUESTS_CHILD_PREVIOUS);
    EXPECT_EQ(Frame(frame)->GetIndex(), 1u);
    EXPECT_EQ(AgentStatusTestShown(FrameGetChild(frame, PARTY_REQUESTS_CHILD_COUNTER)), "49780(n1=2)");
    Click(frame, PARTY_REQUESTS_CHILD_NEXT);
    EXPECT_EQ(Frame(frame)->GetIndex(), 0u);
}

// Accepting and declining: the local player's invitation joins or leaves
// the channel; another user's application is approved or refused.
TEST_F(PartyRequestsTest, AcceptAndDeclineAskThePortal) {
    TwoRequests();
    const uint32_t frame = MakeRequests();
    Click(frame, PARTY_REQUESTS_CHILD_ACCEPT);
    Click(frame, PARTY_REQUESTS_CHILD_DECLINE);
    EXPECT_EQ(Requests(), (std::vector<std::string>{"Invite kx2:Party-2", "Leave kx2:Party-2"}));
    Click(frame, PARTY_REQUESTS_CHILD_NEXT);
    Click(frame, PARTY_REQUESTS_CHILD_ACCEPT);
    Click(frame, PARTY_REQUESTS_CHILD_DECLINE);
    EXPECT_EQ(Requests(), (std::vector<std::string>{"Approve Cai", "Kick Cai"}));
}

// An actionable entry plays the cue and repeats it every 20 seconds while
// it stays; a known pair coming again plays nothing, a new one the sound.
TEST_F(PartyRequestsTest, TheAttentionCueRepeatsForActionableEntries) {
    m_portal.SetRole(&m_party, &m_ann, PORTAL_CHANNEL_ROLE_LEADER);
    m_portal.SetRole(&m_party, &m_cai, PORTAL_CHANNEL_ROLE_SELF_INVITEE);
    const uint32_t frame = MakeRequests();
    EXPECT_TRUE(FrameGetChild(frame, PARTY_REQUESTS_CHILD_ATTENTION));
    EXPECT_EQ(m_sounds.Take(), std::vector<uint32_t>{PARTY_REQUESTS_SOUND});
    for (int step = 0; step < 21; ++step)
        FrameSystemAdvance(1, 1, 1);
    EXPECT_EQ(m_sounds.Take(), std::vector<uint32_t>{PARTY_REQUESTS_SOUND}) << "again after 20 seconds";
    m_portal.SetRole(&m_party, &m_cai, PORTAL_CHANNEL_ROLE_SELF_INVITEE);
    EXPECT_TRUE(m_sounds.Take().empty()) << "already listed";
    CPartyTestUser dee{4, u"Dee", &m_log};
    m_portal.SetRole(&m_party, &dee, PORTAL_CHANNEL_ROLE_SELF_INVITEE);
    EXPECT_EQ(m_sounds.Take(), std::vector<uint32_t>{PARTY_REQUESTS_SOUND});
    EXPECT_EQ(Frame(frame)->GetCount(), 2u);
    m_portal.Leave(&m_party, &dee);
}

// The frame goes when its last entry does, and is never made empty.
TEST_F(PartyRequestsTest, TheLastEntryGoingTakesTheFrame) {
    EXPECT_FALSE(FrameIsValid(MakeRequests())) << "nothing pending";
    m_portal.SetRole(&m_otherParty, &m_ann, PORTAL_CHANNEL_ROLE_INVITEE);
    const uint32_t frame = MakeRequests();
    ASSERT_TRUE(frame);
    m_portal.SetRole(&m_party, &m_bo, PORTAL_CHANNEL_ROLE_MEMBER);
    EXPECT_TRUE(FrameIsValid(frame)) << "another channel's member joining keeps it";
    m_portal.Leave(&m_otherParty, &m_ann);
    EXPECT_FALSE(FrameIsValid(frame));
}

}  // namespace
