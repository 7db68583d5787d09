/*
 * Builds one list row from a VndItemListEntryData, lays out and paints it, and turns mouse input
 * and list messages into flag changes or notifications to the parent. A press or a select-by-code
 * message only asks the parent for the selection; the selected flag changes when a select or
 * deselect message comes back through OnControlMsg. Affordability and usability also arrive by
 * message, and each is kept in the row and passed on to the icon child. The price and its currency
 * are fixed at creation, while the service type is read from the current tab whenever it is
 * needed. The row observes its item, if it has one, and drops the pointer when the item is
 * destroyed.
 */
#include "Game/Ui/Widgets/VendorDialog/VndItemListEntry.h"

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/ConstCharEquip.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Ui/Widgets/Inventory/InvInt.h"
#include "Game/Ui/Widgets/ToolTip/ItemToolTip.h"
#include "Game/Ui/Widgets/VendorDialog/VndInt.h"
#include "Game/Ui/Widgets/VendorDialog/VndItemIcon.h"
#include "Game/Ui/Widgets/VendorDialog/VndItemList.h"

#include <algorithm>

namespace {

constexpr uint32_t VND_ENTRY_PART_STYLE = 48;
constexpr uint32_t VND_ENTRY_TEXT_STYLE = 0x430;
constexpr int32_t VND_ENTRY_TEXT_LOOK = 3;
constexpr uint32_t VND_ENTRY_TEXT_FLAGS = 0x40;
constexpr float VND_ENTRY_INSET = 3;
constexpr float VND_ENTRY_GAP = 10;
constexpr uint32_t VND_ENTRY_PLACE_ICON = 134;
constexpr uint32_t VND_ENTRY_PLACE_RIGHT = 138;
constexpr uint32_t VND_ENTRY_PLACE_NAME = 6;
constexpr uint32_t VND_ENTRY_MOUSE = FRAME_MOUSE_ENABLE_BUTTONS | FRAME_MOUSE_ENABLE_HOVER;
constexpr uint32_t VND_ENTRY_LAYER_BACKGROUND = 0;
constexpr uint32_t VND_ENTRY_LAYER_MARK = 1;
constexpr uint32_t VND_ENTRY_COLOR_PLAIN = 0xFFFFFFFF;

// A missing child (frame 0) measures as 0 by 0, so the layout and size sums need no separate check
// for it.
Vec2 VndEntrySizeOf(uint32_t frame) {
    return frame ? FrameGetNativeSize(frame) : Vec2{0, 0};
}

}  // namespace

