/*
 * Turns the server's point-of-interest records into changes of the thread's context. The channel
 * pairs a field definition with a handler; the handler wraps the record in a CPoiMsgRead, takes
 * the fields in definition order, and touches the context only after the reader has confirmed the
 * record was read whole. Handlers that change shrines or reveal bits do so first and broadcast
 * afterwards, so listeners see the new state. The clear handler broadcasts nothing itself. A
 * dropped record still answers true.
 */
#include "Game/PointOfInterest/Cli/PoiCliMsg.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Content/ContentContext.h"
#include "Game/Net/GcConn.h"
#include "Game/PointOfInterest/Cli/PoiCliContextInt.h"
#include "Game/PointOfInterest/Cli/PoiInt.h"
#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgRecordReader.h"

#include <bit>
#include <cstring>
#include <iterator>

namespace {

using PointOfInterestClient::CContext;
using PointOfInterestClient::CPointOfInterest;
using PointOfInterestClient::CPointOfInterestResurrectionShrine;
using PointOfInterestClient::IPointOfInterestNotify;

// Frames the fields with the message id and the end mark: POI_MSG_DEF(442, POI_ID, POI_BYTE) gives
// four entries, id 442, varint, byte, end.
#define POI_MSG_DEF(id, ...) \
    { MsgFieldMake(MP_MSGID, id), __VA_ARGS__, MsgFieldMake(MP_END) }
#define POI_ID MsgFieldMake(MP_VARINT)
#define POI_DWORD MsgFieldMake(MP_DWORD)
#define POI_BYTE MsgFieldMake(MP_BYTE)

// Element definition of the reveal array, one compact dword per element.
MsgFieldDef s_poiMsgWordDef[] = {MsgFieldMake(MP_VARINT), MsgFieldMake(MP_END)};

// The three dwords are the bits of x, y and z. Field order here must stay that of the reads in
// PoiRecvAddShrine.
MsgFieldDef s_poiMsgAddShrineDef[] =
    POI_MSG_DEF(POI_MSG_RECV_ADD_SHRINE, POI_ID, POI_DWORD, POI_DWORD, POI_DWORD, POI_ID, POI_BYTE);
MsgFieldDef s_poiMsgRevealBitsDef[] =
    POI_MSG_DEF(POI_MSG_RECV_REVEAL_BITS, MsgFieldMake(MP_ARRAY_VAR_LARGE, POI_MSG_REVEAL_WORDS_MAX, s_poiMsgWordDef));
MsgFieldDef s_poiMsgShrineStateDef[] = POI_MSG_DEF(POI_MSG_RECV_SHRINE_STATE, POI_ID, POI_BYTE);
// The byte comes before the id here, unlike in the shrine messages.
MsgFieldDef s_poiMsgRevealDef[] = POI_MSG_DEF(POI_MSG_RECV_REVEAL, POI_BYTE, POI_ID);
MsgFieldDef s_poiMsgShrineOwnerDef[] = POI_MSG_DEF(POI_MSG_RECV_SHRINE_OWNER, POI_ID, POI_ID, POI_BYTE, POI_BYTE);
// Written out because POI_MSG_DEF without fields would leave two commas in a row.
MsgFieldDef s_poiMsgClearDef[] = {MsgFieldMake(MP_MSGID, POI_MSG_RECV_CLEAR), MsgFieldMake(MP_END)};

#undef POI_BYTE
#undef POI_DWORD
#undef POI_ID
#undef POI_MSG_DEF

// A server message read through its definition; its id is read first.
class CPoiMsgRead final : public CMsgRecordReader {
public:
    // Taking the id here leaves the reader at the first real field, where the handlers start.
    CPoiMsgRead(const MsgFieldDef* def, const void* msg) : CMsgRecordReader(def, msg) { m_msgId = MsgId(); }

