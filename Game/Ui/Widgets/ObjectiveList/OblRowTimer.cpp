// The objective rows that count time: the timed objective's countdown with
// its warnings, and the item collection with its count, bar and the time
// left once the items are held.

#include "Core/Collections/Array.h"
#include "Core/Basics/Str.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Audio/AuContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/ObjectiveList/OblInt.h"
#include "Game/Ui/Widgets/ObjectiveList/OblRowInt.h"
#include "Game/Ui/Widgets/ObjectiveList/OblRowProcs.h"
#include "Services/File3/File.h"

#include <algorithm>

namespace Ui::ObjectiveList {

namespace {

using ObjectiveClient::IObjective;

constexpr uint32_t ROW_TIMER_ID = 0;
constexpr float ROW_TIMER_SECONDS = 0.1f;
constexpr uint32_t ROW_RED = 0xffff0000;
constexpr char16_t ROW_MARKER_FAILING[] = u"#C5331B";
constexpr char16_t ROW_MARKER_GOING[] = u"#BFD47A";

// ---- 18: timers ----

constexpr uint32_t TIMER_SOUND_TICK = 136;
constexpr uint32_t TIMER_TEXT_LABELLED = 47773;
constexpr uint32_t TIMER_TEXT_FAILING = 47639;
constexpr uint32_t TIMER_TEXT = 48017;
constexpr float TIMER_FLASH_SECONDS = 0.33333334f;
constexpr uint32_t TIMER_WARN_EVERY_SECOND = 15;  // and below
constexpr uint32_t TIMER_WARN_MINUTES = 4;          // and below, on the whole minute

// Goes round the usual Build and Update: SetObjective does all the setting up, then the tick polls
// the time left and the advance message fades the warning flash. m_lastSecond and m_flash hold
// what changes between draws, so either message can call Show on its own.
class CTimer final : public TRow<CTimer, ITimer> {
public:
    using Kind = ObjectiveClient::IObjectiveTimer;
    static const Kind* KindOf(const IObjective& objective) { return objective.AsTimer(); }

    using TRow::OnMsg;
    void OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*);

    // Keeps the timer interface; its own ticks, not the objective's
    // updates, redraw the row.
    void SetObjective(IObjective* objective, uint32_t barStyle) override;
    void ReleaseObjective() override;
    bool Build(const Kind&) { return true; }
    // An objective update changes nothing: values read once in SetObjective, such as the failing
    // flag and the label, stay as they were until the next SetObjective.
    bool Update(const Kind&) { return false; }

    // Whether a second shown is a warning moment: the whole minutes from
    // 4:00 down, and every second from 0:15 down.
    static bool IsWarning(uint32_t seconds) {
        // Examples: 240 and 60 pass as whole minutes, 300 does not because 5 is above the limit,
        // 239 does not either, and 15 down to 0 all pass by the second test.
        return (seconds / 60 <= TIMER_WARN_MINUTES && seconds % 60 == 0) || seconds <= TIMER_WARN_EVERY_SECOND;
    }

private:
    void Show(uint32_t seconds);

