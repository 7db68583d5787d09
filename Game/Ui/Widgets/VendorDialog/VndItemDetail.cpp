/*
 * Shows one selected vendor row as an icon, texts and two money meters inside a strip of fixed
 * height. A page sends VND_ITEM_DETAIL_MSG_SHOW with a row code; Show drops the old parts,
 * rebuilds the meters from the current tab and then reads either an inventory slot or a vendor
 * entry, depending on the service. CreateItemParts makes the child frames, and the size message
 * places them. Character notifications run separately through UpdateAmount, which reuses the price
 * remembered in m_price. Children are looked up by code each time, so no child frame id is stored.
 */
#include "Game/Ui/Widgets/VendorDialog/VndItemDetail.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentValue.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Item/ConstItem.h"
#include "Game/Ui/Services/Item/IsTextEncode.h"
#include "Game/Ui/Widgets/Common/MoneyMeter.h"
#include "Game/Ui/Widgets/VendorDialog/VndInt.h"
#include "Game/Ui/Widgets/VendorDialog/VndItemIcon.h"
#include "Game/Vendor/Cli/VendCliContext.h"

#include <algorithm>

namespace {

// The style given to the icon and to the texts that CreateText makes.
constexpr uint32_t VND_DETAIL_PART_STYLE = 48;
constexpr float VND_DETAIL_ICON_SIZE = 64;
constexpr float VND_DETAIL_GAP = 5;
constexpr uint32_t VND_DETAIL_PLACE_ICON = 148;
constexpr uint32_t VND_DETAIL_PLACE_TEXT = 276;
constexpr int32_t VND_DETAIL_NAME_LOOK = 4;
constexpr uint32_t VND_DETAIL_NAME_FLAGS = 0x100;
constexpr int32_t VND_DETAIL_TEXT_LOOK = 3;

// The texts: no description, the price labels of the sell-like and the
// buy-like services, and the label of the player's amount.
enum : uint32_t {
    VND_DETAIL_TEXT_NONE = 49789,
    VND_DETAIL_TEXT_PRICE_SELL = 47769,
    VND_DETAIL_TEXT_PRICE_BUY = 48055,
    VND_DETAIL_TEXT_AMOUNT = 49018,
};

// A child that does not exist counts as 0 by 0, so PlaceBlock needs no special case for missing
// meters or labels.
Vec2 VndDetailSizeOf(uint32_t frame) {
    return frame ? FrameGetNativeSize(frame) : Vec2{0, 0};
}

}  // namespace

