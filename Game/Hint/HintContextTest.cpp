/*
 * Drives a hint context through character events, direct calls and advanced time, then checks what
 * a recording listener heard, which account bits are set and which requests went out. The base
 * fixture provides m_context after a restart with a controlled player. Taking the listener's
 * record empties it, so tests do that first where only their own steps should count. Where a
 * stopped context without kinds is needed, a test builds a second one, fresh, beside the
 * fixture's.
 */
#include "Game/Hint/HintContext.h"

#include "Game/Content/ContentClasses.h"
#include "Game/Hint/HintKindTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

namespace {

using namespace HintClient;

// Adds two lookups to the base fixture: the journal's walk, reduced to hint indices, and the
// content's current definition for an index.
class HintContextTest : public CHintKindTestBase {
protected:
    // The definitions the journal walks for a category, by hint index.
    std::vector<uint32_t> Walk(int32_t category) {
        std::vector<uint32_t> indices;
        uint32_t iterator = 0;
        while (const Content::IHintDef* def = m_context->FindNextHint(category, &iterator))
            indices.push_back(def->GetDataId());
        // Each walk also checks that the failed last call left the position at the end of the
        // list, whatever the category.
        EXPECT_EQ(iterator, m_context->GetHintDefCount());
        return indices;
    }
    const Content::IHintDef* Def(uint32_t index) {
        // Looks the definition up anew at each call, so after a reload it gives the new content's
        // object and not a remembered one.
        return static_cast<const Content::IHintDef*>(CnContextGet()->FindByDataId(HINT_CONTENT_TYPE, index));
    }
};

TEST_F(HintContextTest, TheFirstRestartRunsTheContextAndMakesTheKinds) {
    // No player or character event comes while it lives, so it never restarts: it stays stopped
    // and has no kinds.
    HintClient::CContext fresh;
    EXPECT_EQ(fresh.GetState(), HINT_STATE_STOPPED);
    EXPECT_EQ(fresh.GetHint(HINT_KIND_MOVEMENT), nullptr);
    EXPECT_EQ(m_context->GetState(), HINT_STATE_RUNNING);
    ASSERT_NE(Kind(HINT_KIND_MOVEMENT), nullptr);
    ASSERT_NE(Kind(HINT_KIND_MOVEMENT)->GetDef(), nullptr);
    EXPECT_EQ(Kind(HINT_KIND_MOVEMENT)->GetDef()->GetDataId(), HintTestIndex(HINT_KIND_MOVEMENT));
    // A second restart keeps the objects and their definitions once.
    CHintKind* movement = Kind(HINT_KIND_MOVEMENT);
    // The count shows that a restart empties the list before filling it: the suite's 17
    // definitions would otherwise become 34.
    const uint32_t defs = m_context->GetHintDefCount();
    m_context->OnHintRecordCleared();
    EXPECT_EQ(Kind(HINT_KIND_MOVEMENT), movement);
    EXPECT_EQ(m_context->GetHintDefCount(), defs);
}

TEST_F(HintContextTest, TheJournalWalksTheDefinitionsInCreationOrder) {
    const auto index = [](EHintKind kind) { return HintTestIndex(kind); };
    // The order is that of EHintKind, so a kind inserted there moves its place here too. A kind
    // left out, such as HINT_KIND_LOOT, added no definition at the restart.
    EXPECT_EQ(Walk(HINT_CATEGORY_ALL),
              (std::vector<uint32_t>{index(HINT_KIND_ADRENALINE), index(HINT_KIND_ATTUNEMENT), index(HINT_KIND_BUNDLES),
                                     index(HINT_KIND_DEATH),
                                     index(HINT_KIND_DOWNED), index(HINT_KIND_HEAL), index(HINT_KIND_HOLD_SKILLS),
                                     index(HINT_KIND_JUMPING),
                                     index(HINT_KIND_LIFE_FORCE), index(HINT_KIND_MOVEMENT),
                                     index(HINT_KIND_SKILL_SWITCH), index(HINT_KIND_SKILLS),
                                     index(HINT_KIND_SKILL_UNLOCKING), index(HINT_KIND_UNDERWATER),
                                     index(HINT_KIND_WEAPON_SKILLS), index(HINT_KIND_WEAPON_SLOT), index(HINT_KIND_WEAPON_SWAP)}));
    // Category 2 is the movement lessons'.
    EXPECT_EQ(Walk(2), (std::vector<uint32_t>{index(HINT_KIND_JUMPING), index(HINT_KIND_MOVEMENT),
                                              index(HINT_KIND_UNDERWATER)}));
    // No listed definition has category 5, so the walk passes over them all and returns nothing.
    EXPECT_EQ(Walk(5), std::vector<uint32_t>{});
    // A position beyond the list is not an error: it gives null and is pulled back to the count.
    uint32_t past = 1000;
    EXPECT_EQ(m_context->FindNextHint(HINT_CATEGORY_ALL, &past), nullptr);
    EXPECT_EQ(past, m_context->GetHintDefCount());
}

TEST_F(HintContextTest, TheCategoryNotifiesOnlyOnAChangeOrASearch) {
    const Content::IHintDef* movement = Def(HintTestIndex(HINT_KIND_MOVEMENT));
    m_listener.Take();
    // The steps run in order, each from the state the one before left. "Category" carries the
    // previous category, not the new one. In the last step the first "Selection" comes from
    // selecting movement, the second from SetCategory clearing it, and -1 is the search category
    // being replaced by itself.
    const struct {
        const char* title;
        int32_t category;
        bool selectFirst;
        std::vector<std::string> heard;
        const Content::IHintDef* selectedAfter;
    } steps[] = {
        {"the current category", HINT_CATEGORY_ALL, true, {"Selection"}, movement},
        {"a new category clears the selection first", 2, false, {"Selection", "Category 9"}, nullptr},
        {"the same category again", 2, false, {}, nullptr},
        {"the search results", HINT_CATEGORY_SEARCH, false, {"Category 2"}, nullptr},
        {"the search results again still notify", HINT_CATEGORY_SEARCH, true, {"Selection", "Selection", "Category -1"},
         nullptr},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.title);
        if (step.selectFirst)
            m_context->SetSelectedHint(movement);
        m_context->SetCategory(step.category);
        EXPECT_EQ(m_listener.Take(), step.heard);
        EXPECT_EQ(m_context->GetCategory(), step.category);
        EXPECT_EQ(m_context->GetSelectedHint(), step.selectedAfter);
    }
    // The selection is already null, so setting null again tells nobody.
    m_context->SetSelectedHint(nullptr);
    EXPECT_EQ(m_listener.Take(), std::vector<std::string>{});
}

