#include "Game/Char/Cli/ChCliContext.h"

#include "Game/Agent/AgCharTestUtil.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliEndurance.h"
#include "Game/Char/Cli/ChCliHealth.h"
#include "Game/Char/Cli/ChCliMsgHandlers.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliServices.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Pref/PrefBlob.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {


std::string ChCliCtxTestName(const CharClient::CCharacter* character) {
    return character ? std::to_string(character->GetAgentId()) : "none";
}

std::string ChCliCtxTestPlayer(CharClient::CPlayer* player) {
    return player ? std::to_string(player->GetPlayerId()) : "none";
}

// Writes one line per event it hears, with what the context and the
// characters say at that moment where it matters.
class CChCliCtxTestListener final : public CharClient::IContextNotify, public CharClient::ICharacterNotify {
public:
    explicit CChCliCtxTestListener(CharClient::CContext* context) : m_context(context) {}

    void OnCharacterAdded(CharClient::CCharacter* character) override { Note("Added " + ChCliCtxTestName(character)); }
    void OnCharacterDied(CharClient::CCharacter* character) override { Note("Died " + ChCliCtxTestName(character)); }
    void OnCharacterRemoved(CharClient::CCharacter* character) override { Note("Removed " + ChCliCtxTestName(character)); }
    void OnCharacterPrefs(const uint8_t* data, uint16_t byteCount) override {
        Note("Prefs " + std::to_string(data[0]) + " " + std::to_string(byteCount));
    }
    void OnControlledCharacterChanged(CharClient::CCharacter* previous) override {
        CharClient::CCharacter* current = m_context->GetControlledCharacter();
        Note("ControlledCharacter " + ChCliCtxTestName(previous) + " -> " + ChCliCtxTestName(current) +
             (current && current->IsControlled() ? " controlled" : ""));
    }
    void OnControlledPlayerChanged(CharClient::CPlayer* previous) override {
        Note("ControlledPlayer " + ChCliCtxTestPlayer(previous) + " -> " +
             ChCliCtxTestPlayer(m_context->GetControlledPlayer()));
    }
    void OnPlayerAdded(CharClient::CPlayer* player) override { Note("PlayerAdded " + ChCliCtxTestPlayer(player)); }
    void OnPlayerRemoved(CharClient::CPlayer* player) override { Note("PlayerRemoved " + ChCliCtxTestPlayer(player)); }
    void OnPurchaseResult(uint32_t success) override { Note("Purchase " + std::to_string(success)); }
    void OnControlledCharacterReady() override {
        Note("Ready " + std::to_string(m_context->IsControlledCharacterReady()));
    }
    void OnSelectionStatus(uint32_t value1, uint32_t value2, uint32_t value3) override {
        Note("Selection " + std::to_string(value1) + " " + std::to_string(value2) + " " + std::to_string(value3));
    }
    void OnMapPings(const CharClient::MapPoint* points, uint32_t count, uint32_t value, uint32_t single) override {
        Note("Pings " + std::to_string(points[count - 1].y) + " " + std::to_string(count) + " " +
             std::to_string(value) + " " + std::to_string(single));
    }
    void OnMapStroke(uint32_t value1, uint32_t value2, const CharClient::MapPoint* points, uint32_t count,
                     uint32_t value3) override {
        Note("Stroke " + std::to_string(value1) + " " + std::to_string(value2) + " " + std::to_string(points[0].x) +
             " " + std::to_string(count) + " " + std::to_string(value3));
    }
    void OnServerFloat(float value) override { Note("Float " + std::to_string(value)); }
    void OnDialogRequest() override { Note("Dialog"); }
    // ICharacterNotify
    void OnCharacterDestroyed(CharClient::CCharacter* character) override { character->RemoveNotify(this); }
    void OnControlledChanged(CharClient::CCharacter* character, bool controlled) override {
        Note("Character " + ChCliCtxTestName(character) + " controlled " + std::to_string(controlled));
    }

    std::vector<std::string> Take() { return std::exchange(m_heard, {}); }

private:
    void Note(std::string line) { m_heard.push_back(std::move(line)); }

    CharClient::CContext* m_context;
    std::vector<std::string> m_heard;
};

