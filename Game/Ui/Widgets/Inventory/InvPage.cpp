/*
 * Runs an inventory page frame: a search box on top, an inset with the items in the middle and,
 * unless a style forbids them, two meters at the bottom. One style bit decides at creation whether
 * the inset holds a single grid or a bag container, and later calls test the same bit to choose
 * the matching interface. Setting a player subscribes the page to that player, the controlled
 * character's inventory and its core stats, then hands the new source to the content. Change
 * notifications re-read the amounts into the meters, while the destruction of any of those sources
 * unsubscribes the page and destroys its frame.
 */
#include "Game/Ui/Widgets/Inventory/InvPage.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Services/Common/CommonLookup.h"
#include "Game/Ui/Widgets/Common/CountMeter.h"
#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Game/Ui/Widgets/Common/MoneyMeter.h"
#include "Game/Ui/Widgets/Inventory/InvBagContainer.h"

#include <algorithm>

namespace Ui::Inventory {

namespace {

enum : uint32_t {
    INV_PAGE_MOUSE = 0x1F,
    INV_PAGE_SEARCH_STYLE = 0x30,
    INV_PAGE_INSET_STYLE = 0xB0,
    INV_PAGE_CONTENT_VIEW_STYLE = CTL_VIEW_STYLE_SCROLL_ON_RIGHT | CTL_VIEW_STYLE_SCROLL_ALWAYS,
    INV_PAGE_MONEY_STYLE = 0x130,
    INV_PAGE_MERITS_STYLE = 0x30,
    // The item sound of a definition the character acquired.
    INV_PAGE_SOUND_ACQUIRED = 1,
};
// Passed both when adding and when removing the inventory listener, so the two calls stay paired
// under one name.
constexpr const char* INV_PAGE_LISTENER = "Dialog Page";
// The bag sections' views the search reaches.
constexpr uint32_t INV_PAGE_SEARCHED_SECTIONS = 8;

}  // namespace

CInventoryPage::~CInventoryPage() {
    Unsubscribe();
}

void CInventoryPage::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    FrameEnableMouse(self, INV_PAGE_MOUSE);
    const uint32_t search = FrameCreate(self, INV_PAGE_SEARCH_STYLE, INV_PAGE_CHILD_SEARCH, CtlEditBoxProc, nullptr);
    // The message takes its value through a pointer, so the limit needs a local variable to point
    // at.
    const uint32_t maxChars = INV_PAGE_SEARCH_MAX_CHARS + 1;
    FrameSendMsg(search, CTL_EDIT_MSG_SET_MAX_CHARS, const_cast<uint32_t*>(&maxChars), nullptr);
    FrameSendMsg(search, CTL_EDIT_MSG_SET_HINT, const_cast<char16_t*>(TextGetCoded(INV_PAGE_TEXT_SEARCH)), nullptr);

    const uint32_t inset = FrameCreate(self, INV_PAGE_INSET_STYLE, INV_PAGE_CHILD_INSET, InsetViewProc, nullptr);
    if (IInsetView* view = inset ? CtlInstanceFromFrame<IInsetView>(inset) : nullptr) {
        view->SetTitleBarShown(false);
        // The single grid takes precedence: with both style bits set, the embedded style is
        // ignored and the content gets style 0.
        const bool oneGrid = FrameTestStyles(self, INV_PAGE_STYLE_ONE_GRID) != 0;
        const uint32_t contentStyle =
            !oneGrid && FrameTestStyles(self, INV_PAGE_STYLE_EMBEDDED) ? uint32_t(INV_BAG_CONTAINER_STYLE_EMBEDDED) : 0u;
        view->SetContent(contentStyle, INV_PAGE_CONTENT_VIEW_STYLE, oneGrid ? InvViewProc : InvBagContainerProc,
                         nullptr);
    }
    // Leaves both meters uncreated. The refresh and layout code therefore looks each meter up and
    // copes with a zero frame id.
    if (FrameTestStyles(self, INV_PAGE_STYLE_NO_MONEY))
        return;
    const uint32_t money = FrameCreate(self, INV_PAGE_MONEY_STYLE, INV_PAGE_CHILD_MONEY, MoneyMeterProc, nullptr);
    FrameSetLayer(money, 0);
    FrameSendMsg(money, MONEY_METER_MSG_SET_TOOL_TIP, const_cast<char16_t*>(TextGetCoded(INV_PAGE_TEXT_COINS)),
                 nullptr);
    const uint32_t merits =
        FrameCreate(self, INV_PAGE_MERITS_STYLE, INV_PAGE_CHILD_MERITS, CurrencyLabelAProc, nullptr);
    FrameSendMsg(merits, COUNT_METER_MSG_SET_TOOL_TIP, const_cast<char16_t*>(TextGetCoded(INV_PAGE_TEXT_MERITS)),
                 nullptr);
    // With no character set, this puts 0 in the label, so it has a count before a player arrives.
    RefreshMerits();
}

