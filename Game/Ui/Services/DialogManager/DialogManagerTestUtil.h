#pragma once
// Stand-ins of the scene's dialog creator and of the game contexts, for the
// dialog manager's tests. Every subscription the manager makes or ends is
// written to one log ("add Loot", "remove Quest 4"), so that a test sees
// their order across the contexts. Each test has a manager of its own; its
// dialogs are CDialogMgrTestDialog objects, which mark that manager as a
// dialog base marks the process's.

#include "Game/Portal/Cli/PlCliTestUtil.h"
#include "Game/Guild/Cli/GldCliTestUtil.h"
#include "Game/Agent/AgTimerTestUtil.h"
#include "Game/Char/Cli/ChCliQuestTestUtil.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Tests/TestNotify.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using DialogMgrTestLog = std::vector<std::string>;

// The listeners of one stand-in, logged under its name.
template <class I>
class TDialogMgrTestList {
public:
    TDialogMgrTestList(DialogMgrTestLog* log, std::string name) : m_log(log), m_name(std::move(name)) {}
    // Duplicates are kept on purpose of the count: a listener added twice is stored and logged
    // twice, so Count returns 2 for it.
    void Add(I* notify) {
        m_items.push_back(notify);
        m_log->push_back("add " + m_name);
    }
    // Drops one entry per call, the earliest match, and logs the removal even when the listener
    // was not in the list. A "remove" line alone therefore does not prove that there was a
    // subscription; Count tells that.
    void Remove(I* notify) {
        const auto found = std::find(m_items.begin(), m_items.end(), notify);
        // Erasing the end iterator is undefined, so an unknown listener must skip the erase.
        if (found != m_items.end())
            m_items.erase(found);
        m_log->push_back("remove " + m_name);
    }
    size_t Count(const I* notify) const { return std::count(m_items.begin(), m_items.end(), notify); }
    // Refers to the live vector: an Add or Remove made while a caller iterates over it can
    // invalidate the caller's iterators.
    const std::vector<I*>& Items() const { return m_items; }

private:
    // Borrowed; the log has to outlive the list.
    DialogMgrTestLog* m_log;
    std::string m_name;
    std::vector<I*> m_items;
};

// A context that only keeps listeners.
template <class C, class I>
class TDialogMgrTestContext final : public C {
public:
    TDialogMgrTestContext(DialogMgrTestLog* log, std::string name) : list(log, std::move(name)) {}
    // These two are the only overrides, so C may have no other pure virtual method, or the class
    // stays abstract and cannot be a member of CDialogMgrTestContexts.
    void AddNotify(I* notify) override { list.Add(notify); }
    void RemoveNotify(I* notify) override { list.Remove(notify); }
    TDialogMgrTestList<I> list;
};

// An event context without events: Clear tells the listeners, as the
// thread's context does.
class CDialogMgrTestEvents final : public EventClient::IContext {
public:
    CDialogMgrTestEvents(DialogMgrTestLog* log, std::string name) : list(log, std::move(name)) {}
    // Ends an enumeration at its first call and leaves the caller's index as it was.
    EventClient::IEvent* EnumEvents(uint32_t*) override { return nullptr; }
    EventClient::IEvent* GetEvent(uint32_t) override { return nullptr; }
    const TFArray<EventClient::IEvent*>* GetWatchingEvents(uint32_t) override { return nullptr; }
    void Clear() override {
        TestNotifyEach(list.Items(), [](EventClient::IEventBroadcastNotify* notify) { notify->OnEventContextCleared(); });
    }
    void AddNotify(EventClient::IEventBroadcastNotify* notify) override { list.Add(notify); }
    void RemoveNotify(EventClient::IEventBroadcastNotify* notify) override { list.Remove(notify); }
    void SetEventState(uint32_t, uint32_t) override {}
    const char16_t* GetDungeonText() override { return nullptr; }
    TDialogMgrTestList<EventClient::IEventBroadcastNotify> list;
};

