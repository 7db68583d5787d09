/*
 * Builds a page with a header and a scrolling list of rows for one lootable, and keeps it in step
 * with the loot context's notifications. A change of content runs Rebuild and then Measure,
 * because Measure finds the new rows by the child codes Rebuild gave them. The height it sums is
 * kept in m_rowsHeight and answered when the page is asked for its native size. Apart from a
 * looting start, notifications about a lootable other than m_lootable are ignored. The lootable
 * still held at destruction is closed there.
 */
#include "Game/Ui/Widgets/Loot/LootDialog.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlScrollBar.h"
#include "Game/Ui/Widgets/Common/ListSeparator.h"
#include "Game/Ui/Widgets/Loot/LootEntryCoins.h"
#include "Game/Ui/Widgets/Loot/LootEntryItem.h"
#include "Game/Ui/Widgets/Loot/LootInt.h"

#include <algorithm>
#include <utility>

namespace Ui::Loot {

namespace {

constexpr uint32_t LOOT_DIALOG_BACKGROUND = 20;
// Height offered when a row or the header is measured, large enough that only the width limits it.
constexpr float LOOT_UNCONSTRAINED = 100000;
constexpr float LOOT_DIALOG_MARGINS[4] = {5, 5, 5, 5};
constexpr uint32_t LOOT_HEADER_STYLE = 48;
constexpr int32_t LOOT_HEADER_TEXT_STYLE = 5;
constexpr uint32_t LOOT_VIEW_STYLE = 0x1030;
constexpr uint32_t LOOT_LIST_STYLE = 48;
constexpr uint32_t LOOT_ROW_STYLE = 0;
// The dialog frame's close button, and its notification.
constexpr uint32_t LOOT_DIALOG_CLOSE_BUTTON = 0x100004;
constexpr uint32_t LOOT_DIALOG_NOTIFY_CLICKED = 3;
// Rows shown without scrolling beside the coins row.
constexpr uint32_t LOOT_DIALOG_ITEMS_WITH_COINS = LOOT_DIALOG_ROWS_SHOWN - 1;
// Indexed by loot type, so the order matters: types 0 and 1 both give the body text, type 3 the
// gather text.
constexpr uint32_t LOOT_HEADER_TEXTS[LOOT_TYPES] = {LOOT_TEXT_HEADER_BODY,   LOOT_TEXT_HEADER_BODY,
                                                   LOOT_TEXT_HEADER_CHEST,  LOOT_TEXT_HEADER_GATHER,
                                                   LOOT_TEXT_HEADER_REWARD, LOOT_TEXT_HEADER_SALVAGE};

// The separator goes between the player's share and the first item of
// another player that follows it.
bool LootDialogSeparatorBefore(uint32_t previousOwner, uint32_t owner, uint32_t player) {
    // With player 7, the owners 7, 7, 9, 9 give one separator, before the first 9; the owners 9, 7
    // give none.
    return previousOwner == player && owner != player;
}

}  // namespace

bool LootDialogHeaderText(uint32_t lootType, uint32_t* textId) {
    // Keeps the table index in range; on false, textId is left unwritten.
    if (lootType >= LOOT_TYPES) {
        LogMsg(LOG_SEVERITY_DEBUG, "Warning: loot window: loot type %u has no header; the header is left out.", lootType);
        return false;
    }
    *textId = LOOT_HEADER_TEXTS[lootType];
    return true;
}

CDialogPageFrame::CDialogPageFrame() : CDialogBase(DIALOG_ID_LOOT) {
    // Listening starts before OnCreate sets m_lootable, so the handlers must cope with a null one.
    LootCliContextGet()->AddNotify(this);
    m_flags |= FLAG_LISTENING;
}

CDialogPageFrame::~CDialogPageFrame() {
    // The member is null before Close runs, so a notification raised by that call no longer
    // matches this page. After ForgetLootable it is null already and nothing is closed.
    if (m_lootable)
        std::exchange(m_lootable, nullptr)->Close();
    if (m_flags & FLAG_LISTENING)
        LootCliContextGet()->RemoveNotify(this);
}

void CDialogPageFrame::OnCreate(const void* lootable) {
    ASSERTMSG(lootable, "msg.createParam");
    // The cast back from void* is right only if the caller passed an ILootable pointer; a pointer
    // to a derived class must be converted before it is handed over.
    m_lootable = static_cast<LootClient::ILootable*>(const_cast<void*>(lootable));
    m_rowsHeight = 0;
    const uint32_t self = ThisFrame();
    SetHeader();
    const CtlViewFrameRecord content{LOOT_LIST_STYLE, CtlFrameListProc, nullptr};
    FrameCreate(self, LOOT_VIEW_STYLE, LOOT_CHILD_VIEW, CtlScrollViewProc, const_cast<CtlViewFrameRecord*>(&content));
    if (!m_lootable)
        return;
    // The view must exist by now, since GetList reaches the list through it.
    Rebuild();
    Measure();
}

// The dialog frame's title and look, once the page is in it.
void CDialogPageFrame::OnMsg(TCtlMsg<FRAME_MSG_CREATED>, const FrameMsgHdr&, void*, void*) {
    const uint32_t dialog = FrameGetParent(ThisFrame());
    CtlDialogSetTitle(dialog, TextGetCoded(LOOT_TEXT_TITLE), CTL_DIALOG_KEY_NONE);
    CtlDialogSetBackground(dialog, LOOT_DIALOG_BACKGROUND);
    CtlDialogSetMargins(dialog, LOOT_DIALOG_MARGINS);
}

// The header of the shown lootable's type; none for a type without one.
void CDialogPageFrame::SetHeader() {
    // SetHeader runs again when another lootable is shown, so the old header goes first, even if
    // the new type has none.
    if (const uint32_t header = GetChildFrame(LOOT_CHILD_HEADER))
        FrameDestroy(header);
    uint32_t textId = 0;
    if (!m_lootable || !LootDialogHeaderText(m_lootable->GetKind(), &textId))
        return;
    LootIntCreateText(ThisFrame(), LOOT_HEADER_STYLE, LOOT_CHILD_HEADER, TextGetCoded(textId), LOOT_HEADER_TEXT_STYLE);
}

uint32_t CDialogPageFrame::GetList() const {
    const uint32_t view = GetChildFrame(LOOT_CHILD_VIEW);
    // The list is the view's content, not a child of the page, hence the two steps.
    return view ? CtlViewGetContentFrameId(view) : 0;
}

// For the coins row, itemId carries the amount of coins and the owner is 0.
void CDialogPageFrame::AddRow(uint32_t childCode, FFrameProc proc, uint32_t itemId, uint32_t ownerPlayerId) {
    LootEntryParams params{itemId, ownerPlayerId, m_lootable};
    CtlFrameListAddItem(GetList(), LOOT_ROW_STYLE, childCode, proc, &params);
}

void CDialogPageFrame::Rebuild() {
    const uint32_t list = GetList();
    if (list)
        FrameSendMsg(list, CTL_FRAME_LIST_MSG_CLEAR, nullptr, nullptr);
    // Codes start over with each rebuild, which is why the old rows are cleared first.
    m_nextRowCode = LOOT_ROW_FIRST;
    ASSERTMSG(m_lootable, "m_lootable");
    if (!m_lootable || !list)
        return;
    // No coins means no row and no code used: the items start at code 4 with coins, at 3 without.
    if (const uint32_t coins = m_lootable->GetLootingValue())
        AddRow(m_nextRowCode++, LootEntryCoinsProc, coins, 0);
    const uint32_t player = LootIntPlayerId();
    uint32_t previousOwner = 0;
    const uint32_t count = m_lootable->GetItemCount();
    for (uint32_t index = 0; index < count; ++index) {
        const LootClient::LootItemEntry entry = m_lootable->GetItem(index);
        // The separator has a fixed code of its own and does not shift the items' codes: two items
        // of the player and one of another give 3, 4, 2, 5.
        if (LootDialogSeparatorBefore(previousOwner, entry.playerId, player))
            CtlFrameListAddItem(list, LOOT_ROW_STYLE, LOOT_ROW_SEPARATOR, ListSeparatorProc, nullptr);
        AddRow(m_nextRowCode++, LootEntryItemProc, entry.itemId, entry.playerId);
        previousOwner = entry.playerId;
    }
    FrameInvalidateLayout(ThisFrame());
}

float CDialogPageFrame::RowHeight(uint32_t childCode) const {
    const uint32_t row = CtlFrameListGetItemFrameId(GetList(), childCode);
    // A row that is not in the list adds no height.
    return row ? FrameGetNativeSizeFit(row, {LOOT_DIALOG_WIDTH, LOOT_UNCONSTRAINED}).y : 0;
}

// The coins row and the first items, up to four rows in all.
void CDialogPageFrame::Measure() {
    m_rowsHeight = 0;
    if (!m_lootable || !GetList())
        return;
    // Codes are counted here exactly as in Rebuild; a change to the numbering there has to be made
    // here too.
    uint32_t childCode = LOOT_ROW_FIRST;
    const bool coins = m_lootable->GetLootingValue() != 0;
    if (coins)
        m_rowsHeight += RowHeight(childCode++);
    const uint32_t player = LootIntPlayerId();
    // Five items with coins give min(5, 3) = 3 item rows, codes 4 to 6 after the coins row;
    // without coins min(5, 4) = 4, codes 3 to 6.
    const uint32_t limit = std::min(m_lootable->GetItemCount(), coins ? LOOT_DIALOG_ITEMS_WITH_COINS : LOOT_DIALOG_ROWS_SHOWN);
    uint32_t previousOwner = 0;
    for (uint32_t index = 0; index < limit; ++index) {
        const uint32_t owner = m_lootable->GetItem(index).playerId;
        // The separator adds its height but does not count towards the four rows.
        if (LootDialogSeparatorBefore(previousOwner, owner, player))
            m_rowsHeight += RowHeight(LOOT_ROW_SEPARATOR);
        m_rowsHeight += RowHeight(childCode++);
        previousOwner = owner;
    }
    FrameInvalidateNativeSize(ThisFrame());
}

// No row takes a click while the window goes.
void CDialogPageFrame::Close() {
    const uint32_t list = GetList();
    // Without a list the walk starts at 0 and ends at once.
    for (uint32_t row = list ? FrameGetRelated(list, FRAME_REL_FIRST_CHILD, 0) : 0; row;
         row = FrameGetRelated(list, FRAME_REL_NEXT_CHILD, row))
        FrameEnable(row, false);
    // The lootable is not let go here but in the destructor, so until then its notifications still
    // reach the page.
    FrameClose(ThisFrame());
}

void CDialogPageFrame::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    if (msg && msg->childCode == LOOT_DIALOG_CLOSE_BUTTON && msg->notifyId == LOOT_DIALOG_NOTIFY_CLICKED)
        Close();
}

