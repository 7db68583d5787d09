// The world lessons over the thread's hint context: mail (a parcel with a
// content definition, learned by opening the mail dialog), looting (the
// fourth has-loot notice, learned by the player's own loot) and dynamic
// events (a minute of an active event, then the objectives lesson).

#include "Game/Content/ContentClasses.h"
#include "Game/Hint/HintWorldTestUtil.h"
#include "Core/Common/Prop.h"
#include "Core/Common/PropSlots.h"
#include "Game/Loot/Cli/LootCliContext.h"
#include "Game/Mail/Cli/MailCliContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace {

using namespace HintWorldTest;

// A parcel that only has an id and, when the test gives one, a content
// definition.
class CHintMailTestParcel final : public MailClient::IParcel {
public:
    // The definition is borrowed and has to outlive the parcel; null makes a parcel that the mail
    // lesson ignores.
    CHintMailTestParcel(uint32_t id, const Content::IMailDef* def) : m_id(id), m_def(def) {}
    uint32_t GetCoins() const override { return 0; }
    uint32_t GetSecondAmount() const override { return 0; }
    const MailClient::MailItem* GetItem(uint32_t) const override { return nullptr; }
    uint32_t GetItemId(uint32_t) const override { return 0; }
    const MailClient::MailItem* GetItemById(uint32_t) const override { return nullptr; }
    uint32_t GetItemCount() const override { return 0; }
    const char16_t* GetBodyRaw() const override { return u""; }
    const char16_t* GetBody() const override { return u""; }
    uint32_t GetId() const override { return m_id; }
    const Content::IMailDef* GetTemplate() const override { return m_def; }
    const char16_t* GetSenderRaw() const override { return u""; }
    const char16_t* GetSender() const override { return u""; }
    const char16_t* GetSubjectRaw() const override { return u""; }
    const char16_t* GetSubject() const override { return u""; }
    bool IsCod() const override { return false; }
    void GetFlags(uint32_t* out) const override { *out = 0; }
    uint32_t GetValue() const override { return 0; }
    uint32_t GetSkuId() const override { return 0; }
    bool IsRead() const override { return false; }
    void MarkRead() override {}
    uint32_t Delete() override { return 0; }
    uint32_t Request96() override { return 0; }
    uint32_t TakeCoins() override { return 0; }
    uint32_t TakeSecondAmount() override { return 0; }
    uint32_t TakeItem(uint32_t) override { return 0; }
    uint32_t PayCod() override { return 0; }
    uint32_t ReturnToSender() override { return 0; }

private:
    uint32_t m_id;
    const Content::IMailDef* m_def;
};

// The thread's mailbox while it lives: the parcels the test adds.
class CHintMailTestBox final : public MailClient::IContext {
public:
    // The constructor puts the box in the thread's slot and the destructor empties that slot, so a
    // test holds one box at a time.
    CHintMailTestBox() { MailCliContextSet(this); }
    ~CHintMailTestBox() override { MailCliContextSet(nullptr); }
    // A copy would empty the thread's slot when it was destroyed, while the first box was still in
    // use.
    CHintMailTestBox(const CHintMailTestBox&) = delete;
    CHintMailTestBox& operator=(const CHintMailTestBox&) = delete;

    MailClient::IParcel* GetParcel(uint32_t index) override {
        return index < m_parcels.size() ? m_parcels[index].get() : nullptr;
    }
    MailClient::IParcel* FindParcel(uint32_t) override { return nullptr; }
    uint32_t GetParcelCount() const override { return uint32_t(m_parcels.size()); }
    int32_t IndexOfParcel(uint32_t) const override { return -1; }
    bool CanSellItem(const ItemClient::IItem*) const override { return false; }
    MailClient::MailSendRefusal CheckMailItem(const ItemClient::IItem*) const override {
        return MailClient::MAIL_SEND_NO_ITEM;
    }
    const MailClient::MailItem* GetPickupItem(uint32_t) const override { return nullptr; }
    uint32_t GetPickupItemId(uint32_t) const override { return 0; }
    uint32_t GetPickupCoins() const override { return 0; }
    uint32_t GetPickupItemCount() const override { return 0; }
    void RequestPickup() override {}
    void Shutdown() override {
        // The loop runs over a copy of the list because a listener may remove itself while it
        // handles the reset. The parcels are freed only after every listener has been told.
        for (MailClient::IContextNotify* notify : std::vector(m_notify))
            notify->OnMailReset();
        m_parcels.clear();
    }
    uint32_t DeleteParcel(uint32_t) override { return 0; }
    uint32_t SendMail(const MailClient::MailSendRecord&, MailClient::MailSendRefusal*) override { return 0; }
    bool SellItem(const ItemClient::IItem*, uint32_t, uint32_t, uint32_t* requestId) override {
        *requestId = 0;
        return false;
    }
    void AddNotify(MailClient::IContextNotify* notify) override {
        // A listener that registers twice is kept once, so it hears each event once and
        // Listeners() counts distinct listeners.
        if (std::find(m_notify.begin(), m_notify.end(), notify) == m_notify.end())
            m_notify.push_back(notify);
    }
    void RemoveNotify(MailClient::IContextNotify* notify) override { std::erase(m_notify, notify); }

