// The appearance colour picker: its two configurations, the swatch click
// and the layout of its grid and title.

#include "Game/Ui/Widgets/CharAppearance/CharAppearanceColorPicker.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CompositeData.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentContext.h"

#include <algorithm>
#include <iterator>

namespace {

// SetDyeChannel casts what it finds under this type without a check, so the number must name the
// palette type.
constexpr uint32_t COLOR_PICKER_PALETTE_TYPE = 57;
// A palette position no swatch has.
constexpr uint32_t COLOR_PICKER_NO_POSITION = 0xFFFFFFFFu;
// The title of a piece's channel rows by ordinal.
constexpr uint32_t COLOR_PICKER_DYE_TITLES[] = {48628, 47173, 48180, 46885};

// Armour part types 8 to 14 and their equipment slots.
constexpr uint32_t COLOR_PICKER_FIRST_ARMOR_PART = 8;
// Indexed by part type minus 8: type 9 gives index 1 and slot 2. Types 11 and 13 both give slot 5,
// so a slot does not identify a part type.
constexpr uint32_t COLOR_PICKER_ARMOR_SLOTS[] = {3, 2, 4, 5, 6, 5, 7};

// Turns a negative count into 0; a plain cast would make -1 into 4294967295.
uint32_t ColorPickerCount(int32_t value) {
    return value > 0 ? uint32_t(value) : 0;
}

}  // namespace

// An ordinal of 4 or more gives 0, which SetDyeChannel takes as having no title.
uint32_t CharAppearanceDyeTitleText(uint32_t ordinal) {
    return ordinal < std::size(COLOR_PICKER_DYE_TITLES) ? COLOR_PICKER_DYE_TITLES[ordinal] : 0;
}

uint32_t CharAppearanceDyeEquipSlotOf(uint32_t partType) {
    // For types below 8 this wraps to a huge number, so the index is used only after both checks.
    // Type 15 gives index 7, just past the table, and so no slot.
    const uint32_t index = partType - COLOR_PICKER_FIRST_ARMOR_PART;
    return partType >= COLOR_PICKER_FIRST_ARMOR_PART && index < std::size(COLOR_PICKER_ARMOR_SLOTS)
               ? COLOR_PICKER_ARMOR_SLOTS[index]
               : CHAR_APPEARANCE_NO_EQUIP_SLOT;
}

