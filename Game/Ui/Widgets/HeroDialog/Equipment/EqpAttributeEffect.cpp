/*
 * Builds a name text and two figure texts under one frame, and recomputes both figures when the
 * bound core stats, inventory or equipped items report a change that concerns the row. OnCreate
 * binds the sources, subscribes to the equipped items, makes the children and then runs Refresh to
 * fill them. Layout messages measure the children and place them from the right edge inwards. Item
 * subscriptions are reached through the bound inventory, so they have to be dropped before that
 * binding is.
 */
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpAttributeEffect.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliEquipmentStats.h"
#include "Game/Char/ConstChar.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/ToolTip/TtSmall.h"

#include <algorithm>
#include <limits>

namespace Ui::Equipment {

namespace {

constexpr int32_t ATTRIBUTE_EFFECT_TEXT_STYLE = 6;
constexpr float ATTRIBUTE_EFFECT_VALUE_GAP = 4;
constexpr float ATTRIBUTE_EFFECT_NAME_GAP = 10;
constexpr const char* ATTRIBUTE_EFFECT_LISTENER = "Game/Ui/Widgets/HeroDialog/Equipment/EqpAttributeEffect";

// Sums arrive in 64 bits so that a negative total is still visible here: 100 with a term of -150
// is -50 and becomes 0, where a plain cast would give 4294967246. Totals above the 32-bit range
// stop at its maximum.
uint32_t AttributeEffectClamp(int64_t value) {
    return uint32_t(std::clamp<int64_t>(value, 0, std::numeric_limits<uint32_t>::max()));
}

// A missing or hidden child measures 0 by 0, so a hidden adjusted figure takes no width from the
// name. The width is raised to at least 1 because the caller's subtraction can go below zero in a
// narrow row.
Vec2 AttributeEffectChildSize(uint32_t parent, uint32_t childCode, float maxWidth) {
    const uint32_t child = FrameGetChild(parent, childCode);
    return child && FrameIsShown(child) ? FrameGetNativeSizeFit(child, {std::max(maxWidth, 1.0f), 0})
                                        : Vec2{0, 0};
}

}  // namespace

uint32_t EqpAttributeEffectNameText(uint32_t attribute) {
    switch (attribute) {
    case CharClient::CHAR_ATTRIBUTE_POWER: return 49132;
    case CharClient::CHAR_ATTRIBUTE_PRECISION: return 47843;
    case CharClient::CHAR_ATTRIBUTE_TOUGHNESS: return 46379;
    case CharClient::CHAR_ATTRIBUTE_VITALITY: return 47309;
    case CharClient::CHAR_ATTRIBUTE_CRIT_DAMAGE: return 49693;
    case CharClient::CHAR_ATTRIBUTE_HEALING: return 49694;
    case CharClient::CHAR_ATTRIBUTE_CONDITION_DMG: return 49695;
    default: ASSERT_SWITCH_DEFAULT(attribute); return 0;
    }
}

uint32_t EqpAttributeEffectValueTextId(uint32_t attribute) {
    return attribute == CharClient::CHAR_ATTRIBUTE_PRECISION ? uint32_t{ATTRIBUTE_TEXT_PERCENT}
                                                             : uint32_t{ATTRIBUTE_TEXT_VALUE};
}

// The level matters only to Precision and Vitality; the other attributes ignore it. The equipment
// functions take the opposite flag, hence the negated applySidekick.
uint32_t EqpAttributeEffectValue(uint32_t attribute, uint32_t value, uint32_t level,
                                 const CharClient::CCharacter& character, bool applySidekick) {
    switch (attribute) {
    case CharClient::CHAR_ATTRIBUTE_POWER:
        // The equipment strength is a range and only its upper end counts: value 1000 with a
        // maximum of 1100 gives 2100.
        return AttributeEffectClamp(int64_t(value) + CharComputeEquipmentStrength(character, !applySidekick).max);
    case CharClient::CHAR_ATTRIBUTE_PRECISION: return ConstCharGetCriticalChance(value, level);
    case CharClient::CHAR_ATTRIBUTE_TOUGHNESS:
        return AttributeEffectClamp(int64_t(value) + CharComputeEquipmentDefense(character, !applySidekick));
    case CharClient::CHAR_ATTRIBUTE_VITALITY: {
        const CharClient::CCoreStats* stats = character.GetCoreStats();
        // The health formula needs the profession, so a character without core stats answers 0.
        return stats ? CharComputeHealth(value, level, stats->GetProfession()) : 0;
    }
    default: return value;
    }
}

CAttributeEffectFrame::CAttributeEffectFrame() : TAttributeSources(ATTRIBUTE_EFFECT_LISTENER) {}

CAttributeEffectFrame::~CAttributeEffectFrame() {
    // Must run before Unbind, which clears m_inventory. FollowEquippedItems returns at once
    // without an inventory, and the items would then keep a pointer to a destroyed listener.
    FollowEquippedItems(false);
    Unbind();
}

void CAttributeEffectFrame::OnCreate(const AttributeRowData* data) {
    ASSERTMSG(data != nullptr, "msg.createParam != NULL");
    if (!data)
        return;
    ASSERTMSG(data->coreStats != nullptr, "m_coreStats != NULL");
    m_attribute = data->attribute;
    // Bind sets m_inventory, which the next call walks; in the other order no item would be
    // followed.
    Bind(data->coreStats);
    FollowEquippedItems(true);
    const uint32_t self = ThisFrame();
    const uint32_t nameText = EqpAttributeEffectNameText(m_attribute);
    EqpAttributeCreateText(self, ATTRIBUTE_CHILD_STYLE, ATTRIBUTE_EFFECT_CHILD_NAME,
                           nameText ? TextGetCoded(nameText) : u"", ATTRIBUTE_EFFECT_TEXT_STYLE, ATTRIBUTE_WHITE, 0);
    // Both figure texts start without text; Refresh below writes them, so it has to come after all
    // three children are made.
    EqpAttributeCreateText(self, ATTRIBUTE_CHILD_STYLE, ATTRIBUTE_EFFECT_CHILD_UNADJUSTED, nullptr,
                           ATTRIBUTE_EFFECT_TEXT_STYLE, ATTRIBUTE_WHITE, 0);
    EqpAttributeCreateText(self, ATTRIBUTE_CHILD_STYLE, ATTRIBUTE_EFFECT_CHILD_ADJUSTED, nullptr,
                           ATTRIBUTE_EFFECT_TEXT_STYLE, ATTRIBUTE_GREEN, 0);
    FrameEnableMouse(self, ATTRIBUTE_MOUSE_OVER);
    Refresh();
}

void CAttributeEffectFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    if (!param)
        return;
    // The record lives on the stack and is passed by address, so it is valid only until this
    // handler returns.
    ToolTip::AttributeEffectToolTipData data{m_attribute, m_coreStats};
    CtlDialogCreateToolTip(ThisFrame(), ATTRIBUTE_EFFECT_CHILD_TOOL_TIP, {0, AttributeEffectToolTipProc, &data});
}

void CAttributeEffectFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    FrameRect rect = {sized->x0, sized->y0, sized->x1, sized->y1};
    // Each placement works on the same rectangle and takes the child's width off it, so the order
    // of the calls sets the order on screen. With x from 0 to 200 and figures 40 and 30 wide, the
    // right edge goes 200, 160, 156, 126, 116, and the name gets what is left.
    const auto place = [&](uint32_t code, uint32_t side) {
        if (const uint32_t child = GetChildFrame(code))
            FrameSetMargins(child, side | FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_CONSUME_X, &rect, nullptr);
    };
    place(ATTRIBUTE_EFFECT_CHILD_UNADJUSTED, FRAME_MARGINS_PLACE_RIGHT);
    rect.x1 -= ATTRIBUTE_EFFECT_VALUE_GAP;
    place(ATTRIBUTE_EFFECT_CHILD_ADJUSTED, FRAME_MARGINS_PLACE_RIGHT);
    rect.x1 -= ATTRIBUTE_EFFECT_NAME_GAP;
    place(ATTRIBUTE_EFFECT_CHILD_NAME, FRAME_MARGINS_PLACE_LEFT);
}

void CAttributeEffectFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t self = ThisFrame();
    const Vec2 unadjusted = AttributeEffectChildSize(self, ATTRIBUTE_EFFECT_CHILD_UNADJUSTED, msg->maxWidth);
    const Vec2 adjusted = AttributeEffectChildSize(self, ATTRIBUTE_EFFECT_CHILD_ADJUSTED, msg->maxWidth);
    // The name is measured last, with the width the figures leave. Both gaps are taken off even
    // when the adjusted figure is hidden: 200 wide with one figure of 40 leaves 200 - 40 - 0 - 4 -
    // 10 = 146.
    const Vec2 name = AttributeEffectChildSize(self, ATTRIBUTE_EFFECT_CHILD_NAME,
                                               msg->maxWidth - unadjusted.x - adjusted.x -
                                                   ATTRIBUTE_EFFECT_VALUE_GAP - ATTRIBUTE_EFFECT_NAME_GAP);
    // The row claims the whole width offered, and its height is that of the tallest child.
    msg->answer[0] = msg->maxWidth;
    msg->answer[1] = std::max({unadjusted.y, adjusted.y, name.y});
}

