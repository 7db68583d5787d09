/*
 * Turns a flat pre-order list of nodes into sizes and positions for child frames. Building appends
 * nodes from one spare list shared by all layouts. Measuring and applying walk a layout
 * recursively with one shared index: a nested call moves it to the end of its group, so the
 * caller's next step reaches the following sibling. Applying measures a group first, cuts out its
 * rectangle and lets its children use that up. A layout must be initialised before building and
 * cleared to give its nodes back. The row and grid functions work straight from child codes.
 */
#include "Game/Ui/Services/Sizing/Sizing.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/SpareList/SpareList.h"

#include <algorithm>
#include <limits>

namespace {

// FrameMarginsParams input bits.
enum : uint32_t {
    // In SizingMeasureRow the fixed bit of an axis wins over its minimum bit.
    SIZING_PARAMS_WIDTH = 0x1,
    SIZING_PARAMS_MIN_WIDTH = 0x2,
    SIZING_PARAMS_HEIGHT = 0x4,
    SIZING_PARAMS_MIN_HEIGHT = 0x8,
};

// Infinity drops out of SizingMin, so a space or an end keeps whatever limit it is handed; a 0
// would win the minimum instead.
constexpr float SIZING_UNLIMITED = std::numeric_limits<float>::infinity();

// The nodes of every layout.
CSpareList s_sizingNodes(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED);

Vec2 SizingMin(Vec2 a, Vec2 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y)};
}

// size within the limit, a limit of 0 or less being none (as the frame
// toolkit's fitted natural size has it).
Vec2 SizingFit(Vec2 size, Vec2 limit) {
    // {60, 10} within {50, 0} gives {50, 10}.
    return {limit.x > 0 ? std::min(size.x, limit.x) : size.x, limit.y > 0 ? std::min(size.y, limit.y) : size.y};
}

// Only an exact 0 becomes SIZING_NO_LIMIT. Left as 0, it would win SizingMin against every
// positive limit it meets on the way down.
Vec2 SizingLimit(Vec2 maxDims) {
    return {maxDims.x == 0 ? SIZING_NO_LIMIT : maxDims.x, maxDims.y == 0 ? SIZING_NO_LIMIT : maxDims.y};
}

bool SizingRectIsValid(const FrameRect& rect) {
    return rect.x0 <= rect.x1 && rect.y0 <= rect.y1;
}

// The memory from Alloc is only cast, no constructor runs, so every field has to be assigned here.
// The code picks the union member; groups and ends get a childCode of 0. The layout holds just the
// pointer, and the node stays in use until SizingClear.
void SizingAppend(SizingLayout* layout, int32_t code, uint32_t marginFlags, Vec2 maxDims, uint32_t childCode,
                  float size) {
    auto* node = static_cast<SizingNode*>(s_sizingNodes.Alloc(sizeof(SizingNode), __FILE__));
    node->code = code;
    if (code == CODE_SPACE)
        node->size = size;
    else
        node->childCode = childCode;
    node->marginFlags = marginFlags;
    node->maxDims = maxDims;
    layout->m_nodes.Add(&node, 1);
}

// The shown child of the code, or 0.
uint32_t SizingShownChild(uint32_t frameId, uint32_t childCode) {
    const uint32_t child = FrameGetChild(frameId, childCode);
    return child && FrameIsShown(child) ? child : 0;
}

// The child of the code when it exists and, with skipHidden, is shown;
// else 0.
uint32_t SizingTakingChild(uint32_t frameId, uint32_t childCode, bool skipHidden) {
    return skipHidden ? SizingShownChild(frameId, childCode) : FrameGetChild(frameId, childCode);
}

// A group's walk ends on the end that closes it; a list that ends first
// leaves the index on its last node.
void SizingCheckGroupEnd(const SizingLayout& layout, unsigned* index) {
    const unsigned count = layout.m_nodes.Count();
    ASSERTMSG(*index < count, "node->code == CODE_END");
    // A row of 2 nodes that nothing closes arrives with index 2 and leaves with 1, so the index
    // names a node again and SizingCheckLayoutEnd adds no second report. The group's own node is
    // in the list, so count - 1 does not wrap.
    if (*index >= count)
        *index = count - 1;
}

// Declared ahead because groups and nodes measure each other recursively.
Vec2 SizingMeasureNode(const SizingLayout& layout, unsigned* index, Vec2 maxDims);