    // A parcel listed last; the listeners hear of it.
    void Add(const Content::IMailDef* def) {
        // The size is read before the parcel goes in, so the first parcel gets id 1 and the second
        // id 2. Shutdown empties the list, after which the ids start at 1 again.
        m_parcels.push_back(std::make_unique<CHintMailTestParcel>(uint32_t(m_parcels.size()) + 1, def));
        // This pointer stays good when the vector grows, because the vector moves the owning
        // pointers and not the parcels.
        MailClient::IParcel* parcel = m_parcels.back().get();
        for (MailClient::IContextNotify* notify : std::vector(m_notify))
            notify->OnParcelAdded(parcel);
    }
    size_t Listeners() const { return m_notify.size(); }

private:
    std::vector<std::unique_ptr<CHintMailTestParcel>> m_parcels;
    // Borrowed pointers: each listener has to remove itself before it is destroyed.
    std::vector<MailClient::IContextNotify*> m_notify;
};

// The thread's loot client while it lives; the test tells its listeners.
class CHintLootTestContext final : public LootClient::IContext {
public:
    CHintLootTestContext() { LootCliContextSet(this); }
    ~CHintLootTestContext() { LootCliContextSet(nullptr); }
    CHintLootTestContext(const CHintLootTestContext&) = delete;
    CHintLootTestContext& operator=(const CHintLootTestContext&) = delete;

    void AddNotify(LootClient::IContextNotify* notify) override {
        if (std::find(m_notify.begin(), m_notify.end(), notify) == m_notify.end())
            m_notify.push_back(notify);
    }
    void RemoveNotify(LootClient::IContextNotify* notify) override { std::erase(m_notify, notify); }
    // Calls the event for each listener in a copy of the list, so a lesson that completes and
    // leaves during the call does not disturb the loop.
    template <class F>
    void Tell(F event) {
        for (LootClient::IContextNotify* notify : std::vector(m_notify))
            event(notify);
    }
    // The lootable is passed as null, so a listener has only the value to go by: 1 stands for loot
    // present, 0 for none.
    void HasLoot(uint32_t value) {
        Tell([value](LootClient::IContextNotify* notify) { notify->OnLootableHasLootChanged(nullptr, value); });
    }
    size_t Listeners() const { return m_notify.size(); }

private:
    std::vector<LootClient::IContextNotify*> m_notify;
};

// The test framework calls TearDown before it destroys the fixture's members, so StopKinds lets
// the lessons leave the mailbox, the loot client and the event context while these still exist.
// The mail definition is declared before the mailbox and therefore outlives the parcels that point
// to it.
class HintWorldTest : public CHintWorldTest {
protected:
    Content::CMailDef m_mailDef{};
    CHintMailTestBox m_mail;
    CHintLootTestContext m_loot;
    CHintWorldTestEvents m_events;
};

TEST_F(HintWorldTest, AParcelWithAContentDefinitionShowsTheMailLessonAfterFourSeconds) {
    Control();
    m_mail.Add(nullptr);
    // Ten seconds is well past the four-second wait, so silence here means that the parcel armed
    // no timer, not that it is still running.
    Advance(10000);
    EXPECT_EQ(Take(HINT_WORLD_TEST_MAIL), HintWorldTestLines{}) << "a parcel without definition";
    m_mail.Add(&m_mailDef);
    // The two steps pin the wait from both sides: nothing at 3999 ms, the hint at 4000 ms.
    Advance(3999);
    EXPECT_EQ(Take(HINT_WORLD_TEST_MAIL), HintWorldTestLines{});
    Advance(1);
    EXPECT_EQ(Take(HINT_WORLD_TEST_MAIL), HintWorldTestLines{"Show 14"});
}

