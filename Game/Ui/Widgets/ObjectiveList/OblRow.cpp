// What the objective rows share: the objective listener base, the display
// children and their records, the stacked layouts, and the factory that
// picks a row class by the objective's kind.

#include "Game/Ui/Widgets/ObjectiveList/OblRowInt.h"

#include "Core/Basics/MathRound.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Ui/Widgets/ObjectiveList/OblInt.h"
#include "Game/Ui/Widgets/ObjectiveList/OblRowProcs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Ui::ObjectiveList {

namespace {

// Turns an objective into a row on screen and gives the row classes their common tools.
// CreateObjectiveRow looks up a frame procedure by kind, creates the frame, asks it for its row
// object and hands that object the objective. The rows then create text or bar children through
// the helpers here, send them filled records, and are measured and laid out by the stack or
// top-right functions. CObjective keeps a row registered with one objective at a time and passes
// on only that objective's updates. The mask of reported kinds is the one piece of state shared
// between calls.
constexpr int32_t ROW_DISPLAY_LAYER = 0;
// The stack functions walk codes 0 to 3, which covers OBL_ROW_CHILD_0 to OBL_ROW_CHILD_3. A child
// with a higher code would be neither measured nor placed, so raise this together with the enum.
constexpr uint32_t ROW_CHILD_CODES = 4;
constexpr uint32_t ROW_STATE_WORD_DANGER = 1;

uint32_t CreateDisplay(uint32_t row, uint32_t childCode, FFrameProc proc, bool layer0) {
    // A failed creation gives 0, which skips the layer call and goes back to the caller, whose
    // Build turns it into false.
    const uint32_t child = FrameCreate(row, OBL_CHILD_STYLE, childCode, proc, nullptr);
    if (child && layer0)
        FrameSetLayer(child, ROW_DISPLAY_LAYER);
    return child;
}

// The row procedures by objective kind.
constexpr FFrameProc ROW_PROCS[OBL_ROW_KINDS] = {
    OblRowBreakMoraleProc,   OblRowCaptureLocationProc, OblRowCollectItemsProc,       OblRowCountKillsEnemyProc,
    OblRowCounterProc,       OblRowCullProc,            OblRowDefendGadgetsProc,      OblRowDefendGadgetsProc,
    OblRowDefendGadgetsProc, OblRowDefendGadgetsProc,   OblRowEscortProc,             OblRowEventStatusProc,
    OblRowInteractProc,      OblRowIntimidateProc,      OblRowIntimidateScaledProc,   nullptr,
    nullptr,                 OblRowRepairGadgetsProc,   OblRowTimerProc,              OblRowTripwireProc,
    OblRowWvwHoldProc,       OblRowWvwOrbResetTimerProc, OblRowWvwUpgradeProc,
};

// The kinds already reported as having no row: each is reported once.
uint32_t s_reportedKinds = 0;

void ReportNoRow(uint32_t kind) {
    // Kinds 0 to 30 have a bit each, for example kind 15 uses 0x8000. Kinds from 31 up share the
    // top bit, which keeps the shift within 32 bits; one report then covers them all.
    const uint32_t bit = kind < 32 ? 1u << kind : 1u << 31;
    if (s_reportedKinds & bit)
        return;
    s_reportedKinds |= bit;
    LogMsg(LOG_SEVERITY_ERROR, "CreateObjectiveRow: objective kind %u has no row", kind);
}

}  // namespace

// ---- The listener base ----

CObjective::~CObjective() {
    // Unregisters here so that the objective does not keep a pointer to a dead listener. After
    // ReleaseObjective the pointer is null and nothing is removed twice.
    if (m_objective)
        m_objective->RemoveNotify(this);
}

// The objective must not be null, as it is used without a test. A second attach is refused and
// leaves the first in place; call ReleaseObjective before binding another.
bool CObjective::AttachObjective(ObjectiveClient::IObjective* objective) {
    ASSERTMSG(!m_objective, "!m_objective");
    if (m_objective)
        return false;
    m_objective = objective;
    m_objective->AddNotify(this);
    return true;
}

