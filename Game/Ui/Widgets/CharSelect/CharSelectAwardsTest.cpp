/*
 * Checks the awards panel and its medals against a fake portal user and fixed account progress.
 * The medal cases call MedalShow directly with hand-made stats and compare its whole answer, so
 * they need no panel. The panel cases rely on the fixture, which installs the portal and the
 * progress before MakeAwards creates the panel, since the header texts come from them. From there
 * a test finds child frames by code, moves time with Advance and AdvanceBy or sends pointer input,
 * and reads back opacity, rectangles, texts and the wipe's state.
 */
#include "Game/Ui/Widgets/CharSelect/CharSelectAwards.h"

#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameInt.h"
#include "Game/Portal/Cli/PlCliTestUtil.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectMedal.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace Ui;

class CCharSelectTestUser final : public PortalClient::CTestUser {
public:
    bool IsClient() override { return true; }
    // The panel shows the name without its first character, so the tests expect "Traveller"; the
    // leading dot is there to be dropped.
    const char16_t* GetName() override { return u".Traveller"; }
    uint32_t GetStatus() override { return PortalClient::PORTAL_STATUS_DEFAULT; }
};

// The portal as far as the awards panel asks: a signed-in user.
class CCharSelectTestPortal final : public PortalClient::CTestContext {
public:
    void AddGroupNotify(PortalClient::IGroupNotify*) override {}
    void RemoveGroupNotify(PortalClient::IGroupNotify*) override {}
    void AddNotify(PortalClient::IContextNotify*) override {}
    void RemoveNotify(PortalClient::IContextNotify*) override {}
    PortalClient::IUser* GetClientUser() override { return &m_user; }

    CCharSelectTestUser m_user;
};

// Owns the portal that the global context points to, so the pointer must be set after the base
// set-up and cleared again before this object goes away.
class CharSelectAwardsTest : public CErrorTest {
protected:
    void SetUp() override {
        CErrorTest::SetUp();
        PlCliContextSet(&m_portal);
        // 1234 is the number the points row must show. 9999 glory sits one below the 10000 where
        // the last tier starts, which gives the tool tip test a bar that is nearly full.
        CharClient::ProgressSummary stats{};
        stats.achievementValue = 1234;
        stats.mapCompletion = 0.5f;
        stats.competitiveGlory = 9999;
        CharClientContext()->SetProgressSummary(stats);
    }
    void TearDown() override {
        // The progress and the portal are global, so both are reset here; otherwise the next test
        // would start with this one's values and a pointer to a destroyed m_portal.
        CharClientContext()->SetProgressSummary({});
        PlCliContextSet(nullptr);
        CErrorTest::TearDown();
    }
    // Gives the panel its own native size at the origin, so the rectangles in the tests can be
    // compared directly with AWARDS_WIDTH and AWARDS_HEIGHT. The Advance at the end starts time
    // running, so a test begins with the wipe already under way.
    uint32_t MakeAwards() {
        m_awards = CharSelectAwardsCreate(m_parent);
        FrameSetPosAndSize(m_awards, {0, 0}, FrameGetNativeSize(m_awards));
        Advance();
        return m_awards;
    }
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_awards, code); }
    uint32_t Medal(uint32_t type) const { return Child(AWARDS_CHILD_MEDAL_FIRST + type); }
    CCharSelectAwards* Awards() const {
        return CtlDialogTestInstance<CCharSelectAwards>(m_awards, CharSelectAwardsProc);
    }
    static float Opacity(uint32_t frameId) { return FrameGetOpacity(frameId); }

    CCharSelectTestPortal m_portal;
    uint32_t m_awards = 0;
};

// One input and the full answer expected for it. A progress of -1 stands for a medal that has no
// ratio, as with the legendary and story types; otherwise it lies between 0 and 1.
struct MedalCase {
    uint32_t type;
    CharClient::ProgressSummary stats;
    uint32_t tier;
    uint32_t art;
    const char* text;
    float progress;
};

// Fills the summary by position, in an order that differs from the parameters, so a change to the
// struct's field order must be followed here. The story value is a set of bits, one for each story
// medal: 6 is binary 110, which leaves the first medal at tier 0 and earns the second, and 4 earns
// the last.
CharClient::ProgressSummary MedalStats(float completion, uint32_t glory, uint32_t kills, uint32_t story = 0,
                                    uint32_t legendary = 0) {
    return {0, legendary, completion, glory, story, kills};
}

// The texts are made in the thread's context.
class CharSelectMedalTest : public CTestPropContext {};

}  // namespace

