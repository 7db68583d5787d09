// The trait manager over a small content set: a warrior profession of two
// trait lines, a buff skill, four traits and the first trait tier at level
// 11. The manager belongs to player 5, whose own character (agent 21) is a
// level-20 warrior.

#include "Game/Char/Cli/ChCliTraitMgr.h"

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliMsgHandlers.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Mission/MsnStateTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace CharClient {
namespace {

// The trait ids repeat the DataId values of the documents SetUp writes, and both line types must
// match the Warrior's LineType names; a change on one side alone makes the lookups miss. Id 99 is
// deliberately left undefined, because several tests use it as the unknown trait.
enum : uint32_t {
    TRAIT_TEST_PLAYER = 5,
    TRAIT_TEST_AGENT = 21,
    TRAIT_TEST_SHARP = 11,
    TRAIT_TEST_TOUGH = 12,
    TRAIT_TEST_KEEN = 13,  // a buff of the skill Boost, from level 20
    TRAIT_TEST_DEV = 14,   // Dev All Gear
    TRAIT_TEST_AXE = 0,    // the line types of the profession's lines
    TRAIT_TEST_DAGGER = 1,
};

// SetUp puts a document into each of these namespaces. They belong together: Keen and both trait
// lines name the skill Boost by its full path, so that skill has to be part of the same load.
const char16_t* const s_traitTestNamespaces[] = {
    u"Kx2.Common.Profession", u"Kx2.Common.Skill", u"Kx2.Common.Trait", u"Kx2.Common.Configuration.Trait",
};

// What the listener heard, as text.
class CTraitTestListener final : public ITraitMgrNotify {
public:
    void OnMajorTraitChanged(CTraitMgr*, uint32_t lineType, uint32_t index) override {
        Add("major " + std::to_string(lineType) + " " + std::to_string(index));
    }
    // The points are read back from the manager during the call, not taken from an argument. The
    // recorded text therefore also proves that the new value is stored before the listeners are
    // told.
    void OnLinePointsChanged(CTraitMgr* mgr, uint32_t lineType) override {
        Add("points " + std::to_string(lineType) + " = " + std::to_string(mgr->GetLinePoints(lineType)));
    }
    void OnTraitActivated(CTraitMgr*, const Content::ITraitDef* def) override { Add("active " + Id(def)); }
    void OnTraitDeactivated(CTraitMgr*, const Content::ITraitDef* def) override { Add("inactive " + Id(def)); }
    void OnTraitEquipped(CTraitMgr*, const Content::ITraitDef* def) override { Add("equipped " + Id(def)); }
    void OnTraitUnequipped(CTraitMgr*, const Content::ITraitDef* def) override { Add("unequipped " + Id(def)); }
    // The listener removes itself while the broadcast is still walking the list, so every test
    // that destroys a manager also exercises removal during ForEach.
    void OnTraitMgrDestroyed(CTraitMgr* mgr) override {
        Add("destroyed");
        mgr->RemoveNotify(this);
    }
    // Only the value before the change is recorded. A test that wants the new value has to ask
    // GetUnspentTraitPoints itself.
    void OnUnspentPointsChanged(CTraitMgr*, uint32_t previous) override {
        Add("unspent was " + std::to_string(previous));
    }
    static std::string Id(const Content::ITraitDef* def) { return def ? std::to_string(def->GetDataId()) : "null"; }
    void Add(const std::string& event) { events.push_back(event); }
    std::vector<std::string> events;
};

using CTraitTestIds = std::vector<uint32_t>;

// GoogleTest builds a new fixture object for each test, but the loaded content, the request target
// and the map are set through free functions and outlive it. A test or TearDown has to put back
// what it changed there.
class ChCliTraitMgrTest : public ::testing::Test {
public:
    // The order matters: content is loaded before anything looks up a definition, and the
    // character has its core stats and its owner before Finalize, since finalizing is what makes
    // the player's trait manager listen to those core stats.
    void SetUp() override {
        ContentPackSource source = ContentTestNamespacesSource(s_traitTestNamespaces);
        ContentTestSetDocument(&source, u"Kx2.Common.Skill",
                               "<SkillDef Name='Boost' DataId='1' Type='Buff'><Buff Type='Trait'/></SkillDef>");
        // Only Keen has a Buff element, so it is the one trait CanUseTrait can accept; asking for
        // Sharp ends in the "traitBuff" assert. Sharp and Tough serve as plain list entries, and
        // Dev All Gear is found by its name within the namespace.
        ContentTestSetDocument(
            &source, u"Kx2.Common.Trait",
            "<TraitDef Name='Sharp' DataId='11' Line='AxeMastery' ProgressNotification='None' SlotType='Major' Type='Display'/>"
            "<TraitDef Name='Tough' DataId='12' Line='AxeMastery' ProgressNotification='None' SlotType='Major' Type='Display'/>"
            "<TraitDef Name='Keen' DataId='13' Level='20' Line='AxeMastery' ProgressNotification='None' SlotType='Major'"
            " Type='Buff'><Buff Skill='Kx2.Common.Skill.Boost'/></TraitDef>"
            "<TraitDef Name='Dev All Gear' DataId='14' Line='AxeMastery' ProgressNotification='None' SlotType='Automatic'"
            " Type='Display'/>");
        // This level is the base of every expected point count: a level L from 11 on gives L - 11
        // + 1 points, so the fixture's level 20 gives 10.
        ContentTestSetDocument(&source, u"Kx2.Common.Configuration.Trait",
                               "<ConfigurationDef Name='Tier 1 Character Level' Type='Integer' Value='11'/>");
        // The order of the TraitLine elements decides which line a point count belongs to: in
        // SetState the first byte is for the axe line and the second for the dagger line. Two
        // elements also make three counts one too many.
        ContentTestSetDocument(&source, u"Kx2.Common.Profession",
                               "<ProfessionDef Name='Warrior' Type='Warrior'>"
                               "<TraitLine BuffSkill='Kx2.Common.Skill.Boost' LineType='AxeMastery'/>"
                               "<TraitLine BuffSkill='Kx2.Common.Skill.Boost' LineType='DaggerMastery'/>"
                               "</ProfessionDef>");
        m_packs.Write(source);
        // The load may answer true and still have reported a bad definition, so the Error lines
        // are checked as well. The catcher also keeps a broken document from showing up later as a
        // puzzling trait failure.
        CLogCatcher log;
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        ASSERT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{});
        ChCliTraitMgrSetRequests(&m_requests);

        m_player = CharClientContext()->CreatePlayer(TRAIT_TEST_PLAYER, u"Alda", PlayerGuid{}.bytes);
        ASSERT_NE(m_player, nullptr);
        m_character = CharClientContext()->CreateCharacter(&m_agent);
        ASSERT_NE(m_character, nullptr);
        m_coreStats = new CCoreStats(m_character);
        ASSERT_TRUE(m_character->AdoptCoreStats(m_coreStats));
        m_coreStats->SetBasics(CoreStatsBasics{{}, 20, 20, CHAR_PROFESSION_WARRIOR});
        ASSERT_TRUE(m_player->SetOwnedCharacter(TRAIT_TEST_AGENT));
        ASSERT_TRUE(m_character->Finalize());
        // The listener joins last, so the events of a test start empty and hold nothing of the
        // setup.
        Traits()->AddNotify(&m_listener);
    }
    // The listener leaves before the character and the player go, so it hears nothing of the
    // teardown. The requests go back to null because the target is a member of this fixture and
    // the pointer to it would otherwise outlast it.
    void TearDown() override {
        Traits()->RemoveNotify(&m_listener);
        ChCliTraitMgrSetRequests(nullptr);
        // Null when the test has already removed the character itself, as the test of the core
        // stats going away does.
        if (m_character)
            CharClientContext()->RemoveCharacter(m_character);
        CharClientContext()->DestroyPlayer(m_player);
    }
    CTraitMgr* Traits() { return m_player->GetTraitMgr(); }
    static const Content::ITraitDef* Trait(uint32_t id) { return CnContextGet()->GetTrait(id); }
    // Walks a list through the public iterator: it starts at 0, each call advances it by one, and
    // null ends the loop. A null entry inside the list would end it early too, so an expected list
    // that matches also shows there is no hole before its end.
    static CTraitTestIds Listed(const CTraitMgr* traits, bool active) {
        CTraitTestIds ids;
        uint32_t iterator = 0;
        while (const Content::ITraitDef* def =
                   active ? traits->GetNextActiveTrait(&iterator) : traits->GetNextEquippedTrait(&iterator))
            ids.push_back(def->GetDataId());
        return ids;
    }
    // For an empty vector data() may be null, so the manager must go by the counts and not by the
    // pointers. The points are bytes, as in the server's message.
    bool SetState(const CTraitTestIds& active, const CTraitTestIds& equipped, const std::vector<uint8_t>& points) {
        return Traits()->SetTraitState(active.data(), uint32_t(active.size()), equipped.data(),
                                       uint32_t(equipped.size()), points.data(), uint32_t(points.size()));
    }
    bool SetMajors(uint32_t lineType, const CTraitTestIds& ids) {
        return Traits()->SetMajorTraits(lineType, ids.data(), uint32_t(ids.size()));
    }
    // Swaps the record with an empty one, so each call returns just the events since the last
    // call. Tests also call it and drop the result to forget their preparation.
    std::vector<std::string> TakeEvents() {
        std::vector<std::string> events;
        events.swap(m_listener.events);
        return events;
    }

    // Members are destroyed in reverse order, so the thread context, declared first, is still
    // there while the packs, the requests and the listener go.
    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    ChCliTest::CChCliTestTraitRequests m_requests;
    CTraitTestListener m_listener;
    ChCliTest::CChCliTestAgent m_agent{TRAIT_TEST_AGENT, uint32_t(CHAR_KIND_PLAYER) + TRAIT_TEST_PLAYER};
    CPlayer* m_player = nullptr;
    CCharacter* m_character = nullptr;
    CCoreStats* m_coreStats = nullptr;
};

// Total points: level - 11 + 1 from level 11 on; spent points count down
// to 0, never below.
TEST_F(ChCliTraitMgrTest, TheUnspentPointsFollowTheLevelAndTheSpentPoints) {
    // With 4 and 3 points spent at level 20 the rest is 10 - 7 = 3. With 8 and 5 spent the sum 13
    // exceeds the 10 available, and an unsigned subtraction without a bound would wrap to a huge
    // number instead of giving 0.
    const struct {
        uint32_t level;
        std::vector<uint8_t> points;
        uint32_t unspent;
    } cases[] = {
        {10, {0, 0}, 0}, {11, {0, 0}, 1}, {20, {0, 0}, 10}, {20, {4, 3}, 3},
        {20, {7, 3}, 0}, {20, {8, 5}, 0}, {10, {1, 0}, 0},
    };
    for (const auto& c : cases) {
        m_coreStats->SetLevel(c.level);
        ASSERT_TRUE(SetState({}, {}, c.points));
        // The cast to int is for the failure text: a uint8_t would be printed as a character.
        EXPECT_EQ(Traits()->GetUnspentTraitPoints(), c.unspent) << c.level << " " << int(c.points[0]);
    }
}

TEST_F(ChCliTraitMgrTest, WithoutAnOwnCharacterNothingIsUnspentOrUsable) {
    // The player lets go of the character, but the character itself lives on and is removed in
    // TearDown.
    m_player->ForgetCharacter(m_character);
    // Having no own character is an ordinary state, for instance before it arrives, so both
    // questions must answer without an assert.
    CAssertCatcher asserts;
    EXPECT_EQ(Traits()->GetUnspentTraitPoints(), 0u);
    EXPECT_FALSE(Traits()->CanUseTrait(Trait(TRAIT_TEST_KEEN)));
    EXPECT_EQ(asserts.Count(), 0u);
    // The lists still come; the line points wait for a profession.
    EXPECT_TRUE(SetState({TRAIT_TEST_SHARP}, {}, {3, 0}));
    EXPECT_EQ(Listed(Traits(), true), CTraitTestIds{TRAIT_TEST_SHARP});
    EXPECT_EQ(Traits()->GetLinePoints(TRAIT_TEST_AXE), 0u);
}

// The previous unspent points go with the event, and only when the total
// of the level changed.
TEST_F(ChCliTraitMgrTest, ALevelChangeAnnouncesThePreviousUnspentPoints) {
    ASSERT_EQ(Traits()->GetRegisteredCoreStats(), m_coreStats) << "registered when the character was finalized";
    ASSERT_TRUE(SetState({}, {}, {2, 0}));
    // Drops what the two spent points announced. They stay spent in all the cases below, so each
    // previous value is the total of the old level less 2, or 0 if that is negative.
    TakeEvents();
    // From 20 to 21 the value before is 10 - 2 = 8. From 8 to 12 the total goes from 0 to 2, but
    // both points are already spent: the unspent points are 0 before and after, and the event
    // still comes because the total changed.
    const struct {
        uint32_t from, to;
        std::vector<std::string> events;
    } cases[] = {
        {20, 21, {"unspent was 8"}},
        {21, 21, {}},
        {5, 8, {}},  // both below the first tier
        {8, 12, {"unspent was 0"}},
        {12, 11, {"unspent was 0"}},  // 2 of 2 spent at 12
    };
    for (const auto& c : cases) {
        // Brings the level to the start of the case; the events of that step depend on the case
        // before and are dropped.
        m_coreStats->SetLevel(c.from);
        TakeEvents();
        m_coreStats->SetLevel(c.to);
        EXPECT_EQ(TakeEvents(), c.events) << c.from << " -> " << c.to;
    }
}

TEST_F(ChCliTraitMgrTest, TheFullStateAnnouncesTheLinesThatChangedAndThePreviousUnspentPoints) {
    // The cases build on each other, starting from 10 unspent points. The last one shows that
    // lines are applied and announced one at a time: with 4 and 2 spent the rest is 4, clearing
    // the first line makes it 8, and that 8 is the previous value told for the second line.
    const struct {
        std::vector<uint8_t> points;
        std::vector<std::string> events;
    } cases[] = {
        {{4, 0}, {"points 0 = 4", "unspent was 10"}},
        {{4, 0}, {}},
        {{4, 2}, {"points 1 = 2", "unspent was 6"}},
        {{0, 0}, {"points 0 = 0", "unspent was 4", "points 1 = 0", "unspent was 8"}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(SetState({}, {}, c.points));
        EXPECT_EQ(TakeEvents(), c.events) << int(c.points[0]) << " " << int(c.points[1]);
    }
}

// The replaced lists announce nothing; the major traits stay.
TEST_F(ChCliTraitMgrTest, TheFullStateReplacesTheListsQuietly) {
    ASSERT_TRUE(SetMajors(TRAIT_TEST_AXE, {TRAIT_TEST_SHARP}));
    // Tough is made active so that the full state has something to displace: it must be gone from
    // the active list afterwards, with no deactivation event. The zero points equal the current
    // ones and are therefore silent too.
    Traits()->ActivateTrait(Trait(TRAIT_TEST_TOUGH));
    TakeEvents();
    ASSERT_TRUE(SetState({TRAIT_TEST_KEEN, TRAIT_TEST_SHARP}, {TRAIT_TEST_TOUGH}, {0, 0}));
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{});
    EXPECT_EQ(Listed(Traits(), true), (CTraitTestIds{TRAIT_TEST_KEEN, TRAIT_TEST_SHARP}));
    EXPECT_EQ(Listed(Traits(), false), CTraitTestIds{TRAIT_TEST_TOUGH});
    EXPECT_EQ(Traits()->GetMajorTrait(TRAIT_TEST_AXE, 0), Trait(TRAIT_TEST_SHARP));
}

// Four traits, then two: the array is cut first and indexes 2 and 3 are
// announced, then index 1, whose trait changed.
TEST_F(ChCliTraitMgrTest, MajorTraitsAreCutFirstThenAnnouncedWhereTheyChanged) {
    // The line starts without slots, so all four indexes count as changed. In the second call
    // index 0 still holds Sharp and stays silent, while index 1 goes from Tough to Keen.
    ASSERT_TRUE(SetMajors(TRAIT_TEST_AXE, {TRAIT_TEST_SHARP, TRAIT_TEST_TOUGH, TRAIT_TEST_KEEN, TRAIT_TEST_DEV}));
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"major 0 0", "major 0 1", "major 0 2", "major 0 3"}));
    ASSERT_TRUE(SetMajors(TRAIT_TEST_AXE, {TRAIT_TEST_SHARP, TRAIT_TEST_KEEN}));
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"major 0 2", "major 0 3", "major 0 1"}));
    // Indexes 0 and 1 come into being empty. Going from no slot to an empty slot is no change for
    // a listener, so only index 2 is announced.
    ASSERT_TRUE(SetMajors(TRAIT_TEST_DAGGER, {0, 99, TRAIT_TEST_TOUGH}));
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"major 1 2"}) << "none and unknown ids are empty slots";
    const struct {
        uint32_t lineType, index;
        uint32_t traitId;  // 0: null
    } cases[] = {
        {TRAIT_TEST_AXE, 0, TRAIT_TEST_SHARP}, {TRAIT_TEST_AXE, 1, TRAIT_TEST_KEEN}, {TRAIT_TEST_AXE, 2, 0},
        {TRAIT_TEST_DAGGER, 1, 0},           {TRAIT_TEST_DAGGER, 2, TRAIT_TEST_TOUGH}, {TRAIT_TEST_DAGGER, 3, 0},
        {4, 0, 0},  // a line the server never named
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Traits()->GetMajorTrait(c.lineType, c.index), c.traitId ? Trait(c.traitId) : nullptr)
            << c.lineType << " " << c.index;
    }
    EXPECT_EQ(Traits()->GetLinePoints(4), 0u);
}