// A context of its own with fake agents 1 to 4, and a listener.
class ChCliContextTest : public ::testing::Test {
protected:
    void SetUp() override { m_context.AddNotify(&m_listener); }
    void TearDown() override {
        m_context.RemoveNotify(&m_listener);
        m_context.DestroyAll();
    }
    CharClient::CCharacter* Create(uint32_t index) { return m_context.CreateCharacter(&m_agents[index]); }
    // Created, finalized and listened to (until it is destroyed).
    CharClient::CCharacter* CreateFinal(uint32_t index) {
        CharClient::CCharacter* character = Create(index);
        character->Finalize();
        character->AddNotify(&m_listener);
        m_listener.Take();
        return character;
    }

    CharClient::CContext m_context;
    CChCliCtxTestListener m_listener{&m_context};
    ChCliTest::CChCliTestAgent m_agents[5] = {{0, 0},
                                   {1, CharClient::CHAR_KIND_MONSTER},
                                   {2, CharClient::CHAR_KIND_MONSTER},
                                   {3, CharClient::CHAR_KIND_MONSTER},
                                   {Agent::AGENT_WORLD_ID_LIMIT, CharClient::CHAR_KIND_MONSTER}};
};

}  // namespace

// A new character is found only by the look-ups that take any character
// until it is finalized; only finalization tells the listeners.
TEST_F(ChCliContextTest, ACharacterIsAnnouncedWhenFinalized) {
    CharClient::CCharacter* character = Create(2);
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(m_context.GetCharacterAny(2), character);
    EXPECT_EQ(m_context.GetCharacterOfAgent(&m_agents[2]), character);
    EXPECT_EQ(m_context.GetCharacter(2), nullptr);
    EXPECT_EQ(m_context.GetCharacterByAgent(&m_agents[2]), nullptr);
    uint32_t index = 0;
    EXPECT_EQ(m_context.GetNextCharacter(&index), nullptr);
    EXPECT_EQ(index, 3u);
    EXPECT_TRUE(m_listener.Take().empty());

    character->Finalize();
    EXPECT_EQ(m_listener.Take(), std::vector<std::string>{"Added 2"});
    EXPECT_EQ(m_context.GetCharacter(2), character);
    EXPECT_EQ(m_context.GetCharacterByAgent(&m_agents[2]), character);
    EXPECT_EQ(m_context.GetCharacter(9), nullptr) << "out of range";
}

// The scan passes over empty and unfinalized entries and leaves the index
// past the last entry it examined.
TEST_F(ChCliContextTest, GetNextCharacterSkipsWhatIsNotFinalized) {
    Create(1);
    CharClient::CCharacter* finalized = CreateFinal(2);
    uint32_t index = 0;
    EXPECT_EQ(m_context.GetNextCharacter(&index), finalized);
    EXPECT_EQ(index, 3u);
    EXPECT_EQ(m_context.GetNextCharacter(&index), nullptr);
    EXPECT_EQ(index, 3u);
}

// An id past the agent world's bound and a second character for an id are
// reported, not stored, and the order of the others stays.
TEST_F(ChCliContextTest, CreationsPastTheBoundOrTwiceAreRefused) {
    CharClient::CCharacter* first = CreateFinal(1);
    CharClient::CCharacter* third = CreateFinal(3);
    CLogCatcher log;
    EXPECT_EQ(Create(4), nullptr);
    EXPECT_EQ(Create(1), nullptr);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 2u);
    EXPECT_EQ(m_context.GetCharacterAny(1), first);
    EXPECT_EQ(m_context.GetCharacterAny(Agent::AGENT_WORLD_ID_LIMIT), nullptr);
    uint32_t index = 0;
    EXPECT_EQ(m_context.GetNextCharacter(&index), first);
    EXPECT_EQ(m_context.GetNextCharacter(&index), third);
    EXPECT_EQ(m_context.GetNextCharacter(&index), nullptr);
    EXPECT_EQ(index, 4u) << "the array did not grow for the refused id";
    EXPECT_TRUE(m_listener.Take().empty());
}

