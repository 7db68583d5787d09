// Name plates: the kind colours and world fade, what the plate shows for
// its facts and style, the row of name, guild line and emblem, and the
// plate frame over characters, gadgets and attack targets.

#include "Game/Ui/Widgets/AgentStatus/AsName.h"

#include "Game/AgentView/AvContext.h"
#include "Game/AgentView/AvVisualTestUtil.h"
#include "Game/Char/CharAppearance.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Marker/Cli/MkrCliTestUtil.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextFixup.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsGadgetTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsNameTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// Checks the name plate in two layers. The pure functions for colour, fade, look and layout are
// run over tables of cases, with coded texts rendered to a readable form such as 49780(n1=12). The
// frame tests then create a real plate, hand it an agent by message, change the character, player,
// gadget or marker behind it, and read the child frames back. Some changes reach the children at
// once through notifications, while others wait for an advance, so where a test calls Advance
// matters. The frame fixture destroys the plate before the character it follows.
std::string AsNameRendered(const std::u16string& coded) { return ErrorTestRender(coded.c_str()); }
// A coded text that shows the words as they are.
std::u16string AsNameLiteral(const char16_t* words) {
    // The words travel as parameter l1 of text 49787, so they render as 49787(l1='Thornback') and
    // stay recognisable in the expected strings.
    return TextFormat(49787, TEXT_PARAM_LITERAL1, words, TEXT_PARAM_END);
}
const std::u16string& AsNameThornback() {
    // NamePlateFacts keeps a bare pointer to the name. The static string lives until the program
    // ends, so facts returned from a helper can still point into it.
    static const std::u16string s_name = AsNameLiteral(u"Thornback");
    return s_name;
}

