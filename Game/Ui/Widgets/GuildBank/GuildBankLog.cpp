// The log page: an inset view around the list of the bank session's
// events, one entry an event, kept newest first.

#include "Game/Ui/Widgets/GuildBank/GuildBankLog.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Text/Text.h"
#include "Game/Config/Cfg.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentValue.h"
#include "Game/DataLink/DlApi.h"
#include "Game/Guild/GuildConst.h"
#include "Game/Portal/Cli/PlCliContext.h"
#include "Game/Ui/Controls/CtlDataLinkText.h"
#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Game/Ui/Widgets/Common/SimpleTime.h"
#include "Game/Ui/Widgets/GuildBank/GuildBank.h"
#include "Game/Ui/Widgets/GuildBank/GuildBankVault.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <string>

namespace Ui::GuildBank {

using GuildClient::IBankEvent;
using GuildClient::IBankSession;

// Turns the bank session's events into a scrolled log and keeps it current while the session is
// open. The page hosts an inset view, the view hosts the list, and the list makes one entry frame
// for each event, first in bulk and then as the session's notices come in. An entry receives its
// event as the create parameter, formats its line from it and starts a running age beside it.
// Entries keep a plain pointer to their event, which the list's sort handler reads back to compare
// two frames.
uint32_t GuildBankLogTextOf(uint32_t eventType) {
    static constexpr uint32_t s_lineTexts[LOG_EVENT_TYPES_NAMED] = {
        LOG_TEXT_DEPOSIT_ITEM, LOG_TEXT_WITHDRAW_ITEM, LOG_TEXT_DEPOSIT_COINS, LOG_TEXT_WITHDRAW_COINS,
        LOG_TEXT_MOVE_ITEM,
    };
    return eventType < LOG_EVENT_TYPES_NAMED ? s_lineTexts[eventType] : LOG_TEXT_GENERIC;
}

// An event stamped now or later than the local clock counts as 0, where the unsigned subtraction
// would otherwise wrap to a huge age. The product is taken in 64 bits and capped: 600 seconds give
// 600000, while 4294968 seconds, nearly 50 days, would pass 32 bits and give UINT32_MAX.
uint32_t GuildBankLogElapsedMs(uint32_t eventTime, uint32_t now) {
    if (now <= eventTime)
        return 0;
    return uint32_t(std::min<uint64_t>(uint64_t(now - eventTime) * 1000u, UINT32_MAX));
}

// Sequence numbers settle the order of events with the same time. An event is not older than
// itself, which keeps this a strict ordering fit for sorting.
bool GuildBankLogIsOlder(const IBankEvent& left, const IBankEvent& right) {
    if (left.GetTime() != right.GetTime())
        return left.GetTime() < right.GetTime();
    return left.GetSequence() < right.GetSequence();
}

namespace {

constexpr uint32_t LOG_INSET_STYLE = 0;
constexpr uint32_t LOG_CONTENT_STYLE = 0x30;
constexpr uint32_t LOG_SCROLL_STYLE = 0x11000;
constexpr uint32_t LOG_FRAME_LIST_STYLE = 0;
constexpr uint32_t LOG_ENTRY_STYLE = 0;
constexpr uint32_t LOG_LINE_STYLE = 0;
constexpr uint32_t LOG_TIME_STYLE = 0;
// The configuration entry naming the item shown for one the content lacks.
constexpr uint32_t LOG_CONFIG_REPLACEMENT_ITEM = 53;
constexpr uint32_t LOG_CONTENT_TYPE_ITEM = 16;
// The parameter slots that the line texts draw on. They have to agree with the numbering inside
// those texts, so a slot cannot be moved here alone.
constexpr uint32_t LOG_PARAM_QUANTITY = TEXT_PARAM_NUMERIC1 + 1;
constexpr uint32_t LOG_PARAM_USER = TEXT_PARAM_SEGMENT1;
constexpr uint32_t LOG_PARAM_OBJECT = TEXT_PARAM_SEGMENT1 + 1;
constexpr uint32_t LOG_PARAM_FIRST_BAG = TEXT_PARAM_SEGMENT1 + 2;
constexpr uint32_t LOG_PARAM_SECOND_BAG = TEXT_PARAM_SEGMENT1 + 3;
constexpr uint32_t LOG_PARAM_GENERIC = TEXT_PARAM_SEGMENT1 + 4;

// A link string as the coded "[link]" it is shown with; the fallback when
// the link could not be encoded.
const char16_t* LogLinkText(bool encoded, const std::u16string& link, const char16_t* fallback) {
    ASSERTMSG(encoded, "encoded");
    return encoded ? DataLinkFormat(link.c_str()) : fallback;
}

// The actor as a user link, or the fixed name of an unknown user.
const char16_t* LogUserText(const IBankEvent& event) {
    Guid id;
    static_assert(sizeof(id) == 16);
    // The id comes as raw bytes and is copied, not cast, so its alignment does not matter. The
    // assertion above holds the copy to 16 bytes should Guid ever change size.
    std::memcpy(&id, event.GetUserId(), sizeof(id));
    PortalClient::IContext* portal = PlCliContextGet();
    PortalClient::IUser* user = portal ? portal->FindUser(id) : nullptr;
    std::u16string link;
    // A user the portal does not know and a link that fails to encode both fall through to the
    // fixed name, without an assertion.
    if (user && DataLinkEncodeUser(user->GetName(), id, &link))
        return DataLinkFormat(link.c_str());
    // The wrapped name serves twice: it is what the name link encodes, and it is the fallback if
    // that encoding fails.
    const char16_t* name = TextFormat(LOG_TEXT_LITERAL, TEXT_PARAM_LITERAL1, LOG_UNKNOWN_USER, TEXT_PARAM_END);
    return LogLinkText(DataLinkEncodeName(name, &link), link, name);
}

// The coins link when the event moved coins, else the item's link (the
// replacement item for one the content lacks); the generic text when
// there is neither.
const char16_t* LogObjectText(const IBankEvent& event, const Content::IItemDef* itemDef) {
    std::u16string link;
    // Coins are checked first, so an event carrying both coins and an item would show the coins
    // alone.
    if (const uint32_t coins = event.GetCoins())
        return LogLinkText(DataLinkEncodeCoins(coins, &link), link, TextGetCoded(LOG_TEXT_GENERIC));
    if (!itemDef)
        itemDef = static_cast<const Content::IItemDef*>(
            CfgTableGetDef(LOG_CONFIG_REPLACEMENT_ITEM, LOG_CONTENT_TYPE_ITEM, nullptr));
    ASSERTMSG(itemDef, "itemDef");
    if (!itemDef)
        return TextGetCoded(LOG_TEXT_GENERIC);
    // The link is built from the item's data id only; the quantity reaches the line through its
    // own numeric parameter.
    return LogLinkText(DataLinkEncodeItem(itemDef->GetDataId(), &link), link, TextGetCoded(LOG_TEXT_GENERIC));
}

const char16_t* LogBagText(const IBankSession* session, uint32_t bag) {
    // No session and a slot without a bag definition give the same text, so callers may pass a
    // null session.
    const Content::IGuildUpgradeBankBag* def = session ? session->GetBagUpgradeDef(bag) : nullptr;
    return def ? Content::ContentTextGet(def->GetTextName()) : TextGetCoded(LOG_TEXT_NO_BAG);
}

}  // namespace

const char16_t* GuildBankLogLine(const IBankEvent& event, const IBankSession* session) {
    const Content::IItemDef* itemDef = nullptr;
    uint32_t quantity = 0;
    // A null definition is passed on as it is, and LogObjectText then picks the replacement item.
    event.GetItem(&itemDef, &quantity);
    // Every parameter is supplied whatever the event's type, second bag included, and the text
    // chosen by the type decides which of them appear. The first type to get the generic text is
    // LOG_EVENT_TYPES_NAMED itself.
    return TextFormat(GuildBankLogTextOf(event.GetEventType()), LOG_PARAM_QUANTITY, quantity, LOG_PARAM_USER,
                      LogUserText(event), LOG_PARAM_OBJECT, LogObjectText(event, itemDef), LOG_PARAM_FIRST_BAG,
                      LogBagText(session, event.GetBagSlotIndex()), LOG_PARAM_SECOND_BAG,
                      LogBagText(session, event.GetSecondBagSlotIndex()), LOG_PARAM_GENERIC,
                      TextGetCoded(LOG_TEXT_GENERIC), TEXT_PARAM_END);
}

namespace {

// ---- The page --------------------------------------------------------------

class CLog final : public TFrame<CLog, ILog> {
public:
    // The list is not created here: the inset view is handed GuildBankLogListProc and hosts the
    // list as its scrolled content. Without the inset the page stays empty.
    void OnCreate(const void*) {
        const uint32_t inset = FrameCreate(ThisFrame(), LOG_INSET_STYLE, LOG_CHILD_INSET, InsetViewProc, nullptr);
        if (!inset)
            return;
        auto* view = CtlInstanceFromFrame<IInsetView>(inset);
        view->SetTitleBarShown(false);
        view->SetContent(LOG_CONTENT_STYLE, LOG_SCROLL_STYLE, GuildBankLogListProc, nullptr);
    }
    // The inset fills the page.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        if (const uint32_t inset = GetChildFrame(LOG_CHILD_INSET))
            FrameSetRect(inset, {0, 0, sized->width, sized->height});
    }
};

// ---- The list --------------------------------------------------------------

class CLogList final : public TFrame<CLogList, ILogList>, public GuildClient::IBankSessionNotify {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        if (const uint32_t list = List())
            FrameSetRect(list, {0, 0, sized->width, sized->height});
    }

