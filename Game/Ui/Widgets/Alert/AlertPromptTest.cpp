// The prompt contents: the level prompt's points line and button, the
// unlock prompt's texts, the close buttons, the closing when the alert
// leaves the context by any path, and the prompt tray's hand-over to the
// scene's prompt host.

#include "Game/Ui/Widgets/Alert/AlertPrompt.h"

#include "Engine/Controls/CtlBtn.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliGuildRecord.h"
#include "Game/Ui/Scenes/Gameplay/GpAnnouncement.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Widgets/Alert/AlertActions.h"
#include "Game/Ui/Widgets/Alert/AlertTray.h"
#include "Game/Ui/Widgets/Alert/AlertWidgetsTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <string>
#include <vector>

namespace {

// Fixture that opens a prompt content directly under the test parent, with no host in between, so
// a test sees only what the content itself does.
class AlertPromptTest : public CAlertWidgetsTest {
protected:
    // The alert filed and its content opened as the prompt host opens it.
    uint32_t Open(const Alert::IAlert& alert, FFrameProc proc) {
        // The alert is filed first because the content gets nothing but an id; one that finds no
        // alert for its id closes.
        AlertContextGet()->AddAlert(alert);
        uint32_t alertId = alert.GetId();
        // The parameter points at a local, so it is good only until Open returns.
        const uint32_t frame = FrameCreate(m_parent, GP_ANNOUNCEMENT_FRAME_STYLE, m_nextCode++, proc, &alertId);
        if (FrameIsValid(frame))
            FrameSetPosAndSize(frame, {50, 50}, FrameGetNativeSize(frame));
        // The frame may already have closed itself, so callers that need it check FrameIsValid on
        // the result.
        Advance();
        return frame;
    }
    // Sends the clicked notification from the button's own frame, so no mouse input or hit testing
    // takes part.
    static void Press(uint32_t frame, uint32_t button) { FrameNotify(FrameGetChild(frame, button), CTL_BTN_NOTIFY_CLICKED, 0, nullptr); }

    // Goes up with each Open, so two prompts open at once never share a child code. The tests' own
    // frames start at 40, which leaves room for twenty opens.
    uint32_t m_nextCode = 20;
};

TEST_F(AlertPromptTest, WithoutUnspentPointsTheLevelPromptHidesItsButtonAndShowsNoPoints) {
    const uint32_t prompt = Open(Alert::CAlertLevel(7, ALERT_GROUP_PROMPT), AlertContentsLevelProc);
    ASSERT_TRUE(FrameIsValid(prompt));
    // The coded texts are compared as their ids: 49298 is ALERT_TEXT_LEVEL_TITLE, and 49789 below
    // is ALERT_TEXT_EMPTY.
    EXPECT_EQ(Coded(FrameGetChild(prompt, ALERT_LEVEL_CHILD_TITLE)), "49298");
    EXPECT_EQ(Coded(FrameGetChild(prompt, ALERT_LEVEL_CHILD_POINTS)), "49789");
    EXPECT_FALSE(FrameIsShown(FrameGetChild(prompt, ALERT_LEVEL_CHILD_SPEND)));
    EXPECT_EQ(FrameGetNativeSize(prompt).x, ALERT_LEVEL_SIZE.x);
    // The anchor point lives as long as the prompt: usable while it is open, and not once the
    // frame is destroyed.
    EXPECT_TRUE(AnchorPointGetFlags(ALERT_ANCHOR_LEVEL_PROMPT) & ANCHOR_POINT_FLAG_USABLE);
    FrameDestroy(prompt);
    EXPECT_FALSE(AnchorPointGetFlags(ALERT_ANCHOR_LEVEL_PROMPT) & ANCHOR_POINT_FLAG_USABLE);
}

TEST_F(AlertPromptTest, ThePlayersTraitManagerMayGoBeforeTheLevelPrompt) {
    CharClient::CContext* characters = CharClientContext();
    // The player has to exist before the prompt opens, so that the content starts out with a
    // controlled player to lose.
    characters->SetControlledPlayer(characters->CreatePlayer(4, u"Alda", CharClient::PlayerGuid{}.bytes));
    const uint32_t prompt = Open(Alert::CAlertLevel(7, ALERT_GROUP_PROMPT), AlertContentsLevelProc);
    CAssertCatcher catcher;
    // The controlled player is cleared before the characters are destroyed, and the prompt stays
    // open through both steps. Neither may raise an assertion.
    characters->SetControlledPlayer(nullptr);
    characters->DestroyAll();
    EXPECT_EQ(catcher.Count(), 0u);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(prompt, ALERT_LEVEL_CHILD_SPEND)));
    FrameDestroy(prompt);
}