namespace Ui::CharAppearance {

// Serves as the gate of SetOption and SetDyeChannel, since a picker is configured only once. A
// true answer also trips an assert, so code that merely wants to know should test the fields, as
// the sizing handler does.
bool CCharAppearanceColorPicker::IsConfigured() const {
    ASSERTMSG(!m_option, "!m_content");
    ASSERTMSG(!m_compositeToken, "!m_compositeToken");
    return m_option || m_compositeToken;
}

ICtlSelectionGrid* CCharAppearanceColorPicker::Grid() const {
    const uint32_t grid = GetChildFrame(CHAR_APPEARANCE_COLOR_PICKER_CHILD_GRID);
    return grid ? CtlInstanceFromFrame<ICtlSelectionGrid>(grid) : nullptr;
}

void CCharAppearanceColorPicker::OnCreate(const void*) {
    // The grid receives the address of this pointer, not the pointer itself. The cast must come
    // first, because the type is lost once it is passed as a plain create parameter.
    auto* target = static_cast<ICtlSelectionGridNotify*>(this);
    const uint32_t grid = FrameCreate(ThisFrame(), CHAR_APPEARANCE_COLOR_PICKER_GRID_STYLE,
                                      CHAR_APPEARANCE_COLOR_PICKER_CHILD_GRID, CtlSelectionGridProc, &target);
    if (ICtlSelectionGrid* g = grid ? Grid() : nullptr)
        g->SetElementSize(CHAR_APPEARANCE_COLOR_PICKER_SWATCH_SIZE);
}

// Marks swatches by palette position or by colour id. A caller disables the first with
// COLOR_PICKER_NO_POSITION and the second with 0. Returns the first marked colour, or null when
// nothing matched.
const Content::IColorDef* CCharAppearanceColorPicker::FillGrid(const Content::IColorPaletteDef* palette,
                                                              uint32_t columns, uint32_t rows, uint32_t markedIndex,
                                                              uint32_t markedColorId) {
    ICtlSelectionGrid* grid = Grid();
    if (!grid || !palette)
        return nullptr;
    grid->SetGridSize(columns, rows);
    const Content::ContentColorRgb base = palette->GetBaseRGB();
    const Content::IColorDef* marked = nullptr;
    for (uint32_t index = 0; index < palette->GetColorCount(); ++index) {
        const Content::IColorPaletteEntry* entry = palette->GetColor(index);
        const Content::IColorDef* color = entry ? entry->GetName() : nullptr;
        // A swatch is added even for an entry without a colour, so that later swatches keep their
        // palette positions.
        const uint32_t swatch = grid->AddElement(CHAR_APPEARANCE_COLOR_PICKER_SWATCH_STYLE, CtlColorSwatchProc);
        if (!swatch)
            continue;
        FrameSetNotifyTarget(swatch, static_cast<ICtlColorSwatchNotify*>(this));
        ICtlColorSwatch* control = CtlInstanceFromFrame<ICtlColorSwatch>(swatch);
        control->SetDye(color, base);
        // Entries sharing the marked colour id all show as selected, though only the first is
        // returned.
        const bool selected = index == markedIndex || (color && markedColorId && color->GetDataId() == markedColorId);
        control->SetSelected(selected);
        if (selected && !marked)
            marked = color;
    }
    FrameInvalidate(ThisFrame());
    return marked;
}

void CCharAppearanceColorPicker::SetOption(const Content::ICharCreateConfigOption* option) {
    ASSERTMSG(option, "option");
    if (!option || IsConfigured())
        return;
    // Stored before the palette is checked, so a picker whose option has no palette still counts
    // as configured.
    m_option = option;
    const Content::ICharCreateConfigControlColor* control = option->GetCharCreateConfigControlColor();
    const Content::IColorPaletteDef* palette = control ? control->GetColorPalette() : nullptr;
    if (!palette) {
        LogMsg(LOG_SEVERITY_ERROR, "Colour option %u names no palette", option->GetAdjustmentType());
        return;
    }
    ::CharAppearance record{};
    if (Notify* owner = GetNotifyTarget())
        owner->GetAppearanceData(&record);
    // An adjustment without a byte marks nothing.
    const uint32_t index = ConstCharAdjustmentTypeGetAppearance(option->GetAdjustmentType());
    // The stored byte is a position in the palette, not a colour id: a byte of 7 marks the eighth
    // swatch.
    const uint32_t stored = index < CHAR_APPEARANCES ? uint32_t(record.m_bytes[index]) : COLOR_PICKER_NO_POSITION;
    m_selected = FillGrid(palette, ColorPickerCount(control->GetColumns()), ColorPickerCount(control->GetRows()),
                          stored, 0);
}

// Works out the slot from the composite token: the record's race and sex select the composite
// data, which gives the part type, which gives the slot. Nothing is cached, so each call follows
// the owner's current record.
uint32_t CCharAppearanceColorPicker::PieceEquipSlot() {
    ASSERTMSG(m_compositeToken, "m_compositeToken");
    ::CharAppearance record{};
    if (Notify* owner = GetNotifyTarget())
        owner->GetAppearanceData(&record);
    const uint64_t raceSex =
        CharGetRaceSexToken(record.m_bytes[CHAR_APPEARANCE_RACE], record.m_bytes[CHAR_APPEARANCE_SEX]);
    const unsigned type = CpsDataGetCompositeType(raceSex, m_compositeToken);
    ASSERTMSG(type != COMPOSITE_TYPE_NONE, "compositeData");
    const uint32_t slot = CharAppearanceDyeEquipSlotOf(type);
    if (slot == CHAR_APPEARANCE_NO_EQUIP_SLOT)
        LogMsg(LOG_SEVERITY_ERROR, "Dye picker: composite part type %u is no armour piece", type);
    return slot;
}

// The colorSlot addresses the dye channel at the owner, while ordinal only picks the title.
void CCharAppearanceColorPicker::SetDyeChannel(uint32_t colorSlot, uint32_t tokenLow, uint32_t tokenHigh,
                                               uint32_t ordinal) {
    if (IsConfigured())
        return;
    m_colorSlot = colorSlot;
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
    // High 2 and low 1 give 0x200000001.
    m_compositeToken = uint64_t(tokenHigh) << 32 | tokenLow;
    const Content::CContext* content = CnContextGet();
    const auto* palette = static_cast<const Content::IColorPaletteDef*>(
        content ? content->FindByUid(COLOR_PICKER_PALETTE_TYPE, CHAR_APPEARANCE_DYE_PALETTE_ID) : nullptr);
    ASSERTMSG(palette, "colorPalette");
    if (!palette)
        return;
    // Needs m_compositeToken, so it has to follow the assignment above.
    const uint32_t slot = PieceEquipSlot();
    Notify* owner = GetNotifyTarget();
    // Zero stands for no dye, and FillGrid then marks nothing.
    const uint32_t current = owner && slot != CHAR_APPEARANCE_NO_EQUIP_SLOT ? owner->GetDye(slot, colorSlot) : 0;
    m_selected = FillGrid(palette, CHAR_APPEARANCE_DYE_COLUMNS, CHAR_APPEARANCE_DYE_ROWS,
                          COLOR_PICKER_NO_POSITION, current);
    // With no dye to mark, the first colour becomes the selection that GetDyeSelection reports,
    // though no swatch is shown as selected.
    if (!m_selected && palette->GetColorCount()) {
        const Content::IColorPaletteEntry* first = palette->GetColor(0);
        m_selected = first ? first->GetName() : nullptr;
    }
    const uint32_t text = CharAppearanceDyeTitleText(ordinal);
    ASSERTMSG(text, "No valid case for switch variable 'dyeSlot'");
    // The grid is already filled here, so a missing title costs only the title.
    if (!text)
        return;
    const CtlTextRecord title{TextGetCoded(text)};
    FrameCreate(ThisFrame(), CHAR_APPEARANCE_COLOR_PICKER_TITLE_STYLE, CHAR_APPEARANCE_COLOR_PICKER_CHILD_TITLE,
                CtlTextFrameProc, const_cast<CtlTextRecord*>(&title));
    FrameInvalidate(ThisFrame());
}

// Each output pointer may be null. A picker without a token answers with no slot, which also
// avoids the assert in PieceEquipSlot, and colour id 0 means that nothing is selected.
void CCharAppearanceColorPicker::GetDyeSelection(uint32_t* equipSlot, uint32_t* colorSlot, uint32_t* colorId) {
    if (equipSlot)
        *equipSlot = m_compositeToken ? PieceEquipSlot() : CHAR_APPEARANCE_NO_EQUIP_SLOT;
    if (colorSlot)
        *colorSlot = m_colorSlot;
    if (colorId)
        *colorId = m_selected ? m_selected->GetDataId() : 0;
}

void CCharAppearanceColorPicker::OnColorSelected(ICtlColorSwatch* swatch) {
    ICtlSelectionGrid* grid = Grid();
    if (!grid || !swatch)
        return;
    uint32_t position = 0, walk = 0;
    bool found = false;
    // NextElement moves index itself and returns 0 at the end, so walk counts the elements
    // separately. The loop runs on after the hit because the remaining swatches must be
    // deselected.
    for (uint32_t index = 0; const uint32_t element = grid->NextElement(&index); ++walk) {
        ICtlColorSwatch* each = CtlInstanceFromFrame<ICtlColorSwatch>(element);
        const bool clicked = each == swatch;
        each->SetSelected(clicked);
        if (clicked) {
            // FillGrid adds swatches in palette order, so this count is the value SetOption later
            // compares: clicking the third swatch gives 2.
            position = walk;
            found = true;
            m_selected = swatch->GetDye();
        }
    }
    Notify* owner = GetNotifyTarget();
    if (!found || !owner)
        return;
    // An option is reported with its position. ApplyDyes carries no values, so m_selected must be
    // up to date by now for GetDyeSelection to give the new colour.
    if (m_option)
        owner->OnOptionValue(m_option, position);
    else if (m_compositeToken)
        owner->ApplyDyes();
}

void CCharAppearanceColorPicker::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameSizedMsg*>(param);
    if (!msg || (!m_option && !m_compositeToken))
        return;
    FrameRect margins = {msg->x0, msg->y0, msg->x1, msg->y1};
    // The title is shifted by the grid's left margin to line up with the swatches. Only the left
    // edge is restored afterwards, so whatever the title call writes to the other edges carries
    // over to the grid.
    if (const uint32_t title = GetChildFrame(CHAR_APPEARANCE_COLOR_PICKER_CHILD_TITLE)) {
        const float left = margins.x0;
        if (ICtlSelectionGrid* grid = Grid())
            margins.x0 += grid->GetLeftMargin();
        FrameSetMargins(title, CHAR_APPEARANCE_COLOR_PICKER_TITLE_PLACE, &margins, nullptr);
        margins.x0 = left;
    }
    if (const uint32_t grid = GetChildFrame(CHAR_APPEARANCE_COLOR_PICKER_CHILD_GRID))
        FrameSetMargins(grid, CHAR_APPEARANCE_COLOR_PICKER_GRID_PLACE, &margins, nullptr);
}

// Title and grid are stacked, so heights add up: a grid of 120 and a title of 18 answer 138. The
// width is the grid's alone, so a wider title does not widen the picker.
void CCharAppearanceColorPicker::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param,
                                       void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t grid = GetChildFrame(CHAR_APPEARANCE_COLOR_PICKER_CHILD_GRID);
    if (!msg || !grid)
        return;
    const Vec2 size = FrameGetNativeSize(grid);
    const uint32_t title = GetChildFrame(CHAR_APPEARANCE_COLOR_PICKER_CHILD_TITLE);
    msg->answer[0] = size.x;
    msg->answer[1] = size.y + (title ? FrameGetNativeSize(title).y : 0);
}

}  // namespace Ui::CharAppearance

void CharAppearanceColorPickerProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CharAppearance::CCharAppearanceColorPicker::FrameProc(hdr, param, out);
}
