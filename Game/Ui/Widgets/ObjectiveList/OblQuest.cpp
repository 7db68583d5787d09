/*
 * Shows one quest as an entry of the objective list: a header, the active goal's description and
 * bullet rows for its steps. Creation builds the children from the quest and then registers for
 * quest and event callbacks, which later edit the step list or rebuild it. That list ties the
 * parts together: its order is the layout order, and an entry's index doubles as the id of the
 * timer that swaps its row for a waiting one. On public maps the entry folds to its header after a
 * quiet spell and unfolds on a change. Measuring and layout walk the same children and must be
 * changed together.
 */
#include "Game/Ui/Widgets/ObjectiveList/OblQuest.h"

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextWords.h"
#include "Game/Audio/AuContext.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliQuest.h"
#include "Game/Char/Cli/ChCliQuestMgr.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentValue.h"
#include "Game/Event/Cli/EvtCliContext.h"
#include "Game/Hint/HintContext.h"
#include "Game/Mission/MsCli.h"
#include "Game/Objective/Cli/ObCliContext.h"
#include "Game/Objective/Cli/ObCliObjective.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Widgets/ObjectiveList/OblBullet.h"
#include "Game/Ui/Widgets/ObjectiveList/OblCommon.h"
#include "Game/Ui/Widgets/ObjectiveList/OblNotice.h"
#include "Game/Ui/Widgets/ObjectiveList/OblProgress.h"
#include "Game/Ui/Widgets/ObjectiveList/OblTitle.h"

#include <algorithm>
#include <cmath>

namespace Ui::ObjectiveList {

namespace {

constexpr uint32_t QUEST_FRAME_CHILD_STYLE = 0x30;
constexpr uint32_t QUEST_FRAME_TITLE_STYLE = 0x130;
constexpr uint32_t QUEST_FRAME_LEVEL_STYLE = 0x630;
constexpr uint32_t QUEST_FRAME_STEP_STYLE_HEART = 0x200;
constexpr uint32_t QUEST_FRAME_COLOR = 0xFF46DC4A;
constexpr uint32_t QUEST_FRAME_GOAL_COLOR = 0xFFFFFFFF;
constexpr uint32_t QUEST_FRAME_GOAL_TEXT_FLAGS = 0x40;
constexpr int32_t QUEST_FRAME_GOAL_TEXT_STYLE = 4;
constexpr int32_t QUEST_FRAME_OWNER_TEXT_STYLE = 3;
constexpr uint32_t QUEST_FRAME_MOUSE_BUTTONS = 0x11;
constexpr uint32_t QUEST_FRAME_STEPS_GROW = 21;
constexpr uint32_t QUEST_FRAME_MAP_PUBLIC = 5;
constexpr int32_t QUEST_FRAME_HERO_STORY_PAGE = 2;

constexpr uint32_t QUEST_FRAME_TEXT_OWNER = 49612;
constexpr uint32_t QUEST_FRAME_TEXT_TIP_COLLAPSED = 46289;
constexpr uint32_t QUEST_FRAME_TEXT_TIP_EXPANDED = 47110;
constexpr uint32_t QUEST_FRAME_SOUND_STEP_DONE = 152;

// Step definition flags.
constexpr uint32_t QUEST_STEP_FLAG_HEART = 1u << 0;
// Holds back the screen notice for a new row; the row itself is still made.
constexpr uint32_t QUEST_STEP_FLAG_NO_ANNOUNCE = 1u << 3;
// Makes OnStepCompleted return before it unfolds the entry, plays a sound or touches a row.
constexpr uint32_t QUEST_STEP_FLAG_NO_UI = 1u << 4;

constexpr uint32_t QUEST_FRAME_NOTICE_KIND_STEP = 9;

// Fades.
constexpr float QUEST_FRAME_DONE_OPACITY = 0.5f;
constexpr float QUEST_FRAME_FADE_SECONDS = 1.0f;
constexpr float QUEST_FRAME_SWAP_SECONDS = 0.3f;
// A row must be above this opacity to take up space. It sits just over 0, so a waiting row (set to
// 0) is left out while a row fading in gets its place almost at once.
constexpr float QUEST_FRAME_SHOWN_OPACITY = 0.01f;
constexpr float QUEST_FRAME_SCROLL_SMOOTH = 0.3f;
constexpr float QUEST_FRAME_SCROLL_SNAP = 0.001f;

// Layout and art.
constexpr float QUEST_FRAME_INSET_LEFT = 10;
// With the left inset this keeps 10 + 24 = 34 units clear at the left; layout and measuring both
// use that sum.
constexpr float QUEST_FRAME_ICON_COLUMN = 24;
constexpr float QUEST_FRAME_INSET_BOTTOM = 15;
constexpr float QUEST_FRAME_GOAL_GAP = 7;
constexpr float QUEST_FRAME_STEP_WIDTH_LESS = 10;
constexpr float QUEST_FRAME_ICON_SIZE = 24;
constexpr float QUEST_FRAME_ICON_BELOW_TOP = 20;
constexpr uint32_t QUEST_FRAME_ART_ICON = 156971;
constexpr uint32_t QUEST_FRAME_ART_ICON_OTHER = 102595;
constexpr uint32_t QUEST_FRAME_ART_BACKGROUND = 156969;
constexpr uint32_t QUEST_FRAME_ART_CURSOR = 156177;
constexpr uint32_t QUEST_FRAME_SHADER = 1;
constexpr Vec2 QUEST_FRAME_ICON_ART = {64, 64};
constexpr Vec2 QUEST_FRAME_BACKGROUND_ART = {256, 128};
// Background alpha out of 255: 102 is 40 percent under the mouse, and 51 below is 20 percent
// otherwise.
constexpr uint32_t QUEST_FRAME_ALPHA_OVER = 102;
constexpr uint32_t QUEST_FRAME_ALPHA = 51;

// Each placement takes its height off the shared rectangle, so the order of the calls is the order
// of the stack.
constexpr uint32_t QUEST_FRAME_PLACE_STACK_LEFT =
    FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_CONSUME_Y;

// With no map definition this asserts and then answers false, so the folding code treats that
// state as a map that does not fold.
bool QuestFrameOnPublicMap() {
    const Content::IMapDef* mapDef = MsCliGetMapDef();
    ASSERTMSG(mapDef, "mapDef");
    return mapDef && mapDef->GetMapType() == QUEST_FRAME_MAP_PUBLIC;
}

// The frame is its own listener for the quest and the event context, so both registrations have to
// end before it is destroyed.
class CQuestFrame final : public TFrame<CQuestFrame, IQuestFrameState>,
                          public CharClient::IQuestNotify,
                          public EventClient::IEventBroadcastNotify {
public:
    ~CQuestFrame();

    void OnCreate(const OblQuestFrameParams* params);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_VISIBLE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER_CHANGED>, const FrameMsgHdr&, void* param, void*);

