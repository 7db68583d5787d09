#include "Engine/Controls/CtlImeCand.h"

#include "Core/Basics/Str.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlImeInt.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlScroll.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTextSelectable.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameText.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Input/InputIme.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr uint32_t CTL_IME_CAND_ROW_STYLE =
    uint32_t(CTL_TEXT_SELECTABLE_STYLE_SINGLE_LINE) | FRAME_STYLE_NATIVE_TO_PARENT | FRAME_STYLE_SIZE_TO_PARENT;
constexpr uint32_t CTL_IME_CAND_LABEL_STYLE = CTL_TEXT_STYLE_SINGLE_LINE;
// R, G, B, A (0, 0, 0, 128) as ARGB, on layer 0.
constexpr uint32_t CTL_IME_CAND_BACKGROUND_COLOR = 0x80000000;
constexpr uint32_t CTL_IME_CAND_BACKGROUND_LAYER = 0;
constexpr int32_t CTL_IME_CAND_NO_ROW = -1;
// "%u/%u" of two u32 and the terminator.
constexpr unsigned CTL_IME_CAND_LABEL_CHARS = 24;

constexpr CtlImeCandClassRecord CTL_IME_CAND_CLASS_DEFAULTS = {
    CtlBtnDefaultLookProc, CtlBtnDefaultLookProc, CtlImeCandRowProc, CtlScrollProc, CtlTextFrameProc,
    2,  0,  6,   // the gaps left of the previous-page button, the scroll bar, the page label
    16, 60, 24,  // the horizontal number column; vertical rows' least width and number column
};

// The words of the candidate page record's header.
enum : uint32_t {
    CTL_IME_CAND_WORD_VERTICAL = 0,
    CTL_IME_CAND_WORD_COUNT = 1,
    CTL_IME_CAND_WORD_FIRST_NUMBER = 2,
    CTL_IME_CAND_WORD_SELECTED = 3,
    CTL_IME_CAND_WORD_PAGE_START = 4,
    CTL_IME_CAND_WORD_PAGE_SIZE = 5,
    CTL_IME_CAND_WORD_CUR_PAGE_SIZE = 6,
    CTL_IME_CAND_WORD_STRING_BYTES = 7,
};

// A candidate page as the window takes it from a record.
struct CtlImeCandPage {
    uint32_t vertical;
    uint32_t count;
    uint32_t firstNumber;
    int32_t selected;  // negative: none
    uint32_t pageStart;
    uint32_t pageSize;     // rows shown, at most CTL_IME_CAND_ROWS
    uint32_t curPageSize;  // rows enabled, at most CTL_IME_CAND_ROWS
    uint32_t stringCount;  // strings the block held, at most curPageSize
    TFArray<char16_t> strings[CTL_IME_CAND_ROWS];

    bool HasSelection() const { return selected >= 0; }
};

// The side children from the right edge inwards, each with the gap left of it.
struct CtlImeCandSide {
    uint32_t childCode;
    float CtlImeCandClassRecord::*gap;  // null: none
};
constexpr CtlImeCandSide CTL_IME_CAND_SIDES[] = {
    {CTL_IME_CAND_CHILD_PAGE_LABEL, &CtlImeCandClassRecord::pageLabelGap},
    {CTL_IME_CAND_CHILD_NEXT_PAGE, nullptr},
    {CTL_IME_CAND_CHILD_PREV_PAGE, &CtlImeCandClassRecord::prevPageGap},
    {CTL_IME_CAND_CHILD_SCROLL, &CtlImeCandClassRecord::scrollGap},
};

float CtlImeCandGap(const CtlImeCandClassRecord& record, const CtlImeCandSide& side) {
    return side.gap ? record.*side.gap : 0.0f;
}

// A page size fits the rows: a larger one is asserted and cut to them.
uint32_t CtlImeCandFitRows(uint32_t size, const char* assertion) {
    const bool fits = size <= CTL_IME_CAND_ROWS;
    ASSERTMSG(fits, assertion);
    return fits ? size : CTL_IME_CAND_ROWS;
}