// A quest definition as the content holds it: one goal per step, each on
// the map of its step.
class CDialogMgrTestQuestDef {
public:
    CDialogMgrTestQuestDef() = default;
    // A copy has records of its own.
    CDialogMgrTestQuestDef(const CDialogMgrTestQuestDef& other) { SetStepMaps(other.m_mapIds); }
    // Memberwise assignment would leave def.m_Goal pointing into the other object's pointer table.
    // The copy constructor avoids this by building the records again from the map ids.
    CDialogMgrTestQuestDef& operator=(const CDialogMgrTestQuestDef&) = delete;

    // Steps done on these maps, in order.
    void SetStepMaps(const std::vector<uint32_t>& mapIds) {
        // Kept so that a copy can be rebuilt from the ids alone.
        m_mapIds = mapIds;
        // Records and the pointers to them are dropped together, so a goal or step pointer taken
        // before this call must not be used after it.
        m_maps.clear();
        m_steps.clear();
        m_goals.clear();
        m_goalPointers.clear();
        m_stepPointers.clear();
        for (const uint32_t mapId : mapIds) {
            m_maps.emplace_back().m_DataId = mapId;
            m_steps.emplace_back();
            m_stepPointers.push_back(&m_steps.back());
            // Ids {10, 20} give two goals: goal 0 on map 10 with step 0, and goal 1 on map 20 with
            // step 1. An id that occurs twice gets two separate map records.
            Content::CQuestGoal& goal = m_goals.emplace_back();
            goal.m_Map = {&m_maps.back(), 0};
            // The step array of a goal has one element, the slot just pushed to m_stepPointers;
            // the goal stores the address of that slot, not the step's own address.
            goal.m_Step = {5, &m_stepPointers.back(), 1, 1};
            m_goalPointers.push_back(&goal);
        }
        // Set after the loop because push_back may move the vector's storage, which would leave an
        // earlier data() pointer dangling. An empty list of maps gives a count of 0.
        def.m_Goal = {5, m_goalPointers.data(), uint32_t(m_goalPointers.size()), uint32_t(m_goalPointers.size())};
    }
    // Throws std::out_of_range for an index past the last step. The pointer is good until the next
    // SetStepMaps.
    const Content::IQuestStep* Step(uint32_t index) const { return &m_steps.at(index); }

    // SetStepMaps writes only m_Goal here. A copy starts from a zeroed definition and rebuilds
    // just the goals, so other fields a test has set do not carry over.
    Content::CQuestDef def{};

private:
    std::vector<uint32_t> m_mapIds;
    // Deques for the records, since appending to a deque leaves the addresses of its elements
    // valid. In a vector, the second step could move the first one's map and break the goal that
    // points to it.
    std::deque<Content::CMapDef> m_maps;
    std::deque<Content::CQuestStep> m_steps;
    std::deque<Content::CQuestGoal> m_goals;
    // A vector is enough here: the definition needs contiguous pointers, and their address is
    // taken only once all are in place.
    std::vector<const void*> m_goalPointers;
    // A deque again, because goals hold the addresses of these slots while more are being
    // appended.
    std::deque<const void*> m_stepPointers;
};

inline Content::CMapDef DialogMgrTestMap(uint32_t mapId, uint32_t mapType) {
    Content::CMapDef map{};
    map.m_DataId = mapId;
    map.m_Type = mapType;
    return map;
}

inline Content::CItemDef DialogMgrTestItemDef(uint32_t type) {
    Content::CItemDef def{};
    def.m_Type = type;
    return def;
}

// A quest of the player given (its manager names the player), with its
// listeners in the log.
class CDialogMgrTestQuest final : public CharClient::CChCliTestQuest {
public:
    // The id goes into the log name only: id 4 gives "add Quest 4" and "remove Quest 4", and is
    // not handed to the base class.
    CDialogMgrTestQuest(DialogMgrTestLog* log, uint32_t id) : list(log, "Quest " + std::to_string(id)) {}
    CharClient::IQuestMgr* GetQuestMgr() override {
        // Copied on each call, so a test may set or change player after construction and the next
        // caller sees it. The returned manager is a member of this quest and lives as long as it
        // does.
        owner.player = player;
        return &owner;
    }
    const Content::IQuestDef* GetQuestDef() override { return &def.def; }
    void AddNotify(CharClient::IQuestNotify* notify) override { list.Add(notify); }
    void RemoveNotify(CharClient::IQuestNotify* notify) override { list.Remove(notify); }