TEST_F(HintWorldTest, TheMailLessonWaitsTenSecondsAtATimeInCombat) {
    Control();
    // Flag 5 is what the lesson reads as being in combat.
    m_character->UpdateFlag5(1);
    m_mail.Add(&m_mailDef);
    // The first wait ends at 4000 ms in combat and a new one of 10000 ms begins. At 13999 ms
    // nothing has shown; combat ends there, and the try at 14000 ms succeeds.
    Advance(4000);
    Advance(9999);
    EXPECT_EQ(Take(HINT_WORLD_TEST_MAIL), HintWorldTestLines{});
    m_character->UpdateFlag5(0);
    Advance(1);
    EXPECT_EQ(Take(HINT_WORLD_TEST_MAIL), HintWorldTestLines{"Show 14"});
}

TEST_F(HintWorldTest, OpeningTheMailDialogWithParcelsMarksTheMailLessonDone) {
    // The parcel is added before Control, so the lesson meets it in the mailbox when it starts and
    // gets no notice of its arrival.
    m_mail.Add(&m_mailDef);
    Control();
    HintContextOwn()->OnMailDialogOpened();
    // The last number of a Close line is the dismissOnly argument: 0 for a lesson that was
    // learned, 1 for a hint that was only closed. No Show line comes before it, as the hint was
    // never on screen.
    EXPECT_EQ(Take(HINT_WORLD_TEST_MAIL), HintWorldTestLines{"Close 14 0"});
    EXPECT_TRUE(Done(HINT_WORLD_TEST_MAIL));
    EXPECT_EQ(m_mail.Listeners(), 0u) << "a learned lesson leaves the mailbox";
    Advance(4000);
    EXPECT_EQ(Take(HINT_WORLD_TEST_MAIL), HintWorldTestLines{}) << "the parcel there at the start armed nothing that stayed";
}

TEST_F(HintWorldTest, AnEmptyMailboxOrAResetTeachesNothing) {
    Control();
    // Opening the dialog teaches the lesson only if there is a parcel to see, so this call with an
    // empty box has to leave it undone.
    HintContextOwn()->OnMailDialogOpened();
    EXPECT_EQ(Take(HINT_WORLD_TEST_MAIL), HintWorldTestLines{}) << "no parcels";
    m_mail.Add(&m_mailDef);
    // The parcel has just started the four-second wait. The reset has to cancel it and make the
    // lesson leave the mailbox, which the silence and the listener count below check separately.
    m_mail.Shutdown();
    Advance(4000);
    EXPECT_EQ(Take(HINT_WORLD_TEST_MAIL), HintWorldTestLines{}) << "the reset stopped the lesson";
    EXPECT_EQ(m_mail.Listeners(), 0u);
}

// The loot and mail clients live in slots above the hint context's, so
// they go first when the thread's contexts go: the context's early stop,
// a slot of its own above them, has every kind leave them before.
TEST_F(HintWorldTest, TheKindsLeaveTheContextsAboveTheirsBeforeThoseGo) {
    Control();
    // Both counts have to be above zero first, or the zeros at the end would prove nothing.
    ASSERT_GT(m_loot.Listeners(), 0u);
    ASSERT_GT(m_mail.Listeners(), 0u);
    // The early-stop slot holds the same pointer as the hint context's own slot; it adds a second,
    // earlier destroy step and no second object.
    void* early = GetContextSafe()->slots[PROP_SLOT_HINT_STOP];
    ASSERT_EQ(early, static_cast<void*>(HintContextOwn()));
    ASSERT_GT(PROP_SLOT_HINT_STOP, PROP_SLOT_MAIL_CLIENT);
    // Runs only the early stop, by hand. The test's mailbox and loot client are still alive
    // afterwards, so their listener lists can be read.
    PropGetDestroyProc(PROP_SLOT_HINT_STOP)(early);
    EXPECT_EQ(m_loot.Listeners(), 0u);
    EXPECT_EQ(m_mail.Listeners(), 0u);
}

TEST_F(HintWorldTest, TheFourthHasLootNoticeShowsTheLootLessonAndClosingItStartsTheCountAgain) {
    Control();
    // Three notices stay below the threshold and the fourth reaches it. The same three and one are
    // repeated after the close; a count that carried on from four would show the hint too early.
    for (int i = 0; i < 3; ++i)
        m_loot.HasLoot(1);
    EXPECT_EQ(Take(HINT_WORLD_TEST_LOOT), HintWorldTestLines{});
    m_loot.HasLoot(1);
    EXPECT_EQ(Take(HINT_WORLD_TEST_LOOT), HintWorldTestLines{"Show 15"});
    // True closes the hint without marking the lesson done, which is why it can show a second
    // time.
    HintContextOwn()->CloseHint(HINT_WORLD_TEST_LOOT, true);
    EXPECT_EQ(Take(HINT_WORLD_TEST_LOOT), HintWorldTestLines{"Close 15 1"});
    for (int i = 0; i < 3; ++i)
        m_loot.HasLoot(1);
    EXPECT_EQ(Take(HINT_WORLD_TEST_LOOT), HintWorldTestLines{});
    m_loot.HasLoot(1);
    EXPECT_EQ(Take(HINT_WORLD_TEST_LOOT), HintWorldTestLines{"Show 15"});
}

