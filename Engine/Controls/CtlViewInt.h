#pragma once
// The scroll view's object, shared by its files: CtlView.cpp (creation,
// messages, the content and the header), CtlViewLayout.cpp (bars, layout,
// natural size) and CtlViewScroll.cpp (positions, the bars' and the wheel's
// requests, the scroll offset).

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlView.h"

#include <cstdint>

// The two axes, also the index of a bar's child code after the header's.
enum CtlViewAxis : uint32_t {
    CTL_VIEW_HORIZONTAL = 0,
    CTL_VIEW_VERTICAL = 1,
};

class CCtlView final : public TCtlInstance<CCtlView> {
public:
    void OnCreate(const CtlViewFrameRecord* record);
    void OnMsg(TCtlMsg<FRAME_MSG_ENABLE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_WHEEL>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER_CHANGED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);

private:
    struct PendingScroll {
        uint32_t flag = 0;
        uint32_t position = 0;
        uint32_t immediate = 0;
    };
    // What one pass of the layout found and placed.
    struct LayoutState;

    // CtlView.cpp
    uint32_t Clip() const;
    uint32_t Content() const;
    uint32_t Header() const;
    uint32_t ShownHeader() const;
    void OnViewMsg(uint32_t msgId, void* param, void* out);
    void ReplaceContent(const CtlViewFrameRecord* record);
    void ReplaceHeader(const CtlViewFrameRecord* record);
    void ShowHeader(bool shown);
    // False when the view died while its parent heard of it.
    bool NotifyOwner(uint32_t notifyId, uint32_t param, void* data) const;

    // CtlViewLayout.cpp
    uint32_t Bar(CtlViewAxis axis) const;
    bool HasSide(CtlViewAxis axis) const;
    uint32_t BarPlacement(CtlViewAxis axis) const;
    // Makes the bar exist when its side is set, else destroys it; false
    // when the view died.
    bool MatchBarToSide(CtlViewAxis axis);
    bool CreateBar(CtlViewAxis axis);
    bool DestroyBar(CtlViewAxis axis);
    bool NotifyBar(CtlViewAxis axis, bool created) const;
    Vec2 MeasureContent(uint32_t content, Vec2 room, bool freeWidth, bool freeHeight) const;
    FrameRect ContentArea(FrameRect margins) const;
    // Docks the existing bars of the wanted axes, {horizontal, vertical}.
    FrameRect DockBars(FrameRect margins, const bool wanted[2]) const;
    bool FitBars(uint32_t content, Vec2 size, LayoutState* state);
    void SetBarRange(CtlViewAxis axis, float visible, float extent) const;
    void PlaceContent(uint32_t content, const LayoutState& state) const;
    void Layout(Vec2 size);
    Vec2 NaturalSize(Vec2 max);

    // CtlViewScroll.cpp
    CtlViewScrollInfo ScrollInfo(CtlViewAxis axis) const;
    void ScrollTo(CtlViewAxis axis, const CtlViewScrollRequest& request);
    // Tries the stored request of the axis; false when the view died.
    bool RetryScroll(CtlViewAxis axis);
    void OnBarNotify(CtlViewAxis axis, uint32_t notifyId, uint32_t param);
    void ScrollToRect(const FrameRect& rect) const;
    // The clipping frame follows the bars; false when the view died.
    bool ApplyScroll() const;
    void SetMouseInside(uint32_t overId) const;

    uint32_t m_wheelStep = CTL_VIEW_WHEEL_STEP;
    uint32_t m_slack[2] = {};  // horizontal, vertical end slack
    PendingScroll m_pending[2];
};

// Whole positions from unit values: floors, ceilings and sums clamped to
// 0..UINT32_MAX, NaN as 0.
uint32_t CtlViewToPosition(double value);