// Reported and earned values feed the unadjusted figure and effective values the adjusted one, but
// any of the three recomputes both.
void CAttributeEffectFrame::OnReportedAttributeChanged(CharClient::CCharacter* character, uint32_t attribute,
                                                       uint32_t) {
    RefreshAttribute(character, attribute);
}
void CAttributeEffectFrame::OnEarnedAttributeChanged(CharClient::CCharacter* character, uint32_t attribute,
                                                     uint32_t) {
    RefreshAttribute(character, attribute);
}
void CAttributeEffectFrame::OnEffectiveAttributeChanged(CharClient::CCharacter* character, uint32_t attribute,
                                                        uint32_t) {
    RefreshAttribute(character, attribute);
}

void CAttributeEffectFrame::OnItemEquipped(CharClient::CCharacter* character, uint32_t equipSlot) {
    if (!IsOwnInventory(character))
        return;
    // Items equipped after OnCreate are subscribed here, so that their later state, skin and
    // upgrade changes also reach Refresh.
    if (ItemClient::CItem* item = m_inventory->GetEquippedItem(equipSlot))
        item->AddNotify(this);
    Refresh();
}

void CAttributeEffectFrame::OnItemUnequipped(CharClient::CCharacter* character, ItemClient::CItem* item, uint32_t) {
    if (!IsOwnInventory(character))
        return;
    // The item comes from the event and not from a slot lookup, so the right one is released
    // whatever the slot now holds.
    if (item)
        item->RemoveNotify(this);
    Refresh();
}

void CAttributeEffectFrame::OnSelectedWeaponSetChanged(CharClient::CCharacter* character, uint32_t, uint32_t) {
    RefreshForInventory(character);
}
void CAttributeEffectFrame::OnActiveWeaponSetChanged(CharClient::CCharacter* character, uint32_t, uint32_t) {
    RefreshForInventory(character);
}
void CAttributeEffectFrame::OnOutfitChanged(CharClient::CCharacter* character, uint32_t) {
    RefreshForInventory(character);
}

void CAttributeEffectFrame::OnInventoryDestroyed(CharClient::CCharacter* character) {
    // The items are released first because the base handler sets m_inventory to null, after which
    // they could no longer be reached.
    if (IsOwnInventory(character))
        FollowEquippedItems(false);
    TAttributeSources::OnInventoryDestroyed(character);
}

void CAttributeEffectFrame::RefreshAttribute(const CharClient::CCharacter* character, uint32_t attribute) {
    // The ownership test comes first, so an event from another character asserts even when it
    // concerns an attribute this row does not show.
    if (IsOwnStats(character) && attribute == m_attribute)
        Refresh();
}

void CAttributeEffectFrame::FollowEquippedItems(bool follow) {
    if (!m_inventory)
        return;
    for (uint32_t slot = 0; slot < CHAR_EQUIP_SLOTS; ++slot) {
        ItemClient::CItem* item = m_inventory->GetEquippedItem(slot);
        if (!item)
            continue;
        if (follow)
            item->AddNotify(this);
        else
            item->RemoveNotify(this);
    }
}

void CAttributeEffectFrame::Refresh() {
    CharClient::CCharacter* character = m_coreStats ? m_coreStats->GetCharacter() : nullptr;
    // Without stats or a character the texts keep their last content. This also covers item events
    // that arrive after the core stats have gone.
    if (!character)
        return;
    const uint32_t adjusted = EqpAttributeEffectValue(m_attribute, m_coreStats->GetEffectiveAttribute(m_attribute),
                                                      m_coreStats->GetEffectiveLevel(), *character, true);
    // The unadjusted figure uses reported plus earned points at the character's own level, without
    // sidekick rules: 900 and 100 give 1000 as input.
    const uint32_t unadjusted = EqpAttributeEffectValue(
        m_attribute, m_coreStats->GetReportedAttribute(m_attribute) + m_coreStats->GetEarnedAttribute(m_attribute),
        m_coreStats->GetLevel(), *character, false);
    const uint32_t textId = EqpAttributeEffectValueTextId(m_attribute);
    CtlTextSetCodedText(GetChildFrame(ATTRIBUTE_EFFECT_CHILD_UNADJUSTED), EqpAttributeValueText(textId, unadjusted));
    const uint32_t adjustedText = GetChildFrame(ATTRIBUTE_EFFECT_CHILD_ADJUSTED);
    CtlTextSetCodedText(adjustedText, EqpAttributeValueText(textId, adjusted));
    FrameShow(adjustedText, EqpAttributeShowsAdjusted(*m_coreStats, adjusted, unadjusted));
    // New texts and a shown or hidden figure change the widths the row was laid out with, so it
    // must be measured and placed again.
    FrameInvalidateLayout(ThisFrame());
}

}  // namespace Ui::Equipment

void EqpAttributeEffectProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Equipment::CAttributeEffectFrame::FrameProc(hdr, param, out);
}
