/*
 * Drives the dialog creator, CDialogManager, against a bare scene frame and judges it by what
 * appears there: child frames, their rectangles, control messages, caught assertions and log
 * lines. The fixture makes the scene, and Bind constructs a creator, gives it a block of child
 * codes and lays out an area. Most tests replace the table's widgets with one stub that marks its
 * dialog open and records messages; the others keep the game's table to check real widgets or
 * refusals. File-wide statics connect the stub and the scene procedure to the running fixture, so
 * they must be reset with it.
 */
#include "Game/Ui/Scenes/ScnDialogManager.h"

#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Pvp/Cli/PvpCli.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/DialogManager/DialogManagerTestUtil.h"
#include "Game/Ui/Widgets/Contacts/CntContacts.h"
#include "Game/Ui/Widgets/Contacts/CntList.h"
#include "Game/Ui/Widgets/Contacts/CntTestUtil.h"
#include "Game/Ui/Widgets/Dialog/DlgTestUtil.h"
#include "Game/Ui/Widgets/EmblemDialog/EmblemDialogTestUtil.h"
#include "Game/Ui/Widgets/HintsDialog/HintsDialog.h"
#include "Game/Wvw/Cli/WvwCliContext.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

namespace {

using Ui::CDialogManager;
using Ui::DIALOGS;

// The child code of dialog 0: a dialog's frame is the scene's child 100 + id, so the hero window,
// dialog 15, is child 115. Dialog() and the test widget both convert with this base.
constexpr uint32_t kFirst = 100;
constexpr uint32_t kLayer = 7;
// Edges x0, y0, x1, y1: 1000 wide, 700 high, with its centre at (600, 400). The expected
// rectangles further down write that centre and these edges as plain numbers, so they change
// together.
constexpr FrameRect kArea = {100, 50, 1100, 750};

// The frame system makes the widgets, which hold no pointer to the fixture, so the scene's id
// reaches them through this variable. It has to follow m_scene whenever that frame is made anew.
uint32_t s_scnDialogTestScene = 0;
// Null except while a creator is bound. It must be cleared before the creator is destroyed, or a
// late key-down would reach a dead object.
CDialogManager* s_scnDialogTestManager = nullptr;
// What the test widgets were sent: dialog id, message id, first word.
struct ScnDialogTestMsg {
    uint32_t dialogId;
    uint32_t msgId;
    uint32_t word;
    bool operator==(const ScnDialogTestMsg&) const = default;
};
// Kept in order of arrival and compared whole, so an extra message fails a test as surely as a
// missing one. TearDown empties it for the next test.
std::vector<ScnDialogTestMsg> s_scnDialogTestMsgs;

// The widget of every dialog of the test table: it marks its id open for
// its life, as the game's widgets do (a second one of an open id marks
// nothing), and logs its control messages.
class CScnDialogTestWidget final : public TCtlInstance<CScnDialogTestWidget> {
public:
    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        // A widget is either the scene's own child or the page inside a dialog frame. In the
        // second case the dialog frame carries the code, so the parent is asked.
        const uint32_t holder = FrameGetParent(self) == s_scnDialogTestScene ? self : FrameGetParent(self);
        // Unsigned on purpose of the check below: child 115 gives 15, while a code under 100 wraps
        // to a huge number and fails the DIALOGS test.
        m_dialogId = FrameGetChildCode(holder) - kFirst;
        // The id is marked through m_base, whose destruction with the widget takes the mark away
        // again. Without the IsDialogOpen test, two widgets of one id, such as an old one wiping
        // out and its replacement, would both claim it.
        if (m_dialogId < DIALOGS && !UiDialogMgr()->IsDialogOpen(m_dialogId))
            m_base.emplace(m_dialogId);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        // A fixed, nonzero content size for the placement rules to work on. The tests read the
        // dialog's own size back instead of assuming 120 by 80, since a surrounding dialog frame
        // may add to it.
        msg->answer[0] = 120;
        msg->answer[1] = 80;
    }
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        // A message without a parameter is recorded as word 0; otherwise the parameter must point
        // to at least 32 readable bits.
        const uint32_t word = param ? *static_cast<const uint32_t*>(param) : 0;
        s_scnDialogTestMsgs.push_back({m_dialogId, hdr.msgId, word});
    }

private:
    uint32_t m_dialogId = 0;
    std::optional<Ui::CDialogBase> m_base;
};

// Not cleared between tests, so a test that reads it sets it to 0 first, after its own setup has
// been laid out.
uint32_t s_scnDialogTestLayouts = 0;

// The scene: hands its key-downs to the dialog creator and counts its
// layouts.
void ScnDialogTestSceneProc(const FrameMsgHdr* hdr, void* param, void* out) {
    // Key-downs that arrive before Bind or after the creator is gone are dropped here.
    if (hdr && hdr->msgId == FRAME_MSG_KEY_DOWN && s_scnDialogTestManager)
        s_scnDialogTestManager->OnKey(static_cast<const FrameKeyMsg*>(param)->key, 0);
    if (hdr && hdr->msgId == FRAME_MSG_SIZED)
        ++s_scnDialogTestLayouts;
    // Reached for handled messages too, so the default treatment of keys and sizes still takes
    // place.
    FrameDefProc(hdr, param, out);
}

// The game's table with a test widget for every dialog of the creator.
Ui::DialogTable ScnDialogTestTable() {
    // A copy, so that replacing the procedures leaves the game's table as it is for the tests that
    // bind it directly.
    Ui::DialogTable table = Ui::DialogManagerGameTable();
    const auto fill = [](Ui::DialogEntry& entry) {
        // Entries of kind NONE keep what they have: the stub goes just to dialogs the creator can
        // make.
        if (entry.kind != Ui::DIALOG_KIND_NONE)
            entry.proc = TCtlInstance<CScnDialogTestWidget>::FrameProc;
    };
    for (Ui::DialogEntry& entry : table.dialogs)
        fill(entry);
    // These two entries stand beside the dialogs array, so the loop above does not reach them.
    fill(table.bugReport);
    fill(table.webView);
    return table;
}