// Switching the controlled character: the context's event comes first,
// with the new one stored and not yet controlled, then the characters'.
// The same one again changes nothing; one not finalized is refused.
TEST_F(ChCliContextTest, ControlledCharacterChangesInOrder) {
    CharClient::CCharacter* first = CreateFinal(1);
    CharClient::CCharacter* second = CreateFinal(2);
    m_context.SetControlledCharacter(first);
    EXPECT_EQ(m_listener.Take(), (std::vector<std::string>{"ControlledCharacter none -> 1", "Character 1 controlled 1"}));
    m_context.SetControlledCharacter(first);
    EXPECT_TRUE(m_listener.Take().empty());
    m_context.SetControlledCharacter(second);
    EXPECT_EQ(m_listener.Take(), (std::vector<std::string>{"ControlledCharacter 1 -> 2", "Character 1 controlled 0",
                                                           "Character 2 controlled 1"}));
    EXPECT_EQ(m_context.GetControlledAgent(), &m_agents[2]);

    CharClient::CCharacter* unfinalized = Create(3);
    {
        CAssertCatcher catcher;
        m_context.SetControlledCharacter(unfinalized);
        EXPECT_TRUE(catcher.Saw("!m_controlledCharacter || m_controlledCharacter->IsFinalized()"));
    }
    EXPECT_EQ(m_context.GetControlledCharacter(), second);
    EXPECT_TRUE(m_listener.Take().empty());
}

// Removing: an unfinalized character goes silently; the controlled one is
// announced removed, then the control changes, then the character hears.
TEST_F(ChCliContextTest, RemovingTellsOnlyOfFinalizedAndControlledCharacters) {
    m_context.RemoveCharacter(Create(1));
    EXPECT_TRUE(m_listener.Take().empty());
    EXPECT_EQ(m_context.GetCharacterAny(1), nullptr);

    CharClient::CCharacter* controlled = CreateFinal(2);
    m_context.SetControlledCharacter(controlled);
    m_listener.Take();
    m_context.RemoveCharacter(controlled);
    EXPECT_EQ(m_listener.Take(), (std::vector<std::string>{"Removed 2", "ControlledCharacter 2 -> none",
                                                           "Character 2 controlled 0"}));
    EXPECT_EQ(m_context.GetControlledCharacter(), nullptr);
}

// Each broadcast of the context reaches its slot with its arguments.
TEST_F(ChCliContextTest, BroadcastsRaiseTheirSlots) {
    CharClient::CCharacter* character = CreateFinal(3);
    const uint8_t prefs[] = {42, 1, 2};
    const CharClient::MapPoint points[] = {{1.0f, 2.0f}, {3.0f, 4.0f}};
    struct Case {
        const char* name;
        std::function<void()> call;
        std::string heard;
    };
    const Case cases[] = {
        {"added", [&] { m_context.NotifyCharacterAdded(character); }, "Added 3"},
        {"died", [&] { m_context.NotifyCharacterDied(character); }, "Died 3"},
        {"prefs", [&] { m_context.NotifyCharacterPrefs(prefs, 3); }, "Prefs 42 3"},
        {"purchase", [&] { m_context.NotifyPurchaseResult(1); }, "Purchase 1"},
        {"ready", [&] { m_context.SetControlledCharacterReady(); }, "Ready 0"},
        {"selection", [&] { m_context.NotifySelectionStatus(4, 5, 6); }, "Selection 4 5 6"},
        {"pings", [&] { m_context.NotifyMapPings(points, 2, 7, 0); }, "Pings 4.000000 2 7 0"},
        {"stroke", [&] { m_context.NotifyMapStroke(8, 9, points, 2, 10); }, "Stroke 8 9 1.000000 2 10"},
        {"float", [&] { m_context.NotifyServerFloat(0.25f); }, "Float 0.250000"},
        {"dialog", [&] { m_context.NotifyDialogRequest(); }, "Dialog"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.call();
        EXPECT_EQ(m_listener.Take(), std::vector<std::string>{c.heard});
    }
    EXPECT_TRUE(m_context.IsControlledCharacterReady()) << "set after the broadcast";
}

// A listener is kept once; removing one that is not there is ignored.
TEST_F(ChCliContextTest, ListenersAreKeptOnce) {
    m_context.AddNotify(&m_listener);
    m_context.NotifyDialogRequest();
    EXPECT_EQ(m_listener.Take(), std::vector<std::string>{"Dialog"});
    CChCliCtxTestListener other(&m_context);
    m_context.RemoveNotify(&other);
    EXPECT_TRUE(m_context.HasNotify(&m_listener));
}

// Players: found by id and GUID, refused past the bound or twice; the
// controlled player's end is announced after its removal, and a player's
// character finalizes once its player is there.
TEST_F(ChCliContextTest, PlayersComeAndGo) {
    const uint8_t guid[CharClient::PLAYER_GUID_BYTES] = {7, 7};
    CharClient::CPlayer* player = m_context.CreatePlayer(3, u"Ann", guid);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(m_listener.Take(), std::vector<std::string>{"PlayerAdded 3"});
    EXPECT_EQ(m_context.PlayerFind(3), player);
    EXPECT_EQ(m_context.PlayerFind(99), nullptr);
    EXPECT_EQ(m_context.FindPlayerByGuid(guid), player);
    {
        CLogCatcher log;
        EXPECT_EQ(m_context.CreatePlayer(3, u"Bo", nullptr), nullptr);
        EXPECT_EQ(m_context.CreatePlayer(CharClient::CHAR_CLIENT_PLAYER_ID_LIMIT, u"Cy", nullptr), nullptr);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 2u);
    }
    EXPECT_TRUE(m_listener.Take().empty());
    uint32_t index = 0;
    EXPECT_EQ(m_context.GetNextPlayer(&index), player);
    EXPECT_EQ(m_context.GetNextPlayer(&index), nullptr);
    EXPECT_EQ(index, 4u);

    ChCliTest::CChCliTestAgent agent(2, CharClient::CHAR_KIND_PLAYER + 3);
    CharClient::CCharacter* character = m_context.CreateCharacter(&agent);
    EXPECT_TRUE(character->Finalize());
    EXPECT_EQ(character->GetPlayer(), player);
    m_listener.Take();

    m_context.SetControlledPlayer(player);
    EXPECT_EQ(m_listener.Take(), std::vector<std::string>{"ControlledPlayer none -> 3"});
    m_context.DestroyPlayer(player);
    EXPECT_EQ(m_listener.Take(), (std::vector<std::string>{"PlayerRemoved 3", "ControlledPlayer 3 -> none"}));
    EXPECT_EQ(m_context.PlayerFind(3), nullptr);
    EXPECT_EQ(character->GetPlayer(), nullptr);
}

