/*
 * Turns two dropped items and a consumable into one transmute request. Drops arrive in
 * OnItemDropped, which fills the sides through SetItem; panel clicks and the auto-select timer
 * change the picks in m_select. RefreshResult has to follow a change to sides or picks, because it
 * enables the confirm button and sets the text from what Result makes of them. Select sets only a
 * slide's target; the advance handler moves the slide, and the sized handler turns it into
 * positions and opacity. Side A may be the consumable itself, which keeps a single subscription,
 * so the subscribing code compares against m_transmuteItem.
 */
#include "Game/Ui/Widgets/ItemTransmutation/ItemTransmutationDialog.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Item/Cli/ItCliContext.h"
#include "Game/Item/ConstItem.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlDialogButton.h"
#include "Game/Ui/Widgets/ItemTransmutation/ItemTransmutationRules.h"

#include <algorithm>

namespace Ui::ItemTransmutation {

namespace {

constexpr uint32_t TRANSMUTATION_DRAG_TARGET_STYLE = 0x90;
constexpr uint32_t TRANSMUTATION_PART_STYLE = 0xB0;
constexpr uint32_t TRANSMUTATION_CONTROL_STYLE = 0x30;
// The panels lie over the drop areas, which take the same columns on layer 0, so the two need
// separate layers.
constexpr int32_t TRANSMUTATION_PART_LAYER = 1;
constexpr uint32_t TRANSMUTATION_MOUSE = 8;
constexpr uint32_t TRANSMUTATION_TIMER_AUTO_SELECT = 0;
// The panels' width when the natural size is measured.
constexpr float TRANSMUTATION_MEASURE_COLUMN = 245;
// Passed as the available height when a child is measured, so that only the width limits it.
constexpr float TRANSMUTATION_UNCONSTRAINED = 100000;

// Null at any step of the chain (no item, no definition, not a consumable, another kind of
// consumable) gives null, so callers need only one test.
const Content::IItemConsumableTransmutation* TransmutationRecordOf(const ItemClient::IItem* item) {
    const Content::IItemDef* def = item ? item->GetDef() : nullptr;
    const Content::IItemConsumable* consumable = def ? def->GetItemConsumable() : nullptr;
    return consumable ? consumable->GetItemConsumableTransmutation() : nullptr;
}

// The panel of a part is this code plus the part's index: B's statistics are 5 + 1 = 6,
// CHILD_ITEM_B_STATS. This relies on the art, stats and upgrade codes standing in the same order
// as the PART_ values.
uint32_t TransmutationFirstPanel(uint32_t which) {
    return which == SELECTION_A ? CHILD_ITEM_A_ART : CHILD_ITEM_B_ART;
}

// The sign carries the side and the size how far the glide has gone, so one number drives both the
// picked panel and its rival.
float TransmutationSlideTarget(uint32_t which) {
    return which == SELECTION_A ? 1.0f : which == SELECTION_B ? -1.0f : 0.0f;
}

// The item object of an item the dialog was handed.
ItemClient::CItem* TransmutationItemOf(ItemClient::IItem* item) {
    // Looked up by id in the item context instead of cast down from the interface.
    return item ? ItCliContextGet()->GetItem(item->GetId()) : nullptr;
}

}  // namespace

CItemTrasmutationDialog::CItemTrasmutationDialog() : CDialogBase(DIALOG_ID_ITEM_TRANSMUTATION) {}

CItemTrasmutationDialog::~CItemTrasmutationDialog() {
    for (ItemClient::CItem* item : {m_itemA, m_itemB}) {
        // When side A is the consumable itself, SetItem added no subscription for it; the one made
        // in OnCreate is removed below, once.
        if (item && item != m_transmuteItem)
            item->RemoveNotify(this);
    }
    if (m_transmuteItem)
        m_transmuteItem->RemoveNotify(this);
}

void CItemTrasmutationDialog::OnCreate(ItemClient::CItem* const* consumable) {
    m_transmuteItem = consumable ? *consumable : nullptr;
    ASSERTMSG(m_transmuteItem, "m_transmuteItem");
    const Content::IItemDef* def = m_transmuteItem ? m_transmuteItem->GetDef() : nullptr;
    const Content::IItemConsumable* itemConsumable = def ? def->GetItemConsumable() : nullptr;
    ASSERTMSG(itemConsumable, "itemConsumable");
    const bool transmutation =
        itemConsumable && itemConsumable->GetConsumableType() == Content::ITEM_CONSUMABLE_TYPE_TRANSMUTATION;
    ASSERTMSG(!itemConsumable || transmutation,
              "itemConsumable->GetConsumableType() == Content::ITEM_CONSUMABLE_TYPE_TRANSMUTATION");
    const Content::IItemConsumableTransmutation* record = transmutation ? TransmutationRecordOf(m_transmuteItem) : nullptr;
    ASSERTMSG(!transmutation || record, "itemConsumableTransmutation");
    if (!record) {
        // Nothing has been subscribed yet, so the pointer is cleared to keep the destructor from
        // removing a subscription that was not made. The dialog then stays without children.
        m_transmuteItem = nullptr;
        return;
    }
    const uint32_t self = ThisFrame();
    for (const uint32_t code : {CHILD_DRAG_TARGET_A, CHILD_DRAG_TARGET_B}) {
        if (const uint32_t target = FrameCreate(self, TRANSMUTATION_DRAG_TARGET_STYLE, code, DragTargetProc,
                                                static_cast<IDragTargetNotify*>(this)))
            FrameSetLayer(target, 0);
    }
    const CtlTextRecord result{u""};
    FrameCreate(self, TRANSMUTATION_CONTROL_STYLE, CHILD_RESULT_TEXT, CtlTextFrameProc,
                const_cast<CtlTextRecord*>(&result));
    CtlBtnCreate(self, TRANSMUTATION_CONTROL_STYLE, CHILD_CONFIRM, CtlDialogButtonProc,
                 TextGetCoded(TRANSMUTATION_TEXT_CONFIRM));
    // This must come before SetItem below, which counts on the consumable being subscribed already
    // and skips it.
    m_transmuteItem->AddNotify(this);
    FrameEnableMouse(self, TRANSMUTATION_MOUSE);
    // A consumable with a skin takes side A for good: its drop area is disabled, so the player can
    // fill only side B.
    if (record->GetItemSkin()) {
        FrameEnable(GetChildFrame(CHILD_DRAG_TARGET_A), false);
        SetItem(SELECTION_A, m_transmuteItem);
    }
    RefreshResult();
}

void CItemTrasmutationDialog::OnMsg(TCtlMsg<FRAME_MSG_CREATED>, const FrameMsgHdr&, void*, void*) {
    CtlDialogSetTitle(FrameGetParent(ThisFrame()), TextGetCoded(TRANSMUTATION_TEXT_TITLE), CTL_DIALOG_KEY_NONE);
}

// Assigning an empty selection also zeroes the slide's value, so the panels jump back to their
// columns at once. Unpicking through Select changes only the target and lets them glide back.
void CItemTrasmutationDialog::ClearSelectionsOf(uint32_t which) {
    for (TransmutationSelection& selection : m_select) {
        if (selection.which == which)
            selection = {};
    }
}

// Puts an item on a side, or empties the side when item is null. The old panels, subscription and
// picks go first, then the new item gets its own. Setting the same item again is fine, since it is
// unsubscribed before it is subscribed. The result is not refreshed here; the caller does that
// once all sides are settled.
void CItemTrasmutationDialog::SetItem(uint32_t which, ItemClient::CItem* item) {
    ASSERTMSG(which == SELECTION_A || which == SELECTION_B, "which == SELECTION_A || which == SELECTION_B");
    if (which != SELECTION_A && which != SELECTION_B)
        return;
    ItemClient::CItem*& side = Side(which);
    const uint32_t first = TransmutationFirstPanel(which);
    // The panels of an item that went stay until the side is set again.
    for (uint32_t code = first; code < first + PARTS; ++code) {
        // Done even when the side is already null: OnItemDestroyed clears the pointer but leaves
        // the panels, and creating new ones under the same child codes needs the old ones gone.
        if (const uint32_t panel = GetChildFrame(code))
            FrameDestroy(panel);
    }
    const uint32_t targetId = GetChildFrame(which == SELECTION_A ? CHILD_DRAG_TARGET_A : CHILD_DRAG_TARGET_B);
    IDragTarget* target = targetId ? CtlInstanceFromFrame<IDragTarget>(targetId) : nullptr;
    if (side) {
        if (side != m_transmuteItem)
            side->RemoveNotify(this);
        // A pick names a side, not an item, so without this the new item would inherit the picks
        // made for the old one.
        ClearSelectionsOf(which);
        if (target)
            target->SetItem(nullptr);
    }
    side = item;
    if (!item)
        return;
    if (item != m_transmuteItem)
        item->AddNotify(this);
    const uint32_t self = ThisFrame();
    const auto panel = [&](uint32_t code, FFrameProc proc, void* notify) {
        const uint32_t id = FrameCreate(self, TRANSMUTATION_PART_STYLE, code, proc, notify);
        if (id)
            FrameSetLayer(id, TRANSMUTATION_PART_LAYER);
        return id;
    };
    if (const uint32_t art = panel(first + PART_ART, PartArtProc, static_cast<IPartArtNotify*>(this)))
        CtlInstanceFromFrame<IPartArt>(art)->SetItem(item);
    // A skin brings only its look, so it gets the art panel alone. The upgrade panel also needs a
    // suffix upgrade, so a side can have one, two or three panels.
    if (!ItemTransmutationIsSkin(item)) {
        if (const uint32_t stats = panel(first + PART_STATS, PartStatsProc, static_cast<IPartStatsNotify*>(this)))
            CtlInstanceFromFrame<IPartStats>(stats)->SetItem(item);
        if (ItemTransmutationSuffixUpgrade(item)) {
            if (const uint32_t upgrade =
                    panel(first + PART_UPGRADE, PartUpgradeProc, static_cast<IPartUpgradeNotify*>(this)))
                CtlInstanceFromFrame<IPartUpgrade>(upgrade)->SetItem(item);
        }
    }
    if (target)
        target->SetItem(item);
    FrameInvalidateLayout(self);
}

// Answers whether the item may go on the side, without changing anything. It needs a definition, a
// level within the consumable's limit, a definition that can be transmuted at all, and a good
// match with the other side if that is filled.
bool CItemTrasmutationDialog::CanAcceptItem(uint32_t childCode, ItemClient::IItem* item) {
    ASSERTMSG(childCode == CHILD_DRAG_TARGET_A || childCode == CHILD_DRAG_TARGET_B,
              "childCode == CHILD_DRAG_TARGET_A || childCode == CHILD_DRAG_TARGET_B");
    ASSERTMSG(item, "thisItem");
    const Content::IItemDef* def = item ? item->GetDef() : nullptr;
    ASSERTMSG(!item || def, "itemDef");
    const Content::IItemConsumableTransmutation* record = TransmutationRecordOf(m_transmuteItem);
    ASSERTMSG(record, "transmutationDef");
    if (!def || !record || (childCode != CHILD_DRAG_TARGET_A && childCode != CHILD_DRAG_TARGET_B))
        return false;
    // The limit is inclusive: with a maximum of 80, an item of restriction level 80 passes and one
    // of 81 is refused.
    if (record->GetMaxTransmuteLevel() < def->GetRestrictionLevel())
        return false;
    if (ItemDefCanTransmute(def) != ConstItem::TRANSMUTABILITY_GOOD)
        return false;
    const ItemClient::CItem* other = childCode == CHILD_DRAG_TARGET_A ? m_itemB : m_itemA;
    return !other || ConstItem::GetTransmutability(def, other->GetDef()) == ConstItem::TRANSMUTABILITY_GOOD;
}

// A drop that does not combine with the other side replaces this side and
// clears the other one, unless the other is the consumable's own look.
void CItemTrasmutationDialog::OnItemDropped(uint32_t childCode, ItemClient::IItem* dropped) {
    ASSERTMSG(childCode == CHILD_DRAG_TARGET_A || childCode == CHILD_DRAG_TARGET_B,
              "childCode == CHILD_DRAG_TARGET_A || childCode == CHILD_DRAG_TARGET_B");
    ItemClient::CItem* item = TransmutationItemOf(dropped);
    ASSERTMSG(item, "thisItem");
    const Content::IItemDef* def = item ? item->GetDef() : nullptr;
    ASSERTMSG(!item || def, "itemDef");
    if (!def || (childCode != CHILD_DRAG_TARGET_A && childCode != CHILD_DRAG_TARGET_B))
        return;
    if (ItemDefCanTransmute(def) != ConstItem::TRANSMUTABILITY_GOOD)
        return;
    const uint32_t which = childCode == CHILD_DRAG_TARGET_A ? SELECTION_A : SELECTION_B;
    const uint32_t otherSide = which == SELECTION_A ? SELECTION_B : SELECTION_A;
    ItemClient::CItem* other = Side(otherSide);
    bool clearOther = false;
    if (other && ConstItem::GetTransmutability(def, other->GetDef()) != ConstItem::TRANSMUTABILITY_GOOD) {
        // The consumable's own look cannot be cleared from side A, so a drop that does not fit it
        // is ignored and both sides stay as they were.
        if (m_itemA && m_itemA == m_transmuteItem)
            return;
        clearOther = true;
    }
    // The item is moved from the other side, not copied. Clearing that side first removes its
    // subscription before SetItem adds the new one, so one item does not end up on both sides with
    // two subscriptions.
    if (other == item)
        SetItem(otherSide, nullptr);
    SetItem(which, item);
    if (clearOther)
        SetItem(otherSide, nullptr);
    // Any accepted drop cancels a pending auto-select, so a second drop on B within the half
    // second starts the delay afresh.
    FrameKillTimer(ThisFrame(), TRANSMUTATION_TIMER_AUTO_SELECT);
    if (m_itemA && m_itemA == m_transmuteItem && which == SELECTION_B) {
        // SetItem cleared only the picks of side B; the look picked from A would remain. Clearing
        // all of them shows the new item beside the consumable until the timer fires.
        for (TransmutationSelection& selection : m_select)
            selection = {};
        FrameSetTimer(ThisFrame(), TRANSMUTATION_TIMER_AUTO_SELECT, TRANSMUTATION_AUTO_SELECT_DELAY);
    }
    RefreshResult();
}

void CItemTrasmutationDialog::OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*) {
    const auto* timer = static_cast<const FrameTimerMsg*>(param);
    if (!timer || timer->timerId != TRANSMUTATION_TIMER_AUTO_SELECT)
        return;
    // Killed on its first firing, so the picks are made once per drop and later clicks by the
    // player are not overwritten.
    FrameKillTimer(ThisFrame(), TRANSMUTATION_TIMER_AUTO_SELECT);
    AutoSelect();
}