// Both lists start as 11, 12, 13. Removing 11 from the active list puts the last trait in its
// place, giving 13, 12; removing it from the equipped list moves the others down, giving 12, 13.
// Code that holds an iterator into the active list cannot count on the order across a removal.
TEST_F(ChCliTraitMgrTest, DeactivatingMovesTheLastTraitUpAndUnequippingKeepsTheOrder) {
    for (uint32_t id : {TRAIT_TEST_SHARP, TRAIT_TEST_TOUGH, TRAIT_TEST_KEEN}) {
        ASSERT_TRUE(Traits()->ActivateTrait(Trait(id)));
        ASSERT_TRUE(Traits()->EquipTrait(Trait(id)));
    }
    TakeEvents();
    EXPECT_TRUE(Traits()->DeactivateTrait(Trait(TRAIT_TEST_SHARP)));
    EXPECT_TRUE(Traits()->UnequipTrait(Trait(TRAIT_TEST_SHARP)));
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"inactive 11", "unequipped 11"}));
    EXPECT_EQ(Listed(Traits(), true), (CTraitTestIds{TRAIT_TEST_KEEN, TRAIT_TEST_TOUGH}));
    EXPECT_EQ(Listed(Traits(), false), (CTraitTestIds{TRAIT_TEST_TOUGH, TRAIT_TEST_KEEN}));
    EXPECT_TRUE(Traits()->IsTraitActive(Trait(TRAIT_TEST_KEEN)));
    EXPECT_FALSE(Traits()->IsTraitEquipped(Trait(TRAIT_TEST_SHARP)));
}

