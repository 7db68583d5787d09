/*
 * Builds the tool tip of a live item or a bare item definition out of child frames and keeps it
 * current. OnCreate takes over the parameters, makes the children that outlive a rebuild and calls
 * Rebuild, which replaces the numbered body lines. Item notifications meet in OnItemEvent, which
 * rereads the item and rebuilds, while a running duration is refreshed on the advance message. The
 * size request measures the same children that the sized handler then stacks from the bottom up,
 * and paint draws the icon where that handler left room. An upgrade row is a small frame of its
 * own that takes a body line's number.
 */
#include "Game/Ui/Widgets/ToolTip/TtItemFrame.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameKey.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextWords.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/ConstChar.h"
#include "Game/Const/ConstTime.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentItem.h"
#include "Game/Item/Cli/ItCliItemParts.h"
#include "Game/Item/ConstItem.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/Item/IsTextEncode.h"
#include "Game/Ui/Widgets/Common/CharacterName.h"
#include "Game/Ui/Widgets/Common/MoneyMeter.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"
#include "Game/Ui/Widgets/ToolTip/TtItemCharacter.h"

#include <algorithm>
#include <initializer_list>

namespace Ui::ToolTip {

namespace {

// Text children: laid out by their natural size, and a new one lays the
// tool tip out again.
constexpr uint32_t TT_ITEM_TEXT_STYLE = FRAME_STYLE_SIZE_TO_PARENT | FRAME_STYLE_NATIVE_TO_PARENT;
constexpr uint32_t TT_ITEM_HEADER_FLAGS = 0x10;
// A child placed with these takes the bottom of the margins that are left and uses up its height,
// so the order of the calls is the order from bottom to top.
constexpr uint32_t TT_ITEM_STACK_PLACE =
    FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_CONSUME_Y;
constexpr uint32_t TT_ITEM_ICON_SHADER = 1;
constexpr Vec2 TT_ITEM_ICON_FRAME_ART_SIZE = {128, 128};
// The frame fills a 33 by 33 corner of the 128 pixel art, so about 0.26 of each side (33 / 128) is
// drawn.
constexpr FrameRect TT_ITEM_ICON_FRAME_SUB_RECT = {0, 0, 33, 33};
// Paint issues the frame's quad before the icon's; the layer numbers, not the order of the calls,
// put the frame on top.
constexpr uint32_t TT_ITEM_LAYER_ICON = 0;
constexpr uint32_t TT_ITEM_LAYER_ICON_FRAME = 1;
// The developer line shows while both keys are held.
constexpr uint32_t TT_ITEM_DEVELOPER_KEYS[] = {0, 1};
// Restrictions that switch off the comparison colours (the level's does not).
constexpr uint32_t TT_ITEM_NO_COMPARE_RESTRICTIONS =
    CHAR_ITEM_RESTRICT_ARMOR_WEIGHT | CHAR_ITEM_RESTRICT_PROFESSION | CHAR_ITEM_RESTRICT_MAIN_HAND |
    CHAR_ITEM_RESTRICT_OFF_HAND | CHAR_ITEM_RESTRICT_RACE;
constexpr const char16_t* TT_ITEM_OVER_COUNT_COLOR = u"#ff0000";
// The upgrade row.
constexpr float TT_ITEM_ROW_ICON = 16;
constexpr float TT_ITEM_ROW_GAP = 5;
constexpr float TT_ITEM_ROW_ART = 32;
enum : uint32_t {
    TT_ITEM_ROW_CHILD_ICON = 0,
    TT_ITEM_ROW_CHILD_TEXT = 1,
};

// Empties a text frame that has to stay in place, as UpdateCrafting needs when there is no line to
// show.
constexpr char16_t TT_ITEM_NO_TEXT[] = {TERM_FINAL};
// The second coded parameter (tag 14).
constexpr uint32_t TT_ITEM_SEGMENT2 = TEXT_PARAM_SEGMENT1 + 1;

// Null and a text that begins with the terminator both count as no text, so AddLine can be handed
// the result of an optional lookup untested.
bool TtItemHasText(const char16_t* codedText) {
    return codedText && codedText[0] != TERM_FINAL;
}

// Text id 0 stands for no text and becomes null, which AddLine drops.
const char16_t* TtItemText(uint32_t textId) {
    return textId ? TextGetCoded(textId) : nullptr;
}

// Text frames take coded text, so a plain string is first wrapped as the literal parameter of a
// format.
const char16_t* TtItemRaw(const char16_t* literal) {
    return TextFormat(ITEM_TOOL_TIP_TEXT_RAW, TEXT_PARAM_LITERAL1, literal, TEXT_PARAM_END);
}

// The colour goes in as a literal and the text as a coded segment, so a text that is itself the
// result of a format can be coloured again as a whole.
const char16_t* TtItemColored(const char16_t* color, const char16_t* codedText) {
    return TextFormat(ITEM_TOOL_TIP_TEXT_COLORED, TEXT_PARAM_LITERAL1, color, TT_ITEM_SEGMENT2, codedText,
                      TEXT_PARAM_END);
}

// The colour of upgrade names and effects.
const char16_t* TtItemUpgradeColor() {
    return IsTextEncodeActiveColor();
}

// The default text style.
constexpr int32_t TT_ITEM_DEFAULT_STYLE = -1;

// Returns 0 when the frame could not be created; callers test this before they count or colour the
// text. A null text is accepted, since the crafting text is created without one and filled later.
uint32_t TtItemCreateText(uint32_t parent, uint32_t code, const char16_t* codedText, int32_t style) {
    CtlTextRecord record{codedText};
    const uint32_t text = FrameCreate(parent, TT_ITEM_TEXT_STYLE, code, CtlTextFrameProc, &record);
    if (text && style != TT_ITEM_DEFAULT_STYLE)
        CtlTextSetStyle(text, style);
    return text;
}

void TtItemSetTextColor(uint32_t text, uint32_t color) {
    if (text)
        CtlInstanceFromFrame<ICtlText>(text)->SetTextColor(color);
}

// The child of the code shows the text in the colour (0: the style's),
// created when missing.
void TtItemShowText(uint32_t parent, uint32_t code, const char16_t* codedText, uint32_t color) {
    uint32_t text = FrameGetChild(parent, code);
    if (text)
        CtlTextSetCodedText(text, codedText);
    else
        text = TtItemCreateText(parent, code, codedText, ITEM_TOOL_TIP_LINE_STYLE);
    // The colour is set for a reused text too: the time-left text starts with the style's colour,
    // 0, and must turn to the warning colour when the time runs out.
    TtItemSetTextColor(text, color);
}

void TtItemDestroyChild(uint32_t parent, uint32_t code) {
    if (const uint32_t child = FrameGetChild(parent, code))
        FrameDestroy(child);
}

bool TtItemIsEquipment(uint32_t itemType) {
    return itemType == Content::ITEM_TYPE_ARMOR || itemType == Content::ITEM_TYPE_BACK ||
           itemType == Content::ITEM_TYPE_TRINKET || itemType == Content::ITEM_TYPE_WEAPON;
}

// The upgrade component the definition's record comes with; null for none.
const Content::IItemDef* TtItemDefaultCrest(const Content::IItemDef* def) {
    // The first of these views that exists decides, and a null suffix from it is returned as it
    // is.
    if (const Content::IItemArmor* armor = def->GetItemArmor())
        return armor->GetUpgradeSuffix();
    if (const Content::IItemBack* back = def->GetItemBack())
        return back->GetUpgradeSuffix();
    if (const Content::IItemTrinket* trinket = def->GetItemTrinket())
        return trinket->GetUpgradeSuffix();
    if (const Content::IItemWeapon* weapon = def->GetItemWeapon())
        return weapon->GetUpgradeSuffix();
    return nullptr;
}

// The attribute upgrade built into the item or definition.
const Content::IItemUpgradeDef* TtItemBuiltInUpgrade(const ItemClient::IItem* item, const Content::IItemDef* def) {
    // A live item answers for itself: when it is not upgradeable or has no attributes the result
    // is null, without falling back to what its definition would give.
    if (item) {
        const ItemClient::IItemUpgradeable* upgradeable = item->GetItemUpgradeable();
        return upgradeable ? upgradeable->GetAttributes() : nullptr;
    }
    if (const Content::IItemGathering* gathering = def->GetItemGathering())
        return gathering->GetUpgrade();
    return ItemDefGetDefaultUpgrade(def);
}

// The description of an upgrade's effect; null without one.
const char16_t* TtItemUpgradeEffect(const Content::IItemUpgradeDef* upgrade) {
    // The effect's description is the name text of the upgrade's buff. A missing upgrade, buff or
    // text ends in null, so callers need a single test.
    const Content::ISkillDef* buff = upgrade ? upgrade->GetBuff() : nullptr;
    const char16_t* text = buff ? TtItemText(buff->GetTextName()) : nullptr;
    return TtItemHasText(text) ? text : nullptr;
}

const Content::IItemCrestDef* TtItemCrestBonuses(const Content::IItemDef* upgradeDef) {
    const Content::IItemUpgradeComponent* component = upgradeDef ? upgradeDef->GetItemUpgradeComponent() : nullptr;
    const Content::IItemCrestDef* crest = component ? component->GetCrest() : nullptr;
    // A crest without tiers counts as none, so a result that is not null has at least one tier to
    // list.
    return crest && crest->GetTierCount() ? crest : nullptr;
}

bool TtItemHasUpgradeSlot(const Content::IItemDef* def) {
    switch (def->GetItemType()) {
    case Content::ITEM_TYPE_TRINKET:
    case Content::ITEM_TYPE_WEAPON:
    case Content::ITEM_TYPE_BACK:
        return true;
    case Content::ITEM_TYPE_ARMOR:
        // The flag against upgrades is read for armour alone; the three types above are taken to
        // have a slot whatever their flags say.
        return def->GetItemArmor() && !(def->GetFlags() & ConstItem::ITEM_FLAG_NOT_UPGRADEABLE);
    default:
        return false;
    }
}

// The definition's duration in milliseconds; 0 for none.
uint64_t TtItemDuration(const Content::IItemDef* def) {
    const Content::IItemRentable* rentable = def->GetRentable();
    if (!rentable)
        return 0;
    const Content::Time64 time = rentable->GetRentableTime();
    // The two halves are joined in 64 bits, and the cast has to come before the shift: high 1 and
    // low 0 give 4294967296 ms, which a 32-bit shift could not hold.
    return (uint64_t(time.high) << 32) | time.low;
}

// Below an hour the clock counts down; longer times show their largest unit.
const char16_t* TtItemFormatRemaining(uint32_t seconds) {
    constexpr uint32_t HOUR = 3600;
    // 3599 seconds still run as a clock, while 3600 are shown as a span.
    return seconds < HOUR ? ConstTimeFormatClock(seconds) : ConstTimeFormatSpanAlt(seconds);
}

// The assert does not replace a test: null is still returned, and BuildEquipmentBody stops on it.
CharClient::CInventory* TtItemInventory(const CharClient::CCharacter& character) {
    CharClient::CInventory* inventory = character.GetInventory();
    ASSERTMSG(inventory, "inventory != NULL");
    return inventory;
}

}  // namespace

// Maps both weapon sets, normal and PvP, to a hand. Any other slot has no hand, and CreateHeader
// then keeps the plain header.
uint32_t ItemToolTipHandOfSlot(uint32_t equipSlot) {
    switch (equipSlot) {
    case CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY:
    case CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_PRIMARY:
    case CHAR_EQUIP_SLOT_PVP_WEAPON_TERRESTRIAL_A_PRIMARY:
    case CHAR_EQUIP_SLOT_PVP_WEAPON_TERRESTRIAL_B_PRIMARY:
        return ITEM_TOOL_TIP_HAND_MAIN;
    case CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_SECONDARY:
    case CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_SECONDARY:
    case CHAR_EQUIP_SLOT_PVP_WEAPON_TERRESTRIAL_A_SECONDARY:
    case CHAR_EQUIP_SLOT_PVP_WEAPON_TERRESTRIAL_B_SECONDARY:
        return ITEM_TOOL_TIP_HAND_OFF;
    default:
        return ITEM_TOOL_TIP_HAND_NONE;
    }
}

uint32_t ItemToolTipItemSecondsLeft(uint32_t remainingMs) {
    // Rounds down, so 1999 ms show as 1 second and the last 999 ms give 0, which UpdateTimeLeft
    // shows as expired.
    return remainingMs / 1000;
}

uint32_t ItemToolTipDefSeconds(uint64_t durationMs) {
    // Rounds to the nearest second, 1499 ms to 1 and 1500 ms to 2. The cap comes before the cast,
    // which would otherwise wrap a very long duration to a short one.
    return uint32_t(std::min<uint64_t>((durationMs + 500) / 1000, UINT32_MAX));
}

// ---------------------------------------------------------------------------
// The tool tip.

CItemToolTipFrame::~CItemToolTipFrame() {
    // The item keeps a pointer to this object once OnCreate has added it, so it must be taken back
    // before the object goes.
    Unsubscribe();
}

// The order matters. ReadItem needs the item and definition, the header needs the flags, and
// Rebuild needs what ReadItem found. On each early exit m_item is or becomes null, because
// Unsubscribe takes an item that is set for one that was subscribed to.
void CItemToolTipFrame::OnCreate(const ItemToolTipData* data) {
    ASSERTMSG(data, "msg.createParam");
    if (!data)
        return;
    ASSERTMSG(data->item || data->itemDef, "createParams->item != NULL || createParams->itemDef != NULL");
    m_item = data->item;
    // A live item's own definition and skin win over those in the parameters, which serve when
    // there is no item.
    m_itemDef = m_item ? m_item->GetDef() : data->itemDef;
    ASSERTMSG(m_itemDef, "m_itemDef != NULL");
    if (!m_itemDef) {
        m_item = nullptr;
        return;
    }
    m_skinDef = m_item ? m_item->GetSkinDef() : data->skinDef;
    m_compareList = data->compareList;
    m_customName = data->customName;
    m_extraText = data->extraText;
    if (data->flags & ITEM_TOOL_TIP_FLAG_CURRENTLY_EQUIPPED)
        m_flags |= ITEM_TOOL_TIP_STATE_EQUIPPED;
    // A miniature is shown as with hidden details whatever the caller asked: its body ends after
    // the name line, and the time-left and bound texts stay away.
    if ((data->flags & ITEM_TOOL_TIP_FLAG_HIDE_DETAILS) || m_itemDef->GetItemType() == Content::ITEM_TYPE_MINIPET)
        m_flags |= ITEM_TOOL_TIP_STATE_HIDE_DETAILS;
    if (data->flags & ITEM_TOOL_TIP_FLAG_HIDE_ICON)
        m_flags |= ITEM_TOOL_TIP_STATE_HIDE_ICON;
    // Set before ReadItem, which replaces it with the real quantity when the item is a stack.
    m_count = data->count;
    ReadItem();
    FrameEnableMouse(ThisFrame(), 0);
    const CharClient::CCharacter* character = TtItemControlledCharacter();
    if (!character) {
        // Every line is the controlled character's: the tool tip stays empty.
        LogMsg(LOG_SEVERITY_ERROR, "Item tool tip: no controlled character with core stats, item %u shows nothing",
               m_itemDef->GetDataId());
        // Not subscribed yet, so the item must be forgotten here. With no name child the sized,
        // size and paint handlers return early.
        m_item = nullptr;
        return;
    }
    if (m_flags & ITEM_TOOL_TIP_STATE_EQUIPPED)
        CreateHeader(*character);
    UpdateValue();
    CreateBindRule();
    if (m_itemDef->GetItemType() == Content::ITEM_TYPE_CRAFTING_MATERIAL) {
        // The flag and the child belong together: UpdateCrafting asserts that the child exists
        // once the flag is set. Both must be ready before Rebuild, which fills the text.
        m_flags |= ITEM_TOOL_TIP_STATE_CRAFTING;
        TtItemCreateText(ThisFrame(), ITEM_TOOL_TIP_CHILD_CRAFTING, nullptr, TT_ITEM_DEFAULT_STYLE);
    }
    Rebuild();
    // Subscribed last, when the fields and children that OnItemEvent works on are in place.
    if (m_item)
        m_item->AddNotify(this);
}

void CItemToolTipFrame::ReadItem() {
    if (!m_item) {
        // A bare definition shows the upgrade its record comes with, and the count stays the
        // caller's.
        m_crestItemDef = TtItemDefaultCrest(m_itemDef);
        return;
    }
    if (const ItemClient::IItemStackable* stack = m_item->GetItemStackable())
        m_count = stack->GetQuantity();
    const ItemClient::IItemUpgradeable* upgradeable = m_item->GetItemUpgradeable();
    // An empty slot on a live item stays null and is not replaced by the definition's default
    // upgrade, so AddSetBonusLines can show the slot as empty.
    m_crestItemDef = upgradeable ? upgradeable->GetUpgrade() : nullptr;
}

void CItemToolTipFrame::CreateHeader(const CharClient::CCharacter& character) {
    // The header speaks of an equipped item, so it expects a live one in an equipment slot. If
    // that does not hold, the code below still goes on with the plain header.
    ASSERTMSG(m_item, "m_item");
    const char16_t* header = TextGetCoded(ITEM_TOOL_TIP_TEXT_EQUIPPED);
    const bool equipped = m_item && m_item->GetLocationType() == ConstItem::LOCATION_EQUIPMENT;
    ASSERTMSG(!m_item || equipped, "m_item->GetLocationType() == ConstItem::LOCATION_EQUIPMENT");
    if (equipped && m_itemDef->GetItemType() == Content::ITEM_TYPE_WEAPON) {
        ItemClient::ItemInventoryLocation location = {};
        m_item->GetEquipmentLocation(&location);
        const uint32_t hand = ItemToolTipHandOfSlot(location.slot);
        const char16_t* handText = hand == ITEM_TOOL_TIP_HAND_MAIN  ? TextGetCoded(ITEM_TOOL_TIP_TEXT_MAIN_HAND)
                                   : hand == ITEM_TOOL_TIP_HAND_OFF ? TextGetCoded(ITEM_TOOL_TIP_TEXT_OFF_HAND)
                                                                    : nullptr;
        const char16_t* name = UiCharacterCodedName(character);
        // The longer header needs both the hand and the character's name; with either missing the
        // plain one stands, so no format gets an empty segment.
        if (TtItemHasText(handText) && TtItemHasText(name))
            header = TextFormat(ITEM_TOOL_TIP_TEXT_EQUIPPED_HAND, TEXT_PARAM_SEGMENT1, name, TT_ITEM_SEGMENT2,
                                handText, TEXT_PARAM_END);
    }
    const uint32_t text =
        TtItemCreateText(ThisFrame(), ITEM_TOOL_TIP_CHILD_HEADER, header, ITEM_TOOL_TIP_HEADER_STYLE);
    if (!text)
        return;
    ICtlText* control = CtlInstanceFromFrame<ICtlText>(text);
    control->SetTextColor(ITEM_TOOL_TIP_HEADER_COLOR);
    control->SetTextFlags(TT_ITEM_HEADER_FLAGS);
}

void CItemToolTipFrame::UpdateValue() {
    const bool timesEight = FrameTestStyles(ThisFrame(), ITEM_TOOL_TIP_STYLE_VALUE_X8) != 0;
    const uint64_t value = ItemToolTipValue(m_itemDef, m_count, timesEight);
    uint32_t meter = GetChildFrame(ITEM_TOOL_TIP_CHILD_VALUE);
    // Also runs after item events, when a changed count can change the value. At 0 the meter is
    // removed rather than showing a zero amount, and it is created again when a value returns.
    if (!value) {
        if (meter)
            FrameDestroy(meter);
        return;
    }
    if (!meter)
        meter = FrameCreate(ThisFrame(), MONEY_METER_STYLE_FIT, ITEM_TOOL_TIP_CHILD_VALUE, MoneyMeterProc, nullptr);
    if (!meter)
        return;
    // The value has 64 bits and the meter takes 32, so it is clamped and not just cut off.
    uint32_t amount = MoneyClampAmount(value);
    FrameSendMsg(meter, MONEY_METER_MSG_SET_AMOUNT, &amount, nullptr);
}

void CItemToolTipFrame::CreateBindRule() {
    uint32_t textId = 0;
    // An item that cannot be traded reads as account bound for bind state 1 and as soulbound for
    // any other state. One that can still be traded gets the bind-on-equip text if it will bind,
    // or no line.
    if (m_item && !m_item->IsTradable())
        textId = m_item->GetBindState() == 1 ? ITEM_TOOL_TIP_TEXT_ACCOUNT_BOUND : ITEM_TOOL_TIP_TEXT_SOULBOUND;
    else if (m_item ? m_item->WillSoulbind() : ItemDefSoulbindsOnUse(m_itemDef))
        textId = ITEM_TOOL_TIP_TEXT_BIND_ON_EQUIP;
    if (textId)
        TtItemCreateText(ThisFrame(), ITEM_TOOL_TIP_CHILD_BIND_RULE, TextGetCoded(textId), TT_ITEM_DEFAULT_STYLE);
}

// Replaces the body lines, whose codes run without a gap from ITEM_TOOL_TIP_CHILD_LINES, so the
// count alone is enough to find the old ones. The name, time-left, bound and crafting texts have
// fixed codes and are updated in place.
void CItemToolTipFrame::Rebuild() {
    const uint32_t self = ThisFrame();
    for (uint32_t i = 0; i < m_childTextFramesCount; ++i) {
        const uint32_t line = GetChildFrame(ITEM_TOOL_TIP_CHILD_LINES + i);
        ASSERTMSG(line, "frameId != 0");
        if (line)
            FrameDestroy(line);
    }
    // Must be 0 before the body is built, since AddLine takes the next code from it: three lines
    // get the codes LINES + 0 to LINES + 2.
    m_childTextFramesCount = 0;
    const CharClient::CCharacter* character = TtItemControlledCharacter();
    if (!character || !m_itemDef)
        return;
    if (TtItemIsEquipment(m_itemDef->GetItemType()))
        BuildEquipmentBody(*character);
    else
        BuildPlainBody(*character);
    UpdateTimeLeft();
    UpdateBound();
    UpdateCrafting(*character);
    // The keys are read as part of the rebuild, and the line goes last so that it stands below the
    // rest of the body.
    if (FrameIsKeyDown(TT_ITEM_DEVELOPER_KEYS[0]) && FrameIsKeyDown(TT_ITEM_DEVELOPER_KEYS[1]))
        AddDeveloperLine();
    // Needed even when no line was created: a rebuild may merely have removed lines or changed
    // texts in place, and the tool tip's size must follow.
    FrameInvalidateNativeSize(self);
}

// The name is kept and changed in place, because its presence is what tells the layout, size and
// paint handlers that the tool tip was built. The fitted upgrade goes in as the prefix, and a
// custom name overrides the literal.
void CItemToolTipFrame::BuildNameLine() {
    IsTextNameOptions options;
    options.prefixDef = m_crestItemDef;
    options.count = m_count;
    options.overrideLiteral = m_customName;
    const char16_t* name = IsTextEncodeItemNameFull(m_itemDef, m_skinDef, options);
    if (const uint32_t text = GetChildFrame(ITEM_TOOL_TIP_CHILD_NAME))
        CtlTextSetCodedText(text, name);
    else
        TtItemCreateText(ThisFrame(), ITEM_TOOL_TIP_CHILD_NAME, name, ITEM_TOOL_TIP_NAME_STYLE);
}

void CItemToolTipFrame::BuildPlainBody(const CharClient::CCharacter& character) {
    BuildNameLine();
    if (m_flags & ITEM_TOOL_TIP_STATE_HIDE_DETAILS)
        return;
    if (m_itemDef->GetItemType() == Content::ITEM_TYPE_UPGRADE_COMPONENT) {
        // The item is itself the upgrade, so false leaves out the row that would name it a second
        // time.
        AddUpgradeLines(false);
        AddSetBonusLines(character, false);
    }
    const CTtItemCharacter texts(*character.GetCoreStats());
    // The extra text travels inside this one encoded text; equipment adds it as a line of its own
    // in AddDescription.
    AddLine(IsTextEncodeItemTooltip(m_itemDef, m_skinDef, m_crestItemDef, texts, false, nullptr, m_extraText));
}

void CItemToolTipFrame::BuildEquipmentBody(const CharClient::CCharacter& character) {
    // Without an inventory the body stops before the name line, so a first build leaves a tool tip
    // that takes no space.
    if (!TtItemInventory(character))
        return;
    const CTtItemCharacter texts(*character.GetCoreStats());
    const uint32_t restrictions = texts.GetEquipRestrictions(m_itemDef);
    // A level that is too low still allows comparison, while a restriction such as the wrong
    // profession turns it off even with a filled list. At most the first two entries of the list
    // are used.
    const bool compare = !(restrictions & TT_ITEM_NO_COMPARE_RESTRICTIONS) && m_compareList.Count() > 0;
    const Content::IItemDef* first = m_compareList.Count() > 0 ? m_compareList[0] : nullptr;
    const Content::IItemDef* second = m_compareList.Count() > 1 ? m_compareList[1] : nullptr;
    BuildNameLine();
    if (m_flags & ITEM_TOOL_TIP_STATE_HIDE_DETAILS)
        return;
    const uint32_t type = m_itemDef->GetItemType();
    const uint32_t level = texts.GetLevel();
    if (type == Content::ITEM_TYPE_WEAPON) {
        IsTextStrengthOptions strength;
        strength.level = level;
        // Strength is compared with the first entry alone and only if that is a weapon, because a
        // strength range of another item type would mean nothing here.
        if (compare && first && first->GetItemType() == Content::ITEM_TYPE_WEAPON) {
            const ItemStrength range = ItemDefGetWeaponStrength(first, level, false);
            strength.compareFlag = true;
            strength.compareMin = range.min;
            strength.compareMax = range.max;
        }
        AddLine(IsTextEncodeWeaponStrength(m_skinDef, m_itemDef, strength));
    }
    // Armour gets its defence line in any case, a weapon only when it has a defence at this level.
    if (type == Content::ITEM_TYPE_ARMOR || (type == Content::ITEM_TYPE_WEAPON && ItemDefGetDefense(m_itemDef, level)))
        AddLine(IsTextEncodeDefense(m_itemDef, level, compare, first));
    uint32_t values[IS_TEXT_ATTRIBUTES] = {};
    uint32_t compared[IS_TEXT_ATTRIBUTES] = {};
    ItemDefAddAttributes(m_itemDef, m_crestItemDef, values, IS_TEXT_ATTRIBUTES);
    // The attributes of both compared items are added up before the comparison: if they give 50
    // and 30 of one attribute, this item's value is held against 80. They go in without an
    // upgrade, while this item's own values include the one fitted.
    for (const Content::IItemDef* entry : {first, second}) {
        if (entry)
            ItemDefAddAttributes(entry, nullptr, compared, IS_TEXT_ATTRIBUTES);
    }
    for (uint32_t attribute = 0; attribute < IS_TEXT_ATTRIBUTES; ++attribute) {
        // The item's own values choose the lines; an attribute that only the compared items have
        // is not listed.
        if (values[attribute])
            AddLine(IsTextEncodeStat(attribute, values[attribute], compare, compared[attribute]));
    }
    AddUpgradeLines(true);
    AddSetBonusLines(character, true);
    AddLine(TextGetCoded(ITEM_TOOL_TIP_TEXT_SPACER));
    // Here any restriction counts, the level's included, unlike in the comparison above.
    AddLine(IsTextEncodeTypeLine(m_itemDef, m_skinDef, restrictions != 0, texts));
    AddLine(IsTextEncodeRequirements(m_itemDef, texts));
    AddDescription();
}

void CItemToolTipFrame::AddDescription() {
    // The extra text takes the place of the description instead of joining it. It is a plain
    // string and has to be wrapped first.
    if (m_extraText) {
        AddLine(TtItemRaw(m_extraText));
        return;
    }
    // A skin replaces the description only when it has one; otherwise the item's own is shown.
    const Content::IItemDef* described = m_skinDef && m_skinDef->GetTextDescription() ? m_skinDef : m_itemDef;
    AddLine(TtItemText(described->GetTextDescription()));
}

void CItemToolTipFrame::AddUpgradeLines(bool equipment) {
    const bool isUpgrade = m_itemDef->GetItemType() == Content::ITEM_TYPE_UPGRADE_COMPONENT;
    // An upgrade component is described as its own crest, so the lines below serve both it and an
    // item it is fitted to. For it the built-in upgrade is skipped.
    const Content::IItemDef* crest = isUpgrade ? m_itemDef : m_crestItemDef;
    if (!isUpgrade)
        AddLine(TtItemUpgradeEffect(TtItemBuiltInUpgrade(m_item, m_itemDef)));
    const Content::IItemUpgradeComponent* component = crest ? crest->GetItemUpgradeComponent() : nullptr;
    const char16_t* effect = TtItemUpgradeEffect(component ? component->GetUpgrade() : nullptr);
    // Without an effect neither spacer nor row is added. AddSetBonusLines brings its own for a
    // crest with tiers and for an empty slot.
    if (!effect)
        return;
    AddLine(TextGetCoded(ITEM_TOOL_TIP_TEXT_SPACER));
    if (equipment)
        AddUpgradeRow(crest);
    AddLine(TtItemColored(TtItemUpgradeColor(), effect));
}

void CItemToolTipFrame::AddSetBonusLines(const CharClient::CCharacter& character, bool equipment) {
    const bool isUpgrade = m_itemDef->GetItemType() == Content::ITEM_TYPE_UPGRADE_COMPONENT;
    const Content::IItemDef* crest = isUpgrade ? m_itemDef : m_crestItemDef;
    // No crest means an empty slot, which is shown only for types that can hold an upgrade. A
    // crest without tiers gets no lines at all further down.
    if (!crest) {
        if (TtItemHasUpgradeSlot(m_itemDef)) {
            AddLine(TextGetCoded(ITEM_TOOL_TIP_TEXT_SPACER));
            AddUpgradeRow(nullptr);
        }
        return;
    }
    ASSERTMSG(crest->GetItemType() == Content::ITEM_TYPE_UPGRADE_COMPONENT,
              "crestItemDef->GetItemType() == Content::ITEM_TYPE_UPGRADE_COMPONENT");
    const Content::IItemCrestDef* bonuses = TtItemCrestBonuses(crest);
    const CharClient::CInventory* inventory = character.GetInventory();
    if (!bonuses)
        return;
    AddLine(TextGetCoded(ITEM_TOOL_TIP_TEXT_SPACER));
    if (equipment)
        AddUpgradeRow(crest);
    for (uint32_t i = 0; i < bonuses->GetTierCount(); ++i) {
        const Content::IItemCrestTier* tier = bonuses->GetTier(i);
        const char16_t* bonus = tier ? TtItemText(tier->GetTextToolTip()) : nullptr;
        // A tier without text is skipped but keeps its index, which the active test below depends
        // on. The line numbers stay free of gaps, as AddLine counts what it creates.
        if (!TtItemHasText(bonus))
            continue;
        // Tiers count from 0 and the test asks for a count above the index, so the third tier, i =
        // 2, becomes active with 3.
        const bool active = inventory && inventory->IsCrestCountAbove(bonuses, i);
        AddLine(TextFormat(ITEM_TOOL_TIP_TEXT_SET_BONUS, TEXT_PARAM_SEGMENT1,
                           TtItemColored(IsTextEncodeStateColor(active), bonus), TEXT_PARAM_END));
    }
}

void CItemToolTipFrame::AddDeveloperLine() {
    AddLine(TextGetCoded(ITEM_TOOL_TIP_TEXT_SPACER));
    const char16_t* name = m_itemDef->GetFullName().GetStr();
    char16_t line[160];
    // An item named Axe with the data id 12 gives "Axe [12]"; a null name leaves just the id in
    // its brackets.
    StrPrintf(line, 160, u"%s [%u]", name ? name : u"", m_itemDef->GetDataId());
    AddLine(TtItemRaw(line));
}

// Empty texts and failed creations do not raise the count, so the next line takes the same code.
// Rebuild and the layout walk the codes from 0 to the count and rely on there being no gaps.
uint32_t CItemToolTipFrame::AddLine(const char16_t* codedText) {
    if (!TtItemHasText(codedText))
        return 0;
    const uint32_t code = ITEM_TOOL_TIP_CHILD_LINES + m_childTextFramesCount;
    const uint32_t line = TtItemCreateText(ThisFrame(), code, codedText, ITEM_TOOL_TIP_LINE_STYLE);
    if (line)
        ++m_childTextFramesCount;
    return line;
}

// Rows share the numbering of the text lines and are removed with them. A null definition is valid
// and makes the row of an empty slot. The const_cast is there because the create parameter is a
// plain void pointer.
uint32_t CItemToolTipFrame::AddUpgradeRow(const Content::IItemDef* upgradeDef) {
    const uint32_t code = ITEM_TOOL_TIP_CHILD_LINES + m_childTextFramesCount;
    const uint32_t row = FrameCreate(ThisFrame(), TT_ITEM_TEXT_STYLE, code, ItemUpgradeRowFrameProc,
                                     const_cast<Content::IItemDef*>(upgradeDef));
    if (row)
        ++m_childTextFramesCount;
    return row;
}

void CItemToolTipFrame::UpdateTimeLeft() {
    const uint32_t self = ThisFrame();
    const uint64_t duration = TtItemDuration(m_itemDef);
    // Called from Rebuild and again on each advance message while listening. With nothing to
    // count, the shown seconds go back to UINT32_MAX so that a later duration is not taken for one
    // already shown.
    if ((m_flags & ITEM_TOOL_TIP_STATE_HIDE_DETAILS) || !duration) {
        ListenAdvance(false);
        TtItemDestroyChild(self, ITEM_TOOL_TIP_CHILD_TIME_LEFT);
        m_secondsShown = UINT32_MAX;
        return;
    }
    // A live item gives what its timer has left. A definition has no timer, so its full duration
    // stands still and the test below ends each later call early.
    const uint32_t seconds =
        m_item ? ItemToolTipItemSecondsLeft(m_item->GetTimerRemaining()) : ItemToolTipDefSeconds(duration);
    // Each frame asks; the text changes once a second.
    if (seconds == m_secondsShown && GetChildFrame(ITEM_TOOL_TIP_CHILD_TIME_LEFT))
        return;
    m_secondsShown = seconds;
    if (seconds) {
        ListenAdvance(true);
        TtItemShowText(self, ITEM_TOOL_TIP_CHILD_TIME_LEFT,
                       TextFormat(ITEM_TOOL_TIP_TEXT_TIME_LEFT, TEXT_PARAM_SEGMENT1, TtItemFormatRemaining(seconds),
                                  TEXT_PARAM_END),
                       0);
        return;
    }
    // Zero is final for the timer, so the advance messages stop; a later rebuild asks again and
    // would listen once more if time had been added.
    ListenAdvance(false);
    TtItemShowText(self, ITEM_TOOL_TIP_CHILD_TIME_LEFT, TextGetCoded(ITEM_TOOL_TIP_TEXT_EXPIRED),
                   ITEM_TOOL_TIP_WARNING_COLOR);
}

void CItemToolTipFrame::UpdateBound() {
    const uint32_t self = ThisFrame();
    // A bare definition or hidden details count as state 0, which removes the text. State 2 warns
    // in colour that the item is bound to an owner, state 1 uses the bound colour.
    const uint32_t binding = m_item && !(m_flags & ITEM_TOOL_TIP_STATE_HIDE_DETAILS) ? m_item->GetBindState() : 0;
    if (binding == 2)
        TtItemShowText(self, ITEM_TOOL_TIP_CHILD_BOUND, TextGetCoded(ITEM_TOOL_TIP_TEXT_BOUND_OWNER),
                       ITEM_TOOL_TIP_WARNING_COLOR);
    else if (binding == 1)
        TtItemShowText(self, ITEM_TOOL_TIP_CHILD_BOUND, TextGetCoded(ITEM_TOOL_TIP_TEXT_BOUND),
                       ITEM_TOOL_TIP_BOUND_COLOR);
    else
        TtItemDestroyChild(self, ITEM_TOOL_TIP_CHILD_BOUND);
}

void CItemToolTipFrame::UpdateCrafting(const CharClient::CCharacter& character) {
    if (!(m_flags & ITEM_TOOL_TIP_STATE_CRAFTING) || (m_flags & ITEM_TOOL_TIP_STATE_HIDE_DETAILS))
        return;
    const uint32_t text = GetChildFrame(ITEM_TOOL_TIP_CHILD_CRAFTING);
    ASSERTMSG(text, "frameId");
    if (!text)
        return;
    const CTtItemCharacter texts(*character.GetCoreStats());
    const char16_t* line = IsTextEncodeCraftingMaterials(m_itemDef, &texts, true);
    // A null line must still be written, as the text may hold the line of an earlier rebuild.
    CtlTextSetCodedText(text, line ? line : TT_ITEM_NO_TEXT);
}

void CItemToolTipFrame::ListenAdvance(bool listen) {
    // UpdateTimeLeft asks for this at each change of the seconds, so repeated requests must not
    // register the message twice or unregister it twice.
    if (listen == m_advancing)
        return;
    m_advancing = listen;
    if (listen)
        FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    else
        FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

void CItemToolTipFrame::Unsubscribe() {
    if (m_item)
        m_item->RemoveNotify(this);
    m_item = nullptr;
    // Called by the destructor, when the frame itself may already be gone, so its id is tested
    // first. ListenAdvance does not do that, which is why it is not used here.
    if (m_advancing && FrameIsValid(ThisFrame()))
        FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    m_advancing = false;
}

void CItemToolTipFrame::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) {
    if (m_itemDef)
        UpdateTimeLeft();
}

void CItemToolTipFrame::OnItemEvent(ItemClient::IItem* item) {
    ASSERTMSG(item == m_item, "item == m_item");
    // After OnItemDestroyed there is no item, and a late event must not reach ReadItem, which
    // would take the missing item for a bare definition.
    if (item != m_item || !m_item)
        return;
    // Comes first: the value depends on the count, and the name and upgrade lines depend on the
    // crest read here.
    ReadItem();
    if (TtItemControlledCharacter())
        UpdateValue();
    Rebuild();
}

void CItemToolTipFrame::OnItemStateChanged(ItemClient::IItem* item) {
    OnItemEvent(item);
}

void CItemToolTipFrame::OnItemQuantityChanged(ItemClient::IItem* item, uint32_t) {
    OnItemEvent(item);
}

void CItemToolTipFrame::OnItemUpgradeChanged(ItemClient::IItem* item, uint32_t, uint32_t) {
    OnItemEvent(item);
}

void CItemToolTipFrame::OnItemUsesChanged(ItemClient::IItem* item, uint32_t) {
    OnItemEvent(item);
}

void CItemToolTipFrame::OnItemDestroyed(ItemClient::IItem* item) {
    ASSERTMSG(item == m_item, "item == m_item");
    if (item != m_item || !m_item)
        return;
    // The pointer has to go now, or Unsubscribe would later call into a destroyed item. The
    // children are left as they are, so the tool tip stays readable.
    m_item->RemoveNotify(this);
    m_item = nullptr;
}

void CItemToolTipFrame::OnControlMsg(const FrameMsgHdr& hdr, void*, void* out) {
    if (hdr.msgId != ITEM_TOOL_TIP_MSG_HEADER_HEIGHT) {
        ASSERT_SWITCH_DEFAULT(hdr.msgId);
        return;
    }
    ASSERTMSG(out, "out");
    if (!out)
        return;
    // A tool tip without a header answers 0 instead of leaving the caller's float unset.
    const uint32_t header = GetChildFrame(ITEM_TOOL_TIP_CHILD_HEADER);
    *static_cast<float*>(out) = header ? FrameGetNativeSize(header).y : 0;
}

// ---------------------------------------------------------------------------
// Layout.

void CItemToolTipFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const uint32_t name = GetChildFrame(ITEM_TOOL_TIP_CHILD_NAME);
    // Cleared first, so that an early return does not leave an icon rectangle from an earlier
    // size.
    m_iconRect = {};
    // Without the controlled character nothing was built: nothing to place.
    if (!name)
        return;
    const auto* msg = static_cast<const FrameSizedMsg*>(param);
    FrameRect margins = {msg->x0, msg->y0, msg->x1, msg->y1};
    auto stack = [&](uint32_t code) {
        if (const uint32_t child = GetChildFrame(code))
            FrameSetMargins(child, TT_ITEM_STACK_PLACE, &margins, nullptr);
    };
    // From here the children are stacked upwards, so the code runs opposite to the reading order:
    // the footer is lowest, then the value, and the header is placed last at the top. y grows
    // upwards, and margins.y0 is the bottom of the space still free.
    stack(ITEM_TOOL_TIP_CHILD_FOOTER);
    stack(ITEM_TOOL_TIP_CHILD_VALUE);
    if (GetChildFrame(ITEM_TOOL_TIP_CHILD_CRAFTING)) {
        stack(ITEM_TOOL_TIP_CHILD_CRAFTING);
        // Raises the free space's bottom, leaving a gap above the crafting text. The size request
        // adds the same gap, and the two must agree or the stack would not fit.
        FrameMarginsInset(FRAME_MARGINS_PLACE_BOTTOM, &margins, ITEM_TOOL_TIP_CRAFTING_GAP);
    }
    for (const uint32_t code : {ITEM_TOOL_TIP_CHILD_TIME_LEFT, ITEM_TOOL_TIP_CHILD_BOUND, ITEM_TOOL_TIP_CHILD_BIND_RULE})
        stack(code);
    // Backwards, because the last line lies lowest and must take its place first.
    for (uint32_t i = m_childTextFramesCount; i > 0; --i)
        stack(ITEM_TOOL_TIP_CHILD_LINES + i - 1);
    const bool icon = !(m_flags & ITEM_TOOL_TIP_STATE_HIDE_ICON);
    const float left = margins.x0;
    if (icon)
        margins.x0 += ITEM_TOOL_TIP_ICON_SIZE + ITEM_TOOL_TIP_ICON_GAP;
    // The name wraps in what the icon leaves. The width is held at 1 or more, so a tool tip
    // narrower than the icon does not ask for a zero or negative one.
    const Vec2 size = FrameGetNativeSizeFit(name, {std::max(margins.x1 - margins.x0, 1.0f), 0});
    // Icon and name share one band as high as the taller of them, and the shorter is centred. With
    // an icon of 40 and a name 24 high, the name would sit (40 - 24) / 2 = 8 above the band's
    // bottom.
    const float band = icon ? std::max(size.y, ITEM_TOOL_TIP_ICON_SIZE) : size.y;
    FrameSetPosAndSize(name, {margins.x0, margins.y0 + (band - size.y) / 2}, size);
    if (icon) {
        const float iconY = margins.y0 + (band - ITEM_TOOL_TIP_ICON_SIZE) / 2;
        m_iconRect = {left, iconY, left + ITEM_TOOL_TIP_ICON_SIZE, iconY + ITEM_TOOL_TIP_ICON_SIZE};
    }
    margins.y0 += band;
    // The header above the band starts at the left edge again, not beside the icon.
    margins.x0 = left;
    stack(ITEM_TOOL_TIP_CHILD_HEADER);
    // The icon is painted by this frame and not by a child, so moving its rectangle needs a
    // repaint.
    FrameInvalidate(ThisFrame());
}

