/*
 * Keeps one collapsible section per equipped bag or account vault tab, and rebuilds them when the
 * player, the location or the storage behind them changes. SetPlayer and SetLocation store their
 * value and end in Rebuild, which destroys all children and asks CreateSection for each index
 * below SectionCount. A section's child code is its bag or tab index, so the layout, the state
 * bits and the lookups all find it through GetChildFrame. An index may have no section, because an
 * empty bag slot gets none, and the loops skip such gaps. The player and inventory pointers are
 * held only while this frame is registered with them as a listener.
 */
#include "Game/Ui/Widgets/Inventory/InvBagContainer.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlView.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliPlayerMgrs.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Controls/CtlCollapsible.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Ui::Inventory {

namespace {

constexpr const char* INV_BAG_CONTAINER_LISTENER = "Bag Container Frame";
constexpr uint32_t INV_BAG_CONTAINER_VIEW_STYLE = 0;

}  // namespace

CBagContainerFrame::~CBagContainerFrame() {
    Unsubscribe();
}

// Can be called repeatedly: each pointer is tested before its registration is removed and is null
// afterwards. The destructor, a change of player and the player's destruction all come through
// here.
void CBagContainerFrame::Unsubscribe() {
    if (m_inventory)
        m_inventory->RemoveNotify(this, INV_BAG_CONTAINER_LISTENER);
    if (m_player)
        m_player->RemoveNotify(this);
    m_inventory = nullptr;
    m_player = nullptr;
}

FrameRect CBagContainerFrame::GetSectionScreenRect(uint32_t bagIndex) const {
    const uint32_t section = GetChildFrame(bagIndex);
    if (!section) {
        // The inverted infinities are neutral when rectangles are merged by minimum and maximum,
        // and they fail InvBagRectIsValid because +infinity is not <= -infinity.
        constexpr float inf = std::numeric_limits<float>::infinity();
        return {inf, inf, -inf, -inf};
    }
    return FrameLocalToScreenRect(ThisFrame(), FrameGetRect(section));
}

IViewFrame* CBagContainerFrame::GetSectionView(uint32_t bagIndex) const {
    const uint32_t section = GetChildFrame(bagIndex);
    const uint32_t view = section ? CtlCollapsibleGetContentFrame(section) : 0;
    return view ? CtlInstanceFromFrame<IViewFrame>(view) : nullptr;
}

void CBagContainerFrame::ExpandSection(uint32_t bagIndex) {
    if (const uint32_t section = GetChildFrame(bagIndex))
        CtlCollapsibleSetState(section, true, true);
}

void CBagContainerFrame::SetPlayer(CharClient::CPlayer* player) {
    if (player == m_player)
        return;
    // Must run before m_player is overwritten, since it takes the registrations off the old player
    // and the old inventory.
    Unsubscribe();
    m_player = player;
    if (player) {
        player->AddNotify(this);
        CharClient::CCharacter* character = player->GetControlledCharacter();
        // A player may control no character. The inventory then stays null and Rebuild leaves the
        // container without sections.
        m_inventory = character ? character->GetInventory() : nullptr;
        if (m_inventory)
            m_inventory->AddNotify(this, INV_BAG_CONTAINER_LISTENER);
    }
    Rebuild();
}

void CBagContainerFrame::SetLocation(uint32_t location) {
    if (location == m_location)
        return;
    m_location = location;
    Rebuild();
}

void CBagContainerFrame::SetSlotMode(uint32_t mode) {
    if (mode == m_slotMode)
        return;
    // Stored as well as passed on, so sections created later start in the same mode. The existing
    // views are switched in place, which keeps the sections and their open state.
    m_slotMode = mode;
    const uint32_t sections = SectionCount();
    for (uint32_t index = 0; index < sections; ++index) {
        if (IViewFrame* view = GetSectionView(index))
            view->SetSlotMode(mode);
    }
}

bool CBagContainerFrame::SavesState() const {
    return m_location == ConstItem::LOCATION_INVENTORY && !FrameTestStyles(ThisFrame(), INV_BAG_CONTAINER_STYLE_EMBEDDED);
}

