/*
 * Runs the catalog frame, a top-down stack of child frames for quests, a dungeon, task regions,
 * events and an event announcement. Creation adds children for what is already active and then
 * registers with the game's contexts, whose callbacks add, remove or refresh children from there
 * on. A change to the stack asks for a new measure and layout; measuring also sets how much of the
 * background should show, which the advance handler eases towards and painting draws. The entry
 * arrays tie an event key or region id to a child code, so entry and frame must come and go
 * together. Flag bits record which contexts hold a registration, so that leaving undoes only
 * those.
 */
#include "Game/Ui/Widgets/ObjectiveList/OblCatalog.h"

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliQuest.h"
#include "Game/Char/Cli/ChCliTaskMgr.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Event/Cli/EvtCliContext.h"
#include "Game/Mission/MsCli.h"
#include "Game/Objective/Cli/ObCliObjective.h"
#include "Game/Pvp/Cli/PvpCli.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"
#include "Game/Ui/Widgets/ObjectiveList/OblDungeon.h"
#include "Game/Ui/Widgets/ObjectiveList/OblEvent.h"
#include "Game/Ui/Widgets/ObjectiveList/OblEventAnnouncement.h"
#include "Game/Ui/Widgets/ObjectiveList/OblEventManager.h"
#include "Game/Ui/Widgets/ObjectiveList/OblInt.h"
#include "Game/Ui/Widgets/ObjectiveList/OblQuest.h"
#include "Game/Ui/Widgets/ObjectiveList/OblTask.h"
#include "Game/Wvw/Cli/WvwCliContext.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t CATALOG_PLACE_SECTION = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_FILL_X;
// Adds the flag that takes the child's height out of the rectangle during placement; PlaceShown
// uses the plain section flags and does that subtraction itself.
constexpr uint32_t CATALOG_PLACE_FIXED = CATALOG_PLACE_SECTION | FRAME_MARGINS_CONSUME_Y;
constexpr uint32_t CATALOG_MAP_FLAG_DUNGEON = 0x1;
// A height limit meant never to bind, so that a section is measured at the height it wants for the
// given width.
constexpr float CATALOG_UNBOUNDED = 100000;

bool OblCatalogMapHasDungeon(const Content::IMapDef* mapDef) {
    // A null map definition counts as a map without a dungeon.
    return mapDef && (mapDef->GetFlags() & CATALOG_MAP_FLAG_DUNGEON);
}

CharClient::CPlayer* OblCatalogPlayer() {
    return CharClientContext()->GetControlledPlayer();
}

// The child's height as measured at the width, scaled by its opacity when
// asked.
float OblCatalogMeasure(uint32_t child, float width, bool byOpacity) {
    if (!child)
        return 0;
    const float height = FrameGetNativeSizeFit(child, {width, CATALOG_UNBOUNDED}).y;
    // A fading section gives up its room gradually: a height of 80 at opacity 0.25 counts as 20.
    return byOpacity ? FrameGetOpacity(child) * height : height;
}

}  // namespace

