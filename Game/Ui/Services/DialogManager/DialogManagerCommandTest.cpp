#include "Game/Ui/Services/DialogManager/DialogManagerTestUtil.h"

#include "Engine/Frame/FrameInt.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// Objects the requests carry; only their addresses matter.
ItemClient::CItem s_dialogCommandItem(1);
ItemClient::CItem s_dialogCommandUpgrade(2);
CDialogMgrTestGuild s_dialogCommandGuild;
const int s_dialogCommandPayload = 0;

// One plain request: what it asks of the target and the ids whose open
// dialog blocks it.
struct DialogRequestCase {
    std::string expected;
    std::function<uint32_t(Ui::CDialogMgr&)> call;
    std::vector<uint32_t> gate;
    const void* arg = nullptr;
};

const std::vector<DialogRequestCase>& DialogRequestCases() {
    using T = Ui::CDialogMgr;
    const void* item = &s_dialogCommandItem;
    const void* payload = &s_dialogCommandPayload;
    static const std::vector<DialogRequestCase> cases = {
        {"OpenAccountDialog", [](T& t) { return t.OpenAccountDialog(); }, {0, 53}},
        {"OpenAccountStorage", [](T& t) { return t.OpenAccountStorage(); }, {1, 53}},
        {"OpenPopup", [](T& t) { return t.OpenPopup(); }, {}},
        {"OpenCommerce", [](T& t) { return t.OpenCommerce(); }, {4, 53}},
        {"OpenCompanionUnlocked 12", [](T& t) { return t.OpenCompanionUnlocked(12); }, {}},
        {"OpenContacts 1", [](T& t) { return t.OpenContacts(1); }, {53}},
        {"OpenCrafting 3", [](T& t) { return t.OpenCrafting(3); }, {7, 53}},
        {"OpenEmblem", [](T& t) { return t.OpenEmblem(); }, {10, 53}},
        {"InventoryRequest", [](T& t) { return t.InventoryRequest(&s_dialogCommandItem); }, {}, item},
        {"OpenGuildBank", [](T& t) { return t.OpenGuildBank(&s_dialogCommandPayload); }, {12, 53}, payload},
        {"OpenGuildInvite", [](T& t) { return t.OpenGuildInvite(&s_dialogCommandGuild); }, {13, 53},
         &s_dialogCommandGuild},
        {"OpenGuild", [](T& t) { return t.OpenGuild(); }, {14, 53}},
        {"OpenHero", [](T& t) { return t.OpenHero(); }, {15, 53}},
        {"OpenHints", [](T& t) { return t.OpenHints(); }, {16, 53}},
        {"OpenInstanceBoundary", [](T& t) { return t.OpenInstanceBoundary(); }, {17, 20, 53}},
        {"OpenInstanceClosing", [](T& t) { return t.OpenInstanceClosing(); }, {18}},
        {"OpenInstanceJoin", [](T& t) { return t.OpenInstanceJoin(nullptr); }, {19, 53}},
        {"OpenInstanceKick", [](T& t) { return t.OpenInstanceKick(); }, {8, 20}},
        {"OpenInstanceLeaveButton", [](T& t) { return t.OpenInstanceLeaveButton(); }, {22, 53}},
        {"OpenInstancePending", [](T& t) { return t.OpenInstancePending(); }, {23}},
        {"OpenInventory", [](T& t) { return t.OpenInventory(); }, {24, 53}},
        {"OpenItemUpgrade",
         [](T& t) { return t.OpenItemUpgrade(&s_dialogCommandItem, &s_dialogCommandUpgrade); }, {26, 53}, item},
        {"OpenKennel", [](T& t) { return t.OpenKennel(); }, {27, 53}},
        {"OpenLoot", [](T& t) { return t.OpenLoot(nullptr); }, {28, 53}},
        {"OpenMail", [](T& t) { return t.OpenMail(); }, {29, 53}},
        {"OpenVorlaith", [](T& t) { return t.OpenVorlaith(); }, {33, 53}},
        {"OpenOverflow", [](T& t) { return t.OpenOverflow(); }, {35}},
        {"OpenNewMapMessage", [](T& t) { return t.OpenNewMapMessage(); }, {36}},
        {"OpenPetRename 2", [](T& t) { return t.OpenPetRename(2); }, {37, 53}},
        {"OpenDialog38", [](T& t) { return t.OpenDialog38(); }, {38, 53}},
        {"OpenGameBrowser", [](T& t) { return t.OpenGameBrowser(); }, {39, 53}},
        {"OpenDialog40", [](T& t) { return t.OpenDialog40(); }, {40, 53}},
        {"OpenLocker", [](T& t) { return t.OpenLocker(); }, {41, 53}},
        {"OpenGameBrowserPassword 5", [](T& t) { return t.OpenGameBrowserPassword(5); }, {42, 53}},
        {"OpenDialog43", [](T& t) { return t.OpenDialog43(); }, {43, 53}},
        {"OpenScoreboard", [](T& t) { return t.OpenScoreboard(); }, {44, 53}},
        {"OpenRedirectQueue", [](T& t) { return t.OpenRedirectQueue(); }, {}},
        {"OpenRedirectQueueReady", [](T& t) { return t.OpenRedirectQueueReady(); }, {}},
        {"OpenItemSoulbind 5 3", [](T& t) { return t.OpenItemSoulbind(&s_dialogCommandItem, 5, 3); }, {25}, item},
        {"OpenItemSoulbind 9 -1", [](T& t) { return t.OpenItemSoulbindDefault(&s_dialogCommandItem); }, {25},
         item},
        {"OpenMatchCountdown 4", [](T& t) { return t.OpenMatchCountdown(4); }, {49}},
        {"OpenItemTransmutation", [](T& t) { return t.OpenItemTransmutation(&s_dialogCommandItem); }, {50, 53},
         item},
        {"OpenVendor", [](T& t) { return t.OpenVendor(); }, {51, 53}},
        {"OpenWaypointConfirmation", [](T& t) { return t.OpenWaypointConfirmation(&s_dialogCommandPayload); },
         {}, payload},
        {"OpenWebDialog", [](T& t) { return t.OpenWebDialog(&s_dialogCommandPayload); }, {}, payload},
        {"OpenWebDialogDefault", [](T& t) { return t.OpenWebDialogDefault(); }, {}},
        {"OpenWvwObjectiveUpgrade", [](T& t) { return t.OpenWvwObjectiveUpgrade(); }, {}},
        {"OpenWvwGameScore", [](T& t) { return t.OpenWvwGameScore(); }, {}},
    };
    return cases;
}

