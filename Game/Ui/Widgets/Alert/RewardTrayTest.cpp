// The reward tray: its frame queue's stack, display time and early close,
// the two mended faults (a code queued twice, a waiting child that
// vanishes), the panels' content by alert type (the achievement's with its
// rotations), their experience release, and the alert context's
// discoveries.

#include "Game/Ui/Widgets/Alert/RewardTray.h"

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Experience/Experience.h"
#include "Game/Ui/Widgets/Alert/AlertTray.h"
#include "Game/Ui/Widgets/Alert/AlertWidgetsTestUtil.h"
#include "Game/Ui/Widgets/Alert/FrameQueue.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Widgets/Alert/RewardAchievement.h"
#include "Game/Ui/Widgets/Alert/RewardBase.h"
#include "Game/Ui/Widgets/Alert/RewardContent.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchPoints.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"
#include "Tests/AssertCatcher.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using Ui::Alert::IFrameQueue;
using Ui::Alert::IFrameQueueNotify;

// The experience bar of the test: the releases it hears of.
class CRewardTestBar final : public Ui::IExperienceBarCallbacks {
public:
    // Accepts every amount in full and adds it up, so that bubbled tells how much was released
    // while changes tells how often the bar was notified.
    uint32_t AddBubble(const Vec2&, float, uint32_t amount) override {
        bubbled += amount;
        return amount;
    }
    void OnExperienceChanged(uint32_t) override { ++changes; }
    void OnLevelChanged(uint32_t) override {}
    uint32_t bubbled = 0;
    int changes = 0;
};

// The reward widgets' tests: the HUD's experience bar stands by, as in the
// game (a panel releases its experience into it).
class CRewardWidgetsTest : public CAlertWidgetsTest {
protected:
    void SetUp() override {
        CAlertWidgetsTest::SetUp();
        // A skip in the base's SetUp ends only that function, so it has to be asked for here
        // before anything is built on the base's state. m_character then stays null, which
        // TearDown goes by.
        if (IsSkipped())
            return;
        m_character = CharClientContext()->CreateCharacter(&m_agent);
        m_coreStats = m_character->CreateCoreStats();
        m_coreStats->SetBasics(CharClient::CoreStatsBasics{{}, 10, 10, 1});
        ASSERT_TRUE(m_character->NotifyCoreStatsCreated());
        ASSERT_TRUE(m_character->Finalize());
        CharClientContext()->SetControlledCharacter(m_character);
        ExperienceContextGet()->RegisterExperienceBar(&m_bar);
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the bar is unregistered first, and the context lets go of the
        // controlled character before that character is removed, so it is never left pointing at a
        // removed one. The base comes last, whether or not a character was made.
        if (m_character) {
            ExperienceContextGet()->UnregisterExperienceBar(&m_bar);
            CharClientContext()->SetControlledCharacter(nullptr);
            CharClientContext()->RemoveCharacter(m_character);
        }
        CAlertWidgetsTest::TearDown();
    }

    ChCliTest::CChCliTestAgent m_agent{12, CharClient::CHAR_KIND_MONSTER};
    CharClient::CCharacter* m_character = nullptr;
    CharClient::CCoreStats* m_coreStats = nullptr;
    CRewardTestBar m_bar;
};

class RewardTrayTest : public CRewardWidgetsTest {
protected:
    // Alerts revealed before this call get their panels too; the tests below reveal first and make
    // the tray afterwards. With 800 by 600 the tray gives its queue a width of 790.
    uint32_t MakeTray() {
        m_tray = FrameCreate(m_parent, ALERT_TRAY_STYLE, ALERT_TRAY_CHILD_REWARD, RewardTrayProc, nullptr);
        FrameSetPosAndSize(m_tray, {0, 0}, {800, 600});
        Advance();
        return m_tray;
    }
    uint32_t Queue() const { return FrameGetChild(m_tray, REWARD_TRAY_CHILD_QUEUE); }
    // Finds a panel by its alert's id, which is its child code in the queue; 0 once the panel is
    // gone.
    uint32_t Panel(uint32_t alertId) const { return FrameGetChild(Queue(), alertId); }
    // The panels' opacities, in the alerts' order (-1 for a panel gone).
    std::vector<float> Opacities(const std::vector<uint32_t>& ids) const {
        std::vector<float> opacities;
        for (uint32_t id : ids)
            opacities.push_back(Panel(id) ? FrameGetOpacity(Panel(id)) : -1);
        return opacities;
    }

    uint32_t m_tray = 0;
};