// Unequipping takes the trait off the list but leaves the flag set, so HasDevAllGear is not the
// same question as IsTraitEquipped for this trait.
TEST_F(ChCliTraitMgrTest, TheDevAllGearTraitIsRememberedOnceEquipped) {
    EXPECT_FALSE(Traits()->HasDevAllGear());
    ASSERT_TRUE(Traits()->EquipTrait(Trait(TRAIT_TEST_DEV)));
    EXPECT_TRUE(Traits()->HasDevAllGear());
    ASSERT_TRUE(Traits()->UnequipTrait(Trait(TRAIT_TEST_DEV)));
    EXPECT_TRUE(Traits()->HasDevAllGear());
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"equipped 14", "unequipped 14"}));
}

// The server's data that would break the copy: reported, not applied, and
// never read past an array.
TEST_F(ChCliTraitMgrTest, ServerFaultsAreReportedAndNotApplied) {
    // Each operation takes the fixture as an argument, so the lambdas capture nothing. The state
    // expected afterwards is the one set at the start of each round, because a refusal must leave
    // no trace.
    const struct {
        const char* name;
        std::function<bool(ChCliTraitMgrTest*)> apply;
        const char16_t* error;
        CTraitTestIds active, equipped;
        uint32_t axePoints;
    } cases[] = {
        {"activated twice", [](ChCliTraitMgrTest* t) { return t->Traits()->ActivateTrait(Trait(TRAIT_TEST_SHARP)); },
         u"Trait manager: !IsTraitActive(traitDef)", {TRAIT_TEST_SHARP}, {TRAIT_TEST_TOUGH}, 3},
        {"equipped twice", [](ChCliTraitMgrTest* t) { return t->Traits()->EquipTrait(Trait(TRAIT_TEST_TOUGH)); },
         u"Trait manager: !IsTraitEquipped(traitDef)", {TRAIT_TEST_SHARP}, {TRAIT_TEST_TOUGH}, 3},
        {"not active", [](ChCliTraitMgrTest* t) { return t->Traits()->DeactivateTrait(Trait(TRAIT_TEST_KEEN)); },
         u"Trait manager: Unable to find active trait", {TRAIT_TEST_SHARP}, {TRAIT_TEST_TOUGH}, 3},
        {"not equipped", [](ChCliTraitMgrTest* t) { return t->Traits()->UnequipTrait(Trait(TRAIT_TEST_KEEN)); },
         u"Trait manager: IsTraitEquipped(traitDef)", {TRAIT_TEST_SHARP}, {TRAIT_TEST_TOUGH}, 3},
        {"no trait", [](ChCliTraitMgrTest* t) { return t->Traits()->ActivateTrait(nullptr); },
         u"Trait manager: traitDef", {TRAIT_TEST_SHARP}, {TRAIT_TEST_TOUGH}, 3},
        {"more lines than the profession",
         [](ChCliTraitMgrTest* t) { return t->SetState({TRAIT_TEST_KEEN}, {}, {5, 5, 5}); },
         u"Trait manager: professionDef->GetTraitLineCount() == lineCount", {TRAIT_TEST_SHARP}, {TRAIT_TEST_TOUGH}, 3},
        {"nine major slots",
         [](ChCliTraitMgrTest* t) { return t->SetMajors(TRAIT_TEST_AXE, CTraitTestIds(9, TRAIT_TEST_SHARP)); },
         u"Trait manager: majorTraitCount <= TRAIT_MGR_MAJOR_SLOTS_MAX", {TRAIT_TEST_SHARP}, {TRAIT_TEST_TOUGH}, 3},
    };
    for (const auto& c : cases) {
        // Every case starts from the same full state, which replaces whatever is there. The events
        // are dropped and the log catcher is created only after it, so both record the faulty call
        // alone.
        ASSERT_TRUE(SetState({TRAIT_TEST_SHARP}, {TRAIT_TEST_TOUGH}, {3, 0}));
        TakeEvents();
        CLogCatcher log;
        EXPECT_FALSE(c.apply(this)) << c.name;
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{c.error}) << c.name;
        EXPECT_EQ(TakeEvents(), std::vector<std::string>{}) << c.name;
        // This matters most for the state with three line counts: it names Keen as active, and
        // Keen must not appear. The count has to be checked before the first list is replaced, not
        // when the points are applied.
        EXPECT_EQ(Listed(Traits(), true), c.active) << c.name;
        EXPECT_EQ(Listed(Traits(), false), c.equipped) << c.name;
        EXPECT_EQ(Traits()->GetLinePoints(TRAIT_TEST_AXE), c.axePoints) << c.name;
        // Index 8 is the first one past the allowed slots; the nine ids refused above must not
        // have made a slot there.
        EXPECT_EQ(Traits()->GetMajorTrait(TRAIT_TEST_AXE, 8), nullptr) << c.name;
    }
}

