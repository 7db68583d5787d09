#include "Game/Scene/Cli/ScnCliTestUtil.h"

#include "Engine/Text/Text.h"
#include "Engine/Text/TextVoice.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Mission/Mission.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Chat/Cli/CtCliTestUtil.h"
#include "Game/Net/GcConn.h"
#include "Game/Scene/Cli/ScnCliMsg.h"
#include "Game/Scene/SceneConst.h"
#include "Tests/LogCatcher.h"
#include "Tests/MsgTestBody.h"
#include "Tests/MsgTestDispatch.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SceneClient {
namespace {

using ScnCliTest::Log;

enum : uint32_t {
    SCN_TEST_PLAYER = 5,
    SCN_TEST_OTHER = 6,
};

// The chat lines the context adds: "<channel> <name>".
class CScnTestChat final : public ChatClient::CTestContextStandIn {
public:
    void AddLine(uint32_t channel, uint32_t, const char16_t*, const char16_t* name, const uint8_t*) override {
        lines.push_back(std::to_string(channel) + (name ? " named" : " unnamed"));
    }
    Log lines;
};

// The controlled player's character (agent 5) and a monster (agent 6),
// both heard by the speaker; the context under test with the test's clock,
// draws and sound engine.
class ScnCliContextTest : public CTestPropContext {
protected:
    void SetUp() override {
        CTestPropContext::SetUp();
        m_player = std::make_unique<ChCliTest::CChCliTestControlledPlayer>(SCN_TEST_PLAYER);
        ASSERT_TRUE(m_player->Ready());
        m_otherAgent = std::make_unique<ChCliTest::CChCliTestAgent>(SCN_TEST_OTHER, CharClient::CHAR_KIND_MONSTER);
        m_other = CharClientContext()->CreateCharacter(m_otherAgent.get());
        ASSERT_TRUE(m_other->Finalize());
        m_player->Character()->AddNotify(&m_speaker);
        m_other->AddNotify(&m_speaker);
        m_context = std::make_unique<CContext>(m_sources.Get());
        ScnCliContextSet(m_context.get());
    }
    void TearDown() override {
        ScnCliContextSet(nullptr);
        m_context.reset();
        m_player->Character()->RemoveNotify(&m_speaker);
        m_other->RemoveNotify(&m_speaker);
        CharClientContext()->RemoveCharacter(m_other);
        m_player.reset();
        CTestPropContext::TearDown();
    }

    // Says a chatter line; whether its speaker said it.
    bool Chatter(uint32_t chatterType, uint32_t voiceId, float seconds, uint32_t speaker = SCN_TEST_PLAYER) {
        SceneLine line;
        line.voiceId = voiceId;
        line.durationSeconds = seconds;
        line.speakerAgentId = speaker;
        line.lineType = SCENE_LINE_TYPE_CHATTER;
        line.chatterType = chatterType;
        m_context->Say(line);
        return !m_speaker.Take().empty();
    }