    CharClient::CPlayer* player = nullptr;
    CDialogMgrTestQuestDef def;
    TDialogMgrTestList<CharClient::IQuestNotify> list;

private:
    CharClient::CChCliTestQuestMgr owner;
};

// Answers with the quest a test puts in activeQuest. Assigning the field tells no listener; a test
// that wants the change noticed has to notify the entries of list itself.
class CDialogMgrTestQuestMgr final : public CharClient::CQuestMgr {
public:
    explicit CDialogMgrTestQuestMgr(DialogMgrTestLog* log) : CQuestMgr(nullptr), list(log, "QuestMgr") {}
    CharClient::IQuest* GetActiveQuest() override { return activeQuest; }
    void AddNotify(CharClient::IQuestMgrNotify* notify) override { list.Add(notify); }
    void RemoveNotify(CharClient::IQuestMgrNotify* notify) override { list.Remove(notify); }

    CharClient::IQuest* activeQuest = nullptr;
    TDialogMgrTestList<CharClient::IQuestMgrNotify> list;
};

// A player whose quest manager counts as reported once it is set.
class CDialogMgrTestPlayer final : public CharClient::CPlayer {
public:
    CDialogMgrTestPlayer(DialogMgrTestLog* log, uint32_t id)
        : CPlayer(id, u"", CharClient::PlayerGuid{}.bytes), list(log, "Player " + std::to_string(id)) {}
    using CPlayer::GetQuestMgr;
    bool IsQuestMgrReported() override { return questMgr != nullptr; }
    CharClient::CQuestMgr* GetQuestMgr() override {
        // A caller has to ask IsQuestMgrReported first. Calling too early fails the test but does
        // not stop it, and the caller then gets null.
        EXPECT_TRUE(IsQuestMgrReported()) << "IsQuestMgrReported()";
        return questMgr;
    }
    void AddNotify(CharClient::IPlayerNotify* notify) override { list.Add(notify); }
    void RemoveNotify(CharClient::IPlayerNotify* notify) override { list.Remove(notify); }

    // Null means not reported yet; setting it flips IsQuestMgrReported without a notification.
    CharClient::CQuestMgr* questMgr = nullptr;
    TDialogMgrTestList<CharClient::IPlayerNotify> list;
};

// X11's X.h names a constant DestroyAll, here the context's operation.
#ifdef DestroyAll
#undef DestroyAll
#endif

// A context of the controlled character and the players the test sets.
class CDialogMgrTestCharClient final : public CharClient::IContext {
public:
    explicit CDialogMgrTestCharClient(DialogMgrTestLog* log) : list(log, "CharClient") {}
    CharClient::CCharacter* GetCharacter(uint32_t) override { return nullptr; }
    CharClient::CCharacter* GetCharacterByAgent(const IAgent*) override { return nullptr; }
    CharClient::CCharacter* GetCharacterAny(uint32_t) override { return nullptr; }
    // Derived from character, so the controlled agent and the controlled character cannot
    // disagree; without a character there is no agent.
    IAgent* GetControlledAgent() override { return character ? character->GetAgent() : nullptr; }
    CharClient::CCharacter* GetControlledCharacter() override { return character; }
    CharClient::CPlayer* GetControlledPlayer() override { return player; }
    const CharClient::ProgressSummary* GetProgressSummary() override { return &progress; }
    // Stays false even when a test sets character.
    bool IsControlledCharacterReady() override { return false; }
    CharClient::CCharacter* GetNextCharacter(uint32_t*) override { return nullptr; }
    // The index is the caller's cursor, started at 0 and advanced only when a player is returned.
    // With two players the calls give players[0], players[1], then null with the index left at 2.
    CharClient::CPlayer* GetNextPlayer(uint32_t* index) override {
        return *index < players.size() ? players[(*index)++] : nullptr;
    }
    CharClient::CPlayer* FindPlayerByGuid(const uint8_t*) override { return nullptr; }
    CharClient::CPlayer* PlayerFind(uint32_t) override { return nullptr; }
    void RefreshHealth(uint32_t) override {}
    void SubscribePrefs() override {}
    void UnsubscribePrefs() override {}
    void DestroyAll() override {}
    void SendClientReady() override {}
    void AddNotify(CharClient::IContextNotify* notify) override { list.Add(notify); }
    void RemoveNotify(CharClient::IContextNotify* notify) override { list.Remove(notify); }
    void SetAgentView(CharClient::IAgentViewHook*) override {}
    CharClient::IAgentViewHook* ClearAgentView(CharClient::IAgentViewHook*) override { return nullptr; }

