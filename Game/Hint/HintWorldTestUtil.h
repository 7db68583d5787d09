#pragma once
// The world lessons' tests: content with their hint definitions, a
// controlled player (with a quest manager the test drives) and its
// character (level 20, at a place the test moves), the thread's hint
// context restarted for them, a timer heap whose world time the test moves
// on, and a listener that writes what the context tells as lines
// ("Show 11", "Close 11 0"); the test takes the lines of the hint it follows. At the end every kind is stopped before the
// test's objects go.

#include "Game/Agent/AgAgent.h"
#include "Game/Agent/AgTimerTestUtil.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliQuestMgr.h"
#include "Game/Char/Cli/ChCliQuestTestUtil.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Event/Cli/EvtCliContext.h"
#include "Game/Hint/HintContext.h"
#include "Game/Hint/HintKind.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace HintWorldTest {

// The hint indices of the test content.
enum : uint32_t {
    HINT_WORLD_TEST_LEVEL_UP = 11,
    HINT_WORLD_TEST_TRAIT_POINTS = 12,
    // Needs level 25.
    HINT_WORLD_TEST_MAP_TRAVEL = 13,
    HINT_WORLD_TEST_MAIL = 14,
    HINT_WORLD_TEST_LOOT = 15,
    HINT_WORLD_TEST_STORY = 16,
    HINT_WORLD_TEST_PERSONAL_STORY = 17,
    HINT_WORLD_TEST_INSTANCE_LEAVE = 18,
    HINT_WORLD_TEST_EVENTS = 19,
    HINT_WORLD_TEST_EVENT_OBJECTIVES = 20,
    HINT_WORLD_TEST_PVP_CATAPULT = 21,
    HINT_WORLD_TEST_PVP_FINISHER = 22,
    HINT_WORLD_TEST_WVW_SCORE = 23,
    HINT_WORLD_TEST_WVW_SUPPLY = 24,
};

inline constexpr uint32_t HINT_WORLD_TEST_PLAYER = 7;
inline constexpr uint32_t HINT_WORLD_TEST_AGENT = 5;
inline constexpr uint32_t HINT_WORLD_TEST_LEVEL = 20;
inline constexpr uint32_t HINT_WORLD_TEST_MAP_TRAVEL_LEVEL = 25;

// The documents of the test content, by namespace.
inline const char* const s_hintWorldTestHints =
    "<HintDef Name='Leveling Up' DataId='11'/>"
    "<HintDef Name='Trait Points' DataId='12'/>"
    "<HintDef Name='Map Travel' DataId='13' PrereqLevel='25'/>"
    "<HintDef Name='Mail' DataId='14'/>"
    "<HintDef Name='Looting' DataId='15'/>"
    "<HintDef Name='Story' DataId='16'/>"
    "<HintDef Name='Personal Story' DataId='17'/>"
    "<HintDef Name='Exiting Story Maps' DataId='18'/>"
    "<HintDef Name='Events' DataId='19'/>"
    "<HintDef Name='Event Objectives' DataId='20'/>"
    "<HintDef Name='Pvp Catapult' DataId='21'/>"
    "<HintDef Name='Pvp Finisher' DataId='22'/>"
    "<HintDef Name='WvW Score' DataId='23'/>"
    "<HintDef Name='WvW Supply' DataId='24'/>";
// Two maps: the crypt (30) is an instance map, the village (31) a public
// one. "Descent" (41) goes from the crypt (goal 1, step "Light") to the
// village (goal 2, step "Return"); "Vault" (42) ends in the crypt.
inline const char* const s_hintWorldTestQuests =
    "<MapDef Name='Crypt' DataId='30' Type='Instance'/>"
    "<MapDef Name='Village' DataId='31' Type='Public'/>"
    "<QuestDef Name='Descent' DataId='41'>"
    "<Goal Name='Below' Id='1' Map='Crypt' Guid='55555555-0000-0000-0000-000000000001'>"
    "<Step Name='Light' Id='1' Guid='55555555-0000-0000-0000-000000000002'/></Goal>"
    "<Goal Name='Above' Id='2' Map='Village' Guid='55555555-0000-0000-0000-000000000003'>"
    "<Step Name='Return' Id='2' Guid='55555555-0000-0000-0000-000000000004'/></Goal></QuestDef>"
    "<QuestDef Name='Vault' DataId='42'>"
    "<Goal Name='Hoard' Id='3' Map='Crypt' Guid='55555555-0000-0000-0000-000000000005'>"
    "<Step Name='Open' Id='3' Guid='55555555-0000-0000-0000-000000000006'/></Goal></QuestDef>";