// The broadcasts the root frame and the gameplay scene hear, and the
// world-map target that came with 0x10000030.
std::vector<uint32_t> s_dialogCommandBroadcasts;
std::optional<const void*> s_dialogCommandWorldMapTarget;

void DialogCommandTestRootProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId >= FRAME_MSG_EX) {
        s_dialogCommandBroadcasts.push_back(hdr->msgId);
        if (hdr->msgId == Ui::DIALOG_MGR_MSG_WORLD_MAP)
            s_dialogCommandWorldMapTarget = *static_cast<const void* const*>(param);
    }
    FrameDefProc(hdr, param, out);
}

class DialogMgrCommandTest : public DialogMgrTestBase {
protected:
    // A frame that hears the manager's broadcasts.
    void StartRootFrame() {
        FrameSystemStart(0);
        const uint32_t root = FrameCreate(0, 0, 0, DialogCommandTestRootProc, nullptr);
        for (const uint32_t msgId : {Ui::DIALOG_MGR_MSG_CLOSE_OPTIONS, Ui::DIALOG_MGR_MSG_OPEN_OPTIONS,
                                     Ui::DIALOG_MGR_MSG_TOGGLE_OPTIONS, Ui::DIALOG_MGR_MSG_WORLD_MAP})
            FrameRegisterMsg(root, msgId);
        s_dialogCommandBroadcasts.clear();
        s_dialogCommandWorldMapTarget.reset();
        m_frames = true;
    }
    void TearDown() override {
        if (m_frames)
            FrameSystemStop();
        DialogMgrTestBase::TearDown();
    }
    static std::vector<uint32_t> Broadcasts() { return std::exchange(s_dialogCommandBroadcasts, {}); }

