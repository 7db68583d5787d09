// The game's answers to a cut-scene: race and sex tokens both ways, the
// player tokens without a character, the biography tokens of the
// controlled player, the role index of animation paths and the voice
// answer, and the actor copies of a visual character.

#include "Game/Cinematic/Cli/CinCliUtility.h"

#include "Game/AgentView/AvVisualTestUtil.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/CharCreate/CcContextTestUtil.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/ModelStub.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace CinematicClient {
namespace {

// The tokens are spelled out here instead of being taken from the code's table, so an accidental
// change to an entry fails the test.
TEST(CinCliUtility, RaceAndSexTokensConvertBothWays) {
    const struct {
        uint32_t race, sex;
        Token64 token;
    } cases[] = {
        {0, 0, 0x000005605A195661ull}, {0, 1, 0x001581694C195661ull}, {1, 0, 0x000005605B290503ull},
        {1, 1, 0x001581694D290503ull}, {2, 0, 0x000005605AE0B6A8ull}, {2, 1, 0x001581694CE0B6A8ull},
        {3, 0, 0x0000002B02D749EEull}, {3, 1, 0x0000AC0B4A6749EEull}, {4, 0, 0x0000AC0B641B3333ull},
        {4, 1, 0x02B02D29A41B3333ull},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RaceSexToToken(c.race, c.sex), c.token) << c.race << " " << c.sex;
        // 9 is neither a race nor a sex, so a match below proves that both outputs were written.
        uint32_t race = 9;
        uint32_t sex = 9;
        TokenToRaceSex(c.token, &race, &sex);
        EXPECT_EQ(race, c.race);
        EXPECT_EQ(sex, c.sex);
    }
    // The first values beyond each bound: race 5 with a good sex, then sex 2 with a good race.
    EXPECT_EQ(RaceSexToToken(5, 0), 0u);
    EXPECT_EQ(RaceSexToToken(0, 2), 0u);
    uint32_t race = 9;
    uint32_t sex = 9;
    // No table entry has this token, so the 9s must be replaced by the defaults.
    TokenToRaceSex(0x1234, &race, &sex);
    EXPECT_EQ(race, 2u);
    EXPECT_EQ(sex, 0u);
    EXPECT_EQ(CharacterRaceSexToken(nullptr), 0u);
}

// Covers both prefixes, other letter case, a second index further along the path, a wrong prefix,
// a missing number and a null path.
TEST(CinCliUtility, RolePathsGiveTheFirstIndex) {
    const struct {
        const char16_t* path;
        bool parsed;
        int32_t roleId;
        // Null when the path parses and no error line may appear.
        const char16_t* error;
    } cases[] = {
        {u"/Roles[3]/LivePose", true, 3, nullptr},
        {u"/roles[12]/LiveHead", true, 12, nullptr},
        {u"/Proxies[1]/Roles[0]/LivePose", true, 1, nullptr},
        {u"/Rolls[3]/LivePose", false, -1,
         u"PropertyPath (/Rolls[3]/LivePose) has changed for LC Animations and no longer starts with "
         u"'/Proxies[' or '/Roles['."},
        {u"/Roles[x]/LivePose", false, -1, u"PropertyPath (/Roles[x]/LivePose) does not have a valid RoleId"},
        {nullptr, false, -1,
         u"PropertyPath () has changed for LC Animations and no longer starts with '/Proxies[' or '/Roles['."},
    };
    for (const auto& c : cases) {
        CLogCatcher log;
        // 77 is none of the expected results, so a failed parse has to write -1 itself to pass.
        int32_t roleId = 77;
        EXPECT_EQ(ParseRoleId(c.path, &roleId), c.parsed);
        EXPECT_EQ(roleId, c.roleId);
        // Compares the whole list of error lines, so an additional line fails as well as a missing
        // one.
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), c.error ? std::vector<std::u16string>{c.error}
                                                         : std::vector<std::u16string>{});
    }
    // The catcher records the assertion and lets the call go on to its own null check, which
    // returns false.
    CAssertCatcher asserts;
    EXPECT_FALSE(ParseRoleId(u"/Roles[1]", nullptr));
    EXPECT_TRUE(asserts.Saw("outRoleId"));
}

// With the thread's contexts and no character.
using CinCliUtilityContextTest = CTestPropContext;