TEST_F(RewardTrayTest, FiveRewardsShowThreeStackedAndOnlyTheHeadCountsItsTime) {
    std::vector<uint32_t> ids;
    for (int i = 0; i < 5; ++i)
        ids.push_back(Reveal(ALERT_TEST_LANDMARK));
    MakeTray();
    AdvanceFor(0.6f);
    // All five panels exist from the start. The two that wait behind the visible three are held at
    // opacity 0 rather than created later.
    EXPECT_EQ(Opacities(ids), (std::vector<float>{1, 1, 1, 0, 0}));
    // Stacked upward from the queue's origin, right-aligned.
    const float queueWidth = FrameGetSize(Queue()).x;
    // The first panel stands at y 0, the second at one REWARD_HEIGHT, the third at two. Each one's
    // left edge is the queue's width less REWARD_WIDTH.
    for (int i = 0; i < 3; ++i) {
        const Vec2 at = FrameGetPosition(Panel(ids[i]));
        EXPECT_FLOAT_EQ(at.x, queueWidth - REWARD_WIDTH) << i;
        EXPECT_FLOAT_EQ(at.y, REWARD_HEIGHT * float(i)) << i;
    }
    // The head fades after its five seconds; the others have not counted.
    AdvanceFor(4.35f);
    // About 4.95 seconds have passed, just short of the head's five, so nothing may have begun to
    // fade yet.
    EXPECT_EQ(Opacities(ids), (std::vector<float>{1, 1, 1, 0, 0}));
    // Drops the sounds made so far, so that the next Take holds only those of the change of head.
    m_sounds.Take();
    AdvanceFor(1.2f);
    EXPECT_EQ(Panel(ids[0]), 0u);
    EXPECT_FALSE(Waiting(ids[0]));
    EXPECT_EQ(m_sounds.Take(), std::vector<uint32_t>({9, 12}));  // declined; the fourth shows
    EXPECT_GT(FrameGetOpacity(Panel(ids[3])), 0.0f);
    // More than six seconds have passed since the second panel was shown. Had it counted from its
    // own showing it would be gone by now, so its alert still waiting proves that its time starts
    // when it becomes the head.
    EXPECT_TRUE(Waiting(ids[1]));
    // The second is the head now and moves down into its place.
    AdvanceFor(3.0f);
    // The move is smoothed and nears its target gradually, hence a tolerance instead of an exact
    // 0.
    EXPECT_NEAR(FrameGetPosition(Panel(ids[1])).y, 0.0f, 0.5f);
    EXPECT_FLOAT_EQ(FrameGetOpacity(Panel(ids[1])), 1.0f);
    // Six seconds after the check above, the second panel has used up its own five and its fade,
    // while the third, head only since then, is still there.
    AdvanceFor(3.0f);
    EXPECT_EQ(Panel(ids[1]), 0u);
    EXPECT_NE(Panel(ids[2]), 0u);
}

TEST_F(RewardTrayTest, APressClosesThePanelAtOnceDeclinesItsAlertOnceAndTheNextCounts) {
    const uint32_t first = Reveal(ALERT_TEST_LANDMARK);
    const uint32_t second = Reveal(ALERT_TEST_SHRINE);
    MakeTray();
    AdvanceFor(1.0f);
    // Clears the sounds of the panels' showing, so that the single 9 expected below can only come
    // from the click.
    m_sounds.Take();
    const FrameRect rect = FrameGetRect(Panel(first));
    Click({(rect.x0 + rect.x1) / 2, (rect.y0 + rect.y1) / 2});
    EXPECT_EQ(Panel(first), 0u);
    EXPECT_FALSE(Waiting(first));
    // Exactly one decline sound: a close that declined the alert both directly and through the
    // queue's removal would be heard twice.
    EXPECT_EQ(m_sounds.Take(), std::vector<uint32_t>{9});
    // The second panel was visible for a second before the click, yet is fully opaque 4.9 seconds
    // after it. Had that first second counted, it would stand at 5.9 and be fading or gone.
    AdvanceFor(4.9f);
    EXPECT_FLOAT_EQ(FrameGetOpacity(Panel(second)), 1.0f);
    // Brings the second panel to 5.6 seconds as head, past its display time and its fade.
    AdvanceFor(0.7f);
    EXPECT_EQ(Panel(second), 0u);
    EXPECT_FALSE(Waiting(second));
}

TEST_F(RewardTrayTest, ATrayThatGoesLeavesItsRewardsInTheContext) {
    const uint32_t first = Reveal(ALERT_TEST_LANDMARK);
    const uint32_t waiting = Reveal(ALERT_TEST_SHRINE);
    MakeTray();
    m_sounds.Take();
    // Destroying the tray takes the queue and its panels along, but this must not count as the
    // player's dismissal: both alerts stay in the context and no decline is heard.
    FrameDestroy(m_tray);
    EXPECT_TRUE(Waiting(first));
    EXPECT_TRUE(Waiting(waiting));
    EXPECT_TRUE(m_sounds.Take().empty());
}

// A test owner of a queue: writes down what it is told.
class CQueueTestOwner final : public IFrameQueueNotify {
public:
    // Both callbacks write into one list, so a test can compare the order of removals and showings
    // and not just their number.
    void OnFrameRemoved(uint32_t code) override { told.push_back("removed " + std::to_string(code)); }
    void OnFrameShown(uint32_t code) override { told.push_back("shown " + std::to_string(code)); }
    std::vector<std::string> told;
};