// Unknown and repeated ids of the full state are reported and left out, so
// a walk of the lists sees every trait once and never stops at a hole.
TEST_F(ChCliTraitMgrTest, TheFullStateLeavesOutUnknownAndRepeatedTraits) {
    CLogCatcher log;
    // Three ids are left out, each with one Error: the second Sharp and the second Tough as listed
    // twice, and 99 as unknown. The state still counts as applied, points included. The texts are
    // compared in order, so changing the order in which the lists are filled can fail this test.
    EXPECT_TRUE(SetState({TRAIT_TEST_SHARP, 99, TRAIT_TEST_SHARP, TRAIT_TEST_KEEN}, {TRAIT_TEST_TOUGH, TRAIT_TEST_TOUGH},
                         {1, 2}));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{u"Trait manager: the trait is listed twice", u"Trait manager: traitDef",
                                           u"Trait manager: the trait is listed twice"}));
    EXPECT_EQ(Listed(Traits(), true), (CTraitTestIds{TRAIT_TEST_SHARP, TRAIT_TEST_KEEN}));
    EXPECT_EQ(Listed(Traits(), false), CTraitTestIds{TRAIT_TEST_TOUGH});
    EXPECT_EQ(Traits()->GetLinePoints(TRAIT_TEST_DAGGER), 2u);
}