// Holds one scene frame and at most one creator for each test. A test picks its table by calling
// Bind or BindTest, or constructs creators itself when their lifetime is what it examines.
class ScnDialogManagerTest : public CContactsTestBase {
protected:
    void SetUp() override {
        CContactsTestBase::SetUp();
        m_scene = FrameCreate(m_parent, 0, 5, ScnDialogTestSceneProc, nullptr);
        FrameSetPosAndSize(m_scene, {0, 0}, m_screen);
        s_scnDialogTestScene = m_scene;
        Advance();
    }
    // The scene goes first, taking its dialogs along while the creator still exists. The static
    // pointer is cleared next, before the creator it refers to. The competitive-play and
    // world-versus-world states outlive a fixture, so they are put back for whichever test
    // follows.
    void TearDown() override {
        FrameDestroy(m_scene);
        s_scnDialogTestManager = nullptr;
        m_manager.reset();
        s_scnDialogTestMsgs.clear();
        PvpCliSetInPvp(false);
        WvwCliSetAvailable(false);
        // The widgets withdraw their marks as they are destroyed, so a bit left over here means a
        // dialog frame survived the scene.
        EXPECT_EQ(UiDialogMgr()->GetOpenMask(), 0u) << "a dialog outlived its scene";
        CContactsTestBase::TearDown();
    }
    // A creator bound to the test scene, over the table.
    CDialogManager& Bind(const Ui::DialogTable* table) {
        // emplace destroys an earlier creator before it constructs the new one. That order
        // matters, because two creators alive at once trip the registration assertion.
        m_manager.emplace(table);
        // The block is 64 codes, 100 to 163, which has to cover at least DIALOGS of them or Init
        // refuses it.
        m_manager->Init(m_scene, kFirst, kFirst + 64, kLayer);
        // Laid out before any request, since the openers place new dialogs within this area.
        m_manager->Layout(kArea);
        s_scnDialogTestManager = &*m_manager;
        return *m_manager;
    }
    CDialogManager& BindTest() { return Bind(&m_table); }
    // Gives 0 when no child has the code, which the tests read as "not open". Bug reports can
    // share a code, so they are told apart by frame id instead.
    uint32_t Dialog(uint32_t dialogId) const { return FrameGetChild(m_scene, kFirst + dialogId); }
    static FrameRect Rect(uint32_t frameId) {
        const Vec2 pos = FrameGetPosition(frameId);
        const Vec2 size = FrameGetSize(frameId);
        return {pos.x, pos.y, pos.x + size.x, pos.y + size.y};
    }
    // Long enough for every wipe to end.
    static void Settle() { AdvanceBy(3); }

    uint32_t m_scene = 0;
    // Declared before m_manager and therefore destroyed after it: the creator is given a pointer
    // to this table, not a copy.
    Ui::DialogTable m_table = ScnDialogTestTable();
    // Optional so that a test chooses when the creator begins and with which table, and TearDown
    // can end it after the scene.
    std::optional<CDialogManager> m_manager;
};

// Half a unit of slack, because centring an odd size gives a half: a width of 121 around 600
// starts at 539.5.
void ExpectRect(const FrameRect& actual, const FrameRect& expected) {
    EXPECT_NEAR(actual.x0, expected.x0, 0.5f);
    EXPECT_NEAR(actual.y0, expected.y0, 0.5f);
    EXPECT_NEAR(actual.x1, expected.x1, 0.5f);
    EXPECT_NEAR(actual.y1, expected.y1, 0.5f);
}

// Construction makes the creator the dialog manager's target; the end
// leaves none.
TEST_F(ScnDialogManagerTest, RegistersWithTheDialogManagerForItsLife) {
    {
        // A local creator instead of Bind, so that its destructor runs in the middle of the test.
        CDialogManager manager(&m_table);
        manager.Init(m_scene, kFirst, kFirst + 64, kLayer);
        {
            CAssertCatcher asserts;
            CDialogManager second(&m_table);
            // The condition wants exactly one of the old and new targets to be set: registering
            // needs no old one, unregistering passes no new one. With the first creator in place
            // both are set, and the second is refused.
            EXPECT_TRUE(asserts.Saw("(m_command || command) && !(m_command && command)"));
        }
        // Asked after the second creator's destructor has run, so this also shows that a refused
        // creator does not unregister the other one on its way out.
        EXPECT_TRUE(UiDialogMgr()->OpenHero()) << "the refused second left the first in place";
        // The hero window must be gone before the last check: while it is open the dialog manager
        // answers 1 for a blocked request, which would hide the 0 that stands for a missing
        // target.
        FrameDestroyChildren(m_scene);
    }
    // This 0 comes from the missing target, not from a blocked request.
    EXPECT_EQ(UiDialogMgr()->OpenHero(), 0u) << "no target after the creator went";
}