TEST_F(HintWorldTest, LootTakenByThePlayerMarksTheLootLessonDoneAndLootOfAnotherDoesNot) {
    Control();
    // The second value of an entry is the player who took the item: 8 for the other one, 7 for the
    // controlled player. Only the entry with 7 may complete the lesson.
    const LootClient::LootItemEntry other{3, HINT_WORLD_TEST_PLAYER + 1}, own{4, HINT_WORLD_TEST_PLAYER};
    m_loot.Tell([&](LootClient::IContextNotify* notify) { notify->OnLootItemRemoved(nullptr, &other); });
    EXPECT_EQ(Take(HINT_WORLD_TEST_LOOT), HintWorldTestLines{});
    EXPECT_FALSE(Done(HINT_WORLD_TEST_LOOT));
    m_loot.Tell([&](LootClient::IContextNotify* notify) { notify->OnLootItemRemoved(nullptr, &own); });
    EXPECT_EQ(Take(HINT_WORLD_TEST_LOOT), HintWorldTestLines{"Close 15 0"});
    EXPECT_TRUE(Done(HINT_WORLD_TEST_LOOT));
}

TEST_F(HintWorldTest, AFinishedLootableOrOneWithoutLootMarksTheLootLessonDoneWithoutShowingIt) {
    using Notice = void (*)(CHintLootTestContext&);
    // Lambdas that capture nothing convert to plain function pointers, so both ways to finish the
    // lesson fit in one array and run through the same checks.
    const Notice notices[] = {
        [](CHintLootTestContext& loot) { loot.Tell([](auto* notify) { notify->OnLootableFinished(nullptr); }); },
        [](CHintLootTestContext& loot) { loot.HasLoot(0); },
    };
    Control();
    for (Notice notice : notices) {
        // The first round leaves the lesson done. The account's flags are cleared and the context
        // is told, so that the second round starts with an unlearned lesson again.
        m_player->GetAccountMgr()->ClearFlagsA();
        HintContextOwn()->OnHintRecordCleared();
        notice(m_loot);
        // Take returns every line of this hint, so a single Close line also proves that no Show
        // came before it.
        EXPECT_EQ(Take(HINT_WORLD_TEST_LOOT), HintWorldTestLines{"Close 15 0"});
        EXPECT_TRUE(Done(HINT_WORLD_TEST_LOOT));
    }
}

TEST_F(HintWorldTest, AnEventActiveForAMinuteShowsTheEventLessonsInTurn) {
    Control();
    CHintWorldTestEvent event(40);
    m_events.SetState(&event, EventClient::EVENT_STATE_ACTIVE);
    // On the test's clock the events hint shows at 60000 ms, the objectives hint one second later
    // at 61000 ms, and the objectives lesson closes as done at 121000 ms, a minute after it
    // showed.
    Advance(59999);
    EXPECT_EQ(Take(HINT_WORLD_TEST_EVENTS), HintWorldTestLines{});
    Advance(1);
    EXPECT_EQ(Take(HINT_WORLD_TEST_EVENTS), HintWorldTestLines{"Show 19"});
    Advance(1000);
    EXPECT_EQ(Take(HINT_WORLD_TEST_EVENT_OBJECTIVES), HintWorldTestLines{"Show 20"});
    Advance(59999);
    EXPECT_EQ(Take(HINT_WORLD_TEST_EVENTS), HintWorldTestLines{});
    Advance(1);
    EXPECT_EQ(Take(HINT_WORLD_TEST_EVENT_OBJECTIVES), HintWorldTestLines{"Close 20 0"});
    EXPECT_TRUE(Done(HINT_WORLD_TEST_EVENT_OBJECTIVES));
    // Seeing the hint does not teach the events lesson, although the objectives lesson that
    // follows it is done by now.
    EXPECT_FALSE(Done(HINT_WORLD_TEST_EVENTS));
}