namespace Ui::ObjectiveList {

// Decides whether a quest gets a frame at all (none), a frame that starts hidden, or a visible
// one. The tests run in order of strength: a WvW map rules out a frame whatever the rest say.
uint32_t ObjectiveListQuestPlacement(bool ownQuest) {
    if (WvwCliIsWvwMap())
        return CATALOG_QUEST_NONE;
    const Content::IMapDef* mapDef = MsCliGetMapDef();
    const bool dungeon = OblCatalogMapHasDungeon(mapDef);
    // This applies to the controlled player's quest alone; another player's quest in the same
    // instance goes on to the test below. An instance with a dungeon also goes on, and ends up
    // hidden instead of without a frame.
    if (ownQuest && mapDef && mapDef->GetMapType() == Content::MAP_TYPE_INSTANCE && !dungeon &&
        !MsCliGetPlayerFlag10())
        return CATALOG_QUEST_NONE;
    return dungeon || PvpCliContextGet()->IsGameTypeActive() ? CATALOG_QUEST_HIDDEN : CATALOG_QUEST_SHOWN;
}

float ObjectiveListBackgroundTarget(float contentHeight) {
    // An empty list gives 0, so the insets alone do not bring up the background. Otherwise the
    // result is the padded height as a share of the quad's height: content and insets of half that
    // height give 0.5. It is not capped here, so taller content gives more than 1.
    return contentHeight > 0 ? (contentHeight + 2 * CATALOG_INSET) / CATALOG_BACKGROUND_QUAD.y : 0.0f;
}

class CObjectiveListCatalogFrame final : public TFrame<CObjectiveListCatalogFrame, IObjectiveListCatalogFrame>,
                                         public EventClient::IEventBroadcastNotify,
                                         public ObjectiveClient::IObjectiveNotify,
                                         public CharClient::IContextNotify,
                                         public CharClient::IPlayerNotify,
                                         public CharClient::IQuestMgrNotify,
                                         public CharClient::ITaskMgrNotify,
                                         public IEventCompleteNotify,
                                         public PvpClient::IPvpContextNotify,
                                         public IEventFrameNotify {
public:
    // Set in the constructor, so the manager already has its target when OnCreate starts adding
    // events.
    CObjectiveListCatalogFrame() { m_eventMgr.SetAnnouncementTarget(this); }

    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        FrameSetCustomOpacity(self, true);
        if (OblCatalogMapHasDungeon(MsCliGetMapDef())) {
            // The dungeon section is decided once, by the map at creation; no callback adds or
            // removes it later.
            if (const uint32_t dungeon =
                    FrameCreate(self, CATALOG_SECTION_STYLE, CATALOG_CHILD_DUNGEON, OblDungeonProc, nullptr))
                FrameSetLayer(dungeon, CATALOG_LAYER_DUNGEON);
        }
        EventClient::IContext* events = EvtCliContextGet();
        uint32_t cursor = 0;
        while (EventClient::IEvent* event = events->EnumEvents(&cursor)) {
            // Both tests must hold: the event's state has to be active and the event itself has to
            // report that it is active.
            if (event->GetState() == EventClient::EVENT_STATE_ACTIVE && event->IsActive())
                AddEvent(event->GetId());
        }
        // Without a controlled player there are no regions to add, and Subscribe leaves the task
        // manager out for the same reason.
        if (CharClient::CPlayer* player = OblCatalogPlayer()) {
            CharClient::ITaskMgr* taskMgr = player->GetTaskMgr();
            for (uint32_t i = 0, count = taskMgr->GetActiveTaskRegionCount(); i < count; ++i)
                AddTaskRegion(taskMgr->GetActiveTaskRegionAt(i));
        }
        // Registering brings in players who join later; the walk below covers those already
        // present, whose arrival will not be reported again.
        CharClientContext()->AddNotify(this);
        uint32_t index = 0;
        while (CharClient::CPlayer* player = CharClientContext()->GetNextPlayer(&index))
            FollowPlayer(player);
        Subscribe();
    }

