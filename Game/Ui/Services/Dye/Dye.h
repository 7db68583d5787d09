#pragma once
// The dye functions that the dye manager, its layout, the colour swatches
// and the dye page share: the dye palette and its sort keys, the colours'
// parameters, names and display colours, the map between the dyeable
// equipment slots and the layout's indices, and the colour channels of an
// armour piece. Client context thread only.

#include "Game/Char/CharAppearance.h"
#include "Game/Content/ContentFields.h"

#include <cstdint>

namespace Content {
class IColorDef;
class IColorPaletteDef;
class IColorPaletteEntry;
class IItemArmor;
}  // namespace Content

namespace CharClient {
class IInventory;
}

namespace ItemClient {
class IItem;
}

enum : uint32_t {
    // Colour channels of one armour piece.
    DYE_SLOT_COUNT = 4,
    // Dyeable equipment slots; DYE_EQUIP_INDEX_NONE is "not dyeable".
    DYE_EQUIP_INDEX_COUNT = 17,
    DYE_EQUIP_INDEX_NONE  = DYE_EQUIP_INDEX_COUNT,
    // The colour an armour channel has when nothing is applied.
    DYE_DEFAULT_DATA_ID = 1,
    // The dye palette (content type ColorPalette, by Uid).
    DYE_PALETTE_UID = 1,
    // Palette orders: which sort key of an entry orders the palette.
    DYE_SORT_HUE      = 0,
    DYE_SORT_MATERIAL = 1,
    DYE_SORT_SET      = 2,
    DYE_SORT_MODES    = 3,
};

// The dye palette; null (with an assertion) when the content has none.
const Content::IColorPaletteDef* DyePaletteGet();
// The first entry of the palette naming the colour, or null.
const Content::IColorPaletteEntry* DyeFindPaletteEntry(const Content::IColorDef* color,
                                                       const Content::IColorPaletteDef* palette);
// The entry's key for a sort mode (DYE_SORT_...); 0 for any other mode.
uint32_t DyePaletteEntrySortKey(const Content::IColorPaletteEntry* entry, uint32_t sortMode);

// The colour's parameters for a material index (CHAR_MATERIAL_...): the
// composite colouring takes them; neutral when the colour has none there.
CompositeColor DyeGetMaterialParams(const Content::IColorDef* color, uint32_t material);
// The coded text of the colour's name; null without a colour.
const char16_t* DyeGetName(const Content::IColorDef* color);

// Dyeable equipment slots and layout indices (DYE_EQUIP_INDEX_NONE and
// CHAR_EQUIP_SLOTS mean none).
uint32_t DyeEquipIndexToSlot(uint32_t index);
uint32_t DyeEquipSlotToIndex(uint32_t slot);
bool DyeIsEquipSlotDyeable(uint32_t slot);

// The colour channels (0..4) of the item's armour part (its skin's when it
// has one) for the current character's race and sex; 0 for no item or no
// part.
uint32_t DyeCountChannels(const ItemClient::IItem* item);
// DyeCountChannels of the item worn in the slot (a slot past the table
// asserts and answers 0).
uint32_t DyeCountEquipSlotChannels(const CharClient::IInventory* inventory, uint32_t equipSlot);
// A layout channel's composite channel: 0..3 unchanged; others assert and
// answer 0.
uint32_t DyeColorSlotToChannel(uint32_t slot);
// A composite channel mode's material index: 0 cloth, 1 leather, 2 metal.
// Another mode comes from a damaged composite data file: an Error line,
// and cloth.
uint32_t DyeMaterialToIndex(uint32_t material);

// The display colour of a dye: the palette's base colour coloured with the
// dye's parameters for the material index; alpha 255. Without a dye
// (assertion) or palette, the base colour (black without a palette).
Content::ContentColorRgba DyeGetColorRgb(const Content::IColorDef* color, uint32_t material,
                                         const Content::IColorPaletteDef* palette);
// The same on cloth and the dye palette.
Content::ContentColorRgba DyeGetColorRgb(const Content::IColorDef* color);

// The colour with DYE_DEFAULT_DATA_ID, or null.
const Content::IColorDef* DyeGetDefault();
// The armour part's own colour for the channel, else the default colour.
const Content::IColorDef* DyeGetArmorDefault(const Content::IItemArmor* armor, uint32_t channel);