// The smallest child a queue can stack: it answers the native size with 100 by 20 and leaves the
// rest to the default procedure. The tests read the queue's native height in steps of this 20.
void QueueTestChildProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_GET_NATIVE_SIZE) {
        float* answer = static_cast<FrameNativeSizeMsg*>(param)->answer;
        answer[0] = 100;
        answer[1] = 20;
        return;
    }
    FrameDefProc(hdr, param, out);
}

class FrameQueueTest : public CRewardWidgetsTest {
protected:
    // Sets no display, move or fade time, so these tests run on the queue's own defaults, unlike
    // the tray, which sets all three. The owner is a fixture member and therefore still exists
    // when TearDown runs.
    IFrameQueue* MakeQueue() {
        m_queue = FrameCreate(m_parent, FRAME_STYLE_NOTIFY, 5, FrameQueueProc, static_cast<IFrameQueueNotify*>(&m_owner));
        FrameSetPosAndSize(m_queue, {0, 0}, {300, 200});
        return CtlInstanceFromFrame<IFrameQueue>(m_queue);
    }

    CQueueTestOwner m_owner;
    uint32_t m_queue = 0;
};

TEST_F(FrameQueueTest, ACodeAlreadyQueuedIsNotQueuedAgain) {
    IFrameQueue* queue = MakeQueue();
    ASSERT_NE(queue->Push(7, QueueTestChildProc, 0), 0u);
    {
        CAssertCatcher catcher;
        EXPECT_EQ(queue->Push(7, QueueTestChildProc, 0), 0u);
        EXPECT_TRUE(catcher.Saw("!GetChildFrame(id)"));
    }
    m_unexpected.Clear();
    // The height of one child. A second entry left behind by the refused push would make it 40.
    EXPECT_EQ(FrameGetNativeSize(m_queue).y, 20.0f);
    queue->Remove(7, true);
    // One showing and one removal for two pushes: the refused push told the owner nothing.
    EXPECT_EQ(m_owner.told, (std::vector<std::string>{"shown 7", "removed 7"}));
    // Once gone, the code may come again.
    EXPECT_NE(queue->Push(7, QueueTestChildProc, 0), 0u);
}

TEST_F(FrameQueueTest, AWaitingChildThatVanishesLeavesTheQueue) {
    IFrameQueue* queue = MakeQueue();
    // The first three are shown at once; 4 and 5 wait behind them.
    for (uint32_t code = 1; code <= 5; ++code)
        queue->Push(code, QueueTestChildProc, 0);
    CAssertCatcher catcher;
    // Destroys the waiting child directly instead of through Remove, which accepts only shown
    // entries. The queue has to notice the loss by itself and still tell its owner.
    FrameDestroy(queue->GetFrame(4));
    EXPECT_EQ(m_owner.told.back(), "removed 4");
    // Removing 1 frees a place for the next waiting entry. That must be 5, since 4 is gone; a
    // stale entry for 4 would take the place and 5 would not be shown after "removed 1".
    for (uint32_t code = 1; code <= 3; ++code)
        queue->Remove(code, true);
    // The fifth moved up to the head: shown, gliding to the origin, and it
    // counts.
    EXPECT_EQ(m_owner.told, (std::vector<std::string>{"shown 1", "shown 2", "shown 3", "removed 4", "removed 1",
                                                      "shown 5", "removed 2", "removed 3"}));
    // Only 5 is left, so the queue measures a single child.
    EXPECT_EQ(FrameGetNativeSize(m_queue).y, 20.0f);
    AdvanceFor(2.0f);
    EXPECT_NEAR(FrameGetPosition(queue->GetFrame(5)).y, 0.0f, 0.5f);
    // 5.7 seconds after 5 became the head it has been displayed, faded and removed without any
    // call from the test, so its time did run.
    AdvanceFor(3.7f);
    EXPECT_EQ(queue->GetFrame(5), 0u);
    EXPECT_EQ(m_owner.told.back(), "removed 5");
    // The catcher was set before the child was destroyed, so this covers the whole course: neither
    // the loss of a waiting child nor the later removals may raise an assert.
    EXPECT_EQ(catcher.Count(), 0u);
}

TEST_F(FrameQueueTest, RemovingAnEntryThatIsNotShownIsRefused) {
    IFrameQueue* queue = MakeQueue();
    // With one visible place, 1 is shown at index 0 and 2 waits at index 1. Removing 2 then fails
    // the queue's condition, as 1 < 1 is false.
    queue->SetVisibleCount(1);
    queue->Push(1, QueueTestChildProc, 0);
    queue->Push(2, QueueTestChildProc, 0);
    CAssertCatcher catcher;
    queue->Remove(2, true);
    EXPECT_TRUE(catcher.Saw("index < m_visibleCount && childFrameId"));
    m_unexpected.Clear();
    // The refused call must leave the entry where it was, so that it can still be shown later.
    EXPECT_NE(queue->GetFrame(2), 0u);
}

