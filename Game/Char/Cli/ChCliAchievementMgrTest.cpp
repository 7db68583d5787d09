// The achievement manager: tier progress and points from the progress
// counters, the done records, the category sums with the rotating daily
// and monthly categories, the panel's selection and search, the point
// totals and the listeners.

#include "Game/Char/Cli/ChCliAchievementMgr.h"

#include "Core/Platform/Common/Time.h"
#include "Game/Char/Cli/ChCliProgressMgr.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CharClient {
namespace {

// The progress definitions: one kept per character and for the account
// (the account's counts), one kept only per character, and a repeat
// counter.
const char* const s_achTestProgress =
    "<ProgressDef Name='Kills' DataId='1' DataType='Counter' DisplayType='Combat' "
    "Lifetime='Daily AccountMonthly AccountPermanent'/>"
    "<ProgressDef Name='Daily Only' DataId='2' DataType='Counter' DisplayType='Combat' Lifetime='Daily'/>"
    "<ProgressDef Name='Repeats' DataId='3' DataType='Counter' DisplayType='Combat' "
    "Lifetime='Permanent AccountPermanent'/>";

// Hunter and Veteran count kills (Veteran repeats), Early counts the
// character's own lifetime only.
const char* const s_achTestAchievements =
    "<AchievementDef Name='Hunter' DataId='10' Progress='Kx2.Common.Progress.Kills'>"
    "<Tier Count='10' Points='5'/><Tier Count='20' Points='10'/></AchievementDef>"
    "<AchievementDef Name='Early' DataId='11' Progress='Kx2.Common.Progress.Daily Only'>"
    "<Tier Count='1' Points='3'/></AchievementDef>"
    "<AchievementDef Name='Veteran' DataId='12' Progress='Kx2.Common.Progress.Kills' "
    "ProgressRepeat='Kx2.Common.Progress.Repeats'>"
    "<Tier Count='10' Points='5'/><Tier Count='20' Points='10'/></AchievementDef>";

// The daily and monthly categories list no achievement of their own, so what a test sums for them
// can only come from a rotation set. Hunter is in both Combat and Legacy, Early only in Combat and
// Veteran only in Legacy; the selection tests rely on that spread.
const char* const s_achTestCategories =
    "<AchievementCategoryDef Name='Daily Feats' DataId='1'/>"
    "<AchievementCategoryDef Name='Monthly Feats' DataId='2'/>"
    "<AchievementCategoryDef Name='Combat' DataId='3'>"
    "<Achievement Name='Kx2.Common.Achievement.Test.Hunter'/>"
    "<Achievement Name='Kx2.Common.Achievement.Test.Early'/></AchievementCategoryDef>"
    "<AchievementCategoryDef Name='Legacy' DataId='4'>"
    "<Achievement Name='Kx2.Common.Achievement.Test.Hunter'/>"
    "<Achievement Name='Kx2.Common.Achievement.Test.Veteran'/></AchievementCategoryDef>";

// A rotation whose first set belongs to the given month and whose second
// to every month.
std::string AchTestRotation(const char* name, uint32_t month, const char* monthAchievement) {
    // The set of the given month must come first, because the lookup takes the first match and a
    // Month 0 set fits every month. With month 5, a lookup for 5 finds monthAchievement and a
    // lookup for 6 falls through to Early.
    return std::string("<AchievementRotationDef Name='") + name + "'><AchievementSet Month='" +
           std::to_string(month) + "'><Achievement Name='Kx2.Common.Achievement.Test." + monthAchievement +
           "'/></AchievementSet><AchievementSet Month='0'>"
           "<Achievement Name='Kx2.Common.Achievement.Test.Early'/></AchievementSet></AchievementRotationDef>";
}

// Null when content has no definition of that name, which callers check. The cast is unchecked, so
// fullName must name a rotation.
const Content::IAchievementRotationDef* AchTestRotationDef(const char16_t* fullName) {
    return static_cast<const Content::IAchievementRotationDef*>(
        CnContextGet()->Find({fullName, CStrPtr::Hash(fullName)}));
}

// Read from the clock at each call, so the rotations a test loads fit the month in which it runs.
uint32_t AchTestCurrentMonth() {
    TimeDate date{};
    TimeFileTimeToDate(&date, TimeGetFileTime());
    return date.month;
}

// What a listener heard, in order.
class CAchTestListener final : public IAchievementMgrNotify {
public:
    void OnAchievementEvent(uint32_t value) override { Log("event", value, 0); }
    void OnAchievementDone(uint32_t id) override { Log("done", id, 0); }
    void OnSelectedAchievementChanged(uint32_t newId, uint32_t oldId) override { Log("achievement", newId, oldId); }
    void OnSelectedCategoryChanged(uint32_t newId, uint32_t oldId) override { Log("category", newId, oldId); }
    // A log entry holds two numbers, so the third total is kept apart in lastThird.
    void OnPointsChanged(uint32_t a, uint32_t b, uint32_t c) override {
        Log("points", a, b);
        lastThird = c;
    }