    CharClient::CCharacter* character = nullptr;
    CharClient::CPlayer* player = nullptr;
    // Independent of player: the controlled player is enumerated only if the test puts it in here
    // as well.
    std::vector<CharClient::CPlayer*> players;
    CharClient::ProgressSummary progress = {};
    TDialogMgrTestList<CharClient::IContextNotify> list;
};

// Its getters read the public fields directly. Changing a field is silent, so the manager sees a
// new value only when it next asks, for instance after the test notifies the entries of list.
class CDialogMgrTestMission final : public Ui::IDialogMgrMission {
public:
    explicit CDialogMgrTestMission(DialogMgrTestLog* log) : list(log, "Mission") {}
    const Content::IMapDef* GetMapDef() override { return map; }
    uint16_t GetRedirectQueuePosition() override { return queuePosition; }
    uint32_t GetRedirectReadyTime() override { return readyTime; }
    bool GetAnnounceFlag() override { return announce; }
    void AddNotify(IMissionClientNotify* notify) override { list.Add(notify); }
    void RemoveNotify(IMissionClientNotify* notify) override { list.Remove(notify); }

    const Content::IMapDef* map = nullptr;
    uint16_t queuePosition = 0;
    uint32_t readyTime = 0;
    bool announce = false;
    TDialogMgrTestList<IMissionClientNotify> list;
};

class CDialogMgrTestInstance final : public InstanceClient::IContext {
public:
    explicit CDialogMgrTestInstance(DialogMgrTestLog* log) : list(log, "Instance") {}
    void AddNotify(InstanceClient::IContextNotify* notify) override { list.Add(notify); }
    void RemoveNotify(InstanceClient::IContextNotify* notify) override { list.Remove(notify); }
    bool HasInstanceFlag1() override { return bits[1]; }
    bool HasInstanceFlag2() override { return bits[2]; }
    bool HasInstanceFlag3() override { return bits[3]; }

    // Indexed by the flag's number, so bits[2] answers HasInstanceFlag2. All start false.
    std::array<bool, 4> bits{};
    TDialogMgrTestList<InstanceClient::IContextNotify> list;
};

// Counts as the client's own user exactly when built with local true; the name and the status are
// fixed.
class CDialogMgrTestUser final : public PortalClient::CTestUser {
public:
    explicit CDialogMgrTestUser(bool local) : local(local) {}
    bool IsClient() override { return local; }
    const char16_t* GetName() override { return u""; }
    uint32_t GetStatus() override { return PortalClient::PORTAL_STATUS_DEFAULT; }
    bool local;
};

class CDialogMgrTestGroup final : public PortalClient::CTestGroup {
public:
    // The guild id's first byte names the guild.
    CDialogMgrTestGroup(bool joined, uint8_t guild) : joined(joined) { m_id.data1 = guild; }
    bool IsJoined() override { return joined; }
    bool joined;
};

// Counts the Prepare calls, so a test can tell one call from none or from several.
class CDialogMgrTestObject final : public PortalClient::IObject {
public:
    void Prepare() override { ++prepared; }
    uint32_t prepared = 0;
};