TEST_F(ChCliTraitMgrTest, ATraitIsUsableFromItsLevelWhenItsSkillIsUnlocked) {
    CMsnStateTestMaps maps;
    MsnSetMapSource(&maps);
    // Each refused case breaks one condition only: level 19 is one short of Keen's 20 on a map
    // where the skill is unlocked, and the public map lacks the skill at a sufficient level.
    const struct {
        uint32_t level;
        uint32_t mapId;
        bool usable;
    } cases[] = {
        {20, MSN_STATE_TEST_MAP_CONQUEST, true},  // every skill is unlocked there
        {19, MSN_STATE_TEST_MAP_CONQUEST, false},
        {20, MSN_STATE_TEST_MAP_PUBLIC, false},  // the skill is not unlocked
    };
    for (const auto& c : cases) {
        MsCliSetMapId(c.mapId);
        m_coreStats->SetLevel(c.level);
        EXPECT_EQ(Traits()->CanUseTrait(Trait(TRAIT_TEST_KEEN)), c.usable) << c.level << " " << c.mapId;
    }
    // The map source is a local of this test, so the pointer to it has to be taken back before the
    // function ends.
    MsCliSetMapId(MSN_STATE_TEST_MAP_NONE);
    MsnSetMapSource(nullptr);
    CAssertCatcher asserts;
    EXPECT_FALSE(Traits()->CanUseTrait(nullptr));
    EXPECT_FALSE(Traits()->CanUseTrait(Trait(TRAIT_TEST_SHARP)));
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"traitDef", "traitBuff"}));
}