    // IQuestFrameState
    uint32_t GetFlags() const override { return m_flags; }
    unsigned GetStepCount() const override { return m_steps.Count(); }
    // Gives the row's child code, not a frame id, and 0 for an index past the end.
    uint32_t GetStepRow(unsigned index) const override {
        return index < m_steps.Count() ? m_steps[index].childCode : 0;
    }
    const Content::IQuestStep* GetStepDef(unsigned index) const override {
        return index < m_steps.Count() ? m_steps[index].def : nullptr;
    }
    // Tells what the entry displays, from the flag kept with the row, and does not ask the quest.
    bool IsStepShownCompleted(unsigned index) const override {
        return index < m_steps.Count() && m_steps[index].completedShown;
    }

    // CharClient::IQuestNotify
    void OnActiveGoalChanged(CharClient::IQuest* quest, const Content::IQuestGoal*) override;
    void OnStepCompleted(CharClient::IQuest* quest, const Content::IQuestStep* stepDef) override;
    void OnStepVisibilityChanged(CharClient::IQuest* quest, const Content::IQuestStep* stepDef) override {
        OnStepChanged(quest, stepDef);
    }
    void OnStepRevealed(CharClient::IQuest* quest, const Content::IQuestStep* stepDef) override {
        OnStepChanged(quest, stepDef);
    }
    void OnQuestDestroyed(CharClient::IQuest* quest) override;

    // EventClient::IEventBroadcastNotify
    void OnEventNotice(uint32_t) override { Touch(); }
    // Also forgets the pointer, so the destructor makes no call into a context that has been
    // cleared.
    void OnEventContextCleared() override { LeaveEvents(); }

private:
    struct Step {
        // The key for finding an entry again; compared by pointer.
        const Content::IQuestStep* def;
        // The code the row was created with. The frame is looked up through it on each use, so a
        // row that has gone is noticed.
        uint32_t childCode;
        // 1 once the row is marked done. OnStepCompleted counts these to decide when a done row
        // has to leave.
        uint32_t completedShown;
    };

    bool IsCollapsed() const { return m_flags & QUEST_FRAME_FLAG_COLLAPSED; }
    bool IsOwnQuest() const { return !(m_flags & QUEST_FRAME_FLAG_OTHER_PLAYER); }
    const Content::IQuestGoal* ActiveGoal() const { return m_quest ? m_quest->GetActiveGoal() : nullptr; }
    // The quest's step object of the definition, among the goal's steps.
    CharClient::IQuestStep* FindQuestStep(const Content::IQuestStep* stepDef) const;
    int FindEntry(const Content::IQuestStep* stepDef) const;
    // Does not check the index. Callers test the returned frame before they use it.
    uint32_t Row(unsigned index) const { return GetChildFrame(m_steps[index].childCode); }
    static bool GoalIsOnThisMap(const Content::IQuestGoal* goal);

    void CreateHeader(const OblQuestFrameParams& params);
    void RebuildSteps(const Content::IQuestGoal* goal, bool announce);
    void AddStepRow(CharClient::IQuestStep* step, const Content::IQuestGoal* goal, bool announce);
    void OnStepChanged(CharClient::IQuest* quest, const Content::IQuestStep* stepDef);
    void StartSwap(unsigned index);
    void SetTitleMode(bool expanded);
    void Expand();
    void Collapse();
    void ToggleCollapsed();
    void Touch();
    void LeaveQuest();
    void LeaveEvents();
    float ChildHeight(uint32_t code, float width) const;
    bool CountsInLayout(uint32_t row) const;

