/*
 * Keeps the scrolling list of a vendor page: vendor entries as plain rows, or the player's
 * sellable items grouped by bag. The parent drives it with control messages, and Rebuild fills it
 * from the current tab. Rows report back through the view's child notifications, which
 * OnItemNotify turns into selection, removal or scrolling; the parent then hears of selection
 * changes by notification. Character events either push new amounts and usability to the existing
 * items or rebuild a sell list. Row codes are entry indexes or inventory slots and are the key for
 * every row lookup.
 */
#include "Game/Ui/Widgets/VendorDialog/VndItemList.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlView.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Item/ConstItem.h"
#include "Game/Ui/Controls/CtlScrollBar.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Item/IsTextEncode.h"
#include "Game/Ui/Widgets/Common/MoneyMeter.h"
#include "Game/Ui/Widgets/VendorDialog/VndInt.h"
#include "Game/Ui/Widgets/VendorDialog/VndItemListEntry.h"
#include "Game/Ui/Widgets/VendorDialog/VndItemListEntryHeaderedList.h"
#include "Game/Ui/Widgets/VendorDialog/VndItemListHeader.h"
#include "Game/Vendor/Cli/VendCliContext.h"

#include <algorithm>

namespace {

constexpr uint32_t VND_LIST_CHILD_VIEW = 0;
constexpr uint32_t VND_LIST_VIEW_STYLE = 0x1030;
constexpr uint32_t VND_LIST_CONTENT_STYLE = 48;
constexpr uint32_t VND_LIST_ITEM_STYLE = 48;
constexpr uint32_t VND_LIST_PLACE_VIEW = FRAME_MARGINS_FILL_X | FRAME_MARGINS_FILL_Y;
// Space between the frame's edge and the view, on each side; sizing and measuring both have to use
// it.
constexpr float VND_LIST_INSET = 10;

}  // namespace

namespace Ui::VendorDialog {

// The group codes run downward from FIRST to LAST, which is why the comparison looks reversed.
// Both ends are included.
bool VndItemListIsGroupCode(int32_t code) {
    return code <= VND_ITEM_LIST_GROUP_CODE_FIRST && code >= VND_ITEM_LIST_GROUP_CODE_LAST;
}

// Picks the row that takes over when the given one goes: the next row of its group, then the first
// row of a later open group, then the previous row of its group, then the last row of an earlier
// open group. With groups {5, 6}, a collapsed {20} and an open {40}, losing 6 gives 40.
// Out-of-range indexes or no other usable row answer false and leave code untouched.
bool VndItemListPickNeighbour(const std::vector<VndItemListGroupRows>& groups, size_t group, size_t row,
                              int32_t* code) {
    if (group >= groups.size() || row >= groups[group].codes.size() || !code)
        return false;
    const std::vector<int32_t>& own = groups[group].codes;
    // A collapsed group is passed over so that the selection does not jump to a hidden row.
    const auto usable = [](const VndItemListGroupRows& g) { return g.expanded && !g.codes.empty(); };
    if (row + 1 < own.size()) {
        *code = own[row + 1];
        return true;
    }
    for (size_t g = group + 1; g < groups.size(); ++g)
        if (usable(groups[g])) {
            *code = groups[g].codes.front();
            return true;
        }
    if (row > 0) {
        *code = own[row - 1];
        return true;
    }
    // The test lowers g before the body runs, so the scan covers group - 1 down to 0 and ends
    // correctly for group 0 despite the unsigned type.
    for (size_t g = group; g-- > 0;)
        if (usable(groups[g])) {
            *code = groups[g].codes.back();
            return true;
        }
    return false;
}

// Owns the selection and the rules for moving it; the rows are told to select or deselect and do
// not decide it themselves.
class CVndItemListFrame final : public TCtlInstance<CVndItemListFrame>,
                                public CharClient::ICoreStatsNotify,
                                public CharClient::IInventoryNotify,
                                public CharClient::IPlayerNotify {
public:
    // The link was given pointers to this object and must let go of them first.
    ~CVndItemListFrame() { m_link.Unregister(); }

    // Creates the scroll view and, as its content, the frame list that holds the rows. No rows are
    // made here; they come with VND_ITEM_LIST_MSG_REBUILD or, in a sell list, with an inventory
    // change.
    void OnCreate(const void*) {
        m_link.Register({this, this, this, VND_INT_LISTENER_ITEM_DETAIL});
        const uint32_t view =
            FrameCreate(ThisFrame(), VND_LIST_VIEW_STYLE, VND_LIST_CHILD_VIEW, CtlScrollViewProc, nullptr);
        if (view)
            CtlViewSetContent(view, VND_LIST_CONTENT_STYLE, CtlFrameListProc, nullptr);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const VndIntCurrentTab tab = VndIntGetCurrentTab();
        // A sell list leaves out the backdrop; the other services, and a tab without a vendor, get
        // it.
        if (!tab.vendor || !IsSellListService(tab.serviceType))
            UiArtDrawBackdrop(ThisFrame(), *static_cast<const FramePaintMsg*>(param));
    }

    // The view is a frame of its own, so the enabled state has to be handed on to it.
    void OnMsg(TCtlMsg<FRAME_MSG_ENABLE>, const FrameMsgHdr&, void*, void*) {
        if (const uint32_t view = GetChildFrame(VND_LIST_CHILD_VIEW))
            FrameEnable(view, FrameIsEnabled(ThisFrame()));
    }

    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        if (!msg || msg->childCode != VND_LIST_CHILD_VIEW)
            return;
        // Row notifications arrive wrapped: the outer message comes from the view, and its data
        // points to the notification the row sent.
        if (msg->notifyId == CTL_FRAME_LIST_NOTIFY_ITEM && msg->data)
            OnItemNotify(*static_cast<const FrameNotifyMsg*>(msg->data));
        else if (msg->notifyId == CTL_FRAME_LIST_NOTIFY_DESELECTED)
            ClearSelection();
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        FrameRect rect = {0, 0, sized->width, sized->height};
        FrameMarginsInset(FRAME_MARGINS_EDGE_FLAGS, &rect, VND_LIST_INSET);
        if (const uint32_t view = GetChildFrame(VND_LIST_CHILD_VIEW))
            FrameSetMargins(view, VND_LIST_PLACE_VIEW, &rect, nullptr);
    }

