/*
 * Drives a character's core stats through their setters and checks three outcomes: the events a
 * listener hears, the values the getters return, and the errors that are logged or asserted. The
 * fixture builds an inventory, a character that takes it, and the core stats, then adds a recorder
 * that turns each event into a text line, so one comparison covers both content and order. Lines
 * pile up until a test clears them, even when the fixture is rebuilt inside a loop. The core stats
 * must be destroyed before the character they point to and while the recorder still lives.
 */
#include "Game/Char/Cli/ChCliCoreStats.h"

#include "Game/Char/Cli/ChCliStatsTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using CharClient::CCharacter;
using CharClient::CCoreStats;

// Writes every event as one line: its name and its arguments.
class CChCliCoreStatsRecorder final : public CharClient::ICoreStatsNotify {
public:
    // Only race and scale reach the line; a change of another byte, such as sex, still gives a
    // line but does not show in it.
    void OnAppearanceChanged(CCharacter*, const uint8_t* previous) override {
        Note("Appearance", previous[CHAR_APPEARANCE_RACE], previous[CHAR_APPEARANCE_SCALE]);
    }
    void OnReportedAttributeChanged(CCharacter*, uint32_t attribute, uint32_t previous) override {
        Note("Reported", attribute, previous);
    }
    void OnAttributeMaxChanged(CCharacter*, uint32_t attribute, uint32_t previous) override {
        Note("Max", attribute, previous);
    }
    void OnEarnedAttributeChanged(CCharacter*, uint32_t attribute, uint32_t previous) override {
        Note("Earned", attribute, previous);
    }
    void OnLevelChanged(CCharacter*, uint32_t previous) override { Note("Level", previous); }
    void OnEffectiveAttributeChanged(CCharacter*, uint32_t attribute, uint32_t previous) override {
        Note("Effective", attribute, previous);
    }
    void OnEffectiveLevelChanged(CCharacter*, uint32_t previous) override { Note("EffectiveLevel", previous); }
    void OnExperienceChanged(CCharacter*, uint32_t previous, uint32_t source, uint32_t reason) override {
        Note("Experience", previous, source, reason);
    }
    void OnKarmaChanged(CCharacter*, uint32_t previous) override { Note("Karma", previous); }
    void OnPersonalityChanged(CCharacter*, float a, float b, float c) override {
        // Formatted with %g because std::to_string would write 0.5 as 0.500000; here it stays 0.5
        // and zero is plain 0.
        char line[96];
        std::snprintf(line, sizeof(line), "Personality %g %g %g", a, b, c);
        lines.push_back(line);
    }
    void OnProfessionChanged(CCharacter*, uint32_t previous) override { Note("Profession", previous); }
    void OnCoreStatsDestroyed(CCharacter*) override {
        lines.push_back("Destroyed");
        // The destructor of the core stats expects an empty listener list after this event, so
        // leaving has to happen inside it.
        if (leaveOnDestroy)
            coreStats->RemoveNotify(this);
    }

    // The max events of attributes 1..7 with one previous value.
    static ChCliStatsTestLines AllMax(uint32_t previous) {
        // Starts at 1 because attribute 0 means none. AllMax(140) gives "Max 1 140" up to "Max 7
        // 140", in the order the events are sent.
        ChCliStatsTestLines all;
        for (uint32_t attribute = 1; attribute < CHAR_ATTRIBUTES; ++attribute)
            all.push_back("Max " + std::to_string(attribute) + " " + std::to_string(previous));
        return all;
    }

    ChCliStatsTestLines lines;
    // Must point to the live core stats before they are destroyed, since the destroy event passes
    // only the character.
    CCoreStats* coreStats = nullptr;
    bool leaveOnDestroy = true;

private:
    template <class... A>
    void Note(const char* name, A... values) {
        // The fold appends a space and the number for each value in turn, so Note("Earned", 2, 7)
        // becomes "Earned 2 7".
        std::string line = name;
        ((line += " " + std::to_string(values)), ...);
        lines.push_back(line);
    }
};