    // Not owned. Null until creation has a quest and again after OnQuestDestroyed, so methods that
    // can run outside that span check it.
    CharClient::IQuest* m_quest = nullptr;
    EventClient::IContext* m_events = nullptr;
    TFArray<Step> m_steps;
    // Counts up and is not reset by a rebuild, so a new row cannot get the code of an older one
    // that is still fading.
    uint32_t m_nextStepCode = QUEST_FRAME_CHILD_FIRST_STEP;
    uint32_t m_flags = 0;
    MathSmoothDampState m_scroll = {QUEST_FRAME_SCROLL_SMOOTH, 0, 0, 0};
};

// Both registrations are dropped while the object is still whole, and the anchor stops being
// usable because its position belonged to this frame.
CQuestFrame::~CQuestFrame() {
    LeaveQuest();
    LeaveEvents();
    AnchorPointSetFlags(QUEST_FRAME_ANCHOR, 0);
}

void CQuestFrame::LeaveQuest() {
    // The flag makes a second call harmless: after OnQuestDestroyed has run this, the destructor
    // runs it again without another RemoveNotify.
    if (m_quest && (m_flags & QUEST_FRAME_FLAG_QUEST_REGD))
        m_quest->RemoveNotify(this);
    m_flags &= ~QUEST_FRAME_FLAG_QUEST_REGD;
}

void CQuestFrame::LeaveEvents() {
    if (m_events && (m_flags & QUEST_FRAME_FLAG_EVENT_REGD))
        m_events->RemoveNotify(this);
    m_flags &= ~QUEST_FRAME_FLAG_EVENT_REGD;
    m_events = nullptr;
}

// Without a parameter or a quest, this returns before anything is built or registered, and the
// destructor then finds no flags set and removes nothing. Otherwise the order matters: the quest
// comes first, then the ownership flag, then the header, which reads that flag, then the rows.
void CQuestFrame::OnCreate(const OblQuestFrameParams* params) {
    ASSERTMSG(params, "msg.createParam");
    if (!params)
        return;
    ASSERTMSG(params->quest, "params.quest");
    if (!params->quest)
        return;
    const uint32_t self = ThisFrame();
    m_steps.SetGrowSize(QUEST_FRAME_STEPS_GROW);
    FrameSetCustomOpacity(self, true);
    m_quest = params->quest;
    CharClient::CPlayer* local = CharClientContext()->GetControlledPlayer();
    // A quest is another player's when its manager differs from the controlled player's. With no
    // controlled player the quest is treated as one's own and takes the mouse.
    if (local && static_cast<CharClient::IQuestMgr*>(local->GetQuestMgrAny()) != m_quest->GetQuestMgr()) {
        m_flags |= QUEST_FRAME_FLAG_OTHER_PLAYER;
    } else {
        FrameEnableMouse(self, QUEST_FRAME_MOUSE_BUTTONS);
        FrameSetCursorArt(self, CUiArtName(QUEST_FRAME_ART_CURSOR).Get(), {0, 0});
    }
    CreateHeader(*params);
    RebuildSteps(m_quest->GetActiveGoal(), params->announce != 0);
    // Registered once the rows exist, so a callback finds a finished list to work on.
    m_quest->AddNotify(this);
    m_flags |= QUEST_FRAME_FLAG_QUEST_REGD;
    m_events = EvtCliContextGet();
    // The event context may be absent; the entry then works from quest changes alone.
    if (m_events) {
        m_events->AddNotify(this);
        m_flags |= QUEST_FRAME_FLAG_EVENT_REGD;
    }
    AnchorPointSetFlags(QUEST_FRAME_ANCHOR, ANCHOR_POINT_FLAG_USABLE);
    // Asks the map directly because QuestFrameOnPublicMap asserts when there is no map definition,
    // and here that case just means no timer.
    if (const Content::IMapDef* mapDef = MsCliGetMapDef(); mapDef && mapDef->GetMapType() == QUEST_FRAME_MAP_PUBLIC)
        FrameSetTimer(self, QUEST_FRAME_TIMER_COLLAPSE, QUEST_FRAME_COLLAPSE_SECONDS);
}

// The level at the right, the owner's line for another player's quest,
// the title.
void CQuestFrame::CreateHeader(const OblQuestFrameParams& params) {
    const uint32_t self = ThisFrame();
    // One record serves both header frames, which run the same procedure and differ in style and
    // child code.
    const OblTitleCreateParams title = {QUEST_FRAME_COLOR, OBL_TITLE_KIND_QUEST, params.quest};
    FrameCreate(self, QUEST_FRAME_LEVEL_STYLE, QUEST_FRAME_CHILD_LEVEL, OblTitleFrameProc,
                const_cast<OblTitleCreateParams*>(&title));
    // Relies on OnCreate having set the ownership flag already.
    if (!IsOwnQuest()) {
        CharClient::IQuestMgr* questMgr = params.quest->GetQuestMgr();
        CharClient::CPlayer* owner = questMgr ? questMgr->GetPlayer() : nullptr;
        const char16_t* text = TextFormat(QUEST_FRAME_TEXT_OWNER, TEXT_PARAM_LITERAL1,
                                          owner ? owner->GetName() : u"", TEXT_PARAM_END);
        const CtlTextRecord record{text};
        if (const uint32_t line = FrameCreate(self, QUEST_FRAME_CHILD_STYLE, QUEST_FRAME_CHILD_OWNER,
                                              CtlTextFrameProc, const_cast<CtlTextRecord*>(&record))) {
            CtlTextSetStyle(line, QUEST_FRAME_OWNER_TEXT_STYLE);
            uint32_t color = QUEST_FRAME_COLOR;
            FrameSendMsg(line, CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
        }
    }
    // The title takes the mouse for another player's quest too, so a click on it can fold that
    // entry although the frame itself did not enable its mouse at creation.
    if (const uint32_t titleFrame = FrameCreate(self, QUEST_FRAME_TITLE_STYLE, QUEST_FRAME_CHILD_TITLE,
                                                OblTitleFrameProc, const_cast<OblTitleCreateParams*>(&title)))
        FrameEnableMouse(titleFrame, QUEST_FRAME_MOUSE_BUTTONS);
}

// Step objects are fetched by their position in the active goal, so this finds nothing for a step
// of an earlier goal, without a goal or without a quest.
CharClient::IQuestStep* CQuestFrame::FindQuestStep(const Content::IQuestStep* stepDef) const {
    const Content::IQuestGoal* goal = ActiveGoal();
    for (uint32_t i = 0; goal && i < goal->GetStepCount(); ++i) {
        CharClient::IQuestStep* step = m_quest->GetQuestStep(i);
        if (step && step->GetStep() == stepDef)
            return step;
    }
    return nullptr;
}

// Returns -1 when the step has no row. The index holds until the next deletion or rebuild, so
// callers look it up again after changing the list.
int CQuestFrame::FindEntry(const Content::IQuestStep* stepDef) const {
    for (unsigned i = 0; i < m_steps.Count(); ++i) {
        if (m_steps[i].def == stepDef)
            return int(i);
    }
    return -1;
}

bool CQuestFrame::GoalIsOnThisMap(const Content::IQuestGoal* goal) {
    // The goal's map must be set: without the second test, a goal with no map would match a
    // missing current map, null against null.
    return goal && goal->GetMap() && goal->GetMap() == MsCliGetMapDef();
}

// The goal's description, the last two completed steps, then every step
// still to do.
void CQuestFrame::RebuildSteps(const Content::IQuestGoal* goal, bool announce) {
    ASSERTMSG(m_quest, "m_quest");
    // The old description goes before the new one is made, since both use the same child code.
    if (const uint32_t description = GetChildFrame(QUEST_FRAME_CHILD_GOAL))
        FrameDestroy(description);
    for (unsigned i = 0; i < m_steps.Count(); ++i) {
        if (const uint32_t row = Row(i))
            FrameDestroy(row);
    }
    // Emptied ahead of the return below, so a quest without an active goal ends up with neither
    // description nor entries.
    m_steps.SetCount(0);
    if (!goal || !m_quest)
        return;
    const CtlTextRecord record{Content::ContentTextGet(goal->GetTextActive())};
    if (const uint32_t description = FrameCreate(ThisFrame(), QUEST_FRAME_CHILD_STYLE, QUEST_FRAME_CHILD_GOAL,
                                                 CtlTextFrameProc, const_cast<CtlTextRecord*>(&record))) {
        uint32_t color = QUEST_FRAME_GOAL_COLOR;
        FrameSendMsg(description, CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
        FrameSendMsg(description, CTL_TEXT_MSG_SET_TEXT_FLAGS,
                     reinterpret_cast<void*>(uintptr_t(QUEST_FRAME_GOAL_TEXT_FLAGS)), nullptr);
        CtlTextSetStyle(description, QUEST_FRAME_GOAL_TEXT_STYLE);
        // The description takes no mouse buttons of its own.
        FrameEnableMouse(description, 0);
    }
    const uint32_t count = goal->GetStepCount();
    uint32_t first = 0;
    // Walks back from the last step to the second completed one that may be shown. With steps 0 to
    // 4 of which 0, 1 and 2 are complete, it counts 2, then 1, and stops with first = 1, so step 0
    // gets no row. With fewer than two, first stays 0. The increment stands last in the condition
    // so that steps failing the other tests are not counted.
    for (uint32_t i = count, found = 0; i-- > 0;) {
        CharClient::IQuestStep* step = m_quest->GetQuestStep(i);
        if (step && step->IsComplete() && !step->IsNoUi() && !step->IsUnrevealed() && ++found == 2) {
            first = i;
            break;
        }
    }
    // Done rows are added before the open ones and so stand above them, wherever they come in the
    // goal. Inside each group the goal's order is kept.
    for (uint32_t i = first; i < count; ++i) {
        CharClient::IQuestStep* step = m_quest->GetQuestStep(i);
        if (step && step->IsComplete() && !step->IsHidden())
            AddStepRow(step, goal, announce);
    }
    for (uint32_t i = 0; i < count; ++i) {
        CharClient::IQuestStep* step = m_quest->GetQuestStep(i);
        if (step && !step->IsComplete() && !step->IsHidden())
            AddStepRow(step, goal, announce);
    }
}

// One bullet row: the step's objective row, or its manual line when it is
// done or has no objective.
void CQuestFrame::AddStepRow(CharClient::IQuestStep* step, const Content::IQuestGoal* goal, bool announce) {
    // Callers are expected to have filtered such steps out; the return below keeps the row from
    // being made if one gets through.
    ASSERTMSG(!step->IsNoUi(), "!step->IsNoUi()");
    if (step->IsNoUi())
        return;
    const Content::IQuestStep* def = step->GetStep();
    // Used up even if the row cannot be created, which leaves a gap in the codes and does no harm.
    const uint32_t code = m_nextStepCode++;
    ObjectiveClient::IContext* objectives = ObCliContextGet();
    // An objective id of 0, a missing context or an unknown objective all give null here, and the
    // row then falls back to its manual line.
    ObjectiveClient::IObjective* objective =
        step->GetObjectiveId() && objectives ? objectives->FindObjective(step->GetObjectiveId()) : nullptr;
    const bool completed = step->IsComplete();
    const uint32_t heart = (def && (def->GetFlags() & QUEST_STEP_FLAG_HEART)) ? QUEST_FRAME_STEP_STYLE_HEART : 0;
    OblBulletPointParams params = {};
    uint32_t style = QUEST_FRAME_CHILD_STYLE | heart;
    // A completed step uses the manual line even if its objective still exists, so a finished row
    // does not depend on that objective.
    if (completed || !objective) {
        params.manual = {m_quest, def};
        style |= OBL_BULLET_STYLE_MANUAL;
    } else {
        params.objective = objective;
        params.barStyle = OBL_BAR_STYLE_QUEST;
    }
    const uint32_t row = FrameCreate(ThisFrame(), style, code, OblBulletPointFrameProc, &params);
    if (!row)
        return;
    if (style & OBL_BULLET_STYLE_MANUAL)
        FrameEnableMouse(row, 0);
    if (!step->IsUnrevealed()) {
        // Count() is still the index this row is about to get. A row beyond the limit starts
        // invisible and waits for the entry that many places before it; with a limit of 100, entry
        // 100 waits for entry 0. If that entry is already done, the swap timer is started here,
        // because its completion has passed and will not start it.
        if (m_steps.Count() >= QUEST_FRAME_MAX_VISIBLE_STEPS) {
            FrameSetOpacity(row, 0);
            const unsigned older = m_steps.Count() - QUEST_FRAME_MAX_VISIBLE_STEPS;
            if (m_steps[older].completedShown)
                FrameSetTimer(ThisFrame(), older, QUEST_FRAME_FADE_SECONDS);
        }
    }
    uint32_t completedShown = 0;
    if (completed) {
        // Set at once and not faded, because the step was complete before its row existed.
        FrameSetOpacity(row, QUEST_FRAME_DONE_OPACITY);
        FrameSendMsg(row, OBL_BULLET_MSG_SET_DONE, nullptr, nullptr);
        completedShown = 1;
    } else if (FrameIsVisible(row) && GoalIsOnThisMap(goal)) {
        // A row is marked as new just when it can be seen and its goal belongs to the current map.
        FrameSendMsg(row, OBL_BULLET_MSG_SET_NEW, nullptr, nullptr);
    }
    // Pushed after the waiting check above, which depends on the count from before this row.
    m_steps.Push({def, code, completedShown});
    // The notice needs a definition for its text. At creation the host decides on notices through
    // its parameter; later changes ask for them.
    if (announce && def && !(def->GetFlags() & QUEST_STEP_FLAG_NO_ANNOUNCE)) {
        OblShowScreenNotice({0, Content::ContentTextGet(def->GetTextName()), QUEST_FRAME_NOTICE_KIND_STEP,
                             OBL_NOTICE_ANCHOR, 0, OBL_NOTICE_COLOR});
    }
    // The entry has grown, so its wanted size and its layout are both out of date.
    FrameInvalidateNativeSize(ThisFrame());
    FrameInvalidateLayout(ThisFrame());
}

void CQuestFrame::OnActiveGoalChanged(CharClient::IQuest* quest, const Content::IQuestGoal*) {
    ASSERTMSG(m_quest == quest, "m_quest == quest");
    if (m_quest != quest)
        return;
    // Reads the active goal from the quest again; the goal passed in goes unused. Rebuilding also
    // drops the entries of the old goal.
    RebuildSteps(quest->GetActiveGoal(), true);
    Touch();
}

// A step shown as done; past two done rows the oldest fades away, and the
// done row dims.
void CQuestFrame::OnStepCompleted(CharClient::IQuest* quest, const Content::IQuestStep* stepDef) {
    ASSERTMSG(m_quest == quest, "m_quest == quest");
    // Leaves before the entry is unfolded. The step flag keeps unlisted steps silent, and a quest
    // that is already complete no longer changes its rows.
    if (m_quest != quest || !stepDef || (stepDef->GetFlags() & QUEST_STEP_FLAG_NO_UI) || quest->IsComplete())
        return;
    Touch();
    // A step without a row gets no sound; the code below copes with that case too.
    if (const int index = FindEntry(stepDef); index >= 0) {
        if (const uint32_t row = Row(unsigned(index)))
            FrameSendMsg(row, OBL_BULLET_MSG_SET_DONE, nullptr, nullptr);
        m_steps[unsigned(index)].completedShown = 1;
        AuPlayUiSound(QUEST_FRAME_SOUND_STEP_DONE);
    }
    // Counted after this step was marked, so it is included.
    unsigned shown = 0;
    for (const Step& step : m_steps)
        shown += step.completedShown ? 1 : 0;
    // One entry is dropped for each completion. With done steps at 0 and 1, completing 2 makes
    // three, and the first done entry, 0, goes.
    if (shown > 2) {
        for (unsigned i = 0; i < m_steps.Count(); ++i) {
            if (!m_steps[i].completedShown)
                continue;
            if (const uint32_t row = Row(i))
                FrameFade(row, FRAME_FADE_DESTROY, 1, QUEST_FRAME_DONE_OPACITY, QUEST_FRAME_FADE_SECONDS);
            // The entry leaves the list now while its frame lives on for the fade. Layout and
            // measuring walk the list, so they pass over that frame from here on.
            m_steps.Delete(i);
            break;
        }
    }
    // Looked up again because the deletion may have moved this entry or, if it stood first among
    // the done ones, removed it.
    const int index = FindEntry(stepDef);
    if (index < 0)
        return;
    // No row is waiting for this one's place, so it dims where it stands. With a limit of 100 and
    // 101 entries, entry 1 ends here (1 + 100 is not below 101), while entry 0 goes on to the
    // swap.
    if (unsigned(index) + QUEST_FRAME_MAX_VISIBLE_STEPS >= m_steps.Count()) {
        if (const uint32_t row = Row(unsigned(index)))
            FrameFade(row, 0, 1, QUEST_FRAME_DONE_OPACITY, QUEST_FRAME_FADE_SECONDS);
        return;
    }
    // The timer's id is the entry's index, which OnMsg for timers hands to StartSwap.
    FrameSetTimer(ThisFrame(), unsigned(index), QUEST_FRAME_FADE_SECONDS);
    // The waiting row is marked as new now, ahead of the swap that fades it in.
    const uint32_t next = Row(unsigned(index) + QUEST_FRAME_MAX_VISIBLE_STEPS);
    if (next && GoalIsOnThisMap(ActiveGoal()))
        FrameSendMsg(next, OBL_BULLET_MSG_SET_NEW, nullptr, nullptr);
}

// Serves both visibility callbacks by comparing the step's present state with the list: hidden
// with a row removes the row, shown without one adds it, and any other combination changes no row.
// All of them count as activity.
void CQuestFrame::OnStepChanged(CharClient::IQuest* quest, const Content::IQuestStep* stepDef) {
    ASSERTMSG(m_quest == quest, "m_quest == quest");
    ASSERTMSG(stepDef, "step");
    if (m_quest != quest || !stepDef)
        return;
    CharClient::IQuestStep* step = FindQuestStep(stepDef);
    const int index = FindEntry(stepDef);
    if (step && step->IsHidden()) {
        if (index >= 0) {
            // Removed at once, with no fade. The frame is destroyed before its entry is deleted,
            // since the entry holds the code that finds it.
            if (const uint32_t row = Row(unsigned(index)))
                FrameDestroy(row);
            m_steps.Delete(unsigned(index));
            FrameInvalidateNativeSize(ThisFrame());
            FrameInvalidateLayout(ThisFrame());
        }
    } else if (step && index < 0) {
        // Appended at the end of the list, so a step revealed late stands after the existing rows
        // whatever its place in the goal.
        AddStepRow(step, ActiveGoal(), true);
    }
    // Comes after the edit, so that unfolding shows the list in its new state.
    Touch();
}

void CQuestFrame::OnQuestDestroyed(CharClient::IQuest* quest) {
    ASSERTMSG(m_quest == quest, "m_quest == quest");
    ASSERTMSG(m_quest, "m_quest");
    if (m_quest != quest)
        return;
    // Must come before the pointer is cleared, because it unregisters through that pointer.
    LeaveQuest();
    m_quest = nullptr;
}

// The row of entry i gives way to the row 100 places after it.
void CQuestFrame::StartSwap(unsigned index) {
    ASSERTMSG(index + QUEST_FRAME_MAX_VISIBLE_STEPS < m_steps.Count(), "index < m_count");
    // Checked again here because the list may have shrunk between starting the timer and its
    // firing.
    if (index + QUEST_FRAME_MAX_VISIBLE_STEPS >= m_steps.Count())
        return;
    const uint32_t old = Row(index);
    const uint32_t next = Row(index + QUEST_FRAME_MAX_VISIBLE_STEPS);
    if (old)
        FrameFade(old, 0, 1, 0, QUEST_FRAME_SWAP_SECONDS);
    if (next)
        FrameFade(next, 0, 0, 1, QUEST_FRAME_SWAP_SECONDS);
    if (old) {
        const float width = std::max(1.0f, FrameGetSize(ThisFrame()).x - QUEST_FRAME_STEP_WIDTH_LESS);
        m_scroll.target += FrameGetNativeSizeFit(old, {width, 0}).y;
    }
}

// Folded, the title stands in for the hidden rows by naming the first open step that may be shown;
// if there is none it keeps the quest's name. Without a quest the text is empty. The description
// and all listed rows are shown or hidden to match.
void CQuestFrame::SetTitleMode(bool expanded) {
    const uint32_t title = GetChildFrame(QUEST_FRAME_CHILD_TITLE);
    ASSERTMSG(title, "titleFrameId");
    const Content::IQuestDef* questDef = m_quest ? m_quest->GetQuestDef() : nullptr;
    const char16_t* text = questDef ? Content::ContentTextGet(questDef->GetTextName()) : u"";
    if (!expanded && m_quest) {
        const Content::IQuestGoal* goal = ActiveGoal();
        for (uint32_t i = 0; goal && i < goal->GetStepCount(); ++i) {
            CharClient::IQuestStep* step = m_quest->GetQuestStep(i);
            if (step && !step->IsNoUi() && !step->IsUnrevealed() && !step->IsComplete() && step->GetStep()) {
                text = Content::ContentTextGet(step->GetStep()->GetTextName());
                break;
            }
        }
    }
    if (title) {
        OblTitleTextMsg msg = {text};
        FrameSendMsg(title, OBL_TITLE_MSG_SET_TEXT, &msg, nullptr);
    }
    if (const uint32_t description = GetChildFrame(QUEST_FRAME_CHILD_GOAL))
        FrameShow(description, expanded);
    for (unsigned i = 0; i < m_steps.Count(); ++i) {
        if (const uint32_t row = Row(i))
            FrameShow(row, expanded);
    }
}

// Undoes Collapse and also stops the fold timer. After a click the entry therefore stays open
// until a later change, because Touch is what starts the timer again.
void CQuestFrame::Expand() {
    const uint32_t self = ThisFrame();
    m_flags &= ~QUEST_FRAME_FLAG_COLLAPSED;
    SetTitleMode(true);
    FrameInvalidateNativeSize(self);
    FrameInvalidateLayout(self);
    if (const uint32_t title = GetChildFrame(QUEST_FRAME_CHILD_TITLE))
        FrameEnableMouse(title, QUEST_FRAME_MOUSE_BUTTONS);
    // Another player's quest never had this cursor, so it does not get it here either.
    if (IsOwnQuest())
        FrameSetCursorArt(self, CUiArtName(QUEST_FRAME_ART_CURSOR).Get(), {0, 0});
    FrameKillTimer(self, QUEST_FRAME_TIMER_COLLAPSE);
}

void CQuestFrame::Collapse() {
    const uint32_t self = ThisFrame();
    m_flags |= QUEST_FRAME_FLAG_COLLAPSED;
    SetTitleMode(false);
    FrameInvalidateNativeSize(self);
    FrameInvalidateLayout(self);
    // With the title's mouse off, a click that unfolds has to come through the frame's own mouse
    // handler.
    if (const uint32_t title = GetChildFrame(QUEST_FRAME_CHILD_TITLE))
        FrameEnableMouse(title, 0);
    FrameSetCursor(self, 0);
}

// Only public maps fold the entry.
void CQuestFrame::ToggleCollapsed() {
    if (!QuestFrameOnPublicMap())
        return;
    if (IsCollapsed())
        Expand();
    else
        Collapse();
}

// A change unfolds the entry and gives it two more minutes.
void CQuestFrame::Touch() {
    if (!QuestFrameOnPublicMap())
        return;
    if (IsCollapsed())
        Expand();
    // Stopped first and then started, so the full quiet spell runs from this change. Expand also
    // stops the timer, which is why the start comes after it.
    FrameKillTimer(ThisFrame(), QUEST_FRAME_TIMER_COLLAPSE);
    FrameSetTimer(ThisFrame(), QUEST_FRAME_TIMER_COLLAPSE, QUEST_FRAME_COLLAPSE_SECONDS);
}

// Reacts to button 0. A folded entry is unfolded first, so opening the hero dialog takes another
// click on the open entry.
void CQuestFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
    const auto* mouse = static_cast<const FrameMouseMsg*>(param);
    if (!mouse || mouse->button != 0)
        return;
    if (IsCollapsed()) {
        ToggleCollapsed();
    } else if (IsOwnQuest()) {
        // The page is stored before the dialog opens, so that an opening which reads the
        // preference finds the story page.
        PrefSetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB, QUEST_FRAME_HERO_STORY_PAGE);
        if (Ui::CDialogMgr* dialogs = UiDialogMgr())
            dialogs->OpenHero();
    }
}

void CQuestFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    if (param) {
        m_flags |= QUEST_FRAME_FLAG_MOUSE_OVER;
        // The tip's text depends on whether the entry is folded at the moment the mouse arrives.
        if (IsOwnQuest())
            CtlDialogCreateToolTipCoded(
                ThisFrame(), QUEST_FRAME_CHILD_TOOL_TIP,
                TextGetCoded(IsCollapsed() ? QUEST_FRAME_TEXT_TIP_COLLAPSED : QUEST_FRAME_TEXT_TIP_EXPANDED));
    } else {
        m_flags &= ~QUEST_FRAME_FLAG_MOUSE_OVER;
    }
    // The background's strength depends on the flag just changed, so the frame has to be painted
    // again.
    FrameInvalidate(ThisFrame());
}

