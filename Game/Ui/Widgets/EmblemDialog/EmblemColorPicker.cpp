// The emblem colour picker: the three slot swatches with the active slot,
// and the grid of every colour of the guild emblem dye set, sorted by the
// entries' first category value.

#include "Game/Ui/Widgets/EmblemDialog/EmblemDialogInt.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/EmblemDialog/EmblemDialogLinks.h"

#include <algorithm>
#include <cmath>

namespace Ui::EmblemDialog {

namespace {

// The numbers named EMBLEM_TEXT_ are text ids, which TextGetCoded turns into coded text for the
// controls.
constexpr uint32_t EMBLEM_TEXT_COLORS = 167842;
constexpr uint32_t EMBLEM_PICKER_CHILD_STYLE = 0x30;
constexpr uint32_t EMBLEM_SLOT_SWATCH_STYLE = 0x130;
// Carries FRAME_STYLE_NOTIFY because the grid is created with the picker's IColorPickerGridNotify
// pointer as its parameter. The swatches are created with a null parameter and get their target
// through FrameSetNotifyTarget instead.
constexpr uint32_t EMBLEM_VIEW_CONTENT_STYLE = 0x11000 | FRAME_STYLE_NOTIFY;
constexpr uint32_t EMBLEM_COLOR_SWATCH_STYLE = 0x30;
constexpr float EMBLEM_SWATCH = 32;
// Two small swatches of 32 plus an inset of 2.5 on each side: 2.5 + 64 + 2.5 = 69. A change to
// EMBLEM_SWATCH or the inset has to be carried over here, or the pair is no longer centred over
// the wide swatch.
constexpr float EMBLEM_WIDE_SWATCH = 69;
constexpr float EMBLEM_SLOT_BLOCK = 64;
constexpr float EMBLEM_SLOT_RIGHT_INSET = 2.5f;
// The dye set entries' category kind that orders the grid.
constexpr uint32_t EMBLEM_COLOR_SORT_KIND = 0;
// Black at alpha 0x6A behind the grid.
constexpr uint32_t EMBLEM_COLOR_GRID_BACKDROP = 0x6A000000;
constexpr uint32_t EMBLEM_SOLID_SHADER = 1;

// Without a dye set this gives a value-initialised colour, so callers can pass the result on
// without a check of their own.
Content::ContentColorRgb EmblemDyeBase() {
    const Content::IColorPaletteDef* dyes = EmblemDialogDyeSet();
    return dyes ? dyes->GetBaseRGB() : Content::ContentColorRgb{};
}

// Slots 0, 1 and 2 become child codes 2, 3 and 4. The range is not checked here; SlotSwatch does
// that for slots that come from elsewhere.
uint32_t EmblemSlotSwatchCode(uint32_t slot) {
    return EMBLEM_PICKER_CHILD_SLOT0 + slot;
}

}  // namespace

// ---- Grid ----

void CColorPickerGrid::OnCreate(const void*) {
    const Content::IColorPaletteDef* dyes = EmblemDialogDyeSet();
    const uint32_t count = dyes ? dyes->GetColorCount() : 0;
    // Null entries are left out, so m_entries has no holes and the other methods can use its
    // elements unchecked.
    for (uint32_t index = 0; index < count; ++index)
        if (const Content::IColorPaletteEntry* entry = dyes->GetColor(index))
            m_entries.push_back(entry);
    // Sorting has to come before the swatches are created, because a swatch's child code is its
    // position in the sorted list. The stable sort keeps entries with equal keys in the order of
    // the dye set.
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const auto* a, const auto* b) {
        return a->GetSortKey(EMBLEM_COLOR_SORT_KIND) < b->GetSortKey(EMBLEM_COLOR_SORT_KIND);
    });
    const Content::ContentColorRgb base = EmblemDyeBase();
    for (uint32_t index = 0; index < m_entries.size(); ++index) {
        const uint32_t swatch = FrameCreate(ThisFrame(), EMBLEM_COLOR_SWATCH_STYLE,
                                            EMBLEM_COLOR_GRID_CHILD_SWATCH + index, CtlColorSwatchProc, nullptr);
        // A swatch that could not be created leaves its child code unused. The later ones keep
        // their numbers, which is why each lookup by code tests for 0.
        if (!swatch)
            continue;
        FrameSetNotifyTarget(swatch, static_cast<ICtlColorSwatchNotify*>(this));
        CtlInstanceFromFrame<ICtlColorSwatch>(swatch)->SetDye(m_entries[index]->GetName(), base);
    }
}