// Looks the content frame up through the inset on each call instead of caching it; returns 0 when
// there is no inset.
uint32_t CInventoryPage::Content() const {
    const uint32_t inset = GetChildFrame(INV_PAGE_CHILD_INSET);
    return inset ? CtlInstanceFromFrame<IInsetView>(inset)->GetContentFrame() : 0;
}

// Counterpart of GetBagContainer: the two test the same style bit in opposite senses, so at most
// one returns non-null. The cast relies on that bit still matching the choice made in OnCreate.
IViewFrame* CInventoryPage::GetGridView() const {
    const uint32_t content = Content();
    return content && FrameTestStyles(ThisFrame(), INV_PAGE_STYLE_ONE_GRID) ? CtlInstanceFromFrame<IViewFrame>(content)
                                                                            : nullptr;
}

IBagContainerFrame* CInventoryPage::GetBagContainer() const {
    const uint32_t content = Content();
    return content && !FrameTestStyles(ThisFrame(), INV_PAGE_STYLE_ONE_GRID)
               ? CtlInstanceFromFrame<IBagContainerFrame>(content)
               : nullptr;
}

// The bag's section opens and scrolls into the inset's sight.
void CInventoryPage::ScrollToBag(uint32_t bagIndex) {
    // Null in single-grid mode, where there are no sections to scroll to.
    IBagContainerFrame* bags = GetBagContainer();
    if (!bags)
        return;
    // Expanding comes before measuring, so that the rectangle read next belongs to the opened
    // section.
    bags->ExpandSection(bagIndex);
    const FrameRect screen = bags->GetSectionScreenRect(bagIndex);
    const uint32_t content = Content();
    if (!InvBagRectIsValid(screen) || !content)
        return;
    // The section reports screen coordinates while the scroll view is given a rectangle local to
    // the content, hence the conversion.
    CtlViewScrollToRect(CtlViewFromContent(content), FrameScreenToLocalRect(content, screen));
}

// Detaches from all three sources and clears both pointers, so a repeated call does nothing. That
// matters because the destruction callbacks call it before destroying the frame, and the
// destructor calls it again.
void CInventoryPage::Unsubscribe() {
    if (m_character) {
        if (CharClient::CInventory* inventory = m_character->GetInventory())
            inventory->RemoveNotify(this, INV_PAGE_LISTENER);
        if (CharClient::CCoreStats* stats = m_character->GetCoreStats())
            stats->RemoveNotify(this);
    }
    if (m_player)
        m_player->RemoveNotify(this);
    m_character = nullptr;
    m_player = nullptr;
}

// Moves the page to another player. Null is accepted: the old subscriptions go, the content
// receives null and both meters fall to 0. The controlled character is read here, at the change of
// player, and kept for later refreshes.
void CInventoryPage::SetPlayer(CharClient::CPlayer* player) {
    if (player == m_player)
        return;
    // Must run before m_player is overwritten, since it uses the old pointers to find what to
    // detach from. It also leaves m_character null, which the null-player path depends on.
    Unsubscribe();
    m_player = player;
    if (player) {
        player->AddNotify(this);
        m_character = player->GetControlledCharacter();
    }
    CharClient::CInventory* inventory = m_character ? m_character->GetInventory() : nullptr;
    if (inventory)
        inventory->AddNotify(this, INV_PAGE_LISTENER);
    if (CharClient::CCoreStats* stats = m_character ? m_character->GetCoreStats() : nullptr)
        stats->AddNotify(this);
    // The grid works on one inventory, whereas the bag container is given the whole player.
    if (IViewFrame* grid = GetGridView())
        grid->SetInventory(inventory);
    else if (IBagContainerFrame* bags = GetBagContainer())
        bags->SetPlayer(player);
    RefreshMoney();
    RefreshMerits();
}