    const Kind* m_timer = nullptr;
    bool m_failing = false;
    float m_flash = 0;
    // At and below this many seconds each new second flashes, without a sound unless it is a
    // warning moment too.
    uint32_t m_warningSeconds = 0;
    uint32_t m_lastSecond = 0;
    TFArray<char16_t> m_label;
};

void CTimer::SetObjective(IObjective* objective, uint32_t barStyle) {
    const uint32_t self = ThisFrame();
    // A reused row still has the text of its last objective under the same child code, so the old
    // children go before a new one is made.
    FrameDestroyChildren(self);
    m_barStyle = barStyle;
    m_timer = objective ? objective->AsTimer() : nullptr;
    m_failing = m_timer && m_timer->GetFlag0();
    // Set before the first Show, so a tick within the same second counts as no change, and a start
    // right on a warning moment gives neither sound nor flash.
    m_lastSecond = m_timer ? m_timer->GetTimeLeft() / 1000 : 0;
    m_flash = 0;
    // The value in milliseconds, cut to seconds and then to a tenth: 300000 gives 30, so flashing
    // starts at 30 seconds left. Below 10000 it is 0.
    m_warningSeconds = m_timer ? m_timer->GetValue() / 1000 / 10 : 0;
    const char16_t* label = m_timer ? m_timer->GetText() : nullptr;
    if (label)
        m_label.Set(label, StrLen(label) + 1);
    else
        m_label.SetCount(0);
    if (objective)
        AttachObjective(objective);
    OblCreateText(self, OBL_ROW_CHILD_0, OBL_TEXT_STYLE_SMALL, OBL_WHITE);
    FrameSetTimer(self, ROW_TIMER_ID, ROW_TIMER_SECONDS);
    StopAdvancing();
    Show(m_lastSecond);
    FrameInvalidateNativeSize(self);
    FrameInvalidateLayout(self);
}

void CTimer::ReleaseObjective() {
    // m_timer is a second pointer to the objective being let go, so it is dropped first; a tick
    // after that finds none and reads 0 seconds.
    m_timer = nullptr;
    CObjective::ReleaseObjective();
}

void CTimer::OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*) {
    const auto* timer = static_cast<const FrameTimerMsg*>(param);
    if (!timer || timer->timerId != ROW_TIMER_ID)
        return;
    // Set again before the early returns below, or the ticking would stop at the first unchanged
    // second.
    FrameSetTimer(ThisFrame(), ROW_TIMER_ID, ROW_TIMER_SECONDS);
    const uint32_t seconds = m_timer ? m_timer->GetTimeLeft() / 1000 : 0;
    if (seconds == m_lastSecond)
        return;
    m_lastSecond = seconds;
    const bool warning = IsWarning(seconds);
    if (warning)
        AuPlayUiSound(TIMER_SOUND_TICK);
    // A second above 15 can flash silently: with 30 in m_warningSeconds, 29 only flashes, while 60
    // flashes and sounds.
    if (warning || seconds <= m_warningSeconds) {
        m_flash = 1;
        FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    }
    Show(seconds);
}

void CTimer::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    const auto* advance = static_cast<const FrameAdvanceMsg*>(param);
    const float elapsed = advance ? advance->elapsed : 0;
    // The flash fades over a third of a second: a step of 0.1 s takes 0.3 off, so four such steps
    // reach 0, and max stops it there.
    m_flash = std::max(m_flash - elapsed / TIMER_FLASH_SECONDS, 0.0f);
    Show(m_lastSecond);
    if (m_flash <= 0)
        StopAdvancing();
}

void CTimer::Show(uint32_t seconds) {
    const uint32_t text = GetChildFrame(OBL_ROW_CHILD_0);
    if (!text)
        return;
    char16_t time[9];
    OblRowFormatTime(time, seconds);
    CtlInstanceFromFrame<ICtlText>(text)->SetTextColor(ObjColorLerp(OBL_WHITE, ROW_RED, m_flash));
    const char16_t* marker = m_failing ? ROW_MARKER_FAILING : ROW_MARKER_GOING;
    // A label is itself a format: marker and time are first built into one piece, which goes in as
    // the label's segment 1. Without a label the standing text takes the time as literal 1 and the
    // marker two parameters above it, unlike the labelled text, where the marker comes first.
    const char16_t* line =
        m_label.Count()
            ? TextFormatLiteral(m_label.Ptr(), TEXT_PARAM_SEGMENT1,
                                TextFormat(TIMER_TEXT_LABELLED, TEXT_PARAM_LITERAL1, marker, TEXT_PARAM_LITERAL2, time,
                                           TEXT_PARAM_END),
                                TEXT_PARAM_END)
            : TextFormat(m_failing ? TIMER_TEXT_FAILING : TIMER_TEXT, TEXT_PARAM_LITERAL1 + 2, marker,
                         TEXT_PARAM_LITERAL1, time, TEXT_PARAM_END);
    CtlTextSetCodedText(text, line);
}

// ---- 2: item collections ----

constexpr uint32_t COLLECT_TEXT_COUNT = 47250;
constexpr uint32_t COLLECT_TEXT_BAR = 49808;
constexpr uint32_t COLLECT_TEXT_HELD = 48787;
constexpr float COLLECT_GAP = 3;
constexpr float COLLECT_ICON_GAP = 5;
constexpr float COLLECT_ICON_INSET = 2;
constexpr Vec2 COLLECT_ICON_ART = {32, 32};
constexpr uint32_t COLLECT_ICON_SHADER = 1;
constexpr float COLLECT_FRAME_MIN = 4;  // a square this small gets no frame

