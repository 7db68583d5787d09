// The history list of the player's guild and its rows: the events that
// pass the filter, newest first (equal times: the greater change id
// first), each with its age counting up. A cleared history list lists
// every event anew; a new event takes its sorted place.

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Guild/Cli/GldCliHistoryList.h"
#include "Game/Guild/GldCommon.h"
#include "Game/Ui/Widgets/Common/SimpleTime.h"
#include "Game/Ui/Widgets/GuildHistory/GuildHistoryInt.h"

#include <algorithm>

namespace Ui::GuildHistory {

namespace {

using GuildClient::IGuildHistoryListEvent;

constexpr uint32_t LIST_ROWS_STYLE = 0x30;
constexpr uint32_t LIST_ROW_STYLE = 0x30;
constexpr uint32_t ROW_CHILD_STYLE = 0xb0;
constexpr int32_t ROW_AGE_TEXT_STYLE = 14;
// Free space on each of the four sides of a row; layout and measuring both use it, so they must
// change together.
constexpr float ROW_INSET = 2;

// The filter type each event type passes.
constexpr uint32_t s_historyListTypeMap[GuildCommon::GUILD_HISTORY_LIST_TYPES] = {
    HISTORY_LIST_UI_TYPE_INFLUENCE, HISTORY_LIST_UI_TYPE_INFLUENCE, HISTORY_LIST_UI_TYPE_MOTD,
    HISTORY_LIST_UI_TYPE_UPGRADES};

// Indexed by filter type, not by event type. The ids are not in numeric order, so a text cannot be
// found by adding the filter to the first id.
constexpr uint32_t s_filterTextIds[HISTORY_LIST_UI_TYPES] = {189991, 189993, 189992, 189994};

// Whole seconds, the unit of the event times that StartAge subtracts from it.
uint32_t GuildHistoryDefaultClock() {
    return TimeGetSeconds();
}

// Shared by the rows of every list and not null: GuildHistorySetClock puts the default back
// instead of storing null.
FGuildHistoryClock s_guildHistoryClock = GuildHistoryDefaultClock;

// The event widget of each event type.
FFrameProc GuildHistoryEntryProc(uint32_t eventType) {
    // Both influence types share one widget, which tells them apart itself. The null for other
    // types is what Build checks before creating anything.
    switch (eventType) {
    case GuildCommon::GUILD_HISTORY_LIST_INF_COMBINED:
    case GuildCommon::GUILD_HISTORY_LIST_INFLUENCE: return GuildHistoryInfluenceProc;
    case GuildCommon::GUILD_HISTORY_LIST_MOTD: return GuildHistoryMotdProc;
    case GuildCommon::GUILD_HISTORY_LIST_UPGRADES: return GuildHistoryUpgradeProc;
    default: return nullptr;
    }
}

// One row of the list: it keeps a pointer to an event it does not own and up to two children, the
// event's widget and its age. The children are found again by their codes, so no frame ids are
// stored.
class CEntryWrapper final : public TFrame<CEntryWrapper, IEntryWrapper> {
public:
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // IEntryWrapper
    const IGuildHistoryListEvent* GetEvent() const override { return m_event; }
    void SetEvent(const IGuildHistoryListEvent* event) override;

private:
    void Build();
    void StartAge() const;