class CDialogMgrTestPortal final : public PortalClient::CTestContext {
public:
    explicit CDialogMgrTestPortal(DialogMgrTestLog* log) : list(log, "Portal") {}
    void AddGroupNotify(PortalClient::IGroupNotify* notify) override { list.Add(notify); }
    void RemoveGroupNotify(PortalClient::IGroupNotify* notify) override { list.Remove(notify); }
    // Only group listeners are kept. A plain context subscription leaves no trace in the log, so a
    // test cannot check for one here.
    void AddNotify(PortalClient::IContextNotify*) override {}
    void RemoveNotify(PortalClient::IContextNotify*) override {}
    PortalClient::IUser* GetClientUser() override { return nullptr; }
    // Null asks for the first group, and a group asks for the one after it: over {A, B} the calls
    // give A, B, null. A group must be listed once only, because the search stops at its first
    // place and a duplicate would make the enumeration repeat without end.
    PortalClient::IGroup* EnumGroups(PortalClient::IGroup* prev) override {
        auto at = prev ? std::find(groups.begin(), groups.end(), prev) : groups.begin();
        // A prev that is not in the vector leaves the search at the end, which must not be
        // advanced; the result is then null, as after the last group.
        if (prev && at != groups.end())
            ++at;
        return at == groups.end() ? nullptr : *at;
    }

    PortalClient::IObject* GetCurrentObject() override { return object; }

    std::vector<PortalClient::IGroup*> groups;
    PortalClient::IObject* object = nullptr;
    TDialogMgrTestList<PortalClient::IGroupNotify> list;
};

class CDialogMgrTestGuild final : public GuildClient::CGldCliTestGuild {};

// Knows the guilds whose id starts with a byte of the table.
class CDialogMgrTestGuilds final : public GuildClient::CGldCliTestContext {
public:
    GuildClient::IGuild* FindGuild(const Guid& guildId) const override {
        // Only the first byte in memory counts, so ids that differ in later bytes find the same
        // guild. Using find rather than the index operator keeps the method const and adds no null
        // entry for an unknown guild.
        const auto found = known.find(reinterpret_cast<const uint8_t*>(&guildId)[0]);
        return found == known.end() ? nullptr : found->second;
    }
    std::map<uint8_t, GuildClient::IGuild*> known;
};

// Hands out its own members, so apart from GetView the getters return the same non-null object on
// each call, and a test can change that object's fields in between.
class CDialogMgrTestContexts final : public Ui::IDialogMgrContexts {
public:
    View::IContext* GetView() override { return view; }
    CharClient::IContext* GetCharClient() override { return &charClient; }
    Ui::IDialogMgrComm* GetComm() override { return &comm; }
    EventClient::IContext* GetEvent() override { return &event; }
    GuildClient::IContext* GetGuild() override { return &guilds; }
    InstanceClient::IContext* GetInstance() override { return &instance; }
    LootClient::IContext* GetLoot() override { return &loot; }
    Ui::IDialogMgrMission* GetMission() override { return &mission; }
    PortalClient::IContext* GetPortal() override { return &portal; }
    VendorClient::IContext* GetVendor() override { return &vendor; }
    WvwClient::IContext* GetWvw() override { return &wvw; }

    DialogMgrTestLog log;
    View::IContext* view = nullptr;
    CDialogMgrTestCharClient charClient{&log};
    TDialogMgrTestContext<Ui::IDialogMgrComm, ICommNotify> comm{&log, "Comm"};
    CDialogMgrTestEvents event{&log, "Event"};
    CDialogMgrTestGuilds guilds;
    CDialogMgrTestInstance instance{&log};
    TDialogMgrTestContext<LootClient::IContext, LootClient::IContextNotify> loot{&log, "Loot"};
    CDialogMgrTestMission mission{&log};
    CDialogMgrTestPortal portal{&log};
    TDialogMgrTestContext<VendorClient::IContext, VendorClient::IVendorContextNotify> vendor{&log, "Vendor"};
    TDialogMgrTestContext<WvwClient::IContext, WvwClient::IWvwContextNotify> wvw{&log, "Wvw"};
};

// A dialog open in a test's manager while the object lives.
class CDialogMgrTestDialog {
public:
    CDialogMgrTestDialog(Ui::CDialogMgr* mgr, uint32_t dialogId) : m_mgr(mgr), m_dialogId(dialogId) {
        // Calls into the manager at once, so whatever it does on an opening happens inside this
        // constructor.
        m_mgr->MarkDialogOpen(dialogId);
    }
    // The counterpart of the constructor's mark; the manager must still exist when the object
    // goes.
    ~CDialogMgrTestDialog() { m_mgr->MarkDialogClosed(m_dialogId); }
    // A copy would mark the same id closed a second time.
    CDialogMgrTestDialog(const CDialogMgrTestDialog&) = delete;
    CDialogMgrTestDialog& operator=(const CDialogMgrTestDialog&) = delete;

private:
    Ui::CDialogMgr* m_mgr;
    uint32_t m_dialogId;
};

