/*
 * Receives the gadget client's server messages: each field table tells the message layer how to
 * unpack one message, and each handler copies the resulting record out, finds the agent's gadget
 * and passes the values on. Helpers hold the shared checks for a missing gadget, a wrong kind and
 * a bad attitude, so a handler either applies a message or drops it. Capture vertices and boss
 * phase records name no gadget; they wait in the client context until the polygon or phase message
 * that follows takes and empties them. The tables must be registered before anything arrives.
 */
#include "Game/Gadget/Cli/GdCliMsg.h"

#include "Core/Platform/Common/Log.h"
#include "Game/Gadget/Cli/GdCliContextInt.h"
#include "Game/Gadget/Cli/GdCliGadget.h"
#include "Game/Gadget/Cli/GdCliKinds.h"
#include "Game/Net/GcConn.h"
#include "Services/Msg/MsgChannel.h"

#include <cstring>
#include <iterator>

namespace {

// Definitions of a message of an agent id and one byte.
#define GD_CLI_MSG_AGENT_BYTE(id) \
    { MsgFieldMake(MP_MSGID, id), MsgFieldMake(MP_VARINT), MsgFieldMake(MP_BYTE), MsgFieldMake(MP_END) }

// The layout must agree with GadgetMsgByte: the message id, a VARINT unpacked to the 32-bit agent
// id, then the byte. The handlers reinterpret the unpacked bytes by that struct, so a change to
// one needs the same change to the other.
MsgFieldDef s_gdCliMsgAttitudeDef[] = GD_CLI_MSG_AGENT_BYTE(GadgetClient::GADGET_MSG_ATTITUDE);
MsgFieldDef s_gdCliMsgPlayerOwnedDef[] = GD_CLI_MSG_AGENT_BYTE(GadgetClient::GADGET_MSG_PLAYER_OWNED);
MsgFieldDef s_gdCliMsgPhaseDef[] = GD_CLI_MSG_AGENT_BYTE(GadgetClient::GADGET_MSG_PROP_BOSS_PHASE);
MsgFieldDef s_gdCliMsgNodeBitDef[] = GD_CLI_MSG_AGENT_BYTE(GadgetClient::GADGET_MSG_NODE_BIT);
MsgFieldDef s_gdCliMsgNodeAvailableDef[] = GD_CLI_MSG_AGENT_BYTE(GadgetClient::GADGET_MSG_NODE_AVAILABLE);

#undef GD_CLI_MSG_AGENT_BYTE

// The three DWORDs are the raw bits of the floats radius, z1 and z2, in the order of
// GadgetMsgCaptureCylinder.
MsgFieldDef s_gdCliMsgCaptureCylinderDef[] = {
    MsgFieldMake(MP_MSGID, GadgetClient::GADGET_MSG_CAPTURE_CYLINDER),
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_DWORD),
    MsgFieldMake(MP_DWORD),
    MsgFieldMake(MP_DWORD),
    MsgFieldMake(MP_END),
};

// There is no agent id here, so a vertex cannot say which capture point it is for; the next
// polygon message decides that.
MsgFieldDef s_gdCliMsgCaptureVertexDef[] = {
    MsgFieldMake(MP_MSGID, GadgetClient::GADGET_MSG_CAPTURE_VERTEX),
    MsgFieldMake(MP_DWORD),
    MsgFieldMake(MP_DWORD),
    MsgFieldMake(MP_END),
};

// The BYTE has no reader in the handler but must stay in both table and record: it puts z1 at
// offset 2 + 4 + 1 = 7.
MsgFieldDef s_gdCliMsgCapturePolygonDef[] = {
    MsgFieldMake(MP_MSGID, GadgetClient::GADGET_MSG_CAPTURE_POLYGON),
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_BYTE),
    MsgFieldMake(MP_DWORD),
    MsgFieldMake(MP_DWORD),
    MsgFieldMake(MP_END),
};

MsgFieldDef s_gdCliMsgSkillChallengeDef[] = {
    MsgFieldMake(MP_MSGID, GadgetClient::GADGET_MSG_SKILL_CHALLENGE),
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_END),
};

MsgFieldDef s_gdCliMsgTagDef[] = {
    MsgFieldMake(MP_MSGID, GadgetClient::GADGET_MSG_TAG),
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_BLOB16),
    MsgFieldMake(MP_END),
};

// Like the vertex, this carries no agent id: the first VARINT is the record's word0, and the boss
// is named only by the phase message that follows.
MsgFieldDef s_gdCliMsgPhaseRecordDef[] = {
    MsgFieldMake(MP_MSGID, GadgetClient::GADGET_MSG_PROP_BOSS_RECORD),
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_BYTE),
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_END),
};

