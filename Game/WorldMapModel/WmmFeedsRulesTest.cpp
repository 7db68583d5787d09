// The feeds' filters over content of the test's own: which maps' content
// the world map shows (by type, instance names, the current map), when an
// event key counts as active, the res shrines' looks, floor opacities and
// scales, the character rule, and the event markers that follow their
// event.

#include "Game/WorldMapModel/WmmFeedsRules.h"
#include "Game/WorldMapModel/WmmShrine.h"

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Event/Cli/EvtCliContext.h"
#include "Game/MapLayout/Cli/MlCliTestUtil.h"
#include "Game/Marker/Cli/MkrCliMarker.h"
#include "Game/Pvp/Cli/PvpCli.h"
#include "Game/WorldMapModel/WmmFeeds.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace WorldMapModel;

// The maps come in contrasting groups. CryptA, CryptB and Cellar share the name Crypt, but Cellar
// lacks the dungeon flag, while Tomb has the flag and another name. The shrines sit on floors 1, 2
// and 9 of Harbour and on floors 1 and 2 of CryptA. The tests below use the DataId numbers
// directly, so changing one here means changing their tables.
const char* const s_wmmRulesContent =
    "<MapDef Name='Harbour' DataId='15' Type='Public'/>"
    "<MapDef Name='CryptA' DataId='16' Type='Instance' Flags='Dungeon' MapName='Crypt'/>"
    "<MapDef Name='CryptB' DataId='17' Type='Instance' Flags='Dungeon' MapName='Crypt'/>"
    "<MapDef Name='Cellar' DataId='18' Type='Instance' MapName='Crypt'/>"
    "<MapDef Name='Yard' DataId='19' Type='Tutorial'/>"
    "<MapDef Name='Arena' DataId='20' Type='GuildBattle'/>"
    "<MapDef Name='Red' DataId='21' Type='WvwRedHome'/>"
    "<MapDef Name='Create' DataId='22' Type='CharCreate'/>"
    "<MapDef Name='Tomb' DataId='23' Type='Instance' Flags='Dungeon' MapName='Tomb'/>"
    "<PointOfInterestDef Name='Shrine1' DataId='5' Type='ResurrectionShrine' Map='Harbour' Floor='1'/>"
    "<PointOfInterestDef Name='Shrine2' DataId='6' Type='ResurrectionShrine' Map='Harbour' Floor='2'/>"
    "<PointOfInterestDef Name='Shrine9' DataId='7' Type='ResurrectionShrine' Map='Harbour' Floor='9'/>"
    "<PointOfInterestDef Name='CryptShrine' DataId='8' Type='ResurrectionShrine' Map='CryptA' Floor='1'/>"
    "<PointOfInterestDef Name='CryptShrine2' DataId='9' Type='ResurrectionShrine' Map='CryptA' Floor='2'/>";

// Loads the content above anew for each test and looks maps and points of interest up by their
// DataId.
class WmmFeedsRulesTest : public CTestPropContext {
protected:
    void SetUp() override {
        CTestPropContext::SetUp();
        // The source has to be written before the load, which reads it. ASSERT_TRUE then ends the
        // setup at once if the content does not load.
        m_packs.Write(ContentTestCommonSource(s_wmmRulesContent));
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
    }
    // Gives whatever the content context returns for the id.
    const Content::IMapDef* Map(uint32_t id) { return CnContextGet()->GetMap(id); }
    const Content::IPointOfInterestDef* Poi(uint32_t id) { return CnContextGet()->GetPointOfInterest(id); }

    CContentTestPacks m_packs;
};

