// The pending instance dialog: what the requester and the other members
// see, the answers' buttons, the countdown, the member rows and the
// dialog's end.

#include "Game/Ui/Widgets/Instance/DlgInstancePending.h"
#include "Game/Ui/Widgets/Instance/DlgInstanceTestUtil.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlText.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::DlgInstancePending;

constexpr uint32_t DLG_PENDING_TEST_BRANN = 12;
constexpr uint32_t DLG_PENDING_TEST_CORA = 13;

class DlgInstancePendingTest : public CDlgInstanceTestBase {
protected:
    void SetUp() override {
        CDlgInstanceTestBase::SetUp();
        if (IsSkipped())
            return;
        m_instance.requestMap = CnContextGet()->GetMap(DLG_INSTANCE_TEST_MAP_CRYPT);
        m_instance.requester = &m_brann;
        m_instance.members = {m_player, &m_brann, &m_cora};
        m_instance.timeLeft = 12000;
    }
    uint32_t Open() { return OpenDialog(InstancePendingDialogProc, nullptr, 23); }
    uint32_t Members() const { return Child(INSTANCE_PENDING_CHILD_MEMBERS); }
    // The member rows' names, in list order.
    std::vector<std::string> Rows() const {
        std::vector<std::string> names;
        for (uint32_t code = 0; code < 8; ++code) {
            if (const uint32_t row = CtlFrameListGetItemFrameId(Members(), code))
                names.push_back(Decoded(FrameGetChild(row, INSTANCE_PLAYER_CHILD_NAME)));
        }
        return names;
    }
    std::string StateArt(uint32_t code) const {
        const uint32_t row = CtlFrameListGetItemFrameId(Members(), code);
        const uint32_t image = row ? FrameGetChild(row, INSTANCE_PLAYER_CHILD_STATE) : 0;
        if (!image)
            return "";
        const char16_t* name = CtlInstanceFromFrame<Ui::ISimpleImageFrame>(image)->GetImageName();
        return name ? std::string(name, name + std::char_traits<char16_t>::length(name)) : "";
    }
    static std::string Art(uint32_t fileId) {
        const CUiArtName name(fileId);
        return std::string(name.Get(), name.Get() + std::char_traits<char16_t>::length(name.Get()));
    }
    std::vector<bool> Enabled() const {
        std::vector<bool> enabled;
        for (const uint32_t code : {INSTANCE_PENDING_CHILD_CANCEL, INSTANCE_PENDING_CHILD_DECLINE,
                                    INSTANCE_PENDING_CHILD_ACCEPT})
            enabled.push_back(Child(code) && FrameIsEnabled(Child(code)));
        return enabled;
    }

    CharClient::CPlayer m_brann{DLG_PENDING_TEST_BRANN, u"Brann", CharClient::PlayerGuid{}.bytes};
    CharClient::CPlayer m_cora{DLG_PENDING_TEST_CORA, u"Cora", CharClient::PlayerGuid{}.bytes};
};

