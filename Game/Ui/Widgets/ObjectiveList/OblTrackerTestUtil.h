#pragma once
// The tracker's tests: an event context of the test's own events (flags,
// states, names, objectives and watch groups as the test sets them) that
// tells its listeners what the test changes, maps of a small content
// document (a public map, an instance, a dungeon, a world-versus-world and
// a competitive map), the screen notices caught as they are broadcast, and
// a fixture of the dialog controls with the controlled player, the map and
// these contexts installed. Every global the fixture changes goes back at
// its end.

#include "Engine/Gr/GrTextureFileTestUtil.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliTaskMgr.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Event/Cli/EvtCliContext.h"
#include "Game/Mission/MsnState.h"
#include "Game/Mission/MsnStateTestUtil.h"
#include "Game/Pvp/Cli/PvpCli.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Widgets/ObjectiveList/OblNotice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

enum : uint32_t {
    OBL_TRACKER_TEST_MAP_PUBLIC = 15,
    OBL_TRACKER_TEST_MAP_INSTANCE = 30,
    OBL_TRACKER_TEST_MAP_DUNGEON = 31,
    OBL_TRACKER_TEST_MAP_WVW = 50,
    OBL_TRACKER_TEST_MAP_COMPETITIVE = 41,
    OBL_TRACKER_TEST_PLAYER = 7,
    // The task sub-regions' common definitions.
    OBL_TRACKER_TEST_TASK_FARM = 5,
    OBL_TRACKER_TEST_TASK_MILL = 6,
};

inline const char* const s_oblTrackerContent =
    "<TaskSubRegionCommonDef Name='Farm' DataId='5' Level='3'><TextObjective Id='71001'/></TaskSubRegionCommonDef>"
    "<TaskSubRegionCommonDef Name='Mill' DataId='6' Level='4'><TextObjective Id='71002'/></TaskSubRegionCommonDef>";

inline const char* const s_oblTrackerMaps =
    "<MapDef Name=\"Village\" DataId=\"15\" Type=\"Public\"/>"
    "<MapDef Name=\"Crypt\" DataId=\"30\" Type=\"Instance\"/>"
    "<MapDef Name=\"Vault\" DataId=\"31\" Type=\"Instance\" Flags=\"Dungeon\"/>"
    "<MapDef Name=\"Borders\" DataId=\"50\" Type=\"WvwRedHome\"/>"
    "<MapDef Name=\"Field\" DataId=\"41\" Type=\"CompetitivePvp\" PvpGameType=\"Conquest\"/>";

class COblTrackerMaps final : public MissionClient::IMapSource {
public:
    COblTrackerMaps() {
        ContentFixture::CDocuments documents;
        documents.Add(u"Kx2.World.Tracker", ContentFixture::FixtureDoc("Kx2.World.Tracker", s_oblTrackerMaps));
        m_pool = ContentFixture::FixtureParseSchema(documents);
        for (const char16_t* name : {u"Village", u"Crypt", u"Vault", u"Borders", u"Field"}) {
            const auto* map = ContentFixture::FixtureFind<Content::IMapDef>(
                *m_pool, 20, (std::u16string(u"Kx2.World.Tracker.") + name).c_str());
            if (map)
                m_maps[map->GetDataId()] = map;
        }
    }
    const Content::IMapDef* GetMapDef(uint32_t mapId) override {
        const auto found = m_maps.find(mapId);
        return found == m_maps.end() ? nullptr : found->second;
    }
    uint32_t GetMapType(uint32_t mapId) override {
        const Content::IMapDef* map = GetMapDef(mapId);
        return map ? map->GetMapType() : 13;
    }
    size_t Count() const { return m_maps.size(); }

private:
    std::unique_ptr<Content::CPool> m_pool;
    std::map<uint32_t, const Content::IMapDef*> m_maps;
};

// An event whose every answer the test sets.
class COblTrackerEvent final : public EventClient::IEvent {
public:
    explicit COblTrackerEvent(uint32_t id, std::u16string name = u"") : id(id), name(std::move(name)) {}

