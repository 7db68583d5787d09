/*
 * Runs tracker tests against process-wide state. Set-up opens the art archive, loads the content
 * document, installs the maps, the event context and the controlled player, and then creates a
 * frame that records notices. Tear-down destroys the frames first, because the frames listen to
 * contexts that Stop takes away. Recorded notices sit in one global vector, since the frame
 * procedure that catches them is a free function; a test drains it with TakeNotices.
 */
#pragma once
// The tracker's tests: the test's own event context
// (OblTrackerTestEvents.h), maps of a small content
// document (a public map, an instance, a dungeon, a world-versus-world and
// a competitive map), the screen notices caught as they are broadcast, and
// a fixture of the dialog controls with the controlled player, the map and
// these contexts installed. Every global the fixture changes goes back at
// its end.

#include "Engine/Gr/GrTextureFileTestUtil.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliQuestMgr.h"
#include "Game/Char/Cli/ChCliTaskMgr.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Event/Cli/EvtCliContext.h"
#include "Game/Mission/MsnState.h"
#include "Game/Mission/MsnStateTestUtil.h"
#include "Game/Pvp/Cli/PvpCli.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Widgets/ObjectiveList/OblNotice.h"
#include "Game/Ui/Widgets/ObjectiveList/OblTrackerTestEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The map ids repeat the DataId values of s_oblTrackerMaps, and 5, 6 and 12 those of
// s_oblTrackerContent. Change a number in both places or the lookups miss.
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
    // The story quest of one goal and one step.
    OBL_TRACKER_TEST_QUEST = 12,
};

// Start loads this as the document Kx2.Common. The Keep map is there for the goal's Map reference
// and is not one of the five maps of COblTrackerMaps; its DataId 5 equals Farm's, but the two are
// different kinds of definition.
inline const char* const s_oblTrackerContent =
    "<TaskSubRegionCommonDef Name='Farm' DataId='5' Level='3'><TextObjective Id='71001'/></TaskSubRegionCommonDef>"
    "<TaskSubRegionCommonDef Name='Mill' DataId='6' Level='4'><TextObjective Id='71002'/></TaskSubRegionCommonDef>"
    "<MapDef Name='Keep' DataId='5' Type='Public'/>"
    "<QuestDef Name='Chore' DataId='12' Level='4'><TextName Id='71010'/>"
    "<Goal Name='Yard' Id='7' Map='Keep' Guid='77777777-0000-0000-0000-000000000009'><TextActive Id='71011'/>"
    "<Step Name='Sweep' Id='9' Guid='77777777-0000-0000-0000-00000000000a'><TextName Id='71012'/></Step>"
    "</Goal></QuestDef>";

// COblTrackerMaps parses these on its own, apart from the loaded content. A further map also needs
// its name in that constructor's list and a higher count in Start.
inline const char* const s_oblTrackerMaps =
    "<MapDef Name=\"Village\" DataId=\"15\" Type=\"Public\"/>"
    "<MapDef Name=\"Crypt\" DataId=\"30\" Type=\"Instance\"/>"
    "<MapDef Name=\"Vault\" DataId=\"31\" Type=\"Instance\" Flags=\"Dungeon\"/>"
    "<MapDef Name=\"Borders\" DataId=\"50\" Type=\"WvwRedHome\"/>"
    "<MapDef Name=\"Field\" DataId=\"41\" Type=\"CompetitivePvp\" PvpGameType=\"Conquest\"/>";