void CColorPickerGrid::Select(const Content::IColorDef* color) {
    // Compares colour pointers, so two entries with the same colour are both marked. A colour that
    // no entry has clears every mark.
    for (uint32_t index = 0; index < m_entries.size(); ++index)
        if (const uint32_t swatch = GetChildFrame(EMBLEM_COLOR_GRID_CHILD_SWATCH + index))
            CtlInstanceFromFrame<ICtlColorSwatch>(swatch)->SetSelected(m_entries[index]->GetName() == color);
}

// The colour goes to the picker first; then only the clicked swatch is
// marked.
void CColorPickerGrid::OnColorSelected(ICtlColorSwatch* clicked) {
    if (!clicked)
        return;
    if (Notify* owner = GetNotifyTarget())
        owner->OnColorPicked(clicked->GetDye());
    // Compares controls and not colours, so of two swatches with the same dye just the clicked one
    // ends up marked, where Select would mark both.
    for (uint32_t index = 0; index < m_entries.size(); ++index)
        if (const uint32_t swatch = GetChildFrame(EMBLEM_COLOR_GRID_CHILD_SWATCH + index)) {
            ICtlColorSwatch* control = CtlInstanceFromFrame<ICtlColorSwatch>(swatch);
            control->SetSelected(control == clicked);
        }
}

void CColorPickerGrid::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const uint32_t columns = EmblemColorGridColumns(sized->width);
    // At a width of 64 or less there are no columns, and the swatches stay where they were.
    if (!columns)
        return;
    for (uint32_t index = 0; index < m_entries.size(); ++index) {
        const uint32_t swatch = GetChildFrame(EMBLEM_COLOR_GRID_CHILD_SWATCH + index);
        if (!swatch)
            continue;
        // The frame's height is passed as the top edge, since y grows upwards and the first row
        // belongs at the top.
        const FrameRect rect = EmblemColorGridSwatchRect(index, columns, sized->width, sized->height);
        FrameSetPosAndSize(swatch, {rect.x0, rect.y0}, {rect.x1 - rect.x0, rect.y1 - rect.y0});
    }
}

// The offered width, and as high as the rows of swatches at that width.
void CColorPickerGrid::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t columns = EmblemColorGridColumns(msg->maxWidth);
    // Rounds up so that a part-filled last row counts. With 10 entries at width 200 there are 6
    // columns and (10 + 5) / 6 = 2 rows, so the answer is 64 high unless maxHeight is less.
    // Without columns the height is 0.
    const uint32_t rows = columns ? uint32_t((m_entries.size() + columns - 1) / columns) : 0;
    msg->answer[0] = msg->maxWidth;
    msg->answer[1] = std::min(msg->maxHeight, 32.0f * rows);
}

void CColorPickerGrid::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    EmblemPaintBackdrop(ThisFrame(), {paint->x0, paint->y0, paint->x1, paint->y1});
}

// ---- Picker ----

void CEmblemColorPicker::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    m_activeSlot = 0;
    if (const uint32_t heading =
            FrameCreate(self, EMBLEM_PICKER_CHILD_STYLE, EMBLEM_PICKER_CHILD_HEADING, CtlTextFrameProc, nullptr))
        CtlTextSetCodedText(heading, TextGetCoded(EMBLEM_TEXT_COLORS));
    if (const uint32_t view =
            FrameCreate(self, EMBLEM_PICKER_CHILD_STYLE, EMBLEM_PICKER_CHILD_VIEW, CtlViewBaseProc, nullptr))
        CtlViewSetContent(view, EMBLEM_VIEW_CONTENT_STYLE, EmblemColorPickerGridProc,
                          static_cast<IColorPickerGridNotify*>(this));
    for (uint32_t slot = 0; slot < EMBLEM_COLOR_SLOTS; ++slot) {
        const uint32_t swatch =
            FrameCreate(self, EMBLEM_SLOT_SWATCH_STYLE, EmblemSlotSwatchCode(slot), CtlColorSwatchProc, nullptr);
        if (swatch)
            FrameSetNotifyTarget(swatch, static_cast<ICtlColorSwatchNotify*>(this));
    }
    // Matches the mark to m_activeSlot, set to 0 above. The swatches have no dye yet; the editor
    // calls Populate once the picker exists.
    if (ICtlColorSwatch* first = SlotSwatch(0))
        first->SetSelected(true);
}