    std::vector<std::string> log;
    uint32_t lastThird = 0;

private:
    // An entry is the word and two numbers, with 0 where the callback has no second one: "category
    // 4 3" is a change from 3 to 4, "event 9 0" is event 9.
    void Log(const char* what, uint32_t a, uint32_t b) {
        log.push_back(std::string(what) + " " + std::to_string(a) + " " + std::to_string(b));
    }
};

// Loads the content above before each test and takes the listener off again after it. A test calls
// Listen only once its preparation is done, so the log starts with the step under test.
class ChCliAchievementMgrTest : public testing::Test {
protected:
    // withRotations: content holds the daily and monthly rotations.
    void Load(bool withRotations) {
        // The documents below are placed by index into this array, so its order matters. Without
        // rotations the last two namespaces get no document here.
        const char16_t* const namespaces[] = {
            u"Kx2.Common.Progress", u"Kx2.Common.Achievement.Test", u"Kx2.Common.AchievementCategory",
            u"Kx2.Common.Achievement.Daily", u"Kx2.Common.Achievement.Monthly"};
        ContentPackSource source = ContentTestNamespacesSource(namespaces);
        ContentTestSetDocument(&source, namespaces[0], s_achTestProgress);
        ContentTestSetDocument(&source, namespaces[1], s_achTestAchievements);
        ContentTestSetDocument(&source, namespaces[2], s_achTestCategories);
        if (withRotations) {
            // The daily rotation has a set for the current month, so the daily category resolves
            // to Hunter.
            ContentTestSetDocument(&source, namespaces[3],
                                   AchTestRotation("Achievement Daily Rotation", AchTestCurrentMonth(), "Hunter"));
            // The month after the current one, wrapping at the year's end: 11 gives 12 and 12
            // gives 1. It never equals the current month, so the monthly category must fall back
            // to the Month 0 set, which lists Early.
            ContentTestSetDocument(&source, namespaces[4],
                                   AchTestRotation("Rotation of Monthly Achievements", AchTestCurrentMonth() % 12 + 1,
                                                   "Veteran"));
        }
        // The packs must be written before the load that follows. If that load fails, the fatal
        // assertion in SetUp makes gtest skip the test body, while TearDown still runs.
        m_packs.Write(source);
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
    }
    void SetUp() override { Load(true); }
    // m_listener is declared after m_mgr and so is destroyed first; it has to leave the list here,
    // as the manager's destructor asserts that no listener remains. The flag is needed because
    // removing an absent listener asserts too.
    void TearDown() override {
        if (m_listening)
            m_mgr.RemoveNotify(&m_listener);
    }
    void Listen() {
        m_mgr.AddNotify(&m_listener);
        m_listening = true;
    }

    static const Content::IAchievementDef* Achievement(uint32_t id) { return CnContextGet()->GetAchievement(id); }
    // Gives one count per lifetime, in the order the progress definition names them: for Kills
    // that is daily, account monthly, account permanent. A null answer means the counters were
    // accepted. A failed ASSERT_EQ leaves only this helper, not the calling test.
    void SetCounts(uint32_t progressId, std::vector<uint32_t> counts) {
        ASSERT_EQ(m_progress.SetCounters(CnContextGet()->GetProgress(progressId), counts.data(),
                                         uint32_t(counts.size())),
                  nullptr);
    }