namespace Ui::VendorDialog {

// A null definition gives false, and so does a null character or inventory if execution continues
// past the asserts. A non-null inventory implies a non-null character, which is why the switch can
// dereference character without another test.
bool VndItemListEntryIsUsable(const Content::IItemDef* itemDef, const CharClient::CCharacter* character) {
    ASSERTMSG(character != nullptr, "character != NULL");
    const CharClient::CInventory* inventory = character ? character->GetInventory() : nullptr;
    ASSERTMSG(inventory != nullptr, "inventory != NULL");
    if (!itemDef || !inventory)
        return false;
    switch (itemDef->GetItemType()) {
    case Content::ITEM_TYPE_BAG:
    case Content::ITEM_TYPE_CONSUMABLE: return true;
    // A tool is usable only when the restriction result is 0, meaning nothing in level,
    // profession, race or sex stands in the way. While the character has no core stats the tool
    // counts as usable.
    case Content::ITEM_TYPE_TOOL: {
        const CharClient::CCoreStats* stats = character->GetCoreStats();
        return !stats || ConstCharItemGetEquipRestrictions(itemDef, stats->GetLevel(), stats->GetProfession(),
                                                           stats->GetRace(), stats->GetSex()) == 0;
    }
    default: return Ui::Inventory::InvIntEquipRules().CanEquipItemDef(*inventory, itemDef);
    }
}

// Being available takes both the affordable flag and full usability. In a buy service, flags 0x8
// with usability 0 give no mark, while flags 0x8 with usability 3, or flags 0x2 with usability 0,
// give one. In other services the result is false whatever the flags say.
bool VndItemListEntryIsMarked(uint32_t serviceType, uint32_t flags, uint32_t usability) {
    const bool available = (flags & VND_ITEM_LIST_ENTRY_FLAG_AFFORDABLE) && usability == VND_ITEM_LIST_ENTRY_USABLE;
    return VndIntIsBuyService(serviceType) && !available;
}

class CVndItemListEntryFrame final : public TFrame<CVndItemListEntryFrame, IVndItemListEntryFrame>,
                                     public ItemClient::IItemNotify {
public:
    // Unregisters from the item, which would otherwise keep a notify pointer to a destroyed row.
    ~CVndItemListEntryFrame() { ForgetItem(); }

    int32_t GetCode() const override { return m_code; }
    uint32_t GetFlags() const override { return m_flags; }
    uint32_t GetUsability() const override { return m_usability; }
    uint32_t GetPrice() const override { return m_price; }
    ItemClient::IItem* GetItem() const override { return m_item; }
    const Content::IItemDef* GetItemDef() const override { return m_itemDef; }

    // With null data the row keeps its default fields, has no children and does not enable the
    // mouse. The name is not stored: it goes straight to the name child, so GetCode, GetPrice and
    // the other getters are all that remains of the data afterwards.
    void OnCreate(const VndItemListEntryData* data) {
        if (!data)
            return;
        m_code = data->code;
        m_itemDef = data->itemDef;
        m_price = data->price;
        m_currencyType = data->currencyType;
        m_currencyItem = data->currencyItem;
        m_count = data->count;
        m_item = data->item;
        if (m_item)
            m_item->AddNotify(this);
        // Must follow the assignments above, because CreateChildren reads the definition, price
        // and currency from the members.
        CreateChildren(data->name);
        FrameEnableMouse(ThisFrame(), VND_ENTRY_MOUSE);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        const bool selected = m_flags & VND_ITEM_LIST_ENTRY_FLAG_SELECTED;
        if (!selected && !(m_flags & VND_ITEM_LIST_ENTRY_FLAG_HOVERED))
            return;
        const FrameRect rect = {paint->x0, paint->y0, paint->x1, paint->y1};
        // Selected wins over hovered: with flags 0x6 only the selected background is drawn.
        VndIntDrawFramedArt(ThisFrame(), selected ? VND_ITEM_LIST_ENTRY_ART_SELECTED : VND_ITEM_LIST_ENTRY_ART_HOVERED,
                            rect, VND_ENTRY_LAYER_BACKGROUND, VND_ENTRY_COLOR_PLAIN);
        if (VndItemListEntryIsMarked(VndIntGetCurrentTab().serviceType, m_flags, m_usability))
            VndIntDrawFramedArt(ThisFrame(), VND_ITEM_LIST_ENTRY_ART_UNAVAILABLE, rect, VND_ENTRY_LAYER_MARK,
                                VND_INT_COLOR_UNAFFORDABLE);
    }

    // Hands the row's own enabled state down to its four lasting children; the tool tip child is
    // left out.
    void OnMsg(TCtlMsg<FRAME_MSG_ENABLE>, const FrameMsgHdr&, void*, void*) {
        const bool enable = FrameIsEnabled(ThisFrame());
        for (uint32_t code : {VND_ITEM_LIST_ENTRY_CHILD_ICON, VND_ITEM_LIST_ENTRY_CHILD_NAME,
                              VND_ITEM_LIST_ENTRY_CHILD_MORE, VND_ITEM_LIST_ENTRY_CHILD_PRICE})
            if (const uint32_t child = GetChildFrame(code))
                FrameEnable(child, enable);
    }

    // Only button 0 counts. The pressed flag is set even when the current tab has no vendor, but
    // then nothing is notified. Select goes out before activate, so the parent hears of the
    // selection first.
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
        const auto* mouse = static_cast<const FrameMouseMsg*>(param);
        if (!mouse || mouse->button != 0)
            return;
        SetFlag(VND_ITEM_LIST_ENTRY_FLAG_PRESSED, true);
        if (!VndIntGetCurrentTab().vendor)
            return;
        NotifyParent(VND_ITEM_LIST_ITEM_NOTIFY_SELECT, 0, nullptr);
        if (mouse->flag & 1)
            NotifyParent(VND_ITEM_LIST_ITEM_NOTIFY_ACTIVATE, 0, nullptr);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void*, void*) {
        SetFlag(VND_ITEM_LIST_ENTRY_FLAG_PRESSED, false);
    }