// A panel in a queue of its own, given the alert and started.
class RewardPanelTest : public CRewardWidgetsTest {
protected:
    // Does by hand what the tray does for an alert. The queue gets no owner, so nobody else would
    // start the panel, and nobody declines the alert when the queue goes. The caller destroys
    // m_queue before the next call, because each queue is made with child code 5 of the same
    // parent.
    uint32_t MakePanel(const Alert::IAlert& alert) {
        AlertContextGet()->AddAlert(alert);
        m_queue = FrameCreate(m_parent, 0, 5, FrameQueueProc, nullptr);
        FrameSetPosAndSize(m_queue, {0, 0}, {400, 300});
        IFrameQueue* queue = CtlInstanceFromFrame<IFrameQueue>(m_queue);
        const uint32_t panel = queue->Push(alert.GetId(), RewardBaseProc, 0);
        Ui::Alert::IRewardBase* reward = CtlInstanceFromFrame<Ui::Alert::IRewardBase>(panel);
        // Hands over the alert found in the context and not the argument, which may be a temporary
        // that ends with the caller's statement while the panel lives on.
        reward->SetAlert(AlertContextGet()->FindAlert(alert.GetId()));
        reward->Start();
        Advance();
        return panel;
    }
    static std::string Title(uint32_t panel) { return Coded(FrameGetChild(panel, REWARD_CHILD_TITLE)); }
    static std::string Count(uint32_t panel) { return Coded(FrameGetChild(panel, REWARD_CHILD_COUNT)); }
    static std::u16string Icon(uint32_t panel) {
        const char16_t* name =
            CtlInstanceFromFrame<Ui::ISimpleImageFrame>(FrameGetChild(panel, REWARD_CHILD_ICON))->GetImageName();
        // An icon without an image has a null name, from which no string may be built; it compares
        // as empty instead.
        return name ? name : u"";
    }
    // Returns a copy of the name, since the temporary it is read from ends with this statement.
    static std::u16string Art(uint32_t fileId) { return CUiArtName(fileId).Get(); }

    uint32_t m_queue = 0;
};

TEST_F(RewardPanelTest, APointOfInterestShowsItsNameIconAndTheCompletionOfItsKind) {
    // The two kinds get different numbers, so a panel that read the other kind's pair would show a
    // wrong count and not pass by chance.
    s_alertTestCounts.pairs[MAP_COMPLETION_POI_LANDMARKS] = {3, 7};
    s_alertTestCounts.pairs[MAP_COMPLETION_POI_SHRINES] = {1, 4};
    struct Case {
        uint32_t poi;
        uint32_t icon;
        std::string count;
        uint32_t reason;
    } cases[] = {
        {ALERT_TEST_LANDMARK, REWARD_ART_LANDMARK, "46678(n1=3,n2=7)", 8},
        {ALERT_TEST_SHRINE, REWARD_ART_SHRINE, "46678(n1=1,n2=4)", 13},
        // A map that does not track its progress shows no completion.
        {ALERT_TEST_PLAIN_LANDMARK, REWARD_ART_LANDMARK, "", 8},
    };
    for (const Case& c : cases) {
        const Alert::CAlertRevealPoi alert(Poi(c.poi), u"Alda");
        const uint32_t panel = MakePanel(alert);
        const uint32_t content = FrameGetChild(panel, REWARD_CHILD_CONTENT);
        ASSERT_NE(content, 0u) << c.poi;
        // The title's text id is the point's id plus 6000: the shrine, 31, gives 6031. The name
        // handed to the alert fills its l1.
        EXPECT_EQ(Title(panel), std::to_string(c.poi + 6000) + "(l1='Alda')") << c.poi;
        EXPECT_EQ(Icon(panel), Art(c.icon)) << c.poi;
        EXPECT_EQ(Count(panel), c.count) << c.poi;
        // The completion child is shown exactly when there is a count to go with it, so the
        // untracked map must hide it as well as leave the count line empty.
        EXPECT_EQ(FrameIsShown(FrameGetChild(content, REWARD_POI_CHILD_COMPLETION)), !c.count.empty()) << c.poi;
        // The reason ties a gain of experience to its panel: 8 for a landmark and 13 for a shrine,
        // the value the shrine's experience test passes to SetExperience.
        EXPECT_EQ(Ui::Alert::RewardExperienceReason(alert), c.reason) << c.poi;
        FrameDestroy(m_queue);
    }
}

