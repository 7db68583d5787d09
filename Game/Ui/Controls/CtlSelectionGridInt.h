/*
 * Two frame classes work together here. The grid holds a damped scroll, an element count and the
 * layout inputs; an arrow is its child and reports back through the notify interface the grid also
 * implements. A page only moves the scroll's target, and frame advances then glide the value
 * towards it. Painting takes its sizes from the same element size, the arrows reading it from the
 * grid, so nothing is drawn until that is set.
 */
#pragma once
// The selection grid's objects: the grid and its arrows, their behaviour
// (CtlSelectionGrid.cpp) and their look (CtlSelectionGridPaint.cpp).

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Controls/CtlSelectionGrid.h"

#include <cstdint>

namespace Ui {

class CCtlSelectionGrid final : public TFrame<CCtlSelectionGrid, ICtlSelectionGrid>,
                                public ICtlGridScrollButtonNotify {
public:
    void OnCreate(const void* record);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);

    uint32_t NextElement(uint32_t* index) override;
    float GetLeftMargin() override;
    void SetElementSize(Vec2 size) override;
    void SetGridSize(uint32_t columns, uint32_t rows) override;
    uint32_t AddElement(uint32_t style, FFrameProc proc) override;

    Vec2 GetElementSize() override { return m_elementSize; }
    void ScrollPage(uint32_t direction) override;

    const MathSmoothDampState& GetScroll() const { return m_scroll; }
    uint32_t GetElementCount() const { return m_elementCount; }

private:
    // Asks the parent's natural size when a count is not fixed.
    uint32_t VisibleColumns() const;
    uint32_t Rows() const;
    void Layout(uint32_t columns, uint32_t rows);
    void Paint(const FramePaintMsg& paint);

    // Measured in columns, not pixels: 10 elements in 2 rows make 5 columns, so with 3 on view the
    // last page has target 2.
    MathSmoothDampState m_scroll{CTL_SELECTION_GRID_SMOOTH_TIME, 0, 0, 0};
    // 0 means not fixed, here and for the rows.
    uint32_t m_fixedColumns = 0;
    uint32_t m_fixedRows = 0;
    // Both parts zero means not set yet; Paint returns early on that.
    Vec2 m_elementSize{0, 0};
    uint32_t m_elementCount = 0;
};

class CCtlGridScrollButton final : public TFrame<CCtlGridScrollButton, ICtlGridScrollButton> {
public:
    void OnCreate(const void* record);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    void SetBack() override { m_isBack = true; }
    bool IsBack() const { return m_isBack; }

private:
    // The grid's element size; none without a grid.
    Vec2 ElementSize() const;

    // False is the forward arrow; the flag picks the art and the button edge the quad is held to.
    bool m_isBack = false;
};

}  // namespace Ui