void CObjective::ReleaseObjective() {
    if (!m_objective)
        return;
    m_objective->RemoveNotify(this);
    m_objective = nullptr;
}

void CObjective::OnObjectiveDestroyed(ObjectiveClient::IObjective* objective) {
    // Notices about another objective are ignored. For its own, the row drops the pointer so that
    // neither a later release nor the destructor touches the destroyed objective.
    if (objective == m_objective)
        ReleaseObjective();
}

void CObjective::OnObjectiveUpdated(ObjectiveClient::IObjective* objective) {
    // The null test matters after a release: m_objective is null then, and a null argument would
    // otherwise match it.
    if (objective && objective == m_objective)
        ObjectiveUpdate(objective);
}

// ---- Display children ----

uint32_t OblRowCreateProgressText(uint32_t row, uint32_t childCode, bool layer0) {
    return CreateDisplay(row, childCode, OblProgressTextFrameProc, layer0);
}

uint32_t OblRowCreateProgressBar(uint32_t row, uint32_t childCode, bool layer0) {
    return CreateDisplay(row, childCode, OblProgressBarFrameProc, layer0);
}

void OblRowSendText(uint32_t row, uint32_t childCode, const OblProgressTextData& data) {
    // Without a child of that code the record is dropped silently. The rows pass a temporary
    // record, so the pointer is good only for the duration of this call.
    if (const uint32_t child = FrameGetChild(row, childCode))
        FrameSendMsg(child, OBL_PROGRESS_TEXT_MSG_SET, const_cast<OblProgressTextData*>(&data), nullptr);
}

void OblRowSendBar(uint32_t row, uint32_t childCode, const OblProgressBarParams& params) {
    if (const uint32_t child = FrameGetChild(row, childCode))
        FrameSendMsg(child, OBL_PROGRESS_BAR_MSG_SET, const_cast<OblProgressBarParams*>(&params), nullptr);
}

OblProgressBarParams OblRowBar(float progress, uint32_t iconKind, const char16_t* text, uint32_t barStyle) {
    // The values follow the field order of the record. The style function gets the filled record,
    // so whatever it sets wins over these defaults; callers make their own changes after this
    // returns.
    OblProgressBarParams params = {progress, iconKind, 0, {255, 255, 255}, OBL_PROGRESS_BAR_FLAG_ICON_RIGHT, text};
    ObjBarApplyStyle(&params, barStyle);
    return params;
}

const char16_t* OblRowFormat(const char16_t* own, uint32_t textId) {
    // Null and empty texts both count as missing, and the coded text is fetched only then.
    return own && *own ? own : TextGetCoded(textId);
}

float OblRowHealth(float fraction) {
    // NaN needs its own test, since std::max would return it unchanged. There is no upper limit:
    // 1.2 stays 1.2, while -0.1 becomes 0.
    return std::isnan(fraction) ? 0.0f : std::max(fraction, 0.0f);
}

uint32_t OblRowRound(float value) {
    constexpr float ROUND_LIMIT = 0x003FFFFF;
    // Handles NaN and negative values before the conversion to unsigned, which has no defined
    // result for them. Large values, infinity included, are held at ROUND_LIMIT, 4194303.
    if (std::isnan(value) || value <= 0)
        return 0;
    return MathRoundToUnsigned(std::min(value, ROUND_LIMIT));
}

bool OblRowAgentInDanger(uint32_t agentId) {
    CharClient::CContext* context = CharClientContext();
    // Agent 0 or a missing context skips the lookup, and the answer is then false.
    const CharClient::CCharacter* character = context && agentId ? context->GetCharacter(agentId) : nullptr;
    return character && character->GetStateWord() == ROW_STATE_WORD_DANGER;
}

void OblRowFormatTime(char16_t (&out)[9], uint32_t seconds) {
    char narrow[24];
    // Minutes are not split into hours: 125 seconds give 2:05 and 3600 give 60:00.
    std::snprintf(narrow, sizeof(narrow), "%u:%02u", seconds / 60, seconds % 60);
    size_t i = 0;
    for (; i + 1 < sizeof(out) && narrow[i]; ++i)
        out[i] = char16_t(narrow[i]);
    out[i] = 0;
}