// The consumable's look, B's statistics and B's upgrade.
void CItemTrasmutationDialog::AutoSelect() {
    Select(PART_ART, SELECTION_A);
    Select(PART_STATS, SELECTION_B);
    // Without a suffix upgrade B has no upgrade panel to slide, and ResolvedUpgrade answers B with
    // no pick.
    if (ItemTransmutationSuffixUpgrade(m_itemB))
        Select(PART_UPGRADE, SELECTION_B);
    RefreshResult();
}

void CItemTrasmutationDialog::Select(uint32_t part, uint32_t which) {
    m_select[part].which = which;
    m_select[part].slide.target = TransmutationSlideTarget(which);
}

// Toggles a pick once both sides are filled. Code 6 is not below CHILD_ITEM_B_ART (5), so it
// belongs to B, and (6 - 2) % 3 = 1 is PART_STATS. Picking the rival's panel switches sides
// directly, while clicking the picked one again leaves the part unpicked.
void CItemTrasmutationDialog::OnPartClicked(uint32_t childCode) {
    ASSERTMSG(childCode >= CHILD_ITEM_A_ART && childCode <= CHILD_ITEM_B_UPGRADE,
              "childCode == CHILD_ITEM_A_ART || childCode == CHILD_ITEM_B_ART");
    if (childCode < CHILD_ITEM_A_ART || childCode > CHILD_ITEM_B_UPGRADE || !m_itemA || !m_itemB)
        return;
    const uint32_t which = childCode < CHILD_ITEM_B_ART ? SELECTION_A : SELECTION_B;
    const uint32_t part = (childCode - CHILD_ITEM_A_ART) % PARTS;
    Select(part, m_select[part].which == which ? SELECTION_UNKNOWN : which);
    RefreshResult();
}

