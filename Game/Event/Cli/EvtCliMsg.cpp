/*
 * Turns the game channel's event messages into changes of the thread's event context and notices
 * to its listeners. A static field definition describes each record, and one table pairs it with a
 * handler. The handler reads its fields in definition order through CEvtMsgRead, which ends with a
 * check that the whole record was consumed. Only then does it change the CEvent or CContext and,
 * for most messages, broadcast, so listeners that look the event up see the new values. The
 * handlers keep no state of their own between messages. The table must be registered on the
 * channel before records can reach them.
 */
#include "Game/Event/Cli/EvtCliMsg.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Event/Cli/EvtCliContextInt.h"
#include "Game/Net/GcConn.h"
#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgRecordReader.h"

#include <iterator>

namespace {

using EventClient::CContext;
using EventClient::CEvent;
using EventClient::IEventBroadcastNotify;

// Puts the message id ahead of the given fields and the end mark behind them. It needs at least
// one field, since an empty list would leave a stray comma; the message without fields is
// therefore written out by hand below.
#define EVT_MSG_DEF(id, ...) \
    { MsgFieldMake(MP_MSGID, id), __VA_ARGS__, MsgFieldMake(MP_END) }
#define EVT_ID MsgFieldMake(MP_VARINT)
#define EVT_BYTE MsgFieldMake(MP_BYTE)
// The bound counts the terminator, so with EVENT_MSG_TEXT_CHARS at 8 a text has at most seven
// units before it.
#define EVT_TEXT MsgFieldMake(MP_STRING, EVENT_MSG_TEXT_CHARS)

// The field order in these definitions is the order in which the matching handler must call
// Varint, Byte and Text. Change a definition and its handler together.
MsgFieldDef s_evtMsgStartDef[] = EVT_MSG_DEF(EVENT_MSG_RECV_START, EVT_ID, EVT_BYTE);
MsgFieldDef s_evtMsgAnnouncementDef[] =
    EVT_MSG_DEF(EVENT_MSG_RECV_ANNOUNCEMENT, EVT_ID, EVT_ID, EVT_ID, EVT_ID, EVT_BYTE, EVT_BYTE);
MsgFieldDef s_evtMsgNoticeDef[] = EVT_MSG_DEF(EVENT_MSG_RECV_NOTICE, EVT_ID);
MsgFieldDef s_evtMsgEndDef[] = EVT_MSG_DEF(EVENT_MSG_RECV_END, EVT_ID, EVT_BYTE);
MsgFieldDef s_evtMsgActivateDef[] = EVT_MSG_DEF(EVENT_MSG_RECV_ACTIVATE, EVT_ID);
MsgFieldDef s_evtMsgFlagDef[] = EVT_MSG_DEF(EVENT_MSG_RECV_FLAG, EVT_ID);
MsgFieldDef s_evtMsgHackBroadcastDef[] = {MsgFieldMake(MP_MSGID, EVENT_MSG_RECV_HACK_BROADCAST),
                                          MsgFieldMake(MP_END)};
MsgFieldDef s_evtMsgAddDef[] = EVT_MSG_DEF(EVENT_MSG_RECV_ADD, EVT_ID, EVT_TEXT, EVT_TEXT, EVT_BYTE, EVT_BYTE, EVT_ID);
MsgFieldDef s_evtMsgWatchDef[] = EVT_MSG_DEF(EVENT_MSG_RECV_WATCH, EVT_ID);
MsgFieldDef s_evtMsgDeactivateDef[] = EVT_MSG_DEF(EVENT_MSG_RECV_DEACTIVATE, EVT_ID);
MsgFieldDef s_evtMsgUnflagDef[] = EVT_MSG_DEF(EVENT_MSG_RECV_UNFLAG, EVT_ID);
MsgFieldDef s_evtMsgObjectiveDef[] = EVT_MSG_DEF(EVENT_MSG_RECV_OBJECTIVE, EVT_ID, EVT_ID);
MsgFieldDef s_evtMsgStatusTextDef[] = EVT_MSG_DEF(EVENT_MSG_RECV_STATUS_TEXT, EVT_ID, EVT_TEXT);
MsgFieldDef s_evtMsgCreditDef[] = EVT_MSG_DEF(EVENT_MSG_RECV_CREDIT, EVT_ID);
MsgFieldDef s_evtMsgDungeonTextDef[] = EVT_MSG_DEF(EVENT_MSG_RECV_DUNGEON_TEXT, EVT_TEXT);
MsgFieldDef s_evtMsgStateDef[] = EVT_MSG_DEF(EVENT_MSG_RECV_STATE, EVT_ID, EVT_BYTE);

#undef EVT_TEXT
#undef EVT_BYTE
#undef EVT_ID
#undef EVT_MSG_DEF

// A server message read through its definition.
class CEvtMsgRead {
public:
    // The id comes from m_reader, so m_reader must stay declared before m_msgId: members are
    // initialised in declaration order.
    CEvtMsgRead(const MsgFieldDef* def, const void* msg) : m_reader(def, msg), m_msgId(m_reader.MsgId()) {}

