/*
 * The tests drive the alert context in two ways: by calling its handlers and AddAlert directly, or
 * by activating it and changing a real character or player so that the event travels through the
 * subscriptions. Results are read back from the groups, as strings or ids in order, or from a
 * listener that logs each event. Since a removed alert stays in its group for a while, tests that
 * count after a replacement call Advance first. Reset separates the cases of a table, and it
 * leaves an active context subscribed. The remaining tests check the alert types alone, the key
 * names in an unlock's text, and the first id of a process.
 */
#include "Game/Gameplay/AlertContext.h"

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Engine/Frame/FrameKey.h"
#include "Game/Const/ConstKey.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestProgram.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes "+id" and "-id" for each added and removed alert.
class CAlertTestListener final : public IAlertNotify {
public:
    void OnAlertAdded(const Alert::IAlert* alert) override { events.push_back("+" + std::to_string(alert->GetId())); }
    void OnAlertRemoved(const Alert::IAlert* alert) override {
        events.push_back("-" + std::to_string(alert->GetId()));
    }
    std::vector<std::string> events;
};

// Leaves the context while it is told of an added alert.
class CAlertLeavingListener final : public IAlertNotify {
public:
    explicit CAlertLeavingListener(IAlertContext* context) : m_context(context) {}
    // Changes the listener list in the middle of the broadcast that walks it, which the list has
    // to survive.
    void OnAlertAdded(const Alert::IAlert*) override {
        ++added;
        m_context->RemoveListener(this);
    }
    void OnAlertRemoved(const Alert::IAlert*) override {}
    int added = 0;

private:
    IAlertContext* m_context;
};

// The context is initialized but not active, so nothing but the test's own calls can add alerts.
class AlertContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_context.Initialize();
        m_context.AddListener(&m_listener);
    }
    // Deactivate must come before Shutdown, as it needs the initialized bit; here it matters for
    // derived fixtures that activate. The listener is a member declared after the context and dies
    // first, so it has to leave now, and the context's destructor asserts on listeners and alerts
    // left over.
    void TearDown() override {
        m_context.Deactivate();
        m_context.RemoveListener(&m_listener);
        m_context.Shutdown();
    }
    // The banner group as "category/rank:text" entries, in order.
    std::vector<std::string> Banners() {
        std::vector<std::string> entries;
        for (uint32_t i = 0; i < m_context.GetAlertCount(ALERT_GROUP_BANNER); ++i) {
            const Alert::IAlert* alert = m_context.GetAlert(ALERT_GROUP_BANNER, i);
            const Alert::IAlertVoicedBanner* banner = alert->AsVoicedBanner();
            // Other alerts are shown by type number, so a test can also see where the banner run
            // ends.
            if (!banner) {
                entries.push_back("type " + std::to_string(alert->GetType()));
                continue;
            }
            std::string text;
            // Narrows each UTF-16 unit to a char, which is enough for the plain ASCII texts used
            // here.
            for (const char16_t* c = banner->GetText(); *c; ++c)
                text += char(*c);
            entries.push_back(std::to_string(banner->GetCategory()) + "/" + std::to_string(banner->GetRank()) + ":" +
                              text);
        }
        return entries;
    }

    Alert::CContext m_context;
    CAlertTestListener m_listener;
};

TEST(AlertTypeTest, EachTypeFilesInItsGroupAndOnePastTheTableAsserts) {
    // Indexed by type: type 7, the level alert, belongs to group 1. The array has ALERT_TYPES
    // elements, so a type added without a value here would be expected in group 0.
    const uint32_t groups[ALERT_TYPES] = {0, 5, 2, 1, 5, 3, 4, 1, 3, 5, 1, 0, 5, 0, 0, 5, 5, 0, 1};
    for (uint32_t type = 0; type < ALERT_TYPES; ++type)
        EXPECT_EQ(AlertTypeGroup(type), groups[type]) << "type " << type;
    CAssertCatcher catcher;
    // One past the last type gives ALERT_GROUPS, a value that AddAlert's range check turns away.
    EXPECT_EQ(AlertTypeGroup(ALERT_TYPES), uint32_t(ALERT_GROUPS));
    EXPECT_TRUE(catcher.Saw("No valid case for switch variable 'EAlertType'"));
}