    // A null param means the pointer has left the row: the hovered flag is cleared and no tool tip
    // is opened.
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        SetFlag(VND_ITEM_LIST_ENTRY_FLAG_HOVERED, param != nullptr);
        if (param)
            OpenToolTip();
    }

    // One rectangle is handed through all the steps, so their order is the layout: icon, then
    // price, then the name in what remains, with a gap inset after each of the first two.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        FrameRect rect = {0, 0, sized->width, sized->height};
        FrameMarginsInset(FRAME_MARGINS_EDGE_FLAGS, &rect, VND_ENTRY_INSET);
        Place(VND_ITEM_LIST_ENTRY_CHILD_ICON, VND_ENTRY_PLACE_ICON, &rect);
        FrameMarginsInset(FRAME_MARGINS_PLACE_RIGHT, &rect, VND_ENTRY_GAP);
        Place(VND_ITEM_LIST_ENTRY_CHILD_PRICE, VND_ENTRY_PLACE_RIGHT, &rect);
        FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &rect, VND_ENTRY_GAP);
        const uint32_t more = GetChildFrame(VND_ITEM_LIST_ENTRY_CHILD_MORE);
        // Compared once the icon, price and gaps have had their turn but before the more text is
        // placed, so the more text does not count against a name that just fits.
        const bool tooLong = VndEntrySizeOf(GetChildFrame(VND_ITEM_LIST_ENTRY_CHILD_NAME)).x > rect.x1 - rect.x0;
        if (more) {
            FrameShow(more, tooLong);
            if (tooLong)
                Place(VND_ITEM_LIST_ENTRY_CHILD_MORE, VND_ENTRY_PLACE_RIGHT, &rect);
        }
        Place(VND_ITEM_LIST_ENTRY_CHILD_NAME, VND_ENTRY_PLACE_NAME, &rect);
    }

    // The width is the sum of both insets, both gaps and the three children; the height is the
    // tallest child but at least the minimum. With an icon of 32 by 32, a price 60 wide and a name
    // 100 wide, the width is 6 + 32 + 10 + 60 + 10 + 100 = 218 and the height 38, if price and
    // name are no taller than that.
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const Vec2 icon = VndEntrySizeOf(GetChildFrame(VND_ITEM_LIST_ENTRY_CHILD_ICON));
        const Vec2 meter = VndEntrySizeOf(GetChildFrame(VND_ITEM_LIST_ENTRY_CHILD_PRICE));
        const Vec2 name = VndEntrySizeOf(GetChildFrame(VND_ITEM_LIST_ENTRY_CHILD_NAME));
        msg->answer[0] = 2 * VND_ENTRY_INSET + icon.x + VND_ENTRY_GAP + meter.x + VND_ENTRY_GAP + name.x;
        msg->answer[1] = std::max({VND_ITEM_LIST_ENTRY_MIN_HEIGHT, icon.y, meter.y, name.y});
    }

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        switch (hdr.msgId) {
        case VND_ITEM_LIST_ITEM_MSG_DESELECT: SetSelected(false); break;
        case VND_ITEM_LIST_ITEM_MSG_SELECT: SetSelected(true); break;
        case VND_ITEM_LIST_ITEM_MSG_SORT_RECORD:
            if (param)
                CtlTextGetDecodedText(GetChildFrame(VND_ITEM_LIST_ENTRY_CHILD_NAME),
                                      static_cast<TFArray<char16_t>*>(param));
            break;
        // Matches by item id, so it works only while m_item is set; after OnItemDestroyed the row
        // no longer answers this message.
        case VND_ITEM_LIST_ITEM_MSG_ITEM_GONE:
            if (param && m_item && m_item->GetId() == *static_cast<const uint32_t*>(param))
                NotifyParent(VND_ITEM_LIST_ITEM_NOTIFY_GONE, 0, nullptr);
            break;
        case VND_ITEM_LIST_ITEM_MSG_SELECT_CODE:
            if (param && *static_cast<const int32_t*>(param) == m_code)
                NotifyParent(VND_ITEM_LIST_ITEM_NOTIFY_SELECT, 0, nullptr);
            break;
        // A single row is both its own first and last, so the two messages have the same effect
        // here.
        case VND_ITEM_LIST_ITEM_MSG_SELECT_FIRST:
        case VND_ITEM_LIST_ITEM_MSG_SELECT_LAST: NotifyParent(VND_ITEM_LIST_ITEM_NOTIFY_SELECT, 0, nullptr); break;
        // The character is passed on even when null; the assert in VndItemListEntryIsUsable then
        // catches it.
        case VND_ITEM_LIST_ITEM_MSG_USABILITY: SetUsability(static_cast<const CharClient::CCharacter*>(param)); break;
        case VND_ITEM_LIST_ITEM_MSG_AMOUNT:
            if (param)
                SetAmount(*static_cast<const uint64_t*>(param));
            break;
        default: break;
        }
    }

    // ItemClient::IItemNotify
    void OnItemDestroyed(ItemClient::IItem* item) override {
        ASSERTMSG(item == m_item, "item == m_item");
        ForgetItem();
    }