    uint32_t Varint() { return m_reader.Varint(); }
    uint8_t Byte() { return m_reader.Byte(); }
    // Taking the array by reference fixes its size at compile time, so a buffer of another size
    // does not compile.
    void Text(char16_t (&out)[EVENT_MSG_TEXT_CHARS]) { m_reader.Text(out, EVENT_MSG_TEXT_CHARS); }
    // Whether the record held exactly its fields (an Error line otherwise).
    bool Done() {
        if (m_reader.Done())
            return true;
        LogMsg(LOG_SEVERITY_ERROR, "Event message %u dropped: the record does not match its fields",
               unsigned(m_msgId));
        return false;
    }
    // The event of the id when the record was read whole; "eventKey" is
    // asserted for an unknown id.
    CEvent* Event(uint32_t eventId) {
        // Comes before the lookup so that an id from a malformed record is neither looked up nor
        // reported as unknown. It also means a handler must read every field before it calls
        // Event.
        if (!Done())
            return nullptr;
        CEvent* event = Context()->FindEvent(eventId);
        // The null pointer is still returned after the report, so callers test the result
        // themselves.
        ASSERTMSG(event, "eventKey");
        return event;
    }
    static CContext* Context() { return EventClient::EvtCliContextOwn(); }

private:
    CMsgRecordReader m_reader;
    uint16_t m_msgId;
};

bool EvtRecvStart(void*, void* msg) {
    CEvtMsgRead read(s_evtMsgStartDef, msg);
    const uint32_t eventId = read.Varint();
    const uint8_t scale = read.Byte();
    // Called after the scale byte is read, though only the id is needed: with a field still unread
    // the record would not count as whole.
    CEvent* event = read.Event(eventId);
    if (!event)
        return true;
    event->SetFlags(EventClient::EVENT_FLAG_STARTED, true);
    event->ResetState();
    event->ResetObjectives(scale);
    // Sent last, so a listener that reads the event finds it started, with its state and
    // objectives already reset.
    CEvtMsgRead::Context()->Broadcast(&IEventBroadcastNotify::OnEventStarted, eventId);
    return true;
}

bool EvtRecvAnnouncement(void*, void* msg) {
    CEvtMsgRead read(s_evtMsgAnnouncementDef, msg);
    const uint32_t eventId = read.Varint();
    const uint32_t a = read.Varint();
    const uint32_t b = read.Varint();
    const uint32_t c = read.Varint();
    const uint8_t d = read.Byte();
    const uint8_t e = read.Byte();
    // Asked apart from Event, whose null answer could mean a bad record or an unknown id. Only the
    // first may stop the notice.
    if (!read.Done())
        return true;
    // Called for its report of an unknown id alone; the result is not used and the notice goes out
    // either way.
    read.Event(eventId);
    CEvtMsgRead::Context()->Broadcast(&IEventBroadcastNotify::OnEventAnnouncement, eventId, a, b, c, d, e);
    return true;
}

bool EvtRecvNotice(void*, void* msg) {
    CEvtMsgRead read(s_evtMsgNoticeDef, msg);
    const uint32_t eventId = read.Varint();
    // There is no lookup here, so listeners can be given an id that the context does not hold.
    if (read.Done())
        CEvtMsgRead::Context()->Broadcast(&IEventBroadcastNotify::OnEventNotice, eventId);
    return true;
}

bool EvtRecvEnd(void*, void* msg) {
    CEvtMsgRead read(s_evtMsgEndDef, msg);
    const uint32_t eventId = read.Varint();
    const uint8_t value = read.Byte();
    CEvent* event = read.Event(eventId);
    if (!event)
        return true;
    // Ending takes away both marks, while deactivating takes only the active one. The flagged mark
    // stays in both cases.
    event->SetFlags(EventClient::EVENT_FLAG_STARTED | EventClient::EVENT_FLAG_ACTIVE, false);
    event->SetState(EventClient::EVENT_STATE_NONE);
    CEvtMsgRead::Context()->Broadcast(&IEventBroadcastNotify::OnEventEnded, eventId, value);
    return true;
}

bool EvtRecvActivate(void*, void* msg) {
    CEvtMsgRead read(s_evtMsgActivateDef, msg);
    const uint32_t eventId = read.Varint();
    CEvent* event = read.Event(eventId);
    if (!event)
        return true;
    event->SetFlags(EventClient::EVENT_FLAG_ACTIVE, true);
    event->SetState(EventClient::EVENT_STATE_ACTIVE);
    CEvtMsgRead::Context()->Broadcast(&IEventBroadcastNotify::OnEventActivated, eventId);
    return true;
}

bool EvtRecvFlag(void*, void* msg) {
    CEvtMsgRead read(s_evtMsgFlagDef, msg);
    const uint32_t eventId = read.Varint();
    CEvent* event = read.Event(eventId);
    if (!event)
        return true;
    // Flagging leaves the event's state alone, unlike activation, which sets flag and state
    // together.
    event->SetFlags(EventClient::EVENT_FLAG_FLAGGED, true);
    CEvtMsgRead::Context()->Broadcast(&IEventBroadcastNotify::OnEventFlagged, eventId);
    return true;
}

bool EvtRecvHackBroadcast(void*, void* msg) {
    CEvtMsgRead read(s_evtMsgHackBroadcastDef, msg);
    if (read.Done())
        CEvtMsgRead::Context()->Broadcast(&IEventBroadcastNotify::OnEventBroadcastHackBroadcast);
    return true;
}

bool EvtRecvAdd(void*, void* msg) {
    CEvtMsgRead read(s_evtMsgAddDef, msg);
    // The texts in it point at the two local buffers, so those pointers are valid only until this
    // handler returns.
    EventClient::EventCreate create{};
    char16_t bannerText[EVENT_MSG_TEXT_CHARS];
    char16_t name[EVENT_MSG_TEXT_CHARS];
    create.eventId = read.Varint();
    // The banner comes before the name. Both are the same kind of field, so the reader would not
    // notice if the two were swapped; the same goes for the value and creation flag bytes below.
    read.Text(bannerText);
    read.Text(name);
    create.bannerText = bannerText;
    create.name = name;
    create.value = read.Byte();
    create.creationFlags = read.Byte();
    create.iconFileId = read.Varint();
    // Uses Done and not Event, because an id that is not in the context yet is the normal case
    // here and must not be reported.
    if (!read.Done())
        return true;
    CEvtMsgRead::Context()->AddEvent(create);
    CEvtMsgRead::Context()->Broadcast(&IEventBroadcastNotify::OnEventAdded, create.eventId);
    return true;
}

bool EvtRecvWatch(void*, void* msg) {
    CEvtMsgRead read(s_evtMsgWatchDef, msg);
    const uint32_t eventId = read.Varint();
    if (CEvent* event = read.Event(eventId))
        CEvtMsgRead::Context()->RegisterWatches(event);
    return true;
}

bool EvtRecvDeactivate(void*, void* msg) {
    CEvtMsgRead read(s_evtMsgDeactivateDef, msg);
    const uint32_t eventId = read.Varint();
    CEvent* event = read.Event(eventId);
    if (!event)
        return true;
    event->SetFlags(EventClient::EVENT_FLAG_ACTIVE, false);
    event->SetState(EventClient::EVENT_STATE_NONE);
    CEvtMsgRead::Context()->Broadcast(&IEventBroadcastNotify::OnEventDeactivated, eventId);
    return true;
}

bool EvtRecvUnflag(void*, void* msg) {
    CEvtMsgRead read(s_evtMsgUnflagDef, msg);
    const uint32_t eventId = read.Varint();
    // Unlike flagging, this handler broadcasts nothing itself.
    if (CEvent* event = read.Event(eventId))
        event->SetFlags(EventClient::EVENT_FLAG_FLAGGED, false);
    return true;
}

bool EvtRecvObjective(void*, void* msg) {
    CEvtMsgRead read(s_evtMsgObjectiveDef, msg);
    const uint32_t eventId = read.Varint();
    const uint32_t objectiveId = read.Varint();
    CEvent* event = read.Event(eventId);
    if (!event)
        return true;
    // Only the event id is checked in this handler; the objective id is handed on as it came.
    event->AddObjective(objectiveId);
    CEvtMsgRead::Context()->Broadcast(&IEventBroadcastNotify::OnEventObjectiveAdded, eventId, objectiveId);
    return true;
}

bool EvtRecvStatusText(void*, void* msg) {
    CEvtMsgRead read(s_evtMsgStatusTextDef, msg);
    const uint32_t eventId = read.Varint();
    char16_t text[EVENT_MSG_TEXT_CHARS];
    read.Text(text);
    CEvent* event = read.Event(eventId);
    if (!event)
        return true;
    event->SetStatusText(text);
    CEvtMsgRead::Context()->Broadcast(&IEventBroadcastNotify::OnEventTextChanged, eventId);
    return true;
}

bool EvtRecvCredit(void*, void* msg) {
    CEvtMsgRead read(s_evtMsgCreditDef, msg);
    const uint32_t eventId = read.Varint();
    if (!read.Done())
        return true;
    // An unknown event skips only the state change; the notice below is still sent. The state
    // becomes active without the active flag being set here.
    if (CEvent* event = read.Event(eventId))
        event->SetState(EventClient::EVENT_STATE_ACTIVE);
    CEvtMsgRead::Context()->Broadcast(&IEventBroadcastNotify::OnEventCredit, eventId);
    return true;
}

bool EvtRecvDungeonText(void*, void* msg) {
    CEvtMsgRead read(s_evtMsgDungeonTextDef, msg);
    char16_t text[EVENT_MSG_TEXT_CHARS];
    read.Text(text);
    // The text belongs to the context and not to one event, so no id is read.
    if (read.Done())
        CEvtMsgRead::Context()->SetDungeonText(text);
    return true;
}

bool EvtRecvState(void*, void* msg) {
    CEvtMsgRead read(s_evtMsgStateDef, msg);
    const uint32_t eventId = read.Varint();
    const uint8_t state = read.Byte();
    // Lookup and any notice are left to SetEventState, the same entry that the fuzz run's
    // set-state record uses.
    if (read.Done())
        CEvtMsgRead::Context()->SetEventState(eventId, state);
    return true;
}

// Each row must name the definition that its handler reads with, since the handler picks its
// definition itself and not from this table.
const Msg::MsgRecvDef s_evtMsgRecv[] = {
    {s_evtMsgStartDef, EvtRecvStart},
    {s_evtMsgAnnouncementDef, EvtRecvAnnouncement},
    {s_evtMsgNoticeDef, EvtRecvNotice},
    {s_evtMsgEndDef, EvtRecvEnd},
    {s_evtMsgActivateDef, EvtRecvActivate},
    {s_evtMsgFlagDef, EvtRecvFlag},
    {s_evtMsgHackBroadcastDef, EvtRecvHackBroadcast},
    {s_evtMsgAddDef, EvtRecvAdd},
    {s_evtMsgWatchDef, EvtRecvWatch},
    {s_evtMsgDeactivateDef, EvtRecvDeactivate},
    {s_evtMsgUnflagDef, EvtRecvUnflag},
    {s_evtMsgObjectiveDef, EvtRecvObjective},
    {s_evtMsgStatusTextDef, EvtRecvStatusText},
    {s_evtMsgCreditDef, EvtRecvCredit},
    {s_evtMsgDungeonTextDef, EvtRecvDungeonText},
    {s_evtMsgStateDef, EvtRecvState},
};
// Catches a missing or extra row, but not a repeated or mismatched one.
static_assert(std::size(s_evtMsgRecv) == EVENT_MSG_RECV_COUNT);

// The position is also the fuzz record's choice byte: EVENT_MSG_RECV_ADD stands at index 7, so
// choice 7 adds an event. Reordering changes the bytes the seeds test writes, and its stored files
// then no longer match.
const uint16_t s_evtMsgRecvIds[] = {
    EVENT_MSG_RECV_START,      EVENT_MSG_RECV_ANNOUNCEMENT, EVENT_MSG_RECV_NOTICE,      EVENT_MSG_RECV_END,
    EVENT_MSG_RECV_ACTIVATE,   EVENT_MSG_RECV_FLAG,         EVENT_MSG_RECV_HACK_BROADCAST, EVENT_MSG_RECV_ADD,
    EVENT_MSG_RECV_WATCH,      EVENT_MSG_RECV_DEACTIVATE,   EVENT_MSG_RECV_UNFLAG,      EVENT_MSG_RECV_OBJECTIVE,
    EVENT_MSG_RECV_STATUS_TEXT, EVENT_MSG_RECV_CREDIT,      EVENT_MSG_RECV_DUNGEON_TEXT, EVENT_MSG_RECV_STATE,
};
static_assert(std::size(s_evtMsgRecvIds) == EVENT_MSG_RECV_COUNT);

}  // namespace

// The span views a static array, so it stays valid after the call.
std::span<const uint16_t> EvtCliMsgRecvIds() {
    return s_evtMsgRecvIds;
}

void EvtCliMsgRegisterTables() {
    uint32_t largest = 0;
    if (Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest)) {
        // One message stands for the whole table, as all rows are registered in a single call.
        // When no channel is acquired, the check is skipped and the table is registered.
        const bool registered = Msg::MsgChannelFindRecv(channel, EVENT_MSG_RECV_ADD) != nullptr;
        // Released before the early return, so both outcomes give the channel back.
        Msg::MsgChannelRelease(channel);
        if (registered)
            return;
    }
    Msg::MsgChannelRegisterRecvByValue(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, unsigned(std::size(s_evtMsgRecv)),
                                       s_evtMsgRecv);
}