// The tier, art, tool tip text and progress of each type at its edges.
TEST_F(CharSelectMedalTest, TiersArtTextAndProgress) {
    // The values sit on both sides of the tier edges: 99 glory is tier 0 and 100 is tier 1, while
    // a completion of 0.994 reads 99 and stays in tier 1 because tier 2 needs the full 1. Glory
    // and kills are measured against 10000, so 500 kills give 0.05, and anything above is held at
    // 1. The count of 4000000000 does not fit a signed 32-bit integer, so it also catches a signed
    // conversion.
    const std::vector<MedalCase> cases = {
        {MEDAL_TYPE_LEGENDARY, MedalStats(0, 0, 0), 0, 156200, "52619", -1},
        {MEDAL_TYPE_LEGENDARY, MedalStats(0, 0, 0, 0, 7), 1, 156201, "52619", -1},
        {MEDAL_TYPE_MAP_COMPLETION, MedalStats(0.005f, 0, 0), 0, 156210, "52620(n1=0)", 0.005f},
        {MEDAL_TYPE_MAP_COMPLETION, MedalStats(0.01f, 0, 0), 1, 156211, "52620(n1=1)", 0.01f},
        {MEDAL_TYPE_MAP_COMPLETION, MedalStats(0.994f, 0, 0), 1, 156211, "52620(n1=99)", 0.994f},
        {MEDAL_TYPE_MAP_COMPLETION, MedalStats(1, 0, 0), 2, 156212, "52620(n1=100)", 1},
        {MEDAL_TYPE_PVP_GLORY, MedalStats(0, 99, 0), 0, 156220, "52621(n1=99)", 0.0099f},
        {MEDAL_TYPE_PVP_GLORY, MedalStats(0, 100, 0), 1, 156221, "52621(n1=100)", 0.01f},
        {MEDAL_TYPE_PVP_GLORY, MedalStats(0, 4999, 0), 3, 156223, "52621(n1=4999)", 0.4999f},
        {MEDAL_TYPE_PVP_GLORY, MedalStats(0, 9999, 0), 4, 156224, "52621(n1=9999)", 0.9999f},
        {MEDAL_TYPE_PVP_GLORY, MedalStats(0, 10000, 0), 5, 156225, "52621(n1=10000)", 1},
        {MEDAL_TYPE_PVP_GLORY, MedalStats(0, 4000000000u, 0), 5, 156225, "52621(n1=4000000000)", 1},
        {MEDAL_TYPE_STORY_FIRST, MedalStats(0, 0, 0, 6), 0, 156230, "52622", -1},
        {MEDAL_TYPE_STORY_FIRST + 1, MedalStats(0, 0, 0, 6), 1, 156241, "52623", -1},
        {MEDAL_TYPE_STORY_LAST, MedalStats(0, 0, 0, 4), 1, 156251, "52624", -1},
        {MEDAL_TYPE_WVW_KILLS, MedalStats(0, 0, 500), 2, 156262, "52625(n1=500)", 0.05f},
        // The fifth tier of kills shows the fifth tier of glory.
        {MEDAL_TYPE_WVW_KILLS, MedalStats(0, 0, 5000), 4, 156224, "52625(n1=5000)", 0.5f},
        {MEDAL_TYPE_WVW_KILLS, MedalStats(0, 0, 10000), 5, 156265, "52625(n1=10000)", 1},
    };
    for (const MedalCase& c : cases) {
        const MedalShown shown = MedalShow(c.type, c.stats);
        const std::string label = std::to_string(c.type) + " " + c.text;
        EXPECT_EQ(shown.tier, c.tier) << label;
        EXPECT_EQ(shown.art, c.art) << label;
        EXPECT_EQ(ErrorTestRender(shown.text), c.text) << label;
        EXPECT_FLOAT_EQ(shown.progress, c.progress) << label;
    }
}

// A type past the last is asserted and shows nothing.
TEST_F(CharSelectMedalTest, AnUnknownTypeIsAsserted) {
    // The catcher has to exist before the call, so that the assertion is counted and MedalShow
    // goes on to return its empty answer.
    CAssertCatcher asserts;
    const MedalShown shown = MedalShow(MEDAL_TYPE_NONE, MedalStats(1, 1, 1));
    EXPECT_EQ(shown.art, 0u);
    EXPECT_EQ(shown.tier, 0u);
    EXPECT_EQ(asserts.Count(), 1u);
}