class ChCliCoreStatsTest : public CChCliStatsTest {
protected:
    // Core stats of a character of the kind with a listener.
    void Make(uint32_t kind, bool finalized) {
        // Stats go first because they hold a pointer to the character. On a second call this adds
        // "Destroyed" to the recorder's lines, so tests that rebuild in a loop and check events
        // clear the lines afterwards.
        m_coreStats.reset();
        m_character.reset();
        // A raw pointer, since the character made on the next line takes the inventory over; it
        // dangles once that character is gone.
        m_inventory = new CharClient::CInventory(nullptr);
        m_character = ChCliStatsTestCharacter(kind, finalized, m_inventory);
        m_coreStats = std::make_unique<CCoreStats>(m_character.get());
        m_recorder.coreStats = m_coreStats.get();
        m_coreStats->AddNotify(&m_recorder);
    }
    // Members are destroyed in reverse order, which would end m_recorder before m_coreStats, and
    // the stats' destructor would then call a dead listener. Resetting here keeps the recorder
    // alive for that last event.
    void TearDown() override {
        m_coreStats.reset();
        CChCliStatsTest::TearDown();
    }

    // The character's.
    CharClient::CInventory* m_inventory = nullptr;
    std::unique_ptr<CCharacter> m_character;
    std::unique_ptr<CCoreStats> m_coreStats;
    CChCliCoreStatsRecorder m_recorder;
};

// Bytes 0 to 15 map linearly onto 0.9 to 1.1, so 8 gives 0.9 + 8 * 0.2 / 15 = 1.0066667. A byte
// above 15 gives the neutral 1.0 instead of being clamped to 1.1.
TEST_F(ChCliCoreStatsTest, ScaleFollowsTheScaleByte) {
    struct Row {
        uint32_t scaleByte;
        float scale;
    };
    const Row rows[] = {{0, 0.9f}, {8, 0.9f + 8.0f * 0.2f / 15.0f}, {15, 1.1f}, {16, 1.0f}, {255, 1.0f}};
    Make(CHCLI_STATS_TEST_PLAYER, true);
    for (const Row& row : rows) {
        uint8_t appearance[CHAR_APPEARANCES] = {};
        appearance[CHAR_APPEARANCE_SCALE] = uint8_t(row.scaleByte);
        m_coreStats->SetAppearance(appearance);
        EXPECT_NEAR(m_coreStats->GetScale(), row.scale, 1e-6f) << row.scaleByte;
    }
    // The last row was byte 255, so the scale is still the neutral one here. The next steps show
    // that SetScale reaches the same result for 8 as the appearance byte does.
    EXPECT_NEAR(m_coreStats->GetScale(), 1.0f, 1e-6f);
    m_coreStats->SetAppearance({});
    m_coreStats->SetScale(8);
    EXPECT_NEAR(m_coreStats->GetScale(), 1.0066667f, 1e-6f);
}

TEST_F(ChCliCoreStatsTest, AttributeMaximumByKindAndLevel) {
    struct Row {
        uint32_t kind;
        uint32_t level;
        uint32_t maximum;
        const char* error;
    };
    // A level out of range for a player is logged but still yields a number: 80 at level 0 and
    // 3660 at level 100. A monster has no practical limit, shown as the largest uint32_t, and a
    // character of neither kind gets 0.
    const Row rows[] = {
        {CHCLI_STATS_TEST_PLAYER, 0, 80, "level >= 1"},
        {CHCLI_STATS_TEST_PLAYER, 1, 100, nullptr},
        {CHCLI_STATS_TEST_PLAYER, 16, 300, nullptr},
        {CHCLI_STATS_TEST_PLAYER, 80, 2500, nullptr},
        {CHCLI_STATS_TEST_PLAYER, 100, 3660, "level <= CHAR_MAX_LEVEL_PLAYER"},
        {CHCLI_STATS_TEST_MONSTER, 100, 0xFFFFFFFFu, nullptr},
        {CHCLI_STATS_TEST_NEITHER, 5, 0, "IsPlayer() || IsMonster()"},
    };
    for (const Row& row : rows) {
        // Left unfinalized, so SetLevel sends no maximum events. Each row then expects exactly one
        // logged error, or none at all.
        Make(row.kind, false);
        CLogCatcher log;
        m_coreStats->SetLevel(row.level);
        EXPECT_EQ(m_coreStats->GetAttributeMax(), row.maximum) << row.level;
        EXPECT_EQ(ChCliStatsTestErrors(log),
                  row.error ? ChCliStatsTestLines{row.error} : ChCliStatsTestLines{})
            << row.level;
    }
}