    // Sections stacked from the top down within the inset rectangle.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        // One rectangle is handed from section to section. Here y grows upwards, so y1 is the top
        // edge; each placed section lowers it and the next one lands underneath.
        FrameRect margins = {CATALOG_INSET, CATALOG_INSET, sized->width - CATALOG_INSET,
                             sized->height - CATALOG_INSET};
        PlaceShown(GetChildFrame(CATALOG_CHILD_OWN_QUEST), &margins);
        PlaceShown(GetChildFrame(CATALOG_CHILD_OTHER_QUEST), &margins);
        PlaceFixed(GetChildFrame(CATALOG_CHILD_DUNGEON), &margins);
        for (const Entry& entry : m_taskRegions)
            PlaceShown(GetChildFrame(entry.childCode), &margins);
        // Group events run out to the frame's full right edge, ignoring the inset there. The inset
        // edge is put back afterwards for the ordinary events and the announcement.
        const float right = margins.x1;
        margins.x1 = sized->width;
        for (const Entry& entry : m_groupEvents)
            PlaceShown(GetChildFrame(entry.childCode), &margins);
        margins.x1 = right;
        for (const Entry& entry : m_events)
            PlaceShown(GetChildFrame(entry.childCode), &margins);
        PlaceFixed(GetChildFrame(CATALOG_CHILD_ANNOUNCEMENT), &margins);
        const float point[2] = {CATALOG_ATTENTION_POINT.x, CATALOG_ATTENTION_POINT.y};
        AttentionAnimationSetPosition(ThisFrame(), CATALOG_CHILD_ATTENTION, point);
    }

    // Quests, group events and task regions count by their opacity; shown
    // events at full height even while they fade.
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        // Quests that are hidden add nothing, in step with PlaceShown, which gives them no room
        // either.
        float height = ShownHeight(GetChildFrame(CATALOG_CHILD_OWN_QUEST), CATALOG_SECTION_WIDTH, true) +
                       ShownHeight(GetChildFrame(CATALOG_CHILD_OTHER_QUEST), CATALOG_SECTION_WIDTH, true);
        // Group events are laid out wider than the other sections, so they are measured at their
        // own width; text that wraps elsewhere may fit on fewer lines here.
        for (const Entry& entry : m_groupEvents)
            height += OblCatalogMeasure(GetChildFrame(entry.childCode), CATALOG_GROUP_EVENT_WIDTH, true);
        for (const Entry& entry : m_events)
            height += ShownHeight(GetChildFrame(entry.childCode), CATALOG_SECTION_WIDTH, false);
        for (const Entry& entry : m_taskRegions)
            height += OblCatalogMeasure(GetChildFrame(entry.childCode), CATALOG_SECTION_WIDTH, true);
        height += OblCatalogMeasure(GetChildFrame(CATALOG_CHILD_DUNGEON), CATALOG_SECTION_WIDTH, false);
        height += OblCatalogMeasure(GetChildFrame(CATALOG_CHILD_ANNOUNCEMENT), CATALOG_SECTION_WIDTH, false);
        msg->answer[0] = CATALOG_WIDTH;
        msg->answer[1] = height + 2 * CATALOG_INSET;
        // Takes the height without insets, because the function adds them itself. Measuring is the
        // one place that moves the target, so a change in the stack reaches the background only
        // through a new measure.
        m_background.target = ObjectiveListBackgroundTarget(height);
        // Advance messages are requested only while the background has some way to go; the advance
        // handler cancels them once it arrives.
        if (m_background.value != m_background.target)
            FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    }

    // Eases the shown fraction towards the target, one step per advance. The elapsed time is
    // divided by a scale, so a larger scale makes the movement slower.
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        const uint32_t self = ThisFrame();
        MathSmoothDamp(&m_background, static_cast<const FrameAdvanceMsg*>(param)->elapsed /
                                          CATALOG_BACKGROUND_SMOOTH_SCALE);
        if (std::fabs(m_background.target - m_background.value) > CATALOG_BACKGROUND_SETTLED) {
            FrameInvalidate(self);
        } else {
            // Snapping to the exact target matters: the measure handler compares the two values
            // for equality, and a leftover difference would make it ask for advance messages
            // again. The velocity is cleared so the next movement starts from rest.
            m_background.value = m_background.target;
            m_background.velocity = 0;
            FrameUnregisterMsg(self, FRAME_MSG_ADVANCE);
        }
        // The next measure reads the sections' current heights and opacities, and so renews the
        // target while sections are still fading.
        FrameInvalidateNativeSize(self);
        FrameInvalidateLayout(self);
    }

    // The background's top right corner on the catalog's, revealed from the
    // top by the fraction.
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        FrameContentParams params;
        params.Init();
        params.SetTextureMatrixAll(UiUvQuarterTurnMatrix(CATALOG_BACKGROUND_QUARTER_TURNS).data());
        const Vec4 wipe = UiMaterialCache()->MakeClampedPairParams(m_background.value, 0);
        params.SetInsets(wipe.x, wipe.y, wipe.z, wipe.w);
        // The quad keeps its full size whatever the catalog's height; only the insets set above
        // decide how much of it can be seen.
        const FrameRect rect = {paint->width - CATALOG_BACKGROUND_QUAD.x, paint->height - CATALOG_BACKGROUND_QUAD.y,
                                paint->width, paint->height};
        UiArtDrawQuad2(ThisFrame(), CATALOG_ART_BACKGROUND, CATALOG_ART_BACKGROUND_RAMP, CATALOG_BACKGROUND_SHADER,
                       CATALOG_BACKGROUND_ART, params, rect, 0);
    }

    // The announcement frame going away lets the next queued one show.
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* notify = static_cast<const FrameNotifyMsg*>(param);
        // An announcement that arrives while one is up is left waiting, and this is the point
        // where it gets its turn.
        if (notify->childCode == CATALOG_CHILD_ANNOUNCEMENT && notify->notifyId == FRAME_NOTIFY_DESTROY)
            m_eventMgr.PopAnnouncement();
    }

    // Every context is left before any child dies.
    void OnMsg(TCtlMsg<FRAME_MSG_NOTIFY_SELF>, const FrameMsgHdr&, void* param, void*) {
        if (static_cast<const FrameNotifyMsg*>(param)->notifyId == FRAME_NOTIFY_DESTROY)
            Unsubscribe();
    }

    // IObjectiveListCatalogFrame
    uint32_t GetSubscriptionFlags() const override { return m_flags; }
    // These lookups return 0 when the key has no child.
    uint32_t FindEventCode(uint32_t eventKey) const override { return CodeOf(m_events, eventKey); }
    uint32_t FindGroupEventCode(uint32_t eventKey) const override {
        return CodeOf(m_groupEvents, eventKey);
    }
    uint32_t FindTaskRegionCode(uint32_t regionId) const override {
        return CodeOf(m_taskRegions, regionId);
    }
    Vec2 GetBackground() const override { return {m_background.value, m_background.target}; }
    COblChildCodes* GetGroupEventCodes() override { return &m_groupEventCodes; }
    COblChildCodes* GetEventCodes() override { return &m_eventCodes; }
    COblChildCodes* GetTaskRegionCodes() override { return &m_taskRegionCodes; }

    // EventClient::IEventBroadcastNotify
    void OnEventContextCleared() override {
        if (m_flags & CATALOG_FLAG_EVENT_CONTEXT)
            EvtCliContextGet()->RemoveNotify(static_cast<EventClient::IEventBroadcastNotify*>(this));
        // The bit is dropped along with the registration, so Unsubscribe does not remove it a
        // second time.
        m_flags &= ~CATALOG_FLAG_EVENT_CONTEXT;
    }
    void OnEventEnded(uint32_t eventKey, uint8_t) override { RemoveEvent(eventKey); }
    // Credit for an event already listed opens its frame if it was collapsed. Group events are not
    // in m_events, so they go through AddEvent, which opens or creates their frame.
    void OnEventCredit(uint32_t eventKey) override {
        if (const uint32_t code = CodeOf(m_events, eventKey))
            CtlInstanceFromFrame<IEventFrame>(GetChildFrame(code))->SetCollapsed(false);
        else
            AddEvent(eventKey);
    }
    // Any state other than active takes the event off the list, not just an ended one.
    void OnEventStateChanged(EventClient::IEvent* event, uint32_t, uint32_t state) override {
        if (state == EventClient::EVENT_STATE_ACTIVE)
            AddEvent(event->GetId());
        else
            RemoveEvent(event->GetId());
    }

    // CharClient::IContextNotify
    void OnPlayerAdded(CharClient::CPlayer* player) override { FollowPlayer(player); }
    void OnPlayerRemoved(CharClient::CPlayer* player) override { LeavePlayer(player); }

    // CharClient::IPlayerNotify
    void OnQuestMgrReported(CharClient::IPlayer* player) override { FollowQuestMgr(player->GetQuestMgr()); }

    // CharClient::IQuestMgrNotify
    void OnActiveQuestChanged(CharClient::IQuestMgr* questMgr, CharClient::IQuest* previous) override {
        // The old quest goes first because both usually map to the same child code, and AddQuest
        // refuses a code that is in use.
        if (previous)
            RemoveQuest(previous);
        // The 1 marks a quest that became active while the catalog was watching; FollowQuestMgr
        // passes 0 for a quest it finds already running.
        if (CharClient::IQuest* quest = questMgr->GetActiveQuest())
            AddQuest(quest, 1);
    }
    void OnQuestMgrReset(CharClient::IQuestMgr* questMgr) override {
        questMgr->RemoveNotify(this);
        if (CharClient::IQuest* quest = questMgr->GetActiveQuest())
            RemoveQuest(quest);
    }

    // CharClient::ITaskMgrNotify: the refresh goes to the frame of the
    // region that made progress.
    void OnTaskProgress(CharClient::ITaskMgr*, CharClient::ITaskRegion* region, CharClient::ITaskSubRegion*,
                        uint32_t) override {
        if (!region)
            return;
        // A region without a frame yields code 0 and gets no message.
        if (const uint32_t code = CodeOf(m_taskRegions, region->GetRegionId()))
            FrameSendMsg(GetChildFrame(code), TASK_FRAME_MSG_TOUCH, nullptr, nullptr);
    }
    void OnTaskRegionsCleared(CharClient::ITaskMgr*) override {
        // The frames are destroyed while the entries still hold their codes; once the array is
        // emptied there is no way left to find them.
        for (const Entry& entry : m_taskRegions)
            FrameDestroy(GetChildFrame(entry.childCode));
        m_taskRegions.SetCount(0);
        Relayout();
    }
    // Hands over the manager being destroyed, so it is not looked up through the player at that
    // moment.
    void OnTaskMgrDestroyed(CharClient::ITaskMgr* taskMgr) override { UnsubscribeTaskMgr(taskMgr); }

    // IEventCompleteNotify
    void OnAnnouncementReady(uint32_t eventKey) override {
        const EventClient::IEvent* event = EvtCliContextGet()->GetEvent(eventKey);
        // Dungeon events are not announced here. An event that is no longer known passes this test
        // and is still announced.
        if (event && event->IsDungeonEvent())
            return;
        // Pops only when no announcement is up; otherwise the destroy notification of the current
        // one does it.
        if (!GetChildFrame(CATALOG_CHILD_ANNOUNCEMENT))
            m_eventMgr.PopAnnouncement();
        AttentionAnimationCreate(ThisFrame(), CATALOG_CHILD_ATTENTION, CATALOG_ATTENTION_STYLE,
                                 CATALOG_LAYER_ATTENTION);
    }
    void ShowAnnouncement(const OblEventAnnouncement* announcement) override {
        const uint32_t old = GetChildFrame(CATALOG_CHILD_ANNOUNCEMENT);
        // When the next announcement follows from the old frame's destroy notification, that frame
        // may still be found under its code, so one that is on its way out is accepted.
        ASSERTMSG(!old || FrameIsDestroying(old), "!oldFrameId || FrameIsDestroying(oldFrameId)");
        if (const uint32_t frame = FrameCreate(ThisFrame(), CATALOG_SECTION_STYLE, CATALOG_CHILD_ANNOUNCEMENT,
                                               OblEventCompleteFrameProc,
                                               const_cast<OblEventAnnouncement*>(announcement)))
            FrameSetLayer(frame, CATALOG_LAYER_ANNOUNCEMENT);
        Relayout();
    }

    // PvpClient::IPvpContextNotify
    void OnPvpMatchInfoChanged() override {
        // The quest frames are hidden, not destroyed, so they keep their quests; layout and
        // measuring pass over them from then on.
        for (uint32_t code : {CATALOG_CHILD_OWN_QUEST, CATALOG_CHILD_OTHER_QUEST}) {
            if (const uint32_t quest = GetChildFrame(code))
                FrameShow(quest, false);
        }
    }