    // Members are built in this order and destroyed in reverse, so the manager goes before the
    // progress manager it points to. Both are constructed before SetUp loads the content.
    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    CProgressMgr m_progress;
    CAchievementMgr m_mgr{&m_progress};
    CAchTestListener m_listener;
    bool m_listening = false;
};

// Tiers count from the lowest account-wide lifetime the progress keeps,
// capped at the last tier; the repeat counter multiplies the points.
TEST_F(ChCliAchievementMgrTest, TiersAndPointsFollowTheAccountsProgress) {
    // The cases share one manager and counters are not reset, so "nothing sent" must come first.
    // With kills {99, 15, 40} the account monthly 15 counts: it reaches 10 but not 20, giving one
    // tier and 5 points. A value of 25 is capped at 20 and yields 5 + 10 = 15 points; the repeat
    // counter's first count, 3, makes that 45, where the account's 8 would make 120.
    const struct {
        const char* what;
        uint32_t achievement;
        std::vector<uint32_t> kills;    // daily, account monthly, account permanent
        std::vector<uint32_t> repeats;  // permanent, account permanent; empty: none sent
        uint32_t tiersDone, points, value;
    } cases[] = {
        {"nothing sent", 10, {}, {}, 0, 0, 0},
        {"between the tiers", 10, {99, 15, 40}, {}, 1, 5, 15},
        {"capped at the last tier", 10, {0, 25, 0}, {}, 2, 15, 20},
        {"repeated three times", 12, {0, 25, 0}, {3, 8}, 2, 45, 20},
        {"repeat counter of 0", 12, {0, 25, 0}, {0, 8}, 2, 0, 20},
        {"points past 32 bits saturate", 12, {0, 25, 0}, {0x80000000u, 8}, 2, UINT32_MAX, 20},
    };
    for (const auto& c : cases) {
        if (!c.kills.empty())
            SetCounts(1, c.kills);
        if (!c.repeats.empty())
            SetCounts(3, c.repeats);
        // Each output starts with a value that no case expects, so one left unwritten fails the
        // checks.
        uint32_t tierCount = 99, tiersDone = 99, points = 99, value = 99;
        bool done = true;
        m_mgr.GetAchievementProgress(Achievement(c.achievement), &tierCount, &tiersDone, &points, &done, &value);
        EXPECT_EQ(tierCount, 2u) << c.what;
        EXPECT_EQ(tiersDone, c.tiersDone) << c.what;
        EXPECT_EQ(points, c.points) << c.what;
        EXPECT_EQ(value, c.value) << c.what;
        // Not done even with both tiers reached: that answer comes from the server's done records,
        // and none is stored here.
        EXPECT_FALSE(done) << c.what;
    }
    // Only null out pointers: nothing is written, nothing fails.
    m_mgr.GetAchievementProgress(Achievement(10), nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Early needs a count of 1 and the character has 5, but its progress has no account-wide lifetime,
// so the value reads as 0.
TEST_F(ChCliAchievementMgrTest, AProgressKeptOnlyPerCharacterReachesNoTier) {
    SetCounts(2, {5});
    uint32_t tiersDone = 99, value = 99;
    m_mgr.GetAchievementProgress(Achievement(11), nullptr, &tiersDone, nullptr, nullptr, &value);
    EXPECT_EQ(tiersDone, 0u);
    EXPECT_EQ(value, 0u);
}

// Records stay sorted by id: a new id goes where it belongs, a known id
// only takes the new count; an id content lacks is refused.
TEST_F(ChCliAchievementMgrTest, DoneRecordsAreInsertedInOrderAndReplaced) {
    Listen();
    // The order 12, 10, 11 makes the second record go in at the front and the third in the middle.
    EXPECT_TRUE(m_mgr.SetDone(12, 0));
    EXPECT_TRUE(m_mgr.SetDone(10, 4));
    EXPECT_TRUE(m_mgr.SetDone(11, 1));
    // Replaces the 4 stored above. The stored number is one less than the count, so 254 reads back
    // as 255 and the 0 of achievement 12 as 1.
    EXPECT_TRUE(m_mgr.SetDone(10, 254));
    EXPECT_FALSE(m_mgr.SetDone(77, 1));
    // Replacing a record notifies as well, hence the second "done 10"; the refused 77 leaves no
    // entry.
    EXPECT_EQ(m_listener.log, (std::vector<std::string>{"done 12 0", "done 10 0", "done 11 0", "done 10 0"}));
    const struct {
        uint32_t id;
        uint32_t count;
    } expected[] = {{10, 255}, {11, 2}, {12, 1}};
    for (const auto& e : expected) {
        uint32_t count = 0;
        EXPECT_TRUE(m_mgr.GetDoneCount(Achievement(e.id), &count)) << e.id;
        EXPECT_EQ(count, e.count) << e.id;
    }
    // Achievement 11 counts as done though no progress was ever sent for it.
    bool done = false;
    m_mgr.GetAchievementProgress(Achievement(11), nullptr, nullptr, nullptr, &done, nullptr);
    EXPECT_TRUE(done);

    // Removes the middle of three records, so that a neighbour on either side could be hit by
    // mistake.
    m_mgr.RemoveDone(Achievement(11));
    EXPECT_FALSE(m_mgr.GetDoneCount(Achievement(11), nullptr));
    EXPECT_TRUE(m_mgr.GetDoneCount(Achievement(10), nullptr)) << "its neighbours stay";
    EXPECT_TRUE(m_mgr.GetDoneCount(Achievement(12), nullptr));
    m_mgr.ClearDone();
    EXPECT_FALSE(m_mgr.GetDoneCount(Achievement(10), nullptr));
}

TEST_F(ChCliAchievementMgrTest, ANullAchievementIsAnAssertionAndAnswersNotDone) {
    CAssertCatcher asserts;
    uint32_t count = 7;
    EXPECT_FALSE(m_mgr.GetDoneCount(nullptr, &count));
    // For a null achievement the out value is left as it was, not set to 0.
    EXPECT_EQ(count, 7u);
    m_mgr.RemoveDone(nullptr);
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"achievementDef != NULL", "achievementDef != NULL"}));
}