// The result is signed because earned points can lie below the base. Power at level 1 has a base
// of 24, so 50 earned leaves 26; vitality at level 2 has a base of 28, so 20 earned gives -8.
// Healing has no base and keeps its 50.
TEST_F(ChCliCoreStatsTest, EarnedPointsAboveTheLevelsBase) {
    struct Row {
        uint32_t attribute;
        uint32_t level;
        uint32_t earned;
        int32_t aboveBase;
    };
    // Attributes 1..4 have a base of 20 at level 0 and 4 more per level
    // early on; 5..7 have none.
    const Row rows[] = {
        {CharClient::CHAR_ATTRIBUTE_POWER, 1, 50, 26},
        {CharClient::CHAR_ATTRIBUTE_VITALITY, 2, 20, -8},
        {CharClient::CHAR_ATTRIBUTE_TOUGHNESS, 0, 20, 0},
        {CharClient::CHAR_ATTRIBUTE_HEALING, 1, 50, 50},
        {CharClient::CHAR_ATTRIBUTE_CONDITION_DMG, 5, 3, 3},
    };
    for (const Row& row : rows) {
        Make(CHCLI_STATS_TEST_PLAYER, true);
        // Level 0 is the starting value and setting it again would be no change, so that row goes
        // to 1 first and then back. The catcher takes the errors logged on the way to 0.
        m_coreStats->SetLevel(row.level ? row.level : 1);
        if (!row.level) {
            CLogCatcher log;
            m_coreStats->SetLevel(0);
        }
        m_coreStats->SetEarnedAttribute(row.attribute, row.earned);
        EXPECT_EQ(m_coreStats->GetEarnedAttribute(row.attribute), row.earned);
        EXPECT_EQ(m_coreStats->GetEarnedAttributeAboveBase(row.attribute), row.aboveBase) << row.attribute;
    }
}

TEST_F(ChCliCoreStatsTest, ChangesCarryTheLastAnnouncedValue) {
    Make(CHCLI_STATS_TEST_PLAYER, true);
    m_coreStats->SetLevel(5);
    // The first previous value is 0 for the maxima too, not the 80 that level 0 would compute: it
    // is what was last announced, and nothing was yet.
    ChCliStatsTestLines expected = {"Level 0"};
    for (const std::string& line : CChCliCoreStatsRecorder::AllMax(0))
        expected.push_back(line);
    EXPECT_EQ(m_recorder.lines, expected);

    m_recorder.lines.clear();
    // Neither call changes anything: level 5 is already set and attribute 3 is still at its
    // initial 0.
    m_coreStats->SetLevel(5);
    m_coreStats->SetReportedAttribute(3, 0);
    EXPECT_EQ(m_recorder.lines, ChCliStatsTestLines{});

    m_coreStats->SetLevel(6);
    // Gives one event and no maximum events, as the maxima follow the level and not the effective
    // level.
    m_coreStats->SetEffectiveLevel(4);
    m_coreStats->SetEarnedAttribute(2, 7);
    m_coreStats->SetEarnedAttribute(2, 9);
    m_coreStats->SetEffectiveAttribute(2, 11);
    m_coreStats->SetReportedAttribute(2, 13);
    m_coreStats->SetExperience(100, 3, 4);
    // The two record constants appear in the expected line as source 0 and reason 14, while the
    // call before it passes its own 3 and 4 through.
    m_coreStats->SetExperience(150, CharClient::CORE_STATS_RECORD_SOURCE, CharClient::CORE_STATS_RECORD_REASON);
    m_coreStats->SetKarma(9);
    m_coreStats->SetKarma(10);
    m_coreStats->SetProfession(CHAR_PROFESSION_RANGER);
    // 140 is the maximum at level 5, the one announced before the step to level 6.
    expected = {"Level 5"};
    for (const std::string& line : CChCliCoreStatsRecorder::AllMax(140))
        expected.push_back(line);
    expected.push_back("EffectiveLevel 0");
    for (const char* line : {"Earned 2 0", "Earned 2 7", "Effective 2 0", "Reported 2 0", "Experience 0 3 4",
                             "Experience 100 0 14", "Karma 0", "Karma 9", "Profession 0"})
        expected.push_back(line);
    EXPECT_EQ(m_recorder.lines, expected);
    EXPECT_EQ(m_coreStats->GetEffectiveLevel(), 4u);
    EXPECT_EQ(m_coreStats->GetProfession(), CHAR_PROFESSION_RANGER);
}