TEST_F(HintContextTest, ASearchKeepsItsTextAndSelectsTheSearchResults) {
    EXPECT_EQ(m_context->GetSearchText(), nullptr);
    m_listener.Take();
    m_context->SetSearchText(u"jump");
    // Made a string so that the characters are compared and not the pointers; the text must not be
    // null here.
    EXPECT_EQ(std::u16string(m_context->GetSearchText()), u"jump");
    EXPECT_EQ(m_context->GetCategory(), HINT_CATEGORY_SEARCH);
    // An empty text is still a search: the category stays, the listeners hear it, and only the
    // getter turns it into null.
    m_context->SetSearchText(u"");
    EXPECT_EQ(m_context->GetSearchText(), nullptr);
    // One notice per SetSearchText call, the second with -1 because the category was already the
    // search. There is no "Selection", as nothing was selected.
    EXPECT_EQ(m_listener.Take(), (std::vector<std::string>{"Category 9", "Category -1"}));
}

TEST_F(HintContextTest, ClosingMarksDoneUnlessOnlyDismissed) {
    const uint32_t downed = HintTestIndex(HINT_KIND_DOWNED);
    m_listener.Take();
    CLogCatcher log;
    // Dismissed first, while the bit is still clear, so that a mark made by mistake would show in
    // the next check.
    m_context->CloseHint(downed, true);
    EXPECT_FALSE(m_context->IsHintDone(downed));
    m_context->CompleteHint(downed);
    EXPECT_TRUE(m_context->IsHintDone(downed));
    // Read from the account directly, to show that the bit is stored there and not only reported
    // by the context.
    EXPECT_TRUE(Account()->IsFlagASet(downed));
    EXPECT_EQ(m_listener.Take(), (std::vector<std::string>{Closed(HINT_KIND_DOWNED, true), Closed(HINT_KIND_DOWNED, false)}));
    // Exactly one line for two closes: the dismissal never reached MarkHintDone.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_DEBUG), std::vector<std::u16string>{u"Hint: hint 5 done"});
    EXPECT_EQ(m_accountRequests.options, std::vector<uint32_t>{downed}) << "the server hears it once";
}