// A refused Init changes nothing; a request before Init is refused.
TEST_F(ScnDialogManagerTest, InitRefusesBadBlocksAndASecondCall) {
    struct Case {
        const char* name;
        uint32_t scene, first, term;
        const char* text;
    };
    // Each case breaks one condition and leaves the others sound; the short block is one code
    // below the DIALOGS it needs.
    const Case cases[] = {
        {"no scene", 0, kFirst, kFirst + 64, "sceneFrameId"},
        {"empty block", m_scene, kFirst, kFirst, "allocatedChildCodesFirst < allocatedChildCodesTerm"},
        {"short block", m_scene, kFirst, kFirst + DIALOGS - 1,
         "DIALOGS <= (allocatedChildCodesTerm - allocatedChildCodesFirst)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh creator for each case, destroyed at the end of the turn so that the next can
        // register.
        CDialogManager manager(&m_table);
        CAssertCatcher asserts;
        manager.Init(c.scene, c.first, c.term, kLayer);
        EXPECT_TRUE(asserts.Saw(c.text));
        asserts.Clear();
        // The refused Init left the scene id at 0, so the opener stops at its own assertion on
        // that id and makes nothing.
        EXPECT_EQ(manager.OpenHero(), 0u);
        EXPECT_TRUE(asserts.Saw("m_sceneFrameId"));
        EXPECT_FALSE(Dialog(Ui::DIALOG_ID_HERO));
    }
    CDialogManager& manager = BindTest();
    CAssertCatcher asserts;
    // The block of 64 codes is acceptable in itself, so what refuses this call is the scene that
    // is already set.
    manager.Init(m_parent, 0, 64, 0);
    EXPECT_TRUE(asserts.Saw("!m_sceneFrameId"));
    EXPECT_TRUE(manager.OpenHero());
    EXPECT_TRUE(Dialog(Ui::DIALOG_ID_HERO)) << "the first binding holds";
}

// The game's dialogs whose widgets the client does not have yet are
// refused with one line each, directly and through the dialog manager.
TEST_F(ScnDialogManagerTest, DialogsWithoutWidgetsAreRefusedWithOneLine) {
    // The game's own table, because the stub table would supply the very widgets whose absence is
    // tested.
    CDialogManager& manager = Bind(&Ui::DialogManagerGameTable());
    struct Case {
        const char* name;
        std::function<uint32_t()> call;
        const char16_t* line;
    };
    // The dialog id in each line shows which entry refused. Crafting appears twice to show that a
    // request through the dialog manager ends in the same refusal, with the same single line, as a
    // direct one.
    const Case cases[] = {
        {"through the manager", [] { return UiDialogMgr()->OpenCrafting(0); },
         u"Dialog 7 is not part of this client; the request is refused."},
        {"bug report", [&] { return manager.OpenPopup(); },
         u"Dialog 57 is not part of this client; the request is refused."},
        {"crafting", [&] { return manager.OpenCrafting(0); },
         u"Dialog 7 is not part of this client; the request is refused."},
        {"map notice", [&] { return manager.OpenNewMapMessage(); },
         u"Dialog 36 is not part of this client; the request is refused."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLogCatcher log;
        EXPECT_EQ(c.call(), 0u);
        // Compares the complete list of debug lines, so a repeated or additional line fails as
        // well.
        EXPECT_EQ(log.Texts(LOG_SEVERITY_DEBUG), std::vector<std::u16string>{c.line});
    }
    EXPECT_FALSE(FrameGetRelated(m_scene, FRAME_REL_FIRST_CHILD, 0)) << "nothing was made";
}

// The hints request opens the hints journal as dialog 16.
TEST_F(ScnDialogManagerTest, TheHintsRequestOpensTheJournal) {
    // Needs the game's table: the stub table would have replaced the journal's procedure that is
    // checked below.
    CDialogManager& manager = Bind(&Ui::DialogManagerGameTable());
    EXPECT_TRUE(manager.OpenHints());
    const uint32_t dialog = Dialog(HINTS_DIALOG_ID);
    ASSERT_TRUE(dialog);
    // The dialog frame is a shell around its page, so the class is looked for on the page.
    EXPECT_TRUE(FrameHasClass(CtlDialogGetPage(dialog), HintsDialogProc));
    EXPECT_TRUE(UiDialogMgr()->IsDialogOpen(HINTS_DIALOG_ID));
}

// What a second request does while the dialog is open, by the table's
// rule.
TEST_F(ScnDialogManagerTest, SecondRequestsFollowTheRule) {
    CDialogManager& manager = BindTest();
    // Only the address counts. It must not be null, because the guild bank refuses a null session
    // before any rule is applied.
    static const int s_session = 0;
    struct Case {
        const char* name;
        uint32_t dialogId;
        std::function<uint32_t()> open;
        bool sameFrame;      // the second answers the first frame
        bool secondMade;     // the second answers a frame
        bool firstSurvives;  // the first frame lives after both wipes
        const char* assertion;
    };
    // The requests go straight to the creator; through the dialog manager an open dialog would
    // block the second one and the rule would not be reached. For the toggle, the second request
    // answers the first frame although that frame is already closing, so sameFrame is true while
    // firstSurvives is false. Close only answers 0 and leaves no dialog.
    const Case cases[] = {
        {"assertion", 15, [&] { return manager.OpenHero(); }, false, false, true,
         "!FrameGetChild(m_sceneFrameId, childCode)"},
        {"kept", 29, [&] { return manager.OpenMail(); }, true, true, true, nullptr},
        {"replaced", 12, [&] { return manager.OpenGuildBank(&s_session); }, false, true, false, nullptr},
        {"old one closed", 38, [&] { return manager.OpenDialog38(); }, false, true, false, nullptr},
        {"toggle", 2, [&] { return manager.OpenWebDialog(nullptr); }, true, true, false, nullptr},
        {"close only", 50, [&] { return manager.OpenItemTransmutation(nullptr); }, false, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t first = c.open();
        ASSERT_TRUE(first);
        EXPECT_EQ(Dialog(c.dialogId), first);
        // Time passes between the two requests, so the second meets a dialog that already exists
        // and not one made in the same step.
        Advance();
        CAssertCatcher asserts;
        const uint32_t second = c.open();
        EXPECT_EQ(second == first, c.sameFrame);
        EXPECT_EQ(second != 0, c.secondMade);
        const std::vector<std::string> expected = c.assertion ? std::vector<std::string>{c.assertion}
                                                               : std::vector<std::string>{};
        EXPECT_EQ(asserts.Texts(), expected);
        // A closing dialog may still be wiping out, so its frame is judged after the wipes have
        // ended.
        Settle();
        EXPECT_EQ(FrameIsValid(first), c.firstSurvives);
        // Takes away what a case left open; a surviving dialog would turn the next request for its
        // id into a second one.
        FrameDestroyChildren(m_scene);
    }
}

// Through the dialog manager: an open dialog blocks its request, the
// toggle closes it (the hero window wipes out) and the mask follows.
TEST_F(ScnDialogManagerTest, ToggleThroughTheDialogManagerFollowsTheOpenMask) {
    BindTest();
    Ui::CDialogMgr* dialogs = UiDialogMgr();
    dialogs->ToggleHero();
    const uint32_t hero = Dialog(Ui::DIALOG_ID_HERO);
    ASSERT_TRUE(hero);
    EXPECT_TRUE(dialogs->IsDialogOpen(Ui::DIALOG_ID_HERO));
    CAssertCatcher asserts;
    // The 1 means "blocked" and is no frame id. That no assertion follows shows the request
    // stopped at the dialog manager: the creator's own rule for a second hero window is to assert.
    EXPECT_EQ(dialogs->OpenHero(), 1u) << "blocked while open";
    EXPECT_EQ(asserts.Count(), 0u);
    Settle();
    dialogs->ToggleHero();
    EXPECT_TRUE(FrameIsValid(hero)) << "it wipes out";
    Settle();
    EXPECT_FALSE(FrameIsValid(hero));
    EXPECT_FALSE(dialogs->IsDialogOpen(Ui::DIALOG_ID_HERO));
    dialogs->ToggleHero();
    EXPECT_TRUE(Dialog(Ui::DIALOG_ID_HERO)) << "and opens again";
}

// The hero window's key opens it on the equipment tab and closes it
// again, keeping the shown tab while it closes.
TEST_F(ScnDialogManagerTest, TheHeroWindowKeyToggles) {
    CDialogManager& manager = BindTest();
    // Starts on 3 so that the change to 0, the equipment tab, can be seen.
    PrefSetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB, 3);
    EXPECT_EQ(manager.OnKey(Ui::DIALOG_CONTROL_HERO_WINDOW, 0), 1u);
    const uint32_t hero = Dialog(Ui::DIALOG_ID_HERO);
    ASSERT_TRUE(hero);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB), 0);
    Settle();
    // A value the opening did not write. If the closing key stored the equipment tab again, the 4
    // would turn into 0.
    PrefSetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB, 4);
    manager.OnKey(Ui::DIALOG_CONTROL_HERO_WINDOW, 0);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB), 4);
    Settle();
    EXPECT_FALSE(FrameIsValid(hero));
}

