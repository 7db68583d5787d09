/*
 * Shows one current entry on an anchor and the other entries in centred rows on a three-slice
 * strip beside it. AddEntry keeps a list of entry codes in step with the child frames: the entry
 * at index i is the child with code i + 1, and lookups in both directions rest on that. Changes to
 * entries, style or title only invalidate the layout; LayOut does the placing when a size message
 * arrives and stores the slice rectangles. Painting and hit testing read those stored rectangles
 * and compute no positions of their own. A choice travels from the entry's frame through its
 * parent grid to the entry code and then to the notify target.
 */
#include "Game/Ui/Widgets/Common/GridSelect.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Ui/Services/Art/UiArt.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t GRID_SELECT_MOUSE = 23;
constexpr uint32_t GRID_SELECT_ENTRY_STYLE = 0x30;
constexpr uint32_t GRID_SELECT_TITLE_FRAME_STYLE = 16;
constexpr int32_t GRID_SELECT_TITLE_TEXT_STYLE = 5;
constexpr uint32_t GRID_SELECT_TITLE_COLOR = 0xFFE8D8B0;
constexpr float GRID_SELECT_TITLE_GAP = 9;
constexpr Vec2 GRID_SELECT_NO_CURRENT_SIZE = {1000, 1000};
constexpr uint32_t GRID_SELECT_SLICE_SHADER = 1;
constexpr unsigned GRID_SELECT_GROW_SIZE = 64;

// Indexed by style number. The first and third rows differ only in the entry size, 43 against 32.
constexpr Ui::GridSelectStyle s_gridSelectStyles[Ui::GRID_SELECT_STYLES] = {
    {{157147, 157148, 157149}, {{256, 64}, {256, 64}, {256, 64}}, 40, 256, 216, 4, {43, 43}, {-1, 0}, 10, 10},
    {{156841, 156842, 156843}, {{512, 128}, {512, 64}, {512, 64}}, 100, 512, 390, 6, {54, 62}, {0, 0}, 5, 64},
    {{157147, 157148, 157149}, {{256, 64}, {256, 64}, {256, 64}}, 40, 256, 216, 4, {32, 32}, {-1, 0}, 10, 10},
};

// An entry's size at the style's width, its height by its own aspect (the
// style's height for an entry with no natural size).
Vec2 GridSelectEntrySize(uint32_t frameId, const Ui::GridSelectStyle& style) {
    // The test is written as a negation so that a NaN size also takes the fallback, and it keeps a
    // zero width out of the division. At a style width of 54, an entry of natural size 64 x 32
    // becomes 54 x 27.
    const Vec2 natural = FrameGetNativeSize(frameId);
    if (!(natural.x > 0 && natural.y > 0))
        return style.entrySize;
    return {style.entrySize.x, style.entrySize.x * natural.y / natural.x};
}

// Reflecting swaps the two edges, so y0 is made from y1 and the result still has y0 below y1.
// About a centre of 20, the span 50 to 114 becomes -74 to -10.
FrameRect GridSelectMirror(const FrameRect& r, float centreY) {
    return {r.x0, 2 * centreY - r.y1, r.x1, 2 * centreY - r.y0};
}

// All four edges count as inside, so a rectangle of no height would still match on its line;
// callers rule that out first.
bool GridSelectInside(const FrameRect& r, float x, float y) {
    return x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1;
}

}  // namespace