// Each STRING unpacks to a pointer into the message's bytes, not to the characters, which is why
// the record ends in two pointers. The limit of 128 units includes the terminator.
MsgFieldDef s_gdCliMsgDetailsDef[] = {
    MsgFieldMake(MP_MSGID, GadgetClient::GADGET_MSG_DETAILS),
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_BYTE),
    MsgFieldMake(MP_DWORD_X3),
    MsgFieldMake(MP_BYTE),
    MsgFieldMake(MP_STRING, GADGET_MSG_TEXT_UNITS),
    MsgFieldMake(MP_STRING, GADGET_MSG_TEXT_UNITS),
    MsgFieldMake(MP_END),
};

MsgFieldDef s_gdCliMsgTurretTextDef[] = {
    MsgFieldMake(MP_MSGID, GadgetClient::GADGET_MSG_TURRET_TEXT),
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_STRING, GADGET_MSG_TEXT_UNITS),
    MsgFieldMake(MP_END),
};

// The byte-packed record, copied out.
template <class T>
T GdCliMsgRecord(const void* msg) {
    // The record is packed, so its fields can lie unaligned: in GadgetMsgByte the agent id starts
    // at offset 2 and the whole is 7 bytes. Copying sizeof(T) bytes avoids a cast to a type the
    // buffer was not made as. T has to be the record of the message's own field table, since
    // nothing here checks it.
    T record;
    memcpy(&record, msg, sizeof(record));
    return record;
}

// A text of the message's bytes (unaligned, terminated by the layer's
// check) copied into out (GadgetClient::GADGET_TEXT_UNITS units), cut to fit.
void GdCliMsgText(const uint8_t* wire, char16_t* out) {
    // The bound leaves the last unit free, so at most GADGET_TEXT_UNITS - 1 characters are copied
    // and the terminator after the loop always fits. A null wire skips the loop and gives an empty
    // text.
    uint32_t unit = 0;
    for (; wire && unit + 1 < GadgetClient::GADGET_TEXT_UNITS; ++unit) {
        // The source may start at an odd address, so each unit is copied by bytes rather than read
        // as a char16_t.
        memcpy(&out[unit], wire + unit * sizeof(char16_t), sizeof(char16_t));
        if (!out[unit])
            return;
    }
    out[unit] = 0;
}

// The gadget of a message; null (reported unless quiet) when the agent has
// none.
GadgetClient::CGadget* GdCliMsgGadget(uint32_t agentId, uint16_t msgId, bool quiet = false) {
    // The lookup is done anew for each message and no gadget pointer is kept between messages, so
    // a gadget that has gone since the last one is simply not found.
    GadgetClient::CGadget* gadget = GadgetClient::GdCliContextOwn()->FindGadget(agentId);
    if (!gadget && !quiet)
        LogMsg(LOG_SEVERITY_ERROR, "Gadget client: message %u for agent %u, which has no gadget; ignored",
               unsigned(msgId), agentId);
    return gadget;
}

// The gadget as its kind's class when it is of the kind's type; null
// otherwise (reported when the kind must be, as for the capture point's
// messages).
template <class T>
T* GdCliMsgKind(GadgetClient::CGadget* gadget, uint16_t msgId, bool report) {
    // A missing gadget was already dealt with by GdCliMsgGadget, so it passes through without a
    // second line in the log.
    if (!gadget)
        return nullptr;
    // The type number is the only guard for the static_cast, so a class used as T must have a
    // KIND_TYPE that no gadget of another class reports.
    if (gadget->GetGadgetType() == T::KIND_TYPE)
        return static_cast<T*>(gadget);
    // The text speaks of a capture point, so only the capture handlers ask for a report; the boss,
    // node and turret handlers pass false and drop a wrong kind quietly.
    if (report)
        LogMsg(LOG_SEVERITY_ERROR, "Gadget client: message %u for gadget %u of type %u, no capture point; ignored",
               unsigned(msgId), gadget->GetAgent()->GetAgentId(), gadget->GetGadgetType());
    return nullptr;
}

// An attitude past the content's four is refused.
bool GdCliMsgAttitudeFits(uint32_t attitude, uint32_t agentId, uint16_t msgId) {
    // The attitude arrives as a full byte, so 4 to 255 can come off the wire although only values
    // up to GADGET_ATTITUDE_NEUTRAL have a meaning.
    if (attitude <= GadgetClient::GADGET_ATTITUDE_NEUTRAL)
        return true;
    LogMsg(LOG_SEVERITY_ERROR, "Gadget client: message %u gives gadget %u attitude %u; ignored", unsigned(msgId),
           agentId, attitude);
    return false;
}

}  // namespace