// Each row is a current map, the map asked about and the expected answer. For current 16 and map
// 17, both are flagged and both are named Crypt, so the content is shared. For current 18 and map
// 16 the names agree, but Cellar has no flag, so it is not.
TEST_F(WmmFeedsRulesTest, MapsShowTheirContentByTypeAndTheCurrentMap) {
    const struct {
        uint32_t current;
        uint32_t map;
        bool shown;
    } cases[] = {
        {15, 15, true},  {15, 21, true},   // public and world maps
        {15, 20, false},                   // guild battles never
        {15, 19, false}, {19, 19, true},   // a tutorial only while on it
        {15, 18, false}, {18, 18, true},   // an instance without the flag: itself only
        {16, 17, true},  {17, 16, true},   // dungeons of one name share
        {16, 23, false}, {15, 16, false},  // another name, or not in a dungeon
        {18, 16, false},                   // the current instance lacks the flag
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("current " + std::to_string(c.current) + ", map " + std::to_string(c.map));
        // The current map is set by a local object inside the loop, so each row is judged under
        // its own map. It has to exist before the rule is called.
        CMlTestCurrentMap current(c.current);
        EXPECT_EQ(WmmFeedsIsMapShown(Map(c.map)), c.shown);
    }
}

TEST_F(WmmFeedsRulesTest, MapsOfNoListedTypeAndMissingMapsAreNotShown) {
    CMlTestCurrentMap current(15);
    // Map 22 has a type the switch does not list, which raises an assert. The catcher takes it and
    // lets the test check its text as well as the false result.
    CAssertCatcher catcher;
    EXPECT_FALSE(WmmFeedsIsMapShown(Map(22)));
    EXPECT_TRUE(catcher.Saw("No valid case for switch variable 'mapDef->GetMapType()'"));
    // A null map returns before the switch, so it does not depend on a map type at all.
    EXPECT_FALSE(WmmFeedsIsMapShown(nullptr));
}

// ------------------------------------------------------------ event keys

class CWmmTestEvent final : public EventClient::IEvent {
public:
    // Only the id and the state vary. Both stay public and writable, so a test can move an event
    // to another state before telling the feeds about it.
    CWmmTestEvent(uint32_t id, uint32_t state) : id(id), state(state) {}
    bool IsStarted() const override { return false; }
    bool IsTopLevel() const override { return true; }
    bool IsDungeonEvent() const override { return false; }
    bool HasDungeonMark() const override { return false; }
    // Stays false even for an event in state 2. A rule that asked this instead of GetState would
    // fail the tests.
    bool IsActive() const override { return false; }
    bool IsFlagged() const override { return false; }
    bool HasFlag04() const override { return false; }
    bool HasFlag10() const override { return false; }
    bool IsWatcherEvent() const override { return false; }
    const char16_t* GetName() const override { return u""; }
    const char16_t* GetStatusText() const override { return nullptr; }
    const char16_t* GetBannerText() const override { return u""; }
    uint32_t GetIconFileId() const override { return 0; }
    uint32_t GetObjectiveId(uint32_t) const override { return 0; }
    uint32_t GetObjectiveCount() const override { return 0; }
    uint8_t GetValue() const override { return 0; }
    uint32_t GetState() const override { return state; }
    uint32_t GetId() const override { return id; }
    uint32_t id;
    uint32_t state;
};

// An event client backed by two maps the test fills: the events by id, and for each watched id the
// events watching it. It sends no notifications, so a test that changes a state has to call the
// feeds itself.
class CWmmTestEvents final : public EventClient::IContext {
public:
    EventClient::IEvent* EnumEvents(uint32_t*) override { return nullptr; }
    // Returns the address of the stored event. Elements of std::map keep their address when others
    // are added, so these pointers, and those kept in the watcher lists, stay good until the event
    // is erased.
    EventClient::IEvent* GetEvent(uint32_t eventId) override {
        auto found = events.find(eventId);
        return found == events.end() ? nullptr : &found->second;
    }
    // An id without watchers gives null and not an empty list, which exercises the null test in
    // the rule.
    const TFArray<EventClient::IEvent*>* GetWatchingEvents(uint32_t eventId) override {
        auto found = watchers.find(eventId);
        return found == watchers.end() ? nullptr : &found->second;
    }
    void Clear() override {}
    void AddNotify(EventClient::IEventBroadcastNotify*) override {}
    void RemoveNotify(EventClient::IEventBroadcastNotify*) override {}
    void SetEventState(uint32_t, uint32_t) override {}
    const char16_t* GetDungeonText() override { return nullptr; }
    std::map<uint32_t, CWmmTestEvent> events;
    std::map<uint32_t, TFArray<EventClient::IEvent*>> watchers;
};