void CQuestFrame::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    if (msg && msg->childCode == QUEST_FRAME_CHILD_TITLE && msg->notifyId == OBL_TITLE_NOTIFY_CLICKED)
        ToggleCollapsed();
}

void CQuestFrame::OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*) {
    const auto* timer = static_cast<const FrameTimerMsg*>(param);
    if (!timer)
        return;
    if (timer->timerId == QUEST_FRAME_TIMER_COLLAPSE) {
        // The timer may still be running after a fold by click, as Collapse does not stop it; the
        // test keeps it from folding twice.
        if (!IsCollapsed())
            Collapse();
        return;
    }
    // Any other id is a step index. StartSwap checks its range, so a timer left from a longer list
    // does nothing.
    StartSwap(timer->timerId);
}

void CQuestFrame::OnMsg(TCtlMsg<FRAME_MSG_VISIBLE>, const FrameMsgHdr&, void* param, void*) {
    // The anchor is usable just while the frame is visible, so nothing is pointed at a hidden
    // entry.
    AnchorPointSetFlags(QUEST_FRAME_ANCHOR, param ? uint32_t{ANCHOR_POINT_FLAG_USABLE} : 0u);
}

void CQuestFrame::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    const auto* advance = static_cast<const FrameAdvanceMsg*>(param);
    if (!advance)
        return;
    MathSmoothDamp(&m_scroll, advance->elapsed);
    if (std::fabs(m_scroll.value - m_scroll.target) > QUEST_FRAME_SCROLL_SNAP) {
        m_scroll.value = m_scroll.target;
        m_scroll.velocity = 0;
        FrameInvalidateNativeSize(ThisFrame());
        FrameInvalidateLayout(ThisFrame());
    }
}

void CQuestFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER_CHANGED>, const FrameMsgHdr&, void* param, void*) {
    const int change =
        OblMouseOverChange(ThisFrame(), QUEST_FRAME_CHILD_TITLE, static_cast<const FramePairMsg*>(param));
    // Zero means that the mouse did not enter or leave the entry as a whole, so the markers and
    // the hint are left as they are.
    if (!change)
        return;
    const uint32_t highlight = change > 0 ? 1 : 0;
    // The filter accepts any quest marker and does not compare it with this entry's quest.
    OblHighlightMarkers([](const MarkerClient::IMarker* marker) { return marker->IsQuestMarker(); }, highlight);
    HintContextGet()->OnStoryEntryHover(highlight != 0);
}

// Shared by layout and measuring; if the two used different tests, the frame's height would not
// match its rows. Waiting rows and rows that have faded out take no space.
bool CQuestFrame::CountsInLayout(uint32_t row) const {
    return row && FrameIsShown(row) && FrameGetOpacity(row) > QUEST_FRAME_SHOWN_OPACITY;
}

// The icon column; the owner's line; the header (level at the right, the
// title across the rest); unfolded, the goal and the step rows, scrolled
// by the fade-overs.
void CQuestFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    FrameRect margins = {0, 0, sized->width, sized->height};
    // These insets and the order of placement below have to match the sums in the native size
    // handler.
    FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &margins, QUEST_FRAME_INSET_LEFT + QUEST_FRAME_ICON_COLUMN);
    FrameMarginsInset(FRAME_MARGINS_PLACE_BOTTOM, &margins, QUEST_FRAME_INSET_BOTTOM);
    if (const uint32_t owner = GetChildFrame(QUEST_FRAME_CHILD_OWNER))
        FrameSetMargins(owner, QUEST_FRAME_PLACE_STACK_LEFT, &margins, nullptr);
    float header = 0;
    FrameMarginsParams placed = {};
    if (const uint32_t level = GetChildFrame(QUEST_FRAME_CHILD_LEVEL)) {
        // Takes its width off the rectangle but not its height, so the title beside it gets the
        // remaining width at the same level.
        FrameSetMargins(level, FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_CONSUME_X,
                        &margins, &placed);
        header = placed.resultHeight;
    }
    if (const uint32_t title = GetChildFrame(QUEST_FRAME_CHILD_TITLE)) {
        FrameSetMargins(title, FRAME_MARGINS_FILL_X | FRAME_MARGINS_PLACE_TOP, &margins, &placed);
        // The header is as high as the taller of the two: with a level of 20 and a title of 24,
        // what follows starts after 24.
        header = std::max(header, placed.resultHeight);
    }
    FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &margins, header);
    if (!IsCollapsed()) {
        FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &margins, QUEST_FRAME_GOAL_GAP);
        if (const uint32_t description = GetChildFrame(QUEST_FRAME_CHILD_GOAL))
            FrameSetMargins(description, QUEST_FRAME_PLACE_STACK_LEFT, &margins, nullptr);
        margins.y1 += m_scroll.value;
        for (unsigned i = 0; i < m_steps.Count(); ++i) {
            const uint32_t row = Row(i);
            if (CountsInLayout(row))
                FrameSetMargins(row, QUEST_FRAME_PLACE_STACK_LEFT, &margins, nullptr);
        }
    }
    const uint32_t self = ThisFrame();
    // The anchor sits at the frame's centre; for 200 by 100 that is the local point 100, 50. The
    // current flags are passed back, so a layout does not make a hidden entry's anchor usable
    // again.
    AnchorPointSet(QUEST_FRAME_ANCHOR, FrameLocalToScreen(self, {sized->width / 2, sized->height / 2}),
                   AnchorPointGetFlags(QUEST_FRAME_ANCHOR));
}