TEST_F(AlertPromptTest, RemovingTheAlertByAnyPathClosesItsPrompt) {
    const Alert::CAlertLevel level(7, ALERT_GROUP_PROMPT);
    const Alert::CAlertLevelUpUnlock unlock(194430, 194431, Alert::ALERT_KEY_NONE, Alert::ALERT_KEY_NONE);
    const uint32_t levelPrompt = Open(level, AlertContentsLevelProc);
    const uint32_t unlockPrompt = Open(unlock, AlertContentsLevelUpUnlockProc);
    ASSERT_TRUE(FrameIsValid(levelPrompt));
    ASSERT_TRUE(FrameIsValid(unlockPrompt));
    // Only the unlock goes, so the check on the level prompt shows that a content reacts to its
    // own alert's id and not to just any removal.
    AlertContextGet()->RemoveAlert(unlock.GetId());
    EXPECT_FALSE(FrameIsValid(unlockPrompt));
    EXPECT_TRUE(FrameIsValid(levelPrompt));
    // A newer level prompt replaces the older one in the context.
    AlertContextGet()->AddAlert(Alert::CAlertLevel(8, ALERT_GROUP_PROMPT));
    // Nobody removed level 7 by its id here; adding level 8 was enough to close its prompt.
    EXPECT_FALSE(FrameIsValid(levelPrompt));
}

TEST_F(AlertPromptTest, TheCloseButtonsDeclineTheirAlerts) {
    struct Case {
        FFrameProc proc;
        uint32_t close;
    } cases[] = {{AlertContentsLevelProc, ALERT_LEVEL_CHILD_CLOSE},
                 {AlertContentsLevelUpUnlockProc, ALERT_UNLOCK_CHILD_CLOSE}};
    for (const Case& c : cases) {
        const Alert::CAlertLevel level(3, ALERT_GROUP_PROMPT);
        const Alert::CAlertLevelUpUnlock unlock(194430, 194431, Alert::ALERT_KEY_NONE, Alert::ALERT_KEY_NONE);
        // Both alerts are built on every pass, but only the one that fits the proc is filed.
        const Alert::IAlert& alert = c.proc == AlertContentsLevelProc ? static_cast<const Alert::IAlert&>(level)
                                                                      : static_cast<const Alert::IAlert&>(unlock);
        const uint32_t prompt = Open(alert, c.proc);
        // Empties the sounds recorded so far, so that the check after the press sees the press
        // alone.
        m_sounds.Take();
        Press(prompt, c.close);
        EXPECT_FALSE(FrameIsValid(prompt));
        // Closing the frame is not enough: the alert must also have left the context, or it would
        // still be waiting.
        EXPECT_FALSE(Waiting(alert.GetId()));
        EXPECT_EQ(m_sounds.Take(), std::vector<uint32_t>{ALERT_SOUND_DECLINE});
    }
}

TEST_F(AlertPromptTest, TheUnlockPromptShowsItsTitleAndBody) {
    // Title and body get different ids, so a content that swapped the two would fail the checks.
    const uint32_t prompt = Open(Alert::CAlertLevelUpUnlock(194432, 194437, Alert::ALERT_KEY_NONE, Alert::ALERT_KEY_NONE),
                                 AlertContentsLevelUpUnlockProc);
    EXPECT_EQ(Coded(FrameGetChild(prompt, ALERT_UNLOCK_CHILD_TITLE)), "194432");
    EXPECT_EQ(Coded(FrameGetChild(prompt, ALERT_UNLOCK_CHILD_BODY)), "194437");
    EXPECT_NE(FrameGetChild(prompt, ALERT_UNLOCK_CHILD_IMAGE), 0u);
    EXPECT_EQ(FrameGetNativeSize(prompt).y, ALERT_UNLOCK_SIZE.y);
}