inline const char* const s_hintWorldTestTraits =
    "<ConfigurationDef Name='Tier 1 Character Level' Type='Integer' Value='11'/>";

inline ContentPackSource HintWorldTestSource() {
    const char16_t* const names[] = {u"Kx2.Common", u"Kx2.Common.Hint", u"Kx2.Common.Configuration.Trait"};
    ContentPackSource source = ContentTestNamespacesSource(names);
    ContentTestSetDocument(&source, u"Kx2.Common", s_hintWorldTestQuests);
    ContentTestSetDocument(&source, u"Kx2.Common.Hint", s_hintWorldTestHints);
    ContentTestSetDocument(&source, u"Kx2.Common.Configuration.Trait", s_hintWorldTestTraits);
    return source;
}

// A character agent at a place the test sets; a monster's, so that the
// test's player can own it without the character context's player list.
class CHintWorldTestAgent final : public IAgent {
public:
    uint32_t GetCategory() const override { return AGENT_CATEGORY_CHAR; }
    IAgentKeyframed* AsKeyframed() override { return nullptr; }
    uint32_t GetAgentId() const override { return HINT_WORLD_TEST_AGENT; }
    uint32_t GetCreationValue() const override { return CharClient::CHAR_KIND_MONSTER; }
    uint32_t GetType() const override { return AGENT_TYPE_CHAR; }
    Vec3 GetPosition() override { return position; }

    Vec3 position = {100.0f, 200.0f, 0.0f};
};

// A quest manager whose active quest and listeners the test holds.
class CHintWorldTestQuestMgr final : public CharClient::CQuestMgr {
public:
    CHintWorldTestQuestMgr() : CQuestMgr(nullptr) {}
    CharClient::IQuest* GetActiveQuest() override { return active; }
    void AddNotify(CharClient::IQuestMgrNotify* notify) override { notifies.push_back(notify); }
    void RemoveNotify(CharClient::IQuestMgrNotify* notify) override { std::erase(notifies, notify); }
    // Makes the quest active and tells the listeners.
    void Announce(CharClient::IQuest* quest) {
        CharClient::IQuest* previous = std::exchange(active, quest);
        for (CharClient::IQuestMgrNotify* notify : std::vector(notifies))
            notify->OnActiveQuestChanged(this, previous);
    }

    CharClient::IQuest* active = nullptr;
    std::vector<CharClient::IQuestMgrNotify*> notifies;
};

// A player whose quest manager counts as reported once the test sets one.
class CHintWorldTestPlayer final : public CharClient::CPlayer {
public:
    CHintWorldTestPlayer() : CPlayer(HINT_WORLD_TEST_PLAYER, u"Alda", CharClient::PlayerGuid{}.bytes) {}
    using CPlayer::GetQuestMgr;
    bool IsQuestMgrReported() override { return questMgr != nullptr; }
    CharClient::CQuestMgr* GetQuestMgr() override { return questMgr; }

    CharClient::CQuestMgr* questMgr = nullptr;
};

// Writes what the hint context tells; leaves when the context goes.
class CHintWorldTestListener final : public HintClient::IHintContextNotify {
public:
    void OnHintShown(uint32_t hintIndex) override { lines.push_back("Show " + std::to_string(hintIndex)); }
    void OnHintClosed(uint32_t hintIndex, bool dismissOnly) override {
        lines.push_back("Close " + std::to_string(hintIndex) + (dismissOnly ? " 1" : " 0"));
    }
    void OnHintContextDestroyed() override { HintContextOwn()->RemoveNotify(this); }
    // The lines of one hint; the others stay.
    std::vector<std::string> Take(uint32_t hintIndex) {
        std::vector<std::string> taken, kept;
        for (std::string& line : lines) {
            const bool of = line.substr(line.find(' ') + 1, line.find(' ', line.find(' ') + 1) - line.find(' ') - 1) ==
                            std::to_string(hintIndex);
            (of ? taken : kept).push_back(std::move(line));
        }
        lines = std::move(kept);
        return taken;
    }

    std::vector<std::string> lines;
};

using HintWorldTestLines = std::vector<std::string>;

