// Agent debug floaters: the health bars' stretches, the rows' texts, the
// selection brackets, which rows show for characters and gadgets expanded
// and collapsed, the floater's button and size, the refusal of a notify
// target, and the gameplay scene's manager that hands floaters to agents.

#include "Game/Ui/Widgets/AgentDebug/AdFloater.h"
#include "Game/Ui/Widgets/AgentDebug/AdRows.h"

#include "Engine/Controls/CtlTextBtn.h"
#include "Engine/Controls/CtlText.h"
#include "Game/AgentView/AvVisualTestUtil.h"
#include "Game/Char/Cli/ChCliHealth.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Scenes/Gameplay/GpAgentDebug.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsGadgetTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The bar's four drawn colours, alpha byte first, are written out here because the header exports
// only the backdrop's. A change of a drawn colour has to be repeated in this list.
constexpr uint32_t RED = 0xC0C03030, YELLOW = 0xC0C0C030, CYAN = 0xC030C0C0, DARK = 0xC0101010;

TEST(AgentDebugHealthTest, TheBarShowsHealthAndTheFallOrRiseToTheSmoothedValue) {
    struct Case {
        const char* what;
        float current, maximum, smoothed, minWidth;
        std::vector<AgentDebugBarSegment> segments;
    };
    // The stretches run left to right and red ends at the lower of health and smoothed value: with
    // 60 of 100 rising from 40, red covers 0 to 0.4 and cyan 0.4 to 0.6. A negative health counts
    // as 0, which leaves one dark stretch. In the sliver case the yellow piece is 0.605 - 0.6 =
    // 0.005 wide, under the minimum of 0.01, so it is dropped, yet dark still starts at 0.605 and
    // is not pulled back to 0.6.
    const Case cases[] = {
        {"full", 100, 100, 100, 0, {{0, 1, RED}}},
        {"fell from 100 to 60", 60, 100, 100, 0, {{0, 0.6f, RED}, {0.6f, 1, YELLOW}}},
        {"the fall shrinking", 60, 100, 80, 0, {{0, 0.6f, RED}, {0.6f, 0.8f, YELLOW}, {0.8f, 1, DARK}}},
        {"rose from 40 to 60", 60, 100, 40, 0, {{0, 0.4f, RED}, {0.4f, 0.6f, CYAN}, {0.6f, 1, DARK}}},
        {"settled", 60, 100, 60, 0, {{0, 0.6f, RED}, {0.6f, 1, DARK}}},
        {"below zero", -10, 100, 0, 0, {{0, 1, DARK}}},
        {"no maximum", 10, 0, 10, 0, {{0, 1, AGENT_DEBUG_BACKDROP_COLOR}}},
        {"a sliver left out", 60, 100, 60.5f, 0.01f, {{0, 0.6f, RED}, {0.605f, 1, DARK}}},
    };
    for (const Case& c : cases) {
        const std::vector<AgentDebugBarSegment> got =
            AgentDebugHealthSegments(c.current, c.maximum, c.smoothed, c.minWidth);
        // A fatal check, because the loop below indexes both lists by the size of the first.
        ASSERT_EQ(got.size(), c.segments.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i) {
            // The ends are quotients in float, so they are compared within a tolerance; the
            // colours must match exactly.
            EXPECT_NEAR(got[i].from, c.segments[i].from, 1e-5f) << c.what << " " << i;
            EXPECT_NEAR(got[i].to, c.segments[i].to, 1e-5f) << c.what << " " << i;
            EXPECT_EQ(got[i].color, c.segments[i].color) << c.what << " " << i;
        }
    }
}