ItemClient::CItem* CItemTrasmutationDialog::Resolved(uint32_t part) const {
    switch (m_select[part].which) {
    case SELECTION_A: return m_itemA;
    case SELECTION_B: return m_itemB;
    default: return nullptr;
    }
}

// The upgrade needs a pick only when there is a real choice. If neither item has a suffix upgrade,
// or if A is the consumable's look, B is the answer; otherwise the player's pick decides, and null
// means none was made.
ItemClient::CItem* CItemTrasmutationDialog::ResolvedUpgrade() const {
    if (!ItemTransmutationSuffixUpgrade(m_itemA) && !ItemTransmutationSuffixUpgrade(m_itemB))
        return m_itemB;
    if (m_itemA && m_itemA == m_transmuteItem)
        return m_itemB;
    return Resolved(PART_UPGRADE);
}

// An unpicked part or an empty side is passed on as a null definition, and the rules function
// turns the set into a transmutability code.
uint32_t CItemTrasmutationDialog::Result() const {
    const ItemClient::CItem* art = Resolved(PART_ART);
    const ItemClient::CItem* stats = Resolved(PART_STATS);
    const ItemClient::CItem* upgrade = ResolvedUpgrade();
    return ItemTransmutationResult(art ? art->GetDef() : nullptr, stats ? stats->GetDef() : nullptr,
                                   upgrade ? upgrade->GetDef() : nullptr, ItemTransmutationSuffixUpgrade(upgrade));
}