    // Measures the view in the space left inside the insets and adds them back. With a maxWidth of
    // 300 the view is offered 280, and a view that answers 280 by 500 makes 300 by 520. The max
    // calls keep the offer from going negative when there is less than 20.
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const uint32_t view = GetChildFrame(VND_LIST_CHILD_VIEW);
        const float insets = 2 * VND_LIST_INSET;
        const Vec2 size = view ? FrameGetNativeSizeFit(view, {std::max(0.0f, msg->maxWidth - insets),
                                                              std::max(0.0f, msg->maxHeight - insets)})
                               : Vec2{0, 0};
        msg->answer[0] = size.x + insets;
        msg->answer[1] = size.y + insets;
    }

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        switch (hdr.msgId) {
        case VND_ITEM_LIST_MSG_REPORT_SCROLL: ReportScroll(); break;
        case VND_ITEM_LIST_MSG_SELECT:
            if (param)
                SendToItems(VND_ITEM_LIST_ITEM_MSG_SELECT_CODE, param);
            break;
        case VND_ITEM_LIST_MSG_SET_SCROLL:
            if (param)
                ScrollTo(*static_cast<const uint32_t*>(param));
            break;
        case VND_ITEM_LIST_MSG_REBUILD: Rebuild(); break;
        default: break;
        }
    }

    // CharClient::ICoreStatsNotify
    void OnEarnedAttributeChanged(CharClient::CCharacter*, uint32_t, uint32_t) override { RefreshUsability(); }
    void OnLevelChanged(CharClient::CCharacter*, uint32_t) override { RefreshUsability(); }
    void OnKarmaChanged(CharClient::CCharacter*, uint32_t) override { PushAmount(VendorClient::VENDOR_COST_TYPE_KARMA); }
    void OnCoreStatsDestroyed(CharClient::CCharacter*) override { m_link.ForgetCoreStats(); }

    // CharClient::IInventoryNotify
    void OnItemAdded(CharClient::CCharacter*, ItemClient::CItem*, uint32_t, uint32_t, uint32_t) override {
        if (!PushCurrencyItemCount())
            RebuildSellList();
    }
    void OnItemMoved(CharClient::CCharacter*, uint32_t, uint32_t, uint32_t, uint32_t) override { RebuildSellList(); }
    // Does not rebuild, because Rebuild would drop the selection. The items are told which id has
    // gone, and a row that reports itself gone is taken out by RemoveRow, which can pass the
    // selection on.
    void OnItemRemoved(CharClient::CCharacter*, ItemClient::CItem* item, uint32_t, uint32_t) override {
        if (PushCurrencyItemCount() || !item || !IsSellListService(VndIntGetCurrentTab().serviceType))
            return;
        uint32_t id = item->GetId();
        SendToItems(VND_ITEM_LIST_ITEM_MSG_ITEM_GONE, &id);
    }
    void OnItemsSwapped(CharClient::CCharacter*, uint32_t, uint32_t, uint32_t, uint32_t) override { RebuildSellList(); }
    void OnBagChanged(CharClient::CCharacter*, ItemClient::CItem*, uint32_t) override { RebuildSellList(); }
    void OnCoinsChanged(CharClient::CCharacter*, uint32_t) override { PushAmount(VendorClient::VENDOR_COST_TYPE_COINS); }
    void OnInventoryDestroyed(CharClient::CCharacter*) override { m_link.ForgetInventory(); }

    // CharClient::IPlayerNotify
    void OnAccountValuesChanged(CharClient::IPlayer*) override { PushAmount(VendorClient::VENDOR_COST_TYPE_GLORY); }