TEST(AgentDebugTextTest, TheRowsTexts) {
    EXPECT_EQ(AgentDebugAttitudeText(u"Gate", 0), u"Gate Attitude: Friendly");
    EXPECT_EQ(AgentDebugAttitudeText(u"", 1), u" Attitude: Hostile");
    // A null name gives the same text as an empty one, and the space before "Attitude" stays in
    // both.
    EXPECT_EQ(AgentDebugAttitudeText(nullptr, 2), u" Attitude: Indifferent");
    EXPECT_EQ(AgentDebugAttitudeText(u"Gate", 3), u"Gate Attitude: Neutral");
    // 9 is no known attitude and falls back to neutral.
    EXPECT_EQ(AgentDebugAttitudeText(u"Gate", 9), u"Gate Attitude: Neutral");
    // The hate of 5 must not appear while the row isn't expanded. The distance is rounded to one
    // decimal, 1234.56 to 1234.6.
    EXPECT_EQ(AgentDebugAiText(1234.56f, false, 5), u"Distance: 1234.6");
    // The sentinel reads "None", while an ordinary negative hate such as -7 is printed as a
    // number.
    EXPECT_EQ(AgentDebugAiText(10, true, AGENT_DEBUG_NO_HATE), u"Distance: 10.0\nHate: None\n");
    EXPECT_EQ(AgentDebugAiText(10, true, -7), u"Distance: 10.0\nHate: -7\n");
    EXPECT_EQ(AgentDebugScoreText(0.5f), u"A.S. Score: 0.500");
    char16_t initiative[32];
    // The current value loses its fraction and is not rounded, so 7.9 reads 7.
    AgentDebugInitiativeText(7.9f, 15, initiative, 32);
    EXPECT_EQ(std::u16string(initiative), u"Initiative 7/15");
    // The capacity counts the terminator: 5 leaves room for the four letters "Init" and the
    // closing zero.
    AgentDebugInitiativeText(7, 15, initiative, 5);
    EXPECT_EQ(std::u16string(initiative), u"Init") << "cut to the capacity";
}

TEST(AgentDebugBracketsTest, HoverAutoAndSelectedBrackets) {
    const FrameRect rect = {10, 20, 110, 220};
    struct Case {
        bool hovered, autoSelected, selected;
        size_t quads;
        uint32_t first, last;
    };
    // One set of brackets is four corners of two quads, so 8, and hover with selection gives 16.
    // The hover set comes first in the list, which is why the last case starts yellow and ends
    // white.
    const Case cases[] = {
        {false, false, false, 0, 0, 0},
        {true, true, false, 8, 0xF0E05050, 0xF0E05050},
        {true, false, false, 8, 0xF0E0E020, 0xF0E0E020},
        {false, false, true, 8, 0xF0E0E0E0, 0xF0E0E0E0},
        {true, false, true, 16, 0xF0E0E020, 0xF0E0E0E0},
    };
    for (const Case& c : cases) {
        const std::vector<AgentDebugQuad> quads = AgentDebugBrackets(rect, c.hovered, c.autoSelected, c.selected);
        ASSERT_EQ(quads.size(), c.quads);
        // front() and back() may not be called on an empty vector.
        if (quads.empty())
            continue;
        EXPECT_EQ(quads.front().color, c.first);
        EXPECT_EQ(quads.back().color, c.last);
        // The first corner: bottom left, 6 long and 3 thick.
        EXPECT_FLOAT_EQ(quads[0].rect.x1 - quads[0].rect.x0, 6);
        EXPECT_FLOAT_EQ(quads[0].rect.y1 - quads[0].rect.y0, 3);
    }
    const std::vector<AgentDebugQuad> both = AgentDebugBrackets(rect, true, false, true);
    EXPECT_FLOAT_EQ(both[0].rect.x0, 10);
    // Quad 8 is the first one of the second set, so it matches quad 0 of the hover set moved in by
    // 3 on both axes: 10 to 13 and 20 to 23.
    EXPECT_FLOAT_EQ(both[8].rect.x0, 13) << "the selected brackets inset inside the hover ones";
    EXPECT_FLOAT_EQ(both[8].rect.y0, 23);
    EXPECT_FLOAT_EQ(AgentDebugBrackets(rect, false, false, true)[0].rect.x0, 10) << "no inset alone";
}