    bool m_frames = false;
};

}  // namespace

// With no dialog open every request reaches the target with its arguments,
// and the target's answer comes back.
TEST_F(DialogMgrCommandTest, EveryRequestReachesTheTarget) {
    Install();
    for (const DialogRequestCase& request : DialogRequestCases()) {
        SCOPED_TRACE(request.expected);
        m_command.lastArg = nullptr;
        EXPECT_EQ(request.call(m_mgr), CDialogMgrTestCommand::ANSWER);
        EXPECT_EQ(m_command.Take(), std::vector<std::string>{request.expected});
        EXPECT_EQ(m_command.lastArg, request.arg);
    }
    EXPECT_EQ(m_command.lastUpgrade, &s_dialogCommandUpgrade);

    auto* commerce = reinterpret_cast<Ui::ICommerceDialogFrame*>(&m_command);
    auto* mail = reinterpret_cast<Ui::IMailDialogFrame*>(&m_contexts);
    m_command.commerce = commerce;
    m_command.mail = mail;
    EXPECT_EQ(m_mgr.GetCommerceDialog(), commerce);
    EXPECT_EQ(m_mgr.GetMailDialog(), mail);
    EXPECT_EQ(m_command.Take(), (std::vector<std::string>{"GetCommerceDialog", "GetMailDialog"}));
}

// Each open dialog id blocks exactly the requests of its gate: their own
// dialog and, for most, the world map; a blocked request answers 1 and
// reaches nobody. The ungated requests pass even over the world map.
TEST_F(DialogMgrCommandTest, AnOpenDialogBlocksExactlyTheRequestsItGates) {
    Install();
    for (uint32_t openId = 0; openId < 56; ++openId) {
        CDialogMgrTestDialog open(&m_mgr, openId);
        for (const DialogRequestCase& request : DialogRequestCases()) {
            SCOPED_TRACE(request.expected + " with dialog " + std::to_string(openId) + " open");
            const bool gated =
                std::find(request.gate.begin(), request.gate.end(), openId) != request.gate.end();
            EXPECT_EQ(request.call(m_mgr), gated ? 1u : CDialogMgrTestCommand::ANSWER);
            EXPECT_EQ(m_command.Take(), gated ? std::vector<std::string>{}
                                              : std::vector<std::string>{request.expected});
        }
    }
}

// Without a command target (no gameplay scene) requests are dropped and
// answer 0; the open mask still follows the dialogs, and the leave button
// is still wanted.
TEST_F(DialogMgrCommandTest, WithoutATargetRequestsAreDropped) {
    for (const DialogRequestCase& request : DialogRequestCases()) {
        SCOPED_TRACE(request.expected);
        EXPECT_EQ(request.call(m_mgr), 0u);
    }
    EXPECT_EQ(m_mgr.GetCommerceDialog(), nullptr);
    EXPECT_EQ(m_mgr.GetMailDialog(), nullptr);
    EXPECT_EQ(m_mgr.OpenMegaphone(nullptr), 0u);
    EXPECT_EQ(m_mgr.OpenMiniDeck(nullptr), 0u);
    EXPECT_EQ(m_mgr.OpenDialog8(), 0u);
    EXPECT_TRUE(m_mgr.IsLeaveButtonWanted());
    {
        CDialogMgrTestDialog open(&m_mgr, Ui::DIALOG_ID_HERO);
        EXPECT_TRUE(m_mgr.IsDialogOpen(Ui::DIALOG_ID_HERO));
        EXPECT_EQ(m_mgr.CloseDialog(Ui::DIALOG_ID_HERO), 0u);
        EXPECT_EQ(m_mgr.DestroyDialog(Ui::DIALOG_ID_HERO), 0u);
    }
    EXPECT_TRUE(m_command.Take().empty());
}