// Made, the panel is expanded whatever the preference said, wipes in, and
// shows the account's name, points and caption, with the collapse button
// hidden and one medal of each type.
TEST_F(CharSelectAwardsTest, OpensExpandedWithItsChildren) {
    // Cleared first, so that finding 1 afterwards proves the panel set the flag itself.
    PrefSetFlag(PREF_FLAG_CHAR_SELECT_SHOW_MEDALS, 0);
    MakeAwards();
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_CHAR_SELECT_SHOW_MEDALS), 1);
    EXPECT_EQ(Awards()->GetWipe().m_state, uint32_t(WIPE_STATE_WIPING_IN));
    EXPECT_EQ(Decoded(Child(AWARDS_CHILD_ACCOUNT_NAME)), "Traveller");
    // The points frame holds two things, so the number is read from its child 1, not from the
    // frame itself.
    EXPECT_EQ(Decoded(FrameGetChild(Child(AWARDS_CHILD_POINTS), 1)), "52617(n1=1234)");
    EXPECT_EQ(Decoded(Child(AWARDS_CHILD_CAPTION)), "52618");
    EXPECT_FALSE(FrameIsShown(Child(AWARDS_CHILD_COLLAPSE)));
    for (uint32_t type = 0; type < MEDAL_TYPES; ++type)
        EXPECT_TRUE(FrameIsShown(Medal(type))) << type;
    EXPECT_EQ(FrameGetNativeSize(m_awards).x, AWARDS_WIDTH);
    EXPECT_EQ(FrameGetNativeSize(m_awards).y, AWARDS_HEIGHT);
}

// The medals and the caption follow the wipe: the wipe-in tween while it
// wipes in, 1 when shown, 1 - the wipe-out tween while it wipes out, 0
// hidden; the header keeps its opacity.
TEST_F(CharSelectAwardsTest, TheWipeSetsTheOpacity) {
    MakeAwards();
    // Half of AWARDS_WIPE_SECONDS. The bounds are loose because the tween need not be linear and
    // MakeAwards has already used some time; the exact check compares the opacity with the wipe's
    // own tween.
    AdvanceBy(0.25f);
    const float in = Awards()->GetWipe().m_wipeInTween;
    EXPECT_GT(in, 0.2f);
    EXPECT_LT(in, 0.8f);
    EXPECT_FLOAT_EQ(Opacity(Medal(MEDAL_TYPE_PVP_GLORY)), in);
    EXPECT_FLOAT_EQ(Opacity(Child(AWARDS_CHILD_CAPTION)), in);
    EXPECT_FLOAT_EQ(Opacity(Child(AWARDS_CHILD_ACCOUNT_NAME)), 1);
    AdvanceBy(0.5f);
    EXPECT_EQ(Awards()->GetWipe().m_state, uint32_t(WIPE_STATE_SHOWN));
    EXPECT_FLOAT_EQ(Opacity(Medal(MEDAL_TYPE_LEGENDARY)), 1);

    // Collapsed: the wipe runs out, with the toggle's sound.
    m_sounds.Take();
    // The flag is changed by hand because OnCollapseToggled does not flip it: the button does
    // that, and the panel only follows what the flag says.
    PrefSetFlag(PREF_FLAG_CHAR_SELECT_SHOW_MEDALS, 0);
    Awards()->OnCollapseToggled();
    EXPECT_EQ(m_sounds.Take(), std::vector<uint32_t>{AWARDS_SOUND_TOGGLE});
    EXPECT_EQ(Awards()->GetWipe().m_state, uint32_t(WIPE_STATE_WIPING_OUT));
    AdvanceBy(0.25f);
    EXPECT_FLOAT_EQ(Opacity(Medal(MEDAL_TYPE_LEGENDARY)), 1 - Awards()->GetWipe().m_wipeOutTween);
    AdvanceBy(0.5f);
    EXPECT_EQ(Awards()->GetWipe().m_state, uint32_t(WIPE_STATE_HIDDEN));
    EXPECT_FLOAT_EQ(Opacity(Medal(MEDAL_TYPE_LEGENDARY)), 0);
}