// A category sums its achievements; the daily and monthly categories sum
// the rotation's set of this month (or of every month); none and the
// search results sum nothing.
TEST_F(ChCliAchievementMgrTest, CategoriesSumTheirAchievementsAndTheRotationsTheirSet) {
    SetCounts(1, {0, 12, 0});
    SetCounts(2, {1});
    ASSERT_TRUE(m_mgr.SetDone(10, 0));
    // Twelve kills reach the first of two tiers for Hunter and for Veteran, 5 points each. Combat
    // adds Early's single unreached tier: 3 tiers, 1 reached, 5 points. Legacy gets 5 + 5 = 10,
    // because a repeat counter that was never sent leaves Veteran's points as they are, unlike one
    // sent as 0. Only Hunter has a done record.
    const struct {
        const char* what;
        uint32_t category;
        uint32_t tierCount, tiersDone, points, done;
    } cases[] = {
        {"Combat: Hunter and Early", 3, 3, 1, 5, 1},
        {"Legacy: Hunter and Veteran", 4, 4, 2, 10, 1},
        {"daily: this month's Hunter", 1, 2, 1, 5, 1},
        {"monthly: the set of every month, Early", 2, 1, 0, 0, 0},
        {"none", ACHIEVEMENT_CATEGORY_NONE, 0, 0, 0, 0},
        {"the search results", ACHIEVEMENT_CATEGORY_SEARCH, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        uint32_t tierCount = 99, tiersDone = 99, points = 99, done = 99;
        // The call returns the achievementsDone pointer it was given, so a caller can use the
        // result directly.
        EXPECT_EQ(m_mgr.GetCategoryProgress(c.category, &tierCount, &tiersDone, &points, &done), &done) << c.what;
        EXPECT_EQ(tierCount, c.tierCount) << c.what;
        EXPECT_EQ(tiersDone, c.tiersDone) << c.what;
        EXPECT_EQ(points, c.points) << c.what;
        EXPECT_EQ(done, c.done) << c.what;
    }
    EXPECT_TRUE(m_mgr.IsDailyCategory(1));
    EXPECT_FALSE(m_mgr.IsDailyCategory(2));
    EXPECT_TRUE(m_mgr.IsMonthlyCategory(2));
    EXPECT_FALSE(m_mgr.IsMonthlyCategory(ACHIEVEMENT_CATEGORY_NONE));
}

// Unlike the none and search values, an id that content lacks raises an assertion; the outputs are
// still written as 0.
TEST_F(ChCliAchievementMgrTest, AnUnknownCategoryIsAnAssertionAndSumsNothing) {
    CAssertCatcher asserts;
    uint32_t points = 99;
    m_mgr.GetCategoryProgress(55, nullptr, nullptr, &points, nullptr);
    EXPECT_EQ(points, 0u);
    EXPECT_TRUE(asserts.Saw("achievementCategoryDef"));
}

// The first set of this month or of every month; none when no set matches.
TEST_F(ChCliAchievementMgrTest, TheRotationSetIsTheFirstOfTheMonthOrOfEveryMonth) {
    const auto* rotation = AchTestRotationDef(u"Kx2.Common.Achievement.Daily.Achievement Daily Rotation");
    ASSERT_NE(rotation, nullptr);
    const uint32_t month = AchTestCurrentMonth();
    EXPECT_EQ(ChCliAchievementFindRotationSet(rotation, month), rotation->GetAchievementSet(0));
    // The next month misses the first set and takes the Month 0 one; for December, 12 % 12 + 1
    // asks for January.
    EXPECT_EQ(ChCliAchievementFindRotationSet(rotation, month % 12 + 1), rotation->GetAchievementSet(1));
    EXPECT_EQ(ChCliAchievementFindRotationSet(nullptr, month), nullptr);
    EXPECT_EQ(m_mgr.GetDailyRotationSet(), rotation->GetAchievementSet(0));
}

// Uses content of its own instead of the fixture's, whose rotations both end in a Month 0 set and
// so match every month.
TEST(ChCliAchievementRotationTest, AMonthWithoutASetHasNoRotation) {
    CContentTestThreadContext thread;
    CContentTestLoaded content(ContentTestCommonSource(
        "<AchievementDef Name='A' DataId='1'/>"
        "<AchievementRotationDef Name='R'><AchievementSet Month='3'><Achievement Name='A'/></AchievementSet>"
        "</AchievementRotationDef>"));
    ASSERT_TRUE(content.Loaded());
    const auto* rotation = AchTestRotationDef(u"Kx2.Common.R");
    ASSERT_NE(rotation, nullptr);
    EXPECT_NE(ChCliAchievementFindRotationSet(rotation, 3), nullptr);
    EXPECT_EQ(ChCliAchievementFindRotationSet(rotation, 4), nullptr);
}

class ChCliAchievementMgrNoRotationTest : public ChCliAchievementMgrTest {
protected:
    void SetUp() override { Load(false); }
};

// A rotation content lacks is no fatal error: it is empty, with the
// configuration table's Error line.
TEST_F(ChCliAchievementMgrNoRotationTest, ARotationContentLacksIsEmptyWithAnErrorLine) {
    // The catcher has to exist before the first rotation lookup, which is what logs the line.
    CLogCatcher log;
    EXPECT_EQ(m_mgr.GetDailyRotationSet(), nullptr);
    EXPECT_EQ(m_mgr.GetMonthlyRotationSet(), nullptr);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"CfgTable: Unable to find "
                                            u"Kx2.Common.Achievement.Daily.Achievement Daily Rotation in content."));
    // The category itself is still known here; it sums to 0 because its rotation set is null.
    uint32_t tierCount = 99;
    m_mgr.GetCategoryProgress(1, &tierCount, nullptr, nullptr, nullptr);
    EXPECT_EQ(tierCount, 0u);
}