// A dialog opened through the manager blocks its own second request, so
// the creator never makes a second object of one id.
TEST_F(DialogMgrCommandTest, AnOpenDialogIsNeverAskedForTwice) {
    Install();
    m_command.makeDialogs = &m_mgr;
    EXPECT_EQ(m_mgr.OpenHero(), CDialogMgrTestCommand::ANSWER);
    EXPECT_EQ(m_mgr.OpenHero(), 1u);
    EXPECT_EQ(m_mgr.OpenInstanceKick(), CDialogMgrTestCommand::ANSWER);
    EXPECT_EQ(m_mgr.OpenInstanceKick(), 1u);
    EXPECT_EQ(m_command.Take(), (std::vector<std::string>{"OpenHero", "OpenInstanceKick"}));
    EXPECT_TRUE(m_mgr.IsDialogOpen(Ui::DIALOG_ID_HERO));
}

// The megaphone and the mini deck replace an open dialog of theirs: the
// old one is closed first (the megaphone through the manager, the deck
// straight at the target), and neither waits for the world map.
TEST_F(DialogMgrCommandTest, MegaphoneAndMiniDeckReplaceTheirOpenDialog) {
    Install();
    CDialogMgrTestDialog worldMap(&m_mgr, Ui::DIALOG_ID_WORLD_MAP);
    ItemClient::CItem* item = &s_dialogCommandItem;
    EXPECT_EQ(m_mgr.OpenMegaphone(item), CDialogMgrTestCommand::ANSWER);
    EXPECT_EQ(m_mgr.OpenMiniDeck(item), CDialogMgrTestCommand::ANSWER);
    EXPECT_EQ(m_command.Take(), (std::vector<std::string>{"OpenMegaphone", "OpenMiniDeck"}));
    {
        CDialogMgrTestDialog megaphone(&m_mgr, Ui::DIALOG_ID_MEGAPHONE);
        CDialogMgrTestDialog deck(&m_mgr, Ui::DIALOG_ID_MINI_DECK);
        EXPECT_EQ(m_mgr.OpenMegaphone(item), CDialogMgrTestCommand::ANSWER);
        EXPECT_EQ(m_mgr.OpenMiniDeck(item), CDialogMgrTestCommand::ANSWER);
    }
    EXPECT_EQ(m_command.Take(), (std::vector<std::string>{"CloseDialog 31", "OpenMegaphone", "CloseDialog 32",
                                                          "OpenMiniDeck"}));
    EXPECT_EQ(m_command.lastArg, item);
}

// Dialog 8 goes over the world map: the portal client's current object
// prepares itself, the world map gets a null target and gives way, then
// the request passes. An open dialog 8 blocks all of it.
TEST_F(DialogMgrCommandTest, Dialog8MakesTheWorldMapGiveWay) {
    StartRootFrame();
    Install();
    CDialogMgrTestObject object;
    m_contexts.portal.object = &object;
    EXPECT_EQ(m_mgr.OpenDialog8(), CDialogMgrTestCommand::ANSWER);
    EXPECT_EQ(object.prepared, 1u);
    EXPECT_TRUE(Broadcasts().empty()) << "no world map to give way";
    {
        CDialogMgrTestDialog worldMap(&m_mgr, Ui::DIALOG_ID_WORLD_MAP);
        EXPECT_EQ(m_mgr.OpenDialog8(), CDialogMgrTestCommand::ANSWER);
    }
    EXPECT_EQ(object.prepared, 2u);
    EXPECT_EQ(Broadcasts(), std::vector<uint32_t>{Ui::DIALOG_MGR_MSG_WORLD_MAP});
    ASSERT_TRUE(s_dialogCommandWorldMapTarget.has_value());
    EXPECT_EQ(*s_dialogCommandWorldMapTarget, nullptr);
    EXPECT_EQ(m_command.Take(), (std::vector<std::string>{"OpenDialog8", "OpenDialog8"}));
    {
        CDialogMgrTestDialog dialog8(&m_mgr, Ui::DIALOG_ID_8);
        CDialogMgrTestDialog worldMap(&m_mgr, Ui::DIALOG_ID_WORLD_MAP);
        EXPECT_EQ(m_mgr.OpenDialog8(), 1u);
    }
    m_contexts.portal.object = nullptr;
    EXPECT_EQ(m_mgr.OpenDialog8(), CDialogMgrTestCommand::ANSWER);
    EXPECT_EQ(object.prepared, 2u);
    EXPECT_TRUE(Broadcasts().empty());
    EXPECT_EQ(m_command.Take(), std::vector<std::string>{"OpenDialog8"});
}