TEST(AsNameColorTest, EachKindHasItsColourAndOthersAssert) {
    struct Case {
        uint32_t kind, color;
    };
    // The table covers kinds 0 to 9. Some share a colour: 0 with 9, and 5 with 6.
    const Case cases[] = {
        {0, 0xFFF0F0F0}, {1, 0xFFFF00FF}, {2, 0xFFFFBB66}, {3, 0xFF2099F2}, {4, 0xFF06D9AE},
        {5, 0xFF50E050}, {6, 0xFF50E050}, {7, 0xFFE95050}, {8, 0xFFF1E630}, {9, 0xFFF0F0F0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AgentStatusNameKindColor(c.kind), c.color) << c.kind;
    CAssertCatcher asserts;
    // Kind 10 is the first value past the table. It asserts but still returns a usable colour, the
    // one of kind 8.
    EXPECT_EQ(AgentStatusNameKindColor(10), 0xFFF1E630u);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'attitude'"));
}

TEST(AsNameFadeTest, KindThreeFadesFromPointSixNearToNoneFar) {
    struct Case {
        uint32_t kind;
        float depth, fade;
    };
    // Between 1000 and 6500 the fade is linear: at 3750 half of the 5500 span is left, so 0.6 *
    // 0.5 = 0.3. At 9000 the same line would go below zero, so the case proves the clamp. Kinds 7
    // and 8 give 0 even at near depths.
    const Case cases[] = {
        {3, 0, 0.6f},   {3, 1000, 0.6f}, {3, 3750, 0.3f}, {3, 6500, 0},
        {3, 9000, 0},   {7, 500, 0},     {8, 1000, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AgentStatusNameDistanceFade(c.kind, c.depth), c.fade, 1e-6f) << c.kind << " at " << c.depth;
}

// Coded texts need the frame system's text context.
class AsNameLookTest : public CCtlSkinTestBase {};

// A hostile level-12 creature of sex 0 named "Thornback" with nothing else.
NamePlateFacts AsNameCreature() {
    NamePlateFacts facts = {};
    facts.character = true;
    facts.kind = 7;
    facts.confidence = 6;
    facts.level = 12;
    facts.sex = 0;
    facts.displayName = AsNameThornback().c_str();
    // Has to be set by hand: the zeroed struct would leave state 0, which is a real sidekick state
    // with its own icon.
    facts.sidekickState = NAMEPLATE_SIDEKICK_NONE;
    return facts;
}

// Runs the look over facts and style bits together, since a child shows only when both allow it.
// The player has every extra set, so the compact case can prove that the style drops them.
TEST_F(AsNameLookTest, TheStyleAndFactsChooseTextsAndChildren) {
    struct Case {
        const char* what;
        NamePlateFacts facts;
        uint32_t style;
        const char* name;
        const char* line;
        const char* level;
        bool showLevel, showFlag, showTitle, showEmblem;
    };
    NamePlateFacts player = AsNameCreature();
    player.playerCharacter = true;
    player.lookingForGroup = true;
    player.sex = 1;
    // The guild, marker and gadget names are named locals because the facts point into them until
    // the loop at the end has run.
    const std::u16string guild = AsNameLiteral(u"Wardens");
    player.guildName = guild.c_str();
    player.hasEmblem = true;
    player.playerFlag = true;
    // An existing text id used as a title; without a number parameter it renders as plain 49780.
    player.titleText = 49780;
    NamePlateFacts marked = AsNameCreature();
    const std::u16string vendor = AsNameLiteral(u"Vendor");
    marked.markerName = vendor.c_str();
    NamePlateFacts hiddenRow = AsNameCreature();
    hiddenRow.suppressesLevel = true;
    // The zeroed facts leave sex at 0, which would give a character a marker. The gadget's
    // expected name has none, so the marker must depend on the agent being a character.
    NamePlateFacts gadget = {};
    gadget.kind = NAMEPLATE_KIND_NOT_CHARACTER;
    gadget.confidence = 6;
    const std::u16string gate = AsNameLiteral(u"Gate");
    gadget.displayName = gate.c_str();
    gadget.sidekickState = NAMEPLATE_SIDEKICK_NONE;
    NamePlateFacts noSex = AsNameCreature();
    noSex.sex = NAMEPLATE_SEX_NONE;
    NamePlateFacts unnamed = AsNameCreature();
    // A null name must not break the text: the empty text and the sex marker remain, giving
    // 49789+49798.
    unnamed.displayName = nullptr;
    // The shown texts: Thornback with the sex 0 and sex 1 markers.
    const char* const male = "49789+49787(l1='Thornback')+49798";
    const char* const female = "49789+49787(l1='Thornback')+49790";
    // The group tag's brackets are escaped, because a bare bracket opens a grammar marker in a
    // decoded text. The doubled backslash in the source is one backslash in the string.
    const char* const grouped = "49789+49787(l1='\\[LFG\\] ')+49787(l1='Thornback')+49790";
    const char* const guildLine = "49234(s1=[49787(l1='Wardens')])";
    const char* const level = "49780(n1=12)";
    const char* const empty = "49789";
    const uint32_t compact = NAMEPLATE_STYLE_COMPACT;
    // The level needs either the level style or the compact style: style 0 hides it, compact alone
    // shows it. Compact also wins over the title style, as the second player case shows.
    const Case cases[] = {
        {"compact: the name and the level", AsNameCreature(), compact, male, empty, level, true, false, false, false},
        {"no level style hides the level", AsNameCreature(), 0, male, empty, empty, false, false, false, false},
        {"the level style shows it", AsNameCreature(), NAMEPLATE_STYLE_LEVEL, male, empty, level, true, false, false,
         false},
        {"a species without a level row", hiddenRow, compact, male, empty, empty, false, false, false, false},
        {"a full player plate", player, NAMEPLATE_STYLE_LEVEL | NAMEPLATE_STYLE_TITLE, grouped, guildLine, level, true,
         true, true, true},
        {"compact drops the group, guild, flag and title", player, compact | NAMEPLATE_STYLE_TITLE, female, empty,
         level, true, false, false, false},
        {"a marker's line without a guild", marked, 0, male, "49787(l1='Vendor')", empty, false, false, false, false},
        {"a gadget: no marker, no level", gadget, NAMEPLATE_STYLE_LEVEL, "49789+49787(l1='Gate')", empty, empty, false,
         false, false, false},
        {"a sexless creature: no marker", noSex, 0, "49789+49787(l1='Thornback')", empty, empty, false, false, false,
         false},
        {"no visual: the empty name and its marker", unnamed, 0, "49789+49798", empty, empty, false, false, false,
         false},
    };
    for (const Case& c : cases) {
        // A fresh catcher for each case, so the count below belongs to that case alone. It also
        // proves that the sexless creature raises no assertion.
        CAssertCatcher asserts;
        const NamePlateLook look = AgentStatusNameLook(c.facts, c.style);
        EXPECT_EQ(AsNameRendered(look.name), c.name) << c.what;
        EXPECT_EQ(AsNameRendered(look.line), c.line) << c.what;
        EXPECT_EQ(AsNameRendered(look.level), c.level) << c.what;
        EXPECT_EQ(look.showLevel, c.showLevel) << c.what;
        EXPECT_EQ(look.showFlag, c.showFlag) << c.what;
        EXPECT_EQ(look.showTitle, c.showTitle) << c.what;
        EXPECT_EQ(look.showEmblem, c.showEmblem) << c.what;
        // The name colour follows the kind whatever the style, so it is compared with the colour
        // function instead of taking a table column.
        EXPECT_EQ(look.nameColor, AgentStatusNameKindColor(c.facts.kind)) << c.what;
        EXPECT_EQ(asserts.Count(), 0u) << c.what;
    }
    // The title text comes from the title id, and without one it is the empty text 49789, not an
    // empty string.
    EXPECT_EQ(AsNameRendered(AgentStatusNameLook(player, NAMEPLATE_STYLE_TITLE).title), "49780");
    EXPECT_EQ(AsNameRendered(AgentStatusNameLook(AsNameCreature(), NAMEPLATE_STYLE_TITLE).title), "49789");
}

TEST_F(AsNameLookTest, TheSidekickIconFollowsTheStateWhileTheLevelShows) {
    struct Case {
        uint32_t state, style;
        bool shown;
        uint32_t art;
    };
    // The icon depends on two things: state 0 or 1 picks the art, and the level must be showing.
    // State 1 with style 0 therefore gives no icon and art 0.
    const Case cases[] = {
        {0, NAMEPLATE_STYLE_LEVEL, true, NAMEPLATE_ART_SIDEKICK_DOWN},
        {1, NAMEPLATE_STYLE_LEVEL, true, NAMEPLATE_ART_SIDEKICK_UP},
        {2, NAMEPLATE_STYLE_LEVEL, false, 0},
        {1, 0, false, 0},  // no level shown
    };
    for (const Case& c : cases) {
        NamePlateFacts facts = AsNameCreature();
        facts.sidekickState = c.state;
        const NamePlateLook look = AgentStatusNameLook(facts, c.style);
        EXPECT_EQ(look.showSidekick, c.shown) << c.state;
        EXPECT_EQ(look.sidekickArt, c.art) << c.state;
    }
}

TEST(AsNameLayoutTest, TheGuildLineGoesBesideTheNameWhenItFitsElseBelow) {
    const Vec2 name = {60, 14}, line = {50, 12}, emblem = {32, 32};
    struct Case {
        float width;
        bool emblemShown;
        FrameRect name, other;
    };
    // The bottom is 5 in every case. At width 112 the line starts at 60 + 2 = 62 and ends exactly
    // at the edge, so an equal width still fits. Half a unit less puts the line at the bottom and
    // lifts the name by the line's height, to 5 + 12 = 17. With the emblem, it starts at 60 + 4 =
    // 64 even though the row is only 40 wide.
    const Case cases[] = {
        {112, false, {0, 5, 60, 19}, {62, 5, 112, 17}},  // exactly fits: 60 + 2 + 50
        {111.5f, false, {0, 17, 60, 31}, {0, 5, 50, 17}},  // the name above the line
        {40, true, {0, 5, 60, 19}, {64, 5, 96, 37}},     // the emblem after the name
    };
    for (const Case& c : cases) {
        const NamePlateBlock block = AgentStatusNameArrange(c.width, 5, name, line, emblem, c.emblemShown);
        // With the emblem shown the guild line's rectangle is left unchecked, as the emblem takes
        // its place in the row.
        const FrameRect& other = c.emblemShown ? block.emblem : block.line;
        EXPECT_EQ(block.name.x0, c.name.x0) << c.width;
        EXPECT_EQ(block.name.y0, c.name.y0) << c.width;
        EXPECT_EQ(block.name.x1, c.name.x1) << c.width;
        EXPECT_EQ(block.name.y1, c.name.y1) << c.width;
        EXPECT_EQ(other.x0, c.other.x0) << c.width;
        EXPECT_EQ(other.y0, c.other.y0) << c.width;
        EXPECT_EQ(other.x1, c.other.x1) << c.width;
        EXPECT_EQ(other.y1, c.other.y1) << c.width;
    }
    struct SizeCase {
        float available;
        bool emblemShown;
        Vec2 size;
    };
    // Side by side the block is 112 by the taller height, 14. Stacked it is the wider width, 60,
    // by 14 + 12 = 26. With the emblem it is 60 + 4 + 32 = 96 by 32, which may exceed the
    // available width: nothing wraps there.
    const SizeCase sizes[] = {
        {112, false, {112, 14}},
        {100, false, {60, 26}},
        {10, true, {96, 32}},
    };
    for (const SizeCase& c : sizes) {
        const Vec2 size = AgentStatusNameBlockSize(c.available, name, line, emblem, c.emblemShown);
        EXPECT_EQ(size.x, c.size.x) << c.available;
        EXPECT_EQ(size.y, c.size.y) << c.available;
    }
}

// --- The plate frame ---

class AsNameFrameTest : public CAsFloaterTest {
protected:
    // The factory supplies the visual's name, so it is named and registered before the view
    // context starts. If the base set-up skipped the test, none of this is touched.
    void SetUp() override {
        CAsFloaterTest::SetUp();
        if (IsSkipped())
            return;
        m_factory.name = AsNameThornback();
        AgentViewContextGet()->SetFactory(AGENT_TYPE_CHAR, &m_factory);
        AgentViewContextGet()->Start();
    }
    // Undoes the set-up from the outside in: the plate leaves the character's listeners, then the
    // character goes, then the view context. Both checks matter because a test may have ended the
    // plate or creature itself and left the member empty.
    void TearDown() override {
        if (m_plate)
            FrameDestroy(std::exchange(m_plate, 0));
        if (m_creature)
            CharClientContext()->RemoveCharacter(std::exchange(m_creature, nullptr));
        AgentViewContextGet()->Stop();
        // The context holds a pointer to a fixture member, so it is taken back before the fixture
        // is destroyed.
        AgentViewContextGet()->SetFactory(AGENT_TYPE_CHAR, nullptr);
        CAsFloaterTest::TearDown();
    }
    // A hostile creature of the level and sex.
    void Creature(uint32_t level, uint32_t sex) {
        m_creature = CharClientContext()->CreateCharacter(&m_creatureAgent);
        CharClient::CCoreStats* stats = m_creature->CreateCoreStats();
        stats->SetLevel(level);
        stats->SetEffectiveLevel(level);
        uint8_t appearance[CHAR_APPEARANCES] = {};
        appearance[CHAR_APPEARANCE_SEX] = uint8_t(sex);
        stats->SetAppearance(appearance);
        m_creature->NotifyCoreStatsCreated();
        m_creature->Finalize();
        m_creature->SetAttitudeTowardControlled(1);
    }
    // Sets the agent straight after creation, so the texts are ready for reading when this
    // returns. The fixture keeps one plate; a second call would lose the handle of the first.
    void Plate(uint32_t style, IAgent* agent) {
        m_plate = FrameCreate(m_parent, style, 3, AgentStatusNameFrameProc, nullptr);
        FrameSendMsg(m_plate, AGENT_STATUS_NAME_MSG_SET_AGENT, agent, nullptr);
    }
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_plate, code); }
    std::string Shown(uint32_t code) const { return AgentStatusTestShown(Child(code)); }
    // Delivers a single 16 ms advance to the plate itself rather than running the whole frame
    // system, which is enough for it to read its agent again.
    void Advance() {
        FrameAdvanceMsg advance = {0.016f, 0.016f, 0.016f};
        AgentStatusTestDeliver(m_plate, FRAME_MSG_ADVANCE, &advance);
    }

    CAvTestCharacterFactory m_factory;
    CGdCliTestContext m_gadgets;
    CAsFloaterTestAgent m_creatureAgent{9, AGENT_TYPE_CHAR, {500, 0, 0}};
    CharClient::CCharacter* m_creature = nullptr;
    uint32_t m_plate = 0;
};