// Sums the advancing children along the group's axis and takes the largest
// across it.
Vec2 SizingMeasureGroup(const SizingLayout& layout, unsigned* index, const SizingNode& group, Vec2 local) {
    const bool row = group.code == CODE_ROW;
    Vec2 result = {0, 0};
    const unsigned count = layout.m_nodes.Count();
    // Measuring a child leaves the index on the child's last node, so the step lands on the next
    // sibling, and the end found here is this group's own and not a nested one's.
    for (++*index; *index < count && layout.m_nodes[*index]->code != CODE_END; ++*index) {
        const SizingNode* node = layout.m_nodes[*index];
        if (row)
            ASSERTMSG(node->marginFlags & HORIZONTAL_MASK, "node->marginFlags & HORIZONTAL_MASK");
        else
            ASSERTMSG(node->marginFlags & VERTICAL_MASK, "node->marginFlags & VERTICAL_MASK");
        // Fitted once more because a frame with a maximum of 0 answers its natural size whatever
        // the group has left. In a row of 50, advancing children of 30 and 40 count as 30 and 20.
        const Vec2 size = SizingFit(SizingMeasureNode(layout, index, local), local);
        if (row) {
            if (node->marginFlags & FRAME_MARGINS_CONSUME_X) {
                result.x += size.x;
                local.x -= size.x;
                // With exactly 0 left, SizingFit reads the limit as none, so a further advancing
                // child counts in full and takes this below 0.
                ASSERTMSG(local.x >= 0.0f, "localMaxDims.x >= 0.0f");
            }
            result.y = std::max(result.y, size.y);
        } else {
            result.x = std::max(result.x, size.x);
            if (node->marginFlags & FRAME_MARGINS_CONSUME_Y) {
                result.y += size.y;
                local.y -= size.y;
                ASSERTMSG(local.y >= 0.0f, "localMaxDims.y >= 0.0f");
            }
        }
    }
    SizingCheckGroupEnd(layout, index);
    return result;
}

// The size of the node at *index within maxDims; the index moves to the
// node's last one (a group's end).
Vec2 SizingMeasureNode(const SizingLayout& layout, unsigned* index, Vec2 maxDims) {
    const SizingNode& node = *layout.m_nodes[*index];
    // The smaller limit wins on each axis. A frame's maximum of 0 wins over a positive one too,
    // and reaches FrameGetNativeSizeFit as no limit.
    const Vec2 local = SizingMin(maxDims, node.maxDims);
    switch (node.code) {
    case CODE_FRAME: {
        const uint32_t child = SizingShownChild(layout.m_frameId, node.childCode);
        return child ? FrameGetNativeSizeFit(child, local) : Vec2{0, 0};
    }
    case CODE_SPACE:
        // The horizontal bits are asked first, so a space of 12 with left and top is {12, 0} even
        // in a column.
        if (node.marginFlags & (FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_RIGHT))
            return {node.size, 0};
        if (node.marginFlags & (FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_TOP))
            return {0, node.size};
        return {0, 0};
    case CODE_ROW:
    case CODE_COLUMN: return SizingMeasureGroup(layout, index, node, local);
    default: return {0, 0};
    }
}

// One axis of a group's own rectangle: its measured extent at the low edge,
// the high edge or around the middle; otherwise the whole extent.
void SizingPlaceExtent(uint32_t flags, uint32_t low, uint32_t high, float extent, float* v0, float* v1) {
    // Low wins over high and high over centre when several bits are set. For 0 to 100 and an
    // extent of 30 they give 0 to 30, 70 to 100 and 35 to 65.
    if (flags & low) {
        *v1 = *v0 + extent;
    } else if (flags & high) {
        *v0 = *v1 - extent;
    } else if (flags & FRAME_MARGINS_PLACE_CENTER) {
        const float middle = (*v0 + *v1) * 0.5f;
        *v0 = middle - extent * 0.5f;
        *v1 = middle + extent * 0.5f;
    }
}

void SizingApplyNode(const SizingLayout& layout, unsigned* index, FrameRect* margins);