private:
    // One dynamic child: its code and what it shows (an event key or a
    // task region id).
    struct Entry {
        uint32_t childCode;
        uint32_t key;
    };
    using Entries = TFArray<Entry>;

    // Linear search by key. The pointer leads into the array itself and is good only until an
    // entry is added or deleted.
    static const Entry* Find(const Entries& entries, uint32_t key) {
        const auto found =
            std::find_if(entries.begin(), entries.end(), [key](const Entry& entry) { return entry.key == key; });
        return found == entries.end() ? nullptr : found;
    }
    // Returns 0 for an unknown key. That cannot be mistaken for a real code, because the add
    // methods record an entry only under a nonzero one.
    static uint32_t CodeOf(const Entries& entries, uint32_t key) {
        const Entry* entry = Find(entries, key);
        return entry ? entry->childCode : 0;
    }

    // Needed after each change to the stack: the total height changes as well as the places of the
    // children within it.
    void Relayout() const {
        FrameInvalidateNativeSize(ThisFrame());
        FrameInvalidateLayout(ThisFrame());
    }

    static void PlaceShown(uint32_t child, FrameRect* margins) {
        if (!child || !FrameIsShown(child))
            return;
        FrameMarginsParams placed = {};
        FrameSetMargins(child, CATALOG_PLACE_SECTION, margins, &placed);
        // Lowers the top edge by the height the child took, but never below the bottom edge. With
        // y0 10 and y1 300, a section of 120 leaves 180, and a further one of 200 leaves 10 and
        // not -20.
        margins->y1 = std::max(margins->y1 - placed.resultHeight, margins->y0);
    }
    // Unlike PlaceShown, this does not ask whether the child is shown, just as measuring counts
    // the dungeon and the announcement without that test.
    static void PlaceFixed(uint32_t child, FrameRect* margins) {
        if (child)
            FrameSetMargins(child, CATALOG_PLACE_FIXED, margins, nullptr);
    }
    static float ShownHeight(uint32_t child, float width, bool byOpacity) {
        return child && FrameIsShown(child) ? OblCatalogMeasure(child, width, byOpacity) : 0.0f;
    }

    // Each registration is guarded by its bit, so a repeated call does not register twice. A bit
    // is set only after its registration was made.
    void Subscribe() {
        if (!(m_flags & CATALOG_FLAG_EVENT_CONTEXT)) {
            EvtCliContextGet()->AddNotify(static_cast<EventClient::IEventBroadcastNotify*>(this));
            m_flags |= CATALOG_FLAG_EVENT_CONTEXT;
        }
        if (!(m_flags & CATALOG_FLAG_PVP_CONTEXT)) {
            PvpCliContextGet()->AddNotify(this);
            m_flags |= CATALOG_FLAG_PVP_CONTEXT;
        }
        // With no controlled player the task bit stays clear, and leaving then skips the task
        // manager.
        CharClient::CPlayer* player = OblCatalogPlayer();
        if (!(m_flags & CATALOG_FLAG_TASK_MGR) && player) {
            player->GetTaskMgr()->AddNotify(this);
            m_flags |= CATALOG_FLAG_TASK_MGR;
        }
    }

    void Unsubscribe() {
        // The character context is left first, so no player can be reported as added while the
        // followed ones are being let go.
        CharClientContext()->RemoveNotify(this);
        uint32_t index = 0;
        while (CharClient::CPlayer* player = CharClientContext()->GetNextPlayer(&index))
            LeavePlayer(player);
        if (m_flags & CATALOG_FLAG_EVENT_CONTEXT)
            EvtCliContextGet()->RemoveNotify(static_cast<EventClient::IEventBroadcastNotify*>(this));
        if (m_flags & CATALOG_FLAG_PVP_CONTEXT)
            PvpCliContextGet()->RemoveNotify(this);
        m_flags &= ~(CATALOG_FLAG_EVENT_CONTEXT | CATALOG_FLAG_PVP_CONTEXT);
        // Null makes the method look the manager up through the controlled player.
        UnsubscribeTaskMgr(nullptr);
    }

    // Removes the task registration once. After OnTaskMgrDestroyed has been here the bit is clear,
    // and the later call from Unsubscribe returns at once without looking for a manager.
    void UnsubscribeTaskMgr(CharClient::ITaskMgr* taskMgr) {
        if (!(m_flags & CATALOG_FLAG_TASK_MGR))
            return;
        if (!taskMgr) {
            CharClient::CPlayer* player = OblCatalogPlayer();
            ASSERTMSG(player, "player");
            taskMgr = player ? player->GetTaskMgr() : nullptr;
            ASSERTMSG(taskMgr, "taskMgr");
        }
        if (taskMgr)
            taskMgr->RemoveNotify(this);
        // Cleared even when no manager was found, as there is then nothing left to unregister
        // from.
        m_flags &= ~CATALOG_FLAG_TASK_MGR;
    }

    // A player's quest manager may not be available yet; in that case OnQuestMgrReported picks it
    // up later.
    void FollowPlayer(CharClient::CPlayer* player) {
        player->AddNotify(this);
        if (player->IsQuestMgrReported())
            FollowQuestMgr(player->GetQuestMgr());
    }
    // Undoes FollowPlayer in full: the player registration, the quest manager registration if
    // there was one to make, and the frame of the active quest.
    void LeavePlayer(CharClient::CPlayer* player) {
        player->RemoveNotify(this);
        if (!player->IsQuestMgrReported())
            return;
        CharClient::IQuestMgr* questMgr = player->GetQuestMgr();
        questMgr->RemoveNotify(this);
        if (CharClient::IQuest* quest = questMgr->GetActiveQuest())
            RemoveQuest(quest);
    }
    void FollowQuestMgr(CharClient::IQuestMgr* questMgr) {
        questMgr->AddNotify(this);
        if (CharClient::IQuest* quest = questMgr->GetActiveQuest())
            AddQuest(quest, 0);
    }

    // The controlled player's quest is 0x20005, another player's 0x20006.
    static uint32_t QuestChildCode(CharClient::IQuest* quest) {
        // Players other than the controlled one share a single code, so at most one of their
        // quests has a frame at a time.
        CharClient::IQuestMgr* questMgr = quest->GetQuestMgr();
        const CharClient::CPlayer* owner = questMgr ? questMgr->GetPlayer() : nullptr;
        // The null test on owner comes first so that an unknown owner does not match a missing
        // controlled player; such a quest counts as another player's.
        return owner && owner == OblCatalogPlayer() ? CATALOG_CHILD_OWN_QUEST : CATALOG_CHILD_OTHER_QUEST;
    }

    void AddQuest(CharClient::IQuest* quest, uint32_t announce) {
        ASSERTMSG(quest, "quest");
        if (!quest)
            return;
        const uint32_t code = QuestChildCode(quest);
        const bool own = code == CATALOG_CHILD_OWN_QUEST;
        const uint32_t placement = ObjectiveListQuestPlacement(own);
        // Tested before the code is checked for use, so a map that allows no quest frame returns
        // quietly whatever children exist.
        if (placement == CATALOG_QUEST_NONE)
            return;
        ASSERTMSG(!GetChildFrame(code), "!GetChildFrame(questChildCode)");
        if (GetChildFrame(code))
            return;
        // The parameters live on the stack, so the quest frame can use them only during its
        // create.
        OblQuestFrameParams params = {announce, quest};
        const uint32_t frame = FrameCreate(ThisFrame(), CATALOG_SECTION_STYLE, code, OblQuestFrameProc, &params);
        if (!frame)
            return;
        FrameSetLayer(frame, own ? CATALOG_LAYER_OWN_QUEST : CATALOG_LAYER_OTHER_QUEST);
        // A hidden quest still has its frame, so its code counts as taken and RemoveQuest finds it
        // as usual.
        if (placement == CATALOG_QUEST_HIDDEN)
            FrameShow(frame, false);
        Relayout();
    }
    void RemoveQuest(CharClient::IQuest* quest) {
        // The code is worked out afresh from the quest's owner, not stored, so it depends on the
        // same controlled player as when the quest was added.
        if (const uint32_t frame = GetChildFrame(QuestChildCode(quest))) {
            FrameDestroy(frame);
            Relayout();
        }
    }

    // Safe to call again for an event already listed: a group event is only opened and an ordinary
    // one is not added twice. Group events go to a list of their own.
    void AddEvent(uint32_t eventKey) {
        EventClient::IEvent* event = EvtCliContextGet()->GetEvent(eventKey);
        ASSERTMSG(event, "event");
        if (!event)
            return;
        if (event->IsWatcherEvent()) {
            AddGroupEvent(event);
            return;
        }
        // The groups watching this event are told even if it gets no frame of its own, since an
        // event below top level may appear only inside its group.
        NotifyGroupEvents(eventKey);
        if (event->IsTopLevel() && !Find(m_events, eventKey))
            AddEventFrame(&m_events, &m_eventCodes, eventKey);
    }
    void AddGroupEvent(EventClient::IEvent* event) {
        const uint32_t eventKey = event->GetId();
        if (const uint32_t code = CodeOf(m_groupEvents, eventKey))
            CtlInstanceFromFrame<IEventFrame>(GetChildFrame(code))->SetCollapsed(false);
        else
            AddEventFrame(&m_groupEvents, &m_groupEventCodes, eventKey);
    }
    void AddEventFrame(Entries* entries, COblChildCodes* codes, uint32_t eventKey) {
        const uint32_t self = ThisFrame();
        // A code of 0 means none is free; then no frame is made and no entry is recorded.
        const uint32_t code = codes->TakeFree(self);
        const uint32_t frame = code ? FrameCreate(self, CATALOG_EVENT_STYLE, code, OblEventFrameProc,
                                                  static_cast<IEventFrameNotify*>(this))
                                    : 0;
        if (!frame)
            return;
        FrameSetLayer(frame, CATALOG_LAYER_EVENT);
        CtlInstanceFromFrame<IEventFrame>(frame)->SetEvent(eventKey);
        // Recorded only once the frame exists, so a failed create leaves no entry that would block
        // a later attempt.
        entries->Add({code, eventKey});
        Relayout();
    }
    void RemoveEvent(uint32_t eventKey) {
        // The groups hear of the removal before the entry goes, whether or not the event has a
        // frame itself.
        NotifyGroupEvents(eventKey);
        // A key sits in one list or the other, so the group list is tried only if the first held
        // nothing.
        if (!RemoveEntry(&m_events, eventKey))
            RemoveEntry(&m_groupEvents, eventKey);
    }
    bool RemoveEntry(Entries* entries, uint32_t key) {
        const Entry* entry = Find(*entries, key);
        if (!entry)
            return false;
        // Copied out first, because entry points into the array and no longer refers to this
        // element after the delete.
        const uint32_t code = entry->childCode;
        entries->Delete(unsigned(entry - entries->begin()));
        FrameDestroy(GetChildFrame(code));
        Relayout();
        return true;
    }
    void NotifyGroupEvents(uint32_t eventKey) {
        // Null when no group watches the event.
        const TFArray<EventClient::IEvent*>* groups = EvtCliContextGet()->GetWatchingEvents(eventKey);
        if (!groups)
            return;
        for (EventClient::IEvent* group : *groups) {
            // A watching group may have no frame at present; it is skipped.
            if (const uint32_t code = CodeOf(m_groupEvents, group->GetId()))
                CtlInstanceFromFrame<IEventFrame>(GetChildFrame(code))->OnSubEventChanged(eventKey);
        }
    }

    void AddTaskRegion(CharClient::ITaskRegion* region) {
        ASSERTMSG(region, "taskRegion");
        if (!region)
            return;
        const uint32_t regionId = region->GetRegionId();
        ASSERTMSG(!Find(m_taskRegions, regionId), "iter->regionId != taskRegion->GetRegionId()");
        // A second frame for the same region would leave one of them out of reach, because lookups
        // stop at the first match.
        if (Find(m_taskRegions, regionId))
            return;
        const uint32_t self = ThisFrame();
        const uint32_t code = m_taskRegionCodes.TakeFree(self);
        TaskFrameCreateParams params = {region};
        const uint32_t frame = code ? FrameCreate(self, CATALOG_SECTION_STYLE, code, OblTaskFrameProc, &params) : 0;
        if (!frame)
            return;
        FrameSetLayer(frame, CATALOG_LAYER_TASK_REGION);
        // As with events, the entry is added only after the frame was created, so entries and
        // frames stay paired.
        m_taskRegions.Add({code, regionId});
        Relayout();
    }

    // The CATALOG_FLAG bits of the registrations now held with the event context, the PvP context
    // and the task manager. Player and quest manager registrations have no bit; they are undone by
    // walking the players.
    uint32_t m_flags = 0;
    COblChildCodes m_groupEventCodes{CATALOG_CHILD_GROUP_EVENT_FIRST, CATALOG_CHILD_GROUP_EVENT_TERM};
    COblChildCodes m_eventCodes{CATALOG_CHILD_EVENT_FIRST, CATALOG_CHILD_EVENT_TERM};
    COblChildCodes m_taskRegionCodes{CATALOG_CHILD_TASK_REGION_FIRST, CATALOG_CHILD_TASK_REGION_TERM};
    Entries m_groupEvents{MEM_ARENA_DEFAULT};
    Entries m_events{MEM_ARENA_DEFAULT};
    Entries m_taskRegions{MEM_ARENA_DEFAULT};
    MathSmoothDampState m_background = {1.0f, 0.0f, 0.0f, 0.0f};
    CEventManager m_eventMgr;
};

}  // namespace Ui::ObjectiveList