// m_required picks the layout in Build: above 0 a count line with the item's square beside it, at
// 0 a bar that carries the item's icon itself. Update, Lines and the painting all go by Counted(),
// so m_required must not change without the children being built again.
class CCollectItems final : public TRow<CCollectItems, ICollectItems> {
public:
    using Kind = ObjectiveClient::IObjectiveCollectItems;
    static const Kind* KindOf(const IObjective& objective) { return objective.AsCollectItems(); }

    using TRow::OnMsg;
    void OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    bool Build(const Kind& kind);
    bool Update(const Kind& kind);

private:
    // The count line (child 2) or the bar (child 1), then the held count
    // and the time, top to bottom.
    uint32_t Lines(uint32_t (&lines)[3]) const;
    bool Counted() const { return m_required > 0; }

    uint32_t m_required = 0;
    uint32_t m_lastSecond = 0;
    bool m_full = false;
    const Content::IItemDef* m_item = nullptr;
};

bool CCollectItems::Build(const Kind& kind) {
    const uint32_t self = ThisFrame();
    m_required = kind.GetValueB();
    m_item = kind.GetItem();
    m_full = false;
    const uint32_t first = Counted() ? OblRowCreateProgressText(self, OBL_ROW_CHILD_2, true)
                                     : OblRowCreateProgressBar(self, OBL_ROW_CHILD_1, true);
    const uint32_t held = OblRowCreateProgressText(self, OBL_ROW_CHILD_0, true);
    const uint32_t time = OblCreateText(self, OBL_ROW_CHILD_3, OBL_TEXT_STYLE_SMALL, OBL_WHITE);
    if (time)
        FrameSetLayer(time, 0);
    m_lastSecond = kind.GetTimeLeft() / 1000;
    return first && held && time;
}

bool CCollectItems::Update(const Kind& kind) {
    const uint32_t self = ThisFrame();
    const float ratio = kind.GetFraction();
    m_item = kind.GetItem();
    ASSERTMSG(m_item, "item");
    if (!m_item)
        return false;  // the row keeps its last content
    const char16_t* name = Content::ContentTextGet(m_item->GetTextName());
    // Arms the timer once per fill. Without m_full each further update at the goal would set it
    // anew and could keep pushing the next tick back.
    if (ratio >= 1 && !m_full) {
        FrameSetTimer(self, ROW_TIMER_ID, ROW_TIMER_SECONDS);
        m_full = true;
    } else if (ratio < 1) {
        m_full = false;
    }
    if (Counted()) {
        // Example: a ratio of 0.5 with 10 required shows 5. The ratio is not cut off at 1 here,
        // unlike for the bar below.
        OblRowSendText(self, OBL_ROW_CHILD_2,
                       {OblRowRound(ratio * float(m_required)), m_required, 0, TextGetCoded(COLLECT_TEXT_COUNT), name,
                        nullptr});
    } else {
        OblProgressBarParams bar =
            OblRowBar(std::min(ratio, 1.0f), OBL_ICON_FILE,
                      TextFormat(COLLECT_TEXT_BAR, TEXT_PARAM_SEGMENT1, name, TEXT_PARAM_END),
                      m_barStyle);
        bar.iconFileId = ExtractArchiveFileId(m_item->GetFileIcon().GetStr(), nullptr);
        OblRowSendBar(self, OBL_ROW_CHILD_1, bar);
    }
    OblRowSendText(self, OBL_ROW_CHILD_0, {kind.GetValueA(), 0, 0, TextGetCoded(COLLECT_TEXT_HELD), name, nullptr});
    // Only a counted row can answer true; a bar answers false even when full.
    return Counted() && ratio >= 1;
}