// The same control opens the window and closes it. The frame is tested after Settle because a
// closing dialog may need time to wipe out.
TEST_F(ScnDialogManagerTest, TheContactsKeyToggles) {
    CDialogManager& manager = BindTest();
    EXPECT_EQ(manager.OnKey(Ui::DIALOG_CONTROL_CONTACTS, 0), 1u);
    const uint32_t contacts = Dialog(Ui::DIALOG_ID_CONTACTS);
    ASSERT_TRUE(contacts);
    Settle();
    manager.OnKey(Ui::DIALOG_CONTROL_CONTACTS, 0);
    Settle();
    EXPECT_FALSE(FrameIsValid(contacts));
}

// Where each rule puts a new dialog in the area (100, 50) - (1100, 750).
TEST_F(ScnDialogManagerTest, OpenersPlaceByTheRule) {
    CDialogManager& manager = BindTest();
    // Gives the openers that look at the player one who is in no guild; the guild invitation would
    // be refused to a guild member.
    CDialogMgrTestPlayer player(nullptr, 1);
    ChCliTest::CChCliTestControlled controlled(&player);
    const Vec2 anchor = {400, 300};
    AnchorPointSetPos(ANCHOR_POINT_LEAVE_BUTTON, anchor);
    // With a dialog of 120 by 80 this gives (540, 360) to (660, 440) around the area's centre
    // (600, 400).
    const auto centred = [](Vec2 s) {
        return FrameRect{600 - s.x / 2, 400 - s.y / 2, 600 + s.x / 2, 400 + s.y / 2};
    };
    struct Case {
        const char* name;
        std::function<uint32_t()> open;
        std::function<FrameRect(Vec2)> expected;
    };
    // The literals are measured from kArea. The invitation sits 30 inside x0 and 30 short of y1
    // (130 and 720). The right edges of kennel, transmutation and loot are 200, 100 and 150 short
    // of x1 (900, 1000 and 950), and loot starts 250 past y0, at 300. The leave button ignores the
    // area and takes the anchor point.
    const Case cases[] = {
        {"centred", [&] { return manager.OpenHero(); }, centred},
        {"centred, also before a layout", [&] { return manager.OpenInstanceBoundary(); }, centred},
        {"upper left", [&] { return manager.OpenGuildInvite(nullptr); },
         [](Vec2 s) { return FrameRect{130, 720 - s.y, 130 + s.x, 720}; }},
        {"left, centred", [&] { return manager.OpenDialog38(); },
         [](Vec2 s) { return FrameRect{100, 400 - s.y / 2, 100 + s.x, 400 + s.y / 2}; }},
        {"kennel", [&] { return manager.OpenKennel(); },
         [](Vec2 s) { return FrameRect{900 - s.x, 400 - s.y / 2, 900, 400 + s.y / 2}; }},
        {"transmutation", [&] { return manager.OpenItemTransmutation(nullptr); },
         [](Vec2 s) { return FrameRect{1000 - s.x, 400 - s.y / 2, 1000, 400 + s.y / 2}; }},
        {"loot", [&] { return manager.OpenLoot(nullptr); },
         [](Vec2 s) { return FrameRect{950 - s.x, 300, 950, 300 + s.y}; }},
        {"vendor", [&] { return manager.OpenVendor(); }, centred},
        {"leave button at anchor point 1", [&] { return manager.OpenInstanceLeaveButton(); },
         [&](Vec2 s) { return FrameRect{anchor.x, anchor.y, anchor.x + s.x, anchor.y + s.y}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t frame = c.open();
        ASSERT_TRUE(frame);
        Advance();
        // The expected rectangle is built from the dialog's actual natural size, so the check is
        // about position and does not depend on how large a dialog frame is.
        ExpectRect(Rect(frame), c.expected(FrameGetNativeSize(frame)));
        FrameDestroyChildren(m_scene);
    }
    // Shows that the layer handed to Init reaches a frame the creator makes.
    EXPECT_EQ(FrameGetLayer(manager.OpenInstanceLeaveButton()), int32_t(kLayer));
}

// Two bug reports share their code, each moved from the centre by its
// own offset below 75 each way.
TEST_F(ScnDialogManagerTest, BugReportsStackWithIndependentOffsets) {
    CDialogManager& manager = BindTest();
    // Both frames live under one child code, so the test has to keep the returned ids; a lookup by
    // code cannot tell them apart.
    const uint32_t first = manager.OpenPopup();
    const uint32_t second = manager.OpenPopup();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    Advance();
    EXPECT_EQ(FrameGetChildCode(first), kFirst + Ui::DIALOG_BUG_REPORT_OFFSET);
    EXPECT_EQ(FrameGetChildCode(second), kFirst + Ui::DIALOG_BUG_REPORT_OFFSET);
    const Vec2 size = FrameGetNativeSize(first);
    for (const uint32_t report : {first, second}) {
        // Subtracts the centred position to leave the offset alone. For a report of 120 by 80
        // centred at (540, 360), a position of (600, 350) means an offset of (60, -10). The range
        // includes -75 and excludes 75.
        const Vec2 offset = FrameGetPosition(report) - Vec2{600 - size.x / 2, 400 - size.y / 2};
        EXPECT_GE(offset.x, -75);
        EXPECT_LT(offset.x, 75);
        EXPECT_GE(offset.y, -75);
        EXPECT_LT(offset.y, 75);
    }
    // An offset shared by both reports would put them at the same x.
    EXPECT_NE(FrameGetPosition(first).x, FrameGetPosition(second).x);
}

// A layout replaces the area; the notices follow it, the loot window
// keeps its place at its natural size, an empty area is taken as it is.
TEST_F(ScnDialogManagerTest, LayoutMovesTheDialogsThatFollowIt) {
    CDialogManager& manager = BindTest();
    const uint32_t boundary = manager.OpenInstanceBoundary();
    const uint32_t loot = manager.OpenLoot(nullptr);
    const uint32_t leave = manager.OpenInstanceLeaveButton();
    Advance();
    // Moved and given a wrong size by hand, so that the layout has something to correct: the size
    // must return to the natural one while (10, 20) stays.
    FrameSetPosAndSize(loot, {10, 20}, {50, 50});
    // The leave button takes its place from this point at the next layout, not from the new area.
    AnchorPointSetPos(ANCHOR_POINT_LEAVE_BUTTON, {40, 60});
    // The new centre is (200, 100), so a dialog of 120 by 80 should cover (140, 60) to (260, 140).
    manager.Layout({0, 0, 400, 200});
    Advance();
    const Vec2 size = FrameGetNativeSize(boundary);
    ExpectRect(Rect(boundary), {200 - size.x / 2, 100 - size.y / 2, 200 + size.x / 2, 100 + size.y / 2});
    const Vec2 lootSize = FrameGetNativeSize(loot);
    ExpectRect(Rect(loot), {10, 20, 10 + lootSize.x, 20 + lootSize.y});
    EXPECT_EQ(FrameGetPosition(leave), (Vec2{40, 60}));
    // An area without size is stored like any other and must not close the dialogs laid out in it.
    manager.Layout({0, 0, 0, 0});
    EXPECT_EQ(manager.GetDialogArea().x1, 0);
    Advance();
    EXPECT_TRUE(FrameIsValid(boundary));
}

// A change of anchor point 1, and of no other, marks the scene's layout.
TEST_F(ScnDialogManagerTest, AnchorPointOneMarksTheSceneLayout) {
    AnchorPointAdvance();  // what earlier tests changed
    BindTest();
    Advance();
    // Set to 0 after the setup's own layouts have run, so the counts below belong to the anchor
    // changes alone.
    s_scnDialogTestLayouts = 0;
    // The counter-example: another anchor point goes through the same steps and must cause no
    // layout.
    AnchorPointSetPos(2, {1, 1});
    AnchorPointAdvance();
    Advance();
    EXPECT_EQ(s_scnDialogTestLayouts, 0u);
    AnchorPointSetPos(ANCHOR_POINT_LEAVE_BUTTON, {1, 1});
    // The change is passed on first and the frames advance afterwards; in the other order the
    // marked layout would not have run when the count is read.
    AnchorPointAdvance();
    Advance();
    EXPECT_EQ(s_scnDialogTestLayouts, 1u);
}

// Close requests: 34 is the root frame's, the wipe-in dialogs wipe out,
// the others are closed; bad ids and missing dialogs are refused.
TEST_F(ScnDialogManagerTest, CloseAndDestroyRequests) {
    CDialogManager& manager = BindTest();
    // One catcher for the whole test: the count stays 0 through the accepted requests, so the
    // final list holds the three refusals alone, in order.
    CAssertCatcher asserts;
    EXPECT_EQ(manager.CloseDialog(Ui::DIALOG_ID_OPTIONS), 0u);
    EXPECT_EQ(asserts.Count(), 0u) << "the options dialog is left alone";
    const uint32_t hero = manager.OpenHero();
    Settle();
    EXPECT_EQ(manager.CloseDialog(Ui::DIALOG_ID_HERO), 1u);
    EXPECT_TRUE(FrameIsValid(hero)) << "the hero window wipes out";
    Settle();
    EXPECT_FALSE(FrameIsValid(hero));
    const uint32_t soulbind = manager.OpenItemSoulbind(nullptr, 9, -1);
    EXPECT_EQ(manager.CloseDialog(Ui::DIALOG_ID_ITEM_SOULBIND), 1u);
    EXPECT_FALSE(FrameIsValid(soulbind)) << "a plain frame closes at once";
    const uint32_t mail = manager.OpenMail();
    // Destroying leaves no wipe to wait for, so the frame is checked straight away.
    EXPECT_EQ(manager.DestroyDialog(Ui::DIALOG_ID_MAIL), 1u);
    EXPECT_FALSE(FrameIsValid(mail));
    EXPECT_EQ(asserts.Count(), 0u);
    // DIALOGS is the first id past the end. 63 would still fit the block of 64 codes, which shows
    // that ids are checked against the number of dialogs and not against the block.
    EXPECT_EQ(manager.CloseDialog(DIALOGS), 0u);
    EXPECT_EQ(manager.DestroyDialog(63), 0u);
    // The id is valid but its dialog was destroyed above, so this request fails on the missing
    // frame.
    EXPECT_EQ(manager.CloseDialog(Ui::DIALOG_ID_MAIL), 0u);
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"dialog < DIALOGS", "dialog < DIALOGS", "frameId"}));
}