// Can be called repeatedly: it registers the tables only when the channel does not yet know them.
void GdCliMsgRegisterTables() {
    uint32_t largest = 0;
    if (Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest)) {
        // One message stands for all of them, because the single call below registers the whole
        // set. The channel is released before the early return, so both ways out give it back.
        const bool registered = Msg::MsgChannelFindRecv(channel, GadgetClient::GADGET_MSG_ATTITUDE) != nullptr;
        Msg::MsgChannelRelease(channel);
        if (registered)
            return;
    }
    // Each row ties a field table to the handler that reads its record, and a mismatched pair
    // would still compile. A new message needs its table, its record and a row here; the count
    // follows from the array.
    const Msg::MsgRecvDef recv[] = {
        {s_gdCliMsgAttitudeDef, GdCliRecvAttitude},
        {s_gdCliMsgCaptureCylinderDef, GdCliRecvCaptureCylinder},
        {s_gdCliMsgCaptureVertexDef, GdCliRecvCaptureVertex},
        {s_gdCliMsgCapturePolygonDef, GdCliRecvCapturePolygon},
        {s_gdCliMsgSkillChallengeDef, GdCliRecvSkillChallenge},
        {s_gdCliMsgTagDef, GdCliRecvTag},
        {s_gdCliMsgPlayerOwnedDef, GdCliRecvPlayerOwned},
        {s_gdCliMsgPhaseRecordDef, GdCliRecvPhaseRecord},
        {s_gdCliMsgPhaseDef, GdCliRecvPhase},
        {s_gdCliMsgDetailsDef, GdCliRecvDetails},
        {s_gdCliMsgNodeBitDef, GdCliRecvNodeBit},
        {s_gdCliMsgNodeAvailableDef, GdCliRecvNodeAvailable},
        {s_gdCliMsgTurretTextDef, GdCliRecvTurretText},
    };
    Msg::MsgChannelRegisterRecv(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, unsigned(std::size(recv)), recv);
}

bool GdCliRecvAttitude(void*, void* msg) {
    const auto record = GdCliMsgRecord<GadgetMsgByte>(msg);
    // The lookup is quiet, and the gadget is tested before the attitude, so even a bad attitude
    // for an absent gadget leaves no line.
    GadgetClient::CGadget* gadget = GdCliMsgGadget(record.agentId, record.msgId, true);
    if (gadget && GdCliMsgAttitudeFits(record.value, record.agentId, record.msgId))
        gadget->SetAttitude(record.value);
    return true;
}

bool GdCliRecvCaptureCylinder(void*, void* msg) {
    const auto record = GdCliMsgRecord<GadgetMsgCaptureCylinder>(msg);
    GadgetClient::CGadget* gadget = GdCliMsgGadget(record.agentId, record.msgId);
    if (auto* capturePoint = GdCliMsgKind<GadgetClient::CGadgetCapturePoint>(gadget, record.msgId, true))
        capturePoint->SetCylinder(record.radius, record.z1, record.z2);
    return true;
}

bool GdCliRecvCaptureVertex(void*, void* msg) {
    const auto record = GdCliMsgRecord<GadgetMsgCaptureVertex>(msg);
    // The vertex goes to the context's list, where order of arrival becomes the order of the
    // polygon's vertices.
    GadgetClient::GdCliContextOwn()->StageCaptureVertex({record.x, record.y});
    return true;
}

// The staged vertices belong to this message whatever happens to it.
bool GdCliRecvCapturePolygon(void*, void* msg) {
    const auto record = GdCliMsgRecord<GadgetMsgCapturePolygon>(msg);
    GadgetClient::CContext* context = GadgetClient::GdCliContextOwn();
    GadgetClient::CGadget* gadget = GdCliMsgGadget(record.agentId, record.msgId);
    // The staged vertices must be handed over before the clear below. With none staged, the
    // capture point still gets a polygon, one of zero vertices.
    if (auto* capturePoint = GdCliMsgKind<GadgetClient::CGadgetCapturePoint>(gadget, record.msgId, true))
        capturePoint->SetPolygon(context->GetStagedCaptureVertices(), record.z1, record.z2);
    // Runs also when the gadget is missing or of another kind; otherwise the leftover vertices
    // would join the next capture point's polygon.
    context->ClearStagedCaptureVertices();
    return true;
}