TEST(AgentDebugRowsTest, WhichRowsShowForCharactersAndGadgets) {
    // The flags are given by position, so their order must follow the fields of AgentDebugFacts.
    // The controlled character differs from the plain one in the second flag only, which turns on
    // child 1; the two gadgets differ in the fifth only, which turns on child 5.
    const AgentDebugFacts character = {true, false, true, false, false};
    const AgentDebugFacts controlled = {true, true, true, false, false};
    const AgentDebugFacts gadget = {true, false, false, true, true};
    const AgentDebugFacts harmless = {true, false, false, true, false};
    AgentDebugFacts collapsed = character;
    collapsed.expanded = false;
    struct Case {
        const char* what;
        AgentDebugFacts facts;
        const char* shown;  // one character a child code, '1' shown
    };
    // The index into each string is the child code, so every string needs AGENT_DEBUG_CHILDREN
    // characters; a new child needs a new digit in all of them.
    const Case cases[] = {
        {"a character", character, "1011100111"},
        {"the controlled character", controlled, "1111100111"},
        {"a combatant gadget", gadget, "1000011111"},
        {"a gadget without health", harmless, "1000001111"},
        {"collapsed: the button only", collapsed, "1000000000"},
    };
    for (const Case& c : cases)
        for (uint32_t code = 0; code < AGENT_DEBUG_CHILDREN; ++code)
            EXPECT_EQ(AgentDebugRowVisible(code, c.facts), c.shown[code] == '1') << c.what << " child " << code;
}

// The floater fixture with the test gadget context and a gadget agent.
class AgentDebugFloaterTest : public CAsFloaterTest {
protected:
    // A skip in the base SetUp returns only from that function, so it has to be asked for again
    // here before the rest is set up.
    void SetUp() override {
        CAsFloaterTest::SetUp();
        if (IsSkipped())
            return;
        PrefInit();  // the floaters read their starting state from it
        PrefSetFlag(PREF_FLAG_AGENT_MONITOR_FLOATERS_DEFAULT_TO_OPEN, 0);
        // The key is the id of m_gadgetAgent, by which the test context finds the gadget belonging
        // to that agent.
        m_gadgets.gadgets[7] = &m_gadget;
    }
    void TearDown() override {
        // The list is emptied before the frames go, and the validity check passes over those a
        // test has already destroyed or that went with their parent.
        for (const uint32_t frame : std::exchange(m_frames, {}))
            if (FrameIsValid(frame))
                FrameDestroy(frame);
        // The preference outlives the fixture, so it is put back to keep a later test's floaters
        // from starting expanded.
        PrefSetFlag(PREF_FLAG_AGENT_MONITOR_FLOATERS_DEFAULT_TO_OPEN, 0);
        CAsFloaterTest::TearDown();
    }
    // Creates the floater and only then gives it its agent by message, the order the control
    // pattern asks for. The frame is recorded for TearDown, so a test need not destroy it.
    uint32_t Floater(IAgent* agent) {
        const uint32_t floater = FrameCreate(m_parent, 0, 40, AgentDebugFloaterProc, nullptr);
        FrameSendMsg(floater, AGENT_DEBUG_MSG_SET_AGENT, agent, nullptr);
        m_frames.push_back(floater);
        return floater;
    }
    // Gives the same string form as the row table above. A child that doesn't exist and one that
    // is hidden both read '0', so a test that cares about the difference must ask for the child
    // itself.
    static std::string Shown(uint32_t floater) {
        std::string shown;
        for (uint32_t code = 0; code < AGENT_DEBUG_CHILDREN; ++code) {
            const uint32_t child = FrameGetChild(floater, code);
            shown += child && FrameIsShown(child) ? '1' : '0';
        }
        return shown;
    }
    static std::u16string ButtonText(uint32_t floater) {
        char16_t text[8] = {};
        CtlTextBtnGetText(FrameGetChild(floater, AGENT_DEBUG_CHILD_BUTTON), text, 8);
        return text;
    }
    // Sends the notification a button gives when activated, so no mouse input or layout is needed.
    static void Press(uint32_t floater) {
        FrameNotify(FrameGetChild(floater, AGENT_DEBUG_CHILD_BUTTON), CTL_TEXT_BTN_NOTIFY_ACTIVATED, 0, nullptr);
    }

    CGdCliTestContext m_gadgets;
    CAsFloaterTestAgent m_gadgetAgent{7, AGENT_TYPE_GADGET, {0, 0, 0}};
    // The gadget keeps the address of the agent declared before it, so the agent is built first
    // and destroyed last.
    CAsTestGadget m_gadget{&m_gadgetAgent, GadgetClient::GADGET_TYPE_PROP_BOSS};
    std::vector<uint32_t> m_frames;
};