TEST_F(RewardPanelTest, ASkillChallengeAndATaskShowTheirTitlesIconsAndCompletion) {
    s_alertTestCounts.pairs[MAP_COMPLETION_SKILL_CHALLENGES] = {2, 5};
    // The tasks' pair has a total of 3, so the empty count expected of the task below cannot come
    // from a total of 0; it comes from there being no current map.
    s_alertTestCounts.pairs[MAP_COMPLETION_TASKS] = {1, 3};
    const Content::IMapDef* tracked = CnContextGet()->GetMap(ALERT_TEST_MAP_TRACKED);
    const Content::IMapDef* plain = CnContextGet()->GetMap(ALERT_TEST_MAP_PLAIN);
    struct Case {
        // A reference lets alerts of different classes share one table. The temporaries live as
        // long as cases only because Case is an aggregate initialized with braces; a constructor
        // would end them with the declaration and leave the references dangling.
        const Alert::IAlert& alert;
        std::string title;
        uint32_t icon;
        std::string count;
        uint32_t reason;
    } cases[] = {
        {Alert::CAlertSkillChallenge(4, tracked), "319609", REWARD_ART_SKILL_CHALLENGE, "46678(n1=2,n2=5)", 11},
        {Alert::CAlertSkillChallenge(4, plain), "319609", REWARD_ART_SKILL_CHALLENGE, "", 11},
        // The task counts the current map's tasks: without one, no count.
        {Alert::CAlertTask(CnContextGet()->GetTaskSubRegionCommon(ALERT_TEST_TASK)), "6040", REWARD_ART_TASK, "", 12},
    };
    for (const Case& c : cases) {
        const uint32_t panel = MakePanel(c.alert);
        EXPECT_EQ(Title(panel), c.title);
        EXPECT_EQ(Icon(panel), Art(c.icon));
        EXPECT_EQ(Count(panel), c.count);
        EXPECT_EQ(Ui::Alert::RewardExperienceReason(c.alert), c.reason);
        FrameDestroy(m_queue);
    }
}

TEST_F(RewardPanelTest, AGloryAwardForTheKillStreakShowsItsTextOfTheTables) {
    struct Case {
        uint32_t reason;
        std::string title;
    } cases[] = {{0, "135674"}, {1, "135673"}, {2, "135675"}, {3, "135676"}};
    // The titles do not follow the order of the reasons (0 gives 135674, 1 gives 135673), so they
    // need a table or switch and cannot be computed from the reason. The awards carry an amount of
    // 0, for which the amount child stays hidden.
    for (const Case& c : cases) {
        const uint32_t panel = MakePanel(Alert::CAlertPvpGloryAward(c.reason, 0, 0));
        EXPECT_EQ(Title(panel), c.title) << c.reason;
        EXPECT_EQ(Icon(panel), Art(REWARD_ART_GLORY));
        const uint32_t content = FrameGetChild(panel, REWARD_CHILD_CONTENT);
        EXPECT_FALSE(FrameIsShown(FrameGetChild(content, REWARD_GLORY_CHILD_AMOUNT)));
        FrameDestroy(m_queue);
    }
    CAssertCatcher catcher;
    // 4 is the first reason past the known ones. It is asserted and leaves the title empty, but
    // the amount of 25 is still shown: the two do not depend on each other.
    const uint32_t panel = MakePanel(Alert::CAlertPvpGloryAward(4, 0, 25));
    EXPECT_TRUE(catcher.Saw("No valid case for switch variable 'reason'"));
    m_unexpected.Clear();
    EXPECT_EQ(Title(panel), "");
    EXPECT_TRUE(FrameIsShown(FrameGetChild(FrameGetChild(panel, REWARD_CHILD_CONTENT), REWARD_GLORY_CHILD_AMOUNT)));
}

TEST_F(RewardPanelTest, TheIconPopsInOverItsTimeAndThePanelMeasures272By64) {
    const uint32_t panel = MakePanel(Alert::CAlertRevealPoi(Poi(ALERT_TEST_LANDMARK), u"Alda"));
    const uint32_t icon = FrameGetChild(panel, REWARD_CHILD_ICON);
    EXPECT_NE(FrameGetChild(panel, REWARD_CHILD_ATTENTION), 0u);
    // MakePanel has advanced once after Start, so the pop has only just begun and the icon is
    // still almost transparent.
    EXPECT_LT(FrameGetOpacity(icon), 0.05f);
    AdvanceFor(0.3f);
    EXPECT_GT(FrameGetOpacity(icon), 0.05f);
    EXPECT_LT(FrameGetOpacity(icon), 1.0f);
    // 0.7 seconds in all, by which the pop is over; the check before it, at 0.3, catches an icon
    // that appears in one jump.
    AdvanceFor(0.4f);
    EXPECT_FLOAT_EQ(FrameGetOpacity(icon), 1.0f);
    const Vec2 size = FrameGetNativeSize(panel);
    EXPECT_EQ(size.x, REWARD_WIDTH);
    EXPECT_EQ(size.y, REWARD_HEIGHT);
    // The curves are checked at one end each: the scale starts at nearly double size, and the
    // opacity has reached full when the pop is done.
    EXPECT_NEAR(Ui::Alert::RewardPopScale(0), 1.99f, 1e-5f);
    EXPECT_NEAR(Ui::Alert::RewardPopOpacity(1), 1.0f, 1e-5f);
}