// The GUID table: every player is found by its GUID, past the table's
// first capacity too; a player that goes is no longer found; a GUID two
// players share names the later one.
TEST_F(ChCliContextTest, PlayersAreFoundByTheirGuid) {
    const auto guidOf = [](uint8_t a, uint8_t b) {
        CharClient::PlayerGuid guid = {};
        guid.bytes[0] = a;
        guid.bytes[15] = b;
        return guid;
    };
    std::vector<CharClient::CPlayer*> players;
    for (uint8_t id = 1; id <= 20; ++id)
        players.push_back(m_context.CreatePlayer(id, u"Ann", guidOf(id, uint8_t(id * 3)).bytes));
    const CharClient::PlayerGuid shared = guidOf(0xEE, 1);
    CharClient::CPlayer* earlier = m_context.CreatePlayer(30, u"Bo", shared.bytes);
    CharClient::CPlayer* later = m_context.CreatePlayer(31, u"Cy", shared.bytes);
    m_context.DestroyPlayer(players[4]);
    m_listener.Take();

    struct Case {
        const char* name;
        CharClient::PlayerGuid guid;
        CharClient::CPlayer* found;
    };
    const Case cases[] = {
        {"the first", guidOf(1, 3), players[0]},
        {"past the first capacity", guidOf(20, 60), players[19]},
        {"one that went", guidOf(5, 15), nullptr},
        {"the first byte alone", guidOf(1, 0), nullptr},
        {"the last byte alone", guidOf(0, 3), nullptr},
        {"a shared one", shared, later},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m_context.FindPlayerByGuid(c.guid.bytes), c.found);
    }
    EXPECT_EQ(m_context.FindPlayerByGuid(nullptr), nullptr);
    m_context.DestroyPlayer(later);
    EXPECT_EQ(m_context.FindPlayerByGuid(shared.bytes), nullptr) << "the later one took the GUID";
    EXPECT_EQ(m_context.PlayerFind(30), earlier);
    m_context.DestroyAll();
    EXPECT_EQ(m_context.FindPlayerByGuid(guidOf(1, 3).bytes), nullptr);
}