// Returns 0 when the frame could not be created; ObjectiveListCatalogPlace accepts that and does
// nothing.
uint32_t ObjectiveListCatalogCreate(uint32_t sceneFrameId, uint32_t childCode) {
    const uint32_t catalog =
        FrameCreate(sceneFrameId, Ui::ObjectiveList::CATALOG_SCENE_STYLE, childCode, ObjectiveListCatalogProc, nullptr);
    if (catalog)
        FrameSetLayer(catalog, Ui::ObjectiveList::CATALOG_SCENE_LAYER);
    return catalog;
}

void ObjectiveListCatalogPlace(uint32_t catalogFrameId, const FrameRect& sceneRect) {
    if (!catalogFrameId)
        return;
    // The size comes from the catalog's own measure handler, so it follows the sections as they
    // come, go and fade.
    const Vec2 size = FrameGetNativeSize(catalogFrameId);
    const float width = sceneRect.x1 - sceneRect.x0, height = sceneRect.y1 - sceneRect.y0;
    // Puts the catalog in the scene's top right corner, y growing upwards. Only the size of the
    // rectangle counts, so the position is relative to the scene: with a scene of 1000 by 700 and
    // a catalog of 300 by 200 it is (700, 500).
    FrameSetPosAndSize(catalogFrameId, {width - size.x, height - size.y}, size);
}

void ObjectiveListCatalogProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ObjectiveList::CObjectiveListCatalogFrame::FrameProc(hdr, param, out);
}
