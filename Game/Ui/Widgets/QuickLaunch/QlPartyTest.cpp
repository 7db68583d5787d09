// The party bar's buttons: the party button's face and popup, who an
// invite or join goes to, the popup's buttons by the player's place in the
// party, the no-target error, leaving, the name line's submit, the squad
// panel's states and buttons, and the tournament-invite button's choice.

#include "Game/Ui/Widgets/QuickLaunch/QlParty.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Portal/Cli/PlCliTestUtil.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/DialogManager/DialogManagerTestUtil.h"
#include "Game/Ui/UiRootTestUtil.h"
#include "Game/Ui/Widgets/QuickLaunch/QlPartyInt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Ui::QuickLaunch {
namespace {

using PortalClient::PORTAL_CHANNEL_ROLE_INVITEE;
using PortalClient::PORTAL_CHANNEL_ROLE_LEADER;
using PortalClient::PORTAL_CHANNEL_ROLE_MEMBER;
using PortalClient::PORTAL_CHANNEL_ROLE_NONE;
using PortalClient::PORTAL_CHANNEL_ROLE_SELF_INVITEE;

// Checks the party widgets in two layers. The first tests call the deciding functions directly
// with tables of cases. The rest build real frames on a test root, click them and read the results
// back: requests as text from the recording portal, states and sizes from the frames. The fixture
// puts the portal and a dialog command in place before a test and takes them away after the frames
// are destroyed. Popup tests that loop over cases set the portal first and open a new popup each
// time, because a popup reads its button states when it is created.
std::string Narrow(const char16_t* text) {
    std::string out;
    for (; text && *text; ++text)
        out += char(*text);
    return out;
}

// Sets the first byte alone, the same byte IdText prints, so TestGuid(7) shows up in a request as
// \"id 7\". A value of 0 gives the zero id, which counts as no id.
Guid TestGuid(uint8_t first) {
    Guid id{};
    reinterpret_cast<uint8_t*>(&id)[0] = first;
    return id;
}

// Adding a listener twice keeps one entry, so the list sizes the tests compare count listeners and
// not calls.
template <class T>
void Listen(std::vector<T*>* list, T* notify) {
    if (std::find(list->begin(), list->end(), notify) == list->end())
        list->push_back(notify);
}

// Counts the calls to Leave instead of leaving, so a test can tell one call from none or two.
class CPartyTestChannel final : public PortalClient::CTestChannel {
public:
    using CTestChannel::CTestChannel;
    uint32_t Leave() override {
        ++leaves;
        return 1;
    }
    uint32_t leaves = 0;
};

// A portal context with a signed-in user, a party and a squad the test
// sets, that writes every request it gets ("InviteToParty kx2:Ann",
// "JoinParty id 7", "LeaveSquad") and keeps its listeners.
class CPartyTestPortal final : public PortalClient::CTestContext {
public:
    // The listener lists are kept for real, which lets the tests see that a widget registers when
    // it opens and unregisters when it goes. Removing a listener that is not in the list does
    // nothing.
    void AddNotify(PortalClient::IContextNotify* notify) override { Listen(&contextListeners, notify); }
    void RemoveNotify(PortalClient::IContextNotify* notify) override { std::erase(contextListeners, notify); }
    void AddPartyNotify(PortalClient::IPartyNotify* notify) override { Listen(&partyListeners, notify); }
    void RemovePartyNotify(PortalClient::IPartyNotify* notify) override { std::erase(partyListeners, notify); }
    void AddSquadNotify(PortalClient::ISquadNotify* notify) override { Listen(&squadListeners, notify); }
    void RemoveSquadNotify(PortalClient::ISquadNotify* notify) override { std::erase(squadListeners, notify); }
    PortalClient::IUser* GetClientUser() override { return clientUser; }
    PortalClient::IChannel* GetPartyChannel() override { return party; }
    // Without a party the role is NONE whatever partyRole holds, so a test that clears the party
    // need not reset the role.
    uint32_t GetPartyRole() override { return party ? partyRole : PORTAL_CHANNEL_ROLE_NONE; }
    PortalClient::IChannel* GetSquadChannel() override { return squad; }
    // Leading needs a squad too; squadLeader on its own has no effect.
    bool IsSquadLeader() override { return squad && squadLeader; }
    uint32_t InviteToParty(const char16_t* name) override { return Record("InviteToParty " + Narrow(name)); }
    // The \"id\" in the text tells this overload from the one by name, so a request shows which
    // way the popup chose.
    uint32_t InviteToParty(const Guid& id) override { return Record("InviteToParty id " + IdText(id)); }
    uint32_t JoinParty(const char16_t* name) override { return Record("JoinParty " + Narrow(name)); }
    uint32_t JoinParty(const Guid& id) override { return Record("JoinParty id " + IdText(id)); }
    uint32_t RequestSquad() override { return Record("RequestSquad"); }
    uint32_t LeaveSquad() override { return Record("LeaveSquad"); }