TEST_F(RewardPanelTest, AShrineReleasesTheExperienceHeldBackForItWhenItsPopEnds) {
    const Alert::CAlertRevealPoi alert(Poi(ALERT_TEST_SHRINE), u"Alda");
    // Takes MakePanel's steps one by one, because the experience has to be gained after the alert
    // and the queue exist and before the panel does.
    AlertContextGet()->AddAlert(alert);
    m_queue = FrameCreate(m_parent, 0, 5, FrameQueueProc, nullptr);
    FrameSetPosAndSize(m_queue, {0, 0}, {400, 300});
    // The queue holds the shrine's gain back until the panel lets it go.
    m_coreStats->SetExperience(m_coreStats->GetExperience() + 400, 0, 13);
    // Counted after the gain, so that only notifications from the panel's release make a
    // difference below.
    const int before = m_bar.changes;
    const uint32_t panel = CtlInstanceFromFrame<IFrameQueue>(m_queue)->Push(alert.GetId(), RewardBaseProc, 0);
    Ui::Alert::IRewardBase* reward = CtlInstanceFromFrame<Ui::Alert::IRewardBase>(panel);
    reward->SetAlert(AlertContextGet()->FindAlert(alert.GetId()));
    reward->Start();
    // Half a second falls within the pop and 0.7 after it. The bar must hear nothing at the first
    // and exactly one change at the second, with the whole 400 in its bubble.
    AdvanceFor(0.5f);
    EXPECT_EQ(m_bar.changes, before);
    AdvanceFor(0.2f);
    EXPECT_EQ(m_bar.changes, before + 1);
    EXPECT_EQ(m_bar.bubbled, 400u);
    // More time after the pop must not release the same gain again.
    AdvanceFor(0.5f);
    EXPECT_EQ(m_bar.changes, before + 1);
}

TEST_F(RewardPanelTest, TheAlertContextFilesSkillChallengesAndKnownTasks) {
    Alert::CContext* context = AlertContextGet();
    const Content::IMapDef* tracked = CnContextGet()->GetMap(ALERT_TEST_MAP_TRACKED);
    context->OnSkillChallengeCompleted(6, tracked);
    context->OnSubRegionCompleted(nullptr, ALERT_TEST_TASK);
    // No task in the content has the id 999, so this call files nothing and the count below stays
    // at 2.
    context->OnSubRegionCompleted(nullptr, 999);
    ASSERT_EQ(context->GetAlertCount(ALERT_GROUP_REWARD), 2u);
    // Alerts stand in their group in the order they were filed: the challenge at index 0, the task
    // at 1.
    const Alert::IAlertSkillChallenge* challenge = context->GetAlert(ALERT_GROUP_REWARD, 0)->AsSkillChallenge();
    ASSERT_NE(challenge, nullptr);
    EXPECT_EQ(challenge->GetChallengeId(), 6u);
    EXPECT_EQ(challenge->GetMap(), tracked);
    const Alert::IAlertTask* task = context->GetAlert(ALERT_GROUP_REWARD, 1)->AsTask();
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->GetTask(), CnContextGet()->GetTaskSubRegionCommon(ALERT_TEST_TASK));
}

TEST_F(RewardPanelTest, TheAlertContextFilesADiscoveryWithItsFlagForTheControlledPlayer) {
    Alert::CContext* context = AlertContextGet();
    // The same shrine twice, first with the flag 0 and then with 1: only the second call may file
    // an alert, so the filter goes by the flag and not by the point.
    context->OnPointOfInterestRevealed(Poi(ALERT_TEST_SHRINE), 0);
    EXPECT_EQ(context->GetAlertCount(ALERT_GROUP_REWARD), 0u);
    context->OnPointOfInterestRevealed(Poi(ALERT_TEST_SHRINE), 1);
    ASSERT_EQ(context->GetAlertCount(ALERT_GROUP_REWARD), 1u);
    const Alert::IAlertRevealPoi* reveal = context->GetAlert(ALERT_GROUP_REWARD, 0)->AsRevealPoi();
    ASSERT_NE(reveal, nullptr);
    EXPECT_EQ(reveal->GetPointOfInterest(), Poi(ALERT_TEST_SHRINE));
    EXPECT_EQ(ErrorTestRender(reveal->GetText()), "6031(l1='Player')");
}