// Openers with more to do than make the dialog.
TEST_F(ScnDialogManagerTest, OpenersHandTheirDialogsWhatTheyNeed) {
    CDialogManager& manager = BindTest();
    CAssertCatcher asserts;
    // Any address that is not null will do, as the test widget ignores what it is created with.
    ItemClient::CItem* deck = reinterpret_cast<ItemClient::CItem*>(&manager);
    const uint32_t miniDeck = manager.OpenMiniDeck(deck);
    ASSERT_TRUE(miniDeck);
    // A null deck closes the open dialog and makes no new one, and it counts as a proper request:
    // no assertion has been recorded by the count check below.
    EXPECT_EQ(manager.OpenMiniDeck(nullptr), 0u);
    EXPECT_FALSE(FrameIsValid(miniDeck)) << "a null deck only destroys";
    EXPECT_FALSE(Dialog(Ui::DIALOG_ID_MINI_DECK));
    manager.OpenCompanionUnlocked(12);
    // The prompt is already open here, so the second companion is sent to the existing one. The
    // records read dialog 5, message 72, then the companion's number.
    manager.OpenCompanionUnlocked(13);
    EXPECT_EQ(s_scnDialogTestMsgs, (std::vector<ScnDialogTestMsg>{{5, 72, 12}, {5, 72, 13}}))
        << "one prompt, each companion sent";
    EXPECT_EQ(asserts.Count(), 0u);
    // From here on each request is refused with one assertion. The texts are compared as a full
    // list, so the order of these calls is the order expected there.
    EXPECT_EQ(manager.OpenGuildBank(nullptr), 0u);
    EXPECT_EQ(manager.OpenWaypointConfirmation(nullptr), 0u);
    EXPECT_EQ(manager.OpenPetRename(Ui::CHAR_KENNEL_RANGER_PET_EQUIP_SLOTS), 0u);
    EXPECT_EQ(manager.OpenPetRename(9), 0u);
    EXPECT_EQ(manager.OpenItemSoulbindDefault(nullptr), 0u);
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"bankSession", "poiDef",
                                                         "equipSlot != CHAR_KENNEL_RANGER_PET_EQUIP_SLOTS",
                                                         "equipSlot != CHAR_KENNEL_RANGER_PET_EQUIP_SLOTS",
                                                         "!\"OpenItemSoulbindDefault is the dialog manager's\""}));
    EXPECT_FALSE(Dialog(Ui::DIALOG_ID_GUILD_BANK));
    EXPECT_FALSE(Dialog(Ui::DIALOG_ID_WAYPOINT_CONFIRMATION));
    EXPECT_FALSE(Dialog(Ui::DIALOG_ID_PET_RENAME));
    EXPECT_TRUE(manager.OpenPetRename(3)) << "the last slot is the kennel's";
}