ICtlColorSwatch* CEmblemColorPicker::SlotSwatch(uint32_t slot) const {
    // The check keeps a slot out of range from being turned into some other child's code; slot 3,
    // for example, would ask for code 5.
    const uint32_t swatch = slot < EMBLEM_COLOR_SLOTS ? GetChildFrame(EmblemSlotSwatchCode(slot)) : 0;
    return swatch ? CtlInstanceFromFrame<ICtlColorSwatch>(swatch) : nullptr;
}

// The colour grid is the content of the view and not a direct child of the picker, so it is looked
// up in two steps. Null when either is missing.
IColorPickerGrid* CEmblemColorPicker::Grid() const {
    const uint32_t view = GetChildFrame(EMBLEM_PICKER_CHILD_VIEW);
    const uint32_t content = view ? CtlViewGetContentFrameId(view) : 0;
    return content ? CtlInstanceFromFrame<IColorPickerGrid>(content) : nullptr;
}

void CEmblemColorPicker::Populate() {
    // Starts as nulls, so without a notify target the slots are given null colours rather than
    // stale pointers.
    const Content::IColorDef* colors[EMBLEM_COLOR_SLOTS] = {};
    if (Notify* owner = GetNotifyTarget())
        owner->GetColors(colors, EMBLEM_COLOR_SLOTS);
    const Content::ContentColorRgb base = EmblemDyeBase();
    for (uint32_t slot = 0; slot < EMBLEM_COLOR_SLOTS; ++slot)
        if (ICtlColorSwatch* swatch = SlotSwatch(slot))
            swatch->SetDye(colors[slot], base);
    // Indexing is in bounds because m_activeSlot is set to 0 or to a loop index below
    // EMBLEM_COLOR_SLOTS and to nothing else.
    if (IColorPickerGrid* grid = Grid())
        grid->Select(colors[m_activeSlot]);
}

// A slot swatch makes its slot the active one.
void CEmblemColorPicker::OnColorSelected(ICtlColorSwatch* clicked) {
    for (uint32_t slot = 0; slot < EMBLEM_COLOR_SLOTS; ++slot) {
        ICtlColorSwatch* swatch = SlotSwatch(slot);
        if (!swatch)
            continue;
        // Visits every slot rather than stopping at the match, because the previously active
        // swatch has to lose its mark. If no slot matches, all marks go and m_activeSlot keeps its
        // value.
        swatch->SetSelected(swatch == clicked);
        if (swatch == clicked)
            m_activeSlot = slot;
    }
    // Has to follow the loop: Populate marks the active slot's colour in the grid and would
    // otherwise use the old slot.
    Populate();
}

void CEmblemColorPicker::OnColorPicked(const Content::IColorDef* color) {
    // The picker recolours its own swatch here because the editor, when told of the colour,
    // refreshes the image grids and the preview but not the picker.
    if (ICtlColorSwatch* swatch = SlotSwatch(m_activeSlot))
        swatch->SetDye(color, EmblemDyeBase());
    if (Notify* owner = GetNotifyTarget())
        owner->OnColorSelected(color, m_activeSlot);
}