    const IGuildHistoryListEvent* m_event = nullptr;
};

// Events are compared by address. Setting the same one again keeps the children and the running
// age, while null empties the row.
void CEntryWrapper::SetEvent(const IGuildHistoryListEvent* event) {
    if (event == m_event)
        return;
    m_event = event;
    // The old children must go first, as Build creates the new ones under the same child codes.
    FrameDestroyChildren(ThisFrame());
    if (m_event)
        Build();
    // The row's natural size comes from its children, so it is stale after any change of them,
    // also when the row was just emptied.
    FrameInvalidateNativeSize(ThisFrame());
}

// An event type this client does not know gets no widget (a Warning line).
void CEntryWrapper::Build() {
    const uint32_t self = ThisFrame();
    // The conversion to void* starts from IEntryWrapper*, so whoever casts it back must use
    // exactly that type; the class pointer could have another address.
    void* notify = static_cast<IEntryWrapper*>(this);
    const FFrameProc proc = GuildHistoryEntryProc(m_event->GetListType());
    if (!proc) {
        LogMsg(LOG_SEVERITY_DEBUG, "Warning: guild history: event type %u is unknown; the row stays empty",
               unsigned(m_event->GetListType()));
        // Leaves before StartAge, so such a row has no age either.
        return;
    }
    if (const uint32_t entry = FrameCreate(self, ROW_CHILD_STYLE, ROW_CHILD_EVENT, proc, notify))
        static_cast<IEntryCommon*>(FrameGetObject(entry))->SetEvent(m_event);
    StartAge();
}

// The age counts up from the time since the event (none for an event
// dated ahead of the clock). An age past what the count can hold shows
// the longest it can.
void CEntryWrapper::StartAge() const {
    const uint32_t age = FrameCreate(ThisFrame(), ROW_CHILD_STYLE, ROW_CHILD_AGE, SimpleTimeProc,
                                     static_cast<IEntryWrapper*>(const_cast<CEntryWrapper*>(this)));
    if (!age)
        return;
    ISimpleTime* time = CtlInstanceFromFrame<ISimpleTime>(age);
    time->SetTextStyle(ROW_AGE_TEXT_STYLE);
    time->SetDisplayType(SIMPLE_TIME_DISPLAY_SPAN_LONG);
    // Read once per row; from here the age widget counts by its own clock.
    const uint32_t now = s_guildHistoryClock();
    // The comparison keeps the unsigned subtraction from wrapping for an event ahead of the clock.
    // The product is widened to 64 bits first: 4294968 seconds, about 49.7 days, already make
    // 4294968000 ms, more than 32 bits hold.
    const uint64_t elapsedMs = now > m_event->GetTime() ? uint64_t(now - m_event->GetTime()) * 1000 : 0;
    if (elapsedMs >= UINT32_MAX)
        time->SetFixed(UINT32_MAX);
    else
        time->StartCountUp(uint32_t(elapsedMs));
}

// Inset on every side: the age at the top right at its natural size, the
// event at the top of the rest at the full width.
void CEntryWrapper::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    // The y axis points up, so y1 is the top edge. A row of 300 by 40 gives the area 2, 2 to 298,
    // 38; the max calls keep the area from turning inside out when the row is smaller than its
    // insets.
    FrameRect area = {ROW_INSET, ROW_INSET, std::max(ROW_INSET, sized->width - ROW_INSET),
                      std::max(ROW_INSET, sized->height - ROW_INSET)};
    if (const uint32_t age = GetChildFrame(ROW_CHILD_AGE)) {
        const Vec2 size = FrameGetNativeSize(age);
        FrameSetPosAndSize(age, {area.x1 - size.x, area.y1 - size.y}, size);
        // The event gets what the age leaves. With an age 80 wide in a row of 300, x1 drops from
        // 298 to 218 and the event is 216 wide.
        area.x1 = std::max(area.x0, area.x1 - size.x);
    }
    if (const uint32_t entry = GetChildFrame(ROW_CHILD_EVENT)) {
        const float width = area.x1 - area.x0;
        // The height is asked for at the width the event will really get, since wrapped text grows
        // taller as it narrows.
        const Vec2 size = FrameGetNativeSizeFit(entry, {std::max(1.0f, width), 0});
        FrameSetPosAndSize(entry, {area.x0, area.y1 - size.y}, {width, size.y});
    }
}

void CEntryWrapper::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t age = GetChildFrame(ROW_CHILD_AGE);
    const uint32_t entry = GetChildFrame(ROW_CHILD_EVENT);
    const Vec2 ageSize = age ? FrameGetNativeSize(age) : Vec2{0, 0};
    // Must match the room the SIZED handler leaves, or the height measured here would not fit the
    // event there: 300 - 4 - 80 gives the same 216.
    const float room = std::max(1.0f, msg->maxWidth - 2 * ROW_INSET - ageSize.x);
    const Vec2 entrySize = entry ? FrameGetNativeSizeFit(entry, {room, 0}) : Vec2{0, 0};
    msg->answer[0] = ageSize.x + entrySize.x + 2 * ROW_INSET;
    // Age and event stand side by side, so the taller one sets the height while the widths add up.
    msg->answer[1] = std::max(ageSize.y, entrySize.y) + 2 * ROW_INSET;
}