TEST_F(ChCliCoreStatsTest, RecordsApplyTheirFieldsInOrder) {
    Make(CHCLI_STATS_TEST_PLAYER, true);
    CharClient::CoreStatsRecord record = {};
    record.basics = {{}, 2, 1, CHAR_PROFESSION_THIEF};
    record.basics.appearance[CHAR_APPEARANCE_RACE] = CHAR_RACE_KREVV;
    record.experience = 4000;
    record.karma = 12;
    record.personality[1] = 0.5f;
    // Slot 0 stands for no attribute, so its nines must be skipped: no event for attribute 0 is
    // expected below.
    record.attributes[0] = {9, 9, 9};
    // The getters below show the field order: effective 40, earned 30, reported 35.
    record.attributes[3] = {40, 30, 35};
    m_coreStats->SetRecord(record);
    ChCliStatsTestLines expected = {"Appearance 0 0", "Level 0"};
    for (const std::string& line : CChCliCoreStatsRecorder::AllMax(0))
        expected.push_back(line);
    // Attribute events come as earned, reported, effective, which differs from the field order.
    // The attributes left at zero send none.
    for (const char* line : {"EffectiveLevel 0", "Profession 0", "Experience 0 0 14", "Karma 0",
                             "Personality 0 0 0", "Earned 3 0", "Reported 3 0", "Effective 3 0"})
        expected.push_back(line);
    EXPECT_EQ(m_recorder.lines, expected);
    EXPECT_EQ(m_coreStats->GetRace(), CHAR_RACE_KREVV);
    // The maximum for level 2, which shows that the 2 in the basics is the level and the 1 the
    // effective level.
    EXPECT_EQ(m_coreStats->GetAttributeMax(), 110u);
    EXPECT_EQ(m_coreStats->GetEffectiveAttribute(3), 40u);
    EXPECT_EQ(m_coreStats->GetEarnedAttribute(3), 30u);
    EXPECT_EQ(m_coreStats->GetReportedAttribute(3), 35u);

    m_recorder.lines.clear();
    // This setter announces effective before reported, the reverse of what a record does. The same
    // basics again add no line.
    m_coreStats->SetEffectiveAndReportedAttribute(3, 41, 36);
    m_coreStats->SetBasics(record.basics);
    EXPECT_EQ(m_recorder.lines, (ChCliStatsTestLines{"Effective 3 40", "Reported 3 35"}));
}

// Before finalization the maxima and effective attributes are stored silently, while level and
// reported values are announced at once. CreationFinalized then sends what was held back, the
// maxima first.
TEST_F(ChCliCoreStatsTest, FinalizationAnnouncesHeldBackAttributes) {
    Make(CHCLI_STATS_TEST_PLAYER, false);
    EXPECT_FALSE(m_inventory->HasNotify(m_coreStats.get()));
    m_coreStats->SetLevel(3);
    m_coreStats->SetEffectiveAttribute(2, 30);
    // Equal to the initial value, so finalization has nothing to announce for attribute 5.
    m_coreStats->SetEffectiveAttribute(5, 0);
    m_coreStats->SetReportedAttribute(4, 12);
    EXPECT_EQ(m_recorder.lines, (ChCliStatsTestLines{"Level 0", "Reported 4 0"}));

    m_recorder.lines.clear();
    // The flag is set before the call, so the character already counts as finalized when the stats
    // catch up.
    m_character->SetFlags(CharClient::FLAG_CREATE_FINALIZED, true);
    m_coreStats->CreationFinalized();
    ChCliStatsTestLines expected = CChCliCoreStatsRecorder::AllMax(0);
    expected.push_back("Effective 2 0");
    EXPECT_EQ(m_recorder.lines, expected);
    EXPECT_TRUE(m_inventory->HasNotify(m_coreStats.get()));
}

TEST_F(ChCliCoreStatsTest, InventoryIsListenedToWhileBothLive) {
    Make(CHCLI_STATS_TEST_PLAYER, true);
    EXPECT_TRUE(m_inventory->HasNotify(m_coreStats.get()));
    m_coreStats->SetEffectiveAttribute(1, 5);
    m_recorder.lines.clear();
    m_coreStats->OnItemEquipped(m_character.get(), 3);
    EXPECT_EQ(m_recorder.lines, ChCliStatsTestLines{});

    m_coreStats->OnInventoryDestroyed(m_character.get());
    EXPECT_FALSE(m_inventory->HasNotify(m_coreStats.get()));
    {
        // Each call breaks one precondition: the first passes a character that is not the owner,
        // the second reports an inventory destroyed when none is registered any more.
        CAssertCatcher asserts;
        m_coreStats->OnActiveWeaponSetChanged(nullptr, 0, 0);
        m_coreStats->OnInventoryDestroyed(m_character.get());
        EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"character == m_ownerCharacter", "m_registeredInventory"}));
    }

    // Registers with the inventory again, so that the reset below has a registration to undo.
    m_coreStats->CreationFinalized();
    EXPECT_TRUE(m_inventory->HasNotify(m_coreStats.get()));
    m_coreStats.reset();
    // m_coreStats is empty after the reset, so the address kept by the recorder names the listener
    // to look for.
    EXPECT_FALSE(m_inventory->HasNotify(m_recorder.coreStats));
}