void CItemTrasmutationDialog::RefreshResult() {
    const uint32_t result = Result();
    // Only a good result enables the button. An invalid selection shows the placeholder text, and
    // the other codes show their own text.
    FrameEnable(GetChildFrame(CHILD_CONFIRM), result == ConstItem::TRANSMUTABILITY_GOOD);
    if (const uint32_t text = GetChildFrame(CHILD_RESULT_TEXT))
        CtlTextSetCodedText(text, result == ConstItem::TRANSMUTABILITY_INVALID_SELECTION
                                      ? TextGetCoded(TRANSMUTATION_TEXT_PLACEHOLDER)
                                      : ItemConstGetTransmutabilityText(result));
    FrameInvalidate(ThisFrame());
}

void CItemTrasmutationDialog::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    if (msg && msg->childCode == CHILD_CONFIRM && msg->notifyId == CTL_BTN_NOTIFY_CLICKED)
        Confirm();
}

// Sent without waiting for the server; the dialog closes.
void CItemTrasmutationDialog::Confirm() {
    ASSERTMSG(m_itemA && m_itemB, "m_itemA && m_itemB");
    ASSERTMSG(m_select[PART_STATS].which != SELECTION_UNKNOWN, "m_selectStats != SELECTION_UNKNOWN");
    ASSERTMSG(m_select[PART_ART].which != SELECTION_UNKNOWN, "m_selectArt != SELECTION_UNKNOWN");
    // Disabled before anything is sent, so a second click cannot send the request twice.
    FrameEnable(GetChildFrame(CHILD_CONFIRM), false);
    // Worked out again from the current sides and picks instead of relying on the button having
    // been enabled.
    const bool good = Result() == ConstItem::TRANSMUTABILITY_GOOD;
    ASSERTMSG(good, "GetTransmutability(itemArt->GetDef(), itemStats->GetDef(), itemUpgrade->GetDef(), "
                    "itemUpgrade->GetUpgradeable()->GetSuffixUpgrade()) == TRANSMUTABILITY_GOOD");
    CharClient::CCharacter* character = CharClientContext()->GetControlledCharacter();
    CharClient::CInventory* inventory = character ? character->GetInventory() : nullptr;
    if (!good || !inventory || !m_transmuteItem)
        return;
    inventory->RequestTransmute(m_transmuteItem, Resolved(PART_ART), Resolved(PART_STATS), ResolvedUpgrade());
    FrameClose(ThisFrame());
}