void CInventoryPage::SetLocation(uint32_t location) {
    if (location == m_location)
        return;
    const bool valid =
        location == ConstItem::LOCATION_INVENTORY || location == ConstItem::LOCATION_INVENTORY_ACCOUNT;
    ASSERTMSG(valid, "location == ConstItem::LOCATION_INVENTORY || location == ConstItem::LOCATION_INVENTORY_ACCOUNT");
    // Repeats the asserted condition so that, if execution continues past the assert, a bad
    // location leaves the page unchanged.
    if (!valid)
        return;
    m_location = location;
    // Merits belong to the character's view, so the label is hidden while the account location is
    // displayed.
    if (const uint32_t merits = GetChildFrame(INV_PAGE_CHILD_MERITS))
        FrameShow(merits, location == ConstItem::LOCATION_INVENTORY);
    // The grid gets its full slot range again together with the location, starting from slot 0.
    if (IViewFrame* grid = GetGridView())
        grid->SetRange(0, CharClient::CHAR_INVENTORY_SLOTS_MAX, location);
    else if (IBagContainerFrame* bags = GetBagContainer())
        bags->SetLocation(location);
    // The coin amount depends on m_location, so this has to follow the assignment above. The merit
    // count does not depend on it and needs no refresh.
    RefreshMoney();
}

void CInventoryPage::SetSlotMode(uint32_t mode) {
    if (IViewFrame* grid = GetGridView())
        grid->SetSlotMode(mode);
    else if (IBagContainerFrame* bags = GetBagContainer())
        bags->SetSlotMode(mode);
}

// The character's coins; the account vault keeps no coins of its own in
// this client, so it shows none.
void CInventoryPage::RefreshMoney() {
    const uint32_t money = GetChildFrame(INV_PAGE_CHILD_MONEY);
    if (!money)
        return;
    const CharClient::CInventory* inventory = m_character ? m_character->GetInventory() : nullptr;
    // Falls back to 0 without a character or inventory, so the meter never keeps a previous
    // character's amount.
    const uint32_t coins = m_location == ConstItem::LOCATION_INVENTORY && inventory ? inventory->GetCoins() : 0;
    FrameSendMsg(money, MONEY_METER_MSG_SET_AMOUNT, const_cast<uint32_t*>(&coins), nullptr);
}

void CInventoryPage::RefreshMerits() {
    const uint32_t merits = GetChildFrame(INV_PAGE_CHILD_MERITS);
    if (!merits)
        return;
    const CharClient::CCoreStats* stats = m_character ? m_character->GetCoreStats() : nullptr;
    // The merits label is fed from the karma value of the core stats, which is why OnKarmaChanged
    // refreshes it.
    const uint32_t amount = stats ? stats->GetKarma() : 0;
    FrameSendMsg(merits, COUNT_METER_MSG_SET_COUNT, const_cast<uint32_t*>(&amount), nullptr);
}

void CInventoryPage::ApplySearch(const char16_t* text) {
    if (IViewFrame* grid = GetGridView()) {
        grid->SetSearchText(text);
        return;
    }
    IBagContainerFrame* bags = GetBagContainer();
    // Visits section indices 0 to 7 and skips those without a view. A null container ends the loop
    // before its first pass.
    for (uint32_t index = 0; bags && index < INV_PAGE_SEARCHED_SECTIONS; ++index) {
        if (IViewFrame* view = bags->GetSectionView(index))
            view->SetSearchText(text);
    }
}

void CInventoryPage::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    // Other children and other edit notifications are ignored; only a changed search text goes
    // further.
    if (msg->childCode != INV_PAGE_CHILD_SEARCH || msg->notifyId != CTL_EDIT_NOTIFY_CHANGED)
        return;
    TFArray<char16_t> text;
    CtlEditGetTextArray(msg->childId, &text);
    // An empty array is replaced by an empty literal, so clearing the box passes on an empty
    // string and not whatever pointer an empty array holds.
    ApplySearch(text.Count() ? text.Ptr() : u"");
}