float CQuestFrame::ChildHeight(uint32_t code, float width) const {
    const uint32_t child = GetChildFrame(code);
    // A missing child adds nothing. The width is kept at 1 or more, since the insets can exceed a
    // narrow frame's width.
    return child ? FrameGetNativeSizeFit(child, {std::max(1.0f, width), 0}).y : 0;
}

void CQuestFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    // With a maximum of 300 the children get 300 - 34 = 266, and a level 40 wide leaves the title
    // 226.
    const float width = msg->maxWidth - (QUEST_FRAME_INSET_LEFT + QUEST_FRAME_ICON_COLUMN);
    const uint32_t level = GetChildFrame(QUEST_FRAME_CHILD_LEVEL);
    const float levelWidth = level ? FrameGetNativeSizeFit(level, {std::max(1.0f, width), 0}).x : 0;
    // The level and title share one line, so the higher one counts. With no owner's line, a level
    // of 20 and a title of 24, a folded entry is 24 + 15 = 39 high. Unfolded with a goal of 30 and
    // two rows of 18 it is 24 + 7 + 30 + 36 + 15 = 112.
    float height = ChildHeight(QUEST_FRAME_CHILD_OWNER, width) +
                   std::max(ChildHeight(QUEST_FRAME_CHILD_LEVEL, width),
                            ChildHeight(QUEST_FRAME_CHILD_TITLE, width - levelWidth));
    if (!IsCollapsed()) {
        height += QUEST_FRAME_GOAL_GAP + ChildHeight(QUEST_FRAME_CHILD_GOAL, width);
        for (unsigned i = 0; i < m_steps.Count(); ++i) {
            if (CountsInLayout(Row(i)))
                height += ChildHeight(m_steps[i].childCode, width);
        }
    }
    // Takes the whole width offered, whatever the children need.
    msg->answer[0] = msg->maxWidth;
    msg->answer[1] = height + QUEST_FRAME_INSET_BOTTOM;
}