// The scene's dialog creator: writes each request it gets ("OpenHero",
// "OpenContacts 1", "CloseDialog 17") and answers 7. Given a manager
// (makeDialogs) it also keeps a dialog open in it for each dialog it opens
// (the dialog classes that derive a dialog base) until it closes or
// destroys it, so that the manager's mask follows, as with the real
// creator.
class CDialogMgrTestCommand final : public Ui::IDialogMgrCommand {
public:
    // Returned for recorded requests, so a test can compare what the manager passes back with the
    // creator's answer.
    static constexpr uint32_t ANSWER = 7;

    // Asking for the frame is recorded too, so a mere lookup shows up in Take. The answer is null
    // until a test sets commerce.
    Ui::ICommerceDialogFrame* GetCommerceDialog() override {
        calls.push_back("GetCommerceDialog");
        return commerce;
    }
    Ui::IMailDialogFrame* GetMailDialog() override {
        calls.push_back("GetMailDialog");
        return mail;
    }
    // The number given to Open is the id that the made dialog holds in the manager; with
    // makeDialogs null it is not used beyond this call.
    uint32_t OpenAccountDialog() override { return Open("OpenAccountDialog", 0); }
    uint32_t OpenAccountStorage() override { return Open("OpenAccountStorage", 1); }
    // Goes through Record, so no dialog object is made and the open mask stays as it was, even
    // with makeDialogs set. The other requests that call Record directly behave alike.
    uint32_t OpenPopup() override { return Record("OpenPopup"); }
    uint32_t OpenCommerce() override { return Open("OpenCommerce", 4); }
    uint32_t OpenCompanionUnlocked(uint32_t companion) override {
        return Open("OpenCompanionUnlocked " + std::to_string(companion), 5);
    }
    uint32_t OpenContacts(uint32_t page) override { return Open("OpenContacts " + std::to_string(page), 6); }
    uint32_t OpenCrafting(uint32_t station) override {
        return Open("OpenCrafting " + std::to_string(station), 7);
    }
    uint32_t OpenDialog8() override { return Open("OpenDialog8", 8); }
    uint32_t OpenEmblem() override { return Open("OpenEmblem", 10); }
    uint32_t InventoryRequest(ItemClient::CItem* item) override { return Record("InventoryRequest", item); }
    uint32_t OpenGuildBank(const void* bankSession) override { return Record("OpenGuildBank", bankSession); }
    uint32_t OpenGuildInvite(GuildClient::IGuild* guild) override {
        return Open("OpenGuildInvite", 13, guild);
    }
    uint32_t OpenGuild() override { return Open("OpenGuild", 14); }
    uint32_t OpenHero() override { return Open("OpenHero", 15); }
    uint32_t OpenHints() override { return Open("OpenHints", 16); }
    uint32_t OpenInstanceBoundary() override { return Open("OpenInstanceBoundary", 17); }
    uint32_t OpenInstanceClosing() override { return Open("OpenInstanceClosing", 18); }
    uint32_t OpenInstanceJoin(const InstanceClient::CInstanceJoinable* offer) override {
        return Open("OpenInstanceJoin", 19, offer);
    }
    uint32_t OpenInstanceKick() override { return Open("OpenInstanceKick", 20); }
    uint32_t OpenInstanceLeaveButton() override { return Open("OpenInstanceLeaveButton", 22); }
    uint32_t OpenInstancePending() override { return Open("OpenInstancePending", 23); }
    uint32_t OpenInventory() override { return Open("OpenInventory", 24); }
    uint32_t OpenItemUpgrade(ItemClient::CItem* target, ItemClient::CItem* upgrade) override {
        // Two pointers come in but lastArg takes one, the target. The upgrade is stored apart, and
        // a null upgrade overwrites the earlier value.
        lastUpgrade = upgrade;
        return Open("OpenItemUpgrade", 26, target);
    }
    uint32_t OpenKennel() override { return Open("OpenKennel", 27); }
    uint32_t OpenLoot(LootClient::ILootable* lootable) override { return Open("OpenLoot", 28, lootable); }
    uint32_t OpenMail() override { return Open("OpenMail", 29); }
    uint32_t OpenMegaphone(ItemClient::CItem* item) override { return Open("OpenMegaphone", 31, item); }
    uint32_t OpenMiniDeck(ItemClient::CItem* item) override { return Open("OpenMiniDeck", 32, item); }
    uint32_t OpenVorlaith() override { return Open("OpenVorlaith", 33); }
    uint32_t OpenOptions() override { return Record("OpenOptions"); }
    uint32_t OpenOverflow() override { return Record("OpenOverflow"); }
    uint32_t OpenNewMapMessage() override { return Record("OpenNewMapMessage"); }
    uint32_t OpenPetRename(uint32_t equipSlot) override {
        return Open("OpenPetRename " + std::to_string(equipSlot), 37);
    }
    uint32_t OpenDialog38() override { return Open("OpenDialog38", 38); }
    uint32_t OpenGameBrowser() override { return Open("OpenGameBrowser", 39); }
    uint32_t OpenDialog40() override { return Record("OpenDialog40"); }
    uint32_t OpenLocker() override { return Open("OpenLocker", 41); }
    uint32_t OpenGameBrowserPassword(uint32_t game) override {
        return Open("OpenGameBrowserPassword " + std::to_string(game), 42);
    }
    uint32_t OpenDialog43() override { return Open("OpenDialog43", 43); }
    uint32_t OpenScoreboard() override { return Open("OpenScoreboard", 44); }
    uint32_t OpenGuestCompletion() override { return Open("OpenGuestCompletion", 46); }
    uint32_t OpenRedirectQueue() override { return Record("OpenRedirectQueue"); }
    uint32_t OpenRedirectQueueReady() override { return Record("OpenRedirectQueueReady"); }
    uint32_t OpenItemSoulbind(ItemClient::CItem* item, uint32_t mode, int32_t slot) override {
        // The numbers are part of the text and the item goes to lastArg: mode 1 with slot -1 is
        // written as "OpenItemSoulbind 1 -1".
        return Open("OpenItemSoulbind " + std::to_string(mode) + " " + std::to_string(slot), 25, item);
    }
    uint32_t OpenItemSoulbindDefault(ItemClient::CItem* item) override {
        // Reaching this fails the test. The call is not written to calls, and the answer is 0
        // instead of ANSWER.
        ADD_FAILURE() << "the creator has no default soul-binding";
        return 0;
    }
    uint32_t OpenMatchCountdown(uint32_t match) override {
        return Open("OpenMatchCountdown " + std::to_string(match), 49);
    }
    uint32_t OpenItemTransmutation(ItemClient::CItem* consumable) override {
        return Open("OpenItemTransmutation", 50, consumable);
    }
    uint32_t OpenVendor() override { return Open("OpenVendor", 51); }
    uint32_t OpenWaypointConfirmation(const void* pointOfInterest) override {
        return Open("OpenWaypointConfirmation", 52, pointOfInterest);
    }
    uint32_t OpenWebDialog(const void* browser) override { return Open("OpenWebDialog", 2, browser); }
    // Shares id 2 with OpenWebDialog, so with makeDialogs set the two cannot be open together.
    uint32_t OpenWebDialogDefault() override { return Open("OpenWebDialogDefault", 2); }
    uint32_t OpenWvwObjectiveUpgrade() override { return Open("OpenWvwObjectiveUpgrade", 54); }
    uint32_t OpenWvwGameScore() override { return Open("OpenWvwGameScore", 55); }
    // The dialog is gone before this returns. An id without a made dialog is still recorded and
    // answered, as happens whenever makeDialogs is null.
    uint32_t CloseDialog(uint32_t dialogId) override {
        Record("CloseDialog " + std::to_string(dialogId));
        EndDialog(dialogId);
        return ANSWER;
    }
    uint32_t DestroyDialog(uint32_t dialogId) override {
        Record("DestroyDialog " + std::to_string(dialogId));
        EndDialog(dialogId);
        return ANSWER;
    }