namespace Ui {

// An unknown style number gets the first row, so the returned reference is valid for any input.
const GridSelectStyle& GridSelectGetStyle(uint32_t style) {
    return s_gridSelectStyles[style < GRID_SELECT_STYLES ? style : 0];
}

void CGridSelect::OnCreate(const void*) {
    m_entryCodes.SetGrowSize(GRID_SELECT_GROW_SIZE);
    FrameEnableMouse(ThisFrame(), GRID_SELECT_MOUSE);
}

// A linear search that gives NONE for an unknown code. AddEntry refuses duplicates, so the first
// match is the only one.
unsigned CGridSelect::IndexOf(uint32_t entryCode) const {
    const uint32_t* found = std::find(m_entryCodes.begin(), m_entryCodes.end(), entryCode);
    return found == m_entryCodes.end() ? NONE : unsigned(found - m_entryCodes.begin());
}

uint32_t CGridSelect::GetEntryFrame(uint32_t entryCode) const {
    const unsigned index = IndexOf(entryCode);
    ASSERTMSG(index != NONE, "entryIndex != MAX_UNSIGNED");
    if (index == NONE)
        return 0;
    const uint32_t frame = GetChildFrame(index + 1);
    ASSERTMSG(frame, "entryFrameId");
    return frame;
}

// Decides from its arguments alone and touches no frame. The first failing rule wins: a repeated
// code is reported even when the grid is also full. The new child code would be Count() + 1 and
// has to stay below GRID_SELECT_CHILD_ENTRY_TERM.
uint32_t GridSelectEntryRefusal(const TFArray<uint32_t>& entryCodes, uint32_t entryCode, bool isCurrent,
                                bool hasCurrent) {
    if (std::find(entryCodes.begin(), entryCodes.end(), entryCode) != entryCodes.end())
        return GRID_SELECT_ENTRY_KNOWN_CODE;
    if (entryCodes.Count() + 1 >= GRID_SELECT_CHILD_ENTRY_TERM)
        return GRID_SELECT_ENTRY_FULL;
    if (isCurrent && hasCurrent)
        return GRID_SELECT_ENTRY_SECOND_CURRENT;
    return GRID_SELECT_ENTRY_OK;
}

// Returns the new frame, or 0 when the entry is refused or cannot be created. The list and
// m_current change only after FrameCreate has succeeded, so a failure leaves both as they were.
uint32_t CGridSelect::AddEntry(uint32_t style, uint32_t entryCode, FFrameProc proc, void* param, bool isCurrent) {
    // Indexed by the refusal value, so the order must match the GRID_SELECT_ENTRY_ values.
    static const char* const s_refusals[] = {
        "", "m_entryCodes.IndexOf(entryCode) == MAX_UNSIGNED", "childCode < CHILD_ENTRY_TERM",
        "m_currentSelectionEntryIndex == MAX_UNSIGNED"};
    const uint32_t refusal = GridSelectEntryRefusal(m_entryCodes, entryCode, isCurrent, m_current != NONE);
    // With three entries present the new one gets child code 4 and will stand at index 3.
    const uint32_t childCode = m_entryCodes.Count() + 1;
    if (refusal == GRID_SELECT_ENTRY_OK && GetChildFrame(childCode)) {
        ASSERTMSG(false, "!GetChildFrame(childCode)");
        return 0;
    }
    if (refusal != GRID_SELECT_ENTRY_OK) {
        ASSERTMSG(false, s_refusals[refusal]);
        LogMsg(LOG_SEVERITY_ERROR, "Grid select: entry %u refused (%s).", entryCode, s_refusals[refusal]);
        return 0;
    }
    const uint32_t frame = FrameCreate(ThisFrame(), style | GRID_SELECT_ENTRY_STYLE, childCode, proc, param);
    if (!frame)
        return 0;
    // Has to run before the Add below: the count is still the new entry's index here and would be
    // one too high afterwards.
    if (isCurrent)
        m_current = m_entryCodes.Count();
    // The code joins the list only after the entry's creation, so an entry that reports itself
    // while being created is not found by EntryCodeOf and nothing is sent.
    m_entryCodes.Add(entryCode);
    FrameInvalidateLayout(ThisFrame());
    return frame;
}

// A number out of range leaves the present style in force.
void CGridSelect::SetStyle(uint32_t style) {
    ASSERTMSG(style < GRID_SELECT_STYLES, "style < GRID_SELECT_STYLES");
    if (style >= GRID_SELECT_STYLES)
        return;
    m_style = style;
    FrameInvalidateLayout(ThisFrame());
}

// Null removes the title. Otherwise an existing text frame is reused and only its text changes,
// since style and colour are set once, when the frame is made.
void CGridSelect::SetTitle(const char16_t* title) {
    uint32_t text = GetChildFrame(GRID_SELECT_CHILD_TITLE);
    if (!title) {
        if (text)
            FrameDestroy(text);
        FrameInvalidateLayout(ThisFrame());
        return;
    }
    if (!text) {
        text = FrameCreate(ThisFrame(), GRID_SELECT_TITLE_FRAME_STYLE, GRID_SELECT_CHILD_TITLE, CtlTextFrameProc,
                           nullptr);
        if (ICtlText* control = CtlInstanceFromFrame<ICtlText>(text)) {
            control->SetStyle(GRID_SELECT_TITLE_TEXT_STYLE);
            control->SetTextColor(GRID_SELECT_TITLE_COLOR);
        }
    }
    CtlTextSetCodedText(text, title);
    FrameInvalidateLayout(ThisFrame());
}

// Writes the output only when it returns true. With three entries, child codes 1 to 3 give items 0
// to 2 and code 4 is turned down before the list is read.
bool CGridSelect::EntryCodeOf(uint32_t entryFrameId, uint32_t* entryCode) const {
    if (FrameGetParent(entryFrameId) != ThisFrame())
        return false;
    const uint32_t childCode = FrameGetChildCode(entryFrameId);
    if (childCode == GRID_SELECT_CHILD_TITLE || childCode > m_entryCodes.Count())
        return false;
    *entryCode = m_entryCodes[childCode - 1];
    return true;
}

// The current entry on the anchor; the strip from the anchor gap above the
// anchor down past the rows of the others (mirrored about the anchor's
// centre line when the anchor lies in the lower half of the screen).
void CGridSelect::LayOut(Vec2 size) {
    const GridSelectStyle& style = GridSelectGetStyle(m_style);
    const uint32_t self = ThisFrame();
    const FrameRect screen = FrameGetRect(self);
    const float cx = size.x / 2, cy = size.y / 2;
    GridSelectLayout layout = {};
    // Heights grow upward here, so a centre below half the screen height means the lower half. On
    // a screen 1000 high, a grid from 100 to 164 has its centre at 132 and opens upward.
    layout.upward = (screen.y0 + screen.y1) / 2 < FrameGetScreenSize().y / 2;
    // Everything is worked out for a strip that hangs down and flipped only at the end, so the
    // sums below need no second variant. The current entry does not go through this, as it sits on
    // the anchor either way.
    const auto place = [&](const FrameRect& r) { return layout.upward ? GridSelectMirror(r, cy) : r; };

    const uint32_t others = m_entryCodes.Count() - (m_current == NONE ? 0 : 1);
    // Rounds up: nine others in four columns make (9 + 3) / 4 = 3 rows, and no others make none.
    const uint32_t rows = (others + style.columns - 1) / style.columns;
    const uint32_t title = GetChildFrame(GRID_SELECT_CHILD_TITLE);
    const float titleHeight = title ? FrameGetNativeSize(title).y + GRID_SELECT_TITLE_GAP : 0;
    // The test for zero rows matters because rows is unsigned and rows - 1 would wrap.
    const float rowsHeight = rows ? float(rows) * style.entrySize.y + GRID_SELECT_SPACING * float(rows - 1) : 0;
    // Only the middle slice varies in height. The inset is taken off the rows, held at 0 so that
    // few rows cannot turn the slice inside out, and the title is added after that so it always
    // gets its full height.
    const float middleHeight = std::max(0.0f, rowsHeight - style.contentInset) + titleHeight;

    const float left = cx - style.stripWidth / 2, right = cx + style.stripWidth / 2;
    // The slices are stacked downward from here and share their edges. With a size of 43, a gap of
    // 10 and a first slice of 64, the stack starts at 53 and the middle slice at -11.
    const float top = size.y + style.anchorGap;
    const float topBottom = top - style.sliceSize[0].y;
    layout.slices[0] = {left, topBottom, right, top};
    layout.slices[1] = {left, topBottom - middleHeight, right, topBottom};
    layout.slices[2] = {left, topBottom - middleHeight - style.sliceSize[2].y, right, topBottom - middleHeight};
    const float contentTop = topBottom - style.firstRowOffset;
    if (title) {
        const Vec2 natural = FrameGetNativeSize(title);
        layout.title = {cx - natural.x / 2, contentTop - natural.y, cx + natural.x / 2, contentTop};
    }
    for (FrameRect& slice : layout.slices)
        slice = place(slice);
    layout.title = place(layout.title);

    // The rows begin under the title and its gap, or right at the content top without one.
    float rowTop = contentTop - titleHeight;
    // Counts only the entries put into rows, so the current one leaves no hole: with index 1
    // current, index 2 takes the second place.
    uint32_t placed = 0;
    for (unsigned i = 0; i < m_entryCodes.Count(); ++i) {
        const uint32_t entry = GetChildFrame(i + 1);
        const Vec2 entrySize = GridSelectEntrySize(entry, style);
        if (i == m_current) {
            const Vec2 centre = {cx + style.currentOffset.x, cy + style.currentOffset.y};
            layout.current = {centre.x - entrySize.x / 2, centre.y - entrySize.y / 2, centre.x + entrySize.x / 2,
                              centre.y + entrySize.y / 2};
            FrameSetPosAndSize(entry, {layout.current.x0, layout.current.y0}, entrySize);
            continue;
        }
        const uint32_t column = placed % style.columns;
        const uint32_t row = placed / style.columns;
        // A short last row is centred by its own count. With nine others in four columns, the
        // third row holds min(4, 9 - 8) = 1 entry.
        const uint32_t inRow = std::min(style.columns, others - row * style.columns);
        const float rowWidth = float(inRow) * style.entrySize.x + GRID_SELECT_SPACING * float(inRow - 1);
        const float x0 = cx - rowWidth / 2 + float(column) * (style.entrySize.x + GRID_SELECT_SPACING);
        // The row pitch uses the style's height, not the entry's own, so the rows stay evenly
        // spaced. Each entry hangs from the top of its row; after mirroring it stands on the
        // bottom instead.
        const float y1 = rowTop - float(row) * (style.entrySize.y + GRID_SELECT_SPACING);
        const FrameRect rect = place({x0, y1 - entrySize.y, x0 + entrySize.x, y1});
        FrameSetPosAndSize(entry, {rect.x0, rect.y0}, entrySize);
        ++placed;
    }
    if (title)
        FrameSetPosAndSize(title, {layout.title.x0, layout.title.y0},
                           {layout.title.x1 - layout.title.x0, layout.title.y1 - layout.title.y0});
    // Stored for painting and hit testing, which must agree with where the children were just
    // placed; the repaint is requested after that.
    m_layout = layout;
    FrameInvalidate(self);
}

void CGridSelect::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    LayOut({sized->width, sized->height});
}