// Goes over the group's nodes twice: once to measure, once to place the children inside a
// rectangle of the measured size. The children use up own alone; margins, the enclosing space,
// gives up the group's size at the end and along one axis at most. A nested group is therefore
// measured again at each level around it.
void SizingApplyGroup(const SizingLayout& layout, unsigned* index, const SizingNode& group, Vec2 local,
                      FrameRect* margins) {
    // The measure walks a copy, because *index must still stand on the group's opening node when
    // the children are placed.
    unsigned measureIndex = *index;
    const Vec2 size = SizingMeasureNode(layout, &measureIndex, local);
    FrameRect own = *margins;
    SizingPlaceExtent(group.marginFlags, FRAME_MARGINS_PLACE_BOTTOM, FRAME_MARGINS_PLACE_TOP, size.y, &own.y0,
                      &own.y1);
    SizingPlaceExtent(group.marginFlags, FRAME_MARGINS_PLACE_LEFT, FRAME_MARGINS_PLACE_RIGHT, size.x, &own.x0,
                      &own.x1);
    const unsigned count = layout.m_nodes.Count();
    for (++*index; *index < count && layout.m_nodes[*index]->code != CODE_END; ++*index) {
        const SizingNode* node = layout.m_nodes[*index];
        ASSERTMSG(group.code != CODE_ROW || node->marginFlags & HORIZONTAL_MASK,
                  "thisNode->code != CODE_ROW || node->marginFlags & HORIZONTAL_MASK");
        ASSERTMSG(group.code != CODE_COLUMN || node->marginFlags & VERTICAL_MASK,
                  "thisNode->code != CODE_COLUMN || node->marginFlags & VERTICAL_MASK");
        SizingApplyNode(layout, index, &own);
    }
    SizingCheckGroupEnd(layout, index);
    const uint32_t flags = group.marginFlags;
    // The vertical advance is asked first, so a group with both advance flags gives up height
    // only. A centred group has no edge to take from and leaves margins whole.
    if (flags & FRAME_MARGINS_CONSUME_Y) {
        if (flags & (FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_TOP))
            FrameMarginsInset(flags & (FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_TOP), margins, size.y);
    } else if (flags & FRAME_MARGINS_CONSUME_X) {
        if (flags & (FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_RIGHT))
            FrameMarginsInset(flags & (FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_RIGHT), margins, size.x);
    }
}

// Places the node at *index inside *margins, which loses what the node
// takes; the index moves to the node's last one.
void SizingApplyNode(const SizingLayout& layout, unsigned* index, FrameRect* margins) {
    ASSERTMSG(index, "index");
    ASSERTMSG(margins, "margins");
    if (!index || !margins)
        return;
    ASSERTMSG(SizingRectIsValid(*margins), "MathRectIsValid(*margins)");
    if (!SizingRectIsValid(*margins))
        return;
    const SizingNode& node = *layout.m_nodes[*index];
    // The work is done on a copy that replaces *margins only while it is a valid rectangle, so a
    // child that takes too much does not hand an inverted one to its siblings.
    FrameRect localMargins = *margins;
    // Read by the group cases only; a frame's own maximum enters through SizingMeasureNode.
    const Vec2 local = SizingMin({margins->x1 - margins->x0, margins->y1 - margins->y0}, node.maxDims);
    switch (node.code) {
    case CODE_FRAME:
        // FrameSetMargins also takes an advancing child's space off localMargins, which is how the
        // next sibling gets its starting edge.
        if (const uint32_t child = SizingShownChild(layout.m_frameId, node.childCode))
            FrameSetMargins(child, node.marginFlags, &localMargins, nullptr);
        break;
    case CODE_SPACE:
        if (node.marginFlags & FRAME_MARGINS_EDGE_FLAGS)
            FrameMarginsInset(node.marginFlags & FRAME_MARGINS_EDGE_FLAGS, &localMargins, node.size);
        break;
    case CODE_ROW:
    case CODE_COLUMN: SizingApplyGroup(layout, index, node, local, &localMargins); break;
    default: break;
    }
    ASSERTMSG(SizingRectIsValid(localMargins), "MathRectIsValid(localMargins)");
    if (SizingRectIsValid(localMargins))
        *margins = localMargins;
}

// The layout's walk from node 0 must end on its last node.
void SizingCheckLayoutEnd(const SizingLayout& layout, unsigned index) {
    // Both callers return on an empty layout first, so Count() - 1 does not wrap. Two groups side
    // by side, 4 nodes in all, stop at 1 instead of 3.
    ASSERTMSG(index == layout.m_nodes.Count() - 1, "index == m_nodes.Count() - 1");
}