// The inventory window gets the controlled player: its side bar holds a
// bag slot per bag slot of that player's character's inventory.
TEST_F(ScnDialogManagerTest, TheInventoryWindowShowsTheControlledPlayersInventory) {
    // The side bar belongs to the real window, so the stub table would not do.
    CDialogManager& manager = Bind(&Ui::DialogManagerGameTable());
    DialogMgrTestLog listeners;
    CDialogMgrTestPlayer player(&listeners, 1);
    ChCliTest::CChCliTestControlled controlled(&player);
    ChCliTest::ChCliTestAdoptInventory(controlled.Get());
    ASSERT_TRUE(player.SetControlledCharacter(1));
    const uint32_t frame = manager.OpenInventory();
    ASSERT_NE(frame, 0u);
    // Entries count from 0: the last initial bag slot must be there and the index after it must
    // not, which pins the number of slots from both sides.
    EXPECT_NE(CtlDialogGetSidebarEntry(frame, CharClient::CHAR_INVENTORY_BAG_SLOTS_INITIAL - 1), 0u);
    EXPECT_EQ(CtlDialogGetSidebarEntry(frame, CharClient::CHAR_INVENTORY_BAG_SLOTS_INITIAL), 0u);
    // The window goes while the player and character it shows still exist; both are locals, and
    // TearDown would destroy the scene after they are gone.
    FrameDestroy(frame);
    // Locals are destroyed in reverse order, the character before the player, so the player lets
    // go of it first.
    player.ForgetCharacter(controlled.Get());
}

// The guild dialogs are not the demonstration's, and a player in a guild
// gets no invitation.
TEST_F(ScnDialogManagerTest, GuildDialogsFollowTheDemoFlagAndTheGuild) {
    CDialogManager& manager = BindTest();
    CDialogMgrTestPlayer player(nullptr, 1);
    ChCliTest::CChCliTestControlled controlled(&player);
    // A guid that is not all zero puts the player in a guild; the value-initialised one below
    // takes him out again.
    player.SetGuildGuid(CharClient::PlayerGuid{{0, 0, 0, 1}});
    EXPECT_EQ(manager.OpenGuildInvite(nullptr), 0u);
    player.SetGuildGuid(CharClient::PlayerGuid{});
    // The guild is cleared by now, so this refusal comes from the demonstration flag alone.
    SetArgs({"Kx2", "-demo"});
    EXPECT_EQ(manager.OpenGuildInvite(nullptr), 0u);
    EXPECT_EQ(manager.OpenGuild(), 0u);
    // Drops the flag again, and with the guild still empty both dialogs open.
    SetArgs({"Kx2"});
    EXPECT_TRUE(manager.OpenGuildInvite(nullptr));
    EXPECT_TRUE(manager.OpenGuild());
}