// Answers map lookups from a pool that it owns. The definitions in m_maps were found in that pool,
// so they are valid only as long as this object lives.
class COblTrackerMaps final : public MissionClient::IMapSource {
public:
    COblTrackerMaps() {
        ContentFixture::CDocuments documents;
        documents.Add(u"Kx2.World.Tracker", ContentFixture::FixtureDoc("Kx2.World.Tracker", s_oblTrackerMaps));
        m_pool = ContentFixture::FixtureParseSchema(documents);
        for (const char16_t* name : {u"Village", u"Crypt", u"Vault", u"Borders", u"Field"}) {
            // A definition is found by its document name and its own name together, for example
            // Kx2.World.Tracker.Crypt.
            const auto* map = ContentFixture::FixtureFind<Content::IMapDef>(
                *m_pool, 20, (std::u16string(u"Kx2.World.Tracker.") + name).c_str());
            // A name that is not found is left out without a message here; it shows later as a
            // count below five, which makes Start fail.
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
        // An id without a definition gets type 13, so callers have an answer for it too: id 50
        // gives the type of Borders, id 99 gives 13.
        return map ? map->GetMapType() : 13;
    }
    size_t Count() const { return m_maps.size(); }

private:
    std::unique_ptr<Content::CPool> m_pool;
    std::map<uint32_t, const Content::IMapDef*> m_maps;
};

// The screen notices broadcast while it lives: kind and text of each.
struct OblTrackerNotice {
    uint32_t first;
    std::u16string text;
    uint32_t kind, anchor, flags, color;
};

// Being inline, this is one vector for all sources that include the header. SetUp and TearDown
// both empty it, so notices do not carry over from test to test.
inline std::vector<OblTrackerNotice> s_oblTrackerNotices;

inline void OblTrackerNoticeProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr && hdr->msgId == Ui::ObjectiveList::OBL_NOTICE_MSG && param) {
        const auto* notice = static_cast<const Ui::ObjectiveList::OblScreenNotice*>(param);
        // The text is copied into the record, and a null text becomes an empty string because a
        // std::u16string must not be built from null.
        s_oblTrackerNotices.push_back({notice->first, notice->codedText ? notice->codedText : u"", notice->kind,
                                    notice->anchor, notice->flags, notice->color});
    }
    // Notices go on to the default procedure as well, so recording them does not swallow them.
    FrameDefProc(hdr, param, out);
}

// The contexts the tracker follows, as a test sets them: the content of
// the task sub-regions and the quest, the maps, the event context and the
// controlled player. Start after the frame fixture's set-up; Stop once the
// frames are gone.
class COblTrackerTestWorld {
public:
    ::testing::AssertionResult Start() {
        ContentPackSource source = ContentTestSource();
        ContentTestSetDocument(&source, u"Kx2.Common", s_oblTrackerContent);
        // The pack has to be written before ContentLoadContent runs, or the load would not see the
        // document set above.
        m_packs.Write(source);
        if (!ContentLoadContent(0, nullptr))
            return ::testing::AssertionFailure() << "the content did not load";
        if (m_maps.Count() != 5)
            return ::testing::AssertionFailure() << "the maps did not parse";
        // The event context and the map source are members installed by address, so Stop has to
        // uninstall them before this object is destroyed.
        EvtCliContextSet(&m_events);
        MsnSetMapSource(&m_maps);
        MsCliSetMapId(OBL_TRACKER_TEST_MAP_PUBLIC);
        m_player = CharClientContext()->CreatePlayer(OBL_TRACKER_TEST_PLAYER, u"Alda", CharClient::PlayerGuid{}.bytes);
        if (!m_player)
            return ::testing::AssertionFailure() << "no player";
        CharClientContext()->SetControlledPlayer(m_player);
        for (uint32_t id = 0; id < ANCHOR_POINTS; ++id)
            AnchorPointSetFlags(id, 0);
        return ::testing::AssertionSuccess();
    }
    void Stop() {
        // The player is null when Start failed before creating it. GoogleTest still calls TearDown
        // after a failed SetUp, so Stop has to cope with a half-finished Start.
        if (m_player) {
            if (Quests()->IsInitialized())
                Quests()->Reset();
            // The context lets go of the player before it is destroyed, so it is not left with a
            // dangling controlled player. The exchange then clears m_player, and a second Stop
            // would skip this block.
            CharClientContext()->SetControlledPlayer(nullptr);
            CharClientContext()->DestroyPlayer(std::exchange(m_player, nullptr));
        }
        MsCliContextEnsure()->playerFlags &= ~uint32_t(MSN_PLAYER_FLAG_10);
        PvpCliSetInPvp(false);
        MsCliSetMapId(MSN_STATE_TEST_MAP_NONE);
        MsnSetMapSource(nullptr);
        EvtCliContextSet(nullptr);
        // This holds only if the frames are already gone, since a living tracker would still be
        // registered. It catches a widget that forgets to remove its listener.
        EXPECT_EQ(m_events.ListenerCount(), 0u) << "a listener stayed with the event context";
        EXPECT_EQ(m_events.Misuses(), 0u) << "a listener added twice or removed unlisted";
        for (uint32_t id = 0; id < ANCHOR_POINTS; ++id)
            AnchorPointSetFlags(id, 0);
        AnchorPointAdvance();
    }