// Only the low byte of the index would travel: a larger index is refused
// rather than marking another hint done.
TEST_F(HintContextTest, AnIndexPastTheMarkableOnesIsRefused) {
    CLogCatcher log;
    // The index is 300, whose low byte is 300 - 256 = 44; bit 44 must stay clear as well as bit
    // 300.
    m_context->MarkHintDone(HINT_TEST_FAR);
    EXPECT_FALSE(Account()->IsFlagASet(HINT_TEST_FAR));
    EXPECT_FALSE(Account()->IsFlagASet(HINT_TEST_FAR & 0xFF));
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Error: hint: hint 300 cannot be marked done (indices 0 to 255)"));
    EXPECT_TRUE(m_accountRequests.options.empty());
    // The limit itself is still accepted: 255 is marked and sent, and it is the only request in
    // the list.
    m_context->MarkHintDone(HINT_INDEX_MARKABLE_MAX);
    EXPECT_TRUE(Account()->IsFlagASet(HINT_INDEX_MARKABLE_MAX));
    EXPECT_EQ(m_accountRequests.options, std::vector<uint32_t>{HINT_INDEX_MARKABLE_MAX});
}

TEST_F(HintContextTest, NothingIsMarkedWhileStoppedOrWithoutAPlayer) {
    HintClient::CContext fresh;
    // The controlled player is still there, so the stopped state alone refuses this one.
    fresh.MarkHintDone(8);
    EXPECT_FALSE(Account()->IsFlagASet(8));
    EXPECT_TRUE(m_accountRequests.options.empty());
    CharClientContext()->SetControlledPlayer(nullptr);
    EXPECT_FALSE(m_context->IsHintDone(8));
    // The fixture's context is running, so here the missing player is what refuses the mark.
    m_context->MarkHintDone(8);
    CharClientContext()->SetControlledPlayer(m_player->Character()->GetPlayer());
    // IsHintDone answered false above merely for want of a player, so the bit is read from the
    // account itself.
    EXPECT_FALSE(Account()->IsFlagASet(8));
}

TEST_F(HintContextTest, AvailabilityFollowsLevelProfessionAndPrerequisites) {
    EXPECT_TRUE(m_context->IsHintAvailable(HintTestIndex(HINT_KIND_MOVEMENT)));
    EXPECT_FALSE(m_context->IsHintAvailable(HINT_TEST_LEVELED)) << "level 5 of 10";
    // Exactly the required level, which already passes.
    Character()->GetCoreStats()->SetLevel(10);
    EXPECT_TRUE(m_context->IsHintAvailable(HINT_TEST_LEVELED));
    EXPECT_FALSE(m_context->IsHintAvailable(HINT_TEST_THIEVES)) << "a warrior";
    EXPECT_FALSE(m_context->IsHintAvailable(HINT_TEST_AFTER_MOVEMENT));
    // Sets the done bit that the prerequisite check reads; nothing needs a restart for the next
    // answer to change.
    m_context->CompleteHint(HintTestIndex(HINT_KIND_MOVEMENT));
    EXPECT_TRUE(m_context->IsHintAvailable(HINT_TEST_AFTER_MOVEMENT));
    EXPECT_FALSE(m_context->IsHintAvailable(999)) << "no definition";
    // Without a controlled character the level and profession pass.
    CharClientContext()->SetControlledCharacter(nullptr);
    // Lowered so that the level 10 hint can pass only through the missing character; at level 10
    // it would pass anyway.
    Character()->GetCoreStats()->SetLevel(1);
    EXPECT_TRUE(m_context->IsHintAvailable(HINT_TEST_THIEVES));
    EXPECT_TRUE(m_context->IsHintAvailable(HINT_TEST_LEVELED));
    CharClientContext()->SetControlledCharacter(Character());
}