// A guest completion offer opens the prompt anew; without a quest that
// offers it the open prompt only goes.
TEST_F(ScnDialogManagerTest, GuestCompletionNeedsAQuestThatOffersIt) {
    CDialogManager& manager = BindTest();
    CDlgTestGuestQuest quest;
    CDlgTestGuestQuestScope source(&quest);
    const uint32_t first = manager.OpenGuestCompletion();
    ASSERT_NE(first, 0u);
    const uint32_t second = manager.OpenGuestCompletion();
    ASSERT_NE(second, 0u);
    // Checked with no time passing, so the old prompt has to be gone as soon as the new one is
    // returned.
    EXPECT_FALSE(FrameIsValid(first)) << "replaced";
    // Takes the offer away while the second prompt is still open, which leads the next request to
    // close it and make nothing.
    CDlgTestGuestQuestScope::Set(nullptr);
    // Created after the successful requests, so the line it sees belongs to the refused one.
    CLogCatcher log;
    EXPECT_EQ(manager.OpenGuestCompletion(), 0u);
    EXPECT_FALSE(FrameIsValid(second));
    EXPECT_EQ(Dialog(Ui::DIALOG_ID_GUEST_COMPLETION), 0u);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_DEBUG, u"No quest offers guest completion; the prompt is not shown."));
}

// The emblem editor opens only for a player whose guild the client knows;
// otherwise nothing is made.
TEST_F(ScnDialogManagerTest, TheEmblemEditorNeedsAKnownGuild) {
    CDialogManager& manager = BindTest();
    CDialogMgrTestPlayer player(nullptr, 1);
    ChCliTest::CChCliTestControlled controlled(&player);
    // A local source the emblem code is pointed at; the pointer must be taken back before this
    // function returns.
    CEmblemDialogTestSource source;
    EmblemDialogSourceSet(&source);
    source.guildState = EMBLEM_DIALOG_GUILD_NONE;
    EXPECT_EQ(manager.OpenEmblem(), 0u);
    EXPECT_FALSE(Dialog(Ui::DIALOG_ID_EMBLEM));
    // A known guild is enough, even when it has no emblem yet.
    source.guildState = EMBLEM_DIALOG_GUILD_NO_EMBLEM;
    const uint32_t editor = manager.OpenEmblem();
    EXPECT_TRUE(editor);
    EXPECT_EQ(editor, Dialog(Ui::DIALOG_ID_EMBLEM));
    // The editor goes before its source is withdrawn, so it cannot ask for guild data in between.
    FrameDestroyChildren(m_scene);
    EmblemDialogSourceSet(nullptr);
}

// The keys: what each control does, with the demonstration flag, the
// competitive-play and world-versus-world states and the hero page.
TEST_F(ScnDialogManagerTest, OnKeyOpensByControlAndState) {
    struct Case {
        const char* name;
        uint32_t control;
        bool demo, pvp, wvw;
        int32_t heroPage;
        uint32_t handled;
        int32_t opened;  // the dialog that opens, -1 none
    };
    // Handled and opened are separate answers. The guild key in the demonstration is handled (1)
    // yet opens nothing, whereas the score key there is left unhandled (0) unless world versus
    // world is available.
    const Case cases[] = {
        {"guild", 156, false, false, false, 0, 1, 14},
        {"guild in the demo", 156, true, false, false, 0, 1, -1},
        {"score", 161, false, false, false, 0, 1, 55},
        {"score in competitive play", 161, false, true, false, 0, 0, -1},
        {"score in the demo", 161, true, false, false, 0, 0, -1},
        {"score in the demo with world versus world", 161, true, false, true, 0, 1, 55},
        {"hero on its page", 163, false, false, false, 2, 1, 15},
        {"hero on another page", 163, false, false, false, 0, 1, 15},
        {"hero skills on its page", 180, false, false, false, 1, 1, 15},
        {"hero skills on another page", 180, false, false, false, 2, 1, 15},
        {"hero skills in the demo", 180, true, false, false, 0, 1, 15},
        {"hero window", 157, false, false, false, 4, 1, 15},
        {"hero window in the demo", 157, true, false, false, 2, 1, 15},
        {"kennel", 172, false, false, false, 0, 1, 27},
        {"inventory", 158, false, false, false, 0, 1, 24},
        {"inventory in the demo", 158, true, false, false, 0, 1, 24},
        {"another control", 140, false, false, false, 0, 0, -1},
    };
    CDialogManager& manager = BindTest();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetArgs(c.demo ? std::vector<const char*>{"Kx2", "-demo"} : std::vector<const char*>{"Kx2"});
        PvpCliSetInPvp(c.pvp);
        WvwCliSetAvailable(c.wvw);
        PrefSetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB, c.heroPage);
        EXPECT_EQ(manager.OnKey(c.control, 0), c.handled);
        // Looks at all the ids, so a second dialog opened by mistake fails too. An expected value
        // of -1 matches no id and therefore demands that none is open.
        for (uint32_t id = 0; id < DIALOGS; ++id) {
            EXPECT_EQ(Dialog(id) != 0, int32_t(id) == c.opened) << id;
        }
        // The stored page must end on 2 whether the case began on 2 or on 0. The two checks below
        // work the same way: control 180 ends on 1, and control 157 on 0 even from 4.
        if (c.control == 163) {
            EXPECT_EQ(PrefGetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB), 2);
        }
        if (c.control == 180) {
            EXPECT_EQ(PrefGetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB), 1) << "the window shows the skills tab";
        }
        if (c.control == 157) {
            EXPECT_EQ(PrefGetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB), 0) << "the window opens on the equipment tab";
        }
        FrameDestroyChildren(m_scene);
    }
}