    // Reinterprets the bits and converts no number: 0x3F800000 reads as 1.0f.
    float Float() { return std::bit_cast<float>(Dword()); }
    // The words of the reveal array (4 bytes each) and their count.
    const uint8_t* Words(uint16_t* count) {
        *count = 0;
        // A failed take gives null and a count of 0, the same as an empty array might, so the
        // caller has to ask Checked before trusting either.
        if (!Take(MP_ARRAY_VAR_LARGE, POI_MSG_REVEAL_WORDS_MAX))
            return nullptr;
        Copy(count, sizeof(*count));
        return Pointer();
    }
    // Whether the record held exactly its fields (an Error line otherwise).
    bool Checked() {
        if (Done())
            return true;
        LogMsg(LOG_SEVERITY_ERROR, "Point-of-interest message %u dropped: the record does not match its fields",
               unsigned(m_msgId));
        return false;
    }
    // The definition of the data id when the record was read whole; the
    // text is asserted for an unknown id.
    const Content::IPointOfInterestDef* Def(uint32_t dataId, const char* missing) {
        // Read every field before calling Def or Shrine: the check asks whether the record is used
        // up, so a field still unread would make a good record count as a mismatch.
        if (!Checked())
            return nullptr;
        const Content::CContext* content = CnContextGet();
        // With no content loaded, any id counts as unknown.
        const Content::IPointOfInterestDef* def = content ? content->GetPointOfInterest(dataId) : nullptr;
        ASSERTMSG(def, missing);
        return def;
    }
    // The shrine of the data id when it has a definition; "pointOfInterest
    // != NULL" is asserted for one the server never announced.
    CPointOfInterest* Shrine(uint32_t dataId) {
        // Def has already logged or asserted the reason, so the second assertion is kept for a
        // known id without a shrine.
        if (!Def(dataId, "pointOfInterestDef != NULL"))
            return nullptr;
        CPointOfInterest* pointOfInterest = Context()->FindShrine(dataId);
        ASSERTMSG(pointOfInterest, "pointOfInterest != NULL");
        return pointOfInterest;
    }
    static CContext* Context() { return PointOfInterestClient::PoiCliContextOwn(); }

private:
    uint16_t m_msgId = 0;
};

// The team of the server's id; none for 0 or an id content lacks.
const Content::ITeamDef* PoiFindTeam(uint32_t teamId) {
    const Content::CContext* content = CnContextGet();
    // An unknown team does not drop the message; the shrine is then treated as having no owner.
    if (!teamId || !content)
        return nullptr;
    // The cast relies on the lookup being limited to the team content type.
    return static_cast<const Content::ITeamDef*>(content->FindByUid(POI_CONTENT_TYPE_TEAM, teamId));
}

bool PoiRecvAddShrine(void*, void* msg) {
    CPoiMsgRead read(s_poiMsgAddShrineDef, msg);
    const uint32_t dataId = read.Varint();
    Vec3 position;
    position.x = read.Float();
    position.y = read.Float();
    position.z = read.Float();
    const uint32_t teamId = read.Varint();
    const uint8_t flags = read.Byte();
    const Content::IPointOfInterestDef* def = read.Def(dataId, "pointOfInterestDef != NULL");
    if (!def)
        return true;
    CContext* context = CPoiMsgRead::Context();
    ASSERTMSG(!context->FindShrine(dataId), "!m_pointsOfInterest.Contains(pointOfInterestDef->GetDataId())");
    ASSERTMSG(def->GetType() == Content::POINT_OF_INTEREST_TYPE_RESURRECTION_SHRINE,
              "pointOfInterestDef->GetType() == Content::POINT_OF_INTEREST_TYPE_RESURRECTION_SHRINE");
    // Bits other than these two are ignored: flags 1 sets A alone, while 3 and 0xFF both set A and
    // B.
    const CPointOfInterestResurrectionShrine shrine(PoiFindTeam(teamId), (flags & POI_MSG_SHRINE_FLAG_A) != 0,
                                                    (flags & POI_MSG_SHRINE_FLAG_B) != 0);
    CPointOfInterest* pointOfInterest = context->AddShrine(position, def, shrine);
    // Sent after the add, with the pointer AddShrine returned and not the local value: a listener
    // may look the shrine up by id, as CPoiFuzzRun does, and expects this same object.
    context->Broadcast(&IPointOfInterestNotify::OnPointOfInterestAdded, pointOfInterest);
    return true;
}

bool PoiRecvRevealBits(void*, void* msg) {
    CPoiMsgRead read(s_poiMsgRevealBitsDef, msg);
    uint16_t count = 0;
    const uint8_t* data = read.Words(&count);
    if (!read.Checked())
        return true;
    ASSERTMSG(data || !count, "message.pointsOfInterest");
    uint32_t words[POI_MSG_REVEAL_WORDS_MAX];
    // Bounds the copy to the local array, at most 125 words or 500 bytes; null data keeps none.
    const uint32_t kept = data ? std::min<uint32_t>(count, POI_MSG_REVEAL_WORDS_MAX) : 0;
    if (kept)
        memcpy(words, data, kept * sizeof(uint32_t));
    CContext* context = CPoiMsgRead::Context();
    // An empty array is no early exit: the bits are replaced with a count of 0, words is left
    // unset, and listeners are still told.
    context->ReplaceRevealBits(words, kept);
    context->Broadcast(&IPointOfInterestNotify::OnRevealBitsChanged);
    return true;
}

bool PoiRecvShrineState(void*, void* msg) {
    CPoiMsgRead read(s_poiMsgShrineStateDef, msg);
    const uint32_t dataId = read.Varint();
    const bool flagA = read.Byte() != 0;
    CPointOfInterest* pointOfInterest = read.Shrine(dataId);
    // Only a real change is announced. A byte of 2 becomes true and compares as 1, so a shrine
    // whose flag A is already 1 stays silent.
    if (!pointOfInterest || pointOfInterest->GetResurrectionShrine()->GetFlagA() == uint32_t(flagA))
        return true;
    pointOfInterest->Shrine().SetFlagA(flagA);
    CPoiMsgRead::Context()->Broadcast(&IPointOfInterestNotify::OnShrineStateChanged, pointOfInterest);
    return true;
}

bool PoiRecvReveal(void*, void* msg) {
    CPoiMsgRead read(s_poiMsgRevealDef, msg);
    const uint8_t value = read.Byte();
    const uint32_t dataId = read.Varint();
    const Content::IPointOfInterestDef* def = read.Def(dataId, "pointOfInterestDef");
    if (!def)
        return true;
    CContext* context = CPoiMsgRead::Context();
    // Must precede the broadcast, since a listener may ask whether the point is revealed. A
    // repeated reveal is announced again, and the byte value is only passed on to listeners.
    context->Reveal(dataId);
    context->Broadcast(&IPointOfInterestNotify::OnPointOfInterestRevealed, def, value);
    return true;
}

// An unchanged owner without force changes nothing, flag B included.
bool PoiRecvShrineOwner(void*, void* msg) {
    CPoiMsgRead read(s_poiMsgShrineOwnerDef, msg);
    const uint32_t dataId = read.Varint();
    const uint32_t teamId = read.Varint();
    const bool flagB = read.Byte() != 0;
    const bool force = read.Byte() != 0;
    CPointOfInterest* pointOfInterest = read.Shrine(dataId);
    if (!pointOfInterest)
        return true;
    const Content::ITeamDef* owner = PoiFindTeam(teamId);
    // Fetched before SetOwnerTeam overwrites it, because the notice carries the old owner. With
    // force and an unchanged owner, the notice names the current owner as the previous one.
    const Content::ITeamDef* previous = pointOfInterest->GetResurrectionShrine()->GetOwnerTeam();
    if (owner == previous && !force)
        return true;
    pointOfInterest->Shrine().SetOwnerTeam(owner);
    pointOfInterest->Shrine().SetFlagB(flagB);
    CPoiMsgRead::Context()->Broadcast(&IPointOfInterestNotify::OnShrineOwnerChanged, pointOfInterest, previous);
    return true;
}

bool PoiRecvClear(void*, void* msg) {
    CPoiMsgRead read(s_poiMsgClearDef, msg);
    if (read.Checked())
        CPoiMsgRead::Context()->Clear();
    return true;
}

// Each handler must stand beside the definition it reads with. The assertion below checks the
// count, not the pairing or the order.
const Msg::MsgRecvDef s_poiMsgRecv[] = {
    {s_poiMsgAddShrineDef, PoiRecvAddShrine},     {s_poiMsgRevealBitsDef, PoiRecvRevealBits},
    {s_poiMsgShrineStateDef, PoiRecvShrineState}, {s_poiMsgRevealDef, PoiRecvReveal},
    {s_poiMsgShrineOwnerDef, PoiRecvShrineOwner}, {s_poiMsgClearDef, PoiRecvClear},
};
static_assert(std::size(s_poiMsgRecv) == POI_MSG_RECV_COUNT);

// Same order as the table above. The fuzz run uses the position as its record choice, 0 for 440 up
// to 5 for 445, so reordering would change what stored seeds mean.
const uint16_t s_poiMsgRecvIds[] = {
    POI_MSG_RECV_ADD_SHRINE, POI_MSG_RECV_REVEAL_BITS,  POI_MSG_RECV_SHRINE_STATE,
    POI_MSG_RECV_REVEAL,     POI_MSG_RECV_SHRINE_OWNER, POI_MSG_RECV_CLEAR,
};
static_assert(std::size(s_poiMsgRecvIds) == POI_MSG_RECV_COUNT);

}  // namespace

std::span<const uint16_t> PoiCliMsgRecvIds() {
    return s_poiMsgRecvIds;
}

void PoiCliMsgRegisterTables() {
    uint32_t largest = 0;
    if (Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest)) {
        // The table goes in as a whole, so finding its first message proves the rest is there. No
        // channel yet means nothing is registered, and control falls through to the registration.
        const bool registered = Msg::MsgChannelFindRecv(channel, POI_MSG_RECV_ADD_SHRINE) != nullptr;
        // Released before the branch so that both ways out give the channel back.
        Msg::MsgChannelRelease(channel);
        if (registered)
            return;
    }
    Msg::MsgChannelRegisterRecvByValue(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, POI_MSG_RECV_COUNT, s_poiMsgRecv);
}