TEST_F(AsNameFrameTest, ACompactPlateShowsTheNameAndLevelOnly) {
    Creature(12, 0);
    // The title style is added on purpose: compact must still keep the title hidden.
    Plate(NAMEPLATE_STYLE_COMPACT | NAMEPLATE_STYLE_TITLE, &m_creatureAgent);
    EXPECT_EQ(Shown(NAMEPLATE_CHILD_NAME), "49789+49787(l1='Thornback')+49798");
    EXPECT_EQ(Shown(NAMEPLATE_CHILD_LEVEL), "49780(n1=12)");
    EXPECT_EQ(Shown(NAMEPLATE_CHILD_GUILD_LINE), "49789");
    EXPECT_TRUE(FrameIsShown(Child(NAMEPLATE_CHILD_LEVEL)));
    for (const uint32_t hidden : {NAMEPLATE_CHILD_PLAYER_FLAG, NAMEPLATE_CHILD_SIDEKICK, NAMEPLATE_CHILD_EMBLEM,
                                  NAMEPLATE_CHILD_TITLE})
        EXPECT_FALSE(FrameIsShown(Child(hidden))) << hidden;
}

// The level follows the creature on the next advance; without a level
// nothing shows of it.
TEST_F(AsNameFrameTest, ALevelChangeIsSeenAtTheNextAdvance) {
    Creature(12, 1);
    Plate(NAMEPLATE_STYLE_LEVEL, &m_creatureAgent);
    EXPECT_EQ(Shown(NAMEPLATE_CHILD_NAME), "49789+49787(l1='Thornback')+49790");
    // Only the effective level changes here. The plate shows 14 afterwards, so that is the level
    // it reads, and it polls it on the advance instead of being told.
    m_creature->GetCoreStats()->SetEffectiveLevel(14);
    EXPECT_EQ(Shown(NAMEPLATE_CHILD_LEVEL), "49780(n1=12)") << "not before the advance";
    Advance();
    EXPECT_EQ(Shown(NAMEPLATE_CHILD_LEVEL), "49780(n1=14)");
    // A hidden level counts as no level: the text falls back to the empty one and the child itself
    // is hidden.
    m_creature->SetLevelHidden(true);
    Advance();
    EXPECT_EQ(Shown(NAMEPLATE_CHILD_LEVEL), "49789");
    EXPECT_FALSE(FrameIsShown(Child(NAMEPLATE_CHILD_LEVEL)));
}