// The header across the top, the list below it.
void CDialogPageFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    FrameRect rect = {0, 0, sized->width, sized->height};
    // The header goes first because placing it takes its height out of rect; the view then fills
    // the rest, or the whole page if there is no header.
    if (const uint32_t header = GetChildFrame(LOOT_CHILD_HEADER))
        FrameSetMargins(header, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_CONSUME_Y, &rect,
                        nullptr);
    if (const uint32_t view = GetChildFrame(LOOT_CHILD_VIEW))
        FrameSetMargins(view, FRAME_MARGINS_FILL_X | FRAME_MARGINS_FILL_Y, &rect, nullptr);
}

void CDialogPageFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t header = GetChildFrame(LOOT_CHILD_HEADER);
    const float headerHeight =
        header ? FrameGetNativeSizeFit(header, {LOOT_DIALOG_WIDTH, LOOT_UNCONSTRAINED}).y : 0;
    msg->answer[0] = LOOT_DIALOG_WIDTH;
    // Rows past the measured ones do not count, so a longer list scrolls and the page grows no
    // higher.
    msg->answer[1] = headerHeight + m_rowsHeight;
}

void CDialogPageFrame::OnLootableRemoved(LootClient::ILootable* lootable) {
    // The null test matters once the lootable is forgotten: a null argument would then equal
    // m_lootable.
    if (lootable && lootable == m_lootable)
        ForgetLootable();
}