// Must count the same children and gaps as the sized handler places. Without a name the answer is
// left untouched, as nothing was built.
void CItemToolTipFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t name = GetChildFrame(ITEM_TOOL_TIP_CHILD_NAME);
    if (!name)
        return;
    const float maxWidth = msg->maxWidth;
    const bool icon = !(m_flags & ITEM_TOOL_TIP_STATE_HIDE_ICON);
    const float iconWidth = icon ? ITEM_TOOL_TIP_ICON_SIZE + ITEM_TOOL_TIP_ICON_GAP : 0;
    Vec2 total = {};
    // The children lie above one another, so the width is the widest child's and the heights add
    // up. A missing child adds nothing.
    auto measure = [&](uint32_t code, float width) {
        const uint32_t child = GetChildFrame(code);
        const Vec2 size = child ? FrameGetNativeSizeFit(child, {width, 0}) : Vec2{};
        total.x = std::max(total.x, size.x);
        total.y += size.y;
        return size;
    };
    const Vec2 nameSize = FrameGetNativeSizeFit(name, {std::max(maxWidth - iconWidth, 1.0f), 0});
    // The name and the icon stand side by side, so here the widths add up and the taller one gives
    // the height, the reverse of measure.
    total.x = iconWidth + nameSize.x;
    total.y = icon ? std::max(nameSize.y, ITEM_TOOL_TIP_ICON_SIZE) : nameSize.y;
    for (const uint32_t code : {ITEM_TOOL_TIP_CHILD_HEADER, ITEM_TOOL_TIP_CHILD_VALUE, ITEM_TOOL_TIP_CHILD_BIND_RULE,
                                ITEM_TOOL_TIP_CHILD_BOUND, ITEM_TOOL_TIP_CHILD_TIME_LEFT, ITEM_TOOL_TIP_CHILD_FOOTER})
        measure(code, maxWidth);
    if (GetChildFrame(ITEM_TOOL_TIP_CHILD_CRAFTING)) {
        measure(ITEM_TOOL_TIP_CHILD_CRAFTING, maxWidth);
        total.y += ITEM_TOOL_TIP_CRAFTING_GAP;
    }
    // Started again at each request, so that it holds the widest of the present body lines and not
    // one from before a rebuild.
    m_lineWidth = 0;
    for (uint32_t i = 0; i < m_childTextFramesCount; ++i)
        m_lineWidth = std::max(m_lineWidth, measure(ITEM_TOOL_TIP_CHILD_LINES + i, maxWidth).x);
    msg->answer[0] = total.x;
    msg->answer[1] = total.y;
}