// Key 1 is active through its own state 2. Key 3 is in state 0 but is watched by event 4, which is
// in state 2, so it is active too. Key 99 has no event and is inactive.
TEST(WmmFeedsEventTest, AKeyIsActiveWhenItsEventOrAWatcherIsInStateTwo) {
    CWmmTestEvents events;
    events.events.emplace(1, CWmmTestEvent(1, 2));
    events.events.emplace(2, CWmmTestEvent(2, 1));
    events.events.emplace(3, CWmmTestEvent(3, 0));
    events.events.emplace(4, CWmmTestEvent(4, 2));
    events.events.emplace(5, CWmmTestEvent(5, 3));
    // Event 4 watches event 3; event 5 watches event 2.
    events.watchers[3].Add(&events.events.at(4));
    // Event 2 is in state 1 and its watcher is in state 3, so having a watcher is not enough: key
    // 2 has to stay inactive.
    events.watchers[2].Add(&events.events.at(5));
    EvtCliContextSet(&events);
    const struct {
        uint32_t key;
        bool active;
    } cases[] = {{1, true}, {2, false}, {3, true}, {4, true}, {99, false}};
    for (const auto& c : cases)
        EXPECT_EQ(WmmFeedsIsEventKeyActive(c.key), c.active) << c.key;
    // The global context points at a local object and has to be cleared before that object goes
    // out of scope.
    EvtCliContextSet(nullptr);
}

// ------------------------------------------------------------- shrines

class CWmmTestShrineState final : public PointOfInterestClient::IPointOfInterestResurrectionShrine {
public:
    // The two values are set separately so that each combination the art depends on can be built.
    CWmmTestShrineState(uint32_t a, uint32_t b) : a(a), b(b) {}
    // Both values have to be nonzero, so only the pair (1, 1) used below counts as available.
    bool IsAvailable() const override { return a && b; }
    const Content::ITeamDef* GetOwnerTeam() const override { return nullptr; }
    uint32_t GetFlagA() const override { return a; }
    uint32_t GetFlagB() const override { return b; }
    uint32_t a, b;
};

// The highlight matters only for a usable shrine. The closed and contested rows are highlighted
// and still expect no art and the contested art. In the match rows, a character without state
// expects no art when there is no shrine state either, but the contested art still wins over that.
TEST(WmmShrineTest, ArtFollowsTheShrineStateTheMatchAndTheHighlight) {
    // Only the last pair is available: (0, 1) stands for closed and (1, 0) for contested.
    const CWmmTestShrineState closed(0, 1), contested(1, 0), open(1, 1);
    const struct {
        const char* name;
        WmmShrineArtInputs inputs;
        uint32_t art;
    } cases[] = {
        {"plain", {false, false, nullptr, false}, WMM_SHRINE_ART_USABLE},
        {"highlighted", {false, false, nullptr, true}, WMM_SHRINE_ART_HIGHLIGHTED},
        {"closed", {false, false, &closed, true}, WMM_SHRINE_ART_NONE},
        {"contested", {false, false, &contested, true}, WMM_SHRINE_ART_CONTESTED},
        {"open", {false, false, &open, false}, WMM_SHRINE_ART_USABLE},
        {"match, character without state", {true, true, nullptr, true}, WMM_SHRINE_ART_NONE},
        {"match, contested wins", {true, true, &contested, false}, WMM_SHRINE_ART_CONTESTED},
        {"match, character with state", {true, false, &open, true}, WMM_SHRINE_ART_HIGHLIGHTED},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WmmShrineArt(c.inputs), c.art) << c.name;
}