// The options dialog belongs to the root frame: opening, closing and
// toggling are broadcasts, with or without a command target, and never
// reach the target. Opening gives way to an open options dialog or world
// map; closing a closed one sends nothing.
TEST_F(DialogMgrCommandTest, TheOptionsDialogIsTheRootFramesAffair) {
    StartRootFrame();
    for (const bool installed : {false, true}) {
        SCOPED_TRACE(installed ? "with a target" : "without a target");
        if (installed)
            Install();
        EXPECT_EQ(m_mgr.OpenOptions(), 0u);
        EXPECT_EQ(m_mgr.CloseDialog(Ui::DIALOG_ID_OPTIONS), 0u);
        m_mgr.ToggleOptions();
        EXPECT_EQ(Broadcasts(), (std::vector<uint32_t>{Ui::DIALOG_MGR_MSG_OPEN_OPTIONS,
                                                       Ui::DIALOG_MGR_MSG_TOGGLE_OPTIONS}));
        for (const uint32_t blocking : {Ui::DIALOG_ID_OPTIONS, Ui::DIALOG_ID_WORLD_MAP}) {
            CDialogMgrTestDialog open(&m_mgr, blocking);
            EXPECT_EQ(m_mgr.OpenOptions(), 1u);
            m_mgr.ToggleOptions();
        }
        EXPECT_EQ(Broadcasts(), (std::vector<uint32_t>{Ui::DIALOG_MGR_MSG_TOGGLE_OPTIONS,
                                                       Ui::DIALOG_MGR_MSG_TOGGLE_OPTIONS}));
        {
            CDialogMgrTestDialog options(&m_mgr, Ui::DIALOG_ID_OPTIONS);
            EXPECT_EQ(m_mgr.CloseDialog(Ui::DIALOG_ID_OPTIONS), 0u);
            EXPECT_EQ(Broadcasts(), std::vector<uint32_t>{Ui::DIALOG_MGR_MSG_CLOSE_OPTIONS});
        }
        EXPECT_TRUE(m_command.Take().empty());
    }
}