void CQuestFrame::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    FrameContentParams params;
    params.Init();
    // Drawn before the colour is set, because both quads share the same parameters and the icon
    // must not take on the background's alpha. With a height of 100 it spans 80 to 104, so 4 units
    // reach beyond the frame's own extent.
    UiArtDrawQuad(ThisFrame(), IsOwnQuest() ? QUEST_FRAME_ART_ICON : QUEST_FRAME_ART_ICON_OTHER, QUEST_FRAME_SHADER,
                  QUEST_FRAME_ICON_ART, params,
                  {0, paint->height - QUEST_FRAME_ICON_BELOW_TOP, QUEST_FRAME_ICON_SIZE,
                   paint->height - QUEST_FRAME_ICON_BELOW_TOP + QUEST_FRAME_ICON_SIZE},
                  0);
    const bool over = m_flags & QUEST_FRAME_FLAG_MOUSE_OVER;
    // The alpha goes into the top byte over white: 102 gives 0x66FFFFFF and 51 gives 0x33FFFFFF,
    // so the art keeps its colours and just its strength changes.
    params.SetColor((over ? QUEST_FRAME_ALPHA_OVER : QUEST_FRAME_ALPHA) << 24 | 0xFFFFFF);
    UiArtDrawQuad(ThisFrame(), QUEST_FRAME_ART_BACKGROUND, QUEST_FRAME_SHADER, QUEST_FRAME_BACKGROUND_ART, params,
                  {0, 0, paint->width, paint->height}, 0);
}

}  // namespace

}  // namespace Ui::ObjectiveList

void OblQuestFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ObjectiveList::CQuestFrame::FrameProc(hdr, param, out);
}