// Preference 2 set: a new floater starts expanded, its button reading "-";
// a gadget shows its attitude, health, name plate and selection rows and
// none of the character's; the button collapses it to its 18 x 18 button.
TEST_F(AgentDebugFloaterTest, AGadgetsFloaterStartsExpandedByThePreferenceAndCollapses) {
    // Has to come before the floater is created, since the starting state is read from the
    // preference then.
    PrefSetFlag(PREF_FLAG_AGENT_MONITOR_FLOATERS_DEFAULT_TO_OPEN, 1);
    const uint32_t floater = Floater(&m_gadgetAgent);
    IAgent* told = nullptr;
    FrameSendMsg(floater, AGENT_DEBUG_MSG_GET_AGENT, nullptr, &told);
    EXPECT_EQ(told, &m_gadgetAgent);
    EXPECT_EQ(ButtonText(floater), u"-");
    EXPECT_EQ(Shown(floater), "1000011111");
    const Vec2 expanded = FrameGetNativeSize(floater);
    EXPECT_GT(expanded.x, AGENT_DEBUG_BUTTON_SIZE);
    // Changing the field alone tells nobody. The health notification reaches the gadget health
    // row, which passes it to the floater, and the floater then chooses its rows again: child 5
    // goes, the others stay.
    m_gadget.combatant = false;
    m_gadget.TellHealthChanged();
    EXPECT_EQ(Shown(floater), "1000001111") << "a gadget that stops fighting loses its bar";
    Press(floater);
    EXPECT_EQ(ButtonText(floater), u"+");
    EXPECT_EQ(Shown(floater), "1000000000");
    const Vec2 collapsed = FrameGetNativeSize(floater);
    EXPECT_FLOAT_EQ(collapsed.x, 18);
    EXPECT_FLOAT_EQ(collapsed.y, 18);
    // The anchor is the middle of the button, half of 18 on each axis.
    Vec2 anchor = {};
    FrameSendMsg(floater, AGENT_DEBUG_MSG_GET_ANCHOR_OFFSET, nullptr, &anchor);
    EXPECT_FLOAT_EQ(anchor.x, 9);
    EXPECT_FLOAT_EQ(anchor.y, 9);
}

// Without the preference a floater starts collapsed; the controlled
// character's has the initiative row, another agent's none.
TEST_F(AgentDebugFloaterTest, TheControlledCharacterHasTheInitiativeRow) {
    const uint32_t floater = Floater(Controlled());
    EXPECT_EQ(ButtonText(floater), u"+");
    EXPECT_EQ(Shown(floater), "1000000000");
    Press(floater);
    EXPECT_EQ(Shown(floater), "1111100111");
    // The same floater is handed a different agent while expanded. A child of 0 shows that the
    // initiative row was destroyed and not merely hidden.
    FrameSendMsg(floater, AGENT_DEBUG_MSG_SET_AGENT, &m_gadgetAgent, nullptr);
    EXPECT_EQ(FrameGetChild(floater, AGENT_DEBUG_CHILD_INITIATIVE), 0u) << "gone with the agent";
    CAssertCatcher asserts;
    // An id just past the set-agent message has no case in the floater's switch and must end in
    // its assert.
    FrameSendMsg(floater, AGENT_DEBUG_MSG_SET_AGENT + 1, nullptr, nullptr);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'hdr.msgId'"));
}

// A notify target given at creation is refused with one Error line; the
// frame works without it and nothing asserts.
TEST_F(AgentDebugFloaterTest, ANotifyTargetGivenAtCreationIsRefusedWithAnErrorLine) {
    CLogCatcher log;
    CAssertCatcher asserts;
    int target = 0;
    // The creation parameter is the address of a pointer to the target, hence the extra variable
    // between the target and FrameCreate.
    void* notify = &target;
    for (const FFrameProc proc : {AgentDebugFloaterProc, AgentDebugCharHealthProc, AgentDebugSelectionScoreProc}) {
        const uint32_t frame = FrameCreate(m_parent, FRAME_STYLE_NOTIFY, 41, proc, &notify);
        ASSERT_TRUE(FrameIsValid(frame));
        m_frames.push_back(frame);
        FrameDestroy(frame);
    }
    // One line for each of the three procedures, so neither a silent refusal nor a repeated line
    // passes.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 3u);
    EXPECT_EQ(asserts.Count(), 0u);
}