// The grid's columns: as many cells as fit the width; 0 for cells of no
// width.
unsigned SizingGridColumns(const FrameRect& rect, Vec2 cellSize, float xSpacing) {
    const float step = cellSize.x + xSpacing;
    // The negated comparison refuses NaN along with 0 and negative steps.
    if (!(step > 0))
        return 0;
    // n cells have n - 1 gaps, hence the extra spacing on the width: 130 with cells of 40 and gaps
    // of 5 gives 135 / 45 = 3.
    const float columns = (rect.x1 - rect.x0 + xSpacing) / step;
    // The cap keeps the conversion to unsigned in range and leaves room for count + fit - 1 in
    // SizingGridSize.
    return columns >= 1 ? unsigned(std::min(columns, float(UINT32_MAX >> 1))) : 0;
}

unsigned SizingGridCount(uint32_t parentFrameId, uint32_t firstCode, uint32_t endCode, bool skipHidden) {
    unsigned count = 0;
    for (uint32_t code = firstCode; code < endCode; ++code)
        count += SizingTakingChild(parentFrameId, code, skipHidden) ? 1 : 0;
    return count;
}

// The size of the grid; 0 columns when nothing is placed.
Vec2 SizingGridSize(uint32_t parentFrameId, uint32_t firstCode, uint32_t endCode, Vec2 cellSize,
                    const FrameRect& rect, float xSpacing, float ySpacing, bool skipHidden, unsigned* columns) {
    *columns = 0;
    ASSERTMSG(parentFrameId, "parentFrameId");
    if (!parentFrameId)
        return {0, 0};
    const unsigned count = SizingGridCount(parentFrameId, firstCode, endCode, skipHidden);
    const unsigned fit = count ? SizingGridColumns(rect, cellSize, xSpacing) : 0;
    if (!fit)
        return {0, 0};
    *columns = fit;
    // Rounds up: 7 children in 3 columns make 3 rows. The width covers all columns that fit, even
    // when fewer children take part. Each axis drops its last gap: cells of 40 x 20 with gaps of 5
    // and 3 give 3 * 45 - 5 = 130 by 3 * 23 - 3 = 66.
    const unsigned rows = (count + fit - 1) / fit;
    return {float(fit) * (cellSize.x + xSpacing) - xSpacing, float(rows) * (cellSize.y + ySpacing) - ySpacing};
}

}  // namespace

// ---- Building ----

void SizingInit(SizingLayout* layout, uint32_t frameId) {
    // Gives back the nodes of an earlier build, so a layout can be initialised again without a
    // clear between. Its m_nodes must already be constructed.
    SizingClear(layout);
    layout->m_frameId = frameId;
}

void SizingBeginColumn(SizingLayout* layout, uint32_t marginFlags, Vec2 maxDims) {
    // Looked at before the append, so a count of 0 means this is the outermost group.
    // FRAME_MARGINS_PLACE_CENTER is in both masks and meets the condition alone.
    ASSERTMSG(((marginFlags & HORIZONTAL_MASK) && (marginFlags & VERTICAL_MASK)) || layout->m_nodes.Count() == 0,
              "(marginFlags & HORIZONTAL_MASK && marginFlags & VERTICAL_MASK) || m_nodes.Count() == 0");
    SizingAppend(layout, CODE_COLUMN, marginFlags, SizingLimit(maxDims), 0, 0);
}

void SizingBeginRow(SizingLayout* layout, uint32_t marginFlags, Vec2 maxDims) {
    ASSERTMSG(((marginFlags & HORIZONTAL_MASK) && (marginFlags & VERTICAL_MASK)) || layout->m_nodes.Count() == 0,
              "(marginFlags & HORIZONTAL_MASK && marginFlags & VERTICAL_MASK) || m_nodes.Count() == 0");
    SizingAppend(layout, CODE_ROW, marginFlags, SizingLimit(maxDims), 0, 0);
}

void SizingAddFrame(SizingLayout* layout, uint32_t childCode, uint32_t marginFlags, Vec2 maxDims) {
    ASSERTMSG(layout->m_nodes.Count() != 0, "m_nodes.Count() != 0");
    ASSERTMSG((marginFlags & HORIZONTAL_MASK) && (marginFlags & VERTICAL_MASK),
              "marginFlags & HORIZONTAL_MASK && marginFlags & VERTICAL_MASK");
    SizingAppend(layout, CODE_FRAME, marginFlags, maxDims, childCode, 0);
}

void SizingAddSpace(SizingLayout* layout, float size, uint32_t marginFlags) {
    ASSERTMSG(marginFlags, "marginFlags");
    // A group's measure adds up only nodes with the advance flag of its axis. Without these flags
    // a gap would still shift the children but be missing from the measured size.
    if (marginFlags & (FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_RIGHT))
        marginFlags |= FRAME_MARGINS_CONSUME_X;
    if (marginFlags & (FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_TOP))
        marginFlags |= FRAME_MARGINS_CONSUME_Y;
    SizingAppend(layout, CODE_SPACE, marginFlags, {SIZING_UNLIMITED, SIZING_UNLIMITED}, 0, size);
}