    // Returns the calls since the last Take and empties the record. lastArg and lastUpgrade keep
    // their values.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
    // Ends every dialog it made.
    void EndDialogs() {
        // Looks up the first entry anew each round instead of iterating, since ending a dialog can
        // add or remove other entries and invalidate an iterator.
        while (!dialogs.empty())
            EndDialog(dialogs.begin()->first);
    }

    std::vector<std::string> calls;
    // The pointer argument of the last request that had one.
    const void* lastArg = nullptr;
    const void* lastUpgrade = nullptr;
    // Borrowed. While it is null, requests are recorded and no dialog is made.
    Ui::CDialogMgr* makeDialogs = nullptr;
    Ui::ICommerceDialogFrame* commerce = nullptr;
    Ui::IMailDialogFrame* mail = nullptr;

private:
    uint32_t Record(std::string call, const void* arg = nullptr) {
        calls.push_back(std::move(call));
        // A null argument leaves the previous pointer in place, so lastArg may stem from an
        // earlier request than the last one in calls.
        if (arg)
            lastArg = arg;
        return ANSWER;
    }
    // The request is written before its dialog opens: opening one dialog
    // may close another.
    uint32_t Open(std::string call, uint32_t dialogId, const void* arg = nullptr) {
        Record(std::move(call), arg);
        if (makeDialogs) {
            // A second request for an open id fails the test without stopping it. The table keeps
            // the first object; the second is destroyed by the end of this block, and its
            // destructor marks the id closed.
            EXPECT_FALSE(dialogs.count(dialogId)) << "dialog " << dialogId << " was asked for twice";
            // The object is built in a local first, as its constructor calls the manager, which
            // may send further requests that change the table.
            auto dialog = std::make_unique<CDialogMgrTestDialog>(makeDialogs, dialogId);
            dialogs.emplace(dialogId, std::move(dialog));
        }
        return ANSWER;
    }
    // Takes the dialog out of the table before its base goes: closing one
    // dialog may open another.
    void EndDialog(uint32_t dialogId) {
        const auto found = dialogs.find(dialogId);
        // Not an error: requests to close also arrive for ids that have no made dialog.
        if (found == dialogs.end())
            return;
        std::unique_ptr<CDialogMgrTestDialog> dialog = std::move(found->second);
        dialogs.erase(found);
        // Marks the dialog closed in the manager, which may call back into this object. The table
        // no longer has the entry by now, so a new request for the same id can be served.
        dialog.reset();
    }