private:
    // The services whose rows come from the player's bags instead of the vendor's entries.
    static bool IsSellListService(uint32_t serviceType) {
        return serviceType == Content::VENDOR_SERVICE_TYPE_DONATE || serviceType == Content::VENDOR_SERVICE_TYPE_SELL;
    }

    uint32_t View() const { return GetChildFrame(VND_LIST_CHILD_VIEW); }
    // The frame list lives inside the view, so it is reached through the view each time; 0 when
    // there is no view.
    uint32_t List() const { return View() ? CtlViewGetContentFrameId(View()) : 0; }

    // Groups are recognised by class and not by code: a group's child code is its bag index, which
    // overlaps with slot numbers, so bag 0 and slot 0 share the code 0.
    static bool IsGroup(uint32_t frame) { return FrameHasClass(frame, VndItemListEntryHeaderedListProc); }

    static uint32_t GroupList(uint32_t group) {
        auto* object = CtlInstanceFromFrame<IVndItemListEntryHeaderedListFrame>(group);
        return object ? object->GetListFrame() : 0;
    }

    // Reaches the direct items of the list, which are rows or bag groups, and not the rows inside
    // a group. The items are collected beforehand and checked for validity one by one, because
    // handling a message can remove items while the loop is still running.
    void SendToItems(uint32_t msgId, void* param) const {
        CtlFrameListItems items(MEM_ARENA_DEFAULT);
        VndIntCollectListItems(List(), &items);
        for (uint32_t i = 0; i < items.Count(); ++i)
            if (FrameIsValid(items[i]))
                FrameSendMsg(items[i], msgId, param, nullptr);
    }

    // ---- Selection ----

    void OnItemNotify(const FrameNotifyMsg& item) {
        const int32_t code = int32_t(item.childCode);
        switch (item.notifyId) {
        case VND_ITEM_LIST_ITEM_NOTIFY_SELECT:
            // A click on a group's header is not a row selection.
            if (!VndItemListIsGroupCode(code))
                Select(code);
            break;
        // Carries no code; the parent has to rely on the last selection it was told about.
        case VND_ITEM_LIST_ITEM_NOTIFY_ACTIVATE: NotifyParent(VND_ITEM_LIST_NOTIFY_ACTIVATED, 0, nullptr); break;
        case VND_ITEM_LIST_ITEM_NOTIFY_GONE:
            // For a row inside a group the child code names the group, so the row's own code
            // travels in param.
            RemoveRow(IsGroup(item.childId) ? int32_t(item.param) : code);
            break;
        case VND_ITEM_LIST_ITEM_NOTIFY_SELECT_CODE:
            if (item.data)
                Select(*static_cast<const int32_t*>(item.data));
            else
                ClearSelection();
            break;
        case VND_ITEM_LIST_ITEM_NOTIFY_SHOW_RECT:
            if (item.data)
                ShowRect(*static_cast<const FrameRect*>(item.data));
            break;
        default: break;
        }
    }

    // The row frame of the code and the frame list holding it; 0 when none.
    uint32_t FindRow(int32_t code, uint32_t* container = nullptr) const {
        CtlFrameListItems items(MEM_ARENA_DEFAULT);
        VndIntCollectListItems(List(), &items);
        for (uint32_t i = 0; i < items.Count(); ++i) {
            if (!IsGroup(items[i])) {
                if (int32_t(FrameGetChildCode(items[i])) != code)
                    continue;
                if (container)
                    *container = List();
                return items[i];
            }
            const uint32_t list = GroupList(items[i]);
            // The group's own list is asked for the code directly, so this also finds rows of a
            // collapsed group as long as their frames exist.
            if (const uint32_t row = list ? CtlFrameListGetItemFrameId(list, uint32_t(code)) : 0) {
                if (container)
                    *container = list;
                return row;
            }
        }
        return 0;
    }

    // An unknown code clears the selection instead of keeping the old one. Choosing the selected
    // row again skips the deselect but still sends the select message and notifies the parent,
    // which lets the parent refresh.
    void Select(int32_t code) {
        const uint32_t row = FindRow(code);
        if (!row) {
            ClearSelection();
            return;
        }
        if (m_hasSelection && m_selectedCode != code)
            if (const uint32_t old = FindRow(m_selectedCode))
                FrameSendMsg(old, VND_ITEM_LIST_ITEM_MSG_DESELECT, nullptr, nullptr);
        m_hasSelection = true;
        m_selectedCode = code;
        FrameSendMsg(row, VND_ITEM_LIST_ITEM_MSG_SELECT, nullptr, nullptr);
        NotifyParent(VND_ITEM_LIST_NOTIFY_SELECTION, 0, &m_selectedCode);
    }

    // The parent is notified with null even if nothing was selected, so it may receive this more
    // than once in a row.
    void ClearSelection() {
        if (m_hasSelection)
            if (const uint32_t old = FindRow(m_selectedCode))
                FrameSendMsg(old, VND_ITEM_LIST_ITEM_MSG_DESELECT, nullptr, nullptr);
        m_hasSelection = false;
        NotifyParent(VND_ITEM_LIST_NOTIFY_SELECTION, 0, nullptr);
    }

    // The rows as groups: the bag groups of a sell list, or the whole list.
    std::vector<VndItemListGroupRows> Snapshot(size_t* group, size_t* row, int32_t code) const {
        std::vector<VndItemListGroupRows> groups;
        CtlFrameListItems items(MEM_ARENA_DEFAULT);
        VndIntCollectListItems(List(), &items);
        VndItemListGroupRows loose;
        for (uint32_t i = 0; i < items.Count(); ++i) {
            if (!IsGroup(items[i])) {
                loose.codes.push_back(int32_t(FrameGetChildCode(items[i])));
                continue;
            }
            auto* object = CtlInstanceFromFrame<IVndItemListEntryHeaderedListFrame>(items[i]);
            VndItemListGroupRows rows;
            rows.expanded = object && object->IsExpanded();
            CtlFrameListItems frames(MEM_ARENA_DEFAULT);
            VndIntCollectListItems(object ? object->GetListFrame() : 0, &frames);
            for (uint32_t f = 0; f < frames.Count(); ++f)
                rows.codes.push_back(int32_t(FrameGetChildCode(frames[f])));
            groups.push_back(std::move(rows));
        }
        // Loose rows become a group of their own at the front. This must happen before the search
        // below, because the insertion shifts the index of every bag group.
        if (!loose.codes.empty())
            groups.insert(groups.begin(), std::move(loose));
        for (size_t g = 0; g < groups.size(); ++g)
            for (size_t r = 0; r < groups[g].codes.size(); ++r)
                if (groups[g].codes[r] == code) {
                    *group = g;
                    *row = r;
                }
        return groups;
    }

    // The row leaves its frame list; a selected row hands the selection to
    // a neighbour.
    void RemoveRow(int32_t code) {
        uint32_t container = 0;
        if (!FindRow(code, &container))
            return;
        int32_t next = 0;
        bool hasNext = false;
        const bool wasSelected = m_hasSelection && m_selectedCode == code;
        if (wasSelected) {
            // SIZE_MAX marks the position as not found; VndItemListPickNeighbour refuses it as out
            // of range.
            size_t group = SIZE_MAX, row = SIZE_MAX;
            const std::vector<VndItemListGroupRows> groups = Snapshot(&group, &row, code);
            hasNext = VndItemListPickNeighbour(groups, group, row, &next);
            // Cleared before the removal so that Select or ClearSelection below does not look for
            // the removed row to deselect it.
            m_hasSelection = false;
        }
        // The message takes the code itself in the pointer parameter. Going through uint32_t keeps
        // a negative code from being sign-extended to 64 bits.
        FrameSendMsg(container, CTL_FRAME_LIST_MSG_REMOVE_ITEM, reinterpret_cast<void*>(uintptr_t(uint32_t(code))),
                     nullptr);
        if (!wasSelected)
            return;
        if (hasNext)
            Select(next);
        else
            ClearSelection();
    }

    // The rect comes in screen coordinates and the view scrolls in those of its content, so both
    // corners are converted. The min and max calls put them in order again in case an axis runs
    // the other way.
    void ShowRect(const FrameRect& screen) const {
        const uint32_t list = List();
        if (!list || !View())
            return;
        const Vec2 a = FrameScreenToLocal(list, {screen.x0, screen.y0});
        const Vec2 b = FrameScreenToLocal(list, {screen.x1, screen.y1});
        CtlViewScrollToRect(View(), {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
    }

    // Reads the position afresh and hands the parent a pointer to the member, or 0 as the position
    // when there is no view.
    void ReportScroll() {
        m_scrollPosition = View() ? CtlViewGetScrollInfo(View()).position : 0;
        NotifyParent(VND_ITEM_LIST_NOTIFY_SCROLL_STATE, 0, &m_scrollPosition);
    }

    void ScrollTo(uint32_t position) const {
        if (!View())
            return;
        CtlViewScrollRequest request = {position, 1};
        FrameSendMsg(View(), CTL_VIEW_MSG_SCROLL_VERTICAL_TO, &request, nullptr);
    }

    // ---- Building ----

    void Rebuild() {
        const uint32_t list = List();
        if (list)
            FrameSendMsg(list, CTL_FRAME_LIST_MSG_CLEAR, nullptr, nullptr);
        // Reset without deselect messages, since the rows that would receive them have just been
        // cleared.
        m_hasSelection = false;
        const VndIntCurrentTab tab = VndIntGetCurrentTab();
        if (list && tab.vendor) {
            if (IsSellListService(tab.serviceType))
                BuildSellList(tab, list);
            else if (tab.serviceType < Content::VENDOR_SERVICE_TYPE_SELL)
                BuildEntryList(tab, list);
        }
        FrameInvalidate(ThisFrame());
        NotifyParent(VND_ITEM_LIST_NOTIFY_SELECTION, 0, nullptr);
        NotifyParent(VND_ITEM_LIST_NOTIFY_REBUILT, 0, nullptr);
    }

    // Inventory events arrive on every tab, but they change the rows of a sell list only, so other
    // tabs keep their rows and selection.
    void RebuildSellList() {
        if (IsSellListService(VndIntGetCurrentTab().serviceType))
            Rebuild();
    }

    // Whether the character's parts for a build are there.
    bool HasCharacter() const {
        ASSERTMSG(m_link.Character() != nullptr, "character != NULL");
        ASSERTMSG(m_link.CoreStats() != nullptr, "coreStats != NULL");
        return m_link.Character() && m_link.CoreStats();
    }

    // Makes one row for each entry the vendor returns. The services that take payment then get the
    // player's amount and usability, which has to wait until the rows exist because the messages
    // go to existing items.
    void BuildEntryList(const VndIntCurrentTab& tab, uint32_t list) {
        ASSERTMSG(tab.serviceInfo != nullptr, "serviceInfo != NULL");
        if (!tab.serviceInfo || !tab.tabInfo || !HasCharacter())
            return;
        const uint32_t count = tab.vendor->GetEntryCount();
        for (uint32_t i = 0; i < count; ++i) {
            const VendorClient::IVendorInventoryEntry* entry = tab.vendor->GetEntry(i);
            if (!entry)
                continue;
            VndItemListEntryData data;
            data.kind = VND_ITEM_LIST_ENTRY_VENDOR_ENTRY;
            // The code is the entry's index and not the row's position. If entry 1 of three is
            // null, the rows have the codes 0 and 2, and the code still leads back to GetEntry.
            data.code = int32_t(i);
            data.item = entry->GetItem();
            data.itemDef = entry->GetItemDef() ? entry->GetItemDef() : (data.item ? data.item->GetDef() : nullptr);
            data.count = entry->GetCount();
            data.name = data.itemDef ? IsTextEncodeItemName(data.itemDef, nullptr, data.count) : u"";
            data.price = entry->GetPrice();
            data.currencyType = tab.tabInfo->GetCostType();
            data.currencyItem = tab.tabInfo->GetCostItemDef();
            CtlFrameListAddItem(list, VND_LIST_ITEM_STYLE, i, VndItemListEntryProc, &data);
        }
        if (tab.serviceType == Content::VENDOR_SERVICE_TYPE_BUY || tab.serviceType == Content::VENDOR_SERVICE_TYPE_BUYBACK) {
            PushAmount(tab.tabInfo->GetCostType());
            RefreshUsability();
        }
        FCtlFrameListSortHandler none = nullptr;
        FrameSendMsg(list, CTL_FRAME_LIST_MSG_SET_SORT_HANDLER, &none, nullptr);
    }

    // Adds one group per bag and refreshes usability once at the end instead of after each row.
    // The bag count is capped at CHAR_INVENTORY_BAGS_MAX.
    void BuildSellList(const VndIntCurrentTab& tab, uint32_t list) {
        ASSERTMSG(tab.serviceInfo != nullptr, "serviceInfo != NULL");
        const CharClient::CInventory* inventory = m_link.Inventory();
        if (!tab.serviceInfo || !tab.tabInfo || !HasCharacter() || !inventory)
            return;
        const uint32_t bags = std::min<uint32_t>(inventory->GetBagSlotCount(), CharClient::CHAR_INVENTORY_BAGS_MAX);
        for (uint32_t bag = 0; bag < bags; ++bag)
            AddBagGroup(tab, list, *inventory, bag);
        RefreshUsability();
    }

    // Adds a group headed by the bag's name and then a row for each item the vendor would buy.
    // Empty bag slots and bags marked as not for selling or sorting get no group; a bag without
    // sellable items still gets its header.
    void AddBagGroup(const VndIntCurrentTab& tab, uint32_t list, const CharClient::CInventory& inventory, uint32_t bag) {
        const ItemClient::CItem* bagItem = inventory.GetBagItem(bag);
        if (!bagItem)
            return;
        const Content::IItemDef* bagItemDef = bagItem->GetDef();
        ASSERTMSG(bagItemDef != nullptr, "bagItemDef != NULL");
        const Content::IItemBag* bagItemDefBag = bagItemDef ? bagItemDef->GetItemBag() : nullptr;
        ASSERTMSG(bagItemDefBag != nullptr, "bagItemDefBag != NULL");
        if (!bagItemDefBag || bagItemDefBag->GetIsNoSellOrSort())
            return;
        const VndItemListHeaderParams header = {IsTextEncodeItemName(bagItemDef, nullptr, 1), 0, 1};
        const VndItemListGroupData groupData = {&header, 1, nullptr};
        // The header and group data are locals that end with this method; the cast is there
        // because the list takes its create parameter as a non-const pointer.
        const uint32_t group = CtlFrameListAddItem(list, VND_LIST_ITEM_STYLE, bag, VndItemListEntryHeaderedListProc,
                                                   const_cast<VndItemListGroupData*>(&groupData));
        if (!group)
            return;
        // Slots are numbered with a fixed stride, so bag 2 starts at twice
        // CHAR_INVENTORY_BAG_MAX_SIZE however many slots bags 0 and 1 have.
        const uint32_t first = bag * CharClient::CHAR_INVENTORY_BAG_MAX_SIZE;
        for (uint32_t slot = first; slot < first + CharClient::CHAR_INVENTORY_BAG_MAX_SIZE; ++slot) {
            ItemClient::CItem* item = inventory.GetInventorySlotItem(slot);
            if (!item || !tab.vendor->CanSell(item))
                continue;
            VndItemListEntryData data = SellRowData(tab, item);
            // The inventory slot is the row's code, which is also how the item detail finds the
            // item again.
            data.code = int32_t(slot);
            FrameSendMsg(group, VND_ITEM_LIST_GROUP_MSG_ADD_ROW, &data, nullptr);
        }
    }

    // Fills everything but the code, which the caller sets. The price covers the whole stack: a
    // value of 3 and a quantity of 250 give 750. The product is formed in 64 bits and clamped, and
    // a quantity of 0 counts as 1.
    VndItemListEntryData SellRowData(const VndIntCurrentTab& tab, ItemClient::CItem* item) const {
        VndItemListEntryData data;
        data.kind = VND_ITEM_LIST_ENTRY_INVENTORY_ITEM;
        data.item = item;
        data.itemDef = item->GetDef();
        data.count = std::max<uint32_t>(item->GetQuantity(), 1);
        data.name = data.itemDef ? IsTextEncodeItemName(data.itemDef, nullptr, data.count) : u"";
        data.price = MoneyClampAmount(uint64_t(ItemDefGetValue(data.itemDef)) * data.count);
        data.currencyType = tab.tabInfo->GetCostType();
        data.currencyItem = tab.tabInfo->GetCostItemDef();
        return data;
    }

    // ---- The player's amounts ----

    void RefreshUsability() {
        if (CharClient::CCharacter* character = m_link.Character())
            SendToItems(VND_ITEM_LIST_ITEM_MSG_USABILITY, character);
    }

    // Sends the player's amount to the items if the tab is priced in the given currency, and does
    // nothing otherwise. The message carries a pointer to a 64-bit value, so receivers must read
    // it at that width.
    void PushAmount(uint32_t currencyType) {
        const VndIntCurrentTab tab = VndIntGetCurrentTab();
        if (!tab.tabInfo || tab.tabInfo->GetCostType() != currencyType)
            return;
        uint64_t amount = VndIntGetPlayerAmount(m_link.Wallet(), currencyType, tab.tabInfo->GetCostItemDef());
        SendToItems(VND_ITEM_LIST_ITEM_MSG_AMOUNT, &amount);
    }

    // In the buy service with an item-priced tab: the new count of the
    // currency item; false when that is not the case.
    bool PushCurrencyItemCount() {
        const VndIntCurrentTab tab = VndIntGetCurrentTab();
        if (tab.serviceType != Content::VENDOR_SERVICE_TYPE_BUY || !tab.tabInfo ||
            tab.tabInfo->GetCostType() != VendorClient::VENDOR_COST_TYPE_ITEM)
            return false;
        PushAmount(VendorClient::VENDOR_COST_TYPE_ITEM);
        return true;
    }

    CVndIntCharacterLink m_link;
    // Needed beside the code because 0 is a valid slot and a valid entry index, so the code alone
    // cannot express that nothing is selected.
    bool m_hasSelection = false;
    // Meaningful only while m_hasSelection is true; a cleared selection leaves the old code here.
    int32_t m_selectedCode = 0;
    uint32_t m_scrollPosition = 0;
};

}  // namespace Ui::VendorDialog

void VndItemListProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::VendorDialog::CVndItemListFrame::FrameProc(hdr, param, out);
}