void CtlImeCandReadPage(const FrameImeCandidatesMsg& msg, CtlImeCandPage* page) {
    const uint32_t* words = msg.header;
    page->vertical = words[CTL_IME_CAND_WORD_VERTICAL];
    page->count = words[CTL_IME_CAND_WORD_COUNT];
    page->firstNumber = words[CTL_IME_CAND_WORD_FIRST_NUMBER];
    page->selected = int32_t(words[CTL_IME_CAND_WORD_SELECTED]);
    page->pageStart = words[CTL_IME_CAND_WORD_PAGE_START];
    page->curPageSize = CtlImeCandFitRows(words[CTL_IME_CAND_WORD_CUR_PAGE_SIZE],
                                          "(CHILD_CANDIDATE_FIRST + candidates.curPageSize) <= CHILD_CANDIDATE_TERM");
    page->pageSize = CtlImeCandFitRows(words[CTL_IME_CAND_WORD_PAGE_SIZE],
                                       "(CHILD_CANDIDATE_FIRST + candidates.pageSize) <= CHILD_CANDIDATE_TERM");
    page->stringCount =
        CtlImeReadStrings(msg.data, words[CTL_IME_CAND_WORD_STRING_BYTES], page->strings, page->curPageSize);
}

// The row that shows the selected candidate; none when it is not on the page.
int32_t CtlImeCandHighlightRow(const CtlImeCandPage& page) {
    if (!page.HasSelection())
        return CTL_IME_CAND_NO_ROW;
    const uint64_t selected = uint32_t(page.selected);
    if (selected < page.pageStart || selected >= uint64_t(page.pageStart) + page.curPageSize)
        return CTL_IME_CAND_NO_ROW;
    return int32_t(selected - page.pageStart);
}

// "selected/count" with a selection, else "page/pages"; a page size of 0
// counts as 1, so that nothing divides by zero.
void CtlImeCandLabelText(const CtlImeCandPage& page, char16_t (&text)[CTL_IME_CAND_LABEL_CHARS]) {
    if (page.HasSelection()) {
        StrPrintf(text, CTL_IME_CAND_LABEL_CHARS, u"%u/%u", uint32_t(page.selected) + 1, page.count);
        return;
    }
    const uint64_t size = std::max(page.pageSize, 1u);
    const uint64_t pages = (uint64_t(page.count) + size - 1) / size;
    StrPrintf(text, CTL_IME_CAND_LABEL_CHARS, u"%u/%u", uint32_t(page.pageStart / size + 1), uint32_t(pages));
}

// The class record as the window's classes answer it; null procedures are
// the defaults.
CtlImeCandClassRecord CtlImeCandAskClass(uint32_t frameId) {
    CtlImeCandClassRecord record = CTL_IME_CAND_CLASS_DEFAULTS;
    FrameSendMsg(frameId, CTL_IME_CAND_MSG_GET_CLASS, nullptr, &record);
    for (FFrameProc CtlImeCandClassRecord::*proc :
         {&CtlImeCandClassRecord::nextPageProc, &CtlImeCandClassRecord::prevPageProc, &CtlImeCandClassRecord::rowProc,
          &CtlImeCandClassRecord::scrollProc, &CtlImeCandClassRecord::pageLabelProc}) {
        if (!(record.*proc))
            record.*proc = CTL_IME_CAND_CLASS_DEFAULTS.*proc;
    }
    return record;
}

// A command of the input method; there is nowhere to send it without a
// device.
void CtlImeCandCommand(uint32_t code, uint32_t value) {
    if (GrDeviceIsAvailable())
        GrDevImeControl(code, value, nullptr);
}

// False when the child's creation ended the window.
bool CtlImeCandMake(uint32_t frameId, uint32_t style, uint32_t childCode, FFrameProc proc, void* record) {
    FrameCreate(frameId, style, childCode, proc, record);
    return FrameIsValid(frameId);
}

bool CtlImeCandMakeButton(uint32_t frameId, uint32_t childCode, FFrameProc proc, const char16_t* label) {
    CtlBtnRecord record;
    if (!CtlImeCandMake(frameId, 0, childCode, proc, &record))
        return false;
    if (const uint32_t button = FrameGetChild(frameId, childCode))
        CtlBtnSetLabel(button, label);
    return FrameIsValid(frameId);
}

void CtlImeCandBuild(uint32_t frameId) {
    const CtlImeCandClassRecord record = CtlImeCandAskClass(frameId);
    if (!FrameIsValid(frameId) ||
        !CtlImeCandMakeButton(frameId, CTL_IME_CAND_CHILD_NEXT_PAGE, record.nextPageProc, u">") ||
        !CtlImeCandMakeButton(frameId, CTL_IME_CAND_CHILD_PREV_PAGE, record.prevPageProc, u"<"))
        return;
    for (uint32_t code = CHILD_CANDIDATE_FIRST; code < CHILD_CANDIDATE_TERM; ++code) {
        if (!CtlImeCandMake(frameId, CTL_IME_CAND_ROW_STYLE, code, record.rowProc, nullptr))
            return;
    }
    if (!CtlImeCandMake(frameId, 0, CTL_IME_CAND_CHILD_SCROLL, record.scrollProc, nullptr))
        return;
    CtlTextRecord label;
    CtlImeCandMake(frameId, CTL_IME_CAND_LABEL_STYLE, CTL_IME_CAND_CHILD_PAGE_LABEL, record.pageLabelProc, &label);
}