// The header row at the top, the caption under it, the completion medal
// centred, then rows of story medals and of glory, kills and legendary
// from the left.
TEST_F(CharSelectAwardsTest, Layout) {
    // Y grows upwards here: y1 is a frame's top edge and y0 its bottom, so a frame touching the
    // panel's top has y1 equal to AWARDS_HEIGHT.
    MakeAwards();
    const FrameRect caption = FrameGetRect(Child(AWARDS_CHILD_CAPTION));
    const FrameRect points = FrameGetRect(Child(AWARDS_CHILD_POINTS));
    const FrameRect collapse = FrameGetRect(Child(AWARDS_CHILD_COLLAPSE));
    // The header is laid out from the right, 53 in from the edge: 512 - 53 = 459. The collapse
    // button keeps its place although it is hidden, and the points end 10 to its left.
    EXPECT_FLOAT_EQ(collapse.x1, AWARDS_WIDTH - 53);
    EXPECT_FLOAT_EQ(collapse.y1, AWARDS_HEIGHT);
    EXPECT_FLOAT_EQ(points.x1, collapse.x0 - 10);
    EXPECT_FLOAT_EQ(points.y1, AWARDS_HEIGHT);
    EXPECT_LT(caption.y1, AWARDS_HEIGHT - 20);
    const FrameRect completion = FrameGetRect(Medal(MEDAL_TYPE_MAP_COMPLETION));
    EXPECT_FLOAT_EQ(caption.y0 - completion.y1, 20);
    EXPECT_FLOAT_EQ((completion.x0 + completion.x1) / 2, AWARDS_WIDTH / 2);
    // Medal types by row, from the left. The rows touch each other and the completion medal, so
    // each row's top is the bottom of the one above.
    const uint32_t rows[2][3] = {{3, 4, 5}, {2, 6, 0}};
    float rowTop = completion.y0;
    for (const auto& row : rows) {
        float left = 53;
        for (uint32_t type : row) {
            const FrameRect medal = FrameGetRect(Medal(type));
            EXPECT_FLOAT_EQ(medal.x0, left) << type;
            EXPECT_FLOAT_EQ(medal.y1, rowTop) << type;
            EXPECT_FLOAT_EQ(medal.x1 - medal.x0, MEDAL_WIDTH) << type;
            EXPECT_FLOAT_EQ(medal.y1 - medal.y0, MEDAL_HEIGHT) << type;
            // Neighbours share an edge, so the next medal must start exactly where this one ends.
            left = medal.x1;
        }
        rowTop -= MEDAL_HEIGHT;
    }
}

// The collapse button flips the preference and tells the panel, which
// wipes out and back in.
TEST_F(CharSelectAwardsTest, TheCollapseButtonFlipsThePreference) {
    MakeAwards();
    const uint32_t collapse = Child(AWARDS_CHILD_COLLAPSE);
    // The panel hides this button, so it is shown by hand before it can be clicked.
    FrameShow(collapse, true);
    Advance();
    const FrameRect rect = FrameGetRect(collapse);
    const Vec2 at = {(rect.x0 + rect.x1) / 2, (rect.y0 + rect.y1) / 2};
    Click(at);
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_CHAR_SELECT_SHOW_MEDALS), 0);
    EXPECT_EQ(Awards()->GetWipe().m_state, uint32_t(WIPE_STATE_WIPING_OUT));
    // This click lands while the panel is still wiping out, so it also checks that the wipe turns
    // round without first reaching hidden.
    Click(at);
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_CHAR_SELECT_SHOW_MEDALS), 1);
    EXPECT_EQ(Awards()->GetWipe().m_state, uint32_t(WIPE_STATE_WIPING_IN));
}

// The pointer over a medal raises its highlight and opens its tool tip:
// the text and, for a progress, a bar of that ratio; leaving lowers it.
TEST_F(CharSelectAwardsTest, AMedalGlowsAndTellsWhatItStandsFor) {
    MakeAwards();
    // Longer than the half-second wipe, so the medal is fully shown before the pointer reaches it.
    AdvanceBy(1);
    const uint32_t medal = Medal(MEDAL_TYPE_PVP_GLORY);
    const FrameRect rect = FrameGetRect(medal);
    Move({(rect.x0 + rect.x1) / 2, (rect.y0 + rect.y1) / 2});
    Advance();
    const uint32_t tip = FrameGetChild(medal, MEDAL_CHILD_TOOLTIP);
    ASSERT_NE(tip, 0u);
    uint32_t content = 0;
    FrameSendMsg(tip, CTL_TOOLTIP_MSG_GET_CONTENT, nullptr, &content);
    if (!content)
        content = FrameGetChild(tip, 0);
    ASSERT_NE(content, 0u);
    const uint32_t text = FrameGetChild(content, MEDAL_TIP_CHILD_TEXT);
    const uint32_t bar = FrameGetChild(content, MEDAL_TIP_CHILD_BAR);
    EXPECT_EQ(Decoded(text), "52621(n1=9999)");
    ASSERT_NE(bar, 0u);
    const Vec2 native = FrameGetNativeSize(content);
    EXPECT_FLOAT_EQ(native.x, 300);
    // The text is measured at a width of 270, which leaves 30 of the 300 for the sides. The height
    // adds the same 30 to the text and the bar, plus another 15.
    EXPECT_FLOAT_EQ(native.y, FrameGetNativeSizeFit(text, {270, SIZE_LIMIT}).y + FrameGetNativeSize(bar).y + 15 + 30);

    AdvanceBy(0.5f);
    IMedal* object = CtlInstanceFromFrame<IMedal>(medal);
    const float highlight = static_cast<CMedal*>(object)->GetHighlight();
    EXPECT_GT(highlight, 0.9f);
    // Near the panel's lower left corner, clear of the medals, whose rows start at x 53.
    Move({5, 5});
    AdvanceBy(0.5f);
    EXPECT_LT(static_cast<CMedal*>(object)->GetHighlight(), 0.1f);
}