namespace Ui::VendorDialog {

// Listens to the inventory, the core stats and the player at once, because the tab's currency
// decides which of them reports a change that matters. m_link holds the registration and gives
// access to the character's parts.
class CVndItemDetailFrame final : public TCtlInstance<CVndItemDetailFrame>,
                                  public CharClient::IInventoryNotify,
                                  public CharClient::ICoreStatsNotify,
                                  public CharClient::IPlayerNotify {
public:
    // The link was given pointers to this object, so they have to be withdrawn before the object
    // goes away.
    ~CVndItemDetailFrame() { m_link.Unregister(); }

    // Registration comes first because RebuildMeters reads the player's amount through
    // m_link.Wallet(). Without a vendor the frame stays registered but has neither labels nor
    // meters. The price label is chosen here from the service type; Show rebuilds the meters but
    // leaves both labels alone.
    void OnCreate(const void*) {
        m_link.Register({this, this, this, VND_INT_LISTENER_ITEM_DETAIL});
        const VndIntCurrentTab tab = VndIntGetCurrentTab();
        if (!tab.vendor)
            return;
        CreateText(VND_ITEM_DETAIL_CHILD_PRICE_LABEL, 0, -1,
                   TextGetCoded(VndIntIsSellService(tab.serviceType) ? VND_DETAIL_TEXT_PRICE_SELL : VND_DETAIL_TEXT_PRICE_BUY));
        CreateText(VND_ITEM_DETAIL_CHILD_AMOUNT_LABEL, 2, -1, TextGetCoded(VND_DETAIL_TEXT_AMOUNT));
        RebuildMeters(tab);
    }

    // The price block is placed first because its width limits the rest. With a width of 600, a
    // label column of 80 and a meter column of 60, the block takes 80 + 10 + 60 = 150 and the item
    // parts share the remaining 450. One rect is passed by pointer through the following steps, so
    // the order icon, name, description, requirements is part of the layout. The max keeps the
    // rect from going negative in a narrow frame.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        const float blockWidth = PlaceBlock(sized->width, sized->height);
        FrameRect rect = {0, 0, std::max(0.0f, sized->width - blockWidth), sized->height};
        Place(VND_ITEM_DETAIL_CHILD_ICON, VND_DETAIL_PLACE_ICON, &rect);
        FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &rect, VND_DETAIL_GAP);
        Place(VND_ITEM_DETAIL_CHILD_NAME, VND_DETAIL_PLACE_TEXT, &rect);
        FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &rect, VND_DETAIL_GAP);
        Place(VND_ITEM_DETAIL_CHILD_DESCRIPTION, VND_DETAIL_PLACE_TEXT, &rect);
        Place(VND_ITEM_DETAIL_CHILD_REQUIREMENTS, VND_DETAIL_PLACE_TEXT, &rect);
    }

    // Takes the full width on offer and a fixed height, so the strip keeps its size whether or not
    // a row is selected.
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = msg->maxWidth;
        msg->answer[1] = VND_ITEM_DETAIL_HEIGHT;
    }

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        if (hdr.msgId != VND_ITEM_DETAIL_MSG_SHOW) {
            ASSERT_SWITCH_DEFAULT(hdr.msgId);
            return;
        }
        Show(static_cast<const int32_t*>(param));
    }

    // Character notifications.
    void OnCoinsChanged(CharClient::CCharacter*, uint32_t) override {
        // UpdateAmount compares the currency named here with the tab's cost type, so a coin change
        // does nothing on a karma tab.
        UpdateAmount(VendorClient::VENDOR_COST_TYPE_COINS);
    }
    // Lets the link drop its inventory while the frame lives on; ShowInventoryItem therefore tests
    // the pointer it gets from the link.
    void OnInventoryDestroyed(CharClient::CCharacter*) override { m_link.ForgetInventory(); }
    void OnKarmaChanged(CharClient::CCharacter*, uint32_t) override { UpdateAmount(VendorClient::VENDOR_COST_TYPE_KARMA); }
    void OnCoreStatsDestroyed(CharClient::CCharacter*) override { m_link.ForgetCoreStats(); }
    // The notification does not say which account value changed, so the glory amount is simply
    // read again.
    void OnAccountValuesChanged(CharClient::IPlayer*) override { UpdateAmount(VendorClient::VENDOR_COST_TYPE_GLORY); }