TEST_F(HintContextTest, PauseAndResumeMoveOnlyBetweenRunningAndPaused) {
    // Neither call may move a stopped context, or Resume could set one running that has no kinds.
    HintClient::CContext fresh;
    fresh.Pause();
    EXPECT_EQ(fresh.GetState(), HINT_STATE_STOPPED);
    fresh.Resume();
    EXPECT_EQ(fresh.GetState(), HINT_STATE_STOPPED);
    m_context->Pause();
    EXPECT_TRUE(m_context->IsPaused());
    // A second pause is no toggle.
    m_context->Pause();
    EXPECT_EQ(m_context->GetState(), HINT_STATE_PAUSED);
    m_context->Resume();
    EXPECT_EQ(m_context->GetState(), HINT_STATE_RUNNING);
    EXPECT_FALSE(m_context->IsPaused());
}

// Every lesson can show again once the server cleared the record.
TEST_F(HintContextTest, AClearedRecordRestartsTheDoneHints) {
    const CharClient::CharacterLifeEvent downed = {};
    m_context->CompleteHint(HintTestIndex(HINT_KIND_DOWNED));
    // Restarts the kinds with the bit set, so the downed kind starts on a hint that is already
    // done.
    m_context->OnHintRecordReceived();
    m_listener.Take();
    Character()->Notify(&CharClient::ICharacterNotify::OnDowned, downed);
    // The same event and wait bring the hint up at the end of the test, so the silence here comes
    // from the done bit and not from too short a wait.
    Advance(2000);
    EXPECT_EQ(m_listener.Take(), std::vector<std::string>{});
    // Clears only the account's bits; the kinds take notice at the restart that the next call
    // makes.
    Account()->ClearFlagsA();
    m_context->OnHintRecordCleared();
    Character()->Notify(&CharClient::ICharacterNotify::OnDowned, downed);
    Advance(2000);
    EXPECT_EQ(m_listener.Take(), std::vector<std::string>{Show(HINT_KIND_DOWNED)});
}

TEST_F(HintContextTest, ShownHintsAndTheServersRequestReachTheListeners) {
    m_listener.Take();
    // ShowHint passes the index on without looking up a definition, so any number will do.
    m_context->ShowHint(77);
    m_context->RemoveNotify(&m_listener);
    // Removing a listener that has already left has no effect.
    m_context->RemoveNotify(&m_listener);
    m_context->ShowHint(78);
    m_context->AddNotify(&m_listener);
    // Added twice but listed once, so 79 is heard a single time; 78 fell while it was out of the
    // list.
    m_context->AddNotify(&m_listener);
    m_context->ShowHint(79);
    EXPECT_EQ(m_listener.Take(), (std::vector<std::string>{"Show 77", "Show 79"}));
}

// A context without its kinds' objects passes the widgets' notices to
// nobody.
TEST_F(HintContextTest, NoticesWithoutTheirKindDoNothing) {
    HintClient::CContext fresh;
    fresh.OnMailDialogOpened();
    fresh.OnWaypointTravelConfirmed();
    fresh.OnStoryEntryHover(true);
    fresh.OnWvwScoreTimerVisible(true);
    fresh.OnWvwScoreTimerUsed();
    fresh.OnWvwSupplyCounterShown();
    fresh.OnWeaponSetsShown();
    fresh.AddFrameTime(1.0f);
    fresh.OnPointerUpdate();
    fresh.Reset();
    // None of these calls may start a context; that is left to a restart.
    EXPECT_EQ(fresh.GetState(), HINT_STATE_STOPPED);
}

TEST_F(HintContextTest, ItsEndTellsTheListenersWhichLeave) {
    CAssertCatcher asserts;
    // Destroys the fixture's own context, so the teardown finds m_context null. The listener
    // leaves during OnHintContextDestroyed, which keeps the destructor's assertion quiet.
    m_context.reset();
    EXPECT_FALSE(asserts.Saw("m_notifier.IsEmpty()"));
    EXPECT_EQ(m_listener.Take(), std::vector<std::string>{"Destroyed"});
}

TEST_F(HintContextTest, AListenerThatStaysIsReported) {
    // Declared before the inner block, as the destructor still calls the listener when that block
    // ends.
    CHintTestListener staying;
    CAssertCatcher asserts;
    {
        HintClient::CContext fresh;
        fresh.AddNotify(&staying);
    }
    EXPECT_TRUE(asserts.Saw("m_notifier.IsEmpty()"));
    EXPECT_EQ(staying.Take(), std::vector<std::string>{"Destroyed"});
}

