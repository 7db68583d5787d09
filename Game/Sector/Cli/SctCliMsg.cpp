/*
 * Turns received records 481 to 483 into calls on the calling thread's sector context. Each
 * handler reads its fields in the order of its definition, checks that the record was used up
 * exactly, and only then touches the context, so a bad record leaves the state as it was. Sector
 * ids become content definitions here, because the context's setters take definitions.
 */
#include "Game/Sector/Cli/SctCliMsg.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Content/ContentContext.h"
#include "Game/Net/GcConn.h"
#include "Game/Sector/Cli/SctCliContextInt.h"
#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgRecordReader.h"

#include <iterator>

namespace {

using SectorClient::SctCliContextOwn;

// Describes one array element; it carries no message id, as only whole records start with one.
MsgFieldDef s_sctMsgWordDef[] = {MsgFieldMake(MP_VARINT), MsgFieldMake(MP_END)};
MsgFieldDef s_sctMsgCurrentDef[] = {MsgFieldMake(MP_MSGID, SECTOR_MSG_RECV_CURRENT), MsgFieldMake(MP_VARINT),
                                    MsgFieldMake(MP_END)};
MsgFieldDef s_sctMsgRevealSetDef[] = {
    MsgFieldMake(MP_MSGID, SECTOR_MSG_RECV_REVEAL_SET),
    MsgFieldMake(MP_ARRAY_VAR_LARGE, SECTOR_MSG_REVEAL_WORDS_MAX, s_sctMsgWordDef),
    MsgFieldMake(MP_END),
};
MsgFieldDef s_sctMsgRevealDef[] = {MsgFieldMake(MP_MSGID, SECTOR_MSG_RECV_REVEAL), MsgFieldMake(MP_BYTE),
                                   MsgFieldMake(MP_VARINT), MsgFieldMake(MP_END)};

// Whether the record held exactly its fields (an Error line otherwise).
bool SctMsgDone(const CMsgRecordReader& read, uint16_t msgId) {
    if (read.Done())
        return true;
    LogMsg(LOG_SEVERITY_ERROR, "Sector message %u dropped: the record does not match its fields", unsigned(msgId));
    return false;
}

const Content::ISectorDef* SctMsgSectorDef(uint32_t sectorId) {
    const Content::CContext* content = CnContextGet();
    // Null stands for both missing content and an id the content lacks, so callers cannot tell
    // them apart.
    return content ? content->GetSector(sectorId) : nullptr;
}

bool SctRecvCurrent(void*, void* msg) {
    CMsgRecordReader read(s_sctMsgCurrentDef, msg);
    // The id is a field of the definition too, so it has to be read past before the payload.
    read.MsgId();
    const uint32_t sectorId = read.Varint();
    // Id 0 means no sector and skips the lookup; an unknown id such as 99 ends up as null as well.
    if (SctMsgDone(read, SECTOR_MSG_RECV_CURRENT))
        SctCliContextOwn()->SetCurrentSector(sectorId ? SctMsgSectorDef(sectorId) : nullptr);
    return true;
}

bool SctRecvRevealSet(void*, void* msg) {
    CMsgRecordReader read(s_sctMsgRevealSetDef, msg);
    read.MsgId();
    const CMsgRecordReader::Array array = read.VarArray(MP_ARRAY_VAR_LARGE);
    if (!SctMsgDone(read, SECTOR_MSG_RECV_REVEAL_SET))
        return true;
    // An empty set is reported but still applied, which clears the whole reveal set.
    ASSERTMSG(array.count, "message.sectors");
    // Sized by the same constant as the array field's limit; raising one without the other would
    // let the loop write past the end.
    uint32_t words[SECTOR_MSG_REVEAL_WORDS_MAX];
    for (uint32_t index = 0; index < array.count; ++index) {
        CMsgRecordReader element = CMsgRecordReader::Element(array, index);
        words[index] = element.Varint();
        // Words are collected first and handed over together, so a bad element drops the message
        // without a half-replaced set.
        if (!SctMsgDone(element, SECTOR_MSG_RECV_REVEAL_SET))
            return true;
    }
    SctCliContextOwn()->ReplaceRevealBits(words, array.count);
    return true;
}

bool SctRecvReveal(void*, void* msg) {
    CMsgRecordReader read(s_sctMsgRevealDef, msg);
    read.MsgId();
    const uint8_t flag = read.Byte();
    const uint32_t sectorId = read.Varint();
    // An unknown id is passed on as null, which RevealSector asserts on and ignores.
    if (SctMsgDone(read, SECTOR_MSG_RECV_REVEAL))
        SctCliContextOwn()->RevealSector(SctMsgSectorDef(sectorId), flag);
    return true;
}

// Keep the order in step with s_sctMsgRecvIds below; the static_asserts compare only the lengths,
// not the ids.
const Msg::MsgRecvDef s_sctMsgRecv[] = {
    {s_sctMsgCurrentDef, SctRecvCurrent},
    {s_sctMsgRevealSetDef, SctRecvRevealSet},
    {s_sctMsgRevealDef, SctRecvReveal},
};
static_assert(std::size(s_sctMsgRecv) == SECTOR_MSG_RECV_COUNT);

const uint16_t s_sctMsgRecvIds[] = {SECTOR_MSG_RECV_CURRENT, SECTOR_MSG_RECV_REVEAL_SET, SECTOR_MSG_RECV_REVEAL};
static_assert(std::size(s_sctMsgRecvIds) == SECTOR_MSG_RECV_COUNT);

}  // namespace

std::span<const uint16_t> SctCliMsgRecvIds() {
    return s_sctMsgRecvIds;
}

void SctCliMsgRegisterTables() {
    uint32_t largest = 0;
    if (Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest)) {
        // The three messages are registered as one table, so finding 481 is enough to know that
        // all are there.
        const bool registered = Msg::MsgChannelFindRecv(channel, SECTOR_MSG_RECV_CURRENT) != nullptr;
        // Released before the early return, so both paths give the channel back.
        Msg::MsgChannelRelease(channel);
        if (registered)
            return;
    }
    // Also reached when no channel could be acquired, as nothing can have been found registered
    // then.
    Msg::MsgChannelRegisterRecvByValue(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, unsigned(std::size(s_sctMsgRecv)),
                                       s_sctMsgRecv);
}