// Selecting an achievement selects the first category in content order
// that lists it and tells the category first, even when it stays.
TEST_F(ChCliAchievementMgrTest, SelectingAnAchievementSelectsItsFirstCategory) {
    // Hunter is listed by Combat (3) and Legacy (4).
    uint32_t cursor = 0, hunterCategory = 0;
    // GetNext moves the cursor on and returns null at the end. Whichever of 3 and 4 comes first is
    // taken from content, so the test does not assume that categories are listed in the order of
    // their ids.
    while (const Content::IContentDef* def = CnContextGet()->GetNext(1, &cursor)) {
        const uint32_t id = static_cast<const Content::IAchievementCategoryDef*>(def)->GetDataId();
        if (!hunterCategory && (id == 3 || id == 4))
            hunterCategory = id;
    }
    const std::string hunter = std::to_string(hunterCategory);
    Listen();
    m_mgr.SetSelectedAchievement(12);
    m_mgr.SetSelectedAchievement(12);
    m_mgr.SetSelectedAchievement(10);
    EXPECT_EQ(m_mgr.GetSelectedCategory(), hunterCategory);
    m_mgr.SetSelectedAchievement(77);
    // Veteran is only in Legacy, so the category goes from 0 to 4 before the achievement is told;
    // selecting 12 again tells nothing. Should Hunter's first category be 4 as well, "category 4
    // 4" is still expected. No category lists 77, so the category falls back to 0 while the
    // achievement is selected all the same.
    EXPECT_EQ(m_listener.log, (std::vector<std::string>{"category 4 0", "achievement 12 0", "category " + hunter + " 4",
                                                        "achievement 10 12", "category 0 " + hunter,
                                                        "achievement 77 10"}));
    EXPECT_EQ(m_mgr.GetSelectedAchievement(), 77u);
}