// One changed component sends all three old values, and the third call repeats the second and is
// silent.
TEST_F(ChCliCoreStatsTest, PersonalitySendsAllThreePreviousValues) {
    Make(CHCLI_STATS_TEST_PLAYER, true);
    m_coreStats->SetPersonality(1.0f, 2.0f, 3.0f);
    m_coreStats->SetPersonality(1.0f, 5.0f, 3.0f);
    m_coreStats->SetPersonality(1.0f, 5.0f, 3.0f);
    m_coreStats->SetPersonality(4.0f, 5.0f, 3.0f);
    EXPECT_EQ(m_recorder.lines, (ChCliStatsTestLines{"Personality 0 0 0", "Personality 1 2 3", "Personality 1 5 3"}));

    m_recorder.lines.clear();
    CLogCatcher log;
    // One bad component rejects the whole call: the finite values beside it are not stored either,
    // so 4 and 5 remain.
    m_coreStats->SetPersonality(NAN, 1.0f, 1.0f);
    m_coreStats->SetPersonality(1.0f, INFINITY, 1.0f);
    EXPECT_EQ(m_recorder.lines, ChCliStatsTestLines{});
    EXPECT_EQ(ChCliStatsTestErrors(log),
              (ChCliStatsTestLines{"std::isfinite(personality)", "std::isfinite(personality)"}));
    EXPECT_EQ(m_coreStats->GetPersonality(0), 4.0f);
    EXPECT_EQ(m_coreStats->GetPersonality(1), 5.0f);
}

TEST_F(ChCliCoreStatsTest, ServerValuesPastTheirTablesAreNotApplied) {
    struct Row {
        const char* name;
        void (*apply)(CCoreStats*);
        const char* error;
        uint32_t level;
        uint32_t karma;
    };
    // Level and karma are the values expected afterwards. Karma is the exception among the rows:
    // past its maximum it is logged, yet stored and announced.
    const Row rows[] = {
        {"earned 0", [](CCoreStats* c) { c->SetEarnedAttribute(0, 5); }, "attribute != CHAR_ATTRIBUTE_NONE", 1, 0},
        {"earned 8", [](CCoreStats* c) { c->SetEarnedAttribute(8, 5); },
         "attribute < arrsize(m_earnedAttributes)", 1, 0},
        {"effective 200", [](CCoreStats* c) { c->SetEffectiveAttribute(200, 5); },
         "attribute < arrsize(m_effectiveAttributes)", 1, 0},
        {"reported 8", [](CCoreStats* c) { c->SetReportedAttribute(8, 5); },
         "attribute < arrsize(m_reportedAttributes)", 1, 0},
        {"level 101", [](CCoreStats* c) { c->SetLevel(101); }, "level <= CHAR_MAX_LEVEL_MONSTER", 1, 0},
        {"effective level 255", [](CCoreStats* c) { c->SetEffectiveLevel(255); },
         "level <= CHAR_MAX_LEVEL_MONSTER", 1, 0},
        {"karma", [](CCoreStats* c) { c->SetKarma(CharClient::CHAR_KARMA_MAX + 1); }, "karma <= CHAR_KARMA_MAX", 1,
         CharClient::CHAR_KARMA_MAX + 1},
    };
    for (const Row& row : rows) {
        Make(CHCLI_STATS_TEST_MONSTER, true);
        m_coreStats->SetLevel(1);
        // Drops the events of the setup and the "Destroyed" of the previous row, so that only the
        // row's own call is compared.
        m_recorder.lines.clear();
        CLogCatcher log;
        row.apply(m_coreStats.get());
        const ChCliStatsTestLines errors = ChCliStatsTestErrors(log);
        // A fatal check, because errors[0] is read next.
        ASSERT_FALSE(errors.empty()) << row.name;
        EXPECT_EQ(errors[0], row.error) << row.name;
        EXPECT_EQ(m_coreStats->GetLevel(), row.level) << row.name;
        EXPECT_EQ(m_coreStats->GetEffectiveLevel(), 0u) << row.name;
        EXPECT_EQ(m_coreStats->GetKarma(), row.karma) << row.name;
        // Covers the valid attributes only, as reading 0 or 8 would itself assert. Rows write at
        // most 5, so the sum is 0 only when all three values are.
        for (uint32_t attribute = 1; attribute < CHAR_ATTRIBUTES; ++attribute)
            EXPECT_EQ(m_coreStats->GetEarnedAttribute(attribute) + m_coreStats->GetEffectiveAttribute(attribute) +
                          m_coreStats->GetReportedAttribute(attribute),
                      0u)
                << row.name;
        EXPECT_EQ(m_recorder.lines, row.karma ? ChCliStatsTestLines{"Karma 0"} : ChCliStatsTestLines{}) << row.name;
    }
}