TEST_F(ChCliTraitMgrTest, RequestsCarryTheirValuesAndNothingPastAByte) {
    // A value is narrowed to a byte and compared with the original: 256 becomes 0 and 300 becomes
    // 44, neither equal to what was asked, so the assert fires and nothing is sent. The major
    // trait request carries the trait's id and the index, here 13 and 2, but not the line type.
    const struct {
        std::function<void(CTraitMgr*)> call;
        std::vector<std::string> sent;
        std::vector<std::string> asserts;
    } cases[] = {
        {[](CTraitMgr* t) { t->RefundTraits(); }, {"refund"}, {}},
        {[](CTraitMgr* t) { t->SelectMajorTrait(TRAIT_TEST_AXE, 2, Trait(TRAIT_TEST_KEEN)); }, {"major 13 2"}, {}},
        {[](CTraitMgr* t) { t->SetLinePoints(TRAIT_TEST_DAGGER, 5); }, {"points 1 5"}, {}},
        {[](CTraitMgr* t) { t->SelectMajorTrait(TRAIT_TEST_AXE, 256, Trait(TRAIT_TEST_KEEN)); },
         {},
         {"message.majorTraitIndex == majorTraitIndex"}},
        {[](CTraitMgr* t) { t->SelectMajorTrait(TRAIT_TEST_AXE, 0, nullptr); }, {}, {"traitDef"}},
        {[](CTraitMgr* t) { t->SetLinePoints(300, 1); }, {}, {"message.lineType == lineType"}},
        {[](CTraitMgr* t) { t->SetLinePoints(0, 256); }, {}, {"message.points == points"}},
    };
    for (const auto& c : cases) {
        m_requests.sent.clear();
        CAssertCatcher asserts;
        c.call(Traits());
        // The loop variable refers to the table entry itself, so the pointer difference is the
        // index of the case. With a copy instead of a reference it would be meaningless.
        const size_t at = &c - cases;
        EXPECT_EQ(m_requests.sent, c.sent) << at;
        EXPECT_EQ(asserts.Texts(), c.asserts) << at;
    }
    EXPECT_EQ(Traits()->GetLinePoints(TRAIT_TEST_DAGGER), 0u) << "the copy waits for the server";
}