void SizingEnd(SizingLayout* layout) {
    SizingAppend(layout, CODE_END, 0, {SIZING_UNLIMITED, SIZING_UNLIMITED}, 0, 0);
}

// ---- Using ----

Vec2 SizingMeasure(const SizingLayout& layout, Vec2 maxDims) {
    ASSERTMSG(layout.m_frameId, "m_frameId");
    if (!layout.m_nodes.Count())
        return {0, 0};
    unsigned index = 0;
    // A 0 has to become SIZING_NO_LIMIT here, or the root group would start with nothing left and
    // its first advancing child would raise the assertion.
    const Vec2 size = SizingMeasureNode(layout, &index, SizingLimit(maxDims));
    SizingCheckLayoutEnd(layout, index);
    return size;
}

void SizingApply(const SizingLayout& layout, FrameRect* rect) {
    ASSERTMSG(layout.m_frameId, "m_frameId");
    if (!layout.m_nodes.Count())
        return;
    unsigned index = 0;
    SizingApplyNode(layout, &index, rect);
    SizingCheckLayoutEnd(layout, index);
}

// SizingLayout has no destructor that does this, so a layout dropped without it keeps its nodes
// from being reused. m_frameId stays as it was.
void SizingClear(SizingLayout* layout) {
    for (SizingNode* node : layout->m_nodes)
        s_sizingNodes.Free(node);
    layout->m_nodes.Free();
}

// ---- Rows ----

Vec2 SizingMeasureRow(uint32_t parentFrameId, const uint32_t* childCodes, uint32_t count, float spacing,
                      bool skipHidden, FrameMarginsParams* const* params) {
    float width = 0, height = 0;
    uint32_t taking = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t child = SizingTakingChild(parentFrameId, childCodes[i], skipHidden);
        if (!child)
            continue;
        ++taking;
        const Vec2 natural = FrameGetNativeSize(child);
        // params runs beside childCodes, not beside the children that take part, so a skipped
        // child still needs its slot.
        const FrameMarginsParams* given = params ? params[i] : nullptr;
        if (!given) {
            width += natural.x;
            height = std::max(height, natural.y);
            continue;
        }
        // Once parameters are given, the natural size counts only through the minimum bits. A
        // child with neither width bit adds 0 to the width but still takes a gap.
        if (given->inputMask & SIZING_PARAMS_WIDTH)
            width += given->width;
        else if (given->inputMask & SIZING_PARAMS_MIN_WIDTH)
            width += std::max(natural.x, given->width);
        if (given->inputMask & SIZING_PARAMS_HEIGHT)
            height = std::max(height, given->height);
        else if (given->inputMask & SIZING_PARAMS_MIN_HEIGHT)
            height = std::max({height, given->height, natural.y});
    }
    // With no child taking part, taking - 1 would wrap round to a huge number of gaps.
    if (!taking)
        return {0, 0};
    return {width + spacing * float(taking - 1), height};
}