// Sameness depends on the kind: errors compare their text, levels are alike whatever the number,
// and unlocks differ even with equal contents. The prompt group relies on this when it replaces.
TEST(AlertTypeTest, KindsAnswerTheirOwnViewAndCompareAsTheirKindSays) {
    const Alert::CAlertError error(u"Out of range");
    const Alert::CAlertError sameError(u"Out of range");
    const Alert::CAlertError otherError(u"Too far");
    const Alert::CAlertLevel level(4);
    const Alert::CAlertLevel otherLevel(9);
    const Alert::CAlertLevelUpUnlock unlock(1, 2, 157, Alert::ALERT_KEY_NONE);
    const Alert::CAlertLevelUpUnlock sameUnlock(1, 2, 157, Alert::ALERT_KEY_NONE);
    // Each alert made gets an id of its own, equal contents or not.
    EXPECT_NE(error.GetId(), sameError.GetId());
    EXPECT_EQ(error.AsError(), static_cast<const Alert::IAlertError*>(&error));
    EXPECT_EQ(error.AsLevel(), nullptr);
    EXPECT_EQ(level.AsError(), nullptr);
    struct Case {
        const Alert::IAlert* a;
        const Alert::IAlert* b;
        bool same;
    } cases[] = {
        {&error, &sameError, true},  {&error, &otherError, false}, {&error, &level, false},
        {&level, &otherLevel, true}, {&unlock, &sameUnlock, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.a->IsSameAs(*c.b), c.same) << c.a->GetType() << " against " << c.b->GetType();
    // A clone is the same alert with the same id, which is how the filed copy can be found by the
    // id of the temporary. The caller owns it.
    Alert::IAlert* copy = error.Clone();
    EXPECT_EQ(copy->GetId(), error.GetId());
    EXPECT_TRUE(copy->IsSameAs(error));
    delete copy;
}

TEST(AlertTypeTest, AnUnlockWithASecondKeyButNoFirstAsserts) {
    // The catcher has to exist before the constructor runs, because that is where the assert is
    // raised.
    CAssertCatcher catcher;
    const Alert::CAlertLevelUpUnlock unlock(1, 2, Alert::ALERT_KEY_NONE, 145);
    EXPECT_TRUE(catcher.Saw("NULL != hotKey0 || NULL == hotKey1"));
}

// Each case announces banners (category, rank, text) in order; the group
// then holds the strongest banner of each category, by rank, the newest
// among equals.
TEST_F(AlertContextTest, VoicedBannersKeepOnePerCategoryInRankOrder) {
    struct Banner {
        uint32_t category;
        uint32_t rank;
        const char16_t* text;
    };
    // Take "stronger replaces": a (1/5) and b (2/4) stand as b, a. Then c (1/3) finds its place at
    // index 0, goes on to meet a of its own category, and is filed before a is removed, leaving c,
    // b.
    struct Case {
        const char* name;
        std::vector<Banner> banners;
        std::vector<std::string> expected;
    } cases[] = {
        {"ranks sort", {{1, 5, u"a"}, {2, 3, u"b"}, {3, 4, u"c"}}, {"2/3:b", "3/4:c", "1/5:a"}},
        {"weaker of a shown category dropped", {{1, 3, u"a"}, {1, 5, u"b"}}, {"1/3:a"}},
        {"stronger replaces", {{1, 5, u"a"}, {2, 4, u"b"}, {1, 3, u"c"}}, {"1/3:c", "2/4:b"}},
        {"equal rank: the newest", {{1, 3, u"a"}, {1, 3, u"b"}}, {"1/3:b"}},
        {"equal ranks keep arrival order", {{1, 3, u"a"}, {2, 3, u"b"}}, {"1/3:a", "2/3:b"}},
    };
    for (const Case& c : cases) {
        for (const Banner& banner : c.banners)
            m_context.OnWvwAnnouncement(banner.category, banner.rank, banner.text, 0);
        // Replaced banners stay in the group until now and would show up in the list.
        m_context.Advance(0);
        EXPECT_EQ(Banners(), c.expected) << c.name;
        m_context.Reset();
    }
}

// Checks the events instead of the group: a listener must not hear of a banner that was never
// filed.
TEST_F(AlertContextTest, ADroppedBannerIsNeverAnnouncedAndAReplacedOneIsRemoved) {
    m_context.OnWvwAnnouncement(1, 3, u"kept", 0);
    const uint32_t kept = m_context.GetAlert(ALERT_GROUP_BANNER, 0)->GetId();
    // Rank 4 is weaker than the 3 already shown for category 1, so AddVoicedBanner returns before
    // filing and the log keeps its single entry.
    m_context.OnWvwAnnouncement(1, 4, u"dropped", 0);
    EXPECT_EQ(m_listener.events, std::vector<std::string>{"+" + std::to_string(kept)});
    m_context.OnWvwAnnouncement(1, 2, u"stronger", 0);
    // The stronger banner went in ahead of the old one, which still sits at index 1 waiting for
    // Advance.
    const uint32_t stronger = m_context.GetAlert(ALERT_GROUP_BANNER, 0)->GetId();
    const std::vector<std::string> expected = {"+" + std::to_string(kept), "+" + std::to_string(stronger),
                                               "-" + std::to_string(kept)};
    EXPECT_EQ(m_listener.events, expected);
}

// The level alert comes first but ends last. Banner a meets it at index 0, where the run ends, and
// is inserted there; b with rank 2 then goes before a with rank 5.
TEST_F(AlertContextTest, BannersRunAtTheFrontOfTheirGroupBeforeOtherAlerts) {
    m_context.AddAlert(Alert::CAlertLevel(3));
    m_context.OnWvwAnnouncement(1, 5, u"a", 0);
    m_context.OnWvwAnnouncement(2, 2, u"b", 0);
    EXPECT_EQ(Banners(), (std::vector<std::string>{"2/2:b", "1/5:a", "type 7"}));
}

TEST_F(AlertContextTest, ARemovedAlertStaysUntilTheNextAdvanceAndIsAnnouncedOnce) {
    m_context.AddAlert(Alert::CAlertError(u"first"));
    m_context.AddAlert(Alert::CAlertError(u"second"));
    const uint32_t first = m_context.GetAlert(ALERT_GROUP_FEEDBACK, 0)->GetId();
    const uint32_t second = m_context.GetAlert(ALERT_GROUP_FEEDBACK, 1)->GetId();
    m_listener.events.clear();
    m_context.RemoveAlert(first);
    // The repeat finds the alert still in its group but already queued, and so sends no second
    // event. The next id belongs to no alert and is passed over silently.
    m_context.RemoveAlert(first);
    m_context.RemoveAlert(0xFFFF0000u);
    EXPECT_EQ(m_listener.events, std::vector<std::string>{"-" + std::to_string(first)});
    EXPECT_EQ(m_context.GetAlertCount(ALERT_GROUP_FEEDBACK), 2u);
    // Until Advance the removed alert is counted and found as before, so an index or pointer taken
    // earlier in the frame still holds.
    EXPECT_EQ(m_context.FindAlert(first)->GetId(), first);
    m_context.Advance(0.016f);
    EXPECT_EQ(m_context.GetAlertCount(ALERT_GROUP_FEEDBACK), 1u);
    EXPECT_EQ(m_context.GetAlert(ALERT_GROUP_FEEDBACK, 0)->GetId(), second);
    EXPECT_EQ(m_context.FindAlert(first), nullptr);
}

// The two unlocks have equal contents, but unlocks are never the same as each other, so both
// prompts stay. The two errors are the same by IsSameAs, yet the feedback group does not compare.
TEST_F(AlertContextTest, PromptsReplaceTheirLikeAndOtherGroupsKeepEvery) {
    m_context.AddAlert(Alert::CAlertLevelUpUnlock(194430, 194431, 157, Alert::ALERT_KEY_NONE));
    m_context.AddAlert(Alert::CAlertLevelUpUnlock(194430, 194431, 157, Alert::ALERT_KEY_NONE));
    m_context.AddAlert(Alert::CAlertError(u"same"));
    m_context.AddAlert(Alert::CAlertError(u"same"));
    m_context.Advance(0);
    EXPECT_EQ(m_context.GetAlertCount(ALERT_GROUP_PROMPT), 2u);
    EXPECT_EQ(m_context.GetAlertCount(ALERT_GROUP_FEEDBACK), 2u);
}

TEST_F(AlertContextTest, MisuseAssertsAndChangesNothing) {
    CAssertCatcher catcher;
    // Initialize a second time only asserts; the listener and the state stay usable for the calls
    // that follow.
    m_context.Initialize();
    EXPECT_TRUE(catcher.Saw("!m_flags.TestBits(FLAG_IS_INITIALIZED)"));
    m_context.AddListener(&m_listener);
    EXPECT_TRUE(catcher.Saw("!iterator.IsValid()"));
    // One past the last group is the smallest bad value, so this catches a check that is off by
    // one.
    EXPECT_EQ(m_context.GetAlertCount(ALERT_GROUPS), 0u);
    EXPECT_TRUE(catcher.Saw("group < ALERT_GROUPS"));
    EXPECT_EQ(m_context.GetAlert(ALERT_GROUP_BANNER, 0), nullptr);
    EXPECT_TRUE(catcher.Saw("index < alerts.Count()"));
    EXPECT_EQ(m_context.FindAlert(0), nullptr);
    EXPECT_TRUE(catcher.Saw("id"));
    CAlertTestListener absent;
    m_context.RemoveListener(&absent);
    EXPECT_TRUE(catcher.Saw("iterator.IsValid()"));
    m_context.Shutdown();
    // Forgets the messages caught so far, so that the last check speaks only for the calls made
    // after Shutdown.
    catcher.Clear();
    m_context.AddAlert(Alert::CAlertError(u"late"));
    m_context.Activate();
    EXPECT_TRUE(catcher.Saw("m_flags.TestBits(FLAG_IS_INITIALIZED)"));
    // Shows that the late alert was not kept, and gives TearDown an initialized context, without
    // which Deactivate and Shutdown would assert.
    m_context.Initialize();
    EXPECT_EQ(m_context.GetAlertCount(ALERT_GROUP_FEEDBACK), 0u);
}

// The leaving listener hears of the first alert only, while the other one hears of both: leaving
// must not make the broadcast skip a neighbour. It is off the list before it goes out of scope.
TEST_F(AlertContextTest, AListenerMayLeaveWhileItIsTold) {
    CAlertLeavingListener leaving(&m_context);
    m_context.AddListener(&leaving);
    m_context.AddAlert(Alert::CAlertLevel(2));
    m_context.AddAlert(Alert::CAlertLevel(3));
    EXPECT_EQ(leaving.added, 1);
    EXPECT_EQ(m_listener.events.size(), 2u);
}

// A controlled character with core stats of the profession at a level.
class AlertLevelTest : public AlertContextTest {
protected:
    // The order counts: the base initializes, the core stats are created, and only then does
    // Activate subscribe, since it looks for core stats at that moment.
    void SetUp() override {
        AlertContextTest::SetUp();
        m_coreStats = m_controlled.Get()->CreateCoreStats();
        m_context.Activate();
    }
    // "level N" for the banners, "prompt N" for the level prompts and the
    // unlocks' title ids, group by group.
    std::vector<std::string> Raised() {
        std::vector<std::string> raised;
        // Reads every alert of the banner group as a level, so tests that use this must not
        // announce voiced banners.
        for (uint32_t i = 0; i < m_context.GetAlertCount(ALERT_GROUP_BANNER); ++i)
            raised.push_back("level " + std::to_string(m_context.GetAlert(ALERT_GROUP_BANNER, i)->AsLevel()->GetLevel()));
        for (uint32_t i = 0; i < m_context.GetAlertCount(ALERT_GROUP_PROMPT); ++i) {
            const Alert::IAlert* prompt = m_context.GetAlert(ALERT_GROUP_PROMPT, i);
            raised.push_back(prompt->AsLevel() ? "prompt " + std::to_string(prompt->AsLevel()->GetLevel())
                                               : std::to_string(prompt->AsLevelUpUnlock()->GetTitleTextId()));
        }
        return raised;
    }

    // Destroyed after TearDown has run, so the context lets go of the character while it is still
    // alive.
    ChCliTest::CChCliTestControlled m_controlled;
    CharClient::CCoreStats* m_coreStats = nullptr;
};

// Warrior 3 to 6 crosses three unlocks. Engineer 1 to 3 crosses two but gets only 194433, as the
// second weapon, 194432, is skipped for that profession. 10 to 11 crosses none, and 6 to 5 is no
// rise and adds nothing.
TEST_F(AlertLevelTest, ARiseAddsTheLevelAndTheUnlocksOfTheLevelsCrossed) {
    struct Case {
        uint32_t profession;
        uint32_t from;
        uint32_t to;
        std::vector<std::string> expected;
    } cases[] = {
        {CHAR_PROFESSION_WARRIOR, 3, 6, {"level 6", "prompt 6", "194434", "194435", "194436"}},
        {CHAR_PROFESSION_WARRIOR, 1, 2, {"level 2", "prompt 2", "194432"}},
        {CHAR_PROFESSION_ENGINEER, 1, 3, {"level 3", "prompt 3", "194433"}},
        {CHAR_PROFESSION_VIROZUZORIDA, 1, 2, {"level 2", "prompt 2"}},
        {CHAR_PROFESSION_WARRIOR, 10, 11, {"level 11", "prompt 11"}},
        {CHAR_PROFESSION_WARRIOR, 6, 5, {}},
    };
    for (const Case& c : cases) {
        m_coreStats->SetProfession(c.profession);
        m_coreStats->SetLevel(c.from);
        // Reaching the starting level may itself raise alerts, which are dropped here. The context
        // stays subscribed, so the next SetLevel is still heard.
        m_context.Reset();
        m_coreStats->SetLevel(c.to);
        EXPECT_EQ(Raised(), c.expected) << c.profession << ": " << c.from << " to " << c.to;
    }
}

// With a second subscription the rise to level 2 could be reported twice, so the count of 1 shows
// that the repeated Activate was ignored.
TEST_F(AlertLevelTest, ListeningStartsOnceAndEndsWithDeactivate) {
    m_context.Activate();
    m_coreStats->SetLevel(2);
    EXPECT_EQ(m_context.GetAlertCount(ALERT_GROUP_BANNER), 1u);
    m_context.Deactivate();
    m_context.Deactivate();
    m_coreStats->SetLevel(3);
    // The banner from level 2 is still filed, because Deactivate keeps alerts; the rise to level 3
    // added none.
    EXPECT_EQ(m_context.GetAlertCount(ALERT_GROUP_BANNER), 1u);
}

TEST_F(AlertLevelTest, ANewControlledCharacterIsListenedToAndTheOldOneNoMore) {
    ChCliTest::CChCliTestAgent agent(2, CharClient::CHAR_KIND_MONSTER);
    CharClient::CCharacter* next = CharClientContext()->CreateCharacter(&agent);
    CharClient::CCoreStats* nextStats = next->CreateCoreStats();
    next->Finalize();
    // The context is already active, so the switch has to reach it through
    // OnControlledCharacterChanged.
    CharClientContext()->SetControlledCharacter(next);
    // A rise of the former character must leave the group empty; only then does the new one's rise
    // count.
    m_coreStats->SetLevel(4);
    EXPECT_EQ(m_context.GetAlertCount(ALERT_GROUP_BANNER), 0u);
    nextStats->SetLevel(8);
    EXPECT_EQ(Raised().front(), "level 8");
    // The character was made from an agent on this stack and is removed before the agent goes. The
    // fixture's character is then made the controlled one again for its own cleanup.
    CharClientContext()->RemoveCharacter(next);
    CharClientContext()->SetControlledCharacter(m_controlled.Get());
}

// An achievement content knows (data id 10) on a thread context of the
// test's own, and the context active.
class AlertAchievementTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_packs.Write(ContentTestCommonSource(
            "<ProgressDef Name='Kills' DataId='1' DataType='Counter' DisplayType='Combat' Lifetime='AccountPermanent'/>"
            "<AchievementDef Name='Hunter' DataId='10' Progress='Kills'/>"));
        // These are fatal checks: without the loaded achievement a missing alert would prove
        // nothing, so the test body is not run.
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        ASSERT_NE(CnContextGet()->GetAchievement(10), nullptr);
        m_context.Initialize();
        // The tests create and choose their players later, so those subscriptions come through
        // OnControlledPlayerChanged.
        m_context.Activate();
    }
    void TearDown() override {
        m_context.Deactivate();
        m_context.Shutdown();
    }
    static CharClient::CPlayer* CreatePlayer(uint32_t playerId) {
        // Only the first byte is set and the rest are zero, which is enough to keep the small ids
        // used here apart.
        const uint8_t guid[16] = {uint8_t(playerId)};
        return CharClientContext()->CreatePlayer(playerId, u"Alda", guid);
    }
    // The achievement ids of the reward group, in order.
    std::vector<uint32_t> Achievements() {
        std::vector<uint32_t> ids;
        for (uint32_t i = 0; i < m_context.GetAlertCount(ALERT_GROUP_REWARD); ++i) {
            const Alert::IAlert* alert = m_context.GetAlert(ALERT_GROUP_REWARD, i);
            EXPECT_EQ(alert->GetType(), uint32_t(ALERT_TYPE_ACHIEVEMENT_GENERIC));
            const Alert::IAlertAchievementGeneric* achievement = alert->AsAchievementGeneric();
            // An alert of another kind counts as id 0, so the comparison with the expected ids
            // fails instead of the test crashing on a null view.
            ids.push_back(achievement ? achievement->GetAchievementId() : 0);
        }
        return ids;
    }
    // Whether the player's manager reporting achievement 10 done raises an
    // alert (the group is emptied again).
    bool Raises(CharClient::CPlayer* player) {
        // The manager must accept the report even where no alert is expected; otherwise a false
        // answer would not show that the context had stopped listening.
        EXPECT_TRUE(player->GetAchievementMgr()->SetDone(10, 0));
        const bool raised = Achievements() == std::vector<uint32_t>{10};
        // Empties the group but keeps the subscription, so calls in a row do not affect each
        // other.
        m_context.Reset();
        return raised;
    }

    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    Alert::CContext m_context;
};

