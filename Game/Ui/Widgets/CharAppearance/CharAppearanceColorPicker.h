#pragma once
// The appearance colour picker: a grid of colour swatches, the control of
// an option row of the appearance settings panel. For a colour option (skin,
// hair, eye, pattern colour) the chosen swatch's position in the option's
// palette becomes the appearance byte; in dye mode it picks the dye of one
// channel of a starting-armour piece from the dye palette and the row's
// panel then writes every channel of the piece. The row creates it empty
// with its ICharAppearanceColorPickerNotify as notify target and configures
// it once with SetOption or SetDyeChannel. Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharAppearance.h"
#include "Game/Ui/Controls/CtlColorSwatch.h"
#include "Game/Ui/Controls/CtlSelectionGrid.h"

#include <cstdint>

namespace Content {
class IColorDef;
class IColorPaletteDef;
class ICharCreateConfigOption;
}  // namespace Content

enum : uint32_t {
    CHAR_APPEARANCE_COLOR_PICKER_CHILD_GRID = 0,
    CHAR_APPEARANCE_COLOR_PICKER_CHILD_TITLE = 1,
    // The grid's style, and its swatches'.
    CHAR_APPEARANCE_COLOR_PICKER_GRID_STYLE = 176,
    CHAR_APPEARANCE_COLOR_PICKER_SWATCH_STYLE = 48,
    CHAR_APPEARANCE_COLOR_PICKER_TITLE_STYLE = 48,
    // The dye palette's data id and its grid.
    CHAR_APPEARANCE_DYE_PALETTE_ID = 25,
    CHAR_APPEARANCE_DYE_COLUMNS = 7,
    CHAR_APPEARANCE_DYE_ROWS = 3,
    CHAR_APPEARANCE_DYE_SLOTS = 4,
    // Placement flags of the title and of the grid.
    CHAR_APPEARANCE_COLOR_PICKER_TITLE_PLACE = 276,
    CHAR_APPEARANCE_COLOR_PICKER_GRID_PLACE = 96,
    // The equipment slot of a dye selection without an armour piece (one
    // past the last slot), and its colour slot.
    CHAR_APPEARANCE_NO_EQUIP_SLOT = 59,
    CHAR_APPEARANCE_NO_COLOR_SLOT = 4,
};
inline constexpr Vec2 CHAR_APPEARANCE_COLOR_PICKER_SWATCH_SIZE = {32, 32};

// The title text of a dye channel row by the channel's ordinal among the
// piece's channels (not by the channel); 0 past the four.
uint32_t CharAppearanceDyeTitleText(uint32_t ordinal);
// The equipment slot of an armour part type; CHAR_APPEARANCE_NO_EQUIP_SLOT
// for a type that is no armour.
uint32_t CharAppearanceDyeEquipSlotOf(uint32_t partType);

namespace Ui::CharAppearance {

// The option row that owns a picker.
class ICharAppearanceColorPickerNotify {
public:
    // The appearance record being edited.
    virtual void GetAppearanceData(::CharAppearance* out) = 0;
    // The colour id of the piece's channel in effect.
    virtual uint32_t GetDye(uint32_t equipSlot, uint32_t colorSlot) = 0;
    virtual void OnOptionValue(const Content::ICharCreateConfigOption* option, uint32_t value) = 0;
    // A dye was picked: write the selection of every channel row.
    virtual void ApplyDyes() = 0;

protected:
    ~ICharAppearanceColorPickerNotify() = default;
};

class ICharAppearanceColorPicker {
public:
    using Notify = ICharAppearanceColorPickerNotify;

    // Dye mode: the piece's equipment slot, the channel and the DataId of
    // the selected colour (0 when there is none).
    virtual void GetDyeSelection(uint32_t* equipSlot, uint32_t* colorSlot, uint32_t* colorId) = 0;
    // Once: dye mode for channel colorSlot of the armour piece of the
    // composite token (two halves), titled by its ordinal.
    virtual void SetDyeChannel(uint32_t colorSlot, uint32_t tokenLow, uint32_t tokenHigh, uint32_t ordinal) = 0;
    // Once: option mode for a colour option.
    virtual void SetOption(const Content::ICharCreateConfigOption* option) = 0;

protected:
    ~ICharAppearanceColorPicker() = default;
};

class CCharAppearanceColorPicker final : public TFrame<CCharAppearanceColorPicker, ICharAppearanceColorPicker>,
                                         public Ui::ICtlColorSwatchNotify,
                                         public Ui::ICtlSelectionGridNotify {
public:
    void GetDyeSelection(uint32_t* equipSlot, uint32_t* colorSlot, uint32_t* colorId) override;
    void SetDyeChannel(uint32_t colorSlot, uint32_t tokenLow, uint32_t tokenHigh, uint32_t ordinal) override;
    void SetOption(const Content::ICharCreateConfigOption* option) override;

    void OnColorSelected(Ui::ICtlColorSwatch* swatch) override;
    // Paging changes nothing chosen.
    void OnSelectionGridPage(uint32_t) override {}

    void OnCreate(const void* record);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    // What the tests read.
    const Content::IColorDef* GetSelectedColor() const { return m_selected; }
    uint64_t GetCompositeToken() const { return m_compositeToken; }

private:
    bool IsConfigured() const;
    ICtlSelectionGrid* Grid() const;
    // Fills the grid with the palette's swatches; the colour of the marked
    // one, or null when no swatch matched.
    const Content::IColorDef* FillGrid(const Content::IColorPaletteDef* palette, uint32_t columns, uint32_t rows,
                                       uint32_t markedIndex, uint32_t markedColorId);
    uint32_t PieceEquipSlot();

    const Content::ICharCreateConfigOption* m_option = nullptr;
    uint64_t m_compositeToken = 0;
    uint32_t m_colorSlot = 0;
    const Content::IColorDef* m_selected = nullptr;
};

}  // namespace Ui::CharAppearance

void CharAppearanceColorPickerProc(const FrameMsgHdr* hdr, void* param, void* out);