    // The squad changed as the portal tells it.
    void SquadJoined() {
        // Walks a copy of the list, so a listener may add or remove itself during the call. The
        // role passed is MEMBER even for a leader; the panel ignores it and asks the portal, so
        // squad and squadLeader have to be set before this call.
        for (PortalClient::ISquadNotify* notify : std::vector(squadListeners))
            notify->OnSquadJoined(squad, clientUser, PORTAL_CHANNEL_ROLE_MEMBER);
    }
    // Hands over the requests and empties the list, so the next check sees just what came after
    // this one.
    std::vector<std::string> Take() { return std::exchange(requests, {}); }

    PortalClient::CTestUser own;
    // Signed in unless a test sets this to null.
    PortalClient::IUser* clientUser = &own;
    PortalClient::IChannel* party = nullptr;
    uint32_t partyRole = PORTAL_CHANNEL_ROLE_NONE;
    PortalClient::IChannel* squad = nullptr;
    bool squadLeader = false;
    std::vector<PortalClient::IContextNotify*> contextListeners;
    std::vector<PortalClient::IPartyNotify*> partyListeners;
    std::vector<PortalClient::ISquadNotify*> squadListeners;
    std::vector<std::string> requests;

private:
    static std::string IdText(const Guid& id) { return std::to_string(reinterpret_cast<const uint8_t*>(&id)[0]); }
    // Takes the request by value and moves it into the list. The result is the same 1 for any
    // request.
    uint32_t Record(std::string request) {
        requests.push_back(std::move(request));
        return 1;
    }
};

// ---- Decisions ----------------------------------------------------------------

TEST(QlPartyTargetTest, TheSuggestedPlayerGoesByAccountIdAndTypedNamesByScopedName) {
    // The two selections differ in the id alone: the same name on the line goes by id for the
    // first and by name for the second.
    const PartySelected ann{u"Ann", TestGuid(7)};
    const PartySelected withoutUser{u"Ann", Guid{}};
    // Declared ahead of the table because a case keeps a bare pointer into it.
    const std::u16string longName(100, u'a');
    struct Case {
        const char* what;
        PartySelected selected;
        const char16_t* line;
        uint8_t id;  // 0: not by id
        std::string name;
    };
    // The scope kx2: is put before a name that has none and is not doubled where it is already
    // there. The long name ends at 71 characters, 4 of scope and 67 of the 100 letters.
    const Case cases[] = {
        {"the suggestion untouched", ann, u"Ann", 7, ""},
        {"typed over the suggestion", ann, u"Bob", 0, "kx2:Bob"},
        {"a selected character without portal user", withoutUser, u"Ann", 0, "kx2:Ann"},
        {"no selection, a typed name", {}, u"Bob.1234", 0, "kx2:Bob.1234"},
        {"a name with its scope stays", {}, u"kx2:Bob", 0, "kx2:Bob"},
        {"a name too long is cut", {}, longName.c_str(), 0, "kx2:" + std::string(67, 'a')},
        {"an empty line after clearing the suggestion", ann, u"", 0, ""},
        {"nothing at all", {}, u"", 0, ""},
        {"a null line", {}, nullptr, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PartyTarget target = QuickLaunchPartyTarget(c.selected, c.line);
        // Both kinds are checked for each case, so a target that carried an id and a name at once
        // would fail.
        EXPECT_EQ(target.ById(), c.id != 0);
        if (c.id) {
            EXPECT_TRUE(PortalClient::PlGuidEquals(target.userId, TestGuid(c.id)));
        }
        EXPECT_EQ(target.ByName(), !c.name.empty());
        // A target by id has to leave the name empty, even though the line held one.
        EXPECT_EQ(Narrow(target.name), target.ById() ? "" : c.name);
    }
}

// The flag matters outside a squad alone. The member and leader rows set it and still expect
// Create to be disabled.
TEST(QlPartySquadLookTest, EachStateShowsItsTextAndButtons) {
    struct Case {
        const char* what;
        uint32_t state;
        bool squadFlag;
        SquadPanelLook look;
    };
    const Case cases[] = {
        {"no squad, flag set", SQUAD_STATE_NONE, true, {SQUAD_TEXT_NONE, true, false, SQUAD_TEXT_LEAVE}},
        {"no squad, flag clear", SQUAD_STATE_NONE, false, {SQUAD_TEXT_NONE, false, false, SQUAD_TEXT_LEAVE}},
        {"member", SQUAD_STATE_MEMBER, true, {SQUAD_TEXT_MEMBER, false, true, SQUAD_TEXT_LEAVE}},
        {"leader", SQUAD_STATE_LEADER, true, {SQUAD_TEXT_LEADER, false, true, SQUAD_TEXT_DISBAND}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuickLaunchSquadLook(c.state, c.squadFlag), c.look) << c.what;
}

// The row without a user has a squad and leads it, so the missing user is the one thing that can
// make its state NONE.
TEST(QlPartySquadStateTest, TheStateNeedsASignedInUserInASquad) {
    CPartyTestChannel squad(PortalClient::PORTAL_CHANNEL_TYPE_SQUAD);
    struct Case {
        const char* what;
        bool user;
        bool inSquad;
        bool leads;
        uint32_t state;
    };
    const Case cases[] = {
        {"no user", false, true, true, SQUAD_STATE_NONE},
        {"no squad", true, false, false, SQUAD_STATE_NONE},
        {"member", true, true, false, SQUAD_STATE_MEMBER},
        {"leader", true, true, true, SQUAD_STATE_LEADER},
    };
    for (const Case& c : cases) {
        // A fresh portal for each case, so no setting carries over.
        CPartyTestPortal portal;
        portal.clientUser = c.user ? &portal.own : nullptr;
        portal.squad = c.inSquad ? &squad : nullptr;
        portal.squadLeader = c.leads;
        EXPECT_EQ(QuickLaunchSquadState(&portal), c.state) << c.what;
    }
    // A missing context is the same as no squad. The cast gives both sides of the comparison one
    // type.
    EXPECT_EQ(QuickLaunchSquadState(nullptr), uint32_t(SQUAD_STATE_NONE));
}

// ---- The widgets ----------------------------------------------------------------

class QlPartyTest : public CUiRootTestBase {
protected:
    // Set in the constructor, so the value is there before the base class's SetUp runs.
    QlPartyTest() { m_withDevice = true; }
    void SetUp() override {
        CUiRootTestBase::SetUp();
        // The anchor point is shared beyond the fixture and the party button writes to it, so its
        // value and flags are saved here and put back in TearDown.
        m_savedAnchor = AnchorPointGet(PARTY_BUTTON_ANCHOR_POINT);
        m_savedAnchorFlags = AnchorPointGetFlags(PARTY_BUTTON_ANCHOR_POINT);
        // Comes before any frame is made, because the widgets fetch the portal context while they
        // are created.
        PlCliContextSet(&m_portal);
        UiDialogMgr()->SetCommand(&m_command);
    }
    void TearDown() override {
        // The frames go while the portal is still set: the popup's destructor calls RemoveNotify
        // on whatever PlCliContextGet returns, and a null context there would crash.
        FrameDestroyChildren(m_parent);
        Advance();
        UiDialogMgr()->SetCommand(nullptr);
        QuickLaunchSetTournamentInvites(nullptr);
        PlCliContextSet(nullptr);
        // Restored after the button is gone, since destroying the button clears the anchor's flags
        // itself.
        AnchorPointSet(PARTY_BUTTON_ANCHOR_POINT, m_savedAnchor, m_savedAnchorFlags);
        CUiRootTestBase::TearDown();
    }

    // Gives the button its native size at a fixed place and advances once, so that the layout is
    // done before a test measures anything.
    uint32_t MakeButton() {
        m_button = QuickLaunchCreatePartyButton(m_parent);
        FrameSetPosAndSize(m_button, {200, 300}, FrameGetNativeSize(m_button));
        Advance();
        return m_button;
    }
    uint32_t Face() const { return FrameGetChild(m_button, PARTY_BUTTON_CHILD_FACE); }
    uint32_t Dialog() const { return FrameGetChild(m_button, PARTY_BUTTON_CHILD_POPUP); }
    // Returns 0 while no popup is open, which is what OpenPopup hands to ASSERT_TRUE when the
    // click had no effect.
    uint32_t Page() const { return Dialog() ? CtlDialogGetPage(Dialog()) : 0; }
    uint32_t PopupChild(uint32_t code) const { return FrameGetChild(Page(), code); }
    // The squad's widgets lie two levels down: the panel is a child of the popup page, and they
    // are children of the panel.
    uint32_t Squad(uint32_t code) const { return FrameGetChild(PopupChild(PARTY_POPUP_CHILD_SQUAD), code); }
    // Makes the button on the first call and reuses it later, so a loop over cases opens one popup
    // after another from the same button. The popup before has to be closed, as the face is
    // disabled while it is open.
    uint32_t OpenPopup() {
        if (!m_button)
            MakeButton();
        CtlBtnClick(Face());
        Advance();
        return Page();
    }
    // Replaces the whole line at once, the suggestion included.
    void Type(const char16_t* text) const {
        CtlInstanceFromFrame<Ui::INameEdit>(PopupChild(PARTY_POPUP_CHILD_NAME))->SetText(text);
    }
    // Sends Enter from the edit inside the name line, one level below the popup's own child, so
    // the name line's passing on of the submit is exercised as well.
    void Submit() const {
        FrameNotify(FrameGetChild(PopupChild(PARTY_POPUP_CHILD_NAME), Ui::NAME_EDIT_CHILD_EDIT), CTL_EDIT_NOTIFY_ENTER,
                    0, nullptr);
        Advance();
    }
    // Advances after the click, so a popup that closes itself is gone before the next check.
    static void Click(uint32_t button) {
        CtlBtnClick(button);
        Advance();
    }
    // Reads the text in its coded form, which can be compared with TextGetCoded whatever words it
    // is shown as. A text without a string gives an empty result.
    static std::u16string Coded(uint32_t text) {
        TFArray<char16_t> coded;
        FrameSendMsg(text, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
        return coded.Ptr() ? std::u16string(coded.Ptr()) : std::u16string();
    }
    // Looks through all sounds since the list was last cleared, so a loop has to clear it between
    // passes.
    bool Heard(uint32_t sound) const {
        return std::count(m_sounds.m_sounds.begin(), m_sounds.m_sounds.end(), sound) != 0;
    }

    CPartyTestPortal m_portal;
    CPartyTestChannel m_party{PortalClient::PORTAL_CHANNEL_TYPE_PARTY, u"kx2:Party-1"};
    // The name is looked for in the panel's status line, so it has to be one the panel's texts do
    // not contain by themselves.
    CPartyTestChannel m_squad{PortalClient::PORTAL_CHANNEL_TYPE_SQUAD, u"Wolves"};
    CDialogMgrTestCommand m_command;
    uint32_t m_button = 0;
    Vec2 m_savedAnchor{};
    uint32_t m_savedAnchorFlags = 0;
};

TEST_F(QlPartyTest, TheBarMakesBothButtonsOnLayerOneWithTheirSizes) {
    const uint32_t party = QuickLaunchCreatePartyButton(m_parent);
    const uint32_t tournament = QuickLaunchCreateTournamentInviteButton(m_parent);
    EXPECT_EQ(FrameGetChild(m_parent, QUICK_LAUNCH_PARTY_CHILD_BUTTON), party);
    EXPECT_EQ(FrameGetChild(m_parent, QUICK_LAUNCH_PARTY_CHILD_TOURNAMENT), tournament);
    for (const uint32_t button : {party, tournament}) {
        // The casts match the constants to the types the getters return.
        EXPECT_EQ(FrameGetLayer(button), int32_t(QUICK_LAUNCH_PARTY_BUTTON_LAYER));
        EXPECT_TRUE(FrameTestStyles(button, QUICK_LAUNCH_PARTY_BUTTON_STYLE));
        EXPECT_TRUE(FrameGetChild(button, PARTY_BUTTON_CHILD_FACE)) << "the face";
    }
    EXPECT_EQ(FrameGetNativeSize(party), (Vec2{53, 39}));
    EXPECT_EQ(FrameGetNativeSize(tournament), (Vec2{32, 32}));
    // Two buttons exist at this point but one listener is expected, so the tournament button must
    // not register for the party.
    EXPECT_EQ(m_portal.partyListeners.size(), 1u) << "the party button listens to the party";
    // Destroying the button has to take its listener out of the portal's list.
    FrameDestroy(party);
    Advance();
    EXPECT_TRUE(m_portal.partyListeners.empty());
}

TEST_F(QlPartyTest, TheFaceTakesClicksOnlyWithASignedInUser) {
    for (const bool signedIn : {true, false}) {
        SCOPED_TRACE(signedIn ? "signed in" : "no user");
        // Set before the button is made, so the face gets its first state from this user.
        m_portal.clientUser = signedIn ? &m_portal.own : nullptr;
        MakeButton();
        EXPECT_EQ(FrameIsEnabled(Face()), signedIn);
        FrameDestroy(m_button);
        Advance();
    }
}

// The button's centre is the tutorial hints' anchor while the button is
// enabled and shown; disabling the button disables the face too.
TEST_F(QlPartyTest, TheButtonPublishesItsCentreWhileEnabledAndShown) {
    MakeButton();
    // The centre of a button of 53 by 39 is 26.5 by 19.5 from its corner, turned into screen
    // coordinates.
    EXPECT_EQ(AnchorPointGet(PARTY_BUTTON_ANCHOR_POINT), FrameLocalToScreen(m_button, {53 / 2.0f, 39 / 2.0f}));
    EXPECT_EQ(AnchorPointGetFlags(PARTY_BUTTON_ANCHOR_POINT), uint32_t(ANCHOR_POINT_FLAG_USABLE));
    // Disables the button and not the face, to show that the face follows its parent and comes
    // back with it.
    FrameEnable(m_button, false);
    Advance();
    EXPECT_EQ(AnchorPointGetFlags(PARTY_BUTTON_ANCHOR_POINT), 0u);
    EXPECT_FALSE(FrameIsEnabled(Face()));
    FrameEnable(m_button, true);
    Advance();
    EXPECT_EQ(AnchorPointGetFlags(PARTY_BUTTON_ANCHOR_POINT), uint32_t(ANCHOR_POINT_FLAG_USABLE));
    EXPECT_TRUE(FrameIsEnabled(Face()));
    // Hiding is a second way to lose the anchor, tested with the button enabled.
    FrameShow(m_button, false);
    Advance();
    EXPECT_EQ(AnchorPointGetFlags(PARTY_BUTTON_ANCHOR_POINT), 0u);
    // Shown again first, so that the flags are set and the destruction is what clears them.
    FrameShow(m_button, true);
    Advance();
    FrameDestroy(m_button);
    Advance();
    EXPECT_EQ(AnchorPointGetFlags(PARTY_BUTTON_ANCHOR_POINT), 0u) << "a gone button is no anchor";
}

// The popup hangs 8 below the button, left edges aligned; while it is open
// the face is disabled, and it comes back when the popup goes.
TEST_F(QlPartyTest, TheClickOpensThePopupBelowTheButtonAndDisablesTheFace) {
    ASSERT_TRUE(OpenPopup());
    const Vec2 size = FrameGetSize(Dialog());
    EXPECT_GT(size.x, 0);
    // The dialog gets just the size its contents ask for.
    EXPECT_EQ(size, FrameGetNativeSize(Dialog()));
    const FrameRect rect = FrameGetRect(Dialog());
    const FrameRect button = FrameGetRect(m_button);
    EXPECT_FLOAT_EQ(rect.x0, button.x0);
    // Heights grow upwards, so the popup's upper edge is y1 and the button's lower edge is y0: a
    // button starting at 300 puts the popup's top at 292.
    EXPECT_FLOAT_EQ(rect.y1, button.y0 - PARTY_POPUP_GAP);
    EXPECT_FALSE(FrameIsEnabled(Face()));
    // The popup registers once with the portal and once with the squad; both lists have to be
    // empty again after it closes.
    EXPECT_EQ(m_portal.contextListeners.size(), 1u);
    EXPECT_EQ(m_portal.squadListeners.size(), 1u);
    // Destroys the page, as the popup does to itself, and not the dialog around it.
    FrameDestroy(Page());
    Advance();
    EXPECT_FALSE(Dialog()) << "the page takes its dialog with it";
    EXPECT_TRUE(FrameIsEnabled(Face()));
    EXPECT_TRUE(m_portal.contextListeners.empty());
    EXPECT_TRUE(m_portal.squadListeners.empty());
}

TEST_F(QlPartyTest, ThePopupOffersItsButtonsByThePlayersPlaceInTheParty) {
    struct Case {
        const char* what;
        bool party;
        uint32_t role;
        bool invite, join, leave;
    };
    // In the two invitee rows a party channel exists but the player has not joined yet: they may
    // leave, which is how they get out, but not invite.
    const Case cases[] = {
        {"no party", false, PORTAL_CHANNEL_ROLE_NONE, true, true, false},
        {"invited by the leader", true, PORTAL_CHANNEL_ROLE_INVITEE, false, false, true},
        {"asked to join", true, PORTAL_CHANNEL_ROLE_SELF_INVITEE, false, false, true},
        {"member", true, PORTAL_CHANNEL_ROLE_MEMBER, true, false, true},
        {"leader", true, PORTAL_CHANNEL_ROLE_LEADER, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_portal.party = c.party ? &m_party : nullptr;
        m_portal.partyRole = c.role;
        ASSERT_TRUE(OpenPopup());
        EXPECT_EQ(FrameIsEnabled(PopupChild(PARTY_POPUP_CHILD_INVITE)), c.invite);
        EXPECT_EQ(FrameIsEnabled(PopupChild(PARTY_POPUP_CHILD_JOIN)), c.join);
        EXPECT_EQ(FrameIsEnabled(PopupChild(PARTY_POPUP_CHILD_LEAVE)), c.leave);
        // Closed before the next case, because the buttons get their states when a popup is
        // created.
        FrameDestroy(Page());
        Advance();
    }
}

// Without a selection the line is empty and shows its hint; a click asks
// for nobody, closes the popup and shows the error response with its sound.
TEST_F(QlPartyTest, InviteOrJoinWithoutAnyNameShowsTheErrorResponse) {
    // The casts give the list one element type, which a braced list in a loop needs.
    for (const uint32_t code : {uint32_t(PARTY_POPUP_CHILD_INVITE), uint32_t(PARTY_POPUP_CHILD_JOIN)}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(OpenPopup());
        Click(PopupChild(code));
        // Nothing may reach the portal without a target.
        EXPECT_TRUE(m_portal.Take().empty());
        EXPECT_FALSE(Dialog()) << "the popup closed";
        EXPECT_TRUE(FrameGetChild(m_button, PARTY_BUTTON_CHILD_ERROR)) << "the error response";
        EXPECT_TRUE(Heard(PARTY_BUTTON_SOUND_NO_TARGET));
        // The face was disabled by the open popup and has to come back even when the request
        // failed.
        EXPECT_TRUE(FrameIsEnabled(Face()));
        // Cleared so that the sound of the Invite pass cannot satisfy the Join pass.
        m_sounds.m_sounds.clear();
    }
}

TEST_F(QlPartyTest, ATypedNameIsInvitedOrJoinedByItsScopedNameAndThePopupCloses) {
    struct Case {
        uint32_t button;
        const char16_t* typed;
        std::string request;
    };
    // No character is selected here, so the names go by text. The last case shows that a space
    // inside a name is kept.
    const Case cases[] = {
        {PARTY_POPUP_CHILD_INVITE, u"Brannoc", "InviteToParty kx2:Brannoc"},
        {PARTY_POPUP_CHILD_JOIN, u"Brannoc", "JoinParty kx2:Brannoc"},
        {PARTY_POPUP_CHILD_INVITE, u"Ann Smith", "InviteToParty kx2:Ann Smith"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        ASSERT_TRUE(OpenPopup());
        Type(c.typed);
        Click(PopupChild(c.button));
        // Compares the whole list, so a request sent twice would fail as well.
        EXPECT_EQ(m_portal.Take(), std::vector<std::string>{c.request});
        EXPECT_FALSE(Dialog());
        EXPECT_FALSE(FrameGetChild(m_button, PARTY_BUTTON_CHILD_ERROR));
    }
}

TEST_F(QlPartyTest, LeaveLeavesThePartyAndClosesThePopup) {
    // Leave is enabled by the party channel, so it has to be there before the popup opens.
    m_portal.party = &m_party;
    m_portal.partyRole = PORTAL_CHANNEL_ROLE_MEMBER;
    ASSERT_TRUE(OpenPopup());
    Click(PopupChild(PARTY_POPUP_CHILD_LEAVE));
    // Exactly one call, made on the channel itself; the portal's request list is not involved.
    EXPECT_EQ(m_party.leaves, 1u);
    EXPECT_FALSE(Dialog());
}

// Enter on an empty line closes the popup; on a name it invites while
// Invite is offered, and does nothing while it is not.
TEST_F(QlPartyTest, SubmittingTheNameInvitesOnlyWhileInviteIsOffered) {
    struct Case {
        const char* what;
        bool party;
        uint32_t role;
        const char16_t* typed;
        std::vector<std::string> requests;
        bool open;
    };
    // The last row has a name but a disabled Invite: Enter sends nothing and, unlike the other
    // three, leaves the popup open with the text in it.
    const Case cases[] = {
        {"empty line", false, PORTAL_CHANNEL_ROLE_NONE, u"", {}, false},
        {"a name, no party", false, PORTAL_CHANNEL_ROLE_NONE, u"Ann", {"InviteToParty kx2:Ann"}, false},
        {"a name, as leader", true, PORTAL_CHANNEL_ROLE_LEADER, u"Ann", {"InviteToParty kx2:Ann"}, false},
        {"a name, only invited", true, PORTAL_CHANNEL_ROLE_INVITEE, u"Ann", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_portal.party = c.party ? &m_party : nullptr;
        m_portal.partyRole = c.role;
        ASSERT_TRUE(OpenPopup());
        Type(c.typed);
        Submit();
        EXPECT_EQ(m_portal.Take(), c.requests);
        EXPECT_EQ(Dialog() != 0, c.open);
        // The case that stays open is closed by hand, or the next OpenPopup would click a disabled
        // face.
        if (Dialog()) {
            FrameDestroy(Dialog());
            Advance();
        }
    }
}

TEST_F(QlPartyTest, TheSquadPanelShowsTheStateAndFollowsTheSquad) {
    ASSERT_TRUE(OpenPopup());
    // Fetched once and used to the end: a refresh changes the text of this frame and does not make
    // a new one.
    const uint32_t status = Squad(SQUAD_PANEL_CHILD_STATUS);
    EXPECT_EQ(Coded(status), TextGetCoded(SQUAD_TEXT_NONE));
    // No controlled player is set up in this test, so the flag reads as false.
    EXPECT_FALSE(FrameIsEnabled(Squad(SQUAD_PANEL_CHILD_CREATE))) << "the player has no squad flag";
    EXPECT_FALSE(FrameIsEnabled(Squad(SQUAD_PANEL_CHILD_SECOND)));
    EXPECT_FALSE(FrameIsVisible(Squad(SQUAD_PANEL_CHILD_EMBLEM_LEFT)));

    // The portal's state changes first and the listeners hear of it after, because the panel reads
    // the portal while it is being notified.
    m_portal.squad = &m_squad;
    m_portal.SquadJoined();
    // The member text has the name nested in it, so the line is compared by its start and searched
    // for the name. No Advance comes before this: the text changes within the notification.
    EXPECT_TRUE(Coded(status).starts_with(TextGetCoded(SQUAD_TEXT_MEMBER)));
    EXPECT_NE(Coded(status).find(u"Wolves"), std::u16string::npos) << "the squad's name in the line";
    EXPECT_TRUE(FrameIsEnabled(Squad(SQUAD_PANEL_CHILD_SECOND)));
    EXPECT_FALSE(FrameIsVisible(Squad(SQUAD_PANEL_CHILD_EMBLEM_RIGHT)));

    // The same squad, now led by the player. The state goes from MEMBER to LEADER, which is enough
    // for the panel to refresh.
    m_portal.squadLeader = true;
    m_portal.SquadJoined();
    // The new look invalidates the layout; the emblems have their places after this step, before
    // the rectangles are read.
    Advance();
    EXPECT_EQ(Coded(status), TextGetCoded(SQUAD_TEXT_LEADER));
    EXPECT_TRUE(FrameIsVisible(Squad(SQUAD_PANEL_CHILD_EMBLEM_LEFT)));
    EXPECT_TRUE(FrameIsVisible(Squad(SQUAD_PANEL_CHILD_EMBLEM_RIGHT)));
    const uint32_t panel = PopupChild(PARTY_POPUP_CHILD_SQUAD);
    EXPECT_GE(FrameGetNativeSize(panel).x, SQUAD_PANEL_MIN_WIDTH);
    // The leader's row is at least an emblem high and stands on top of the button row.
    EXPECT_GE(FrameGetNativeSize(panel).y, SQUAD_PANEL_BUTTON.y + SQUAD_PANEL_EMBLEM_SIDE);
    // The emblems stand at the row's two ends.
    EXPECT_FLOAT_EQ(FrameGetRect(Squad(SQUAD_PANEL_CHILD_EMBLEM_LEFT)).x0, FrameGetRect(panel).x0);
    // The right emblem's right edge meets the panel's, as it is placed at the panel's width less
    // its own side.
    EXPECT_FLOAT_EQ(FrameGetRect(Squad(SQUAD_PANEL_CHILD_EMBLEM_RIGHT)).x1, FrameGetRect(panel).x1);
}

// Create is offered to a player with the squad flag outside a squad; in
// one the second button leaves it. Neither closes the popup.
TEST_F(QlPartyTest, TheSquadButtonsAskThePortal) {
    // The flag has to be set before the popup opens, since the panel reads it in its first refresh
    // and a later change of the flag alone does not cause another.
    ChCliTest::CChCliTestControlledPlayer player(11);
    CharClientContext()->GetControlledPlayer()->ReceivePlayerFlags(CharClient::PLAYER_FLAG_2);
    ASSERT_TRUE(OpenPopup());
    EXPECT_TRUE(FrameIsEnabled(Squad(SQUAD_PANEL_CHILD_CREATE)));
    Click(Squad(SQUAD_PANEL_CHILD_CREATE));
    EXPECT_EQ(m_portal.Take(), std::vector<std::string>{"RequestSquad"});
    // Closed and opened again, so that the second half starts with a new panel that finds the
    // squad by itself, without a notification.
    FrameDestroy(Dialog());
    Advance();

    m_portal.squad = &m_squad;
    ASSERT_TRUE(OpenPopup());
    EXPECT_FALSE(FrameIsEnabled(Squad(SQUAD_PANEL_CHILD_CREATE))) << "not while in a squad";
    // Clicks the disabled button on purpose: the list below holds LeaveSquad alone, so this click
    // must not have sent RequestSquad.
    Click(Squad(SQUAD_PANEL_CHILD_CREATE));
    Click(Squad(SQUAD_PANEL_CHILD_SECOND));
    EXPECT_EQ(m_portal.Take(), std::vector<std::string>{"LeaveSquad"});
    // Unlike Invite, Join and Leave, the squad buttons leave the popup open.
    EXPECT_TRUE(Dialog());
}

// One invitation opens its dialog; more open the hero window on the page
// of competitive play.
TEST_F(QlPartyTest, TheTournamentButtonOpensTheInvitationOrTheHeroWindow) {
    // A count the test can set stands in for the waiting invitations.
    class CInvites final : public ITournamentInvites {
    public:
        uint32_t GetIncomingInviteCount() override { return count; }
        uint32_t count = 0;
    } invites;
    struct Case {
        uint32_t count;
        bool shown;
        std::vector<std::string> calls;
        int32_t heroTab;
    };
    // With one invitation the last hero tab stays at 0; with two it changes to the competitive
    // page before the window opens on it.
    const Case cases[] = {
        {1, true, {"OpenDialog40"}, 0},
        {2, true, {"OpenHero"}, TOURNAMENT_HERO_PAGE},
    };
    // Two reasons for not showing are checked in turn: no context at all, and a context with a
    // count of 0.
    EXPECT_FALSE(QuickLaunchTournamentInviteShown()) << "without a tournament context";
    QuickLaunchSetTournamentInvites(&invites);
    EXPECT_FALSE(QuickLaunchTournamentInviteShown()) << "none waits";
    const uint32_t button = QuickLaunchCreateTournamentInviteButton(m_parent);
    FrameSetPosAndSize(button, {0, 0}, FrameGetNativeSize(button));
    Advance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        invites.count = c.count;
        // Put back to 0 for each case, so the value checked at the end was written by this click.
        PrefSetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB, 0);
        // Also cleared for each case, so the comparison covers the calls of one click.
        m_command.calls.clear();
        EXPECT_EQ(QuickLaunchTournamentInviteShown(), c.shown);
        Click(FrameGetChild(button, PARTY_BUTTON_CHILD_FACE));
        EXPECT_EQ(m_command.calls, c.calls);
        EXPECT_EQ(PrefGetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB), c.heroTab);
    }
}

}  // namespace
}  // namespace Ui::QuickLaunch
