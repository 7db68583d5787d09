// The hint tray: one hint at a time, its place by its anchor, the fade,
// the 60 s time-out, closing by the player (read once the fade ends), the
// world map and demo end dialogs, the anchor's usability, the downed
// character, and what it tells the hint context.

#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Hint/HintTestUtil.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Widgets/Dialog/DlgTestUtil.h"
#include "Game/Ui/Widgets/Hint/HintTestUtil.h"
#include "Game/Ui/Widgets/Hint/HintTray.h"
#include "Tests/AssertCatcher.h"

#include <optional>

namespace {

class HintTrayTest : public CHintTestBase {
protected:
    // A skip in the base leaves the player and the tray uncreated, and TearDown tests the same
    // condition before it touches them. The player exists before the tray does and is released
    // after it, so the tray does not outlive the character it reacts to.
    void SetUp() override {
        CHintTestBase::SetUp();
        if (IsSkipped())
            return;
        m_controlled.emplace(31);
        m_tray = HintTrayCreate(m_parent);
        Advance();
    }
    void TearDown() override {
        if (!IsSkipped()) {
            // The advance lets the destruction finish before the listener list is checked. The
            // player is reset only after that.
            FrameDestroyChildren(m_parent);
            Advance();
            EXPECT_TRUE(m_context.listeners.empty()) << "the tray outlived its frame in the hint context";
            m_controlled.reset();
        }
        CHintTestBase::TearDown();
    }
    Ui::IHintTrayFrame* Tray() const { return CtlInstanceFromFrame<Ui::IHintTrayFrame>(m_tray); }
    uint32_t Bubble() const { return FrameGetChild(m_tray, HINT_TRAY_CHILD_HINT); }
    // Walks a copy of the listener list, because a listener may leave the list while it handles a
    // notice. The advance afterwards lets the new bubble take its place and its fade begin.
    void Show(uint32_t hintId) {
        for (HintClient::IHintContextNotify* notify : std::vector(m_context.listeners))
            notify->OnHintShown(hintId);
        Advance();
    }
    // The context's answer to a close: every listener hears it.
    void Closed(uint32_t hintId, bool dismissOnly) {
        for (HintClient::IHintContextNotify* notify : std::vector(m_context.listeners))
            notify->OnHintClosed(hintId, dismissOnly);
    }
    // Hands over the recorded calls and empties the record, so each check sees only what happened
    // since the last one.
    std::vector<std::string> TakeCalls() { return std::exchange(m_context.calls, {}); }
    // Long enough for any fade to end.
    static void Settle() { DlgTestPass(1.0f); }
    static bool IsFloating(uint32_t bubble) { return FrameHasClass(bubble, HintFloatingFrameProc); }