    bool IsStarted() const override { return started; }
    bool IsTopLevel() const override { return !dungeon && !inGroup; }
    bool IsDungeonEvent() const override { return dungeon; }
    bool HasDungeonMark() const override { return marked; }
    bool IsActive() const override { return active; }
    bool IsFlagged() const override { return flagged; }
    bool HasFlag04() const override { return false; }
    bool HasFlag10() const override { return flag10; }
    bool IsWatcherEvent() const override { return watcher; }
    const char16_t* GetName() const override { return name.c_str(); }
    const char16_t* GetStatusText() const override { return nullptr; }
    const char16_t* GetBannerText() const override { return u""; }
    uint32_t GetIconFileId() const override { return 0; }
    uint32_t GetObjectiveId(uint32_t index) const override {
        return index < objectives.size() ? objectives[index] : 0;
    }
    uint32_t GetObjectiveCount() const override { return uint32_t(objectives.size()); }
    uint8_t GetValue() const override { return 0; }
    uint32_t GetState() const override { return state; }
    uint32_t GetId() const override { return id; }

    uint32_t id;
    std::u16string name;
    bool started = false, dungeon = false, marked = false, active = false, flagged = false, flag10 = false,
         watcher = false, inGroup = false;
    uint32_t state = 0;
    std::vector<uint32_t> objectives;
};

// The test's events in id order; listeners are told only what the test
// tells them.
class COblTrackerEvents final : public EventClient::IContext {
public:
    ~COblTrackerEvents() { EXPECT_TRUE(m_listeners.empty()) << "a listener stayed with the event context"; }

    EventClient::IEvent* EnumEvents(uint32_t* cursor) override {
        if (!cursor || *cursor >= m_events.size())
            return nullptr;
        return m_events[(*cursor)++];
    }
    EventClient::IEvent* GetEvent(uint32_t eventId) override {
        const auto found = std::find_if(m_events.begin(), m_events.end(),
                                        [eventId](const COblTrackerEvent* event) { return event->id == eventId; });
        return found == m_events.end() ? nullptr : *found;
    }
    const TFArray<EventClient::IEvent*>* GetWatchingEvents(uint32_t eventId) override {
        const auto found = m_watching.find(eventId);
        return found == m_watching.end() ? nullptr : &found->second;
    }
    void Clear() override {
        Tell([](EventClient::IEventBroadcastNotify* notify) { notify->OnEventContextCleared(); });
    }
    void AddNotify(EventClient::IEventBroadcastNotify* notify) override {
        EXPECT_EQ(std::count(m_listeners.begin(), m_listeners.end(), notify), 0) << "a listener added twice";
        if (std::find(m_listeners.begin(), m_listeners.end(), notify) == m_listeners.end())
            m_listeners.push_back(notify);
    }
    void RemoveNotify(EventClient::IEventBroadcastNotify* notify) override {
        EXPECT_EQ(std::count(m_listeners.begin(), m_listeners.end(), notify), 1) << "a listener not listed";
        std::erase(m_listeners, notify);
    }
    void SetEventState(uint32_t eventId, uint32_t state) override {
        auto* event = static_cast<COblTrackerEvent*>(GetEvent(eventId));
        if (!event || event->state == state)
            return;
        const uint32_t previous = std::exchange(event->state, state);
        Tell([&](EventClient::IEventBroadcastNotify* notify) { notify->OnEventStateChanged(event, previous, state); });
    }
    const char16_t* GetDungeonText() override { return m_dungeonText.empty() ? nullptr : m_dungeonText.c_str(); }

    // The event joins in id order.
    COblTrackerEvent* Add(uint32_t id, std::u16string name = u"") {
        m_owned.push_back(std::make_unique<COblTrackerEvent>(id, std::move(name)));
        COblTrackerEvent* event = m_owned.back().get();
        m_events.insert(std::upper_bound(m_events.begin(), m_events.end(), event,
                                         [](const COblTrackerEvent* a, const COblTrackerEvent* b) { return a->id < b->id; }),
                        event);
        return event;
    }
    // The group watches the event.
    void Watch(COblTrackerEvent* group, COblTrackerEvent* event) {
        group->watcher = true;
        event->inGroup = true;
        m_watching[event->id].Add(group);
    }
    // Message 283 as the context applies it: active, state 2, then the
    // notice.
    void Activate(COblTrackerEvent* event) {
        event->active = true;
        SetEventState(event->id, EventClient::EVENT_STATE_ACTIVE);
        Tell([&](EventClient::IEventBroadcastNotify* notify) { notify->OnEventActivated(event->id); });
    }
    void Tell(const std::function<void(EventClient::IEventBroadcastNotify*)>& call) {
        for (EventClient::IEventBroadcastNotify* notify : std::vector(m_listeners)) {
            if (std::find(m_listeners.begin(), m_listeners.end(), notify) != m_listeners.end())
                call(notify);
        }
    }
    size_t ListenerCount() const { return m_listeners.size(); }