// The keys reach the scene only in the gameplay scene; the guild and
// kennel keys not in the demonstration.
TEST_F(ScnDialogManagerTest, RegisteredKeysByTheSceneAndTheDemoFlag) {
    struct Case {
        const char* name;
        uint32_t scene;
        bool demo;
        uint32_t control;
        bool opens;
    };
    const Case cases[] = {
        {"kennel", VIEW_GAMEPLAY, false, 172, true},
        {"kennel in the demo", VIEW_GAMEPLAY, true, 172, false},
        {"hero in the demo", VIEW_GAMEPLAY, true, 163, true},
        {"hero skills in the demo", VIEW_GAMEPLAY, true, 180, true},
        {"hero window", VIEW_GAMEPLAY, false, 157, true},
        {"hero window at character select", VIEW_CHAR_SELECT, false, 157, false},
        {"inventory in the demo", VIEW_GAMEPLAY, true, 158, true},
        {"inventory at character select", VIEW_CHAR_SELECT, false, 158, false},
        {"hero at character select", VIEW_CHAR_SELECT, false, 163, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetArgs(c.demo ? std::vector<const char*>{"Kx2", "-demo"} : std::vector<const char*>{"Kx2"});
        SetScene(c.scene);
        // Bound and registered after the arguments and the scene are set, because which keys are
        // registered depends on both.
        CDialogManager& manager = BindTest();
        manager.RegisterKeys();
        // Takes the whole way through the frame system to the scene procedure and on to OnKey,
        // which the previous test calls directly.
        PressCode(c.control);
        EXPECT_EQ(FrameGetRelated(m_scene, FRAME_REL_FIRST_CHILD, 0) != 0, c.opens);
        FrameDestroyChildren(m_scene);
        // The same order as in TearDown: the pointer is cleared before its creator ends.
        s_scnDialogTestManager = nullptr;
        m_manager.reset();
        // A new scene frame for each turn, so that keys registered for one case cannot answer in
        // the next.
        FrameDestroy(m_scene);
        m_scene = FrameCreate(m_parent, 0, 5, ScnDialogTestSceneProc, nullptr);
        // Must follow the new frame. With the old id, a widget directly under the scene would take
        // the scene for a dialog shell, read the scene's code 5 as its own and mark no dialog
        // open.
        s_scnDialogTestScene = m_scene;
    }
}

// For the tests that build the game's real contacts window and game menu, which need the art the
// base fixture leaves out by default.
class ScnDialogManagerArtTest : public ScnDialogManagerTest {
protected:
    bool WantsArt() const override { return true; }
};

// The contacts window is dialog 6 of the game's table: kept on a second
// request, which may turn it to the looking-for-group tab.
TEST_F(ScnDialogManagerArtTest, ContactsOpenOnceAndTurnToTheLfgTab) {
    Bind(&Ui::DialogManagerGameTable());
    const uint32_t contacts = UiDialogMgr()->OpenContacts(0);
    ASSERT_TRUE(contacts);
    EXPECT_TRUE(UiDialogMgr()->IsDialogOpen(Ui::DIALOG_ID_CONTACTS));
    Advance();
    // Goes directly to the creator, since the dialog manager would block a request for an open
    // dialog and the tab would not turn.
    EXPECT_EQ(m_manager->OpenContacts(1), contacts);
    EXPECT_EQ(CtlDialogGetSelectedTab(contacts), Ui::Contacts::LIST_FILTER_LOOKING_FOR_GROUP);
    const uint32_t list = FrameGetChild(CtlDialogGetPage(contacts), Ui::Contacts::CONTACTS_CHILD_LIST);
    ASSERT_TRUE(list);
    // The selected tab and the list's filter are separate states, so the list itself is asked
    // whether it followed the tab.
    EXPECT_EQ(static_cast<Ui::Contacts::CList*>(CtlInstanceFromFrame<Ui::Contacts::IList>(list))->GetFilter(),
              Ui::Contacts::LIST_FILTER_LOOKING_FOR_GROUP);
    UiDialogMgr()->ToggleContacts();
    Settle();
    EXPECT_FALSE(FrameIsValid(contacts));
    EXPECT_FALSE(UiDialogMgr()->IsDialogOpen(Ui::DIALOG_ID_CONTACTS));
}

// The game menu is dialog 0 of the game's table: centred, toggled by the
// dialog manager, wiping out when it closes.
TEST_F(ScnDialogManagerArtTest, GameMenuOpensCentredAndWipesOut) {
    Bind(&Ui::DialogManagerGameTable());
    UiDialogMgr()->ToggleAccountDialog();
    const uint32_t menu = Dialog(Ui::DIALOG_ID_ACCOUNT);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(UiDialogMgr()->IsDialogOpen(Ui::DIALOG_ID_ACCOUNT));
    Advance();
    // The real menu decides its own size, so the size is read back and just the centre (600, 400)
    // is fixed.
    const Vec2 size = FrameGetSize(menu);
    ExpectRect(Rect(menu), {600 - size.x / 2, 400 - size.y / 2, 600 + size.x / 2, 400 + size.y / 2});
    // Lets the opening wipe end before the second toggle, so that what follows is the closing wipe
    // from a fully shown menu.
    Settle();
    UiDialogMgr()->ToggleAccountDialog();
    EXPECT_TRUE(FrameIsValid(menu)) << "it wipes out";
    Settle();
    EXPECT_FALSE(FrameIsValid(menu));
    EXPECT_FALSE(UiDialogMgr()->IsDialogOpen(Ui::DIALOG_ID_ACCOUNT));
}

}  // namespace