// The summary reads the account-wide values of progress in content.
class ChCliContextSummaryTest : public ChCliContextTest {
protected:
    void SetUp() override {
        ChCliContextTest::SetUp();
        const char16_t* const namespaces[] = {u"Kx2.Common.Progress.Achievement",
                                              u"Kx2.Common.Progress.Achievement.Quest",
                                              u"Kx2.Common.Progress.Player"};
        ContentPackSource source = ContentTestNamespacesSource(namespaces);
        ContentTestSetDocument(&source, namespaces[0],
                               "<ProgressDef Name='Progress Achievement PvP Glory' DataId='1' DataType='Counter' "
                               "DisplayType='Combat' Lifetime='AccountPermanent'/>");
        ContentTestSetDocument(&source, namespaces[1],
                               "<ProgressDef Name='Progress Achievement C4 Oathward' DataId='2' DataType='Bit' "
                               "DisplayType='Event' Lifetime='AccountPermanent'/>");
        ContentTestSetDocument(&source, namespaces[2],
                               "<ProgressDef Name='Map Complete Percent Account' DataId='3' DataType='Counter' "
                               "DisplayType='Generic' Lifetime='Permanent AccountPermanent'/>");
        m_packs.Write(source);
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
    }
    static const Content::IProgressDef* Def(uint32_t dataId) { return CnContextGet()->GetProgress(dataId); }
    static void SetCounts(CharClient::CPlayer* player, uint32_t dataId, std::vector<uint32_t> counts) {
        ASSERT_EQ(player->GetProgressMgr()->SetCounters(Def(dataId), counts.data(), uint32_t(counts.size())),
                  nullptr);
    }

    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
};

// The summary follows only the controlled player, once the controlled
// character is ready; a switch straight to another player leaves the
// first one's managers.
TEST_F(ChCliContextSummaryTest, TheSummaryFollowsTheControlledPlayerOnceReady) {
    CharClient::CPlayer* first = m_context.CreatePlayer(1, u"Ann", nullptr);
    CharClient::CPlayer* second = m_context.CreatePlayer(2, u"Bo", nullptr);
    CharClient::ProgressSummary loaded = {};
    loaded.competitiveGlory = 3;
    m_context.SetProgressSummary(loaded);
    m_context.SetControlledPlayer(first);
    SetCounts(first, 1, {40});
    EXPECT_EQ(m_context.GetProgressSummary()->competitiveGlory, 3u) << "not ready yet";

    m_context.SetControlledCharacterReady();
    m_context.SetControlledPlayer(second);
    SetCounts(first, 1, {50});
    EXPECT_EQ(m_context.GetProgressSummary()->competitiveGlory, 3u) << "the first player is left";
    SetCounts(second, 1, {60});
    EXPECT_EQ(m_context.GetProgressSummary()->competitiveGlory, 60u);
    ASSERT_EQ(second->GetProgressMgr()->SetBits(Def(2), 1u << CharClient::PROGRESS_LIFETIME_ACCOUNT_PERMANENT),
              nullptr);
    // The character's own lifetime comes first, the account's second.
    SetCounts(second, 3, {7, 50000});
    EXPECT_EQ(m_context.GetProgressSummary()->storyFlags, 2u);
    EXPECT_EQ(m_context.GetProgressSummary()->mapCompletion, 100.0f) << "limited";
    SetCounts(second, 3, {50000, 2500});
    EXPECT_EQ(m_context.GetProgressSummary()->mapCompletion, 25.0f) << "the account's lifetime";
    m_context.SetControlledPlayer(nullptr);
}