// The requester sees its own title and only the cancel button; every
// other member the requester's name and accept and decline.
TEST_F(DlgInstancePendingTest, TheRequesterAndTheMembersSeeTheirOwnDialog) {
    // Level 25 lies above the player's 20.
    const std::string level = "47773(l1='#e94040',l2='25')";
    struct Case {
        const char* name;
        CharClient::CPlayer* requester;
        std::string title;
        std::vector<std::string> buttons;  // cancel, decline, accept
    };
    const Case cases[] = {
        {"requester", m_player, "49630(s1=[5030],s2=[" + level + "])", {"49022", "", ""}},
        {"member", &m_brann, "49618(s1=[5030],l2='Brann',s3=[" + level + "])", {"", "49370", "47921"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_instance.requester = c.requester;
        Open();
        EXPECT_EQ(Decoded(Child(INSTANCE_PENDING_CHILD_TITLE)), c.title);
        EXPECT_EQ(Label(Child(INSTANCE_PENDING_CHILD_CANCEL)), c.buttons[0]);
        EXPECT_EQ(Label(Child(INSTANCE_PENDING_CHILD_DECLINE)), c.buttons[1]);
        EXPECT_EQ(Label(Child(INSTANCE_PENDING_CHILD_ACCEPT)), c.buttons[2]);
        EXPECT_EQ(Rows(), (std::vector<std::string>{"49787(l1='Alda')", "49787(l1='Brann')", "49787(l1='Cora')"}));
        EXPECT_TRUE(IsOpen(Ui::DIALOG_ID_INSTANCE_PENDING));
        FrameDestroy(m_dialog);
        Advance();
        EXPECT_FALSE(IsOpen(Ui::DIALOG_ID_INSTANCE_PENDING));
    }
}

// The level shows light grey when the player has reached it and red when
// it lies above; at most three digits.
TEST_F(DlgInstancePendingTest, TheLevelIsRedAboveThePlayersLevel) {
    struct Case {
        uint32_t instanceLevel;
        uint32_t playerLevel;
        std::string text;
    };
    const Case cases[] = {
        {25, 25, "47773(l1='#ebebeb',l2='25')"},
        {25, 80, "47773(l1='#ebebeb',l2='25')"},
        {26, 25, "47773(l1='#e94040',l2='26')"},
        {5000, 1, "47773(l1='#e94040',l2='999')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.instanceLevel);
        EXPECT_EQ(ErrorTestRender(InstancePendingLevelText(c.instanceLevel, c.playerLevel)), c.text);
    }
}

// Decline answers and closes; accept answers and disables every button
// but the dialog stays; the requester's cancel asks the instance client
// and waits for the request's end.
TEST_F(DlgInstancePendingTest, TheButtonsAnswer) {
    struct Case {
        const char* name;
        CharClient::CPlayer* requester;
        uint32_t button;
        std::vector<std::string> calls;
        bool stays;
        std::vector<bool> enabled;
    };
    const Case cases[] = {
        {"decline", &m_brann, INSTANCE_PENDING_CHILD_DECLINE, {"Decline"}, false, {}},
        {"accept", &m_brann, INSTANCE_PENDING_CHILD_ACCEPT, {"Accept"}, true, {false, false, false}},
        {"cancel", m_player, INSTANCE_PENDING_CHILD_CANCEL, {"Cancel"}, true, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_instance.requester = c.requester;
        Open();
        CtlBtnClick(Child(c.button));
        DlgTestSettle();
        EXPECT_EQ(m_instance.Take(), c.calls);
        EXPECT_EQ(FrameIsValid(m_dialog), c.stays);
        if (c.stays && c.button == INSTANCE_PENDING_CHILD_ACCEPT) {
            EXPECT_EQ(Enabled(), c.enabled);
        }
        if (FrameIsValid(m_dialog))
            FrameDestroy(m_dialog);
        Advance();
    }
}

// The bar and the time follow the time left; at 0 the dialog goes.
TEST_F(DlgInstancePendingTest, TheCountdownRunsToTheEnd) {
    Open();
    EXPECT_FLOAT_EQ(CtlProgressGetRatio(Child(INSTANCE_PENDING_CHILD_BAR)), 0.8f);
    m_instance.timeLeft = 3000;
    Advance();
    EXPECT_FLOAT_EQ(CtlProgressGetRatio(Child(INSTANCE_PENDING_CHILD_BAR)), 0.2f);
    EXPECT_NE(Decoded(Child(INSTANCE_PENDING_CHILD_TIME)).find("n1=3,"), std::string::npos)
        << Decoded(Child(INSTANCE_PENDING_CHILD_TIME));
    m_instance.timeLeft = 0;
    DlgTestSettle();
    EXPECT_FALSE(FrameIsValid(m_dialog));
    EXPECT_FALSE(IsOpen(Ui::DIALOG_ID_INSTANCE_PENDING));
}

// The request's end for the requester closes the dialog, another's does
// not; the requester going closes it too.
TEST_F(DlgInstancePendingTest, TheRequestsEndClosesTheDialog) {
    struct Case {
        const char* name;
        std::function<void()> event;
        bool stays;
    };
    const Case cases[] = {
        {"the requester's request ended",
         [this] { m_instance.Raise([](InstanceClient::IContextNotify* n) { n->OnInstanceRequestEnded(DLG_PENDING_TEST_BRANN); }); },
         false},
        {"another request ended",
         [this] { m_instance.Raise([](InstanceClient::IContextNotify* n) { n->OnInstanceRequestEnded(DLG_PENDING_TEST_CORA); }); },
         true},
        {"the requester went", [this] { m_brann.NotifyDestroyed(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        c.event();
        DlgTestSettle();
        EXPECT_EQ(FrameIsValid(m_dialog), c.stays);
        if (FrameIsValid(m_dialog))
            FrameDestroy(m_dialog);
        Advance();
    }
}

// A member's row shows its answer as the instance client tells it, and
// goes alone when the member leaves or its player goes.
TEST_F(DlgInstancePendingTest, TheRowsFollowTheirMembers) {
    Open();
    EXPECT_EQ(StateArt(1), Art(INSTANCE_PENDING_ART_WAITING));
    m_instance.accepted.insert(DLG_PENDING_TEST_BRANN);
    m_instance.Raise([](InstanceClient::IContextNotify* n) { n->OnInstanceMemberAccepted(DLG_PENDING_TEST_BRANN, DLG_PENDING_TEST_BRANN); });
    EXPECT_EQ(StateArt(1), Art(INSTANCE_PENDING_ART_ACCEPTED));
    m_instance.declined.insert(DLG_PENDING_TEST_CORA);
    m_instance.Raise([](InstanceClient::IContextNotify* n) { n->OnInstanceMemberDeclined(DLG_PENDING_TEST_BRANN, DLG_PENDING_TEST_CORA); });
    EXPECT_EQ(StateArt(2), Art(INSTANCE_PENDING_ART_DECLINED));
    EXPECT_EQ(StateArt(0), Art(INSTANCE_PENDING_ART_WAITING));
    m_instance.Raise([](InstanceClient::IContextNotify* n) { n->OnInstanceMemberLeft(DLG_PENDING_TEST_BRANN, DLG_PENDING_TEST_CORA); });
    Advance();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"49787(l1='Alda')", "49787(l1='Brann')"}));
    m_player->NotifyDestroyed();
    Advance();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"49787(l1='Brann')"}));
    EXPECT_TRUE(FrameIsValid(m_dialog));
}

// Without a request's map or requester the dialog reports it and goes.
TEST_F(DlgInstancePendingTest, WithoutARequestTheDialogGoes) {
    for (const bool map : {false, true}) {
        SCOPED_TRACE(map);
        m_instance.requestMap = map ? CnContextGet()->GetMap(DLG_INSTANCE_TEST_MAP_CRYPT) : nullptr;
        m_instance.requester = map ? nullptr : &m_brann;
        CAssertCatcher asserts;
        Open();
        DlgTestSettle();
        EXPECT_FALSE(FrameIsValid(m_dialog));
        EXPECT_GE(asserts.Count(), 1u);
    }
}

}  // namespace