Vec2 SizingArrangeRow(uint32_t parentFrameId, const FrameRect& rect, const uint32_t* childCodes, uint32_t count,
                      uint32_t verticalFlag, uint32_t horizontalFlag, float spacing, bool skipHidden,
                      FrameMarginsParams* const* params) {
    if (!count)
        return {0, 0};
    ASSERTMSG(verticalFlag == FRAME_MARGINS_PLACE_BOTTOM || verticalFlag == FRAME_MARGINS_PLACE_TOP ||
                  verticalFlag == FRAME_MARGINS_PLACE_CENTER,
              "verticalFlag == FRAME_MARGINS_PLACE_BOTTOM || verticalFlag == FRAME_MARGINS_PLACE_TOP || "
              "verticalFlag == FRAME_MARGINS_PLACE_CENTER");
    ASSERTMSG(horizontalFlag == FRAME_MARGINS_PLACE_LEFT || horizontalFlag == FRAME_MARGINS_PLACE_RIGHT ||
                  horizontalFlag == FRAME_MARGINS_PLACE_CENTER,
              "horizontalFlag == FRAME_MARGINS_PLACE_LEFT || horizontalFlag == FRAME_MARGINS_PLACE_RIGHT || "
              "horizontalFlag == FRAME_MARGINS_PLACE_CENTER");
    ASSERTMSG(SizingRectIsValid(rect), "MathRectIsValid(rect)");
    const Vec2 size = SizingMeasureRow(parentFrameId, childCodes, count, spacing, skipHidden, params);
    if (!SizingRectIsValid(rect))
        return size;
    // The band gets the row's height by trimming the edge opposite the chosen one: 50 high with a
    // row of 20 at the top loses 30 from the bottom. For centre it stays whole, since each child
    // is centred in it anyway.
    FrameRect band = rect;
    const float spareHeight = rect.y1 - rect.y0 - size.y;
    if (verticalFlag == FRAME_MARGINS_PLACE_BOTTOM)
        FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &band, spareHeight);
    else if (verticalFlag == FRAME_MARGINS_PLACE_TOP)
        FrameMarginsInset(FRAME_MARGINS_PLACE_BOTTOM, &band, spareHeight);
    // Between 10 and 300 a row 74 wide leaves 216 spare, so it starts at 226 for right and at 118
    // for centre; for left it stays at 10.
    const float spareWidth = rect.x1 - rect.x0 - size.x;
    if (horizontalFlag == FRAME_MARGINS_PLACE_RIGHT)
        FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &band, spareWidth);
    else if (horizontalFlag == FRAME_MARGINS_PLACE_CENTER)
        FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &band, spareWidth * 0.5f);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t child = SizingTakingChild(parentFrameId, childCodes[i], skipHidden);
        if (!child)
            continue;
        // The advance flag moves the band's left edge past the child, and the gap comes off
        // separately. The gap after the last child changes only the local band, not the answered
        // size.
        FrameSetMargins(child, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_CONSUME_X, &band,
                        params ? params[i] : nullptr);
        FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &band, spacing);
    }
    return size;
}

Vec2 SizingArrangeRowArray(uint32_t parentFrameId, const FrameRect& rect, const TFArray<uint32_t>& childCodes,
                           uint32_t verticalFlag, uint32_t horizontalFlag, float spacing, bool skipHidden,
                           FrameMarginsParams* const* params) {
    return SizingArrangeRow(parentFrameId, rect, childCodes.Ptr(), childCodes.Count(), verticalFlag, horizontalFlag,
                            spacing, skipHidden, params);
}

Vec2 SizingMeasureRowArray(uint32_t parentFrameId, const TFArray<uint32_t>& childCodes, float spacing,
                           bool skipHidden, FrameMarginsParams* const* params) {
    return SizingMeasureRow(parentFrameId, childCodes.Ptr(), childCodes.Count(), spacing, skipHidden, params);
}

// ---- Grids ----

Vec2 SizingMeasureGrid(uint32_t parentFrameId, uint32_t firstCode, uint32_t endCode, Vec2 cellSize,
                       const FrameRect& rect, float xSpacing, float ySpacing, bool skipHidden) {
    unsigned columns;
    return SizingGridSize(parentFrameId, firstCode, endCode, cellSize, rect, xSpacing, ySpacing, skipHidden,
                          &columns);
}

Vec2 SizingArrangeGrid(uint32_t parentFrameId, uint32_t firstCode, uint32_t endCode, Vec2 cellSize,
                       const FrameRect& rect, float xSpacing, float ySpacing, bool skipHidden, bool fromY0) {
    unsigned columns;
    const Vec2 size =
        SizingGridSize(parentFrameId, firstCode, endCode, cellSize, rect, xSpacing, ySpacing, skipHidden, &columns);
    if (!columns)
        return size;
    const float rowStep = cellSize.y + ySpacing;
    unsigned placed = 0;
    for (uint32_t code = firstCode; code < endCode; ++code) {
        const uint32_t child = SizingTakingChild(parentFrameId, code, skipHidden);
        if (!child)
            continue;
        // placed counts the children that take part and not the codes, so a hidden or missing
        // child leaves no empty cell. With 3 columns the fifth child has placed 4 and goes to
        // column 1 of row 1, both counted from 0.
        const float x = rect.x0 + float(placed % columns) * (cellSize.x + xSpacing);
        const float rowOffset = float(placed / columns) * rowStep;
        // The cell's bottom-left corner: rows grow up from y0, or down from y1.
        const float y = fromY0 ? rect.y0 + rowOffset : rect.y1 - cellSize.y - rowOffset;
        FrameSetPosAndSize(child, {x, y}, cellSize);
        ++placed;
    }
    return size;
}