private:
    // Relies on the members that OnCreate has filled in. The more text starts hidden, and the
    // sized handler decides whether it is shown.
    void CreateChildren(const char16_t* name) {
        const uint32_t self = ThisFrame();
        const uint32_t icon =
            FrameCreate(self, VND_ENTRY_PART_STYLE, VND_ITEM_LIST_ENTRY_CHILD_ICON, VndItemIconProc, nullptr);
        FrameSetLayer(icon, 0);
        VndItemIconSet set = {m_itemDef, VND_ITEM_ICON_DEFAULT_SIZE, VND_ITEM_ICON_DEFAULT_SIZE};
        FrameSendMsg(icon, VND_ITEM_ICON_MSG_SET, &set, nullptr);
        CreateText(VND_ITEM_LIST_ENTRY_CHILD_NAME, name ? name : u"", 1);
        const uint32_t more = CreateText(VND_ITEM_LIST_ENTRY_CHILD_MORE, TextGetCoded(VND_ITEM_LIST_ENTRY_TEXT_MORE), 2);
        FrameShow(more, false);
        // Only item currency needs a currency item; for the other cost types the pointer may be
        // null.
        if (m_currencyType == VendorClient::VENDOR_COST_TYPE_ITEM)
            ASSERTMSG(m_currencyItem, "m_currencyItem");
        const uint32_t meter = VndIntCreateMeter(self, VND_ITEM_LIST_ENTRY_CHILD_PRICE, m_currencyType, m_currencyItem);
        FrameSetLayer(meter, 5);
        VndIntSetMeterValue(meter, m_price);
    }

    // Returns 0 when the frame cannot be created. The style and flags are set before the text.
    uint32_t CreateText(uint32_t code, const char16_t* codedText, int32_t layer) {
        const uint32_t text = FrameCreate(ThisFrame(), VND_ENTRY_TEXT_STYLE, code, CtlTextFrameProc, nullptr);
        if (!text)
            return 0;
        FrameSetLayer(text, layer);
        CtlTextSetStyle(text, VND_ENTRY_TEXT_LOOK);
        if (ICtlText* control = CtlInstanceFromFrame<ICtlText>(text))
            control->SetTextFlags(VND_ENTRY_TEXT_FLAGS);
        CtlTextSetCodedText(text, codedText);
        return text;
    }

    // A missing child leaves the rectangle untouched, so its room falls to the children placed
    // after it.
    void Place(uint32_t code, uint32_t flags, FrameRect* rect) const {
        if (const uint32_t child = GetChildFrame(code))
            FrameSetMargins(child, flags, rect, nullptr);
    }

    // Repaints only on a real change, so repeated messages cost no redraw. Setting 0x2 on flags
    // 0x8 gives 0xA, and clearing it gives 0x8 again.
    void SetFlag(uint32_t flag, bool on) {
        const uint32_t flags = on ? m_flags | flag : m_flags & ~flag;
        if (flags == m_flags)
            return;
        m_flags = flags;
        FrameInvalidate(ThisFrame());
    }

    // Selecting an already selected row changes no flag but still sends the show-rectangle
    // notification, so the list can scroll the row back into view.
    void SetSelected(bool selected) {
        SetFlag(VND_ITEM_LIST_ENTRY_FLAG_SELECTED, selected);
        SendIcon(VND_ITEM_ICON_MSG_SET_SELECTED, selected);
        if (!selected)
            return;
        const Vec2 size = FrameGetSize(ThisFrame());
        const Vec2 origin = FrameLocalToScreen(ThisFrame(), {0, 0});
        const Vec2 corner = FrameLocalToScreen(ThisFrame(), size);
        // The corners are sorted because the conversion to screen space may flip an axis: y values
        // of 500 and 462 become y0 = 462 and y1 = 500. The rectangle is a local, so the receiver
        // must not keep the pointer.
        FrameRect rect = {std::min(origin.x, corner.x), std::min(origin.y, corner.y), std::max(origin.x, corner.x),
                          std::max(origin.y, corner.y)};
        NotifyParent(VND_ITEM_LIST_ITEM_NOTIFY_SHOW_RECT, 0, &rect);
    }

    // The answer is a snapshot for the given character; the list has to send the message again
    // when level or equipment rules change the outcome.
    void SetUsability(const CharClient::CCharacter* character) {
        m_usability = VndItemListEntryIsUsable(m_itemDef, character) ? VND_ITEM_LIST_ENTRY_USABLE
                                                                     : VND_ITEM_LIST_ENTRY_NOT_USABLE;
        SendIcon(VND_ITEM_ICON_MSG_SET_USABLE, m_usability == VND_ITEM_LIST_ENTRY_USABLE);
        FrameInvalidate(ThisFrame());
    }

    // Updates the flag, the price colour and the icon together so that the three agree. The amount
    // must be in the currency that m_price is counted in.
    void SetAmount(uint64_t amount) {
        const bool affordable = VndIntCanPay(amount, m_price);
        SetFlag(VND_ITEM_LIST_ENTRY_FLAG_AFFORDABLE, affordable);
        VndIntSetMeterColor(GetChildFrame(VND_ITEM_LIST_ENTRY_CHILD_PRICE),
                            VndIntPriceColor(VndIntGetCurrentTab().serviceType, affordable));
        SendIcon(VND_ITEM_ICON_MSG_SET_AFFORDABLE, affordable);
    }

    // The icon receives the address of a local word, so it has to read the value during the call.
    void SendIcon(uint32_t msgId, bool on) const {
        uint32_t word = on;
        if (const uint32_t icon = GetChildFrame(VND_ITEM_LIST_ENTRY_CHILD_ICON))
            FrameSendMsg(icon, msgId, &word, nullptr);
    }

    // The item's tool tip, compared with what the character wears where
    // that tool tip exists.
    void OpenToolTip() {
        if (!m_item && !m_itemDef)
            return;
        Ui::ToolTip::ItemToolTipData data;
        // A live item describes itself and goes with count 1; without one the definition is used
        // with the entry's count. A vendor entry of 5 with no item gives the definition and count
        // 5.
        data.item = m_item;
        data.itemDef = m_item ? nullptr : m_itemDef;
        data.count = m_item ? 1 : m_count;
        if (!Ui::ToolTip::ItemToolTipOpen(ThisFrame(), VND_ITEM_LIST_ENTRY_CHILD_TOOL_TIP, data, true))
            Ui::ToolTip::ItemToolTipOpen(ThisFrame(), VND_ITEM_LIST_ENTRY_CHILD_TOOL_TIP, data, false);
    }

    // Clearing the pointer makes a second call harmless: after OnItemDestroyed the destructor
    // finds null and does not unregister again.
    void ForgetItem() {
        if (m_item)
            m_item->RemoveNotify(this);
        m_item = nullptr;
    }

    int32_t m_code = 0;
    // Starts without the affordable flag, so a new row counts as not affordable until the first
    // amount message.
    uint32_t m_flags = 0;
    // Starts as usable, unlike affordability, and holds until a usability message recomputes it.
    uint32_t m_usability = VND_ITEM_LIST_ENTRY_USABLE;
    // Observed, not owned; non-null exactly while this row is registered with the item.
    ItemClient::IItem* m_item = nullptr;
    const Content::IItemDef* m_itemDef = nullptr;
    uint32_t m_price = 0;
    uint32_t m_currencyType = 0;
    const Content::IItemDef* m_currencyItem = nullptr;
    uint32_t m_count = 1;
};

}  // namespace Ui::VendorDialog

void VndItemListEntryProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::VendorDialog::CVndItemListEntryFrame::FrameProc(hdr, param, out);
}
