// The profession messages: their wire forms, each kind's create, update and
// remove with the resource's clamps, the state and the stolen palette, and
// the refusals (each one Error line, the profession as it was).

#include "Game/Char/Cli/ChCliMsgHandlers.h"

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliProfession.h"
#include "Game/Char/Cli/ChCliProfessionTestUtil.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Content/ContentInterfaces.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace CharClient {
namespace {

// The id the fixture gives its agent; the handler finds m_character by it when a message names an
// agent.
constexpr uint32_t CH_PROF_MSG_TEST_AGENT = 6;

// Widens byte by byte, which is right for the plain ASCII check lines compared here; text outside
// ASCII would not convert. The log catcher hands its lines back as UTF-16, hence the conversion.
std::u16string ChProfMsgTestLine(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// A player's character (agent 6 of player 3) in the thread's own client
// context, with the professions' test content.
class ChCliMsgHandleProfessionTest : public ::testing::Test {
protected:
    ChCliMsgHandleProfessionTest() { LogCatcherUnthrottle(); }
    // The context is told to forget the controlled character and player before either is
    // destroyed, so it never holds a pointer to one that is gone. m_player is still null in the
    // tests that never call Control().
    ~ChCliMsgHandleProfessionTest() override {
        m_context->SetControlledCharacter(nullptr);
        m_context->SetControlledPlayer(nullptr);
        m_context->RemoveCharacter(m_character);
        if (m_player)
            m_context->DestroyPlayer(m_player);
    }
    // Wraps the message in the ChMsgCharacter variant and calls the handler directly, so these
    // tests pass over the wire reading that ChCliMsgProfessionWireTest covers.
    template <class T>
    void Send(const T& msg) {
        MsgHandleCharacter(m_context, ChMsgCharacter(msg));
    }
    // Makes m_character the controlled one, under player 3, the player its agent's kind names
    // (CHAR_KIND_PLAYER + 3). Only the stolen palette test needs this: the other profession
    // messages find their character by the agent id they carry.
    void Control() {
        const uint8_t guid[16] = {1};
        m_player = m_context->CreatePlayer(3, u"Alda", guid);
        m_context->SetControlledPlayer(m_player);
        m_character->Finalize();
        m_context->SetControlledCharacter(m_character);
        m_character->CreateSkillbar();
    }
    // Null both when there is no profession and when it is of another kind, so a non-null result
    // also proves which kind the create message made.
    template <class P>
    P* Kind() const {
        return dynamic_cast<P*>(m_character->GetProfession());
    }

    // The order of these members matters, since they are constructed from top to bottom: the
    // thread context and the content stand before CharClientContext() is asked for the context,
    // and the agent exists before the character that is created on its address.
    CContentTestThreadContext m_thread;
    ChCliTest::CChCliProfessionTestContent m_content;
    CContext* m_context = CharClientContext();
    ChCliTest::CChCliTestAgent m_agent{CH_PROF_MSG_TEST_AGENT, CHAR_KIND_PLAYER + 3};
    CCharacter* m_character = m_context->CreateCharacter(&m_agent);
    CPlayer* m_player = nullptr;
};

}  // namespace

// The resource fields as the server packs them: varints and IEEE singles
// after the agent, read out of the packed record.
TEST(ChCliMsgProfessionWireTest, TheResourceFormsAreTheServersBytes) {
    ChMsgWarriorUpdate warrior;
    // The first two bytes are the message id, low byte first: 0xC0, 0 is 192, WarriorUpdate. Agent
    // 6 and maximum 10 take one byte each. The current value takes five: four bytes of 7 set bits
    // give 28 ones and 0x0F adds the last 4, making 0xFFFFFFFF, the longest form a 32-bit varint
    // has. That adds up to the 9 bytes passed as the length.
    ASSERT_TRUE(ChCliMsgFromWire(std::vector<uint8_t>{0xC0, 0, 6, 10, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}.data(), 9,
                                 &warrior));
    EXPECT_EQ(warrior.agentId, 6u);
    EXPECT_EQ(warrior.a, 10u);
    EXPECT_EQ(warrior.b, 0xFFFFFFFFu);
    ChMsgVizudovoUpdate vizudovo;
    // After the id and the agent come three little-endian singles: 0x41400000 is 12, 0x3F000000 is
    // 0.5 and 0xBF800000 is -1. The negative value arrives unchanged, because clamping belongs to
    // the profession and not to the reading.
    const std::vector<uint8_t> floats = {0xAA, 0, 6, 0, 0, 0x40, 0x41, 0, 0, 0, 0x3F, 0, 0, 0x80, 0xBF};
    ASSERT_TRUE(ChCliMsgFromWire(floats.data(), unsigned(floats.size()), &vizudovo));
    EXPECT_FLOAT_EQ(vizudovo.values[0], 12);
    EXPECT_FLOAT_EQ(vizudovo.values[1], 0.5f);
    EXPECT_FLOAT_EQ(vizudovo.values[2], -1);
    ChMsgStolenPalette palette;
    // 300 needs two varint bytes: its low 7 bits, 0x2C, with the continuation bit give 0xAC, and
    // the remaining 300 >> 7 is 2. The id 401 is 0x0191, written as 0x91, 0x01. This form carries
    // no agent id.
    palette.paletteId = 300;
    std::vector<uint8_t> wire;
    ASSERT_TRUE(ChCliMsgToWire(palette, &wire));
    EXPECT_EQ(wire, (std::vector<uint8_t>{0x91, 0x01, 0xAC, 0x02}));
    ChMsgVemmaroUpdate vemmaro;
    vemmaro.agentId = 6;
    vemmaro.a = 3;
    vemmaro.b = 2;
    // The vector still holds the palette's record here; the comparison below also shows that
    // ChCliMsgToWire replaces the content and does not append to it.
    ASSERT_TRUE(ChCliMsgToWire(vemmaro, &wire));
    EXPECT_EQ(wire, (std::vector<uint8_t>{0xAD, 0, 6, 3, 2}));
}

// Each kind's update replaces its resource by its form's clamps.
TEST_F(ChCliMsgHandleProfessionTest, EachKindsUpdateClampsItsResource) {
    constexpr uint32_t A = CH_PROF_MSG_TEST_AGENT;
    // The steps are functions so that each runs in its turn: read has to look the profession up
    // after create has made it. Integer resources are converted to float to share one expected
    // column.
    struct Case {
        const char* name;
        std::function<void()> create, update;
        std::function<float()> read;
        float expected;
    };
    // The integer forms give the maximum first and the current value second: {10, 15} reads 10,
    // and a current of 0xFFFFFFFF counts as -1 and reads 0. The necromancer's form is value, then
    // maximum, so {5, 3} reads 3. The bar forms are value, rate, maximum: vizudovo's 12 stands
    // because the update's own maximum of 30 bounds it, not the 1 it was created with, and the
    // thief's 5 under a maximum of -4 reads 0.
    const Case cases[] = {
        {"warrior past its maximum", [&] { Send(ChMsgWarrior{{A, 10, 5}}); },
         [&] { Send(ChMsgWarriorUpdate{{A, 10, 15}}); }, [&] { return float(Kind<CProfessionWarrior>()->GetCurrent()); },
         10},
        {"warrior of a negative current", [&] { Send(ChMsgWarrior{{A, 10, 5}}); },
         [&] { Send(ChMsgWarriorUpdate{{A, 10, 0xFFFFFFFFu}}); },
         [&] { return float(Kind<CProfessionWarrior>()->GetCurrent()); }, 0},
        {"engineer", [&] { Send(ChMsgEngineer{{A, 4, 4}}); }, [&] { Send(ChMsgEngineerUpdate{{A, 8, 6}}); },
         [&] { return float(Kind<CProfessionEngineer>()->GetCurrent()); }, 6},
        {"virozuzorida", [&] { Send(ChMsgElemental{{A, 4, 4}}); }, [&] { Send(ChMsgElementalUpdate{{A, 8, 9}}); },
         [&] { return float(Kind<CProfessionElemental>()->GetMaximum()); }, 8},
        {"necromancer past its maximum", [&] { Send(ChMsgNecro{{A, {1, 3}}}); },
         [&] { Send(ChMsgNecroUpdate{{A, {5, 3}}}); }, [&] { return Kind<CProfessionNecro>()->GetValue(); }, 3},
        {"necromancer below 0", [&] { Send(ChMsgNecro{{A, {1, 3}}}); }, [&] { Send(ChMsgNecroUpdate{{A, {-1, 3}}}); },
         [&] { return Kind<CProfessionNecro>()->GetValue(); }, 0},
        {"vizudovo's maximum", [&] { Send(ChMsgVizudovo{{A, {1, 0, 1}}}); },
         [&] { Send(ChMsgVizudovoUpdate{{A, {12, 0, 30}}}); }, [&] { return Kind<CProfessionVizudovo>()->GetBar().m_value; },
         12},
        {"ranger's rate", [&] { Send(ChMsgRanger{{A, {1, 0, 1}}}); }, [&] { Send(ChMsgRangerUpdate{{A, {9, 2.5f, 3}}}); },
         [&] { return Kind<CProfessionRanger>()->GetBar().m_rate; }, 2.5f},
        {"thief below 0", [&] { Send(ChMsgThief{{A, {5, 0, 5}}}); }, [&] { Send(ChMsgThiefUpdate{{A, {5, 0, -4}}}); },
         [&] { return Kind<CProfessionThief>()->GetBar().m_value; }, 0},
        {"vemmaro's bytes as they come", [&] { Send(ChMsgVemmaro{{A, 1, 0}}); },
         [&] { Send(ChMsgVemmaroUpdate{{A, 3, 2}}); }, [&] { return float(Kind<CProfessionVemmaro>()->GetInUse()); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLogCatcher log;
        c.create();
        c.update();
        EXPECT_FLOAT_EQ(c.read(), c.expected);
        EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty());
        // The warrior's destroy message removes a profession of whatever kind the case made. It
        // has to go before the next case, whose create message would be refused while a profession
        // is there.
        Send(ChMsgWarriorDestroy{{A}});
        EXPECT_EQ(m_character->GetProfession(), nullptr);
    }
}

// Refused with one Error line each, the profession as it was: an update of
// another kind, a profession missing or there already, a state past the
// last.
TEST_F(ChCliMsgHandleProfessionTest, RefusedMessagesLeaveTheProfessionAsItWas) {
    constexpr uint32_t A = CH_PROF_MSG_TEST_AGENT;
    struct Case {
        std::function<void()> send;
        const char* line;
    };
    // The number in brackets is the message id and the text after the colon names the check that
    // failed. A destroy without a profession fails on the character's own m_profession, the other
    // two on the profession they looked up.
    const Case withoutOne[] = {
        {[&] { Send(ChMsgWarriorUpdate{{A, 10, 5}}); }, "Character message WarriorUpdate(192) not applied: profession"},
        {[&] { Send(ChMsgProfessionValue{{A, 6}}); }, "Character message ProfessionValue(186) not applied: profession"},
        {[&] { Send(ChMsgThiefDestroy{{A}}); }, "Character message ThiefDestroy(188) not applied: m_profession"},
    };
    for (const Case& c : withoutOne) {
        CLogCatcher log;
        c.send();
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{ChProfMsgTestLine(c.line)});
        EXPECT_EQ(m_character->GetProfession(), nullptr);
    }
    // 100 and 40 differ from every value the refused messages below carry, so even a partly
    // applied one would show in the checks.
    Send(ChMsgWarrior{{A, 100, 40}});
    CProfessionWarrior* warrior = Kind<CProfessionWarrior>();
    ASSERT_NE(warrior, nullptr);
    // A second create is refused even for the same kind, so it cannot serve as an update.
    // CHAR_PROFESSION_STATES is the first value outside the range, which makes it the tightest
    // test of the state check.
    const Case withAWarrior[] = {
        {[&] { Send(ChMsgThiefUpdate{{A, {5, 1, 5}}}); },
         "Character message ThiefUpdate(189) not applied: the profession is of another kind"},
        {[&] { Send(ChMsgEngineerUpdate{{A, 9, 9}}); },
         "Character message EngineerUpdate(164) not applied: the profession is of another kind"},
        {[&] { Send(ChMsgVemmaroUpdate{{A, 3, 3}}); },
         "Character message VemmaroUpdate(173) not applied: the profession is of another kind"},
        {[&] { Send(ChMsgNecroUpdate{{A, {1, 1}}}); },
         "Character message NecroUpdate(182) not applied: the profession is of another kind"},
        {[&] { Send(ChMsgWarrior{{A, 7, 7}}); }, "Character message Warrior(190) not applied: !m_profession"},
        {[&] { Send(ChMsgProfessionValue{{A, CHAR_PROFESSION_STATES}}); },
         "Character message ProfessionValue(186) not applied: message.newState < CHAR_PROFESSION_STATES"},
    };
    for (const Case& c : withAWarrior) {
        CLogCatcher log;
        c.send();
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{ChProfMsgTestLine(c.line)});
        // Comparing the pointer shows that the same object is still there, not a new warrior with
        // equal values.
        EXPECT_EQ(m_character->GetProfession(), warrior);
        EXPECT_EQ(warrior->GetCurrent(), 40);
        EXPECT_EQ(warrior->GetMaximum(), 100);
        EXPECT_EQ(warrior->GetState(), CHAR_PROFESSION_STATE_NONE);
    }
    // A valid state still gets through after all the refusals, so it was the value that was
    // refused and not the message.
    Send(ChMsgProfessionValue{{A, CHAR_PROFESSION_STATE_ADRENALINE_3}});
    EXPECT_EQ(warrior->GetState(), CHAR_PROFESSION_STATE_ADRENALINE_3);
}