// ---- Layout ----

void OblRowLayoutStack(uint32_t row, const FrameSizedMsg& sized, float gap) {
    // Fills from the top down, with the lowest code highest. In a row 100 high with gap 5,
    // children 20 and 30 high land at y 80 and y 45. Each gets the full row width but keeps its
    // fitted height, and a missing code takes no gap.
    float top = sized.height;
    for (uint32_t code = 0; code < ROW_CHILD_CODES; ++code) {
        const uint32_t child = FrameGetChild(row, code);
        if (!child)
            continue;
        const Vec2 size = FrameGetNativeSizeFit(child, {sized.width, sized.height});
        top -= size.y;
        FrameSetPosAndSize(child, {0, top}, {sized.width, size.y});
        top -= gap;
    }
}

void OblRowMeasureStack(uint32_t row, FrameNativeSizeMsg* msg, float gap) {
    float width = 0;
    float height = 0;
    bool any = false;
    for (uint32_t code = 0; code < ROW_CHILD_CODES; ++code) {
        const uint32_t child = FrameGetChild(row, code);
        if (!child)
            continue;
        const Vec2 size = FrameGetNativeSizeFit(child, {msg->maxWidth, msg->maxHeight});
        width = std::max(width, size.x);
        // The gap goes only between children, so heights 20 and 30 with gap 5 give 55. This must
        // stay in step with OblRowLayoutStack, or the row asks for a different height than it
        // fills.
        height += (any ? gap : 0) + size.y;
        any = true;
    }
    msg->answer[0] = width;
    msg->answer[1] = height;
}

void OblRowLayoutTopRight(uint32_t row, const FrameSizedMsg& sized) {
    if (const uint32_t child = FrameGetChild(row, OBL_ROW_CHILD_0)) {
        const Vec2 size = FrameGetNativeSizeFit(child, {sized.width, sized.height});
        // A child of 60 by 20 in a row of 200 by 50 is placed at 140, 30.
        FrameSetPosAndSize(child, {sized.width - size.x, sized.height - size.y}, size);
    }
}

void OblRowMeasureChild(uint32_t row, FrameNativeSizeMsg* msg) {
    const uint32_t child = FrameGetChild(row, OBL_ROW_CHILD_0);
    // The answer is written even without a child, as zero by zero.
    const Vec2 size = child ? FrameGetNativeSizeFit(child, {msg->maxWidth, msg->maxHeight}) : Vec2{0, 0};
    msg->answer[0] = size.x;
    msg->answer[1] = size.y;
}

// ---- The factory ----

void OblRowForgetReports() {
    s_reportedKinds = 0;
}

FFrameProc OblRowProcForKind(uint32_t kind) {
    // The range test guards the table index. Null stands both for a kind outside the table and for
    // the empty entries 15 and 16.
    return kind < OBL_ROW_KINDS ? ROW_PROCS[kind] : nullptr;
}

uint32_t CreateObjectiveRow(uint32_t parentFrame, uint32_t childCode, ObjectiveClient::IObjective* objective,
                            uint32_t barStyle) {
    ASSERTMSG(objective, "objective");
    if (!objective)
        return 0;
    const uint32_t kind = objective->GetType();
    const FFrameProc proc = OblRowProcForKind(kind);
    if (!proc) {
        // No child without a row object: the kinds without a row are told
        // once each.
        ReportNoRow(kind);
        return 0;
    }
    const uint32_t row = FrameCreate(parentFrame, OBL_CHILD_STYLE, childCode, proc, nullptr);
    // A frame without a row object cannot take the objective, so it is destroyed below instead of
    // being left empty in the parent.
    void* object = row ? FrameGetObject(row) : nullptr;
    ASSERTMSG(object, "common");
    if (!object) {
        if (row)
            FrameDestroy(row);
        return 0;
    }
    // The void pointer carries no type, so this cast is right only if the row answers with the
    // address of its ICommonObjective. SetObjective returns nothing, so the row is returned even
    // if its children could not be built.
    static_cast<ICommonObjective*>(object)->SetObjective(objective, barStyle);
    return row;
}

}  // namespace Ui::ObjectiveList