// True when row a belongs after row b: a is older, or as old with the
// smaller change id.
bool GuildHistoryRowAfter(uint32_t rowA, uint32_t rowB) {
    // Used by the rows as their sort handler, so it must stay a strict order: equal rows answer
    // false both ways. Rows without an event go behind those with one. For two events of time 500
    // with change ids 3 and 4, the row of 3 belongs after the row of 4.
    const IEntryWrapper* leftEntry = rowA ? static_cast<IEntryWrapper*>(FrameGetObject(rowA)) : nullptr;
    const IEntryWrapper* rightEntry = rowB ? static_cast<IEntryWrapper*>(FrameGetObject(rowB)) : nullptr;
    ASSERTMSG(leftEntry, "leftEntry");
    ASSERTMSG(rightEntry, "rightEntry");
    const IGuildHistoryListEvent* left = leftEntry ? leftEntry->GetEvent() : nullptr;
    const IGuildHistoryListEvent* right = rightEntry ? rightEntry->GetEvent() : nullptr;
    if (!left || !right)
        return !left && right;
    if (left->GetTime() != right->GetTime())
        return left->GetTime() < right->GetTime();
    return left->GetChangeId() < right->GetChangeId();
}

// Watches one guild and turns its events into rows of the child frame list. The guild pointer is
// not owned; it is non-null just while this object is registered as a notify, and both must change
// together.
class CList final : public TFrame<CList, IList>, public GuildClient::IGuildNotify {
public:
    ~CList();

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*);

    // IList
    void SetFilter(uint32_t filterType) override;
    uint32_t GetFilter() const override { return m_filter; }

    // GuildClient::IGuildNotify
    void OnHistoryListReset(GuildClient::IGuild* guild, uint32_t listType) override;
    void OnHistoryEventAdded(GuildClient::IGuild* guild, const IGuildHistoryListEvent* event) override;
    void OnGuildDestroyed(GuildClient::IGuild* guild) override;

private:
    uint32_t Rows() const { return GetChildFrame(LIST_CHILD_ROWS); }
    void Rebuild();
    void SetSortOrder(bool on) const;
    void Add(const IGuildHistoryListEvent* event, bool sorted);

    // The number of types serves as "no filter chosen": it is neither ALL nor a value of the type
    // map, so Add drops every event.
    uint32_t m_filter = HISTORY_LIST_UI_TYPES;
    // Code of the next row. Codes must be unique among the current rows, as RESORT_ITEM finds a
    // row by its code; the count restarts only where the rows are cleared.
    uint32_t m_nextRowCode = 0;
    GuildClient::IGuild* m_guild = nullptr;
};

CList::~CList() {
    // The guild would otherwise go on calling a destroyed list. After OnGuildDestroyed the pointer
    // is null and there is nothing to undo.
    if (m_guild)
        m_guild->RemoveNotify(this);
}

void CList::OnCreate(const void*) {
    FrameCreate(ThisFrame(), LIST_ROWS_STYLE, LIST_CHILD_ROWS, CtlFrameListProc, nullptr);
    // The guild is looked up once, so the list stays with it until that guild is destroyed.
    // Without one the list still works but remains empty.
    const GuildClient::IContext* guilds = GldCliContextGet();
    m_guild = guilds ? guilds->GetControlledGuild() : nullptr;
    ASSERTMSG(m_guild, "m_guild");
    if (m_guild)
        m_guild->AddNotify(this);
}

// The filter of a new list matches nothing; a filter outside the types is
// refused.
void CList::SetFilter(uint32_t filterType) {
    // The count itself is allowed here and brings back the state that matches nothing, unlike in
    // GuildHistoryFilterTextId.
    ASSERTMSG(filterType <= HISTORY_LIST_UI_TYPES, "type <= HISTORY_LIST_UI_TYPES");
    if (filterType > HISTORY_LIST_UI_TYPES || filterType == m_filter)
        return;
    // Stored before the rebuild, because Add reads the filter from the member.
    m_filter = filterType;
    Rebuild();
}

void CList::SetSortOrder(bool on) const {
    FCtlFrameListSortHandler handler = on ? GuildHistoryRowAfter : nullptr;
    if (const uint32_t rows = Rows())
        FrameSendMsg(rows, CTL_FRAME_LIST_MSG_SET_SORT_HANDLER, &handler, nullptr);
}