    // GuildClient::IBankSessionNotify
    void OnBankEventAdded(IBankSession* session, IBankEvent* event) override;
    void OnBankEventsCleared(IBankSession* session) override;
    void OnBankSessionClosed(IBankSession* session) override { m_session.Release(session); }

private:
    uint32_t List() const { return GetChildFrame(LOG_LIST_CHILD_LIST); }
    void Fill();
    void AddEntry(IBankEvent* event);
    void SetSorted(bool sorted) const;
    static bool EntryAfter(uint32_t left, uint32_t right);

    // The child code for the next entry. It starts over only in Fill, after the list has been told
    // to clear, so entries standing side by side do not share a code.
    uint32_t m_nextCode = 0;
    // The event types beyond the named ones already reported.
    std::bitset<GuildConst::GUILD_INFLUENCE_ACTIVITY_TYPES> m_reportedTypes;
    CGuildBankSessionLink m_session{this};
};

void CLogList::OnCreate(const void*) {
    // The frame list has to exist before Fill runs, because Fill gives up without it.
    FrameCreate(ThisFrame(), LOG_FRAME_LIST_STYLE, LOG_LIST_CHILD_LIST, CtlFrameListProc, nullptr);
    const bool attached = m_session.Attach();
    ASSERTMSG(attached, "m_bankSession");
    if (attached)
        Fill();
}