// The summary goes into the account's preferences and comes back, the map
// completion in 255ths; without the chunk it is zero, and other locations
// are not the summary's.
TEST_F(ChCliContextTest, TheSummaryRoundTripsThroughTheAccountPreferences) {
    CharClient::ProgressSummary summary = {1234, 1, 0.5f, 99, 5, 77};
    m_context.SetProgressSummary(summary);
    IPackFile* packFile = PackFileCreateEmpty(PrefBlobGetFileType(PREF_LOCATION_ACCOUNT));
    m_context.OnPrefSave(PREF_LOCATION_CHARACTER, packFile);
    uint32_t bytes = 0;
    EXPECT_EQ(packFile->LockChunk(PREF_CHUNK_PLAYERS, 0, &bytes), nullptr);
    m_context.OnPrefSave(PREF_LOCATION_ACCOUNT, packFile);
    m_context.SetProgressSummary({});
    // Through the stored form the account's configuration travels in, read
    // back as the preferences read it.
    TFArray<uint8_t> stored;
    ASSERT_TRUE(PrefBlobPackToBytes(PREF_LOCATION_ACCOUNT, packFile, &stored));
    packFile->Release();
    packFile = PrefBlobPackFromBytes(PREF_LOCATION_ACCOUNT, stored.Ptr(), stored.Count());
    ASSERT_NE(packFile, nullptr);
    m_context.OnPrefLoad(PREF_LOCATION_ACCOUNT, packFile);
    const CharClient::ProgressSummary* loaded = m_context.GetProgressSummary();
    EXPECT_EQ(loaded->achievementValue, 1234u);
    EXPECT_EQ(loaded->legendaryFlag, 1u);
    EXPECT_EQ(loaded->mapCompletion, 128.0f / 255.0f);
    EXPECT_EQ(loaded->competitiveGlory, 99u);
    EXPECT_EQ(loaded->storyFlags, 5u);
    EXPECT_EQ(loaded->wvwKills, 77u);
    packFile->Release();

    IPackFile* empty = PackFileCreateEmpty(PrefBlobGetFileType(PREF_LOCATION_ACCOUNT));
    m_context.OnPrefLoad(PREF_LOCATION_ACCOUNT, empty);
    EXPECT_EQ(m_context.GetProgressSummary()->achievementValue, 0u);
    empty->Release();
}

// Taking control logs who the character is from its player and its
// components; a character without them reads as 0, and giving up the
// control logs nothing.
TEST_F(ChCliContextTest, TakingControlLogsTheCharacter) {
    const uint8_t guid[16] = {};
    m_context.CreatePlayer(7, u"Bren", guid);
    ChCliTest::CChCliTestAgent agent(5, CharClient::CHAR_KIND_PLAYER + 7);
    CharClient::CCharacter* player = m_context.CreateCharacter(&agent);
    auto* stats = new CharClient::CCoreStats(player);
    stats->SetLevel(30);
    stats->SetProfession(4);
    ASSERT_TRUE(player->AdoptCoreStats(stats));
    ASSERT_TRUE(player->AdoptHealth(new CharClient::CHealth(player, 354.6f, 400.0f, 0.0f)));
    ASSERT_TRUE(player->Finalize());
    CharClient::CCharacter* bare = CreateFinal(1);
    struct Case {
        CharClient::CCharacter* character;
        const char16_t* line;
    } cases[] = {
        {player, u"Character client: controlled character Bren finalized: level 30, profession 4, health 355/400"},
        {bare, u"Character client: controlled character  finalized: level 0, profession 0, health 0/0"},
        {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        CLogCatcher log;
        m_context.SetControlledCharacter(c.character);
        const std::vector<std::u16string> lines = log.Texts(LOG_SEVERITY_DEBUG);
        EXPECT_EQ(lines, c.line ? std::vector<std::u16string>{c.line} : std::vector<std::u16string>{});
    }
    m_context.RemoveCharacter(player);  // before its agent goes
}

// The view's calls reach the thread's context: a controlled character is
// there only while the context has one, and the disconnection ends every
// character.
TEST(ChCliServicesTest, TheViewsCallsReachTheContext) {
    CharClient::IServices* services = CharClientServicesGet();
    EXPECT_FALSE(services->HasControlledCharacter());
    ChCliTest::CChCliTestAgent agent(6, CharClient::CHAR_KIND_MONSTER);
    CharClient::CCharacter* character = CharClientContext()->CreateCharacter(&agent);
    ASSERT_TRUE(character->Finalize());
    CharClientContext()->SetControlledCharacter(character);
    EXPECT_TRUE(services->HasControlledCharacter());
    services->CharDisconnect();
    EXPECT_FALSE(services->HasControlledCharacter());
    EXPECT_EQ(CharClientContext()->GetCharacterAny(6), nullptr);
}

// The load step's client-ready request and the preference upload go to
// the game server; without a connection in its encrypted mode each is
// dropped with an Error line.
TEST(ChCliServicesTest, RequestsGoThroughTheProtocolsSender) {
    CLogCatcher log;
    CharClientServicesGet()->CharClientReady();
    const uint8_t prefs[] = {1, 2, 3};
    CharClientContext()->OnPrefCharacterData(prefs, 3);
    const std::vector<std::u16string> errors = log.Texts(LOG_SEVERITY_ERROR);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find(u"ClientReady(69) dropped"), std::u16string::npos);
    EXPECT_NE(errors[1].find(u"dropped"), std::u16string::npos);
}