void CCollectItems::OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*) {
    const auto* timer = static_cast<const FrameTimerMsg*>(param);
    if (!timer || timer->timerId != ROW_TIMER_ID)
        return;
    FrameSetTimer(ThisFrame(), ROW_TIMER_ID, ROW_TIMER_SECONDS);
    const Kind* kind = m_objective ? m_objective->AsCollectItems() : nullptr;
    if (!kind)
        return;
    const uint32_t ms = kind->GetTimeLeft();
    if (ms / 1000 == m_lastSecond)
        return;
    m_lastSecond = ms / 1000;
    const uint32_t text = GetChildFrame(OBL_ROW_CHILD_3);
    // The name serves as the format of the time line, with the time as its literal 1; a null or
    // empty name leaves the line as it was.
    const char16_t* format = kind->GetName();
    if (!text || !format || !*format)
        return;
    char16_t time[9];
    OblRowFormatTime(time, ms / 1000);
    CtlTextSetCodedText(text, TextFormatLiteral(format, TEXT_PARAM_LITERAL1, time, TEXT_PARAM_END));
}

uint32_t CCollectItems::Lines(uint32_t (&lines)[3]) const {
    uint32_t count = 0;
    // Fixed order from top to bottom. A child that does not exist is skipped, so the found ones
    // stay packed at the front and count says how many places are valid; three codes cannot
    // overrun the three places.
    for (const uint32_t code : {Counted() ? uint32_t(OBL_ROW_CHILD_2) : uint32_t(OBL_ROW_CHILD_1),
                                uint32_t(OBL_ROW_CHILD_0), uint32_t(OBL_ROW_CHILD_3)}) {
        if (const uint32_t child = GetChildFrame(code))
            lines[count++] = child;
    }
    return count;
}

void CCollectItems::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    uint32_t lines[3];
    const uint32_t count = Lines(lines);
    float top = sized->height;
    for (uint32_t i = 0; i < count; ++i) {
        const Vec2 size = FrameGetNativeSizeFit(lines[i], {sized->width, sized->height});
        top -= size.y;
        FrameSetPosAndSize(lines[i], {0, top}, size);
        top -= COLLECT_GAP;
    }
}

// The count line leaves room at its right for the item's square.
void CCollectItems::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    uint32_t lines[3];
    const uint32_t count = Lines(lines);
    float width = 0;
    float height = 0;
    for (uint32_t i = 0; i < count; ++i) {
        Vec2 size = FrameGetNativeSizeFit(lines[i], {msg->maxWidth, msg->maxHeight});
        // The square is as wide as the line is high: a count line of 100 by 12 asks for 100 + 5 +
        // 12 = 117. The paint handler uses the same side.
        if (lines[i] == GetChildFrame(OBL_ROW_CHILD_2))
            size.x += COLLECT_ICON_GAP + size.y;
        width = std::max(width, size.x);
        // Gaps go between lines only: three lines of 12 give 12 + 15 + 15 = 42.
        height += (i ? COLLECT_GAP : 0) + size.y;
    }
    msg->answer[0] = width;
    msg->answer[1] = height;
}

void CCollectItems::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    const uint32_t count = GetChildFrame(OBL_ROW_CHILD_2);
    const uint32_t icon = Counted() && m_item ? ExtractArchiveFileId(m_item->GetFileIcon().GetStr(), nullptr) : 0;
    if (!count || !icon)
        return;
    // The count line is the topmost one, so a square of its height in the top right corner lies in
    // the room that the native size set aside.
    const float side = FrameGetSize(count).y;
    const FrameRect square = {paint->width - side, paint->height - side, paint->width, paint->height};
    const FrameRect inner = UiRectInsetEdges(square, COLLECT_ICON_INSET, COLLECT_ICON_INSET, COLLECT_ICON_INSET,
                                             COLLECT_ICON_INSET);
    const uint32_t self = ThisFrame();
    if (inner.x1 > inner.x0 && inner.y1 > inner.y0) {
        FrameContentParams params;
        params.Init();
        UiArtDrawQuad(self, icon, COLLECT_ICON_SHADER, COLLECT_ICON_ART, params, inner, 0);
    }
    if (side > COLLECT_FRAME_MIN)
        OblDrawIconFrame(self, square);
}

}  // namespace

}  // namespace Ui::ObjectiveList

void OblRowTimerProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ObjectiveList::CTimer::FrameProc(hdr, param, out);
}
void OblRowCollectItemsProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ObjectiveList::CCollectItems::FrameProc(hdr, param, out);
}
