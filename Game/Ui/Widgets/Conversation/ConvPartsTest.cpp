// The conversation window's other children on the recording device: the
// line's aspect art and fades, the portraits' requests, the close button,
// the timer's fill, the cost and the karma and coins the player holds.

#include "Game/Ui/Widgets/Conversation/ConvCommon.h"
#include "Game/Ui/Widgets/Conversation/ConvCost.h"
#include "Game/Ui/Widgets/Conversation/ConvLine.h"
#include "Game/Ui/Widgets/Conversation/ConvTimer.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Services/Portraits/PortraitManager.h"
#include "Game/Ui/Widgets/Common/CountMeter.h"
#include "Game/Ui/Widgets/Common/MoneyMeter.h"
#include "Services/File3/File.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Ui::Conversation;

// The agent the portrait tests create a character for; the id after it, 58, stands for an agent
// that is not there.
constexpr uint32_t kConvSpeaker = 57;

// Adds the portrait manager to the skin test base, since the portrait widgets ask it for their
// pictures while painting, and gathers the helpers that make a widget and read back what it shows.
class ConvPartsTest : public CCtlSkinTestBase {
protected:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        // A skip or a fatal failure in the base's SetUp returns only from that function, so it has
        // to be checked here before the manager starts.
        if (IsSkipped() || HasFatalFailure())
            return;
        UiPortraitManager()->Startup();
    }
    void TearDown() override {
        // The reverse of SetUp: the manager goes before the base it was started on.
        UiPortraitManager()->Shutdown();
        CCtlSkinTestBase::TearDown();
    }
    // Every frame takes a new child code, so one test can put several under the same parent. The
    // Advance lets creation and layout settle before the test looks at the frame.
    uint32_t Make(FFrameProc proc, const FrameRect& rect = {100, 100, 400, 300}) {
        const uint32_t frame = FrameCreate(m_parent, 0, m_nextCode++, proc, nullptr);
        FrameSetRect(frame, rect);
        Advance();
        return frame;
    }
    // The proc has to be the one the frame was created with, as the object is looked up by both.
    template <class T>
    static T* Object(uint32_t frame, FFrameProc proc) {
        return CtlDialogTestInstance<T>(frame, proc);
    }
    // An array without storage reads as the empty string, so a text never set and one set to
    // nothing compare alike.
    static std::u16string Coded(uint32_t text) {
        TFArray<char16_t> coded;
        FrameSendMsg(text, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
        return coded.Ptr() ? std::u16string(coded.Ptr()) : std::u16string();
    }
    // Builds the expected text from the same text id the meter uses, so the comparison does not
    // depend on the wording.
    static std::u16string Number(uint32_t textId, uint32_t value) {
        return TextFormat(textId, TEXT_PARAM_NUMERIC1, value, TEXT_PARAM_END);
    }
    // The copper number a money meter shows.
    static std::u16string Copper(uint32_t meter) {
        return Coded(FrameGetChild(meter, MoneyMeterNumberChild(MONEY_METER_COIN_COPPER)));
    }

    uint32_t m_nextCode = 30;
};

}  // namespace

TEST(ConvLineArt, TheKindPicksTheAspectArtOfItsPersonality) {
    // Covers each kind from 0 to 8, grouped by aspect, and 12 for a kind past the last
    // personality.
    const struct {
        uint32_t kind, art;
    } cases[] = {{1, CONV_ART_LINE_ASPECT_2}, {5, CONV_ART_LINE_ASPECT_2}, {6, CONV_ART_LINE_ASPECT_2},
                 {4, CONV_ART_LINE_ASPECT_1}, {7, CONV_ART_LINE_ASPECT_1}, {8, CONV_ART_LINE_ASPECT_1},
                 {0, CONV_ART_LINE_ASPECT_0}, {2, CONV_ART_LINE_ASPECT_0}, {3, CONV_ART_LINE_ASPECT_0},
                 {12, CONV_ART_LINE_BACKGROUND}};
    for (const auto& c : cases)
        EXPECT_EQ(ConvLineAspectArt(c.kind), c.art) << c.kind;
}