// Shows, enables and fills the rows; false when the window died meanwhile.
bool CtlImeCandSetRows(uint32_t frameId, const CtlImeCandPage& page, float numberWidth) {
    uint32_t selectable = page.HasSelection();
    for (uint32_t i = 0; i < CTL_IME_CAND_ROWS; ++i) {
        const uint32_t row = FrameGetChild(frameId, CHILD_CANDIDATE_FIRST + i);
        if (!row)
            continue;
        FrameShow(row, i < page.pageSize);
        FrameEnable(row, i < page.curPageSize);
        CtlSendMsg79(row, &selectable);
        // Rows read 1 to 9, then 0.
        const uint32_t number = page.firstNumber + i;
        CtlTextSelectableSetNumber(row, int32_t(number == 10 ? 0 : number), numberWidth);
        const char16_t* text = i < page.stringCount ? page.strings[i].Ptr() : nullptr;
        FrameSendMsg(row, CTL_TEXT_SELECTABLE_MSG_SET_TEXT, const_cast<char16_t*>(text), nullptr);
        if (!FrameIsValid(frameId))
            return false;
    }
    return true;
}

void CtlImeCandShow(uint32_t frameId, uint32_t childCode, bool show) {
    if (const uint32_t child = FrameGetChild(frameId, childCode))
        FrameShow(child, show);
}

void CtlImeCandEnable(uint32_t frameId, uint32_t childCode, bool enable) {
    if (const uint32_t child = FrameGetChild(frameId, childCode))
        FrameEnable(child, enable);
}

// Horizontal pages: the paging buttons with a selection, and the page label.
bool CtlImeCandSetPaging(uint32_t frameId, const CtlImeCandPage& page) {
    const bool selection = page.HasSelection();
    CtlImeCandShow(frameId, CTL_IME_CAND_CHILD_SCROLL, false);
    CtlImeCandShow(frameId, CTL_IME_CAND_CHILD_NEXT_PAGE, selection);
    CtlImeCandEnable(frameId, CTL_IME_CAND_CHILD_NEXT_PAGE, uint64_t(page.pageStart) + page.curPageSize < page.count);
    CtlImeCandShow(frameId, CTL_IME_CAND_CHILD_PREV_PAGE, selection);
    CtlImeCandEnable(frameId, CTL_IME_CAND_CHILD_PREV_PAGE, page.pageStart > 0);
    const uint32_t label = FrameGetChild(frameId, CTL_IME_CAND_CHILD_PAGE_LABEL);
    if (!label)
        return FrameIsValid(frameId);
    FrameShow(label, true);
    char16_t text[CTL_IME_CAND_LABEL_CHARS];
    CtlImeCandLabelText(page, text);
    CtlTextSetRawText(label, text);
    return FrameIsValid(frameId);
}

// Vertical pages: the scroll bar with a selection, over every candidate.
bool CtlImeCandSetScroll(uint32_t frameId, const CtlImeCandPage& page) {
    CtlImeCandShow(frameId, CTL_IME_CAND_CHILD_NEXT_PAGE, false);
    CtlImeCandShow(frameId, CTL_IME_CAND_CHILD_PREV_PAGE, false);
    CtlImeCandShow(frameId, CTL_IME_CAND_CHILD_PAGE_LABEL, false);
    const uint32_t bar = FrameGetChild(frameId, CTL_IME_CAND_CHILD_SCROLL);
    if (!bar)
        return FrameIsValid(frameId);
    FrameShow(bar, page.HasSelection());
    CtlScrollSetRange(bar, {0, std::max(page.count, 1u) - 1});
    CtlScrollSetPage(bar, page.pageSize);
    CtlScrollSetPosition(bar, page.pageStart);
    return FrameIsValid(frameId);
}

// The old row loses the highlight, the new one takes it.
void CtlImeCandMoveHighlight(uint32_t frameId, int32_t oldRow, int32_t newRow) {
    if (oldRow == newRow)
        return;
    if (oldRow != CTL_IME_CAND_NO_ROW) {
        if (const uint32_t row = FrameGetChild(frameId, CHILD_CANDIDATE_FIRST + uint32_t(oldRow)))
            FrameSendMsg(row, CTL_TEXT_SELECTABLE_MSG_DESELECT, nullptr, nullptr);
    }
    if (newRow != CTL_IME_CAND_NO_ROW && FrameIsValid(frameId)) {
        if (const uint32_t row = FrameGetChild(frameId, CHILD_CANDIDATE_FIRST + uint32_t(newRow)))
            FrameSendMsg(row, CTL_TEXT_SELECTABLE_MSG_SELECT, nullptr, nullptr);
    }
}