TEST_F(AlertPromptTest, APromptWhoseAlertIsGoneClosesAtOnce) {
    CAssertCatcher catcher;
    uint32_t missing = 999999;
    // Open is not used here because it would file the alert. The id 999999 belongs to none that
    // this test has added.
    const uint32_t frame = FrameCreate(m_parent, 0, 40, AlertContentsLevelProc, &missing);
    Advance();
    EXPECT_FALSE(FrameIsValid(frame));
    EXPECT_TRUE(catcher.Saw("alert"));
    // The assertion was expected and has been checked, so it is cleared from m_unexpected.
    m_unexpected.Clear();
}

// The prompt host of the test: the announcements it is asked for.
std::vector<GpAnnouncementMsg> s_promptTestAsked;
// Keeps a copy of each announcement message and stops there, so no prompt frame is opened. The
// list is a global because a plain frame proc has no object to hold it; the test clears it before
// use.
void PromptTestHostProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == GP_ANNOUNCEMENT_MSG_CUSTOM) {
        s_promptTestAsked.push_back(*static_cast<const GpAnnouncementMsg*>(param));
        return;
    }
    FrameDefProc(hdr, param, out);
}

TEST_F(AlertPromptTest, ThePromptTrayHandsEachPromptToTheHostAtItsAnchorPoint) {
    s_promptTestAsked.clear();
    AlertContextGet()->AddAlert(Alert::CAlertLevel(4, ALERT_GROUP_PROMPT));
    // The tray comes before the host: the waiting prompt goes at the first
    // advance.
    const uint32_t tray = FrameCreate(m_parent, ALERT_TRAY_STYLE, 42, TrayPromptProc, nullptr);
    FrameSetPosAndSize(tray, {350, 200}, {100, 50});
    const uint32_t host = FrameCreate(m_parent, 0, 41, PromptTestHostProc, nullptr);
    // The tray is given no host frame, so the host has to register for the message to be reached.
    FrameRegisterMsg(host, GP_ANNOUNCEMENT_MSG_CUSTOM);
    // The level alert has been waiting since before the tray was created, yet nothing is asked
    // until an advance.
    EXPECT_TRUE(s_promptTestAsked.empty());
    // One that comes before the first advance goes at once, and once.
    AlertContextGet()->AddAlert(Alert::CAlertLevelUpUnlock(194430, 194431, Alert::ALERT_KEY_NONE, Alert::ALERT_KEY_NONE));
    Advance();
    // The second advance would show a prompt handed over twice: the count must still be 2.
    Advance();
    ASSERT_EQ(s_promptTestAsked.size(), 2u);
    // The unlock comes first although it was filed second: it went as it was added, while the
    // level alert waited for the first advance.
    EXPECT_EQ(s_promptTestAsked[0].proc, AlertContentsLevelUpUnlockProc);
    EXPECT_EQ(s_promptTestAsked[1].proc, AlertContentsLevelProc);
    for (const GpAnnouncementMsg& msg : s_promptTestAsked) {
        EXPECT_EQ(msg.anchor, uint32_t(ALERT_ANCHOR_PROMPT_TRAY));
        EXPECT_EQ(msg.flags, uint32_t(ALERT_PROMPT_FLAGS));
    }
    // The tray's point: the middle of its lower edge.
    const FrameRect rect = FrameGetRect(tray);
    const Vec2 point = AnchorPointGet(ALERT_ANCHOR_PROMPT_TRAY);
    // The tray is 100 wide, so the point lies 50 in from its left edge.
    EXPECT_FLOAT_EQ(point.x, (rect.x0 + rect.x1) / 2);
    EXPECT_FLOAT_EQ(point.y, rect.y0);
    EXPECT_TRUE(AnchorPointGetFlags(ALERT_ANCHOR_PROMPT_TRAY) & ANCHOR_POINT_FLAG_USABLE);
    FrameDestroy(tray);
    EXPECT_FALSE(AnchorPointGetFlags(ALERT_ANCHOR_PROMPT_TRAY) & ANCHOR_POINT_FLAG_USABLE);
    CAssertCatcher catcher;
    // An error alert has no prompt content, so the lookup asserts and gives null.
    EXPECT_EQ(Ui::Alert::AlertContentProc(Alert::CAlertError(u"x")), nullptr);
    EXPECT_TRUE(catcher.Saw("No valid case for switch variable 'alert'"));
    m_unexpected.Clear();
}