TEST_F(AlertAchievementTest, AnAchievementContentKnowsRaisesOneAlertOfItsId) {
    // Id 99 is not in the loaded content, so the handler drops it without an alert.
    struct Case {
        uint32_t achievementId;
        std::vector<uint32_t> expected;
    } cases[] = {{10, {10}}, {99, {}}};
    for (const Case& c : cases) {
        m_context.OnAchievementDone(c.achievementId);
        EXPECT_EQ(Achievements(), c.expected) << c.achievementId;
        m_context.Reset();
    }
    const Alert::CAlertAchievementGeneric alert(10);
    // The reference members bind to temporaries in a braced aggregate, which keeps the temporaries
    // alive as long as the array.
    struct Compare {
        const Alert::IAlert& other;
        bool same;
    } compares[] = {{Alert::CAlertAchievementGeneric(10), true},
                    {Alert::CAlertAchievementGeneric(11), false},
                    {Alert::CAlertLevel(10), false}};
    for (const Compare& c : compares)
        EXPECT_EQ(alert.IsSameAs(c.other), c.same) << c.other.GetType();
    EXPECT_EQ(alert.AsError(), nullptr);
    EXPECT_EQ(Alert::CAlertLevel(10).AsAchievementGeneric(), nullptr);
}

// Goes through each way a player stops being followed: another one is chosen, the context is
// deactivated, the player is destroyed, or none is controlled any more.
TEST_F(AlertAchievementTest, TheAlertsFollowTheControlledPlayersAchievements) {
    CharClient::CContext* characters = CharClientContext();
    CharClient::CPlayer* first = CreatePlayer(3);
    CharClient::CPlayer* second = CreatePlayer(4);
    characters->SetControlledPlayer(first);
    EXPECT_TRUE(Raises(first));
    characters->SetControlledPlayer(second);
    EXPECT_FALSE(Raises(first));
    EXPECT_TRUE(Raises(second));
    m_context.Deactivate();
    EXPECT_FALSE(Raises(second));
    // Activate asks the character context for the controlled player again, so the second one is
    // followed without being chosen anew.
    m_context.Activate();
    EXPECT_TRUE(Raises(second));
    // The controlled player goes: its manager, which asserts on listeners
    // left behind, is let go first; the next controlled one is followed.
    {
        CAssertCatcher catcher;
        characters->DestroyPlayer(second);
        EXPECT_EQ(catcher.Count(), 0u);
    }
    characters->SetControlledPlayer(first);
    EXPECT_TRUE(Raises(first));
    // With null the old player is still unsubscribed, and there is no new one to join.
    characters->SetControlledPlayer(nullptr);
    EXPECT_FALSE(Raises(first));
    characters->DestroyPlayer(first);
}

}  // namespace