bool GdCliRecvSkillChallenge(void*, void* msg) {
    const auto record = GdCliMsgRecord<GadgetMsgSkillChallenge>(msg);
    if (GadgetClient::CGadget* gadget = GdCliMsgGadget(record.agentId, record.msgId))
        gadget->SetSkillChallenge(record.bit);
    return true;
}

bool GdCliRecvTag(void*, void* msg) {
    const auto record = GdCliMsgRecord<GadgetMsgTag>(msg);
    if (GadgetClient::CGadget* gadget = GdCliMsgGadget(record.agentId, record.msgId)) {
        GadgetClient::GadgetTag tag;
        // The length is that of the destination, so GadgetTag must not be larger than the record's
        // GADGET_TAG_BYTES.
        memcpy(tag.data(), record.tag, tag.size());
        gadget->SetTag(tag);
    }
    return true;
}

bool GdCliRecvPlayerOwned(void*, void* msg) {
    const auto record = GdCliMsgRecord<GadgetMsgByte>(msg);
    if (GadgetClient::CGadget* gadget = GdCliMsgGadget(record.agentId, record.msgId))
        gadget->SetPlayerOwned(record.value != 0);
    return true;
}

bool GdCliRecvPhaseRecord(void*, void* msg) {
    const auto record = GdCliMsgRecord<GadgetMsgPhaseRecord>(msg);
    GadgetClient::GdCliContextOwn()->StagePhaseRecord({record.word0, record.contentId, record.byte8, record.word12});
    return true;
}

// The staged records belong to this message whatever happens to it.
bool GdCliRecvPhase(void*, void* msg) {
    const auto record = GdCliMsgRecord<GadgetMsgByte>(msg);
    GadgetClient::CContext* context = GadgetClient::GdCliContextOwn();
    GadgetClient::CGadget* gadget = GdCliMsgGadget(record.agentId, record.msgId);
    // The byte is the phase the staged records are filed under.
    if (auto* propBoss = GdCliMsgKind<GadgetClient::CGadgetPropBoss>(gadget, record.msgId, false))
        propBoss->AddPhaseRecords(record.value, context->GetStagedPhaseRecords());
    context->ClearStagedPhaseRecords();
    return true;
}

bool GdCliRecvDetails(void*, void* msg) {
    const auto record = GdCliMsgRecord<GadgetMsgDetails>(msg);
    GadgetClient::CGadget* gadget = GdCliMsgGadget(record.agentId, record.msgId);
    // A bad attitude drops the whole message, so level, offset and texts keep their old values
    // too.
    if (!gadget || !GdCliMsgAttitudeFits(record.attitude, record.agentId, record.msgId))
        return true;
    char16_t name[GadgetClient::GADGET_TEXT_UNITS];
    char16_t secondText[GadgetClient::GADGET_TEXT_UNITS];
    // Copying gives aligned, terminated texts that no longer point into the message. These buffers
    // end with the handler, so SetDetails has to keep its own copy.
    GdCliMsgText(record.name, name);
    GdCliMsgText(record.secondText, secondText);
    gadget->SetDetails(record.attitude, {record.offset[0], record.offset[1], record.offset[2]}, record.level, name,
                       secondText);
    return true;
}

bool GdCliRecvNodeBit(void*, void* msg) {
    const auto record = GdCliMsgRecord<GadgetMsgByte>(msg);
    GadgetClient::CGadget* gadget = GdCliMsgGadget(record.agentId, record.msgId);
    // This message and the availability one below each change one part of the node's state and
    // leave the other as it was.
    if (auto* node = GdCliMsgKind<GadgetClient::CGadgetResourceNode>(gadget, record.msgId, false))
        node->SetNodeBit0(record.value != 0);
    return true;
}

bool GdCliRecvNodeAvailable(void*, void* msg) {
    const auto record = GdCliMsgRecord<GadgetMsgByte>(msg);
    GadgetClient::CGadget* gadget = GdCliMsgGadget(record.agentId, record.msgId);
    if (auto* node = GdCliMsgKind<GadgetClient::CGadgetResourceNode>(gadget, record.msgId, false))
        node->SetAvailable(record.value != 0);
    return true;
}

bool GdCliRecvTurretText(void*, void* msg) {
    const auto record = GdCliMsgRecord<GadgetMsgText>(msg);
    GadgetClient::CGadget* gadget = GdCliMsgGadget(record.agentId, record.msgId);
    // The text is read only once the gadget has proved to be a turret.
    if (auto* turret = GdCliMsgKind<GadgetClient::CGadgetTurret>(gadget, record.msgId, false)) {
        char16_t text[GadgetClient::GADGET_TEXT_UNITS];
        GdCliMsgText(record.text, text);
        turret->SetText(text);
    }
    return true;
}