// The same category twice tells once; the search results always tell, and
// the achievement selection is cleared first.
TEST_F(ChCliAchievementMgrTest, SelectingACategoryTellsOnceButASearchAlways) {
    // Done before listening: it selects Combat (3), the one category with Early, and so supplies
    // the old values 11 and 3 in the first two entries.
    m_mgr.SetSelectedAchievement(11);
    Listen();
    m_mgr.SetSelectedCategory(4);
    m_mgr.SetSelectedCategory(4);
    m_mgr.SetSearchText(u"hunt");
    m_mgr.SetSearchText(u"hunter");
    // The second selection of 4 adds no entry. Each search text adds two, even when nothing
    // changes: "achievement 0 0", then the search category, whose id prints as 4294967295.
    EXPECT_EQ(m_listener.log,
              (std::vector<std::string>{"achievement 0 11", "category 4 3", "achievement 0 0",
                                        "category 4294967295 4", "achievement 0 0", "category 4294967295 4294967295"}));
    EXPECT_EQ(std::u16string(m_mgr.GetSearchText()), u"hunter");
    // A null text is stored as an empty one, so the getter still returns a valid string.
    m_mgr.SetSearchText(nullptr);
    EXPECT_EQ(std::u16string(m_mgr.GetSearchText()), u"");
}

TEST_F(ChCliAchievementMgrTest, PointsAreSummedAndEventsPassedOn) {
    Listen();
    m_mgr.SetPoints(10, 20, 5);
    m_mgr.RaiseAchievementEvent(9);
    EXPECT_EQ(m_mgr.GetTotalPoints(), 35u);
    EXPECT_EQ(m_listener.log, (std::vector<std::string>{"points 10 20", "event 9 0"}));
    EXPECT_EQ(m_listener.lastThird, 5u);
}

// A second add is an assertion and the listener hears everything once.
TEST_F(ChCliAchievementMgrTest, AListenerAddedTwiceIsKeptOnce) {
    CAssertCatcher asserts;
    Listen();
    m_mgr.AddNotify(&m_listener);
    m_mgr.RaiseAchievementEvent(1);
    EXPECT_EQ(m_listener.log, std::vector<std::string>{"event 1 0"});
    m_mgr.RemoveNotify(&m_listener);
    // Without this, TearDown would remove the listener once more and raise an assertion after the
    // catcher is gone.
    m_listening = false;
    m_mgr.RemoveNotify(&m_listener);
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"!iterator.IsValid()", "iterator.IsValid()"}));
    m_mgr.RaiseAchievementEvent(2);
    // The one entry is event 1 from before the removal; event 2 is not heard.
    EXPECT_EQ(m_listener.log.size(), 1u);
}

}  // namespace
}  // namespace CharClient