// The gameplay scene's prompt host, as the scene runs it.
Ui::Gameplay::CAnnouncementQueue* s_promptTestQueue = nullptr;
// Offers child notifications and messages from FRAME_MSG_EX up to the queue first; whatever it
// does not take goes to the default proc. The null checks cover the time before the queue is set
// and after it is cleared, when the scene frame still gets messages.
void PromptTestSceneProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY && s_promptTestQueue &&
        s_promptTestQueue->OnChildNotify(*static_cast<const FrameNotifyMsg*>(param)))
        return;
    if (hdr->msgId >= FRAME_MSG_EX && s_promptTestQueue && s_promptTestQueue->OnControlMsg(*hdr, param, out))
        return;
    FrameDefProc(hdr, param, out);
}

TEST_F(AlertPromptTest, PromptsAtTheTraysPointShowOneAfterAnother) {
    const uint32_t scene = FrameCreate(m_parent, 0, 43, PromptTestSceneProc, nullptr);
    FrameSetPosAndSize(scene, {0, 0}, {1000, 700});
    Ui::Gameplay::CAnnouncementQueue host;
    // Set before OnCreate, so messages that reach the scene during the set-up already find the
    // queue.
    s_promptTestQueue = &host;
    host.OnCreate(scene, 1000, 2000, 500, 600);
    const uint32_t tray = FrameCreate(scene, ALERT_TRAY_STYLE, ALERT_TRAY_CHILD_PROMPT, TrayPromptProc, nullptr);
    FrameSetPosAndSize(tray, {450, 300}, {100, 50});
    Advance();
    const Alert::CAlertLevel level(4, ALERT_GROUP_PROMPT);
    const Alert::CAlertLevelUpUnlock unlock(194430, 194431, Alert::ALERT_KEY_NONE, Alert::ALERT_KEY_NONE);
    AlertContextGet()->AddAlert(level);
    AlertContextGet()->AddAlert(unlock);
    // There is no advance after the two AddAlert calls, so the hand-over must happen inside them.
    // Both prompts share the tray's anchor point and therefore one queue.
    ASSERT_EQ(host.GetAnchors().size(), 1u);
    EXPECT_EQ(host.GetAnchors()[0].anchor, uint32_t(ALERT_ANCHOR_PROMPT_TRAY));
    ASSERT_EQ(host.GetAnchors()[0].queue.size(), 2u);
    // Both frames are looked up now, since closing the first takes its entry out of the queue and
    // moves the second to index 0.
    const uint32_t first = FrameGetChild(scene, host.GetAnchors()[0].queue[0].childCode);
    const uint32_t second = FrameGetChild(scene, host.GetAnchors()[0].queue[1].childCode);
    EXPECT_TRUE(FrameIsShown(first));
    EXPECT_FALSE(FrameIsShown(second));
    // The level prompt's close button: it goes and the unlock shows.
    CAssertCatcher catcher;
    Press(first, ALERT_LEVEL_CHILD_CLOSE);
    EXPECT_FALSE(FrameIsValid(first));
    EXPECT_TRUE(FrameIsShown(second));
    EXPECT_EQ(host.GetAnchors()[0].queue.size(), 1u);
    // This time the alert is removed from the context without a button press, and the queue must
    // still notice. The anchor's record stays, with an empty queue.
    AlertContextGet()->RemoveAlert(unlock.GetId());
    EXPECT_FALSE(FrameIsValid(second));
    EXPECT_TRUE(host.GetAnchors()[0].queue.empty());
    EXPECT_EQ(catcher.Count(), 0u);
    FrameDestroy(tray);
    host.OnDestroy();
    // The queue is a local while the scene frame lives on, so the pointer must be cleared before
    // the test returns.
    s_promptTestQueue = nullptr;
}

}  // namespace
