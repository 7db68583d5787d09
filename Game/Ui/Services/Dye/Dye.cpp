/*
 * Answers questions about dyes from the content, the composite data and the item definitions,
 * keeping no state of its own. A display colour starts as the palette's base colour and is
 * transformed with the parameters that the dye has for a material. Channel counts go from an item
 * to its armour part's composite token, and then ask the composite data about each channel for one
 * race and sex. That race and sex comes from the dye manager's composite when there is one, so the
 * same item can give another count while a different character is previewed.
 */
#include "Game/Ui/Services/Dye/Dye.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Composite.h"
#include "Game/Char/CompositeData.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentValue.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Item/Cli/ItCliItemParts.h"
#include "Game/Ui/Services/Dye/DyeManager.h"

#include <cstring>

// The dye indices and channels are passed straight to the character and composite functions, so
// the counts on both sides must agree.
static_assert(uint32_t(DYE_EQUIP_INDEX_COUNT) == uint32_t(CHAR_DYE_SLOTS));
static_assert(uint32_t(DYE_SLOT_COUNT) == uint32_t(COMPOSITE_COLOR_CHANNELS));
// DyeGetMaterialParams copies the item code's float array into a CompositeColor value by value, so
// both must hold the same number of floats.
static_assert(sizeof(CompositeColor) == ItemClient::ITEM_COLOR_FLOATS * sizeof(float));

namespace {

constexpr uint32_t DYE_CONTENT_TYPE_PALETTE = 57;

// The race and sex whose armour parts count: the previewed character's
// composite, else the controlled character's.
uint64_t DyeRaceSexToken() {
    const IComposite* composite = UiDyeManager()->GetComposite();
    return composite ? composite->GetRaceToken() : CompositeGetPlayerRace();
}

}  // namespace

const Content::IColorPaletteDef* DyePaletteGet() {
    Content::IContext* content = CnContextGet();
    const auto* palette = content ? static_cast<const Content::IColorPaletteDef*>(
                                        content->FindByUid(DYE_CONTENT_TYPE_PALETTE, DYE_PALETTE_UID))
                                  : nullptr;
    ASSERTMSG(palette, "palette");
    return palette;
}

const Content::IColorPaletteEntry* DyeFindPaletteEntry(const Content::IColorDef* color,
                                                       const Content::IColorPaletteDef* palette) {
    if (!palette)
        return nullptr;
    for (uint32_t index = 0; index < palette->GetColorCount(); ++index) {
        const Content::IColorPaletteEntry* entry = palette->GetColor(index);
        // Entries are matched by the address of the colour definition, not by id or text. Empty
        // entries are skipped, so a null colour matches only an entry that names none.
        if (entry && entry->GetName() == color)
            return entry;
    }
    return nullptr;
}

uint32_t DyePaletteEntrySortKey(const Content::IColorPaletteEntry* entry, uint32_t sortMode) {
    // The mode is checked before the entry is asked, so GetSortKey sees only 0 to 2.
    return entry && sortMode < DYE_SORT_MODES ? uint32_t(entry->GetSortKey(sortMode)) : 0;
}

CompositeColor DyeGetMaterialParams(const Content::IColorDef* color, uint32_t material) {
    // A colour may lack parameters for some materials; the neutral value stands in, and no float
    // is read from the colour.
    if (!color || !color->GetMaterial(material))
        return COMPOSITE_COLOR_NEUTRAL;
    float values[ItemClient::ITEM_COLOR_FLOATS];
    color->GetMaterialColor(values, material);
    return {values[0], values[1], values[2], values[3], values[4]};
}

const char16_t* DyeGetName(const Content::IColorDef* color) {
    return color ? Content::ContentTextGet(color->GetTextName()) : nullptr;
}

uint32_t DyeEquipIndexToSlot(uint32_t index) {
    return ConstCharDyeSlotToEquipSlot(index);
}

uint32_t DyeEquipSlotToIndex(uint32_t slot) {
    return ConstCharEquipSlotToDyeSlot(slot);
}

// Any index of 17 or more counts as not dyeable, which includes DYE_EQUIP_INDEX_NONE.
bool DyeIsEquipSlotDyeable(uint32_t slot) {
    return DyeEquipSlotToIndex(slot) < DYE_EQUIP_INDEX_COUNT;
}