    // This and Quests dereference m_player, so they may be called only between a successful Start
    // and Stop.
    CharClient::CTaskMgr* Tasks() const { return m_player->GetTaskMgr(); }
    CharClient::CQuestMgr* Quests() const { return m_player->GetQuestMgrAny(); }
    // The server's quest messages 580, 196, 197 and 199 for the quest.
    void AnnounceQuest() const {
        Quests()->SetReported();
        // The quest comes from the loaded content, so Start must have succeeded before.
        Quests()->SetActiveQuest(CnContextGet()->GetQuest(OBL_TRACKER_TEST_QUEST), false);
        Quests()->AnnounceActiveQuest();
        // 7 is the Id attribute of the goal Yard, not an index.
        Quests()->SetActiveGoal(7);
    }
    // The region with one sub-region of each definition, the player inside
    // those flagged.
    void AddRegion(uint32_t regionId, std::initializer_list<uint32_t> subRegions, bool flagged = true) const {
        // The task calls answer null on success here. A failed ASSERT returns from this helper
        // only; the calling test goes on.
        ASSERT_EQ(Tasks()->AddRegion(regionId, 0), nullptr);
        for (uint32_t dataId : subRegions) {
            // The digit is built by adding to u'0', so 5 gives \"T5\". This works for data ids 0
            // to 9 only.
            const std::u16string shortText = u"T" + std::u16string(1, char16_t(u'0' + dataId));
            ASSERT_EQ(Tasks()->AddSubRegion(regionId, 0, shortText.c_str(), u"long", dataId), nullptr);
            if (flagged) {
                ASSERT_EQ(Tasks()->SetSubRegionFlag(regionId, dataId), nullptr);
            }
        }
    }

    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    COblTrackerMaps m_maps;
    COblTrackerEvents m_events;
    // Created and destroyed through the character context, so this is a plain pointer and must not
    // be deleted here.
    CharClient::CPlayer* m_player = nullptr;
};

class COblTrackerTestBase : public CCtlDialogTestBase {
protected:
    void SetUp() override {
        CCtlDialogTestBase::SetUp();
        // The announcement and the rows load their art from it.
        ASSERT_TRUE(m_files.Open());
        ASSERT_TRUE(m_world.Start());
        m_notices = FrameCreate(m_parent, 0, 900, OblTrackerNoticeProc, nullptr);
        FrameRegisterMsg(m_notices, Ui::ObjectiveList::OBL_NOTICE_MSG);
        // Dropped last, so that a test sees only what is broadcast after set-up.
        s_oblTrackerNotices.clear();
    }
    void TearDown() override {
        // The frames must go before m_world.Stop, which expects that no listener is left.
        FrameDestroyChildren(m_parent);
        Advance();
        m_world.Stop();
        s_oblTrackerNotices.clear();
        CCtlDialogTestBase::TearDown();
        // The archive stays open until the base has finished its own tear-down.
        m_files.Close();
    }

    CharClient::CTaskMgr* Tasks() const { return m_world.Tasks(); }
    CharClient::CQuestMgr* Quests() const { return m_world.Quests(); }
    void AnnounceQuest() const { m_world.AnnounceQuest(); }
    void AddRegion(uint32_t regionId, std::initializer_list<uint32_t> subRegions, bool flagged = true) const {
        m_world.AddRegion(regionId, subRegions, flagged);
    }
    // Hands over the notices so far and leaves the vector empty, so a second call returns only
    // those that came in between.
    static std::vector<OblTrackerNotice> TakeNotices() { return std::exchange(s_oblTrackerNotices, {}); }
    // Declaring this overload hides the base's Advance, which TearDown calls without an argument;
    // the using declaration below brings it back.
    static void Advance(float seconds) { FrameSystemAdvance(seconds, seconds, seconds); }
    using CCtlDialogTestBase::Advance;

    CGrTexFileTestArchive m_files;
    COblTrackerTestWorld m_world;
    // Refers to the object inside m_world, so it has to stay declared after it.
    COblTrackerEvents& m_events = m_world.m_events;
    uint32_t m_notices = 0;
};