// The meters at the bottom, the search box at the top, the inset between.
void CInventoryPage::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    // The rectangle is what remains to be laid out. Its y axis points up: the meters raise y0 at
    // the bottom and the search box lowers y1 at the top.
    FrameRect rect = {0, 0, sized->width, sized->height};
    float meters = 0;
    const uint32_t merits = GetChildFrame(INV_PAGE_CHILD_MERITS);
    const uint32_t money = GetChildFrame(INV_PAGE_CHILD_MONEY);
    for (const auto& [frame, side] : {std::pair{merits, uint32_t(FRAME_MARGINS_PLACE_LEFT)},
                                     std::pair{money, uint32_t(FRAME_MARGINS_PLACE_RIGHT)}}) {
        if (!frame)
            continue;
        // Each meter gets a fresh copy, so placing the left one cannot shrink the space offered to
        // the right one.
        FrameRect place = rect;
        FrameSetMargins(frame, FRAME_MARGINS_PLACE_BOTTOM | side, &place, nullptr);
        // The meters share one row, so the taller sets its height: 18 and 22 reserve 22, plus the
        // gap.
        meters = std::max(meters, FrameGetNativeSize(frame).y);
    }
    if (merits || money)
        rect.y0 += meters + INV_PAGE_MONEY_GAP;
    if (const uint32_t search = GetChildFrame(INV_PAGE_CHILD_SEARCH)) {
        const float height = FrameGetNativeSize(search).y;
        // The search box stays left-aligned and stops growing at its maximum width; on narrower
        // pages it fills the row.
        const float width = std::min(rect.x1 - rect.x0, INV_PAGE_SEARCH_MAX_WIDTH);
        FrameSetRect(search, {rect.x0, rect.y1 - height, rect.x0 + width, rect.y1});
        rect.y1 -= height + INV_PAGE_SEARCH_GAP;
    }
    // The clamp covers pages too short for everything: with y0 at 30 and y1 at 10 the inset spans
    // 30 to 30, an empty rectangle instead of an inverted one.
    if (const uint32_t inset = GetChildFrame(INV_PAGE_CHILD_INSET))
        FrameSetRect(inset, {rect.x0, rect.y0, rect.x1, std::max(rect.y0, rect.y1)});
}

// Answers with the inset's fitted width and a height summed from the rows. A search box 24 high
// with meters 18 and 20 high gives 24 + 21 = 45, plus the two gaps and the minimum inset height.
// Both gaps are counted even when the search box or meters are absent.
void CInventoryPage::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t inset = GetChildFrame(INV_PAGE_CHILD_INSET);
    const uint32_t search = GetChildFrame(INV_PAGE_CHILD_SEARCH);
    const float meterHeight = [this] {
        float height = 0;
        // Takes the taller meter plus one unit, not the sum, because they sit side by side;
        // without meters the result is 0.
        for (const uint32_t code : {INV_PAGE_CHILD_MONEY, INV_PAGE_CHILD_MERITS}) {
            if (const uint32_t meter = GetChildFrame(code))
                height = std::max(height, FrameGetNativeSize(meter).y + 1);
        }
        return height;
    }();
    msg->answer[0] = inset ? FrameGetNativeSizeFit(inset, {msg->maxWidth, msg->maxHeight}).x : 0;
    msg->answer[1] = (search ? FrameGetNativeSize(search).y : 0) + INV_PAGE_SEARCH_GAP + INV_PAGE_INSET_MIN_HEIGHT +
                     INV_PAGE_MONEY_GAP + meterHeight;
}

// The amount is read again from the inventory instead of being taken from the notification, so the
// location rule in RefreshMoney still applies.
void CInventoryPage::OnCoinsChanged(CharClient::CCharacter* owner, uint32_t) {
    ASSERTMSG(owner == m_character, "character == m_character");
    RefreshMoney();
}

void CInventoryPage::OnInventoryDestroyed(CharClient::CCharacter* owner) {
    ASSERTMSG(owner == m_character, "character == m_character");
    // Also drops the subscriptions to the other two sources, so they no longer notify a page that
    // is about to go.
    Unsubscribe();
    FrameDestroy(ThisFrame());
}

void CInventoryPage::OnItemDefSignalled(CharClient::CCharacter* owner, const Content::IItemDef* itemDef) {
    ASSERTMSG(owner == m_character, "character == m_character");
    UiPlayItemSound(itemDef, INV_PAGE_SOUND_ACQUIRED);
}

void CInventoryPage::OnKarmaChanged(CharClient::CCharacter*, uint32_t) {
    RefreshMerits();
}

void CInventoryPage::OnCoreStatsDestroyed(CharClient::CCharacter* character) {
    ASSERTMSG(character == m_character, "character == m_character");
    Unsubscribe();
    FrameDestroy(ThisFrame());
}

void CInventoryPage::OnAccountStorageChanged(CharClient::IPlayer* player) {
    ASSERTMSG(player == m_player, "player == m_player");
    RefreshMoney();
}

void CInventoryPage::OnPlayerDestroyed(CharClient::IPlayer* player) {
    ASSERTMSG(player == m_player, "player == m_player");
    Unsubscribe();
    FrameDestroy(ThisFrame());
}

}  // namespace Ui::Inventory

// Plain function form of the class's static message handler, with the same shape as the procedures
// passed to FrameCreate above.
void InvPageProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Inventory::CInventoryPage::FrameProc(hdr, param, out);
}