TEST(ConvTimerFill, TheFillsWidthAndArtFollowTheTimeLeft) {
    // Both results are linear in the clamped fill: the width is 64 + 398 * fill, so 0.5 gives 263,
    // and u runs from 0.125 to 0.902. The fills -3 and 7 must match those of 0 and 1.
    const struct {
        float fill, width, u;
    } cases[] = {{0, 64, 0.125f}, {1, 462, 0.902f}, {0.5f, 263, 0.5135f}, {-3, 64, 0.125f}, {7, 462, 0.902f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(ConvTimerFillWidth(c.fill), c.width) << c.fill;
        EXPECT_FLOAT_EQ(ConvTimerFillU(c.fill), c.u) << c.fill;
    }
}

TEST_F(ConvPartsTest, TheLineFadesItsTextAndPortraitInTheSecondHalf) {
    const uint32_t line = Make(ConvLineProc, {0, 0, 1024, 512});
    // Nothing shows up to a fade-in of 0.5, then the opacity climbs to 1: (0.8 - 0.5) * 2 = 0.6.
    const float fadeIn = 0.8f, fadeOut = 0;
    ConvFadePair fades = {&fadeIn, &fadeOut};
    FrameSendMsg(line, CONV_LINE_MSG_FADE, &fades, nullptr);
    EXPECT_FLOAT_EQ(FrameGetOpacity(FrameGetChild(line, CONV_LINE_CHILD_TEXT)), 0.6f);
    EXPECT_FLOAT_EQ(FrameGetOpacity(FrameGetChild(line, CONV_LINE_CHILD_PORTRAIT)), 0.6f);
    ConvLineKind kind = {4, 0.5f};
    FrameSendMsg(line, CONV_LINE_MSG_KIND, &kind, nullptr);
    const auto* object = Object<CConversationLineFrame>(line, ConvLineProc);
    EXPECT_EQ(object->GetKind(), 4u);
    EXPECT_FLOAT_EQ(object->GetHighlight(), 0.5f);
}

// A long line breaks into rows within the line's width instead of being
// cut off at its edge.
TEST_F(ConvPartsTest, ALongLineWrapsWithinTheLinesWidth) {
    const uint32_t line = Make(ConvLineProc, {0, 0, 1024, 512});
    const uint32_t text = FrameGetChild(line, CONV_LINE_CHILD_TEXT);
    // The text message only marks the layout as out of date, so the size is read after an Advance.
    const auto textSize = [&](const char16_t* said) {
        ConvLineText lineText = {said, nullptr, 0};
        FrameSendMsg(line, CONV_LINE_MSG_TEXT, &lineText, nullptr);
        Advance();
        return FrameGetSize(text);
    };
    const Vec2 shortSize = textSize(u"Well met.");
    std::u16string longLine;
    for (int i = 0; i < 12; ++i)
        longLine += u"The watch needs every blade it can find tonight. ";
    const Vec2 longSize = textSize(longLine.c_str());
    // More than twice the height of a single row means three rows or more, so a line that is
    // merely a little taller does not pass.
    EXPECT_GT(longSize.y, 2 * shortSize.y) << "several rows";
    EXPECT_LE(FrameGetRect(text).x1, 1024.0f) << "within the line";
}

TEST_F(ConvPartsTest, APortraitIsAskedForOnceAndOnlyForAnAgentThatIsThere) {
    // Exists for the whole test, so the agent can be found at every paint below.
    ChCliTest::CChCliTestControlled speaker(nullptr, kConvSpeaker);
    const uint32_t responder = Make(ConvResponderPortraitProc, {0, 0, 64, 64});
    auto* object = Object<CConversationResponderPortraitFrame>(responder, ConvResponderPortraitProc);
    uint32_t gone = kConvSpeaker + 1;
    FrameSendMsg(responder, CONV_PORTRAIT_MSG_SET, &gone, nullptr);
    // The message only names the agent; the portrait is looked for during a paint, so each step
    // needs one before the check.
    Paint();
    EXPECT_EQ(object->GetPortrait(), nullptr) << "no character or gadget of that agent";
    uint32_t agent = kConvSpeaker;
    FrameSendMsg(responder, CONV_PORTRAIT_MSG_SET, &agent, nullptr);
    Paint();
    const Ui::Portraits::PortraitCacheData* portrait = object->GetPortrait();
    ASSERT_TRUE(portrait);
    // The responder's portrait is asked for at its own size of 64, not at the line portrait's 256.
    EXPECT_EQ(portrait->width, 64u);
    EXPECT_EQ(Drawn(responder, 0), 1u);
    // Naming an absent agent again must not drop the portrait already held, hence the comparison
    // of pointers and not just a check for null.
    FrameSendMsg(responder, CONV_PORTRAIT_MSG_SET, &gone, nullptr);
    Paint();
    EXPECT_EQ(object->GetPortrait(), portrait) << "the first portrait is kept";
}

TEST_F(ConvPartsTest, TheLinePortraitTakesOnlyArtTheArchivesHold) {
    ChCliTest::CChCliTestControlled speaker(nullptr, kConvSpeaker);
    const uint32_t line = Make(ConvLineProc, {0, 0, 1024, 512});
    const uint32_t portraitFrame = FrameGetChild(line, CONV_LINE_CHILD_PORTRAIT);
    auto* portrait = Object<CConversationPortraitFrame>(portraitFrame, ConvPortraitProc);
    // The line's children start at opacity 0. They are brought fully in first, because the
    // portrait is asked for only when its frame is painted.
    const float fadeIn = 1, fadeOut = 0;
    ConvFadePair fades = {&fadeIn, &fadeOut};
    FrameSendMsg(line, CONV_LINE_MSG_FADE, &fades, nullptr);
    // A path of the right form whose file the archives do not hold, so the form alone must not be
    // enough.
    char16_t missing[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(0x7FFF0001, missing);
    // Two plain paths and the unheld file id must all end as art 0. The cast is needed because the
    // braced list must deduce one element type, and missing would decay to a pointer to non-const.
    for (const char16_t* name : {u"/etc/passwd", u"Art/Portrait.png", static_cast<const char16_t*>(missing)}) {
        ConvLineText text = {u"Well met.", name, kConvSpeaker};
        FrameSendMsg(line, CONV_LINE_MSG_TEXT, &text, nullptr);
        EXPECT_EQ(portrait->GetArtFileId(), 0u);
        Paint();
        EXPECT_TRUE(portrait->GetPortrait()) << "the speaker's portrait in its place";
    }
}

TEST_F(ConvPartsTest, TheCloseButtonClosesOnlyOnAReleaseOverIt) {
    const uint32_t close = Make(ConvCloseButtonProc, {200, 200, 232, 232});
    Move({216, 216});
    Down(0, {216, 216}, 1);
    // The move has to come before the release: leaving the button is what disarms it, and the
    // release by itself carries no check of the position.
    Move({400, 400}, 1);
    Up(0, {400, 400}, 0);
    Advance();
    EXPECT_TRUE(Notices().empty()) << "released after the cursor left";
    Click({216, 216});
    Advance();
    // The whole list is compared, so the abandoned press must not add a late notice and the click
    // must give exactly one.
    EXPECT_EQ(Notices(), (CtlBtnTestNotices{{CONV_CLOSE_NOTIFY_CLOSE, 0}}));
    EXPECT_FALSE(Object<CConversationCloseButtonFrame>(close, ConvCloseButtonProc)->IsPressed());
}

TEST_F(ConvPartsTest, TheTimerPassesTheFractionToItsFill) {
    const uint32_t timer = Make(ConvTimerProc, {0, 0, 512, 32});
    const auto* fill =
        Object<CConversationTimerFillFrame>(FrameGetChild(timer, CONV_TIMER_CHILD_FILL), ConvTimerFillProc);
    // Before any message the timer counts as full.
    EXPECT_FLOAT_EQ(fill->GetFill(), 1);
    // The order matters: 3 comes last and clamps to 1, which leaves the fill at its full width of
    // 462 for the check after the loop.
    for (const float fraction : {0.25f, -1.0f, 3.0f}) {
        float value = fraction;
        FrameSendMsg(timer, CONV_TIMER_MSG_SET_FRACTION, &value, nullptr);
        EXPECT_FLOAT_EQ(fill->GetFill(), std::clamp(fraction, 0.0f, 1.0f));
    }
    Advance();
    EXPECT_FLOAT_EQ(FrameGetSize(FrameGetChild(timer, CONV_TIMER_CHILD_FILL)).x, 462);
}

TEST_F(ConvPartsTest, ACoinCostShowsThePriceBesideWhatThePlayerHolds) {
    ChCliTest::CChCliTestControlledPlayer player(31);
    ASSERT_TRUE(player.Ready());
    // Fewer coins than the price of 25, so the test also shows that the held amount does not
    // depend on being able to pay.
    player.Inventory().SetCoins(7);
    const uint32_t cost = Make(ConvCostProc);
    ConvCost price = {25, CONV_COST_COINS};
    FrameSendMsg(cost, CONV_COST_MSG_SET, &price, nullptr);
    EXPECT_EQ(Copper(FrameGetChild(cost, CONV_COST_CHILD_PRICE)), Number(MONEY_METER_TEXT_NUMBER, 25));
    EXPECT_EQ(Copper(FrameGetChild(cost, CONV_COST_CHILD_PLAYER_COINS)), Number(MONEY_METER_TEXT_NUMBER, 7))
        << "shown though the player cannot pay";
    EXPECT_TRUE(FrameGetChild(cost, CONV_COST_CHILD_FIRST_LABEL));
    EXPECT_TRUE(FrameGetChild(cost, CONV_COST_CHILD_SECOND_LABEL));
}

TEST_F(ConvPartsTest, OtherCostsMakeNoDisplay) {
    // Karma is a known type that builds nothing and gives one report; 9 is unknown and gives the
    // switch's report first, then the same one.
    const struct {
        uint32_t type;
        std::vector<std::string> reports;
    } cases[] = {{CONV_COST_KARMA, {"No UI created for karma cost functions"}},
                 {9, {"No valid case for switch variable 'm_costType'", "No UI created for karma cost functions"}}};
    for (const auto& c : cases) {
        const uint32_t cost = Make(ConvCostProc);
        // A coin cost goes first so that there is a display to take down; otherwise the check for
        // no children would pass without proving anything.
        ConvCost coins = {25, CONV_COST_COINS};
        FrameSendMsg(cost, CONV_COST_MSG_SET, &coins, nullptr);
        // Created after the coin message, so it gathers the reports of the second message only.
        CAssertCatcher catcher;
        ConvCost other = {25, c.type};
        FrameSendMsg(cost, CONV_COST_MSG_SET, &other, nullptr);
        EXPECT_EQ(catcher.Texts(), c.reports) << c.type;
        EXPECT_EQ(FrameGetRelated(cost, FRAME_REL_FIRST_CHILD, 0), 0u) << "the coin display went: " << c.type;
    }
}

TEST_F(ConvPartsTest, KarmaAndCoinsFollowThePlayersStatsAndInventory) {
    ChCliTest::CChCliTestControlledPlayer player(31);
    ASSERT_TRUE(player.Ready());
    CharClient::CCoreStats* stats = player.Character()->GetCoreStats();
    stats->SetKarma(300);
    player.Inventory().SetCoins(11);
    const uint32_t karma = Make(ConvKarmaAvailableProc);
    FrameSendMsg(karma, CONV_KARMA_MSG_SET, player.Character(), nullptr);
    const uint32_t karmaText = FrameGetChild(FrameGetChild(karma, CONV_KARMA_CHILD_KARMA), COUNT_METER_CHILD_TEXT);
    const uint32_t coins = FrameGetChild(karma, CONV_KARMA_CHILD_COINS);
    EXPECT_EQ(Coded(karmaText), Number(COUNT_METER_TEXT_COUNT, 300));
    EXPECT_EQ(Copper(coins), Number(MONEY_METER_TEXT_NUMBER, 11));
    // No message is sent to the widget from here on: the new numbers can reach it only through
    // what it listens to itself.
    stats->SetKarma(450);
    player.Inventory().SetCoins(42);
    EXPECT_EQ(Coded(karmaText), Number(COUNT_METER_TEXT_COUNT, 450));
    EXPECT_EQ(Copper(coins), Number(MONEY_METER_TEXT_NUMBER, 42));
    // The values change once more after the frame is gone, which would call into the destroyed
    // widget if it were still registered.
    FrameDestroy(karma);
    stats->SetKarma(10);
    player.Inventory().SetCoins(1);  // no listener left behind
}

// At 4000 frames a second every advance is a quarter of a millisecond: the
// countdown still runs, a whole millisecond every fourth advance.
TEST(ConvTimerMilliseconds, FractionsOfAMillisecondAddUp) {
    // Holds the part of a millisecond not yet counted. Each step adds 0.25, so three calls out of
    // four return 0, and 4000 steps make about 1000; the tolerance of 1 allows for float rounding.
    float carry = 0;
    uint32_t total = 0;
    for (int i = 0; i < 4000; ++i)
        total += ConvTimerMilliseconds(0.00025f, &carry);
    EXPECT_NEAR(double(total), 1000.0, 1.0);
    // 0.0165 s is 16.5 ms; with 0.6 carried that is 17.1, so 17 come out and 0.1 stays. A step of
    // 0 keeps the carry, while a negative one counts nothing and clears it.
    const struct {
        float dt, carryBefore;
        uint32_t ms;
        float carryAfter;
    } cases[] = {{0.016f, 0, 16, 0}, {0.0165f, 0.6f, 17, 0.1f}, {0, 0.4f, 0, 0.4f}, {-1, 0.5f, 0, 0}};
    for (const auto& c : cases) {
        float value = c.carryBefore;
        EXPECT_EQ(ConvTimerMilliseconds(c.dt, &value), c.ms) << c.dt;
        EXPECT_NEAR(value, c.carryAfter, 1e-3) << c.dt;
    }
}

TEST(ConvSettleValue, AValueStepsThenSnapsOntoItsTarget) {
    // Already on its target with no velocity: it must report neither a move nor a snap, or a
    // settled value would go on asking for updates.
    MathSmoothDampState still = {0.1f, 1, 1, 0};
    const ConvSettle none = ConvSettleValue(&still, 0.016f);
    EXPECT_FALSE(none.moved);
    EXPECT_FALSE(none.snapped);
    MathSmoothDampState fade = {0.1f, 0, 1, 0};
    uint32_t steps = 0;
    ConvSettle settle{};
    // The step that snaps must count as a move too, since the value still changes in it. The limit
    // of 1000 turns a value that never settles into a failed check below and not an endless loop.
    do {
        settle = ConvSettleValue(&fade, 0.016f);
        EXPECT_TRUE(settle.moved);
        ++steps;
    } while (!settle.snapped && steps < 1000);
    // Exact equality is meant: the snap puts the value on the target and stops it, where damping
    // alone would only come close.
    EXPECT_EQ(fade.value, 1.0f);
    EXPECT_EQ(fade.velocity, 0.0f);
    EXPECT_GT(steps, 5u) << "it glides, it does not jump";
    EXPECT_LT(steps, 100u);
}

// A coded text from the server that is not well formed shows nothing; a
// literal one shows as it is.
TEST_F(ConvPartsTest, TheSpeakersNameShowsOnlyWellFormedCodedText) {
    const uint32_t speaker = Make(ConvSpeakerNameProc);
    const uint32_t text = FrameGetChild(speaker, CONV_SPEAKER_CHILD_TEXT);
    const char16_t broken[] = {0x8000, 0x0001, 0xFFFF, 0x0102, 0};
    // Makes sure the array really is malformed; if it were accepted, the empty text below would
    // say nothing about the check.
    ASSERT_FALSE(TextValidateCoded(broken));
    // The message takes a pointer to non-const, but the handler reads the text as const, so the
    // cast changes nothing.
    FrameSendMsg(speaker, CONV_SPEAKER_MSG_SET, const_cast<char16_t*>(broken), nullptr);
    EXPECT_EQ(Coded(text), u"");
    const std::u16string good = TextGetCoded(CONV_TEXT_KARMA_LABEL);
    // Sent to the same widget after the broken text, so this also shows that a rejected name does
    // not block the next one.
    FrameSendMsg(speaker, CONV_SPEAKER_MSG_SET, const_cast<char16_t*>(good.c_str()), nullptr);
    EXPECT_EQ(Coded(text), good);
}