    std::map<uint32_t, std::unique_ptr<CDialogMgrTestDialog>> dialogs;
};

// A manager over the stand-ins, its command target installed or not.
class DialogMgrTestBase : public testing::Test {
protected:
    void TearDown() override {
        // Detached before the dialogs end, so that their closings do not come back to m_command as
        // new requests. The flag skips this after Uninstall or when nothing was installed.
        if (m_installed)
            m_mgr.SetCommand(nullptr);
        // Must happen here: m_mgr is declared after m_command and so is destroyed first, and a
        // dialog left in the table would then mark a manager that no longer exists.
        m_command.EndDialogs();
        EXPECT_EQ(m_mgr.GetOpenMask(), 0u) << "a test left a dialog open";
    }
    // Left to the test, which can fill m_contexts before the manager gets its command target.
    void Install() {
        m_mgr.SetCommand(&m_command);
        m_installed = true;
    }
    void Uninstall() {
        m_mgr.SetCommand(nullptr);
        m_installed = false;
    }

    // Before the manager, which is a timer of its heap.
    CAgTestTimerHeap m_timers;
    // Declared before m_mgr, which takes its address, so the contexts are still there while the
    // manager is being destroyed.
    CDialogMgrTestContexts m_contexts;
    CDialogMgrTestCommand m_command;
    Ui::CDialogMgr m_mgr{&m_contexts};
    bool m_installed = false;
};