// The message carries the address of the handler variable and not the handler itself. That
// variable is local, so the address is good only for the length of the send. A null handler turns
// sorting off.
void CLogList::SetSorted(bool sorted) const {
    const FCtlFrameListSortHandler sort = sorted ? &CLogList::EntryAfter : nullptr;
    if (const uint32_t list = List())
        FrameSendMsg(list, CTL_FRAME_LIST_MSG_SET_SORT_HANDLER, const_cast<FCtlFrameListSortHandler*>(&sort), nullptr);
}

// Rebuilds the whole list from the session, which serves both the first fill and a clearing of the
// events.
void CLogList::Fill() {
    IBankSession* session = m_session.Get();
    const uint32_t list = List();
    ASSERTMSG(session, "m_bankSession");
    if (!session || !list)
        return;
    FrameSendMsg(list, CTL_FRAME_LIST_MSG_CLEAR, nullptr, nullptr);
    m_nextCode = 0;
    // Sorting is off while the events go in one after another and is set again after the last, so
    // events that arrive later are placed by EntryAfter.
    SetSorted(false);
    uint32_t enumIndex = 0;
    // EnumEvents moves enumIndex along, and a null event ends the walk.
    while (IBankEvent* event = session->EnumEvents(&enumIndex))
        AddEntry(event);
    SetSorted(true);
    FrameInvalidateNativeSize(ThisFrame());
}

// Types beyond the named ones show the generic line: each such type is
// reported once.
void CLogList::AddEntry(IBankEvent* event) {
    ASSERTMSG(event, "bankEvent");
    const uint32_t list = List();
    if (!event || !list)
        return;
    const uint32_t type = event->GetEventType();
    // The size check has to come before test, because bitset::test throws for a position out of
    // range. A type beyond the set still gets its entry with the generic line, but no report.
    if (type >= LOG_EVENT_TYPES_NAMED && type < m_reportedTypes.size() && !m_reportedTypes.test(type)) {
        m_reportedTypes.set(type);
        LogMsg(LOG_SEVERITY_DEBUG, "Warning: guild vault log: events of type %u have no line of their own", type);
    }
    // The entry knows its event when the list places it.
    CtlFrameListAddItem(list, LOG_ENTRY_STYLE, m_nextCode++, GuildBankLogEntryProc, event);
    // Events that arrive after the fill come through here alone, so the new height has to be
    // announced here as well as in Fill.
    FrameInvalidateNativeSize(ThisFrame());
}