// Closing and destroying reach the target only for an open dialog; an id
// past the mask is refused by the dialog manager and sends nothing.
TEST_F(DialogMgrCommandTest, CloseAndDestroyReachOnlyOpenDialogs) {
    Install();
    struct Case {
        std::string name;
        std::function<uint32_t(Ui::CDialogMgr&, uint32_t)> call;
    };
    const Case cases[] = {
        {"CloseDialog", [](Ui::CDialogMgr& t, uint32_t id) { return t.CloseDialog(id); }},
        {"DestroyDialog", [](Ui::CDialogMgr& t, uint32_t id) { return t.DestroyDialog(id); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(m_mgr, Ui::DIALOG_ID_LOOT), 0u);
        EXPECT_TRUE(m_command.Take().empty()) << "a dialog that is not open was asked to close";
        {
            CDialogMgrTestDialog loot(&m_mgr, Ui::DIALOG_ID_LOOT);
            EXPECT_EQ(c.call(m_mgr, Ui::DIALOG_ID_LOOT), CDialogMgrTestCommand::ANSWER);
        }
        EXPECT_EQ(m_command.Take(), std::vector<std::string>{c.name + " 28"});
        CAssertCatcher catcher;
        EXPECT_EQ(c.call(m_mgr, Ui::DIALOG_ID_LIMIT), 0u);
        EXPECT_TRUE(catcher.Saw("dialogId < DIALOG_ID_LIMIT"));
        EXPECT_TRUE(m_command.Take().empty());
    }
}

// Every toggle closes its open dialog and opens it when closed, through
// the gated request; the guild roster is the guild dialog's toggle.
TEST_F(DialogMgrCommandTest, TogglesCloseAnOpenDialogAndOpenAClosedOne) {
    Install();
    using T = Ui::CDialogMgr;
    struct Case {
        std::function<void(T&)> toggle;
        uint32_t dialogId;
        std::string open;
    };
    const Case cases[] = {
        {[](T& t) { t.ToggleAccountDialog(); }, 0, "OpenAccountDialog"},
        {[](T& t) { t.ToggleCommerce(); }, 4, "OpenCommerce"},
        {[](T& t) { t.ToggleContacts(); }, 6, "OpenContacts 0"},
        {[](T& t) { t.ToggleEmblem(); }, 10, "OpenEmblem"},
        {[](T& t) { t.ToggleGuild(); }, 14, "OpenGuild"},
        {[](T& t) { t.ToggleGuildRoster(); }, 14, "OpenGuild"},
        {[](T& t) { t.ToggleHero(); }, 15, "OpenHero"},
        {[](T& t) { t.ToggleHints(); }, 16, "OpenHints"},
        {[](T& t) { t.ToggleInventory(); }, 24, "OpenInventory"},
        {[](T& t) { t.ToggleKennel(); }, 27, "OpenKennel"},
        {[](T& t) { t.ToggleMail(); }, 29, "OpenMail"},
        {[](T& t) { t.ToggleScoreboard(); }, 44, "OpenScoreboard"},
        {[](T& t) { t.ToggleWvwGameScore(); }, 55, "OpenWvwGameScore"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        c.toggle(m_mgr);
        EXPECT_EQ(m_command.Take(), std::vector<std::string>{c.open});
        {
            CDialogMgrTestDialog open(&m_mgr, c.dialogId);
            c.toggle(m_mgr);
        }
        EXPECT_EQ(m_command.Take(), std::vector<std::string>{"CloseDialog " + std::to_string(c.dialogId)});
        {
            CDialogMgrTestDialog worldMap(&m_mgr, Ui::DIALOG_ID_WORLD_MAP);
            c.toggle(m_mgr);
        }
        const bool passesWorldMap = c.dialogId == Ui::DIALOG_ID_WVW_GAME_SCORE;
        EXPECT_EQ(m_command.Take(), passesWorldMap ? std::vector<std::string>{c.open} : std::vector<std::string>{});
    }
}

// One target at a time: installing over a target, or removing none,
// asserts and changes nothing; the previous target comes back.
TEST_F(DialogMgrCommandTest, OneCommandTargetAtATime) {
    CDialogMgrTestCommand other;
    EXPECT_EQ(m_mgr.SetCommand(&m_command), nullptr);
    m_installed = true;
    {
        CAssertCatcher catcher;
        EXPECT_EQ(m_mgr.SetCommand(&other), &m_command);
        EXPECT_TRUE(catcher.Saw("(m_command || command) && !(m_command && command)"));
    }
    EXPECT_EQ(m_mgr.OpenHero(), CDialogMgrTestCommand::ANSWER);
    EXPECT_EQ(m_command.Take(), std::vector<std::string>{"OpenHero"});
    EXPECT_TRUE(other.Take().empty());
    EXPECT_EQ(m_mgr.SetCommand(nullptr), &m_command);
    m_installed = false;
    CAssertCatcher catcher;
    EXPECT_EQ(m_mgr.SetCommand(nullptr), nullptr);
    EXPECT_TRUE(catcher.Saw("(m_command || command) && !(m_command && command)"));
}

// The kick notice stands in for the boundary notice: opening it closes an
// open boundary notice, the boundary notice waits while it is open, and
// closing it brings the boundary notice back while the instance client
// still asks for it.
TEST_F(DialogMgrCommandTest, TheKickNoticeStandsInForTheBoundaryNotice) {
    Install();
    m_command.makeDialogs = &m_mgr;
    m_mgr.OnInstanceFlag3Set();
    ASSERT_TRUE(m_mgr.IsDialogOpen(Ui::DIALOG_ID_INSTANCE_BOUNDARY));
    m_mgr.OnInstanceFlag2Set();
    EXPECT_FALSE(m_mgr.IsDialogOpen(Ui::DIALOG_ID_INSTANCE_BOUNDARY));
    EXPECT_EQ(m_command.Take(), (std::vector<std::string>{"OpenInstanceBoundary", "OpenInstanceKick",
                                                          "CloseDialog 17"}));
    m_mgr.OnInstanceFlag3Set();
    EXPECT_TRUE(m_command.Take().empty());

    for (const bool wanted : {false, true}) {
        SCOPED_TRACE(wanted ? "boundary wanted" : "boundary not wanted");
        m_contexts.instance.bits[3] = wanted;
        m_mgr.OnInstanceFlag1Set();
        m_mgr.CloseDialog(Ui::DIALOG_ID_INSTANCE_KICK);
        EXPECT_EQ(m_mgr.IsDialogOpen(Ui::DIALOG_ID_INSTANCE_BOUNDARY), wanted);
        std::vector<std::string> expected = {"OpenInstanceKick", "CloseDialog 20"};
        if (wanted)
            expected.push_back("OpenInstanceBoundary");
        else
            expected.erase(expected.begin());
        EXPECT_EQ(m_command.Take(), expected);
    }
}

// The open mask's low word answers IsAnyDialogOpen: ids 32 and up never
// count there, while IsDialogOpen sees every id.
TEST_F(DialogMgrCommandTest, IsAnyDialogOpenSeesTheIdsBelow32Only) {
    struct Case {
        uint32_t openId;
        uint32_t mask;
        bool any;
    };
    const Case cases[] = {
        {0, 1u, true}, {31, 1u << 31, true}, {31, ~(1u << 31), false},
        {32, 0xFFFFFFFFu, false}, {53, 0xFFFFFFFFu, false}, {55, 1u << (55 - 32), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.openId);
        CDialogMgrTestDialog open(&m_mgr, c.openId);
        EXPECT_EQ(m_mgr.IsAnyDialogOpen(c.mask), c.any);
        EXPECT_TRUE(m_mgr.IsDialogOpen(c.openId));
    }
    EXPECT_FALSE(m_mgr.IsAnyDialogOpen(0xFFFFFFFFu));
}

// Listeners hear every opening and closing once, also when added twice.
TEST_F(DialogMgrCommandTest, ListenersHearEachDialogOnce) {
    struct CListener final : Ui::IDialogMgrNotify {
        void OnDialogOpened(uint32_t id) override { heard.push_back("open " + std::to_string(id)); }
        void OnDialogClosed(uint32_t id) override { heard.push_back("close " + std::to_string(id)); }
        std::vector<std::string> heard;
    } listener;
    m_mgr.AddNotify(&listener);
    m_mgr.AddNotify(&listener);
    {
        CDialogMgrTestDialog open(&m_mgr, Ui::DIALOG_ID_MAIL);
    }
    m_mgr.RemoveNotify(&listener);
    m_mgr.RemoveNotify(&listener);
    {
        CDialogMgrTestDialog open(&m_mgr, Ui::DIALOG_ID_MAIL);
    }
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"open 29", "close 29"}));
}