TEST_F(CinCliUtilityContextTest, TheVoiceAnswerAlwaysCarriesTheAudioToken) {
    // Takes both ways through GetVoiceId: 0 asks for the plain voice, and the token of race 4, sex
    // 1 asks for a variant.
    for (const Token64 raceSex : {Token64(0), RaceSexToToken(4, 1)}) {
        // Starts away from 0, so the 0 expected below must come from the lookup.
        uint32_t voice = 77;
        Token64 audio = 0;
        // No voice table is loaded: the text has no voice of any kind.
        GetVoiceId(123, raceSex, &voice, &audio);
        EXPECT_EQ(voice, 0u);
        EXPECT_EQ(audio, 0x0005A5724651A5F6ull);
    }
}

// 55 marks an output that was not written. The race and the unknown token must leave it, while the
// sex token replaces it with the entry for sex 0.
TEST_F(CinCliUtilityContextTest, WithoutACharacterOnlyTheSexTokenAnswers) {
    Token64 token = 55;
    ResolveToken(CIN_TOKEN_PLAYER_RACE, &token, 0);
    EXPECT_EQ(token, 55u) << "no character: the race is not written";
    ResolveToken(CIN_TOKEN_PLAYER_SEX, &token, 0);
    EXPECT_EQ(token, 0x000000000002B02Dull) << "no character: the sex-0 answer";

    token = 55;
    ResolveToken(0x1234, &token, 0);
    EXPECT_EQ(token, 55u);
}

// With neither a controlled visual nor creation data, the race token reaches its last branch and
// returns tokenA, here 0x99.
TEST_F(CinCliUtilityContextTest, TheRaceActorTokenFallsBackToTheRequestsToken) {
    Token64 token = 0;
    IModel* model = nullptr;
    CreateActorModelGeneric(CIN_ACTOR_TOKEN_RACE, 0, 0x99, 0, 0, &model, &token, 0);
    EXPECT_EQ(token, 0x99u);
    // Unknown tokens and players make nothing.
    token = 5;
    CreateActorModelGeneric(0x1234, 0, 0x99, 0, 0, &model, &token, 0);
    // Without a visual the player's branch returns before it writes a token, so the 5 survives
    // both calls.
    CreateActorModelGeneric(CIN_ACTOR_TOKEN_PLAYER, 0, 0x99, 0, 0, &model, &token, 0);
    EXPECT_EQ(token, 5u);
    EXPECT_EQ(model, nullptr);
    const char16_t* value = u"kept";
    ResolveValue(42, &value);
    EXPECT_EQ(std::u16string(value), u"kept");
}

// The biography questions "Upbringing" (answers 1 "STREET", 2 "Noble",
// 3 "Orphan") and "Regret" (answer 4 "Mentor"), and a controlled player.
class CinCliUtilityBiographyTest : public CTestPropContext {
protected:
    // The order matters: the base sets up the contexts, the packs are written before content is
    // loaded from them, and the player comes last. A failed load ends the set-up before a player
    // is made.
    void SetUp() override {
        CTestPropContext::SetUp();
        // "STREET" differs from the code's "Street" only in case, and "Orphan" is an answer the
        // code's question table does not list.
        m_packs.Write(ContentTestCommonSource(
            "<MadLibDef Name='Bio'>"
            "<Question Id='1' Name='Upbringing'><Answer Id='1' Name='STREET'/><Answer Id='2' Name='Noble'/>"
            "<Answer Id='3' Name='Orphan'/></Question>"
            "<Question Id='2' Name='Regret'><Answer Id='4' Name='Mentor'/></Question></MadLibDef>"));
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        m_player = std::make_unique<ChCliTest::CChCliTestControlledPlayer>(1);
    }
    void TearDown() override {
        // The player goes while the contexts of the base fixture are still up.
        m_player.reset();
        CTestPropContext::TearDown();
    }
    // Replaces the controlled player's answers; an empty list leaves every question unanswered. It
    // needs the player made in SetUp, as the chain is followed without null checks.
    static void Answer(std::vector<uint8_t> ids) {
        CharClientContext()->GetControlledPlayer()->GetMadLibMgr()->SetAnswers(ids.data(), uint32_t(ids.size()));
    }

    CContentTestPacks m_packs;
    std::unique_ptr<ChCliTest::CChCliTestControlledPlayer> m_player;
};