// Health falling from 100 to 60 of 100 shows the fall, which goes as the
// smoothed value catches up.
TEST_F(AgentDebugFloaterTest, AFallOfHealthShowsAndShrinksAway) {
    CAsFloaterTestAgent agent(9, AGENT_TYPE_CHAR, {0, 0, 0});
    CharClient::CCharacter* character = CharClientContext()->CreateCharacter(&agent);
    character->CreateHealth(100, 100, 0, CharClient::CHAR_LIFE_ALIVE);
    character->Finalize();
    const uint32_t bar = FrameCreate(m_parent, 0, 42, AgentDebugCharHealthProc, nullptr);
    FrameSendMsg(bar, AGENT_DEBUG_ROW_MSG_SET_SUBJECT, character->GetHealth(), nullptr);
    // The bar has no floater around it to lay it out, so it gets its native size by hand before it
    // is painted.
    FrameSetPosAndSize(bar, {0, 0}, FrameGetNativeSize(bar));
    EXPECT_FLOAT_EQ(FrameGetNativeSize(bar).x, 100);
    Paint();
    EXPECT_EQ(Drawn(bar, 0), 1u) << "full";
    // The smoothed value is still at 100 in the next paint, so red runs to 0.6 and yellow from
    // there to 1.
    character->GetHealth()->SetHealth(60);
    Paint();
    EXPECT_EQ(Drawn(bar, 0), 2u) << "the health and the fall";
    // 100 steps of 0.05 make 5 seconds, twenty times the smoothing time of 0.25, enough for the
    // smoothed value to settle at 60. The count is 2 again, now red and dark; a yellow stretch
    // still left between them would make it 3.
    for (int i = 0; i < 100; ++i)
        FrameSystemAdvance(0.05f, 0.05f, 0.05f);
    Paint();
    EXPECT_EQ(Drawn(bar, 0), 2u) << "the health and the empty rest";
    // The subject is cleared while the character still exists, and the bar is destroyed before the
    // character that owned its health is removed.
    FrameSendMsg(bar, AGENT_DEBUG_ROW_MSG_SET_SUBJECT, nullptr, nullptr);
    Paint();
    EXPECT_EQ(Drawn(bar, 0), 1u) << "without a subject one backdrop";
    FrameDestroy(bar);
    CharClientContext()->RemoveCharacter(character);
}

// The text rows follow their subject every frame: the gadget's attitude
// line, and the distance to the controlled character (at the origin) with
// the hate line once its button expands it.
TEST_F(AgentDebugFloaterTest, TheTextRowsFollowTheirSubject) {
    // With the controlled character at the origin, 300 and 400 give a distance of exactly 500.
    CAsFloaterTestAgent gateAgent(8, AGENT_TYPE_GADGET, {300, 400, 0});
    CAsTestGadget gate(&gateAgent, GadgetClient::GADGET_TYPE_PROP_BOSS);
    gate.nameToken = u"Portcullis";
    gate.attitude = 1;
    m_gadgets.gadgets[8] = &gate;
    // One visual answers both as a gadget view and as a character view, so the same subject serves
    // both rows.
    TAvTestVisual<IAvGadget, IAvCharacter> visual(&gateAgent);
    // The message carries a void pointer that the rows read as IAvAgent*. The conversion is made
    // here because a base of a class with several bases can lie at another address than the
    // object.
    IAvAgent* subject = &visual;
    const auto text = [](uint32_t row) {
        TFArray<char16_t> plain;
        CtlTextGetPlainText(FrameGetChild(row, AGENT_DEBUG_ROW_CHILD_TEXT), &plain);
        // The array is empty when the row has no text, and its pointer is read only when there is
        // something in it.
        return plain.Count() ? std::u16string(plain.Ptr()) : std::u16string();
    };
    const uint32_t attitude = FrameCreate(m_parent, 0, 44, AgentDebugGadgetAttitudeProc, nullptr);
    const uint32_t ai = FrameCreate(m_parent, 0, 45, AgentDebugCharAiProc, nullptr);
    m_frames.push_back(attitude);
    m_frames.push_back(ai);
    FrameSendMsg(attitude, AGENT_DEBUG_ROW_MSG_SET_SUBJECT, subject, nullptr);
    FrameSendMsg(ai, AGENT_DEBUG_ROW_MSG_SET_SUBJECT, subject, nullptr);
    EXPECT_EQ(text(attitude), u"Portcullis Attitude: Hostile");
    EXPECT_EQ(text(ai), u"Distance: 500.0");
    // The expanded text is expected at once, without a paint in between.
    FrameNotify(FrameGetChild(ai, AGENT_DEBUG_ROW_CHILD_BUTTON), CTL_TEXT_BTN_NOTIFY_ACTIVATED, 0, nullptr);
    EXPECT_EQ(text(ai), u"Distance: 500.0\nHate: None\n");
    // Only the height differs from the origin now, so a distance of 30 also shows that the third
    // axis counts.
    gateAgent.m_position = {0, 0, 30};
    Paint();
    EXPECT_EQ(text(ai), u"Distance: 30.0\nHate: None\n") << "refreshed every frame";
}