private:
    // A negative look leaves the text control's own style in place, as the two labels do. A null
    // coded text becomes an empty string. Answers 0 when the frame could not be created. The
    // callers give every child a layer of its own: 0 to 3 for labels and meters, 4 to 7 for the
    // item parts.
    uint32_t CreateText(uint32_t code, int32_t layer, int32_t look, const char16_t* codedText) {
        const uint32_t text = FrameCreate(ThisFrame(), VND_DETAIL_PART_STYLE, code, CtlTextFrameProc, nullptr);
        if (!text)
            return 0;
        FrameSetLayer(text, layer);
        if (look >= 0)
            CtlTextSetStyle(text, look);
        CtlTextSetCodedText(text, codedText ? codedText : u"");
        return text;
    }

    void Place(uint32_t code, uint32_t flags, FrameRect* rect) const {
        if (const uint32_t child = GetChildFrame(code))
            FrameSetMargins(child, flags, rect, nullptr);
    }

    void DestroyChild(uint32_t code) const {
        if (const uint32_t child = GetChildFrame(code))
            FrameDestroy(child);
    }

    // The amount row along the top edge, the price row 5 below it; the
    // meters right-aligned at the right edge, the labels 5 left of the
    // meter column. Answers the block's width.
    float PlaceBlock(float width, float height) const {
        const Vec2 amount = VndDetailSizeOf(GetChildFrame(VND_ITEM_DETAIL_CHILD_AMOUNT));
        const Vec2 amountLabel = VndDetailSizeOf(GetChildFrame(VND_ITEM_DETAIL_CHILD_AMOUNT_LABEL));
        const Vec2 price = VndDetailSizeOf(GetChildFrame(VND_ITEM_DETAIL_CHILD_PRICE));
        const Vec2 priceLabel = VndDetailSizeOf(GetChildFrame(VND_ITEM_DETAIL_CHILD_PRICE_LABEL));
        const float meterColumn = std::max(amount.x, price.x);
        const float labelColumn = std::max(amountLabel.x, priceLabel.x);
        const float labelRight = width - meterColumn - VND_DETAIL_GAP;
        // Y grows upward here, so the top row starts at height minus its own height. With a height
        // of 75 and both rows 20 high, the amount sits at 55 and the price at 75 - 20 - 5 - 20 =
        // 30. The taller of meter and label sets the height of each row.
        const float priceBottom =
            height - std::max(amount.y, amountLabel.y) - VND_DETAIL_GAP - std::max(price.y, priceLabel.y);
        const auto put = [this](uint32_t code, float x, float y, Vec2 size) {
            if (const uint32_t child = GetChildFrame(code))
                FrameSetPosAndSize(child, {x, y}, size);
        };
        put(VND_ITEM_DETAIL_CHILD_AMOUNT, width - amount.x, height - amount.y, amount);
        put(VND_ITEM_DETAIL_CHILD_AMOUNT_LABEL, labelRight - amountLabel.x, height - amountLabel.y, amountLabel);
        put(VND_ITEM_DETAIL_CHILD_PRICE, width - price.x, priceBottom, price);
        put(VND_ITEM_DETAIL_CHILD_PRICE_LABEL, labelRight - priceLabel.x, priceBottom, priceLabel);
        // Two gaps are counted: one between the labels and the meters, and one that keeps the item
        // parts off the labels.
        return labelColumn + 2 * VND_DETAIL_GAP + meterColumn;
    }

    // Both meters are destroyed before anything is checked, so a tab without service or tab data
    // ends up with none. New ones are needed because the currency is fixed when a meter is
    // created. The amount is filled in here; the price is left to the Show methods.
    void RebuildMeters(const VndIntCurrentTab& tab) {
        DestroyChild(VND_ITEM_DETAIL_CHILD_PRICE);
        DestroyChild(VND_ITEM_DETAIL_CHILD_AMOUNT);
        if (!tab.serviceInfo || !tab.tabInfo)
            return;
        const uint32_t type = tab.tabInfo->GetCostType();
        const Content::IItemDef* currencyItem = tab.tabInfo->GetCostItemDef();
        // The accepted cost types are those up to VENDOR_COST_TYPE_KARMA, so this test relies on
        // the order of that enum.
        if (type > VendorClient::VENDOR_COST_TYPE_KARMA) {
            ASSERT_ALWAYS("Unsupported vendor currency");
            return;
        }
        if (type == VendorClient::VENDOR_COST_TYPE_ITEM)
            ASSERTMSG(currencyItem, "itemDef");
        FrameSetLayer(VndIntCreateMeter(ThisFrame(), VND_ITEM_DETAIL_CHILD_PRICE, type, currencyItem), 1);
        const uint32_t amount = VndIntCreateMeter(ThisFrame(), VND_ITEM_DETAIL_CHILD_AMOUNT, type, currencyItem);
        FrameSetLayer(amount, 3);
        VndIntSetMeterValue(amount, VndIntGetPlayerAmount(m_link.Wallet(), type, currencyItem));
    }

    void Show(const int32_t* code) {
        // Relies on the codes from icon to requirements being consecutive, 0 to 3. The labels and
        // meters have codes 4 to 7 and are not touched by this loop.
        for (uint32_t child = VND_ITEM_DETAIL_CHILD_ICON; child <= VND_ITEM_DETAIL_CHILD_REQUIREMENTS; ++child)
            DestroyChild(child);
        // Reset before any early return; otherwise UpdateAmount would go on colouring the price by
        // the previous selection.
        m_price = 0;
        const VndIntCurrentTab tab = VndIntGetCurrentTab();
        RebuildMeters(tab);
        // Needed even when nothing is selected, since the new meters have not been placed yet.
        FrameInvalidateLayout(ThisFrame());
        if (!code)
            return;
        if (tab.serviceType > VND_INT_NO_SERVICE) {
            ASSERT_SWITCH_DEFAULT(serviceType);
            return;
        }
        ASSERTMSG(tab.serviceInfo != nullptr, "serviceInfo != NULL");
        if (!tab.serviceInfo || !tab.tabInfo)
            return;
        // The same number means an inventory slot in one branch and a vendor entry index in the
        // other, so the branch must match the service that built the list.
        if (VndIntIsSellService(tab.serviceType))
            ShowInventoryItem(tab, *code);
        else
            ShowVendorEntry(tab, *code);
    }

    void ShowInventoryItem(const VndIntCurrentTab& tab, int32_t slot) {
        const CharClient::CInventory* inventory = m_link.Inventory();
        if (!m_link.CoreStats() || !inventory || slot < 0 || uint32_t(slot) >= CharClient::CHAR_INVENTORY_SLOTS_MAX)
            return;
        const ItemClient::CItem* item = inventory->GetInventorySlotItem(uint32_t(slot));
        const Content::IItemDef* itemDef = item ? item->GetDef() : nullptr;
        if (!itemDef)
            return;
        const uint32_t count = std::max<uint32_t>(item->GetQuantity(), 1);
        // The product is formed in 64 bits and clamped afterwards, so a large stack cannot wrap
        // around. A value of 50 and a count of 250 give 12500.
        m_price = MoneyClampAmount(uint64_t(ItemDefGetValue(itemDef)) * count);
        CreateItemParts(itemDef, count, false);
        // The value of an item is an amount of coins, so the meter of a tab with another currency
        // is not given this number.
        if (tab.tabInfo->GetCostType() == VendorClient::VENDOR_COST_TYPE_COINS)
            VndIntSetMeterValue(GetChildFrame(VND_ITEM_DETAIL_CHILD_PRICE), m_price);
    }

    void ShowVendorEntry(const VndIntCurrentTab& tab, int32_t index) {
        if (index < 0 || uint32_t(index) >= tab.vendor->GetEntryCount())
            return;
        const VendorClient::IVendorInventoryEntry* entry = tab.vendor->GetEntry(uint32_t(index));
        if (!entry)
            return;
        const ItemClient::IItem* item = entry->GetItem();
        // The entry's own definition takes precedence, and its item's definition is the fallback.
        const Content::IItemDef* itemDef = entry->GetItemDef() ? entry->GetItemDef() : (item ? item->GetDef() : nullptr);
        if (!itemDef)
            return;
        m_price = entry->GetPrice();
        CreateItemParts(itemDef, entry->GetCount(), true);
        const uint32_t meter = GetChildFrame(VND_ITEM_DETAIL_CHILD_PRICE);
        VndIntSetMeterValue(meter, m_price);
        const uint32_t type = tab.tabInfo->GetCostType();
        // The amount is read afresh rather than taken from the meter, and the one result drives
        // both the icon's flag and the price colour.
        const bool canPay =
            VndIntCanPay(VndIntGetPlayerAmount(m_link.Wallet(), type, tab.tabInfo->GetCostItemDef()), m_price);
        // The icon reads its parameter as a uint32_t, so the bool is widened before its address is
        // sent.
        uint32_t word = canPay;
        if (const uint32_t icon = GetChildFrame(VND_ITEM_DETAIL_CHILD_ICON))
            FrameSendMsg(icon, VND_ITEM_ICON_MSG_SET_AFFORDABLE, &word, nullptr);
        VndIntSetMeterColor(meter, canPay ? VND_INT_COLOR_AFFORDABLE : VND_INT_COLOR_UNAFFORDABLE);
    }

    // Expects the old parts to be gone already, as Show ensures, because the child codes are
    // reused. The requirement line is made for vendor goods and left out for the player's own
    // items.
    void CreateItemParts(const Content::IItemDef* itemDef, uint32_t count, bool requirements) {
        const uint32_t icon =
            FrameCreate(ThisFrame(), VND_DETAIL_PART_STYLE, VND_ITEM_DETAIL_CHILD_ICON, VndItemIconProc, nullptr);
        FrameSetLayer(icon, 4);
        // The icon copies these three fields while handling the message, so a local is enough
        // here.
        VndItemIconSet set = {itemDef, VND_DETAIL_ICON_SIZE, VND_DETAIL_ICON_SIZE};
        FrameSendMsg(icon, VND_ITEM_ICON_MSG_SET, &set, nullptr);
        const uint32_t name =
            CreateText(VND_ITEM_DETAIL_CHILD_NAME, 6, VND_DETAIL_NAME_LOOK, IsTextEncodeItemName(itemDef, nullptr, count));
        if (ICtlText* control = name ? CtlInstanceFromFrame<ICtlText>(name) : nullptr)
            control->SetTextFlags(VND_DETAIL_NAME_FLAGS);
        // A text id of 0 means the definition has no description, and a standard text takes its
        // place.
        const uint32_t description = itemDef->GetTextDescription();
        CreateText(VND_ITEM_DETAIL_CHILD_DESCRIPTION, 5, VND_DETAIL_TEXT_LOOK,
                   description ? Content::ContentTextGet(description) : TextGetCoded(VND_DETAIL_TEXT_NONE));
        if (requirements) {
            const CVndIntTextCharacter character(m_link.CoreStats());
            CreateText(VND_ITEM_DETAIL_CHILD_REQUIREMENTS, 7, VND_DETAIL_TEXT_LOOK,
                       IsTextEncodeRequirements(itemDef, character));
        }
        FrameInvalidateLayout(ThisFrame());
    }

    // Refreshes the amount meter and recolours the price without rebuilding any child. The colour
    // depends on the service type as well as on whether amount covers m_price.
    void UpdateAmount(uint32_t currencyType) {
        const VndIntCurrentTab tab = VndIntGetCurrentTab();
        if (!tab.tabInfo || tab.tabInfo->GetCostType() != currencyType)
            return;
        const uint64_t amount = VndIntGetPlayerAmount(m_link.Wallet(), currencyType, tab.tabInfo->GetCostItemDef());
        VndIntSetMeterValue(GetChildFrame(VND_ITEM_DETAIL_CHILD_AMOUNT), amount);
        VndIntSetMeterColor(GetChildFrame(VND_ITEM_DETAIL_CHILD_PRICE),
                            VndIntPriceColor(tab.serviceType, VndIntCanPay(amount, m_price)));
    }

    CVndIntCharacterLink m_link;
    // Price of the shown selection in the tab's currency, 0 while nothing is shown. Kept so that a
    // change of the player's amount can be judged without looking the row up again.
    uint32_t m_price = 0;
};

}  // namespace Ui::VendorDialog

void VndItemDetailProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::VendorDialog::CVndItemDetailFrame::FrameProc(hdr, param, out);
}