// The expected value is 1 on the shrine's own floor, 0.4 where it is faded and 0 where it is not
// drawn. Shrine 9 is on floor 2 of CryptA: it is full on floor 2, faded on floor 3 and gone on
// floor 1, which an instance keeps apart. Shrine 7 is asked about on its own floor 9 and still
// gives 0, because the map has no such floor.
TEST_F(WmmFeedsRulesTest, ShrinesFadeOnOtherFloorsAndInstancesKeepFloorOneApart) {
    const struct {
        uint32_t poi;
        uint32_t current;
        int32_t floor;
        float value;
    } cases[] = {
        {5, 15, 1, 1.0f}, {5, 15, 2, 0.4f},   // another floor of the map
        {7, 15, 9, 0.0f},                     // a floor the map lacks
        {8, 15, 1, 0.0f},                     // an instance that is not current
        {8, 16, 1, 1.0f}, {8, 16, 2, 0.0f},   // floor 1 of an instance stands alone
        {9, 16, 1, 0.0f}, {9, 16, 2, 1.0f}, {9, 16, 3, 0.4f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("poi " + std::to_string(c.poi) + ", floor " + std::to_string(c.floor));
        EXPECT_FLOAT_EQ(WmmShrineFloorValue(Poi(c.poi), Map(c.current), c.floor), c.value);
    }
}

// At zoom 0 and below, the expected scale is 0.65 times the renderer's: 0.65 * 2 = 1.3 and 0.65 *
// 0.5 = 0.325. Between 0 and 1 the renderer's scale drops out and the value rises linearly, so
// zoom 0.5 gives 0.65 + 0.35 * 0.5 = 0.825. From zoom 1 on it stays at 1.
TEST(WmmShrineTest, ScaleGrowsFromTwoThirdsToOneOverTheFirstZoomLevel) {
    const struct {
        float zoom;
        float rendererScale;
        float scale;
    } cases[] = {{-1, 0.5f, 0.325f}, {0, 2, 1.3f}, {0.5f, 2, 0.825f}, {1, 2, 1}, {2.5f, 2, 1}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(WmmShrineScale(c.zoom, c.rendererScale), c.scale) << c.zoom;
}

// Type 5 serves as a match that is neither none nor a lobby, so it is both running and watched.
// The lobby separates the two answers: it is running but not watched.
TEST(WmmFeedsMatchTest, ALobbyRunsAMatchThatIsNotWatched) {
    const struct {
        uint32_t gameType;
        bool running;
        bool watched;
    } cases[] = {{PvpClient::PVP_GAME_TYPE_NONE, false, false}, {5, true, true}, {PvpClient::PVP_GAME_TYPE_LOBBY, true, false}};
    for (const auto& c : cases) {
        PvpCliInitMatch(c.gameType);
        EXPECT_EQ(WmmFeedsIsMatchRunning(), c.running) << c.gameType;
        EXPECT_EQ(WmmFeedsIsMatchWatched(), c.watched) << c.gameType;
    }
    // The match state is global and outlives the test, so it is put back to none for the tests
    // that follow.
    PvpCliInitMatch(PvpClient::PVP_GAME_TYPE_NONE);
}

}  // namespace

namespace {

// Sets up three players and the agents for four characters: three of a player kind and one
// monster. The test makes the characters itself through Make.
class WmmCharacterRuleTest : public CTestPropContext {
protected:
    // The character is stored in its slot before it is finalized, so TearDown removes it even if
    // the test stops early. The result of Finalize is not returned, which is why the caller checks
    // IsFinalized.
    CharClient::CCharacter* Make(CharClient::CCharacter** slot, ChCliTest::CChCliTestAgent* agent) {
        *slot = CharClientContext()->CreateCharacter(agent);
        (*slot)->Finalize();
        return *slot;
    }
    void SetUp() override {
        CTestPropContext::SetUp();
        const uint8_t guid[16] = {};
        // Players get the ids 1 to 3 and sit at index id - 1. They are made here so that they
        // exist before the test creates any character.
        for (uint32_t id = 1; id <= 3; ++id)
            m_players[id - 1] = CharClientContext()->CreatePlayer(id, u"P", guid);
    }
    // Characters are removed before the players. Slots a test did not fill are still null and are
    // skipped.
    void TearDown() override {
        for (CharClient::CCharacter* character : m_characters)
            if (character)
                CharClientContext()->RemoveCharacter(character);
        for (CharClient::CPlayer* player : m_players)
            if (player)
                CharClientContext()->DestroyPlayer(player);
        // The test leaves a match running in the global state, so it has to be ended here.
        PvpCliInitMatch(PvpClient::PVP_GAME_TYPE_NONE);
        CTestPropContext::TearDown();
    }
    // The numbers added to the player kind, 1 to 3, are the ids of the players made in SetUp. The
    // fourth agent is of the monster kind and has no player.
    ChCliTest::CChCliTestAgent m_agents[4] = {{1, CharClient::CHAR_KIND_PLAYER + 1u},
                                              {2, CharClient::CHAR_KIND_PLAYER + 2u},
                                              {3, CharClient::CHAR_KIND_PLAYER + 3u},
                                              {4, CharClient::CHAR_KIND_MONSTER}};
    CharClient::CCharacter* m_characters[4] = {};
    CharClient::CPlayer* m_players[3] = {};
};

// Outside a match only the controlled character shows; in one the players
// friendly towards it show too, the others and monsters do not.
TEST_F(WmmCharacterRuleTest, MatchesShowAlliedPlayers) {
    // ASSERT_TRUE stops the test at the first character that was not finalized, before the code
    // below uses the slots.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(Make(&m_characters[i], &m_agents[i])->IsFinalized()) << i;
    // The controlled character is shown in both rows whatever the match, because the rule returns
    // for it before looking at the match or an attitude.
    CharClientContext()->SetControlledCharacter(m_characters[0]);
    m_characters[1]->SetAttitudeTowardControlled(0);
    // Attitude 1 is all that sets this player apart from the one before it, so it alone explains
    // why this one stays hidden in the match.
    m_characters[2]->SetAttitudeTowardControlled(1);
    // The monster gets the same friendly attitude 0 as the allied player, so only the player test
    // in the rule keeps it out.
    m_characters[3]->SetAttitudeTowardControlled(0);
    CAssertCatcher catcher;  // no current map for the map-type test
    const struct {
        uint32_t gameType;
        bool shown[4];
    } cases[] = {
        {PvpClient::PVP_GAME_TYPE_NONE, {true, false, false, false}},
        {5, {true, true, false, false}},
    };
    // The same four characters are judged in both rows and nothing but the game type changes.
    // Character 1 goes from hidden to shown for that reason alone.
    for (const auto& c : cases) {
        PvpCliInitMatch(c.gameType);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(WmmFeedsIsCharacterShown(m_characters[i]), c.shown[i]) << c.gameType << " " << i;
    }
    EXPECT_FALSE(WmmFeedsIsCharacterShown(nullptr));
}

}  // namespace

namespace {

// A marker client holding the test's markers.
class CWmmTestMarkers final : public MarkerClient::IContext {
public:
    bool HasAgentMarker(IAgent*, uint32_t) override { return false; }
    MarkerClient::IMarker* EnumAgentBangs(uint32_t*) override { return nullptr; }
    // The iterator is an index that the caller starts at 0. At the end it gives null and leaves
    // the index where it is, so further calls keep giving null.
    MarkerClient::IMarker* EnumMarkers(uint32_t* iterator) override {
        return *iterator < markers.size() ? markers[(*iterator)++] : nullptr;
    }
    MarkerClient::IMarker* GetAgentBang(uint32_t) override { return nullptr; }
    MarkerClient::IMarker* GetAgentMarker(uint32_t) override { return nullptr; }
    // Leaves the array as it is. A feed that relied on this call to find an event's markers would
    // get none in these tests.
    void CollectEventMarkers(uint32_t, TFArray<MarkerClient::IMarker*>*) override {}
    MarkerClient::IMarker* FindSubRegionMarker(uint32_t) override { return nullptr; }
    void CollectSubRegionMarkers(uint32_t, TFArray<MarkerClient::IMarker*>*) override {}
    // Subscriptions are recorded but never called, so the tests pass each marker change to the
    // feeds by hand.
    void AddNotify(MarkerClient::IMarkerNotify* notify) override { notifies.insert(notify); }
    void RemoveNotify(MarkerClient::IMarkerNotify* notify) override { notifies.erase(notify); }
    void Advance(float) override {}
    void AddAgentMarker(IAgent*, uint32_t, uint32_t) override {}
    // Creates nothing: the markers belong to the tests, which put pointers to them in the list
    // below.
    MarkerClient::IMarker* CreateMarker(const Vec3&, const MarkerClient::IMarkerDef*, uint32_t, uint32_t) override {
        return nullptr;
    }
    MarkerClient::IMarker* CreateStandardMarker(const Vec3&, uint32_t) override { return nullptr; }
    MarkerClient::IMarker* CreateQuestMarker(const Vec3&, const MarkerClient::IMarkerDef*,
                                             const Content::IQuestDef*) override {
        return nullptr;
    }
    void RemoveAgentMarker(IAgent*, uint32_t) override {}
    void RemoveAgentMarkers(IAgent*) override {}
    void RemoveMarker(MarkerClient::IMarker*) override {}
    void Connect() override {}
    void Disconnect() override {}

    // Pointers to markers the test owns, in the order they are enumerated. The markers have to
    // live for as long as the model can reach them.
    std::vector<MarkerClient::IMarker*> markers;
    std::set<MarkerClient::IMarkerNotify*> notifies;
};

// A definition with no flags set, in which only the icon can change. By default it has an icon, so
// a marker using it can pass the icon test.
class CWmmTestIconDef final : public MarkerClient::IMarkerDef {
public:
    uint32_t GetFlags() const override { return 0; }
    const char16_t* GetNameText() const override { return u""; }
    const char16_t* GetFileBang() const override { return u""; }
    uint32_t GetNamePlateRef() const override { return 0; }
    bool GetLinkedValue(uint32_t*) const override { return false; }
    float GetRange() const override { return 0; }
    const char16_t* GetIconFile() const override { return icon; }
    const Content::IContentDef* GetContentDef() const override { return nullptr; }
    const char16_t* icon = u"icon";
};

// The event id goes in as the content id of an event marker. With 0 the marker is tied to no
// event, and the rule then skips the event test.
MarkerClient::MarkerInit WmmEventMarker(const MarkerClient::IMarkerDef* def, uint32_t eventId) {
    MarkerClient::MarkerInit init;
    init.markerDef = def;
    init.markerType = MarkerCommon::MARKER_TYPE_EVENT;
    init.contentId = eventId;
    return init;
}

class WmmEventMarkerTest : public CTestPropContext {
protected:
    // Both clients have to be set and filled before a test starts the model, since starting it
    // reads the markers that exist. Event 7 begins in state 0, so its marker is not shown at
    // first.
    void SetUp() override {
        CTestPropContext::SetUp();
        EvtCliContextSet(&m_events);
        MkrCliContextSet(&m_markers);
        m_events.events.emplace(7, CWmmTestEvent(7, 0));
        m_markers.markers = {&m_eventMarker, &m_plainMarker, &m_iconless};
    }
    void TearDown() override {
        // The model is stopped while both clients are still set, because its feeds hold
        // subscriptions with other contexts. The clients are cleared only afterwards.
        WmmContextGetOwn()->Stop();
        MkrCliContextSet(nullptr);
        EvtCliContextSet(nullptr);
        CTestPropContext::TearDown();
    }
    // Collects the markers behind the model's objects. A set drops repeats, so two objects for one
    // marker would not show here; the test counts the objects separately for that.
    std::set<MarkerClient::IMarker*> Shown() {
        std::set<MarkerClient::IMarker*> shown;
        uint32_t cursor = 0;
        while (IWorldMapMarker* marker = WmmContextGetOwn()->EnumMarkers(&cursor))
            shown.insert(marker->GetMarker());
        return shown;
    }

    // As a member it lives from before SetUp until after TearDown, so it also covers asserts
    // raised while the model starts and stops.
    CAssertCatcher m_noMaterials;
    CWmmTestEvents m_events;
    CWmmTestMarkers m_markers;
    // The definitions are declared before the markers because the markers keep pointers to them.
    // Members are destroyed in reverse order, so the markers go first.
    CWmmTestIconDef m_def, m_noIcon;
    MarkerClient::CMarker m_eventMarker{WmmEventMarker(&m_def, 7)};
    MarkerClient::CMarker m_plainMarker{WmmEventMarker(&m_def, 0)};
    // The comma expression empties the icon before it passes the definition's address on, so this
    // marker has a definition but no usable icon.
    MarkerClient::CMarker m_iconless{WmmEventMarker((m_noIcon.icon = u"", &m_noIcon), 0)};
};

TEST_F(WmmEventMarkerTest, AnEventsMarkerComesWhenTheEventIsActiveAndGoesWhenItEnds) {
    WmmContextGetOwn()->Start();
    // Only the plain marker passes at the start: the event's marker waits for event 7, and the
    // third has an empty icon.
    EXPECT_EQ(Shown(), (std::set<MarkerClient::IMarker*>{&m_plainMarker}));
    // The state is changed before the notification is sent, because the rule asks the event client
    // for the state and would otherwise still see 0.
    m_events.events.at(7).state = EventClient::EVENT_STATE_ACTIVE;
    WmmFeedsGet()->OnEventStateChanged(&m_events.events.at(7), 0, EventClient::EVENT_STATE_ACTIVE);
    EXPECT_EQ(Shown(), (std::set<MarkerClient::IMarker*>{&m_plainMarker, &m_eventMarker}));
    // Telling it again adds nothing.
    WmmFeedsGet()->OnEventStarted(7);
    // The count is taken from the object list itself, where a second object for the event's marker
    // would make it 3.
    EXPECT_EQ(WmmContextGetOwn()->GetObjects(WORLD_MAP_MODEL_TYPE_MARKER).Count(), 2u);
    m_events.events.at(7).state = 0;
    // Event 7 is already back in state 0 when its end is told, and only its own marker goes.
    WmmFeedsGet()->OnEventEnded(7, 0);
    EXPECT_EQ(Shown(), (std::set<MarkerClient::IMarker*>{&m_plainMarker}));
    // The marker client's removal takes the marker's object.
    WmmFeedsGet()->OnMarkerRemoved(&m_plainMarker);
    EXPECT_TRUE(Shown().empty());
    // The marker was removed from the model but not from the test's client, so adding it again has
    // to bring its object back.
    WmmFeedsGet()->OnMarkerAdded(&m_plainMarker);
    EXPECT_EQ(Shown(), (std::set<MarkerClient::IMarker*>{&m_plainMarker}));
}

}  // namespace

namespace {

// A crafter's marker (discipline 0) shows to the controlled character only
// while its crafting value holds that discipline.
TEST_F(WmmFeedsRulesTest, ACraftersMarkerFollowsTheCraftingValue) {
    CMlTestCurrentMap current(15);
    CWmmTestMarkers markers;
    CWmmTestIconDef def;
    struct CDisciplineDef final : MarkerClient::IMarkerDef {
        // Sets only the bit of the first discipline, number 0, which is matched by bit 0 of the
        // crafting value.
        uint32_t GetFlags() const override { return 1u << MarkerClient::MARKER_DEF_FLAG_DISCIPLINE_FIRST; }
        const char16_t* GetNameText() const override { return u""; }
        const char16_t* GetFileBang() const override { return u""; }
        uint32_t GetNamePlateRef() const override { return 0; }
        bool GetLinkedValue(uint32_t*) const override { return false; }
        float GetRange() const override { return 0; }
        const char16_t* GetIconFile() const override { return u"icon"; }
        const Content::IContentDef* GetContentDef() const override { return nullptr; }
    } crafterDef;
    // Neither marker has an event, so no event client is needed for the rule to judge them.
    MarkerClient::CMarker crafter(WmmEventMarker(&crafterDef, 0));
    MarkerClient::CMarker plain(WmmEventMarker(&def, 0));
    markers.markers = {&crafter, &plain};
    MkrCliContextSet(&markers);

    const uint8_t guid[16] = {};
    CharClient::CPlayer* player = CharClientContext()->CreatePlayer(1, u"P", guid);
    ChCliTest::CChCliTestAgent agent(1, CharClient::CHAR_KIND_PLAYER + 1u);
    CharClient::CCharacter* character = CharClientContext()->CreateCharacter(&agent);
    // The filter hides every marker when the controlled character has no core stats. Without this
    // line the plain marker would be missing too.
    character->CreateCoreStats();
    ASSERT_TRUE(character->Finalize());
    CharClientContext()->SetControlledPlayer(player);
    // Has to be set before the model starts. Without a controlled character the filter hides
    // nothing, and the crafter's marker would be shown from the beginning.
    CharClientContext()->SetControlledCharacter(character);

    CAssertCatcher noMaterials;
    WmmContextGetOwn()->Start();
    const auto shown = [] {
        std::set<MarkerClient::IMarker*> markers;
        uint32_t cursor = 0;
        while (IWorldMapMarker* marker = WmmContextGetOwn()->EnumMarkers(&cursor))
            markers.insert(marker->GetMarker());
        return markers;
    };
    // The crafting value has not been set yet, so the crafter's marker is held back while the
    // plain one passes.
    EXPECT_EQ(shown(), (std::set<MarkerClient::IMarker*>{&plain}));
    // The values run in sequence on one model, so each row also tests a change from the one
    // before. Bit 0 decides: 1 and 3 hold it, 2 and 0 do not. The marker therefore appears, stays,
    // goes, stays away and comes back.
    const struct {
        uint32_t value;
        bool crafterShown;
    } cases[] = {{1, true}, {3, true}, {2, false}, {0, false}, {1, true}};
    for (const auto& c : cases) {
        // The feeds are not called here. The change has to reach them through the crafting
        // manager's own notification, so this also tests that subscription.
        player->GetCraftingMgr()->SetMarkerFilterValue(c.value);
        EXPECT_EQ(shown().count(&crafter), c.crafterShown ? 1u : 0u) << c.value;
        // The plain marker has no discipline and has to survive each change of the value.
        EXPECT_EQ(shown().count(&plain), 1u) << c.value;
    }
    // The model stops first, while the characters and markers it refers to still exist. The
    // controlled pointers are cleared before their objects are removed, and the marker client is
    // cleared last because it is a local of this test.
    WmmContextGetOwn()->Stop();
    CharClientContext()->SetControlledCharacter(nullptr);
    CharClientContext()->SetControlledPlayer(nullptr);
    CharClientContext()->RemoveCharacter(character);
    CharClientContext()->DestroyPlayer(player);
    MkrCliContextSet(nullptr);
}

}  // namespace