// Fills the rows unsorted and sorts them once at the end, instead of finding a place for each
// event. Without a guild it leaves the list empty.
void CList::Rebuild() {
    const uint32_t rows = Rows();
    if (!rows)
        return;
    FrameSendMsg(rows, CTL_FRAME_LIST_MSG_CLEAR, nullptr, nullptr);
    m_nextRowCode = 0;
    SetSortOrder(false);
    if (m_guild) {
        // The enumeration keeps its position in index and ends with null.
        uint32_t index = 0;
        while (const IGuildHistoryListEvent* event = m_guild->EnumHistoryEvents(&index))
            Add(event, false);
    }
    SetSortOrder(true);
    FrameSendMsg(rows, CTL_FRAME_LIST_MSG_SORT, nullptr, nullptr);
}

// An event of a type outside the four is left out (a Warning line).
void CList::Add(const IGuildHistoryListEvent* event, bool sorted) {
    const uint32_t rows = Rows();
    if (!event || !rows)
        return;
    const uint32_t type = event->GetListType();
    // Must stand before the lookup below, which uses the type as an index into a table of four.
    if (type >= GuildCommon::GUILD_HISTORY_LIST_TYPES) {
        LogMsg(LOG_SEVERITY_DEBUG, "Warning: guild history: an event of type %u is left out", unsigned(type));
        return;
    }
    if (m_filter != HISTORY_LIST_UI_TYPE_ALL && m_filter != s_historyListTypeMap[type])
        return;
    // Used up even if the row cannot be created; a gap does no harm. It is not const because its
    // address goes into the resort message.
    uint32_t code = m_nextRowCode++;
    const uint32_t row = CtlFrameListAddItem(rows, LIST_ROW_STYLE, code, GuildHistoryEntryWrapperProc, nullptr);
    if (!row)
        return;
    // The event must be set before the row is resorted: the sort handler reads the time from it,
    // and a row without one would sink to the end.
    CtlInstanceFromFrame<IEntryWrapper>(row)->SetEvent(event);
    if (sorted)
        FrameSendMsg(rows, CTL_FRAME_LIST_MSG_RESORT_ITEM, &code, nullptr);
}

// The list type is ignored: whichever list was reset, all rows are made anew from the guild's
// remaining events.
void CList::OnHistoryListReset(GuildClient::IGuild* guild, uint32_t) {
    ASSERTMSG(guild == m_guild, "guild == m_guild");
    if (guild == m_guild)
        Rebuild();
}

void CList::OnHistoryEventAdded(GuildClient::IGuild* guild, const IGuildHistoryListEvent* event) {
    ASSERTMSG(guild == m_guild, "guild == m_guild");
    // The filter applies here too, so an event of another type adds no row.
    if (guild == m_guild)
        Add(event, true);
}

// The rows show the guild's events, which go with it.
void CList::OnGuildDestroyed(GuildClient::IGuild* guild) {
    ASSERTMSG(guild == m_guild, "guild == m_guild");
    if (guild != m_guild)
        return;
    // Unregisters while the guild can still be called, then drops the pointer so that the
    // destructor does not touch it. The filter is kept; a later SetFilter finds no guild and shows
    // no rows.
    m_guild->RemoveNotify(this);
    m_guild = nullptr;
    if (const uint32_t rows = Rows())
        FrameSendMsg(rows, CTL_FRAME_LIST_MSG_CLEAR, nullptr, nullptr);
    m_nextRowCode = 0;
}

// The rows cover the whole list; the insets belong to the single rows.
void CList::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    if (const uint32_t rows = Rows())
        FrameSetRect(rows, {0, 0, sized->width, sized->height});
}

void CList::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
    TCtlInstanceMeasureFromContent(hdr, param);
}

}  // namespace

uint32_t GuildHistoryFilterTextId(uint32_t filterType) {
    ASSERTMSG(filterType < HISTORY_LIST_UI_TYPES, "type < HISTORY_LIST_UI_TYPES");
    // The filter that matches nothing has no text, so it answers 0 like other values out of range.
    return filterType < HISTORY_LIST_UI_TYPES ? s_filterTextIds[filterType] : 0;
}

void GuildHistorySetClock(FGuildHistoryClock clock) {
    // Affects rows built from now on; ages already running are not restarted.
    s_guildHistoryClock = clock ? clock : GuildHistoryDefaultClock;
}

}  // namespace Ui::GuildHistory

// CList is in an unnamed namespace, so other files can create the list only through this
// procedure.
void GuildHistoryListProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildHistory::CList::FrameProc(hdr, param, out);
}

void GuildHistoryEntryWrapperProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildHistory::CEntryWrapper::FrameProc(hdr, param, out);
}