// Achievements of the rotations and others, the controlled player's with
// its kill count: 50 (tiers of 5 and 10 points) in the daily set, 51
// (tiers of 0 points) in the monthly set, 52 (3 points) and 53 (no tiers)
// in neither; names 7050 to 7053. The daily set also lists 53.
class RewardAchievementTest : public RewardPanelTest {
protected:
    // Keeps the common alert content and adds the achievements to it, with one more document for
    // each rotation. All achievements draw on the progress Kills, whose id 1 is the one SetKills
    // writes to.
    ContentPackSource TestContent() const override {
        const char16_t* const namespaces[] = {u"Kx2.Common", u"Kx2.Common.Achievement.Daily",
                                              u"Kx2.Common.Achievement.Monthly"};
        ContentPackSource source = ContentTestNamespacesSource(namespaces);
        ContentTestSetDocument(
            &source, namespaces[0],
            std::string(s_alertTestContent) +
                "<ProgressDef Name='Kills' DataId='1' DataType='Counter' DisplayType='Combat' "
                "Lifetime='AccountPermanent'/>" +
                Achievement("Daily Hunt", 50, "<Tier Count='10' Points='5'/><Tier Count='20' Points='10'/>") +
                Achievement("Monthly Hunt", 51, "<Tier Count='10' Points='0'/><Tier Count='20' Points='0'/>") +
                Achievement("Hunt", 52, "<Tier Count='10' Points='3'/>") + Achievement("Tierless", 53, ""));
        ContentTestSetDocument(&source, namespaces[1],
                               Rotation("Achievement Daily Rotation", {"Daily Hunt", "Tierless"}));
        ContentTestSetDocument(&source, namespaces[2], Rotation("Rotation of Monthly Achievements", {"Monthly Hunt"}));
        return source;
    }
    void SetUp() override {
        RewardPanelTest::SetUp();
        if (IsSkipped())
            return;
        const uint8_t guid[16] = {9};
        m_player = CharClientContext()->CreatePlayer(3, u"Alda", guid);
        CharClientContext()->SetControlledPlayer(m_player);
    }
    void TearDown() override {
        if (m_player) {
            // The panels go first, while the player whose progress they show still exists; then
            // the context drops its pointer, and only then is the player destroyed.
            FrameDestroyChildren(m_parent);
            CharClientContext()->SetControlledPlayer(nullptr);
            CharClientContext()->DestroyPlayer(m_player);
        }
        RewardPanelTest::TearDown();
    }
    // The name's text id is 7000 plus the achievement's id, so 50 is titled 7050. The tiers are
    // inserted as they are, and an empty string makes an achievement without any.
    static std::string Achievement(const char* name, uint32_t id, const char* tiers) {
        return std::string("<AchievementDef Name='") + name + "' DataId='" + std::to_string(id) +
               "' Progress='Kills'><TextName Id='" + std::to_string(7000 + id) + "'/>" + tiers + "</AchievementDef>";
    }
    // The entries are written with the prefix Kx2.Common., so a rotation can list only
    // achievements defined in the first namespace.
    static std::string Rotation(const char* name, std::vector<const char*> achievements) {
        std::string set = "<AchievementRotationDef Name='" + std::string(name) + "'><AchievementSet Month='0'>";
        for (const char* achievement : achievements)
            set += std::string("<Achievement Name='Kx2.Common.") + achievement + "'/>";
        return set + "</AchievementSet></AchievementRotationDef>";
    }
    void SetKills(uint32_t kills) {
        // A failed ASSERT_EQ leaves only this helper; the calling test goes on, with the failure
        // recorded.
        ASSERT_EQ(m_player->GetProgressMgr()->SetCounters(CnContextGet()->GetProgress(1), &kills, 1), nullptr);
    }
    static uint32_t Child(uint32_t panel, uint32_t code) {
        return FrameGetChild(FrameGetChild(panel, REWARD_CHILD_CONTENT), code);
    }
    // Answers "hidden" for a display that is not shown, which keeps it apart from a shown display
    // with an empty text.
    static std::string Points(uint32_t panel) {
        const uint32_t points = Child(panel, REWARD_ACHIEVEMENT_CHILD_POINTS);
        return FrameIsShown(points) ? Coded(FrameGetChild(points, ACH_POINTS_CHILD_NUMBER)) : "hidden";
    }

    CharClient::CPlayer* m_player = nullptr;
};