void CItemTrasmutationDialog::OnItemDestroyed(ItemClient::IItem* item) {
    ASSERTMSG(item && (item == m_itemA || item == m_itemB || item == m_transmuteItem),
              "item == m_itemA || item == m_itemB || item == m_transmuteItem");
    if (!item)
        return;
    item->RemoveNotify(this);
    // Remembered before the pointers are cleared, since the same item may also be side A and the
    // closing below depends on it.
    const bool consumable = item == m_transmuteItem;
    if (consumable)
        m_transmuteItem = nullptr;
    if (item == m_itemA)
        m_itemA = nullptr;
    if (item == m_itemB)
        m_itemB = nullptr;
    // A pending auto-select would otherwise pick parts from a side that has just become empty.
    FrameKillTimer(ThisFrame(), TRANSMUTATION_TIMER_AUTO_SELECT);
    if (consumable) {
        // Without the consumable there is nothing to transmute with, so the dialog closes; losing
        // only A or B keeps it open with a refreshed result.
        FrameClose(ThisFrame());
        return;
    }
    RefreshResult();
}

void CItemTrasmutationDialog::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    const float elapsed = static_cast<const FrameAdvanceMsg*>(param)->elapsed;
    for (TransmutationSelection& selection : m_select)
        MathSmoothDamp(&selection.slide, elapsed);
    // The slide values take effect only in the sized handler, so each step asks for a new layout.
    FrameInvalidateLayout(ThisFrame());
}