TEST_F(HintWorldTest, AnEventThatLeavesTheActiveStateCancelsOnlyItsOwnEntry) {
    Control();
    CHintWorldTestEvent first(40), second(41);
    m_events.SetState(&first, EventClient::EVENT_STATE_ACTIVE);
    // The first event starts at 0 ms and the second at 30000 ms, so their minutes end at 60000 ms
    // and 90000 ms. The first leaves at 40000 ms; the clock then stops at 89999 ms, past the first
    // deadline, and moves on to 90000 ms for the second.
    Advance(30000);
    m_events.SetState(&second, EventClient::EVENT_STATE_ACTIVE);
    Advance(10000);
    m_events.SetState(&first, EventClient::EVENT_STATE_NONE);
    Advance(49999);
    EXPECT_EQ(Take(HINT_WORLD_TEST_EVENTS), HintWorldTestLines{}) << "the first left the active state";
    Advance(1);
    EXPECT_EQ(Take(HINT_WORLD_TEST_EVENTS), HintWorldTestLines{"Show 19"}) << "the second stayed a minute";
}

TEST_F(HintWorldTest, ThePausedContextPostponesTheEventLessonsAndASecondCreditMarksTheEventsLessonDone) {
    Control();
    CHintWorldTestEvent event(40);
    // The pause comes before the event starts, so the minute still runs, but its end at 60000 ms
    // finds the context paused and puts the hint off by ten seconds. Resuming at 69999 ms lets the
    // try at 70000 ms show it.
    HintContextOwn()->Pause();
    m_events.SetState(&event, EventClient::EVENT_STATE_ACTIVE);
    Advance(60000);
    Advance(9999);
    EXPECT_EQ(Take(HINT_WORLD_TEST_EVENTS), HintWorldTestLines{});
    HintContextOwn()->Resume();
    Advance(1);
    EXPECT_EQ(Take(HINT_WORLD_TEST_EVENTS), HintWorldTestLines{"Show 19"});
    // The first credit leaves the lesson open and the second completes it; both are for the same
    // event id.
    m_events.Credit(40);
    EXPECT_EQ(Take(HINT_WORLD_TEST_EVENTS), HintWorldTestLines{});
    m_events.Credit(40);
    EXPECT_EQ(Take(HINT_WORLD_TEST_EVENTS), HintWorldTestLines{"Close 19 0"});
    EXPECT_TRUE(Done(HINT_WORLD_TEST_EVENTS));
    // Two minutes cover both the minute of an active event and the ten-second retry, so a timer
    // left behind would have written a line by now.
    Advance(120000);
    EXPECT_EQ(Take(HINT_WORLD_TEST_EVENTS), HintWorldTestLines{}) << "the lessons stopped with it";
}

// An id whose entry would wrap onto the kind's own entries (0 to 2) is
// left alone: it must not stand in for the objectives lesson's entries.
TEST_F(HintWorldTest, AnEventIdAtTheTopOfTheRangeArmsNothing) {
    Control();
    constexpr uint32_t top = std::numeric_limits<uint32_t>::max();
    // With 32 bits, going three past these ids wraps to 0, 1 and 2: 4294967293 plus 3 is 0. These
    // are the entries the objectives lesson would react to.
    for (uint32_t id : {top - 2, top - 1, top}) {
        // Each event object is gone at the end of its turn, before the clock moves, so whatever
        // runs later cannot rely on it.
        CHintWorldTestEvent event(id);
        m_events.SetState(&event, EventClient::EVENT_STATE_ACTIVE);
    }
    Advance(120000);
    EXPECT_EQ(Take(HINT_WORLD_TEST_EVENTS), HintWorldTestLines{});
    EXPECT_EQ(Take(HINT_WORLD_TEST_EVENT_OBJECTIVES), HintWorldTestLines{});
    // A wrapped entry could complete the objectives lesson as well as show it, so the done mark is
    // checked along with the lines.
    EXPECT_FALSE(Done(HINT_WORLD_TEST_EVENT_OBJECTIVES));
}

TEST_F(HintWorldTest, ClearingTheEventsStopsTheEventLessons) {
    Control();
    CHintWorldTestEvent event(40);
    m_events.SetState(&event, EventClient::EVENT_STATE_ACTIVE);
    // The clear comes while the event's minute is still running; that wait has to end although the
    // event itself never left the active state.
    m_events.Clear();
    Advance(120000);
    EXPECT_EQ(Take(HINT_WORLD_TEST_EVENTS), HintWorldTestLines{});
    // The list is read directly because silence alone could also come from a lesson that is idle
    // but still registered.
    EXPECT_TRUE(m_events.notifies.empty()) << "every lesson left the event context";
}

}  // namespace