class AgentDebugManagerTest : public AgentDebugFloaterTest {
protected:
    void SetUp() override {
        AgentDebugFloaterTest::SetUp();
        if (IsSkipped())
            return;
        m_scene = FrameCreate(m_parent, 0, 43, FrameDefProc, nullptr);
        m_frames.push_back(m_scene);
        // The child codes run from 1000 up to but not including 1002, so there is room for two
        // floaters; 7 is the layer they are created on.
        m_manager.OnCreate(m_scene, 1000, 1002, 7);
    }
    Ui::Gameplay::CAgentDebugManager m_manager;
    uint32_t m_scene = 0;
};

// Floaters come only when asked, one an agent at a code of the block; a
// full block refuses with an Error line; a floater whose agent went is
// taken at the next advance and its code serves again.
TEST_F(AgentDebugManagerTest, FloatersComeWhenAskedAndGoWithTheirAgents) {
    EXPECT_EQ(FrameGetRelated(m_scene, 1, 0), 0u) << "nothing until asked";
    // Held by pointer so that the agent can be destroyed in the middle of the test while its
    // floater still stands.
    auto gone = std::make_unique<CAsFloaterTestAgent>(11, AGENT_TYPE_CHAR, Vec3{0, 0, 0});
    const uint32_t first = m_manager.Show(&m_gadgetAgent);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(m_manager.Show(&m_gadgetAgent), first) << "one floater an agent";
    EXPECT_EQ(FrameGetParent(first), m_scene);
    EXPECT_EQ(FrameGetLayer(first), 7);
    const uint32_t second = m_manager.Show(gone.get());
    ASSERT_NE(second, 0u);
    CLogCatcher log;
    CAsFloaterTestAgent third(12, AGENT_TYPE_CHAR, {0, 0, 0});
    // Both codes are taken, by the gadget's floater and the one about to lose its agent, so the
    // third agent gets 0.
    EXPECT_EQ(m_manager.Show(&third), 0u);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    gone.reset();
    // The floater of a destroyed agent is collected here, and only then can its code be given to
    // the third agent.
    m_manager.Advance();
    EXPECT_FALSE(FrameIsValid(second));
    EXPECT_NE(m_manager.Show(&third), 0u) << "the code came back";
    m_manager.Hide(&m_gadgetAgent);
    EXPECT_FALSE(FrameIsValid(first));
    Ui::Gameplay::CAgentDebugManager* told = nullptr;
    FrameMsgHdr hdr = {};
    hdr.msgId = GAMEPLAY_MSG_AGENT_DEBUG_MANAGER;
    // The scene passes its control messages on to the manager, which returns true for one it has
    // answered and writes itself through the out pointer.
    EXPECT_TRUE(m_manager.OnControlMsg(hdr, nullptr, &told));
    EXPECT_EQ(told, &m_manager);
}

}  // namespace