void CItemToolTipFrame::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    if ((m_flags & ITEM_TOOL_TIP_STATE_HIDE_ICON) || !GetChildFrame(ITEM_TOOL_TIP_CHILD_NAME) || !m_itemDef)
        return;
    const auto* msg = static_cast<const FramePaintMsg*>(param);
    // The icon's rectangle was stored relative to this frame and is moved by the origin that the
    // paint message gives.
    const FrameRect icon = {msg->x0 + m_iconRect.x0, msg->y0 + m_iconRect.y0, msg->x0 + m_iconRect.x1,
                            msg->y0 + m_iconRect.y1};
    const uint32_t self = ThisFrame();
    // Only the frame's part of the art, over the icon.
    FrameContentParams frameParams;
    frameParams.Init();
    frameParams.SetTextureRectAll(UiRectRelativeUv({0, 0, TT_ITEM_ICON_FRAME_ART_SIZE.x, TT_ITEM_ICON_FRAME_ART_SIZE.y},
                                                   TT_ITEM_ICON_FRAME_SUB_RECT));
    UiArtDrawQuad(self, ITEM_TOOL_TIP_ICON_FRAME_ART, TT_ITEM_ICON_SHADER, TT_ITEM_ICON_FRAME_ART_SIZE, frameParams,
                  icon, TT_ITEM_LAYER_ICON_FRAME);
    FrameContentParams params;
    params.Init();
    // A skin's icon replaces the item's. If its file name is empty, only the icon frame is drawn,
    // without going back to the item's own icon.
    const Content::IItemDef* iconDef = m_skinDef ? m_skinDef : m_itemDef;
    const char16_t* file = iconDef->GetFileIcon().GetStr();
    if (file && *file)
        UiArtDrawNamedQuad(self, file, TT_ITEM_ICON_SHADER, {ITEM_TOOL_TIP_ICON_SIZE, ITEM_TOOL_TIP_ICON_SIZE},
                           params, icon, TT_ITEM_LAYER_ICON);
}