class CHintWorldTest : public CTestPropContext {
protected:
    void SetUp() override {
        CTestPropContext::SetUp();
        m_packs.Write(HintWorldTestSource());
        CLogCatcher log;
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        ASSERT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{});
        CharClient::CContext* characters = CharClientContext();
        m_character = characters->CreateCharacter(&m_agent);
        ASSERT_NE(m_character, nullptr);
        m_coreStats = new CharClient::CCoreStats(m_character);
        ASSERT_TRUE(m_character->AdoptCoreStats(m_coreStats));
        m_coreStats->SetBasics(CharClient::CoreStatsBasics{{}, HINT_WORLD_TEST_LEVEL, HINT_WORLD_TEST_LEVEL, 1});
        ASSERT_TRUE(m_character->Finalize());
        m_player = std::make_unique<CHintWorldTestPlayer>();
        ASSERT_TRUE(m_player->SetOwnedCharacter(HINT_WORLD_TEST_AGENT));
        m_player->questMgr = &m_questMgr;
        HintContextOwn()->AddNotify(&m_listener);
    }
    void TearDown() override {
        CharClient::CContext* characters = CharClientContext();
        characters->SetControlledCharacter(nullptr);
        characters->SetControlledPlayer(nullptr);
        StopKinds();
        HintContextOwn()->RemoveNotify(&m_listener);
        characters->RemoveCharacter(m_character);
        m_player.reset();
        CTestPropContext::TearDown();
    }
    // The character and the player become the controlled ones: the hints
    // restart for them.
    void Control() {
        CharClientContext()->SetControlledCharacter(m_character);
        CharClientContext()->SetControlledPlayer(m_player.get());
    }
    static void StopKinds() {
        for (uint32_t kind = 0; kind < HintClient::HINT_KIND_COUNT; ++kind) {
            if (HintClient::CHintKind* hint = HintContextOwn()->GetHint(HintClient::EHintKind(kind)))
                hint->Stop();
        }
    }
    void Advance(uint32_t ms) { m_heap.Advance(ms); }
    HintWorldTestLines Take(uint32_t hintIndex) { return m_listener.Take(hintIndex); }
    static bool Done(uint32_t hintIndex) { return HintContextOwn()->IsHintDone(hintIndex); }

    CContentTestPacks m_packs;
    CAgTestTimerHeap m_heap;
    CHintWorldTestAgent m_agent;
    CHintWorldTestQuestMgr m_questMgr;
    CHintWorldTestListener m_listener;
    std::unique_ptr<CHintWorldTestPlayer> m_player;
    CharClient::CCharacter* m_character = nullptr;
    CharClient::CCoreStats* m_coreStats = nullptr;
};

// An event whose id and state the test sets.
class CHintWorldTestEvent final : public EventClient::IEvent {
public:
    explicit CHintWorldTestEvent(uint32_t id) : id(id) {}
    bool IsStarted() const override { return true; }
    bool IsTopLevel() const override { return true; }
    bool IsDungeonEvent() const override { return false; }
    bool HasDungeonMark() const override { return false; }
    bool IsActive() const override { return state == EventClient::EVENT_STATE_ACTIVE; }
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
    uint32_t state = EventClient::EVENT_STATE_NONE;
};

// An event context that tells its listeners what the test says; it is the
// thread's while it lives.
class CHintWorldTestEvents final : public EventClient::IContext {
public:
    CHintWorldTestEvents() { EvtCliContextSet(this); }
    ~CHintWorldTestEvents() { EvtCliContextSet(nullptr); }
    CHintWorldTestEvents(const CHintWorldTestEvents&) = delete;
    CHintWorldTestEvents& operator=(const CHintWorldTestEvents&) = delete;

    EventClient::IEvent* EnumEvents(uint32_t*) override { return nullptr; }
    EventClient::IEvent* GetEvent(uint32_t) override { return nullptr; }
    const TFArray<EventClient::IEvent*>* GetWatchingEvents(uint32_t) override { return nullptr; }
    void Clear() override { Tell([](auto* notify) { notify->OnEventContextCleared(); }); }
    void AddNotify(EventClient::IEventBroadcastNotify* notify) override {
        if (std::find(notifies.begin(), notifies.end(), notify) == notifies.end())
            notifies.push_back(notify);
    }
    void RemoveNotify(EventClient::IEventBroadcastNotify* notify) override { std::erase(notifies, notify); }
    void SetEventState(uint32_t, uint32_t) override {}
    const char16_t* GetDungeonText() override { return nullptr; }

    // The event takes the state; the listeners hear of it.
    void SetState(CHintWorldTestEvent* event, uint32_t state) {
        const uint32_t previous = std::exchange(event->state, state);
        Tell([&](auto* notify) { notify->OnEventStateChanged(event, previous, state); });
    }
    void Credit(uint32_t eventId) {
        Tell([eventId](auto* notify) { notify->OnEventCredit(eventId); });
    }
    template <class F>
    void Tell(F event) {
        for (EventClient::IEventBroadcastNotify* notify : std::vector(notifies))
            event(notify);
    }

    std::vector<EventClient::IEventBroadcastNotify*> notifies;
};

}  // namespace HintWorldTest
