#pragma once
// Sizing layout: widgets lay their child frames out with it. A layout is a
// flat list of nodes in pre-order that describes nested rows and columns of
// child frames (named by child code) and fixed spaces; it is measured, to
// size the widget, and applied, to place the children, usually once a
// layout pass on a local object that is cleared afterwards. Free functions
// place a list of children side by side in one row, or in a grid of equal
// cells, and answer the size they use. Hidden or missing children take no
// space. Rectangles are frame-local {x0 left, y0 bottom, x1 right, y1 top};
// node flags are the frame toolkit's margin flags (FrameSetMargins). UI
// thread only.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

enum : uint32_t {
    // The horizontal placement bits (centre, left, right, fill) and the
    // vertical ones (bottom, centre, top, fill).
    HORIZONTAL_MASK = FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_RIGHT |
                      FRAME_MARGINS_FILL_X,
    VERTICAL_MASK = FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_TOP |
                    FRAME_MARGINS_FILL_Y,
};

// A zero component of a row's, a column's or a measurement's maximum.
inline constexpr float SIZING_NO_LIMIT = 10000.0f;

enum : int32_t {
    CODE_COLUMN = 0,  // opens a column: its children stack vertically
    CODE_END = 1,     // closes the innermost open row or column
    CODE_FRAME = 2,   // one child frame
    CODE_SPACE = 3,   // a fixed gap
    CODE_ROW = 4,     // opens a row: its children sit side by side
};

struct SizingNode {
    int32_t code;
    union {
        uint32_t childCode;  // CODE_FRAME
        float size;          // CODE_SPACE
    };
    uint32_t marginFlags;
    Vec2 maxDims;  // the largest width and height the node may take
};

// Nodes come from one free list, so that a layout rebuilt every pass
// allocates nothing once warm.
struct SizingLayout {
    uint32_t m_frameId;  // whose children the nodes name
    TFArray<SizingNode*> m_nodes;
};

// ---- Building: a usable layout opens with a row or column and ends with
// ---- the end that closes it. Only the first node may lack a horizontal
// ---- or vertical bit.

void SizingInit(SizingLayout* layout, uint32_t frameId);
void SizingBeginColumn(SizingLayout* layout, uint32_t marginFlags, Vec2 maxDims);
void SizingBeginRow(SizingLayout* layout, uint32_t marginFlags, Vec2 maxDims);
// maxDims as given: 0 leaves the frame without a limit.
void SizingAddFrame(SizingLayout* layout, uint32_t childCode, uint32_t marginFlags, Vec2 maxDims);
// A gap along the edges the flags name; it advances past itself.
void SizingAddSpace(SizingLayout* layout, float size, uint32_t marginFlags);
void SizingEnd(SizingLayout* layout);

// ---- Using ----

// The size the layout needs within maxDims.
Vec2 SizingMeasure(const SizingLayout& layout, Vec2 maxDims);
// Places the children inside *rect, which loses the space the layout took
// by its first node's advance flags.
void SizingApply(const SizingLayout& layout, FrameRect* rect);
// Gives the nodes back and empties the layout.
void SizingClear(SizingLayout* layout);

// ---- Rows and grids of child frames ----

// The children of the codes that exist (and are shown, with skipHidden)
// side by side with spacing between them: each placed at the row's left
// and centred in its band; verticalFlag (bottom, top or centre) places the
// band in rect, horizontalFlag (left, right or centre) the row. params is
// null or, beside the codes, null or margin parameters whose width and
// height bits replace the child's natural size. Answers the row's size.
Vec2 SizingArrangeRow(uint32_t parentFrameId, const FrameRect& rect, const uint32_t* childCodes, uint32_t count,
                      uint32_t verticalFlag, uint32_t horizontalFlag, float spacing, bool skipHidden,
                      FrameMarginsParams* const* params);
Vec2 SizingMeasureRow(uint32_t parentFrameId, const uint32_t* childCodes, uint32_t count, float spacing,
                      bool skipHidden, FrameMarginsParams* const* params);
Vec2 SizingArrangeRowArray(uint32_t parentFrameId, const FrameRect& rect, const TFArray<uint32_t>& childCodes,
                           uint32_t verticalFlag, uint32_t horizontalFlag, float spacing, bool skipHidden,
                           FrameMarginsParams* const* params);
Vec2 SizingMeasureRowArray(uint32_t parentFrameId, const TFArray<uint32_t>& childCodes, float spacing,
                           bool skipHidden, FrameMarginsParams* const* params);

// The children of codes firstCode up to endCode (that exist, and with
// skipHidden are shown) in cells of cellSize, as many columns as fit rect's
// width, row after row from rect's top (from its bottom with fromY0).
// Answers the grid's size; (0, 0) when no child or no column fits.
Vec2 SizingMeasureGrid(uint32_t parentFrameId, uint32_t firstCode, uint32_t endCode, Vec2 cellSize,
                       const FrameRect& rect, float xSpacing, float ySpacing, bool skipHidden);
Vec2 SizingArrangeGrid(uint32_t parentFrameId, uint32_t firstCode, uint32_t endCode, Vec2 cellSize,
                       const FrameRect& rect, float xSpacing, float ySpacing, bool skipHidden, bool fromY0);