// The list hands over frame ids, and true puts the left entry after the right one. With the left
// event at time 100 and the right at 160, the left is older and goes below, which keeps the newest
// on top. If a frame or its event is missing the answer is false, so no null event is compared.
bool CLogList::EntryAfter(uint32_t left, uint32_t right) {
    const ILogEntry* leftEntry = left ? CtlInstanceFromFrame<ILogEntry>(left) : nullptr;
    const ILogEntry* rightEntry = right ? CtlInstanceFromFrame<ILogEntry>(right) : nullptr;
    ASSERTMSG(leftEntry, "leftEntry");
    ASSERTMSG(rightEntry, "rightEntry");
    const IBankEvent* leftEvent = leftEntry ? leftEntry->GetEvent() : nullptr;
    const IBankEvent* rightEvent = rightEntry ? rightEntry->GetEvent() : nullptr;
    return leftEvent && rightEvent && GuildBankLogIsOlder(*leftEvent, *rightEvent);
}

// The frame list places each new entry by the log order.
void CLogList::OnBankEventAdded(IBankSession* session, IBankEvent* event) {
    if (m_session.IsHeld(session))
        AddEntry(event);
}

void CLogList::OnBankEventsCleared(IBankSession* session) {
    // Notices for a session other than the held one are ignored.
    if (m_session.IsHeld(session))
        Fill();
}

void CLogList::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    if (const uint32_t list = List()) {
        // Rows keep to the width offered: their times stay in sight.
        const Vec2 size = FrameGetNativeSizeFit(list, {msg->maxWidth, msg->maxHeight});
        msg->answer[0] = std::min(size.x, msg->maxWidth);
        // The height is not capped as the width is. A long log may ask for more than the height
        // offered, and that excess is what the surrounding view scrolls.
        msg->answer[1] = size.y;
    }
}

// ---- One entry -------------------------------------------------------------

class CLogEntry final : public TFrame<CLogEntry, ILogEntry> {
public:
    // The create parameter is the event.
    void OnCreate(const IBankEvent* event) { SetEvent(const_cast<IBankEvent*>(event)); }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // ILogEntry
    IBankEvent* GetEvent() const override { return m_event; }
    void SetEvent(IBankEvent* event) override;

private:
    void ShowLine(const IBankEvent& event);
    void ShowElapsed(const IBankEvent& event);

    IBankEvent* m_event = nullptr;
};

// Setting the event already held does nothing, so a change inside that event is not picked up this
// way. Another event rebuilds the entry, and null leaves it empty.
void CLogEntry::SetEvent(IBankEvent* event) {
    if (event == m_event)
        return;
    m_event = event;
    // The line and the time are created under fixed child codes, so the previous pair has to go
    // first.
    FrameDestroyChildren(ThisFrame());
    if (m_event) {
        ShowLine(*m_event);
        ShowElapsed(*m_event);
    }
    FrameInvalidateNativeSize(ThisFrame());
    FrameInvalidateLayout(ThisFrame());
}

void CLogEntry::ShowLine(const IBankEvent& event) {
    // The session is needed only to name the bags. If there is none, the line is still built and
    // shows the no-bag text.
    const IBankSession* session = GuildBankOpenSession();
    ASSERTMSG(session, "bankSession");
    // The line is composed once for each event set. An actor who becomes known to the portal later
    // keeps the unknown name here until the entry is made again.
    const char16_t* line = GuildBankLogLine(event, session);
    const uint32_t text = FrameCreate(ThisFrame(), LOG_LINE_STYLE, LOG_ENTRY_CHILD_LINE, CtlTextDataLinkProc, nullptr);
    if (!text)
        return;
    auto* dataLink = CtlInstanceFromFrame<ICtlTextDataLink>(text);
    dataLink->SetTextStyle(LOG_ENTRY_TEXT_STYLE);
    dataLink->SetText(line);
}