// Bag slots for the inventory, vault tabs for the account.
uint32_t CBagContainerFrame::SectionCount() const {
    if (m_location == ConstItem::LOCATION_INVENTORY)
        return m_inventory ? m_inventory->GetBagSlotCount() : 0;
    if (m_location == ConstItem::LOCATION_INVENTORY_ACCOUNT)
        return m_player ? m_player->GetAccountMgr()->GetBankTabCount() : 0;
    return 0;
}

// Destroys every section, so a view obtained earlier from GetSectionView must not be used after
// this. The native size is invalidated along with the layout because the sum of the section
// heights may have changed.
void CBagContainerFrame::Rebuild() {
    FrameDestroyChildren(ThisFrame());
    const uint32_t sections = SectionCount();
    for (uint32_t index = 0; index < sections; ++index)
        CreateSection(index);
    FrameInvalidateNativeSize(ThisFrame());
    FrameInvalidateLayout(ThisFrame());
}

// A bag's section spans its bag's slots under the bag's name; a vault
// tab's its tab's slots without a header text.
void CBagContainerFrame::CreateSection(uint32_t index) {
    // Needed for vault tabs too: their count comes from the player, but their views are still
    // given the character's inventory.
    if (!m_inventory)
        return;
    const ItemClient::CItem* bag = nullptr;
    int32_t first = 0;
    int32_t last = 0;
    if (m_location == ConstItem::LOCATION_INVENTORY) {
        bag = m_inventory->GetBagItem(index);
        // An empty bag slot leaves a gap. The later bags keep their own index as child code and
        // are not moved up.
        if (!bag)
            return;
        // Each bag slot owns a fixed block of CHAR_INVENTORY_BAG_MAX_SIZE slot numbers, however
        // small its bag is, so equipping a bag of another size does not renumber the bags after
        // it. The range ends one past the bag's last slot.
        first = int32_t(index * CharClient::CHAR_INVENTORY_BAG_MAX_SIZE);
        last = first + int32_t(m_inventory->GetBagSize(index));
    } else {
        // Tabs lie back to back, 30 slots each: tab 2 covers 60 up to but not including 90.
        first = int32_t(index * INV_BAG_CONTAINER_TAB_SLOTS);
        last = first + int32_t(INV_BAG_CONTAINER_TAB_SLOTS);
    }
    const uint32_t section = CtlCollapsibleCreate(ThisFrame(), INV_BAG_CONTAINER_SECTION_STYLE, index,
                                                  INV_BAG_CONTAINER_VIEW_STYLE, InvViewProc, nullptr,
                                                  bag ? bag->GetName() : nullptr);
    const uint32_t content = section ? CtlCollapsibleGetContentFrame(section) : 0;
    IViewFrame* view = content ? CtlInstanceFromFrame<IViewFrame>(content) : nullptr;
    if (!view)
        return;
    view->SetInventory(m_inventory);
    view->SetRange(first, last, m_location);
    view->SetSlotMode(m_slotMode);
    // Bit index of the preference holds this section's state: a value of 5 (binary 101) opens
    // sections 0 and 2 and closes section 1. Sections from index 8 on have no bit and are left as
    // created.
    if (SavesState() && index < INV_BAG_CONTAINER_SAVED_SECTIONS)
        CtlCollapsibleSetState(section, (PrefGetValue(PREF_VALUE_BAG_STATE) >> index) & 1, false);
}

void CBagContainerFrame::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    // The bound on childCode also keeps the shift below within the eight stored bits.
    if (msg->notifyId != CTL_COLLAPSIBLE_NOTIFY_STATE || msg->childCode >= INV_BAG_CONTAINER_SAVED_SECTIONS ||
        !SavesState())
        return;
    const int32_t bit = 1 << msg->childCode;
    const int32_t state = PrefGetValue(PREF_VALUE_BAG_STATE);
    const bool open = CtlCollapsibleGetState(msg->childId) == 1;
    // Changes just this section's bit. With a state of 5, opening section 1 stores 5 | 2 = 7, and
    // closing section 0 stores 5 & ~1 = 4.
    PrefSetValue(PREF_VALUE_BAG_STATE, open ? state | bit : state & ~bit);
}