TEST_F(ChCliTraitMgrTest, ListenersAreListedOnceAndLeaveWhenTheManagerGoes) {
    CAssertCatcher asserts;
    // The fixture has already added this listener. Were it listed a second time, the activation
    // below would be heard twice.
    Traits()->AddNotify(&m_listener);
    CTraitTestListener stranger;
    Traits()->RemoveNotify(&stranger);
    EXPECT_EQ(Traits()->GetNextActiveTrait(nullptr), nullptr);
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"!iter.IsValid()", "iter.IsValid()", "index"}));
    Traits()->ActivateTrait(Trait(TRAIT_TEST_SHARP));
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"active 11"}) << "told once";
    // A second manager for the same player, on the heap so that the test decides when it goes,
    // while the player's own manager stays untouched.
    auto* standalone = new CTraitMgr(m_player);
    CTraitTestListener listener;
    standalone->AddNotify(&listener);
    standalone->RegisterCoreStats();
    EXPECT_EQ(standalone->GetRegisteredCoreStats(), m_coreStats);
    // The listener is told and leaves; the core stats are let go.
    delete standalone;
    EXPECT_EQ(listener.events, std::vector<std::string>{"destroyed"});
    // Had the destructor left the manager registered with the core stats, this level change would
    // call into a deleted object.
    m_coreStats->SetLevel(30);
    EXPECT_EQ(listener.events, std::vector<std::string>{"destroyed"});
    // Still the three asserts from the start: the listener's removal during the destruction found
    // its entry, and nothing after it asserted.
    EXPECT_EQ(asserts.Count(), 3u);
}