uint32_t DyeCountChannels(const ItemClient::IItem* item) {
    if (!item)
        return 0;
    // A skin replaces the item's own definition entirely: if the skin has no armour part, the
    // answer is 0 even when the item itself has one.
    const Content::IItemDef* def = item->GetSkinDef() ? item->GetSkinDef() : item->GetDef();
    const Content::IItemArmor* armor = def ? def->GetItemArmor() : nullptr;
    const uint64_t token = armor ? armor->GetCompositeToken() : 0;
    // A zero token means there is no composite part to ask about; leaving here also spares the
    // race and sex lookup.
    if (!token)
        return 0;
    const uint64_t raceSex = DyeRaceSexToken();
    uint32_t count = 0;
    // Used channels are counted, not listed: if only channels 0 and 2 are used the answer is 2, so
    // the count does not tell which channels they are.
    for (uint32_t channel = 0; channel < DYE_SLOT_COUNT; ++channel)
        count += CpsIntIsColorChannelUsed(channel, raceSex, token) ? 1 : 0;
    return count;
}

uint32_t DyeCountEquipSlotChannels(const CharClient::IInventory* inventory, uint32_t equipSlot) {
    ASSERTMSG(inventory, "inventory");
    ASSERTMSG(equipSlot < CHAR_EQUIP_SLOTS, "equipSlot < CHAR_EQUIP_SLOTS");
    // The assertions above only report; this test is what keeps a bad slot from reaching the
    // inventory. An empty slot is left to DyeCountChannels, which answers 0 for a null item.
    if (!inventory || equipSlot >= CHAR_EQUIP_SLOTS)
        return 0;
    return DyeCountChannels(inventory->GetEquippedItem(equipSlot));
}

uint32_t DyeColorSlotToChannel(uint32_t slot) {
    if (slot < DYE_SLOT_COUNT)
        return slot;
    ASSERT_ALWAYS("No valid case for switch variable 'slot'");
    return 0;
}

uint32_t DyeMaterialToIndex(uint32_t material) {
    switch (material) {
    case 0:
        return CHAR_MATERIAL_CLOTH;
    case 1:
        return CHAR_MATERIAL_LEATHER;
    case 2:
        return CHAR_MATERIAL_METAL;
    default:
        // The mode comes from data, not from a caller, so it is logged rather than asserted and
        // the piece can still be coloured.
        LogMsg(LOG_SEVERITY_ERROR, "Dyes: material mode %u of the composite data is not known; cloth is used.",
               material);
        return CHAR_MATERIAL_CLOTH;
    }
}

Content::ContentColorRgba DyeGetColorRgb(const Content::IColorDef* color, uint32_t material,
                                         const Content::IColorPaletteDef* palette) {
    ASSERTMSG(color, "dye != NULL");
    const Content::ContentColorRgb base = palette ? palette->GetBaseRGB() : Content::ContentColorRgb{0, 0, 0};
    const uint8_t in[3] = {base.red, base.green, base.blue};
    // The output starts as the base colour, which is what remains when there is no dye to
    // transform it.
    uint8_t out[3] = {in[0], in[1], in[2]};
    if (color)
        CpsIntTransformColor(out, in, DyeGetMaterialParams(color, material));
    return {out[0], out[1], out[2], 255};
}

Content::ContentColorRgba DyeGetColorRgb(const Content::IColorDef* color) {
    // A missing palette is reported by DyePaletteGet, and the base colour is then black.
    return DyeGetColorRgb(color, CHAR_MATERIAL_CLOTH, DyePaletteGet());
}

const Content::IColorDef* DyeGetDefault() {
    Content::IContext* content = CnContextGet();
    return content ? content->GetColor(DYE_DEFAULT_DATA_ID) : nullptr;
}

const Content::IColorDef* DyeGetArmorDefault(const Content::IItemArmor* armor, uint32_t channel) {
    // The channel is checked before the armour is asked; a channel of 4 or more, like a missing
    // part, falls through to the default colour.
    const Content::IColorDef* own = armor && channel < DYE_SLOT_COUNT ? armor->GetColorChannel(channel) : nullptr;
    return own ? own : DyeGetDefault();
}