// The unlock's body names the keys the player's key map binds to its two
// game keys; without the first no key is named (the second alone never
// stands in the first one's place).
class AlertLevelUpUnlockTest : public CTestPropContext {};

TEST_F(AlertLevelUpUnlockTest, TheBodyNamesTheKeysBoundToItsGameKeys) {
    // The key remap is shared state outside the test, so it is saved here and put back at the end.
    // The loop uses only EXPECT checks, which do not return early, so the restore is reached.
    uint32_t saved[FRAME_KEYS];
    FrameGetKeyRemap(FRAME_KEYS, saved);
    // Builds the expected text from the same key names the alert uses, so the test does not depend
    // on their wording.
    const auto name = [](uint32_t key) { return "[" + ErrorTestRender(ConstKeyGetName(key)) + "]"; };
    struct Case {
        const char* name;
        uint32_t bound0;  // the key bound to game key 157, FRAME_KEYS for none
        uint32_t bound1;  // the key bound to game key 145
        uint32_t key1;
        std::string expected;
    } cases[] = {
        {"both bound", 20, 30, 145, "194437(s1=" + name(20) + ",s2=" + name(30) + ")"},
        {"only the first bound", 20, FRAME_KEYS, 145, "194437(s1=" + name(20) + ")"},
        {"one game key", 20, 30, Alert::ALERT_KEY_NONE, "194437(s1=" + name(20) + ")"},
        {"only the second bound", FRAME_KEYS, 30, 145, "194437"},
        {"none bound", FRAME_KEYS, FRAME_KEYS, 145, "194437"},
    };
    for (const Case& c : cases) {
        uint32_t table[FRAME_KEYS];
        // Other keys map to themselves. FRAME_KEYS as a bound key equals no index in this loop, so
        // that game key gets no entry.
        for (uint32_t key = 0; key < FRAME_KEYS; ++key)
            table[key] = key == c.bound0 ? 157u : key == c.bound1 ? 145u : key;
        FrameSetKeyRemap(FRAME_KEYS, table);
        // Passes the texts of the second-weapon row; the last argument alone decides whether a
        // second key is asked for.
        const Alert::CAlertLevelUpUnlock unlock(194432, 194437, 157, c.key1);
        EXPECT_EQ(ErrorTestRender(unlock.GetBodyText()), c.expected) << c.name;
    }
    FrameSetKeyRemap(FRAME_KEYS, saved);
}