TEST_F(ChCliTraitMgrTest, TheCoreStatsGoingAwayEndTheRegistration) {
    CLogCatcher log;
    // The manager has been registered since the character was finalized, so this second call is
    // refused with an Error line.
    Traits()->RegisterCoreStats();
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{u"Trait manager: !m_registeredCoreStats"});
    m_player->ForgetCharacter(m_character);
    CharClientContext()->RemoveCharacter(m_character);
    // Keeps TearDown from removing the character again through a dangling pointer.
    m_character = nullptr;
    EXPECT_EQ(Traits()->GetRegisteredCoreStats(), nullptr);
}

// The messages find the controlled player's manager; an id the content
// does not hold is reported with the message's name.
TEST_F(ChCliTraitMgrTest, TraitMessagesReachTheControlledPlayersManager) {
    const auto send = [](const ChMsgTrait& msg) { MsgHandleTrait(CharClientContext(), msg); };
    CLogCatcher log;
    send(ChMsgTraitActivate{{TRAIT_TEST_SHARP}});
    send(ChMsgTraitEquip{{TRAIT_TEST_SHARP}});
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Character message TraitEquip(243) not applied: player"})
        << "239 goes quietly without a controlled player, 243 is reported";
    log.Clear();
    // Owning a character is not enough for the messages: they look for the controlled player,
    // which exists only from here on.
    ASSERT_TRUE(m_player->SetControlledCharacter(TRAIT_TEST_AGENT));
    ASSERT_EQ(CharClientContext()->GetControlledPlayer(), m_player);
    ChMsgTraitState state;
    state.activeIds = {{TRAIT_TEST_SHARP}, {TRAIT_TEST_TOUGH}};
    state.equippedIds = {{TRAIT_TEST_KEEN}};
    state.linePoints = {{4}, {1}};
    send(state);
    // The active list goes from 11, 12 to 12, and then to 12, 14 with the next message. The
    // equipped list loses 13 and gains 14, which also sets the Dev All Gear flag.
    send(ChMsgTraitDeactivate{{TRAIT_TEST_SHARP}});
    send(ChMsgTraitActivate{{TRAIT_TEST_DEV}});
    send(ChMsgTraitUnequip{{TRAIT_TEST_KEEN}});
    send(ChMsgTraitEquip{{TRAIT_TEST_DEV}});
    ChMsgTraitMajors majors;
    majors.traitIds = {{TRAIT_TEST_TOUGH}};
    majors.lineType = TRAIT_TEST_DAGGER;
    send(majors);
    // The id is looked up before the manager is asked, so the Error carries the message's name and
    // not the manager's prefix, and the lists stay as they are.
    send(ChMsgTraitActivate{{99}});
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Character message TraitActivate(239) not applied: traitDef"});
    EXPECT_EQ(Listed(Traits(), true), (CTraitTestIds{TRAIT_TEST_TOUGH, TRAIT_TEST_DEV}));
    EXPECT_EQ(Listed(Traits(), false), CTraitTestIds{TRAIT_TEST_DEV});
    EXPECT_EQ(Traits()->GetLinePoints(TRAIT_TEST_AXE), 4u);
    EXPECT_EQ(Traits()->GetLinePoints(TRAIT_TEST_DAGGER), 1u);
    EXPECT_EQ(Traits()->GetMajorTrait(TRAIT_TEST_DAGGER, 0), Trait(TRAIT_TEST_TOUGH));
    EXPECT_TRUE(Traits()->HasDevAllGear());
}

// The full state on the wire: three byte-counted lists.
TEST(ChCliTraitMsgTest, TheFullStateHasItsWireBytes) {
    ChMsgTraitState state;
    state.activeIds = {{300}};
    state.equippedIds = {};
    state.linePoints = {{4}, {1}};
    std::vector<uint8_t> wire;
    ASSERT_TRUE(ChCliMsgToWire(state, &wire));
    // The message number takes two bytes, low byte first. Then come one active id, no equipped ids
    // and two line counts. The id 300 is written in groups of seven bits, low group first: 300 = 2
    // * 128 + 44, giving 44 with the continuation bit, 0xAC, and then 2.
    EXPECT_EQ(wire, (std::vector<uint8_t>{240, 0, 1, 0xAC, 0x02, 0, 2, 4, 1}));
    ChMsgSendTraitMajor major;
    major.traitId = 13;
    major.majorTraitIndex = 2;
    ASSERT_TRUE(ChCliMsgToWire(major, &wire));
    // The id 13 fits in seven bits and takes one byte. The vector is the one used above, so the
    // match also shows that writing a message replaces the old bytes instead of appending.
    EXPECT_EQ(wire, (std::vector<uint8_t>{70, 0, 13, 2}));
}

}  // namespace
}  // namespace CharClient