// Guest completion opens only for the local player's active quest once its
// guest completion is available; other calls assert and open nothing.
TEST_F(DialogMgrCommandTest, GuestCompletionNeedsTheLocalPlayersAvailableQuest) {
    Install();
    CDialogMgrTestPlayer player(&m_contexts.log, 1);
    CDialogMgrTestQuestMgr questMgr(&m_contexts.log);
    CDialogMgrTestQuest quest(&m_contexts.log, 1);
    {
        CAssertCatcher catcher;
        EXPECT_EQ(m_mgr.OpenGuestCompletion(), 0u);
        EXPECT_TRUE(catcher.Saw("activeQuest"));
    }
    m_contexts.charClient.player = &player;
    player.questMgr = &questMgr;
    questMgr.activeQuest = &quest;
    {
        CAssertCatcher catcher;
        EXPECT_EQ(m_mgr.OpenGuestCompletion(), 0u);
        EXPECT_TRUE(catcher.Saw("activeQuest->IsGuestCompletionAvailable()"));
    }
    EXPECT_TRUE(m_command.Take().empty());
    quest.guestCompletion = true;
    EXPECT_EQ(m_mgr.OpenGuestCompletion(), CDialogMgrTestCommand::ANSWER);
    EXPECT_EQ(m_command.Take(), std::vector<std::string>{"OpenGuestCompletion"});
}
