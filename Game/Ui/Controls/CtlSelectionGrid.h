#pragma once
// The selection grid: many equal-sized element frames (character slots,
// emblem choices and similar pickers) in rows, scrolled sideways a page at
// a time by two arrow buttons, with a smooth glide and a fade at the edges.
// The owner creates the grid with FrameCreate(parent, style, code,
// CtlSelectionGridProc, target), the target its ICtlSelectionGridNotify with
// FRAME_STYLE_NOTIFY in the style (or null), sets the element size once,
// may fix the number of columns and rows, and adds its element frames
// through the grid (AddElement). Element n is child 256 + n; children 0 and
// 1 are the back and forward arrows (CtlGridScrollButtonProc). Client
// context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

enum : uint32_t {
    CTL_SELECTION_GRID_CHILD_BACK = 0,
    CTL_SELECTION_GRID_CHILD_FORWARD = 1,
    CTL_SELECTION_GRID_CHILD_ELEMENT = 256,  // element n is this + n
};

// The arrows' art (archive file ids), 128 x 128.
enum : uint32_t {
    CTL_SELECTION_GRID_ART_FADE = 155209,
    CTL_SELECTION_GRID_ART_BACK = 155210,
    CTL_SELECTION_GRID_ART_BACK_HOVERED = 155211,
    CTL_SELECTION_GRID_ART_FORWARD = 155212,
    CTL_SELECTION_GRID_ART_FORWARD_HOVERED = 155213,
};
// The size of the edge fade's art.
inline constexpr Vec2 CTL_SELECTION_GRID_FADE_ART = {512, 256};

// The gap beside each arrow, and the grid's padding around its elements.
inline constexpr float CTL_SELECTION_GRID_ARROW_GAP = 19.8492f;
inline constexpr float CTL_SELECTION_GRID_PAD_X = 5;
inline constexpr float CTL_SELECTION_GRID_PAD_Y = 10;
// Seconds the scroll glide takes (MathSmoothDamp).
inline constexpr float CTL_SELECTION_GRID_SMOOTH_TIME = 0.25f;
// Elements at least this opaque can be clicked.
inline constexpr float CTL_SELECTION_GRID_ENABLE_OPACITY = 0.9f;

void CtlSelectionGridProc(const FrameMsgHdr* hdr, void* param, void* out);
void CtlGridScrollButtonProc(const FrameMsgHdr* hdr, void* param, void* out);

// ---- The grid's arithmetic, shared by its advance, page scroll and paint ----

// The columns on view: the fixed count, or as many elements as fit beside
// the arrows in the parent's natural width; 0 without an element width.
uint32_t CtlSelectionGridVisibleColumns(uint32_t fixedColumns, float parentWidth, float arrowWidths,
                                        float elementWidth);
// The rows: the fixed count, or as many as fit in the parent's natural
// height; 0 without an element height.
uint32_t CtlSelectionGridRows(uint32_t fixedRows, float parentHeight, float elementHeight);
// The scroll target after a page back or forward; rows above 0.
float CtlSelectionGridPageTarget(float target, bool forward, uint32_t count, uint32_t columns, uint32_t rows);

// One element's place during the glide.
struct CtlSelectionGridSlot {
    uint32_t index;  // the element
    FrameRect rect;  // in the grid's coordinates
    float opacity;
};
// Lays out up to rows x (columns + 1) slots at the scroll value for a grid
// of the height, each of another element; answers how many it wrote (slots
// holds the smaller of count and rows x (columns + 1)).
uint32_t CtlSelectionGridLayout(float value, uint32_t count, uint32_t columns, uint32_t rows, Vec2 elementSize,
                                float leftMargin, float gridHeight, CtlSelectionGridSlot* slots);
// The columns the elements take: the count when it is below the visible
// columns, else the count over the rows, rounded up.
uint32_t CtlSelectionGridTotalColumns(uint32_t count, uint32_t columns, uint32_t rows);

// The edge fade: the top band and, mirrored, the band below the last row.
struct CtlSelectionGridFade {
    FrameRect top;
    FrameRect bottom;
};
CtlSelectionGridFade CtlSelectionGridFadeQuads(const FrameRect& paint, Vec2 elementSize, uint32_t rows);

// The arrow's quad in a button of the rectangle: one element wide and high,
// centred vertically, against the button's inner edge.
FrameRect CtlGridScrollButtonQuad(const FrameRect& button, Vec2 elementSize, bool back);

namespace Ui {

// The owner of a grid: told after every page scroll.
class ICtlSelectionGridNotify {
public:
    virtual void OnSelectionGridPage(uint32_t childCode) = 0;

protected:
    ~ICtlSelectionGridNotify() = default;
};

class ICtlSelectionGrid {
public:
    using Notify = ICtlSelectionGridNotify;

    // The element frame at *index, advancing it; 0 past the end. Iterate
    // from 0.
    virtual uint32_t NextElement(uint32_t* index) = 0;
    // The back arrow's natural width and its gap.
    virtual float GetLeftMargin() = 0;
    // Once; a second call is asserted and ignored.
    virtual void SetElementSize(Vec2 size) = 0;
    // Fixed counts; 0 takes the count from the parent's natural size.
    virtual void SetGridSize(uint32_t columns, uint32_t rows) = 0;
    // Makes the next element frame (no create parameter); its id.
    virtual uint32_t AddElement(uint32_t style, FFrameProc proc) = 0;

protected:
    ~ICtlSelectionGrid() = default;
};

// What the arrows ask of their grid.
class ICtlGridScrollButtonNotify {
public:
    virtual Vec2 GetElementSize() = 0;
    // direction: the pressed arrow's child code, 0 back, 1 forward.
    virtual void ScrollPage(uint32_t direction) = 0;

protected:
    ~ICtlGridScrollButtonNotify() = default;
};

class ICtlGridScrollButton {
public:
    using Notify = ICtlGridScrollButtonNotify;

    // Marks the button as the back arrow.
    virtual void SetBack() = 0;

protected:
    ~ICtlGridScrollButton() = default;
};

}  // namespace Ui