// The sections stacked from the top, each at its natural height; the view
// around the container scrolls by the last one's height past the end.
void CBagContainerFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    FrameRect rect = {0, 0, sized->width, sized->height};
    float lastHeight = 0;
    const uint32_t sections = SectionCount();
    for (uint32_t index = 0; index < sections; ++index) {
        const uint32_t section = GetChildFrame(index);
        if (!section)
            continue;
        // FrameSetMargins takes the placed section's height off rect.y1, so the difference is that
        // height. With a height of 300 and sections of 120 and 80, y1 goes 300, 180, 100 and
        // lastHeight ends at 80.
        const float before = rect.y1;
        FrameSetMargins(section, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_FILL_X | FRAME_MARGINS_CONSUME_Y, &rect,
                        nullptr);
        lastHeight = before - rect.y1;
    }
    const uint32_t parent = FrameGetParent(ThisFrame());
    // The scrolling view is the parent's parent. Without one the slack is not set.
    if (const uint32_t view = parent ? FrameGetParent(parent) : 0)
        CtlViewSetVerticalSlack(view, uint32_t(std::lround(lastHeight)));
}

void CBagContainerFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    float width = 0;
    float height = 0;
    const uint32_t sections = SectionCount();
    for (uint32_t index = 0; index < sections; ++index) {
        if (const uint32_t section = GetChildFrame(index)) {
            const Vec2 size = FrameGetNativeSizeFit(section, {msg->maxWidth, msg->maxHeight});
            // The sections are stacked, so the widest one gives the width and the heights add up.
            // Without sections the answer is 0 by 0.
            width = std::max(width, size.x);
            height += size.y;
        }
    }
    msg->answer[0] = width;
    msg->answer[1] = height;
}

void CBagContainerFrame::OnBagChanged(CharClient::CCharacter* owner, ItemClient::CItem*, uint32_t bagSlot) {
    ASSERTMSG(m_inventory && owner == m_inventory->GetOwnerCharacter(),
              "character == m_inventory->GetOwnerCharacter()");
    if (m_location != ConstItem::LOCATION_INVENTORY || bagSlot >= SectionCount())
        return;
    // The old section has to go first, because the new one is created under the same child code.
    // If the slot is now empty, CreateSection adds nothing and a gap remains.
    if (const uint32_t section = GetChildFrame(bagSlot))
        FrameDestroy(section);
    CreateSection(bagSlot);
    FrameInvalidateNativeSize(ThisFrame());
    FrameInvalidateLayout(ThisFrame());
}

void CBagContainerFrame::OnInventoryDestroyed(CharClient::CCharacter*) {
    if (m_inventory)
        m_inventory->RemoveNotify(this, INV_BAG_CONTAINER_LISTENER);
    // Cleared before Rebuild so that no new view is given the dying inventory. With a null
    // inventory no section is created at either location, while the player registration stays.
    m_inventory = nullptr;
    Rebuild();
}

void CBagContainerFrame::OnAccountStorageChanged(CharClient::IPlayer* player) {
    ASSERTMSG(player == m_player, "player == m_player");
    // The number of tabs may have changed, so all of them are made again. Bag sections do not
    // depend on account storage.
    if (m_location == ConstItem::LOCATION_INVENTORY_ACCOUNT)
        Rebuild();
}

void CBagContainerFrame::OnPlayerDestroyed(CharClient::IPlayer* player) {
    ASSERTMSG(player == m_player, "player == m_player");
    // Also drops the inventory, which was reached through this player's character, so the Rebuild
    // that follows leaves the container empty.
    Unsubscribe();
    Rebuild();
}

}  // namespace Ui::Inventory

void InvBagContainerProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Inventory::CBagContainerFrame::FrameProc(hdr, param, out);
}