// Bad arguments from calling code are asserted, unlike the bad server values above, which are
// logged. The getters then return 0.
TEST_F(ChCliCoreStatsTest, CallerErrorsAreAssertedAndReadNothing) {
    Make(CHCLI_STATS_TEST_PLAYER, true);
    CAssertCatcher asserts;
    EXPECT_EQ(m_coreStats->GetReportedAttribute(0), 0u);
    EXPECT_EQ(m_coreStats->GetEffectiveAttribute(8), 0u);
    EXPECT_EQ(m_coreStats->GetEarnedAttributeAboveBase(9), 0);
    EXPECT_EQ(m_coreStats->GetPersonality(3), 0.0f);
    // The recorder is already listed from Make. The second add asserts, and the single karma line
    // at the end shows it was not listed twice.
    m_coreStats->AddNotify(&m_recorder);
    m_coreStats->SetScale(16);
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{
                                   "attribute != CHAR_ATTRIBUTE_NONE", "attribute < arrsize(m_effectiveAttributes)",
                                   "attribute < arrsize(m_earnedAttributes)", "index < arrsize(m_personality)",
                                   "!iterator.IsValid()", "scale <= CHAR_APPEARANCE_SCALE_MAX"}));
    // Fresh core stats have scale 1.0, and the rejected 16 leaves it so.
    EXPECT_NEAR(m_coreStats->GetScale(), 1.0f, 1e-6f);
    m_coreStats->SetKarma(1);
    EXPECT_EQ(m_recorder.lines, ChCliStatsTestLines{"Karma 0"});
}

TEST_F(ChCliCoreStatsTest, AppearanceEventShowsTheBytesLastAnnounced) {
    Make(CHCLI_STATS_TEST_PLAYER, true);
    uint8_t appearance[CHAR_APPEARANCES] = {};
    appearance[CHAR_APPEARANCE_RACE] = CHAR_RACE_HUMAN;
    appearance[CHAR_APPEARANCE_SEX] = CHAR_SEX_FEMALE;
    m_coreStats->SetAppearance(appearance);
    appearance[CHAR_APPEARANCE_SCALE] = 4;
    m_coreStats->SetAppearance(appearance);
    m_coreStats->SetAppearance(appearance);
    // The second line shows race 2, the human value set by the first call, and scale 0, the byte
    // before it became 4. The repeated third call is silent.
    EXPECT_EQ(m_recorder.lines, (ChCliStatsTestLines{"Appearance 0 0", "Appearance 2 0"}));
    EXPECT_EQ(m_coreStats->GetRace(), CHAR_RACE_HUMAN);
    EXPECT_EQ(m_coreStats->GetSex(), CHAR_SEX_FEMALE);
}

TEST_F(ChCliCoreStatsTest, DestructionTellsListenersWhoMustLeave) {
    Make(CHCLI_STATS_TEST_MONSTER, false);
    m_coreStats.reset();
    EXPECT_EQ(m_recorder.lines, ChCliStatsTestLines{"Destroyed"});

    Make(CHCLI_STATS_TEST_MONSTER, false);
    m_recorder.lines.clear();
    // The recorder now stays listed through the destroy event, so the destructor finds its list
    // not empty and asserts.
    m_recorder.leaveOnDestroy = false;
    CAssertCatcher asserts;
    m_coreStats.reset();
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"!m_notifyList.Head().IsValid()"});
}

}  // namespace