class CCtlImeCand final : public TCtlInstance<CCtlImeCand> {
    friend class TCtlInstance<CCtlImeCand>;

    void OnMsg(TCtlMsg<FRAME_MSG_CREATED>, const FrameMsgHdr&, void*, void*) { CtlImeCandBuild(ThisFrame()); }
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);

    void SetPage(const FrameImeCandidatesMsg* msg);
    void OnScroll(const FrameNotifyMsg& msg) const;
    void LayOut(float width, float height) const;
    Vec2 Measure(Vec2 max) const;

    uint32_t m_pageStart = 0;
    int32_t m_highlight = CTL_IME_CAND_NO_ROW;
    uint32_t m_vertical = 0;
};

void CCtlImeCand::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    CtlImeFillQuad(ThisFrame(), {paint->x0, paint->y0, paint->x1, paint->y1}, CTL_IME_CAND_BACKGROUND_COLOR,
                   CTL_IME_CAND_BACKGROUND_LAYER);
}

void CCtlImeCand::OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
    if (hdr.msgId == CTL_IME_CAND_MSG_SET_PAGE)
        SetPage(static_cast<const FrameImeCandidatesMsg*>(param));
}

// The page is stored first: from then on the children's notifications may
// end the window, and each step goes on only while it lives.
void CCtlImeCand::SetPage(const FrameImeCandidatesMsg* msg) {
    ASSERTMSG(msg, "param");
    if (!msg)
        return;
    const uint32_t frameId = ThisFrame();
    const CtlImeCandClassRecord record = CtlImeCandAskClass(frameId);
    if (!FrameIsValid(frameId))
        return;
    CtlImeCandPage page;
    CtlImeCandReadPage(*msg, &page);
    const int32_t oldRow = m_highlight;
    const int32_t newRow = CtlImeCandHighlightRow(page);
    m_pageStart = page.pageStart;
    m_vertical = page.vertical;
    m_highlight = newRow;
    const float numberWidth = page.vertical ? record.verticalNumberWidth : record.horizontalNumberWidth;
    if (!CtlImeCandSetRows(frameId, page, numberWidth))
        return;
    if (!(page.vertical ? CtlImeCandSetScroll(frameId, page) : CtlImeCandSetPaging(frameId, page)))
        return;
    CtlImeCandMoveHighlight(frameId, oldRow, newRow);
    // Side children that came or went take their room.
    FrameInvalidateNativeSize(frameId);
    FrameInvalidateLayout(frameId);
}

void CCtlImeCand::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto& msg = *static_cast<const FrameNotifyMsg*>(param);
    const uint32_t code = msg.childCode;
    if (code >= CHILD_CANDIDATE_FIRST && code < CHILD_CANDIDATE_TERM) {
        if (msg.notifyId == CTL_TEXT_SELECTABLE_NOTIFY_ACTIVATED) {
            CtlImeCandCommand(IME_COMMAND_SELECT_CANDIDATE, m_pageStart + (code - CHILD_CANDIDATE_FIRST));
            CtlImeCandCommand(IME_COMMAND_CLOSE_CANDIDATES, 0);
        }
    } else if (msg.notifyId == CTL_BTN_NOTIFY_CLICKED && code == CTL_IME_CAND_CHILD_NEXT_PAGE) {
        InputImePageDown();
    } else if (msg.notifyId == CTL_BTN_NOTIFY_CLICKED && code == CTL_IME_CAND_CHILD_PREV_PAGE) {
        InputImePageUp();
    } else if (code == CTL_IME_CAND_CHILD_SCROLL) {
        OnScroll(msg);
    }
}