    std::u16string m_dungeonText;

private:
    std::vector<std::unique_ptr<COblTrackerEvent>> m_owned;
    std::vector<COblTrackerEvent*> m_events;
    std::map<uint32_t, TFArray<EventClient::IEvent*>> m_watching;
    std::vector<EventClient::IEventBroadcastNotify*> m_listeners;
};

// The screen notices broadcast while it lives: kind and text of each.
struct OblTrackerNotice {
    uint32_t first;
    std::u16string text;
    uint32_t kind, anchor, flags, color;
};

inline std::vector<OblTrackerNotice> s_oblTrackerNotices;

inline void OblTrackerNoticeProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr && hdr->msgId == Ui::ObjectiveList::OBL_NOTICE_MSG && param) {
        const auto* notice = static_cast<const Ui::ObjectiveList::OblScreenNotice*>(param);
        s_oblTrackerNotices.push_back({notice->first, notice->codedText ? notice->codedText : u"", notice->kind,
                                    notice->anchor, notice->flags, notice->color});
    }
    FrameDefProc(hdr, param, out);
}

class COblTrackerTestBase : public CCtlDialogTestBase {
protected:
    void SetUp() override {
        CCtlDialogTestBase::SetUp();
        // The announcement and the rows load their art from it.
        ASSERT_TRUE(m_files.Open());
        ContentPackSource source = ContentTestSource();
        ContentTestSetDocument(&source, u"Kx2.Common", s_oblTrackerContent);
        m_packs.Write(source);
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        ASSERT_EQ(m_maps.Count(), 5u);
        EvtCliContextSet(&m_events);
        MsnSetMapSource(&m_maps);
        MsCliSetMapId(OBL_TRACKER_TEST_MAP_PUBLIC);
        m_player = CharClientContext()->CreatePlayer(OBL_TRACKER_TEST_PLAYER, u"Alda", CharClient::PlayerGuid{}.bytes);
        ASSERT_NE(m_player, nullptr);
        CharClientContext()->SetControlledPlayer(m_player);
        m_notices = FrameCreate(m_parent, 0, 900, OblTrackerNoticeProc, nullptr);
        FrameRegisterMsg(m_notices, Ui::ObjectiveList::OBL_NOTICE_MSG);
        s_oblTrackerNotices.clear();
        for (uint32_t id = 0; id < ANCHOR_POINTS; ++id)
            AnchorPointSetFlags(id, 0);
    }
    void TearDown() override {
        FrameDestroyChildren(m_parent);
        Advance();
        if (m_player) {
            CharClientContext()->SetControlledPlayer(nullptr);
            CharClientContext()->DestroyPlayer(m_player);
        }
        MsCliContextEnsure()->playerFlags &= ~uint32_t(MSN_PLAYER_FLAG_10);
        PvpCliSetInPvp(false);
        MsCliSetMapId(MSN_STATE_TEST_MAP_NONE);
        MsnSetMapSource(nullptr);
        EvtCliContextSet(nullptr);
        s_oblTrackerNotices.clear();
        for (uint32_t id = 0; id < ANCHOR_POINTS; ++id)
            AnchorPointSetFlags(id, 0);
        AnchorPointAdvance();
        CCtlDialogTestBase::TearDown();
        m_files.Close();
    }

    CharClient::CTaskMgr* Tasks() const { return m_player->GetTaskMgr(); }
    // The region with one sub-region of each definition, the player inside
    // those flagged.
    void AddRegion(uint32_t regionId, std::initializer_list<uint32_t> subRegions, bool flagged = true) const {
        ASSERT_EQ(Tasks()->AddRegion(regionId, 0), nullptr);
        for (uint32_t dataId : subRegions) {
            const std::u16string shortText = u"T" + std::u16string(1, char16_t(u'0' + dataId));
            ASSERT_EQ(Tasks()->AddSubRegion(regionId, 0, shortText.c_str(), u"long", dataId), nullptr);
            if (flagged) {
                ASSERT_EQ(Tasks()->SetSubRegionFlag(regionId, dataId), nullptr);
            }
        }
    }
    static std::vector<OblTrackerNotice> TakeNotices() { return std::exchange(s_oblTrackerNotices, {}); }
    static void Advance(float seconds) { FrameSystemAdvance(seconds, seconds, seconds); }
    using CCtlDialogTestBase::Advance;

    CGrTexFileTestArchive m_files;
    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    COblTrackerMaps m_maps;
    COblTrackerEvents m_events;
    CharClient::CPlayer* m_player = nullptr;
    uint32_t m_notices = 0;
};