void CLogEntry::ShowElapsed(const IBankEvent& event) {
    const uint32_t time = FrameCreate(ThisFrame(), LOG_TIME_STYLE, LOG_ENTRY_CHILD_TIME, SimpleTimeProc, nullptr);
    if (!time)
        return;
    auto* simpleTime = CtlInstanceFromFrame<ISimpleTime>(time);
    simpleTime->SetDisplayType(SIMPLE_TIME_DISPLAY_SPAN_SHORT);
    // The age is worked out once, as the counter's starting point: an event 90 seconds old starts
    // at 90000 milliseconds and counts on from there.
    simpleTime->StartCountUp(GuildBankLogElapsedMs(event.GetTime(), TimeGetSeconds()));
}

// Inside the entry less 2 on every edge: the time at the top right, the
// line along the top across the rest.
void CLogEntry::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const FrameRect rect = {LOG_ENTRY_INSET, LOG_ENTRY_INSET, sized->width - LOG_ENTRY_INSET,
                            sized->height - LOG_ENTRY_INSET};
    // An entry too small to hold its insets leaves its children where they were.
    if (rect.x1 < rect.x0 || rect.y1 < rect.y0)
        return;
    const Vec2 room = {rect.x1 - rect.x0, rect.y1 - rect.y0};
    // Without a time frame the line may use the full width.
    float right = rect.x1;
    if (const uint32_t time = GetChildFrame(LOG_ENTRY_CHILD_TIME)) {
        const Vec2 size = FrameGetNativeSizeFit(time, room);
        FrameSetRect(time, {std::max(rect.x0, rect.x1 - size.x), rect.y1 - size.y, rect.x1, rect.y1});
        // The line ends one gap before the time. In an entry 200 wide with insets of 2, a time 30
        // wide takes 168 to 198, and a gap of 4 ends the line at 164. When the time fills the
        // entry, the limit at x0 leaves the line a width of 0, not a negative one.
        right = std::max(rect.x0, rect.x1 - size.x - LOG_ENTRY_GAP);
    }
    if (const uint32_t line = GetChildFrame(LOG_ENTRY_CHILD_LINE)) {
        // The height is asked for at the width the line will really get, since text that wraps
        // grows taller in a narrower room. The line then hangs from y1, the top edge.
        const float height = FrameGetNativeSizeFit(line, {right - rect.x0, room.y}).y;
        FrameSetRect(line, {rect.x0, rect.y1 - height, right, rect.y1});
    }
}

void CLogEntry::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const Vec2 max = {msg->maxWidth, msg->maxHeight};
    const uint32_t time = GetChildFrame(LOG_ENTRY_CHILD_TIME);
    const uint32_t line = GetChildFrame(LOG_ENTRY_CHILD_LINE);
    const Vec2 timeSize = time ? FrameGetNativeSizeFit(time, max) : Vec2{0, 0};
    // The line is measured in the room the sized handler will leave it: the offered width less
    // both insets, the time and the gap. With 300 offered, insets of 2, a time of 30 and a gap of
    // 4, that is 262. The lower limit of 0 covers an offer narrower than those parts.
    const float lineRoom = std::max(0.0f, msg->maxWidth - 2 * LOG_ENTRY_INSET - timeSize.x - LOG_ENTRY_GAP);
    const Vec2 lineSize = line ? FrameGetNativeSizeFit(line, {lineRoom, msg->maxHeight}) : Vec2{0, 0};
    msg->answer[0] = timeSize.x + lineSize.x + LOG_ENTRY_GAP;
    // The taller child sets the height, but not below the minimum, and both insets are added after
    // that. A time of 14 beside a line of 28 gives 32 with insets of 2, provided the minimum is no
    // more than 28.
    msg->answer[1] = std::max(LOG_ENTRY_MIN_HEIGHT, std::max(timeSize.y, lineSize.y)) + 2 * LOG_ENTRY_INSET;
}

}  // namespace

}  // namespace Ui::GuildBank

// The dialog's tab table names this procedure as the log tab's page.
void GuildBankLogProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildBank::CLog::FrameProc(hdr, param, out);
}

void GuildBankLogListProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildBank::CLogList::FrameProc(hdr, param, out);
}

// CLogList passes this to the frame list for each entry, with the event as the create parameter.
void GuildBankLogEntryProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildBank::CLogEntry::FrameProc(hdr, param, out);
}