// ---------------------------------------------------------------------------
// The upgrade row.

void CItemUpgradeRow::OnCreate(const Content::IItemDef* upgradeDef) {
    ASSERTMSG(!upgradeDef || upgradeDef->GetItemType() == Content::ITEM_TYPE_UPGRADE_COMPONENT,
              "upgradeDef->GetItemType() == Content::ITEM_TYPE_UPGRADE_COMPONENT");
    // A definition of another type raises the assert and is then treated as null, so the row shows
    // an empty slot.
    m_upgradeDef = upgradeDef && upgradeDef->GetItemType() == Content::ITEM_TYPE_UPGRADE_COMPONENT ? upgradeDef
                                                                                                    : nullptr;
    const uint32_t self = ThisFrame();
    if (const uint32_t image = FrameCreate(self, 0, TT_ITEM_ROW_CHILD_ICON, SimpleImageFrameProc, nullptr)) {
        const float art[2] = {TT_ITEM_ROW_ART, TT_ITEM_ROW_ART};
        const char16_t* file = m_upgradeDef ? m_upgradeDef->GetFileIcon().GetStr() : nullptr;
        // Declared outside the call because Get hands out a pointer that has to stay valid until
        // the image has taken it.
        const CUiArtName empty(ITEM_TOOL_TIP_EMPTY_UPGRADE_ART);
        CtlInstanceFromFrame<ISimpleImageFrame>(image)->SetImageFull(file && *file ? file : empty.Get(), art);
    }
    // The text is made once. A change of the upgrade or of its count reaches the screen when
    // Rebuild replaces the whole row.
    TtItemCreateText(self, TT_ITEM_ROW_CHILD_TEXT, ItemUpgradeRowText(m_upgradeDef), ITEM_TOOL_TIP_LINE_STYLE);
}