namespace {

// The server's creation of a character agent of that kind.
void ChCliCtxTestCreateAgent(AgCharTest::CAgCharTestWorld& world, uint16_t agentId, uint32_t kind) {
    Agent::AgMsgCreateChar create;
    create.agent.head = {agentId, world.world->GetTick(), 0};
    create.agent.type = uint8_t(AGENT_TYPE_CHAR);
    create.agent.creationValue = kind;
    create.values[0] = 200.0f;
    create.values[1] = 2.0f;
    create.values[2] = 64.0f;
    create.radius = 16.0f;
    world.Receive(create);
}

}  // namespace

// Over the real agent world: the thread's context makes a character for
// each character agent the server creates and drops it with its agent.
TEST(ChCliContextWorldTest, EveryCharacterAgentGetsACharacter) {
    AgCharTest::CAgCharTestWorld world;
    CharClient::CContext* context = CharClientContext();
    CChCliCtxTestListener listener(context);
    context->AddNotify(&listener);
    for (const uint16_t agentId : {uint16_t(4), uint16_t(9)}) {
        ChCliCtxTestCreateAgent(world, agentId, CharClient::CHAR_KIND_MONSTER + agentId);
    }
    world.Steps(6);
    for (const uint32_t agentId : {4u, 9u}) {
        SCOPED_TRACE(agentId);
        CharClient::CCharacter* character = context->GetCharacterAny(agentId);
        ASSERT_NE(character, nullptr);
        EXPECT_EQ(character->GetAgent(), static_cast<IAgent*>(world.Char(agentId)));
        EXPECT_EQ(character->GetAgent()->GetAgentId(), agentId);
        EXPECT_EQ(character->GetKind(), CharClient::CHAR_KIND_MONSTER + agentId);
    }
    EXPECT_EQ(context->GetCharacterAny(5), nullptr);
    context->GetCharacterAny(9)->Finalize();
    EXPECT_EQ(listener.Take(), std::vector<std::string>{"Added 9"});

    Agent::AgMsgDestroy destroy;
    destroy.head = {9, world.world->GetTick(), 0};
    world.Receive(destroy);
    world.Steps(6);
    EXPECT_EQ(context->GetCharacterAny(9), nullptr);
    EXPECT_EQ(listener.Take(), std::vector<std::string>{"Removed 9"});
    EXPECT_NE(context->GetCharacterAny(4), nullptr);
    context->RemoveNotify(&listener);
}

// The server names the agent's type; a keyframed agent of the character type
// is no character agent and gets no character, and the world goes on.
TEST(ChCliContextWorldTest, AnAgentOfTheCharacterTypeThatIsNoCharacterGetsNone) {
    AgCharTest::CAgCharTestWorld world;
    CharClient::CContext* context = CharClientContext();
    CLogCatcher log;
    Agent::AgMsgCreateKeyframed box;
    box.agent.head = {7, world.world->GetTick(), 0};
    box.agent.type = uint8_t(AGENT_TYPE_CHAR);
    box.hasPair = true;
    box.pair[0] = 32.0f;
    box.pair[1] = 16.0f;
    world.Receive(box);
    world.Steps(6);
    EXPECT_EQ(context->GetCharacterAny(7), nullptr);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Character client: agent 7 of the character type is of category 2, no character"))
        << ::testing::PrintToString(log.Texts(LOG_SEVERITY_ERROR));
}