// For answers {2, 4}, "Noble" is the second entry of its row and gives 0x102, and "Mentor" the
// second of its row and gives 0x302. With {1} alone "Regret" has no answer, so its 7 stays.
TEST_F(CinCliUtilityBiographyTest, BiographyTokensAnswerThePlayersAnswerWithoutRegardToCase) {
    // Repeated as literals because the question table sits in an unnamed namespace of the source
    // file, out of this test's reach.
    constexpr Token64 kUpbringing = 0x00000A4C1F2E3301ull;
    constexpr Token64 kRegret = 0x00000A4C1F2E3303ull;
    const struct {
        std::vector<uint8_t> answers;
        Token64 upbringing, regret;  // 7: left as it was
    } cases[] = {
        {{1}, 0x101, 7},     // "STREET" is the known "Street"
        {{2, 4}, 0x102, 0x302},
        {{3}, 0x100, 7},     // an answer the cut-scenes do not tell apart
        {{}, 7, 7},
    };
    for (const auto& c : cases) {
        Answer(c.answers);
        Token64 token = 7;
        ResolveToken(kUpbringing, &token, 0);
        EXPECT_EQ(token, c.upbringing);
        token = 7;
        ResolveToken(kRegret, &token, 0);
        EXPECT_EQ(token, c.regret);
    }
    // A question that the loaded content does not define gives null instead of an answer.
    EXPECT_EQ(MadlibAnswer(u"Nothing"), nullptr);
}

// Id 3 has a player record with this name. Id 4 has none, and id 0 is turned away before any
// lookup; both keep the earlier value.
TEST_F(CinCliUtilityBiographyTest, ThePlayersValueIsItsName) {
    const char16_t* value = u"kept";
    ResolveValue(3, &value);
    EXPECT_EQ(std::u16string(value), u"Alda");
    value = u"kept";
    ResolveValue(4, &value);
    ResolveValue(0, &value);
    EXPECT_EQ(std::u16string(value), u"kept");
}

// A copy's composite that records its steps and its end.
class CCinTestComposite final : public CCcTestCompositeBase {
public:
    explicit CCinTestComposite(std::string* log) : CCcTestCompositeBase(0), m_log(log) {}
    // Runs when the last reference goes, so the log shows the real end of the composite and not
    // merely a Release call.
    ~CCinTestComposite() override { *m_log += "released;"; }
    // The two words tell a step that keeps the work alive from a plain one. It reports itself done
    // at once, so one step is enough.
    uint32_t Update(bool keepAlive) override {
        *m_log += keepAlive ? "kept;" : "stepped;";
        return COMPOSITE_UPDATE_DONE;
    }

private:
    // Not owned; the string must outlive the composite, whose destructor still writes to it.
    std::string* m_log;
};

// A visual character whose copies come with a composite when one is asked for.
class CCinTestVisual final : public CAvTestBaseFace, public IAvCharacter {
public:
    explicit CCinTestVisual(std::string* log) : m_log(log) {}
    IAvCharacter* AsCharacter() override { return this; }
    IAgent* GetAgent() override { return nullptr; }
    const char16_t* GetDisplayName() override { return nullptr; }
    Vec3 GetCenter() override { return {}; }
    Vec3 GetTargetPoint() override { return {}; }
    Vec3 GetForward() override { return {1, 0, 0}; }
    float GetYaw() override { return 0; }
    Vec3 GetVelocity() override { return {}; }
    Vec3 GetPosition() override { return {}; }
    // Returns the visual's own stub, so a test can recognise it by address, and fills the scale
    // and the composite only when asked. The new composite's reference passes to the caller.
    IModel* CreateModelCopy(uint32_t, uint64_t, uint32_t, uint32_t, float* scale, IComposite** composite) override {
        if (scale)
            *scale = 1.5f;
        if (composite)
            *composite = new CCinTestComposite(m_log);
        return &model;
    }

    CModelStub model;

private:
    std::string* m_log;
};

// An actor's copy lets its composite go only after a step that keeps the
// composite's work alive: released unfinished, it would leave the copy
// waiting for its textures for ever.
TEST(CinCliUtility, AnActorCopysCompositeFinishesItsWorkBeforeItIsLetGo) {
    // Declared before the visual so that it is destroyed after it; the composites write to it too.
    std::string log;
    CCinTestVisual visual(&log);
    float scale = 0.0f;
    EXPECT_EQ(CinCopyVisualModel(&visual, 0, &scale), &visual.model);
    EXPECT_EQ(scale, 1.5f);
    // The exact text fixes both the order and the number of steps: one keep-alive update, then the
    // end. A plain step or an early release would read differently.
    EXPECT_EQ(log, "kept;released;");
}

}  // namespace
}  // namespace CinematicClient