void CItemUpgradeRow::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameSizedMsg*>(param);
    // Icon and text are both centred on the row's middle: in a row from 0 to 24 the 16 high icon
    // runs from 4 to 20, and a text of several lines extends evenly up and down.
    const float middle = (msg->y0 + msg->y1) / 2;
    if (const uint32_t image = GetChildFrame(TT_ITEM_ROW_CHILD_ICON))
        FrameSetPosAndSize(image, {msg->x0, middle - TT_ITEM_ROW_ICON / 2}, {TT_ITEM_ROW_ICON, TT_ITEM_ROW_ICON});
    if (const uint32_t text = GetChildFrame(TT_ITEM_ROW_CHILD_TEXT)) {
        const float left = msg->x0 + TT_ITEM_ROW_ICON + TT_ITEM_ROW_GAP;
        const float width = std::max(msg->x1 - left, 1.0f);
        const Vec2 size = FrameGetNativeSizeFit(text, {width, 0});
        FrameSetPosAndSize(text, {left, middle - size.y / 2}, {width, size.y});
    }
}

void CItemUpgradeRow::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t text = GetChildFrame(TT_ITEM_ROW_CHILD_TEXT);
    // Takes off the same icon and gap as the sized handler, so the text wraps here as it will
    // there.
    const float textMax = std::max(msg->maxWidth - TT_ITEM_ROW_ICON - TT_ITEM_ROW_GAP, 1.0f);
    const Vec2 size = text ? FrameGetNativeSizeFit(text, {textMax, 0}) : Vec2{};
    // A text 80 wide and 12 high asks for 16 + 5 + 80 = 101 by 16, as the icon sets the least
    // height.
    msg->answer[0] = TT_ITEM_ROW_ICON + TT_ITEM_ROW_GAP + size.x;
    msg->answer[1] = std::max(TT_ITEM_ROW_ICON, size.y);
}