TEST_F(RewardAchievementTest, TheRotationsAchievementsShowTheirTitleBadgeAndBarAndReleaseExperience) {
    // 53 of the daily set is done, so the daily bar stands at 2 of 2 once
    // 50 is done too, and at 1 of 2 without it.
    ASSERT_TRUE(m_player->GetAchievementMgr()->SetDone(53, 0));
    // The points are those of one tier, not a sum: 15 kills pass the tier of 10 and give 5, while
    // 25 pass both and give 10, not 15. Achievement 52 shows its 3 points even at 0 kills. Tiers
    // worth 0 points and a lack of tiers both hide the display.
    struct Case {
        uint32_t achievementId;
        uint32_t kills;
        std::string points;  // "hidden" when the display is hidden
        std::string rotationTitle;  // empty: title, badge and bar hidden
        float ratio;
        uint32_t reason;
        uint32_t sound;
    } cases[] = {
        {50, 15, "49780(n1=5)", "255526", 1.0f, 0, 5},
        {50, 25, "49780(n1=10)", "255526", 1.0f, 0, 5},
        {51, 25, "hidden", "255527", 1.0f, 0, 6},
        {52, 0, "49780(n1=3)", "", 0.0f, REWARD_EXPERIENCE_NONE, 4},
        {53, 0, "hidden", "255526", 0.5f, 0, 5},
    };
    for (const Case& c : cases) {
        SetKills(c.kills);
        // Marked as done before the panel is made, because the bar counts the achievements done:
        // 50 together with 53 fills the daily set's two.
        ASSERT_TRUE(m_player->GetAchievementMgr()->SetDone(c.achievementId, 0));
        const Alert::CAlertAchievementGeneric alert(c.achievementId);
        // Empties the list for this case, so that the comparison below allows one sound only: 5
        // for the daily set, 6 for the monthly one, 4 for an achievement in neither.
        m_sounds.Take();
        const uint32_t panel = MakePanel(alert);
        const std::string name = std::to_string(c.achievementId) + " with " + std::to_string(c.kills);
        EXPECT_EQ(Title(panel), std::to_string(7000 + c.achievementId)) << name;
        EXPECT_EQ(Points(panel), c.points) << name;
        const bool rotating = !c.rotationTitle.empty();
        for (uint32_t code : {REWARD_ACHIEVEMENT_CHILD_TITLE, REWARD_ACHIEVEMENT_CHILD_IMAGE,
                              REWARD_ACHIEVEMENT_CHILD_BAR})
            EXPECT_EQ(FrameIsShown(Child(panel, code)), rotating) << name << ", child " << code;
        if (rotating) {
            EXPECT_EQ(Coded(Child(panel, REWARD_ACHIEVEMENT_CHILD_TITLE)), c.rotationTitle) << name;
            EXPECT_FLOAT_EQ(CtlProgressGetRatio(Child(panel, REWARD_ACHIEVEMENT_CHILD_BAR)), c.ratio) << name;
        }
        EXPECT_EQ(Ui::Alert::RewardExperienceReason(alert), c.reason) << name;
        EXPECT_EQ(m_sounds.Take(), std::vector<uint32_t>{c.sound}) << name;
        FrameDestroy(m_queue);
        // Puts the player back to the starting state of 53 alone. The last case removes 53 itself,
        // which is why it is set again; in the other cases it is already done, and SetDone is
        // expected to answer true for that too.
        m_player->GetAchievementMgr()->RemoveDone(CnContextGet()->GetAchievement(c.achievementId));
        ASSERT_TRUE(m_player->GetAchievementMgr()->SetDone(53, 0));
    }
}

TEST_F(RewardAchievementTest, AMissingAchievementOrPlayerIsRefusedWithoutACrash) {
    {
        // An achievement content lacks: asserted, the panel stays empty.
        CAssertCatcher catcher;
        // 99 is not among the achievements of TestContent, so the lookup of its definition fails;
        // the reason must then be the one for no experience.
        const Alert::CAlertAchievementGeneric alert(99);
        const uint32_t panel = MakePanel(alert);
        EXPECT_TRUE(catcher.Saw("achDef"));
        EXPECT_EQ(Title(panel), "");
        EXPECT_EQ(Points(panel), "hidden");
        EXPECT_EQ(Ui::Alert::RewardExperienceReason(alert), uint32_t(REWARD_EXPERIENCE_NONE));
        FrameDestroy(m_queue);
    }
    {
        // Another kind of alert handed to the achievement's part.
        CAssertCatcher catcher;
        // The content part is created on its own, outside any panel, so that SetAlert can be given
        // a null alert directly.
        const uint32_t content = FrameCreate(m_parent, 0, 7, RewardAchievementProc, nullptr);
        CtlInstanceFromFrame<Ui::Alert::IAchievement>(content)->SetAlert(nullptr);
        EXPECT_TRUE(catcher.Saw("achAlert"));
        // A level alert is a real alert of the wrong kind: it must yield no definition instead of
        // being read as an achievement.
        const Alert::CAlertLevel level(3);
        EXPECT_EQ(Ui::Alert::RewardAchievementDef(&level), nullptr);
        FrameDestroy(content);
    }
    m_unexpected.Clear();
    // Without a controlled player a rotation's achievement shows its name
    // only and releases nothing.
    CharClientContext()->SetControlledPlayer(nullptr);
    // Only the context's pointer was cleared; the player itself still exists, and TearDown
    // destroys it through m_player.
    const Alert::CAlertAchievementGeneric alert(50);
    const uint32_t panel = MakePanel(alert);
    // The name comes from the achievement's definition and needs no player. The points stay hidden
    // although 50 has tiers of 5 and 10.
    EXPECT_EQ(Title(panel), "7050");
    EXPECT_EQ(Points(panel), "hidden");
    EXPECT_FALSE(FrameIsShown(Child(panel, REWARD_ACHIEVEMENT_CHILD_BAR)));
    EXPECT_EQ(Ui::Alert::RewardExperienceReason(alert), uint32_t(REWARD_EXPERIENCE_NONE));
}

}  // namespace