// The heading at the top left; below it the slot block (two small swatches
// over the wide one, 64 high, centred vertically) at the right, and the
// grid's view filling the rest at the left.
void CEmblemColorPicker::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    // Y grows upwards from the bottom edge, so the layout starts at the full height and subtracts
    // each part as it is placed.
    float top = sized->height;
    if (const uint32_t heading = GetChildFrame(EMBLEM_PICKER_CHILD_HEADING)) {
        const Vec2 size = FrameGetNativeSize(heading);
        FrameSetPosAndSize(heading, {0, top - size.y}, size);
        top -= size.y;
    }
    const float below = std::max(0.0f, top);
    // The block's upper edge. With 180 left below the heading it is 180 - (180 - 64) / 2 = 122, so
    // the block covers 58 to 122. In a space lower than 64 it sticks out equally above and below.
    const float blockTop = below - (below - EMBLEM_SLOT_BLOCK) / 2;
    const float smallRight = sized->width - EMBLEM_SLOT_RIGHT_INSET;
    const uint32_t slot1 = GetChildFrame(EmblemSlotSwatchCode(1));
    const uint32_t slot2 = GetChildFrame(EmblemSlotSwatchCode(2));
    const uint32_t slot0 = GetChildFrame(EmblemSlotSwatchCode(0));
    // Slot 1 is the right one of the small pair, slot 2 the left one, and slot 0 the wide one
    // beneath. At width 300 they span 265.5 to 297.5, 233.5 to 265.5 and 231 to 300.
    if (slot1)
        FrameSetPosAndSize(slot1, {smallRight - EMBLEM_SWATCH, blockTop - EMBLEM_SWATCH},
                           {EMBLEM_SWATCH, EMBLEM_SWATCH});
    if (slot2)
        FrameSetPosAndSize(slot2, {smallRight - 2 * EMBLEM_SWATCH, blockTop - EMBLEM_SWATCH},
                           {EMBLEM_SWATCH, EMBLEM_SWATCH});
    if (slot0)
        FrameSetPosAndSize(slot0, {sized->width - EMBLEM_WIDE_SWATCH, blockTop - 2 * EMBLEM_SWATCH},
                           {EMBLEM_WIDE_SWATCH, EMBLEM_SWATCH});
    // The view ends where the wide swatch begins. The clamp keeps its width from going negative in
    // a picker narrower than 69.
    if (const uint32_t view = GetChildFrame(EMBLEM_PICKER_CHILD_VIEW))
        FrameSetPosAndSize(view, {0, 0}, {std::max(0.0f, sized->width - EMBLEM_WIDE_SWATCH), below});
}

void CEmblemColorPicker::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    // Takes all the space offered; the editor sets the final size from what its other parts leave.
    msg->answer[0] = msg->maxWidth;
    msg->answer[1] = msg->maxHeight;
}

void EmblemPaintBackdrop(uint32_t frameId, const FrameRect& rect) {
    CIGrMaterial* material = UiMaterialCache()->GetSolidMaterial(EMBLEM_COLOR_GRID_BACKDROP, EMBLEM_SOLID_SHADER);
    if (!material)
        return;
    FrameContentParams params;
    params.Init();
    params.SetLayer(0);
    params.SetMaterialDefault(material);
    params.SetModelRect(rect);
    params.SetColor(0xFFFFFFFF);
    FrameSetContent(frameId, params);
    // Gives back the material obtained above. It has to come after FrameSetContent, which still
    // reads it through params; the early return has nothing to release.
    GrMaterialRelease(material);
}

}  // namespace Ui::EmblemDialog

uint32_t EmblemColorGridColumns(float width) {
    // Written as a negated comparison so that a NaN width also gives 0 and never reaches the
    // conversion to an integer.
    if (!(width > 2 * 32.0f))
        return 0;
    // One less than the rounded-up quotient, so the columns are always narrower than the grid and
    // leave a margin. Width 97 gives 4 - 1 = 3 columns; width 96 gives 3 - 1 = 2, with 32 to
    // spare.
    return uint32_t(std::ceil(width / 32.0f)) - 1;
}

FrameRect EmblemColorGridSwatchRect(uint32_t index, uint32_t columns, float width, float top) {
    // Guards the division and remainder by columns below.
    if (!columns)
        return {};
    // Half of the unused width, which centres the rows. For index 7 with 6 columns, width 200 and
    // top 100: left is 4, x0 is 32 * 1 + 4 = 36 and y0 is 100 - 32 * 2 = 36.
    const float left = (width - 32.0f * columns) / 2;
    const float x0 = 32.0f * (index % columns) + left;
    const float y0 = top - 32.0f * (index / columns + 1);
    return {x0, y0, x0 + 32.0f, y0 + 32.0f};
}

void EmblemColorPickerProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::EmblemDialog::CEmblemColorPicker::FrameProc(hdr, param, out);
}

void EmblemColorPickerGridProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::EmblemDialog::CColorPickerGrid::FrameProc(hdr, param, out);
}