// The taller of the two panels sets the row, so both sides stay aligned. A missing panel counts as
// 0, and so does a row with none.
float CItemTrasmutationDialog::RowHeight(uint32_t codeA, uint32_t codeB, float width) const {
    float height = 0;
    for (const uint32_t code : {codeA, codeB}) {
        if (const uint32_t panel = GetChildFrame(code))
            height = std::max(height, FrameGetNativeSizeFit(panel, {width, TRANSMUTATION_UNCONSTRAINED}).y);
    }
    return height;
}

// The button at the bottom, the result above it, the drop areas above
// that; the panel rows from the top down, each panel sliding toward the
// middle as its side is picked and fading as its rival's is.
void CItemTrasmutationDialog::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const float w = sized->width;
    const float h = sized->height;
    // At a width of 500 and a gap of 10, half is 245, column B starts at 255 and centerX is 127.5,
    // which leaves 127.5 on either side of a centred panel. A width below the gap gives columns of
    // 0, not negative ones.
    const float half = std::max(0.0f, (w - TRANSMUTATION_GAP) / 2);
    const float columnB = w - half;
    const float centerX = columnB / 2;
    float bottom = 0;
    // y grows upward from 0 at the bottom edge, so the order of this list is the stacking order:
    // button first, result text on it. What they use up becomes the lower edge of the drop areas.
    for (const uint32_t code : {CHILD_CONFIRM, CHILD_RESULT_TEXT}) {
        const uint32_t child = GetChildFrame(code);
        if (!child)
            continue;
        const Vec2 size = FrameGetNativeSizeFit(child, {w, h});
        FrameSetRect(child, {(w - size.x) / 2, bottom, (w + size.x) / 2, bottom + size.y});
        bottom += size.y;
    }
    if (const uint32_t targetA = GetChildFrame(CHILD_DRAG_TARGET_A))
        FrameSetRect(targetA, {0, bottom, half, std::max(bottom, h)});
    if (const uint32_t targetB = GetChildFrame(CHILD_DRAG_TARGET_B))
        FrameSetRect(targetB, {columnB, bottom, w, std::max(bottom, h)});
    float top = h;
    for (uint32_t part = 0; part < PARTS; ++part) {
        const uint32_t codeA = CHILD_ITEM_A_ART + part;
        const uint32_t codeB = CHILD_ITEM_B_ART + part;
        const float rowHeight = RowHeight(codeA, codeB, half);
        const float slide = m_select[part].slide.value;
        // At most one of a and b is above 0. A slide of -0.5 gives a = 0 and b = 0.5: panel B is
        // halfway to the middle and panel A has an opacity of 0.5 * 0.5 = 0.25.
        const float a = std::max(slide, 0.0f);
        const float b = std::max(-slide, 0.0f);
        if (const uint32_t panelA = GetChildFrame(codeA)) {
            const float x = a * centerX;
            FrameSetRect(panelA, {x, top - rowHeight, x + half, top});
            FrameSetOpacity(panelA, (1 - b) * (1 - b));
        }
        if (const uint32_t panelB = GetChildFrame(codeB)) {
            // Runs from column B back to the middle: with the numbers for width 500, b = 1 gives
            // 255 + (127.5 - 255) = 127.5, the same place a picked panel A reaches.
            const float x = columnB + (centerX - columnB) * b;
            FrameSetRect(panelB, {x, top - rowHeight, x + half, top});
            FrameSetOpacity(panelB, (1 - a) * (1 - a));
        }
        // An empty row still takes its gap; the native size adds one per row as well, so the two
        // must change together.
        top -= rowHeight + TRANSMUTATION_GAP;
    }
}

// Never lower than before, so the dialog does not shrink as items change.
void CItemTrasmutationDialog::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    float height = 0;
    for (uint32_t part = 0; part < PARTS; ++part)
        height += RowHeight(CHILD_ITEM_A_ART + part, CHILD_ITEM_B_ART + part, TRANSMUTATION_MEASURE_COLUMN) +
                  TRANSMUTATION_GAP;
    for (const uint32_t code : {CHILD_RESULT_TEXT, CHILD_CONFIRM}) {
        if (const uint32_t child = GetChildFrame(code))
            height += FrameGetNativeSizeFit(child, {TRANSMUTATION_WIDTH, TRANSMUTATION_UNCONSTRAINED}).y;
    }
    // Rows, gaps, text and button adding up to 220 give the minimum of 300. If later items need
    // 350, that is kept even after smaller ones replace them.
    m_largestHeight = std::max({height, TRANSMUTATION_MIN_HEIGHT, m_largestHeight});
    msg->answer[0] = TRANSMUTATION_WIDTH;
    msg->answer[1] = m_largestHeight;
}

}  // namespace Ui::ItemTransmutation

void ItemTransmutationDialogProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ItemTransmutation::CItemTrasmutationDialog::FrameProc(hdr, param, out);
}