    CHintTestContext m_context;
    CHintTestSounds m_sounds;
    std::optional<ChCliTest::CChCliTestControlledPlayer> m_controlled;
    uint32_t m_tray = 0;
};

TEST_F(HintTrayTest, AShownHintFadesInAtItsPlacePausesTheContextAndPlaysTheSound) {
    // Creating the tray is enough to register it with the context, once.
    ASSERT_EQ(m_context.listeners.size(), 1u);
    Show(HINT_TEST_PLAIN);
    const uint32_t bubble = Bubble();
    ASSERT_NE(bubble, 0u);
    EXPECT_TRUE(IsFloating(bubble));
    EXPECT_EQ(Tray()->GetHint(), uint32_t(HINT_TEST_PLAIN));
    EXPECT_EQ(Tray()->GetFadeState(), uint32_t(HINT_TRAY_FADE_IN));
    EXPECT_TRUE(m_context.paused);
    EXPECT_EQ(m_sounds.played, (std::vector<uint32_t>{HINT_TRAY_SOUND_SHOW}));
    // Show has advanced only briefly, so the fade must still be in its first half.
    EXPECT_LT(FrameGetOpacity(bubble), 0.5f);
    Settle();
    EXPECT_FLOAT_EQ(FrameGetOpacity(bubble), 1.0f);
    EXPECT_EQ(Tray()->GetFadeState(), uint32_t(HINT_TRAY_FADE_IDLE));
    const FrameRect rect = FrameGetRect(bubble);
    const FrameRect tray = FrameGetRect(m_tray);
    // The place is measured from the tray's own corner, since the tray need not start at the
    // screen's origin.
    EXPECT_FLOAT_EQ(rect.x0 - tray.x0, 450);
    EXPECT_FLOAT_EQ(rect.y0 - tray.y0, 215);
    EXPECT_NEAR(rect.x1 - rect.x0, FrameGetNativeSizeFit(bubble, {450, 1000}).x, 0.01f);
}

// The tray is busy from the show until the end of the fade-out, not just until the close. A hint
// refused in that time is not queued: after Settle the tray is empty, and the keyed hint appears
// only when it is shown again.
TEST_F(HintTrayTest, ASecondHintWhileOneIsShownOrFadingOutIsIgnored) {
    Show(HINT_TEST_PLAIN);
    const uint32_t first = Bubble();
    Show(HINT_TEST_KEYED);
    EXPECT_EQ(Bubble(), first);
    EXPECT_EQ(Tray()->GetHint(), uint32_t(HINT_TEST_PLAIN));
    Closed(HINT_TEST_PLAIN, true);
    Advance();
    ASSERT_EQ(Tray()->GetFadeState(), uint32_t(HINT_TRAY_FADE_OUT));
    Show(HINT_TEST_KEYED);
    EXPECT_EQ(Bubble(), first) << "the fading hint still holds the tray";
    Settle();
    EXPECT_EQ(Bubble(), 0u);
    Show(HINT_TEST_KEYED);
    EXPECT_EQ(Tray()->GetHint(), uint32_t(HINT_TEST_KEYED)) << "a free tray takes the next hint";
}

TEST_F(HintTrayTest, AfterSixtySecondsTheHintIsDismissedUnreadAndTheContextResumesAtTheFadesEnd) {
    Show(HINT_TEST_PLAIN);
    TakeCalls();
    // 59.5 seconds stay below the limit of 60, and the next second brings the total to 60.5, so
    // the time-out must fall between the two checks.
    DlgTestPass(59.5f);
    EXPECT_TRUE(TakeCalls().empty());
    DlgTestPass(1.0f);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Close 1 1"}));
    EXPECT_NE(Bubble(), 0u) << "the tray waits for the context's answer";
    // The time-out only asks the context to close the hint. The fade-out begins with this notice.
    Closed(HINT_TEST_PLAIN, true);
    Advance();
    EXPECT_TRUE(m_context.paused) << "paused until the fade ends";
    Settle();
    EXPECT_EQ(Bubble(), 0u);
    EXPECT_FALSE(m_context.paused);
    EXPECT_TRUE(TakeCalls().empty()) << "a timed-out hint is not read";
    EXPECT_EQ(Tray()->GetHint(), 0u);
}

TEST_F(HintTrayTest, ClosingTheHintMarksItReadOnlyWhenTheFadeOutHasEnded) {
    Show(HINT_TEST_PLAIN);
    Settle();
    TakeCalls();
    const FrameRect rect = FrameGetRect(Bubble());
    // A point just inside the bubble's lower-left corner, 20 across and 10 up. The rectangle is
    // read after Settle, when the bubble is in place.
    Click({rect.x0 + 20, rect.y0 + 10});
    Advance();
    EXPECT_EQ(Tray()->GetFadeState(), uint32_t(HINT_TRAY_FADE_OUT));
    // The player's close starts the fade without a call to the context. The read report must come
    // after the fade, and no close request goes with it.
    EXPECT_TRUE(TakeCalls().empty());
    Settle();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Complete 1"}));
    EXPECT_EQ(Bubble(), 0u);
    EXPECT_FALSE(m_context.paused);
    // 61 seconds would be enough for a timer left running to fire.
    DlgTestPass(61);
    EXPECT_TRUE(TakeCalls().empty()) << "the time-out went with the hint";
}

TEST_F(HintTrayTest, TheWorldMapAndTheDemoEndTakeAShownHintAwayUnread) {
    // Both dialogs go through the same steps. Each round ends with an empty tray, so the second
    // starts like the first.
    for (const uint32_t dialog : {HINT_TRAY_DIALOG_WORLD_MAP, HINT_TRAY_DIALOG_DEMO_END}) {
        Show(HINT_TEST_PLAIN);
        ASSERT_NE(Bubble(), 0u) << dialog;
        TakeCalls();
        {
            // The dialog counts as open for as long as this object lives, so the braces decide
            // when it closes.
            Ui::CDialogBase open(dialog);
            Advance();
            EXPECT_EQ(Tray()->GetFadeState(), uint32_t(HINT_TRAY_FADE_OUT)) << dialog;
            Settle();
            EXPECT_EQ(Bubble(), 0u) << dialog;
            EXPECT_FALSE(m_context.paused) << dialog;
            // The tray is free by now, so only the open dialog can be the reason for the refusal.
            Show(HINT_TEST_KEYED);
            EXPECT_EQ(Bubble(), 0u) << "no hint while dialog " << dialog << " is open";
        }
        EXPECT_TRUE(TakeCalls().empty()) << dialog;
    }
    {
        // Opens and closes the map while the tray is empty. The hint shown next must appear as
        // usual.
        Ui::CDialogBase open(HINT_TRAY_DIALOG_WORLD_MAP);
        Advance();
    }
    Show(HINT_TEST_PLAIN);
    EXPECT_NE(Bubble(), 0u) << "a dialog opened without a hint leaves nothing behind";
}

TEST_F(HintTrayTest, AnAnchoredHintPointsAtItsAnchorOrFloatsWhenTheAnchorLiesOutside) {
    const FrameRect tray = FrameGetRect(m_tray);
    const Vec2 anchor = {tray.x0 + 700, tray.y0 + 300};
    // Anchor points are held in screen coordinates, so the tray-local point is converted first.
    // The tests advance the anchor points after each change so that it takes effect.
    AnchorPointSet(HINT_TEST_ANCHOR, FrameLocalToScreen(m_tray, anchor), ANCHOR_POINT_FLAG_USABLE);
    AnchorPointAdvance();
    Show(HINT_TEST_ANCHORED);
    const uint32_t bubble = Bubble();
    ASSERT_NE(bubble, 0u);
    ASSERT_FALSE(IsFloating(bubble));
    auto* attached = CtlInstanceFromFrame<Ui::IHintAttachedFrame>(bubble);
    EXPECT_EQ(attached->GetAnchor(), uint32_t(HINT_TEST_ANCHOR));
    EXPECT_EQ(attached->GetPointerSide(), uint32_t(HINT_POINTER_BOTTOM_RIGHT));
    const FrameRect rect = FrameGetRect(bubble);
    // Above-left is the first place tried: the right edge lies 8 past the anchor and the lower
    // edge 25 above it. With the anchor at (700, 300) that is x 708 and y 325.
    EXPECT_FLOAT_EQ(rect.x1 - tray.x0, anchor.x + 8);
    EXPECT_FLOAT_EQ(rect.y0 - tray.y0, anchor.y + 25);

    // Moves the anchor 100 beyond the tray's right edge while the hint is up. The same bubble
    // frame is moved, not replaced.
    AnchorPointSetPos(HINT_TEST_ANCHOR, FrameLocalToScreen(m_tray, {tray.x1 + 100, tray.y0 + 300}));
    AnchorPointAdvance();
    Advance();
    const FrameRect moved = FrameGetRect(bubble);
    EXPECT_FLOAT_EQ(moved.x0 - tray.x0, 450) << "an anchor outside the tray places the hint as a floating one";
    EXPECT_FLOAT_EQ(moved.y0 - tray.y0, 215);
}

TEST_F(HintTrayTest, AnUnusableAnchorDismissesTheHintUnread) {
    // The anchor has a position but not the usable flag, so the hint is turned down at once: no
    // bubble, no pause, and a close request to the context.
    AnchorPointSet(HINT_TEST_ANCHOR, {300, 300}, 0);
    AnchorPointAdvance();
    Show(HINT_TEST_ANCHORED);
    EXPECT_EQ(Bubble(), 0u);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Close 3 1"}));
    EXPECT_FALSE(m_context.paused);

    AnchorPointSetFlags(HINT_TEST_ANCHOR, ANCHOR_POINT_FLAG_USABLE);
    AnchorPointAdvance();
    Show(HINT_TEST_ANCHORED);
    ASSERT_NE(Bubble(), 0u);
    TakeCalls();
    // Losing the flag while the hint is up leads to the same request as showing it without the
    // flag.
    AnchorPointSetFlags(HINT_TEST_ANCHOR, 0);
    AnchorPointAdvance();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Close 3 1"})) << "the anchor went while the hint was shown";
}

TEST_F(HintTrayTest, OnlyAHintMeantForTheDownedSurvivesTheCharacterBeingDowned) {
    const struct {
        uint32_t hint;
        bool survives;
    } cases[] = {{HINT_TEST_PLAIN, false}, {HINT_TEST_DOWNED, true}};
    for (const auto& c : cases) {
        Show(c.hint);
        ASSERT_NE(Bubble(), 0u) << c.hint;
        Settle();
        // Only the notice is sent, with an empty event, so the tray must react to the notice
        // itself.
        m_controlled->Character()->Notify(&CharClient::ICharacterNotify::OnDowned, CharClient::CharacterLifeEvent{});
        Settle();
        EXPECT_EQ(Bubble() != 0, c.survives) << c.hint;
        if (c.survives) {
            // The surviving hint is closed here so that both rounds end with an empty tray.
            Closed(c.hint, true);
            Settle();
        }
        EXPECT_EQ(Bubble(), 0u) << c.hint;
    }
    EXPECT_TRUE(TakeCalls().empty()) << "a downing reads nothing";
}

TEST_F(HintTrayTest, TheMovementHintCarriesTheMovementOverlay) {
    Show(HINT_TEST_MOVEMENT);
    ASSERT_NE(Bubble(), 0u);
    EXPECT_NE(FrameGetChild(Bubble(), HINT_FLOATING_CHILD_OVERLAY), 0u);
    Closed(HINT_TEST_MOVEMENT, true);
    Settle();
    // A second hint after the movement hint shows that the overlay belongs to that hint and does
    // not stay with the tray.
    Show(HINT_TEST_KEYED);
    ASSERT_NE(Bubble(), 0u);
    EXPECT_EQ(FrameGetChild(Bubble(), HINT_FLOATING_CHILD_OVERLAY), 0u);
}

TEST_F(HintTrayTest, AHintWithoutDefinitionIsIgnored) {
    Show(77);
    EXPECT_EQ(Bubble(), 0u);
    EXPECT_FALSE(m_context.paused);
}

TEST_F(HintTrayTest, TheTrayLetsGoOfEverythingItHeld) {
    Show(HINT_TEST_PLAIN);
    ASSERT_TRUE(m_context.paused);
    // The tray goes while its hint is still up, so it has to end the context's pause as well as
    // leave the listener list.
    FrameDestroy(m_tray);
    Advance();
    EXPECT_FALSE(m_context.paused) << "the context resumes";
    EXPECT_TRUE(m_context.listeners.empty());
    CAssertCatcher asserts;
    // Sets off the other sources the tray reacts to: the character, the anchor points and the
    // dialogs. A registration left behind in one of them could reach the destroyed tray and
    // assert.
    m_controlled->Character()->Notify(&CharClient::ICharacterNotify::OnDowned, CharClient::CharacterLifeEvent{});
    AnchorPointSetFlags(HINT_TEST_ANCHOR, ANCHOR_POINT_FLAG_USABLE);
    AnchorPointAdvance();
    Ui::CDialogBase open(HINT_TRAY_DIALOG_WORLD_MAP);
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(HintTrayTest, AGoneContextIsForgotten) {
    // The context goes while the hint is still up. The tray leaves the list during the notice,
    // which is why the loop walks a copy.
    Show(HINT_TEST_PLAIN);
    for (HintClient::IHintContextNotify* notify : std::vector(m_context.listeners))
        notify->OnHintContextDestroyed();
    EXPECT_TRUE(m_context.listeners.empty());
    DlgTestPass(61);
    EXPECT_TRUE(TakeCalls().empty()) << "no time-out without a context";
}

// The bubble overlaps the anchor by 8 sideways and keeps 25 away from it up or down. For anchor
// (500, 400) and size 200 by 100, above-left gives x = 500 + 8 - 200 = 308 and y = 400 + 25 = 425.
TEST(HintTrayPlace, TheFirstOfTheFourPlacesWhoseFarCornerLiesInsideWins) {
    const FrameRect tray = {0, 0, 1000, 800};
    const Vec2 size = {200, 100};
    const struct {
        const char* name;
        Vec2 anchor;
        Vec2 pos;
        uint32_t side;
    } cases[] = {
        {"above left", {500, 400}, {308, 425}, HINT_POINTER_BOTTOM_RIGHT},
        {"above right near the left edge", {100, 400}, {92, 425}, HINT_POINTER_BOTTOM_LEFT},
        {"below left near the top", {500, 700}, {308, 575}, HINT_POINTER_TOP_RIGHT},
        {"below right in the top-left corner", {100, 700}, {92, 575}, HINT_POINTER_TOP_LEFT},
        {"the left edge is inclusive", {192, 400}, {0, 425}, HINT_POINTER_BOTTOM_RIGHT},
        {"the top edge is exclusive", {500, 675}, {308, 550}, HINT_POINTER_TOP_RIGHT},
        {"nothing fits in a tray too small", {50, 50}, {0, 0}, HINT_POINTER_NONE},
    };
    for (const auto& c : cases) {
        // Used only by the case that expects no place: a bubble 200 wide cannot fit into a tray of
        // 150.
        const FrameRect small = {0, 0, 150, 150};
        const HintTrayPlacement place =
            HintTrayPlaceAtAnchor(c.side == HINT_POINTER_NONE ? small : tray, c.anchor, size);
        EXPECT_FLOAT_EQ(place.pos.x, c.pos.x) << c.name;
        EXPECT_FLOAT_EQ(place.pos.y, c.pos.y) << c.name;
        EXPECT_EQ(place.side, c.side) << c.name;
    }
}

}  // namespace