    ScnCliTest::CScnTestSources m_sources;
    ScnCliTest::CScnTestSpeaker m_speaker;
    std::unique_ptr<ChCliTest::CChCliTestControlledPlayer> m_player;
    std::unique_ptr<ChCliTest::CChCliTestAgent> m_otherAgent;
    CharClient::CCharacter* m_other = nullptr;
    std::unique_ptr<CContext> m_context;
};

// Chatter waits for its voice's cooldown (30 s after a type 7 line, 60 s
// after others) and for the pause after the last line (0.5 s or 5 s, plus
// the line's length); types from 92 on pass both but still start them.
TEST_F(ScnCliContextTest, ChatterWaitsForItsVoiceAndForThePauseAfterALine) {
    const struct {
        const char* name;
        uint32_t now;
        uint32_t chatterType;
        uint32_t voiceId;
        float seconds;
        bool said;
    } steps[] = {
        {"a quick line", 1000, 7, 1, 1.0f, true},
        {"its voice 20 s later", 21000, 7, 1, 1.0f, false},
        {"another voice after the short pause", 21000, 7, 2, 1.0f, true},
        {"the first voice 31 s later", 32000, 7, 1, 1.0f, true},
        {"a line of 2.4 s", 40000, 9, 3, 2.4f, true},
        {"another voice in the pause", 47399, 9, 4, 1.0f, false},
        {"another voice once the pause is over", 47400, 9, 4, 1.0f, true},
        {"a late type passes voice and pause", 47401, 93, 4, 1.0f, true},
        {"and starts the pause again", 50000, 9, 5, 1.0f, false},
        {"the pause it started ends", 53401, 9, 5, 1.0f, true},
        {"a voice waits a minute after a slow line", 99999, 9, 3, 1.0f, false},
        {"and then plays", 100000, 9, 3, 1.0f, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        m_sources.now = step.now;
        EXPECT_EQ(Chatter(step.chatterType, step.voiceId, step.seconds), step.said);
    }
}

// The chance of a chatter type is drawn against the player's or the
// others' column; a chance of 0 never plays.
TEST_F(ScnCliContextTest, ChatterPlaysByItsChanceForItsSpeaker) {
    const struct {
        uint32_t chatterType;
        uint32_t speaker;
        float draw;
        bool said;
    } cases[] = {
        {26, SCN_TEST_PLAYER, 0.5f, true},   {26, SCN_TEST_OTHER, 0.5f, false}, {26, SCN_TEST_OTHER, 0.04f, true},
        {44, SCN_TEST_PLAYER, 0.0f, false},  {6, SCN_TEST_OTHER, 0.29f, true},  {6, SCN_TEST_OTHER, 0.3f, false},
        {170, SCN_TEST_OTHER, 0.99f, true},  {161, SCN_TEST_OTHER, 0.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chatterType);
        m_context = std::make_unique<CContext>(m_sources.Get());
        m_sources.draw = c.draw;
        EXPECT_EQ(Chatter(c.chatterType, 1, 1.0f, c.speaker), c.said);
    }
}

// Every chatter type has its two chances; the first past the table has none.
TEST(SceneConstTest, EveryChatterTypeHasItsChances) {
    SceneChatterChance chance;
    for (uint32_t type = 0; type < SCENE_CHATTER_TYPES; ++type)
        EXPECT_TRUE(SceneConstGetChatterChance(type, &chance)) << type;
    CLogCatcher log;
    EXPECT_FALSE(SceneConstGetChatterChance(SCENE_CHATTER_TYPES, &chance));
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Missing case for LineType: 171"));
}

CMsgTestBody& ScnTestString(CMsgTestBody& body, const char16_t* text) {
    for (const char16_t* c = text; c && *c; ++c)
        body.Word(*c);
    return body.Word(0);
}

// Message 474: a line of a speaker is spoken by it; without one, type 1
// plays its voice at its place and type 3 without a place; a flagged line
// of types 0 to 3 shows in the chat when it has both texts; bad values drop
// the line.
TEST_F(ScnCliContextTest, AServerLineReachesItsSpeakerTheChatOrTheSound) {
    const std::u16string text = TextGetCoded(100);
    const std::u16string name = TextGetCoded(101);
    const struct {
        const char* name;
        uint8_t lineType;
        uint8_t flags;
        uint32_t speaker;
        const char16_t* speakerName;
        uint32_t chatterType;
        Log sound;
        Log chat;
        Log said;
        bool error = false;
    } cases[] = {
        {"a place's voice", 1, 0, 0, name.c_str(), 0,
         {"emitter at 1,2,3", "voice 7 on emitter plays", "voice 7 on emitter released", "emitter released"}, {}, {}},
        {"a plain voice", 3, 0, 0, name.c_str(), 0, {"voice 7 plays", "voice 7 released"}, {}, {}},
        {"a chat line only", 2, SCENE_LINE_FLAG_CHAT, 0, name.c_str(), 0, {}, {"3 named"}, {}},
        {"an unflagged line says nothing", 2, 0, 0, name.c_str(), 0, {}, {}, {}},
        {"a speaker's chat line", 0, SCENE_LINE_FLAG_CHAT, SCN_TEST_OTHER, name.c_str(), 0, {}, {"3 named"}, {"says 7 0"}},
        {"a speaker takes a place's line", 1, 0, SCN_TEST_OTHER, name.c_str(), 0, {}, {}, {"says 7 1"}},
        {"no name: no chat line", 0, SCENE_LINE_FLAG_CHAT, 0, u"", 0, {}, {}, {}},
        {"chatter never shows in the chat", 4, SCENE_LINE_FLAG_CHAT, SCN_TEST_OTHER, name.c_str(), 7, {}, {}, {"says 7 4"}},
        {"a line type past the table", 6, SCENE_LINE_FLAG_CHAT, SCN_TEST_OTHER, name.c_str(), 0, {}, {}, {}, true},
        {"a chatter type past the table", 4, 0, SCN_TEST_OTHER, name.c_str(), 171, {}, {}, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_context = std::make_unique<CContext>(m_sources.Get());
        ScnCliContextSet(m_context.get());
        CScnTestChat chat;
        CLogCatcher log;
        CMsgTestBody body;
        body.Byte(c.lineType).Byte(c.flags).Varint(7).Float(2.0f).Varint(c.speaker);
        body.Float(1.0f).Float(2.0f).Float(3.0f);
        ScnTestString(body, text.c_str());
        ScnTestString(body, c.speakerName);
        body.Varint(c.chatterType);
        EXPECT_TRUE(MsgTestDispatchBody(GC_PROTOCOL_GAME, SCENE_MSG_RECV_LINE, body.Bytes().data(), body.Bytes().size()));
        EXPECT_EQ(m_sources.audio.Take(), c.sound);
        EXPECT_EQ(chat.lines, c.chat);
        EXPECT_EQ(m_speaker.Take(), c.said);
        EXPECT_EQ(!log.Texts(LOG_SEVERITY_ERROR).empty(), c.error);
    }
}

// One ambient sound at a time: a new one stops the playing one, stopping
// releases it, and letting go (as leaving the game does) keeps it playing.
TEST_F(ScnCliContextTest, TheAmbientSoundIsReplacedStoppedOrLetGo) {
    m_context->PlayAmbient(40);
    EXPECT_EQ(m_sources.audio.Take(), (Log{"voice 40 plays"}));
    m_context->PlayAmbient(41);
    EXPECT_EQ(m_sources.audio.Take(), (Log{"voice 40 stops", "voice 40 released", "voice 41 plays"}));
    m_sources.audio.LastScript()->playing = false;
    m_context->StopAmbient();
    EXPECT_EQ(m_sources.audio.Take(), (Log{"voice 41 released"})) << "a finished sound is not stopped";
    EXPECT_EQ(m_context->GetAmbient(), nullptr);
    m_context->PlayAmbient(42);
    m_context->PlayAmbient(0);
    EXPECT_EQ(m_sources.audio.Take(), (Log{"voice 42 plays", "voice 42 stops", "voice 42 released"}));
    m_context->PlayAmbient(43);
    m_context->ReleaseAmbient();
    EXPECT_EQ(m_sources.audio.Take(), (Log{"voice 43 plays", "voice 43 released"}));
    m_context->PlayAmbient(44);
    MissionClientsGet()->OnGameDisconnected(MISSION_SCENE);
    EXPECT_EQ(m_sources.audio.Take(), (Log{"voice 44 plays", "voice 44 released"})) << "leaving the game lets it go";
    EXPECT_EQ(m_context->GetAmbient(), nullptr);
}

// A chatter set for human women: two alert lines (texts 91 and 92, voices
// 501 and 502) and one for entering combat (text 93, voice 503).
class ScnCliChatterSetTest : public ScnCliContextTest {
protected:
    void SetUp() override {
        ScnCliContextTest::SetUp();
        ContentPackSource source;
        source.manifest = "<Manifest><Namespace Domain='Common' Name='Kx2.Common'/>"
                          "<Namespace Domain='Common' Name='Kx2.Common.Chatter'/></Manifest>";
        source.namespaces = {
            {u"Kx2.Common", Content::CONTENT_DOMAIN_COMMON, "<Content Name='Kx2.Common'/>"},
            {u"Kx2.Common.Chatter", Content::CONTENT_DOMAIN_COMMON,
             "<Content Name='Kx2.Common.Chatter'><ChatterDef Name='Player Chatter - Human Female'>"
             "<Line Type='Alert'><Text Id='91'/></Line><Line Type='Alert'><Text Id='92'/></Line>"
             "<Line Type='EnterCombat'><Text Id='93'/></Line>"
             "<Line Type='PlayerEventLevelUp'><Text Id='94'/></Line></ChatterDef></Content>"},
        };
        m_packs.Write(source);
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        TextSetVoiceTables(s_voices, 4, nullptr, 0);
        uint8_t appearance[CHAR_APPEARANCES] = {};
        appearance[CHAR_APPEARANCE_RACE] = CHAR_RACE_HUMAN;
        appearance[CHAR_APPEARANCE_SEX] = CHAR_SEX_FEMALE;
        m_player->Character()->GetCoreStats()->SetAppearance(appearance);
    }
    void TearDown() override {
        TextSetVoiceTables(nullptr, 0, nullptr, 0);
        ScnCliContextTest::TearDown();
    }

    static constexpr TextVoiceEntry s_voices[] = {{91, 501}, {92, 502}, {93, 503}, {94, 504}};
    CContentTestPacks m_packs;
};

// A character's chatter comes from the set of its race and sex: one line of
// the type whose voice is not cooling down, picked by the draw, rationed as
// any chatter.
TEST_F(ScnCliChatterSetTest, ChatterComesFromTheSetOfTheCharactersRaceAndSex) {
    CharClient::CCharacter* player = m_player->Character();
    m_sources.pick = 1;
    m_context->SayChatter(player, 5);
    EXPECT_EQ(m_speaker.Take(), (Log{"says 502 4"}));
    EXPECT_EQ(m_context->PickChatterLine(player, 5), 91u) << "502 cools down";
    m_context->SayChatter(player, 5);
    EXPECT_EQ(m_speaker.Take(), Log{}) << "in the pause after the first line";
    m_sources.now += SCENE_CHATTER_PAUSE_MS + 2000;
    m_context->SayChatter(player, 5);
    EXPECT_EQ(m_speaker.Take(), (Log{"says 501 4"}));
    EXPECT_EQ(m_context->PickChatterLine(player, 5), 0u) << "both voices cool down";
    EXPECT_EQ(m_context->PickChatterLine(player, 1), 0u) << "no line of the type";
    EXPECT_EQ(m_context->PickChatterLine(player, 26), 94u) << "the character's own level-up line";

    m_context->SayContentLine(player, 93);
    EXPECT_EQ(m_speaker.Take(), (Log{"says 503 0"}));

    uint8_t appearance[CHAR_APPEARANCES] = {};
    appearance[CHAR_APPEARANCE_RACE] = CHAR_RACE_HUMAN;
    player->GetCoreStats()->SetAppearance(appearance);
    EXPECT_EQ(m_context->PickChatterLine(player, 0), 0u) << "human men have no set here";
    appearance[CHAR_APPEARANCE_RACE] = 200;
    player->GetCoreStats()->SetAppearance(appearance);
    EXPECT_EQ(m_context->PickChatterLine(player, 0), 0u) << "a race past the table";
    EXPECT_EQ(m_context->PickChatterLine(m_other, 0), 0u) << "no core stats";
}

}  // namespace
}  // namespace SceneClient