void CDialogPageFrame::OnLootReset() {
    if (m_lootable)
        ForgetLootable();
}

// The lootable goes: its rows go with it and it is not let go again.
void CDialogPageFrame::ForgetLootable() {
    // AddRow handed the rows this lootable's pointer, so they are cleared before it is dropped.
    // m_rowsHeight stays, so the page keeps answering its old height while it closes.
    if (const uint32_t list = GetList())
        FrameSendMsg(list, CTL_FRAME_LIST_MSG_CLEAR, nullptr, nullptr);
    m_nextRowCode = LOOT_ROW_FIRST;
    m_lootable = nullptr;
    Close();
}

// The ids are not needed: Rebuild reads the whole list from the lootable, which must already hold
// the new item.
void CDialogPageFrame::OnLootItemAdded(LootClient::ILootable* lootable, uint32_t, uint32_t) {
    if (!lootable || lootable != m_lootable)
        return;
    Rebuild();
    Measure();
}

void CDialogPageFrame::OnLootingStarted(LootClient::ILootable* lootable) {
    // A repeated start for the shown lootable must stop here, or it would be closed below while
    // still on show.
    if (!lootable || lootable == m_lootable)
        return;
    if (m_lootable)
        m_lootable->Close();
    m_lootable = lootable;
    // The header depends on the lootable's type, so it is renewed here, unlike when an item is
    // added.
    SetHeader();
    Rebuild();
    Measure();
}

// The pointer is kept, so the destructor still closes the lootable; OnLootableRemoved drops it
// instead.
void CDialogPageFrame::OnLootingStopped(LootClient::ILootable* lootable) {
    if (lootable && lootable == m_lootable)
        Close();
}

void CDialogPageFrame::OnLootableOwnerChanged(LootClient::ILootable* lootable, uint32_t ownerPlayerId) {
    // With player 7, a new owner 9 closes the window, while 7 leaves it open.
    if (lootable && lootable == m_lootable && ownerPlayerId != LootIntPlayerId())
        Close();
}

}  // namespace Ui::Loot

void LootDialogProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Loot::CDialogPageFrame::FrameProc(hdr, param, out);
}