// The controlled thief takes the palette; 0 returns it to its own bar; any
// other kind ignores it.
TEST_F(ChCliMsgHandleProfessionTest, TheControlledThiefTakesTheStolenPalette) {
    ASSERT_TRUE(m_content.Loaded());
    {
        CLogCatcher log;
        // m_character exists at this point but is not yet controlled. The message names no agent,
        // so it can only go to the controlled character, and without one the "character" check
        // fails.
        Send(ChMsgStolenPalette{{11}});
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
                  std::vector<std::u16string>{u"Character message StolenPalette(401) not applied: character"});
    }
    Control();
    Send(ChMsgThief{{CH_PROF_MSG_TEST_AGENT, {5, 0, 5}}});
    CProfessionThief* thief = Kind<CProfessionThief>();
    ASSERT_NE(thief, nullptr);
    CLogCatcher log;
    Send(ChMsgStolenPalette{{11}});
    EXPECT_EQ(thief->GetProfessionPalette()->GetDataId(), 11u);
    // No palette has the id 99: the message is reported and the thief keeps palette 11, rather
    // than falling back to its own bar.
    Send(ChMsgStolenPalette{{99}});
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Character message StolenPalette(401) not applied: skillPaletteDef"});
    EXPECT_EQ(thief->GetProfessionPalette()->GetDataId(), 11u);
    // Unlike 99, an id of 0 is a valid request: it gives up the stolen palette, and the thief
    // shows its own palette, 10, again.
    Send(ChMsgStolenPalette{{0}});
    EXPECT_EQ(thief->GetProfessionPalette()->GetDataId(), 10u);
    // The thief must go first, because a create message is refused while the character has a
    // profession.
    Send(ChMsgThiefDestroy{{CH_PROF_MSG_TEST_AGENT}});
    Send(ChMsgRanger{{CH_PROF_MSG_TEST_AGENT, {5, 0, 5}}});
    // Drops the line that palette 99 left behind, so the empty list below speaks for the ranger
    // alone.
    log.Clear();
    Send(ChMsgStolenPalette{{11}});
    EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty());
}

}  // namespace CharClient