// A creature without a sex of the two gets no grammar marker, and no
// assertion: the value is the server's.
TEST_F(AsNameFrameTest, ASexlessCreatureTakesNoMarker) {
    Creature(3, NAMEPLATE_SEX_NONE);
    CAssertCatcher asserts;
    Plate(0, &m_creatureAgent);
    EXPECT_EQ(Shown(NAMEPLATE_CHILD_NAME), "49789+49787(l1='Thornback')");
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(AsNameFrameTest, TheCharactersEndClearsThePlate) {
    Creature(12, 0);
    Plate(NAMEPLATE_STYLE_COMPACT, &m_creatureAgent);
    CAssertCatcher asserts;
    // Ends the character while the plate still follows it. The catcher would see an assertion if a
    // listener were left behind, and the exchange keeps TearDown from removing the character
    // again.
    CharClientContext()->RemoveCharacter(std::exchange(m_creature, nullptr));
    EXPECT_EQ(asserts.Count(), 0u) << "the plate left the character's listeners";
    // Advancing with the character gone checks that the plate no longer polls it. The old name
    // staying shows that losing the agent does not rebuild the texts.
    Advance();
    EXPECT_EQ(Shown(NAMEPLATE_CHILD_NAME), "49789+49787(l1='Thornback')+49798") << "the texts stay as last set";
}

// An attack target has no plate data of its own: the plate looks up its gadget and listens to
// that. The gadget's end and a target without a gadget must both leave the listener list empty.
TEST_F(AsNameFrameTest, AGadgetHasNoLevelAndAnAttackTargetShowsItsGadget) {
    CAsFloaterTestAgent gadgetAgent(30, AGENT_TYPE_GADGET, {0, 0, 0});
    CAsFloaterTestAgent targetAgent(31, AGENT_TYPE_GADGET_ATTACK_TARGET, {0, 0, 0});
    CAsTestGadget gadget(&gadgetAgent);
    gadget.hasHealth = false;
    // A level is given so that the empty level text below proves gadgets leave it out, rather than
    // merely having none.
    gadget.level = 30;
    CAsTestAttackTarget attackTarget(&gadget);
    // The test context finds gadgets and attack targets by agent id, so the keys must match the
    // ids 30 and 31 given above.
    m_gadgets.gadgets[30] = &gadget;
    m_gadgets.attackTargets[31] = &attackTarget;
    Plate(NAMEPLATE_STYLE_LEVEL, &targetAgent);
    EXPECT_EQ(Shown(NAMEPLATE_CHILD_NAME), "49789") << "a gadget's name comes with its visual";
    EXPECT_EQ(Shown(NAMEPLATE_CHILD_LEVEL), "49789");
    EXPECT_EQ(gadget.listeners.size(), 1u);
    gadget.TellDestroyed();
    EXPECT_EQ(gadget.listeners.size(), 0u) << "the gadget's end lets it go";
    // An attack target without its gadget leaves the plate without an agent.
    attackTarget.gadget = nullptr;
    CAssertCatcher asserts;
    // Setting the same agent again makes the plate resolve the target afresh. With no gadget
    // behind it, it ends up with no agent and does so without an assertion.
    FrameSendMsg(m_plate, AGENT_STATUS_NAME_MSG_SET_AGENT, &targetAgent, nullptr);
    EXPECT_EQ(gadget.listeners.size(), 0u);
    EXPECT_EQ(Shown(NAMEPLATE_CHILD_NAME), "49789") << "the texts stay as last set";
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(AsNameFrameTest, AStrangeMessageAndAGadgetTheClientDoesNotKnowAssert) {
    Creature(12, 0);
    Plate(0, &m_creatureAgent);
    CAssertCatcher asserts;
    // One past the plate's own message, 73, is a value its message switch has no case for.
    FrameSendMsg(m_plate, AGENT_STATUS_NAME_MSG_SET_AGENT + 1, nullptr, nullptr);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'hdr.msgId'"));
    CAsFloaterTestAgent gadgetAgent(30, AGENT_TYPE_GADGET, {0, 0, 0});
    // This gadget is deliberately not entered in m_gadgets, so the lookup by agent id finds
    // nothing and asserts.
    CAsTestGadget stranger(&gadgetAgent);
    FrameSendMsg(m_plate, AGENT_STATUS_NAME_MSG_SET_AGENT, nullptr, nullptr);
    FrameSendMsg(m_plate, AGENT_STATUS_NAME_MSG_SET_AGENT, &gadgetAgent, nullptr);
    EXPECT_TRUE(asserts.Saw("gadget")) << "a gadget agent the gadget client does not know";
}

// In a narrow plate the guild line of a marker goes below the name.
TEST_F(AsNameFrameTest, AGuildLineThatDoesNotFitGoesBelowTheName) {
    Creature(12, 0);
    Plate(0, &m_creatureAgent);
    // Writes the line straight into the child, bypassing the facts. It survives the later advance
    // because the plate rebuilds its texts only when what they show changes.
    FrameSendMsg(Child(NAMEPLATE_CHILD_GUILD_LINE), CTL_TEXT_MSG_SET_CODED_TEXT,
                 const_cast<char16_t*>(AsNameLiteral(u"Wardens of the Deep").c_str()), nullptr);
    const Vec2 native = FrameGetNativeSize(m_plate);
    const Vec2 name = FrameGetNativeSize(Child(NAMEPLATE_CHILD_NAME));
    const Vec2 line = FrameGetNativeSize(Child(NAMEPLATE_CHILD_GUILD_LINE));
    // Both texts must have a width, or the comparisons that follow would hold without testing the
    // layout.
    ASSERT_GT(name.x, 0);
    ASSERT_GT(line.x, 0);
    EXPECT_FLOAT_EQ(native.x, name.x + NAMEPLATE_LINE_GAP + line.x);
    // The wider of the two texts is less than both plus the gap, so the line cannot fit beside the
    // name. The height leaves room for the two stacked.
    FrameSetPosAndSize(m_plate, {0, 0}, {std::max(name.x, line.x), name.y + line.y});
    // The children get their places when the frame system advances, so their rectangles are read
    // after it.
    FrameSystemAdvance(0.016f, 0.016f, 0.016f);
    const FrameRect nameRect = FrameGetRect(Child(NAMEPLATE_CHILD_NAME));
    const FrameRect lineRect = FrameGetRect(Child(NAMEPLATE_CHILD_GUILD_LINE));
    // Rectangles count from the bottom, so the name's lower edge lies exactly one line height
    // above that of the line.
    EXPECT_FLOAT_EQ(nameRect.y0 - lineRect.y0, line.y) << "the name above the line";
    EXPECT_FLOAT_EQ(nameRect.x0, lineRect.x0);
}

}  // namespace

namespace {

// In world mode every advance gives the icons the depth fade of the
// agent's depth; without an agent the parameters are zero.
TEST_F(AsNameFrameTest, AWorldPlateFadesItsIconsByTheAgentsDepth) {
    CAsNameTestWorld world;
    // The world is set before the plate is created and cleared at the end of the test, because it
    // is a local that the global pointer must not outlive.
    Ui::AgentStatus::FloaterWorldSet(&world);
    Creature(12, 0);
    Plate(NAMEPLATE_STYLE_WORLD | NAMEPLATE_STYLE_LEVEL, &m_creatureAgent);
    struct Case {
        float x;
        float insets[4];
    };
    // The first value moves with the agent, 50 less than its x: 500 gives 450 and 2000 gives 1950.
    // The second stays at 50 and the last two at 0.
    const Case cases[] = {{500, {450, 50, 0, 0}}, {2000, {1950, 50, 0, 0}}};
    for (const Case& c : cases) {
        // The agent is moved without any notice, so the new values prove that the depth is read
        // again on the advance.
        m_creatureAgent.m_position.x = c.x;
        Advance();
        for (const uint32_t code : {NAMEPLATE_CHILD_SIDEKICK, NAMEPLATE_CHILD_EMBLEM}) {
            float insets[4] = {};
            CtlInstanceFromFrame<Ui::ISimpleImageFrame>(Child(code))->GetInsets(insets);
            for (int i = 0; i < 4; ++i)
                EXPECT_FLOAT_EQ(insets[i], c.insets[i]) << c.x << " child " << code << " [" << i << "]";
        }
    }
    FrameSendMsg(m_plate, AGENT_STATUS_NAME_MSG_SET_AGENT, nullptr, nullptr);
    // Starts from ones so that the zeros must come from the frame. No advance runs in between:
    // clearing the agent resets the icon by itself.
    float insets[4] = {1, 1, 1, 1};
    CtlInstanceFromFrame<Ui::ISimpleImageFrame>(Child(NAMEPLATE_CHILD_SIDEKICK))->GetInsets(insets);
    EXPECT_EQ(insets[0] + insets[1] + insets[2] + insets[3], 0) << "no agent, no fade";
    Ui::AgentStatus::FloaterWorldSet(nullptr);
}

}  // namespace

namespace {

// A player's character: its player's group search, flag and level
// adjustment reach the plate; the player's end leaves the plate quiet.
TEST_F(AsNameFrameTest, APlayersGroupSearchFlagAndLevelAdjustmentShow) {
    CharClient::CContext* context = CharClientContext();
    const uint8_t guid[16] = {4};
    CharClient::CPlayer* player = context->CreatePlayer(4, u"Alda", guid);
    // The character kind carries the player's number, 4, which ties this character to the player
    // created above. No appearance is set, yet the expected name ends with the sex 0 marker.
    ChCliTest::CChCliTestAgent agent(12, CharClient::CHAR_KIND_PLAYER + 4);
    m_creature = context->CreateCharacter(&agent);
    CharClient::CCoreStats* stats = m_creature->CreateCoreStats();
    stats->SetEffectiveLevel(20);
    m_creature->NotifyCoreStatsCreated();
    m_creature->Finalize();
    Plate(NAMEPLATE_STYLE_LEVEL, &agent);
    EXPECT_EQ(Shown(NAMEPLATE_CHILD_NAME), "49789+49787(l1='Thornback')+49798");
    EXPECT_FALSE(FrameIsShown(Child(NAMEPLATE_CHILD_PLAYER_FLAG)));
    // The group search and the flag show without an advance, so the plate learns of them by
    // notification. The sidekick state further down is checked after an advance.
    player->ReceiveLfg(0, 1);
    EXPECT_EQ(Shown(NAMEPLATE_CHILD_NAME), "49789+49787(l1='\\[LFG\\] ')+49787(l1='Thornback')+49798");
    player->ReceivePlayerFlag20(1);
    EXPECT_TRUE(FrameIsShown(Child(NAMEPLATE_CHILD_PLAYER_FLAG)));
    // Hidden before the state changes, so the icon seen later must come from the new state.
    EXPECT_FALSE(FrameIsShown(Child(NAMEPLATE_CHILD_SIDEKICK)));
    ASSERT_TRUE(player->GetSidekickMgr()->SetSidekickState(CharClient::CHAR_SIDEKICK_UP));
    Advance();
    ASSERT_TRUE(FrameIsShown(Child(NAMEPLATE_CHILD_SIDEKICK)));
    const char16_t* icon = CtlInstanceFromFrame<Ui::ISimpleImageFrame>(Child(NAMEPLATE_CHILD_SIDEKICK))->GetImageName();
    // A missing image name is turned into an empty string first, since a string cannot be built
    // from null; the comparison then fails cleanly.
    EXPECT_EQ(std::u16string(icon ? icon : u""), CUiArtName(NAMEPLATE_ART_SIDEKICK_UP).Get());
    CAssertCatcher asserts;
    // The player goes first while the plate still follows the character, then the character goes.
    // Neither step may assert, so the plate has to cope with a character whose player has ended.
    context->DestroyPlayer(player);
    context->RemoveCharacter(std::exchange(m_creature, nullptr));
    EXPECT_EQ(asserts.Count(), 0u);
}

}  // namespace

namespace {

// What the fix-up pass makes of the plate's texts once decoded: the
// group search's brackets show, the sex markers (which must not follow a
// word directly, hence their texts' leading space) show nothing, and
// nothing is reported.
TEST(AsNameFixupTest, TheGroupSearchAndSexMarkersDisplayCleanly) {
    struct Case {
        const char16_t* decoded;
        const char16_t* shown;
    };
    // Escaped brackets come out as plain ones, while an unescaped bracketed marker vanishes. The
    // space before the marker stays, which is why the shown names end with one.
    const Case cases[] = {
        {u"\\[LFG\\] Thornback [APHHG5S]", u"[LFG] Thornback "},
        {u"Alda [GQDYOQC]", u"Alda "},
        {u"\\[Wardens\\]", u"[Wardens]"},
    };
    // The fix-up and its buffer are shared by the cases, so each run must replace the earlier
    // result instead of adding to it.
    CTextFixup fixup;
    TextBuffer dest;
    for (const Case& c : cases) {
        CLogCatcher log;
        fixup.Run(&dest, c.decoded, 0, false);
        // The count includes the closing null, which the comparison leaves off by taking one less.
        // An empty buffer must stop the test here, as the subtraction would otherwise wrap.
        ASSERT_GT(dest.Count(), 0u);
        EXPECT_TRUE(std::u16string(dest.Ptr(), dest.Count() - 1) == c.shown) << (&c - cases);
        EXPECT_EQ(log.Count(), 0u);
    }
}

}  // namespace

namespace {

// Without a guild the line is the name marker's; a change of the agent's
// marker shows, another agent's is not looked at.
TEST_F(AsNameFrameTest, TheLineShowsTheAgentsNameMarker) {
    CMkrTestContext markers;
    // The marker keeps a pointer to this definition, so later edits to it change what the marker
    // reports without replacing the marker.
    CMkrTestMarkerDef def;
    def.namePlate = 1;
    def.name = AsNameLiteral(u"Vendor");
    // The id 9 is that of the fixture's creature agent, which is how the plate recognises the
    // marker as its own.
    CMkrTestMarker marker(9, &def);
    markers.Add(&marker);
    Creature(12, 0);
    Plate(0, &m_creatureAgent);
    ASSERT_EQ(markers.Listeners(), 1u);
    EXPECT_EQ(Shown(NAMEPLATE_CHILD_GUILD_LINE), "49787(l1='Vendor')");
    // The name changes silently here. The plate keeps the old text until it is told about the
    // agent's own marker.
    def.name = AsNameLiteral(u"Armorer");
    CMkrTestMarkerDef otherDef;
    CMkrTestMarker other(10, &otherDef);
    // The marker of agent 10 must be filtered out. Had the plate refreshed anyway, it would have
    // picked up the changed name and shown Armorer.
    markers.Tell(&MarkerClient::IMarkerNotify::OnMarkerUpdate6, &other);
    EXPECT_EQ(Shown(NAMEPLATE_CHILD_GUILD_LINE), "49787(l1='Vendor')") << "another agent's marker";
    markers.Tell(&MarkerClient::IMarkerNotify::OnMarkerUpdate3, &marker);
    EXPECT_EQ(Shown(NAMEPLATE_CHILD_GUILD_LINE), "49787(l1='Armorer')");
    // The name is still set, so its disappearance from the line is due to this switch alone.
    def.namePlate = 0;
    markers.Tell(&MarkerClient::IMarkerNotify::OnMarkerUpdate3, &marker);
    EXPECT_NE(Shown(NAMEPLATE_CHILD_GUILD_LINE), "49787(l1='Armorer')") << "a definition without a name plate";
    // Destroyed here, while the local marker context still exists and can count its listeners. The
    // exchange leaves zero behind, so TearDown does not destroy the plate twice.
    FrameDestroy(std::exchange(m_plate, 0));
    EXPECT_EQ(markers.Listeners(), 0u) << "the plate's end leaves the marker client";
}

}  // namespace