TEST_F(HintContextTest, TheSlotsContextIsTheGettersUnlessATestSetsOne) {
    CContentTestThreadContext thread;
    // The first call makes the slot's context; the later ones must find the same object.
    HintClient::IContext* own = HintContextGet();
    EXPECT_EQ(own, static_cast<HintClient::IContext*>(HintContextOwn()));
    HintContextSet(m_context.get());
    EXPECT_EQ(HintContextGet(), m_context.get());
    // Must be undone before the fixture's context goes, since the setter only keeps the pointer.
    // The slot's context was kept meanwhile, so the same one comes back.
    HintContextSet(nullptr);
    EXPECT_EQ(HintContextGet(), own);
}

// The content loaded again: the kinds and the journal take its definitions
// at the next restart, and no event before it reads the released ones.
TEST_F(HintContextTest, AContentLoadedAgainIsReadAtTheNextRestart) {
    const CharClient::CharacterLifeEvent downed = {};
    ContentDataRelease();
    ASSERT_TRUE(ContentLoadContent(0, nullptr));
    m_listener.Take();
    // No restart has run since the load, so the kind must show its hint from what it kept, without
    // touching its old definition.
    Character()->Notify(&CharClient::ICharacterNotify::OnDowned, downed);
    Advance(2000);
    EXPECT_EQ(m_listener.Take(), std::vector<std::string>{Show(HINT_KIND_DOWNED)});
    m_context->OnHintRecordReceived();
    EXPECT_EQ(Kind(HINT_KIND_DOWNED)->GetDef(), Def(HintTestIndex(HINT_KIND_DOWNED)));
    // The journal's list held pointers into the released content until the restart, so it is
    // walked only now.
    uint32_t iterator = 0;
    EXPECT_EQ(m_context->FindNextHint(HINT_CATEGORY_ALL, &iterator), Def(HintTestIndex(HINT_KIND_ADRENALINE)));
}

// At the character select screen nothing is taught: without a controlled
// player every kind stops.
TEST_F(HintContextTest, WithoutAControlledPlayerTheKindsStop) {
    // Kept to put the same player back later, since the context forgets it once null is set.
    CharClient::CPlayer* player = CharClientContext()->GetControlledPlayer();
    m_listener.Take();
    CharClientContext()->SetControlledPlayer(nullptr);
    EXPECT_EQ(m_context->GetHintDefCount(), 0u);
    // One such wait is enough for the movement hint once the player is back, as the end shows. Two
    // silent ones here therefore mean that its timer was cancelled.
    Advance(120000);
    Advance(120000);
    EXPECT_EQ(m_listener.Take(), std::vector<std::string>{});
    CharClientContext()->SetControlledPlayer(player);
    EXPECT_NE(m_context->GetHintDefCount(), 0u);
    Advance(120000);
    EXPECT_EQ(m_listener.Take(), std::vector<std::string>{Show(HINT_KIND_MOVEMENT)});
}

// The content lacks the healing lesson.
class HintContextMissingTest : public CHintKindTestBase {
public:
    static void SetUpTestSuite() {
        std::string hints = HintTestContent();
        // Must rebuild the definition's text exactly as HintTestContent has it: if find fails,
        // erase throws out_of_range and the suite does not start.
        const std::string healing = HintTestDef("Healing", HINT_KIND_HEAL, "Skills");
        hints.erase(hints.find(healing), healing.size());
        LoadSuite(hints);
    }
};

TEST_F(HintContextMissingTest, AKindWithoutItsDefinitionStaysIdleAndOutOfTheJournal) {
    // The object is still made; only its definition is null, and that keeps it out of m_defs.
    ASSERT_NE(Kind(HINT_KIND_HEAL), nullptr);
    EXPECT_EQ(Kind(HINT_KIND_HEAL)->GetDef(), nullptr);
    // The cast goes across from the kind to its character listener base; an idle kind must not
    // have joined that list.
    EXPECT_FALSE(Character()->HasNotify(dynamic_cast<CharClient::ICharacterNotify*>(Kind(HINT_KIND_HEAL))));
    uint32_t iterator = 0;
    while (const Content::IHintDef* def = m_context->FindNextHint(HINT_CATEGORY_ALL, &iterator))
        EXPECT_NE(def->GetDataId(), HintTestIndex(HINT_KIND_HEAL));
    // One missing definition leaves the other kinds as they were.
    EXPECT_NE(Kind(HINT_KIND_DOWNED)->GetDef(), nullptr);
}

}  // namespace