const char16_t* ItemUpgradeRowText(const Content::IItemDef* upgradeDef) {
    if (!upgradeDef)
        return TextGetCoded(ITEM_TOOL_TIP_TEXT_EMPTY_UPGRADE);
    const char16_t* name = TtItemColored(TtItemUpgradeColor(), IsTextEncodeItemName(upgradeDef, nullptr, 1));
    const Content::IItemCrestDef* bonuses = TtItemCrestBonuses(upgradeDef);
    const CharClient::CCharacter* character = TtItemControlledCharacter();
    const CharClient::CInventory* inventory = character ? character->GetInventory() : nullptr;
    // The count needs both set bonuses and an inventory to count in; otherwise the coloured name
    // stands alone.
    if (!bonuses || !inventory)
        return name;
    const uint32_t carried = inventory->GetCrestCount(bonuses);
    const uint32_t tiers = bonuses->GetTierCount();
    // Two 32-bit numbers of up to 10 digits, the slash and the terminator need 22 characters, so
    // 32 hold any pair.
    char16_t count[32];
    StrPrintf(count, 32, u"%u/%u", carried, tiers);
    // With 6 tiers, 6/6 stays plain and 7/6 turns red, as the extra piece adds no tier. The count
    // is a plain string, so it goes in as a second literal and not through TtItemColored, which
    // expects coded text.
    const char16_t* countText = carried > tiers ? TextFormat(ITEM_TOOL_TIP_TEXT_COLORED, TEXT_PARAM_LITERAL1,
                                                             TT_ITEM_OVER_COUNT_COLOR, TEXT_PARAM_LITERAL2, count,
                                                             TEXT_PARAM_END)
                                                : TtItemRaw(count);
    const char16_t* row = TextFormat(ITEM_TOOL_TIP_TEXT_UPGRADE_COUNTED, TEXT_PARAM_SEGMENT1, name,
                                     TT_ITEM_SEGMENT2, countText, TEXT_PARAM_END);
    // If the combined format gives no text, the name is still shown.
    return TtItemHasText(row) ? row : name;
}

// ---------------------------------------------------------------------------

void ItemToolTipFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    CItemToolTipFrame::FrameProc(hdr, param, out);
}

void ItemUpgradeRowFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    CItemUpgradeRow::FrameProc(hdr, param, out);
}

}  // namespace Ui::ToolTip