namespace {

// Hears the build-up: the character's and the context's events, in order.
class CChCliBuildUpTestListener final : public CharClient::ICharacterNotify, public CharClient::IContextNotify {
public:
    void OnInventoryReady(CharClient::CCharacter*) override { Note("InventoryReady"); }
    void OnControlledChanged(CharClient::CCharacter*, bool controlled) override {
        Note("Controlled " + std::to_string(controlled));
    }
    void OnCharacterDestroyed(CharClient::CCharacter* character) override {
        Note("Destroyed");
        character->RemoveNotify(this);
    }
    void OnCharacterAdded(CharClient::CCharacter* character) override {
        Note("Added " + std::to_string(character->GetAgentId()));
    }
    void OnControlledCharacterChanged(CharClient::CCharacter*) override { Note("ControlledCharacter"); }
    void OnControlledPlayerChanged(CharClient::CPlayer*) override { Note("ControlledPlayer"); }
    void OnPlayerAdded(CharClient::CPlayer* player) override { Note("PlayerAdded " + std::to_string(player->GetPlayerId())); }

    std::vector<std::string> Take() { return std::exchange(m_heard, {}); }

private:
    void Note(std::string line) { m_heard.push_back(std::move(line)); }
    std::vector<std::string> m_heard;
};

}  // namespace

// The world's stream for the controlled character over the real agent
// world: player, agent, core stats, health, endurance, inventory, bind,
// finalize, control. The player, bind, control and stats steps run the
// operations their handlers call; the character's own messages go through
// their handlers. Nothing is announced before the finalization, which the
// context's OnCharacterAdded follows, and control comes last.
TEST(ChCliContextWorldTest, TheControlledCharacterIsBuiltInOrder) {
    constexpr uint32_t playerId = 2;
    constexpr uint16_t agentId = 11;
    AgCharTest::CAgCharTestWorld world;
    CharClient::CContext* context = CharClientContext();
    CChCliBuildUpTestListener listener;
    context->AddNotify(&listener);
    CLogCatcher log;
    CharClient::CCharacter* character = nullptr;
    CharClient::CPlayer* player = nullptr;
    const uint8_t guid[16] = {1, 2, 3};
    struct Step {
        const char* name;
        std::function<void()> run;
        std::vector<std::string> heard;
        bool readyAfter = false;
    };
    const Step steps[] = {
        {"player 150", [&] { player = context->CreatePlayer(playerId, u"Hero", guid); }, {"PlayerAdded 2"}},
        {"the agent",
         [&] {
             ChCliCtxTestCreateAgent(world, agentId, CharClient::CHAR_KIND_PLAYER + playerId);
             world.Steps(6);
             character = context->GetCharacterAny(agentId);
             ASSERT_NE(character, nullptr);
             character->AddNotify(&listener);
         },
         {}},
        {"core stats 54", [&] { character->AdoptCoreStats(new CharClient::CCoreStats(character)); }, {}},
        {"health 82", [&] { character->AdoptHealth(new CharClient::CHealth(character, 90.0f, 100.0f, 0.0f)); }, {}},
        {"endurance 75", [&] { character->AdoptEndurance(new CharClient::CEndurance(character, 50, 100, 100)); }, {}},
        {"inventory 94", [&] { CharClient::MsgHandleCharacter(context, CharClient::ChMsgInventoryCreate{{agentId}}); },
         {}},
        {"inventory ready 95",
         [&] { CharClient::MsgHandleCharacter(context, CharClient::ChMsgInventoryReady{{agentId}}); },
         {"InventoryReady"}},
        {"bind 153", [&] { player->SetOwnedCharacter(agentId); }, {}},
        {"finalize 49", [&] { CharClient::MsgHandleBuildUp(context, CharClient::ChMsgFinalize{{agentId}}); },
         {"Added 11"}, true},
        {"control 154", [&] { player->SetControlledCharacter(agentId); },
         {"ControlledCharacter", "Controlled 1", "ControlledPlayer"}, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        EXPECT_EQ(listener.Take(), step.heard);
        EXPECT_EQ(context->GetCharacter(agentId) != nullptr, step.readyAfter);
    }
    EXPECT_EQ(context->GetControlledCharacter(), character);
    EXPECT_EQ(context->GetControlledPlayer(), player);
    EXPECT_TRUE(character->IsFinalized());
    EXPECT_NE(character->GetInventory(), nullptr);
    EXPECT_EQ(character->GetPlayer(), player);
    EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty()) << ::testing::PrintToString(log.Texts(LOG_SEVERITY_ERROR));
    context->SetControlledPlayer(nullptr);
    context->SetControlledCharacter(nullptr);
    character->RemoveNotify(&listener);
    context->RemoveNotify(&listener);
}