// The run's first alert is found and removed like any other: no alert
// carries the id 0 that the look-ups read as none. Run in a fresh
// process, where no alert was made before.
TEST(AlertFirstOfTheRunChild, DISABLED_IsFoundAndRemoved) {
    // Uses no fixture, since nothing may make an alert before the one tested here.
    Alert::CContext context;
    context.Initialize();
    context.AddAlert(Alert::CAlertError(u"first"));
    const uint32_t id = context.GetAlert(ALERT_GROUP_FEEDBACK, 0)->GetId();
    // FindAlert asserts on 0, and AddVoicedBanner takes 0 to mean that nothing is to be replaced.
    EXPECT_NE(id, 0u);
    EXPECT_NE(context.FindAlert(id), nullptr);
    context.RemoveAlert(id);
    context.Advance(0);
    EXPECT_EQ(context.GetAlertCount(ALERT_GROUP_FEEDBACK), 0u);
    // The group is empty already, but the context is still shut down in the regular way before its
    // destructor runs.
    context.Shutdown();
}

// Other tests in this process may have used up the first id, so the check runs in a child process.
// The DISABLED_ prefix keeps an ordinary run from picking the child up by itself.
TEST(AlertFirstOfTheRunTest, IsFoundAndRemoved) {
    EXPECT_EQ(TestRunChildTest("AlertFirstOfTheRunChild.DISABLED_IsFoundAndRemoved"), 0);
}