// A step, a page or a dragged position from the page start; the bar is set
// there and the input method starts its page at the bar's position.
void CCtlImeCand::OnScroll(const FrameNotifyMsg& msg) const {
    const uint32_t bar = msg.childId;
    const int64_t start = m_pageStart;
    const int64_t page = CtlScrollGetPage(bar);
    int64_t target = 0;
    switch (msg.notifyId) {
    case CTL_SCROLL_NOTIFY_STEP_FORWARD: target = start + 1; break;
    case CTL_SCROLL_NOTIFY_STEP_BACK: target = start - 1; break;
    case CTL_SCROLL_NOTIFY_PAGE_FORWARD: target = start + page - 1; break;
    case CTL_SCROLL_NOTIFY_PAGE_BACK: target = start - page + 1; break;
    case CTL_SCROLL_NOTIFY_POSITION:
        // The thumb gliding to where it was set asks for nothing.
        if (msg.param == CtlScrollGetPosition(bar))
            return;
        target = msg.param;
        break;
    default: return;
    }
    // A step back from the first candidate stays there.
    CtlScrollSetPosition(bar, uint32_t(std::clamp<int64_t>(target, 0, UINT32_MAX)));
    if (FrameIsValid(bar))
        CtlImeCandCommand(IME_COMMAND_SELECT_AND_PAGE, CtlScrollGetPosition(bar));
}

void CCtlImeCand::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    LayOut(sized->width, sized->height);
}

// The shown side children from the right edge inwards, then the shown rows
// in what is left: stacked from the top, or side by side.
void CCtlImeCand::LayOut(float width, float height) const {
    const uint32_t frameId = ThisFrame();
    const CtlImeCandClassRecord record = CtlImeCandAskClass(frameId);
    if (!FrameIsValid(frameId))
        return;
    float right = width;
    for (const CtlImeCandSide& side : CTL_IME_CAND_SIDES) {
        const uint32_t child = FrameGetChild(frameId, side.childCode);
        if (!child || !FrameIsShown(child))
            continue;
        const float childWidth = FrameGetNativeSizeFit(child, {right, height}).x;
        FrameSetRect(child, {right - childWidth, 0, right, height});
        right -= childWidth + CtlImeCandGap(record, side);
    }
    const float areaWidth = std::max(right, 0.0f);
    float top = height, left = 0;
    for (uint32_t code = CHILD_CANDIDATE_FIRST; code < CHILD_CANDIDATE_TERM; ++code) {
        const uint32_t row = FrameGetChild(frameId, code);
        if (!row || !FrameIsShown(row))
            continue;
        const Vec2 size = FrameGetNativeSizeFit(row, {areaWidth, height});
        if (m_vertical) {
            FrameSetRect(row, {0, top - size.y, areaWidth, top});
            top -= size.y;
        } else {
            FrameSetRect(row, {left, 0, left + size.x, height});
            left += size.x;
        }
    }
}

void CCtlImeCand::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNativeSizeMsg*>(param);
    const Vec2 size = Measure({msg->maxWidth, msg->maxHeight});
    msg->answer[0] = size.x;
    msg->answer[1] = size.y;
}

// The shown rows, stacked or side by side, then every shown side child's
// gap and width.
Vec2 CCtlImeCand::Measure(Vec2 max) const {
    const uint32_t frameId = ThisFrame();
    const CtlImeCandClassRecord record = CtlImeCandAskClass(frameId);
    if (!FrameIsValid(frameId))
        return {0, 0};
    Vec2 size = {0, 0};
    for (uint32_t code = CHILD_CANDIDATE_FIRST; code < CHILD_CANDIDATE_TERM; ++code) {
        const uint32_t row = FrameGetChild(frameId, code);
        if (!row || !FrameIsShown(row))
            continue;
        const Vec2 rowSize = FrameGetNativeSizeFit(row, max);
        size = m_vertical ? Vec2{std::max(size.x, rowSize.x), size.y + rowSize.y}
                          : Vec2{size.x + rowSize.x, std::max(size.y, rowSize.y)};
    }
    if (m_vertical)
        size.x = std::max(size.x, record.verticalMinWidth);
    for (const CtlImeCandSide& side : CTL_IME_CAND_SIDES) {
        const uint32_t child = FrameGetChild(frameId, side.childCode);
        if (child && FrameIsShown(child))
            size.x += CtlImeCandGap(record, side) + FrameGetNativeSizeFit(child, {max.x - size.x, max.y}).x;
    }
    return size;
}

}  // namespace

void CtlImeCandProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<CCtlImeCand>::FrameProc(hdr, param, out);
}

void CtlImeCandRowProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_GET_BASE_CLASS) {
        *static_cast<FrameClassQuery*>(param)->baseProcOut = CtlTextSelectableFrameProc;
        return;
    }
    // The number is centred in its column.
    if (hdr->msgId == CTL_TEXT_SELECTABLE_MSG_DRAW_NUMBER && param)
        static_cast<FrameTextMsg*>(param)->value |= FRAME_TEXT_CENTER_X;
    FrameDefProc(hdr, param, out);
}