void CGridSelect::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void*, void*) {
    const GridSelectStyle& style = GridSelectGetStyle(m_style);
    FrameContentParams params;
    params.Init();
    // The slices were mirrored in place, so their art is flipped vertically to match.
    if (m_layout.upward)
        params.SetTextureRectAll({0, 1, 1, 0});
    for (uint32_t slice = 0; slice < 3; ++slice) {
        const FrameRect& rect = m_layout.slices[slice];
        // The middle slice has no height when there is no title and the rows fit within the inset.
        if (!(rect.y1 > rect.y0))
            continue;
        UiArtDrawQuad(ThisFrame(), style.sliceArt[slice], GRID_SELECT_SLICE_SHADER, style.sliceSize[slice], params,
                      rect, 0);
    }
}

// The frame, or the middle and bottom slices narrowed to the hit width.
void CGridSelect::OnMsg(TCtlMsg<FRAME_MSG_HIT_TEST>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameHitTestMsg*>(param);
    // An answer that is already set stands, and a miss below leaves it untouched.
    if (!msg->answer || *msg->answer)
        return;
    const GridSelectStyle& style = GridSelectGetStyle(m_style);
    // Half of the difference comes off each side: a strip of 256 with a hit width of 216 loses 20
    // left and right.
    const float narrow = (style.stripWidth - style.hitWidth) / 2;
    for (const FrameRect& slice : {m_layout.slices[1], m_layout.slices[2]}) {
        const FrameRect hit = {slice.x0 + narrow, slice.y0, slice.x1 - narrow, slice.y1};
        if (hit.y1 > hit.y0 && GridSelectInside(hit, msg->x, msg->y)) {
            *msg->answer = 1;
            return;
        }
    }
}

void CGridSelect::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    // The grid takes the size of its current entry, because that entry is what sits on the anchor;
    // the strip reaches outside the frame and is not counted. Without a current entry the fixed
    // size is given.
    const Vec2 size = m_current == NONE ? GRID_SELECT_NO_CURRENT_SIZE : FrameGetNativeSize(GetChildFrame(m_current + 1));
    msg->answer[0] = size.x;
    msg->answer[1] = size.y;
}

}  // namespace Ui

void GridSelectProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CGridSelect::FrameProc(hdr, param, out);
}

// Does nothing when the parent is not a grid, when the frame is not one of its listed entries, or
// when no target is set. The target receives the entry code given to AddEntry, not the child code.
void GridSelectNotifyEntry(uint32_t entryFrameId) {
    const uint32_t grid = FrameGetParent(entryFrameId);
    auto* select = static_cast<Ui::CGridSelect*>(CtlInstanceFromFrame<Ui::IGridSelect>(grid));
    uint32_t entryCode = 0;
    if (!select || !select->EntryCodeOf(entryFrameId, &entryCode))
        return;
    if (Ui::IGridSelectNotify* target = select->GetNotifyTarget())
        target->OnGridSelect(grid, entryCode);
}
