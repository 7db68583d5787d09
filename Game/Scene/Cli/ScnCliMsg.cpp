/*
 * Turns the bytes of message 474 into a SceneLine and passes it to the calling thread's scene
 * speech context. Registration ties the field table to the handler, which the message layer then
 * runs for a record. The handler reads the fields in table order, checks the finished line as a
 * whole, and either logs why it is dropped or says it.
 */
#include "Game/Scene/Cli/ScnCliMsg.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Text/Text.h"
#include "Game/Net/GcConn.h"
#include "Game/Scene/Cli/ScnCliContext.h"
#include "Game/Scene/SceneConst.h"
#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgRecordReader.h"

#include <bit>
#include <cmath>
#include <iterator>

namespace {

// The reads in ScnRecvLine follow this order field by field, so a change here needs the same
// change there. Floats travel as dwords and get their type back through bit_cast.
MsgFieldDef s_scnMsgLineDef[] = {
    MsgFieldMake(MP_MSGID, SCENE_MSG_RECV_LINE),
    MsgFieldMake(MP_BYTE),
    MsgFieldMake(MP_BYTE),
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_DWORD),
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_DWORD),
    MsgFieldMake(MP_DWORD),
    MsgFieldMake(MP_DWORD),
    MsgFieldMake(MP_STRING, SCENE_MSG_TEXT_CHARS),
    MsgFieldMake(MP_STRING, SCENE_MSG_NAME_CHARS),
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_END),
};

// Why the line cannot be said, or null.
const char* ScnMsgFault(const SceneClient::SceneLine& line, bool textValid) {
    if (line.lineType >= SCENE_LINE_TYPES)
        return "line type";
    // The chatter type counts only for chatter: type 4 with chatter type 171 is refused, while a
    // line that is not chatter passes whatever that field holds.
    if (SceneConstIsChatter(line.lineType) && line.chatterType >= SCENE_CHATTER_TYPES)
        return "chatter type";
    // A dword can carry any bit pattern, NaN and infinity included. Finite values pass whatever
    // their size or sign.
    if (!std::isfinite(line.durationSeconds) || !std::isfinite(line.position[0]) ||
        !std::isfinite(line.position[1]) || !std::isfinite(line.position[2]))
        return "number";
    if (!textValid)
        return "text";
    return nullptr;
}

bool ScnRecvLine(void*, void* msg) {
    CMsgRecordReader read(s_scnMsgLineDef, msg);
    read.MsgId();
    SceneClient::SceneLine line;
    line.lineType = read.Byte();
    line.flags = read.Byte();
    line.voiceId = read.Varint();
    line.durationSeconds = std::bit_cast<float>(read.Dword());
    line.speakerAgentId = read.Varint();
    for (float& coordinate : line.position)
        coordinate = std::bit_cast<float>(read.Dword());
    // The line points into these two buffers, so its text pointers are good only until the handler
    // returns.
    char16_t text[SCENE_MSG_TEXT_CHARS];
    char16_t name[SCENE_MSG_NAME_CHARS];
    read.Text(text, SCENE_MSG_TEXT_CHARS);
    read.Text(name, SCENE_MSG_NAME_CHARS);
    line.chatterType = read.Varint();
    if (!read.Done()) {
        LogMsg(LOG_SEVERITY_ERROR, "Scene message %u dropped: the record does not match its fields",
               unsigned(SCENE_MSG_RECV_LINE));
        return true;
    }
    // An empty string becomes null, which skips validation and later clears the chat flag; the
    // line can still play its voice.
    line.codedText = text[0] ? text : nullptr;
    line.codedSpeakerName = name[0] ? name : nullptr;
    const bool textValid = (!line.codedText || TextValidateCoded(line.codedText)) &&
                           (!line.codedSpeakerName || TextValidateCoded(line.codedSpeakerName));
    if (const char* fault = ScnMsgFault(line, textValid)) {
        LogMsg(LOG_SEVERITY_ERROR, "Scene message %u dropped: bad %s", unsigned(SCENE_MSG_RECV_LINE), fault);
        return true;
    }
    // A line shown in the chat needs both texts.
    if (!line.codedText || !line.codedSpeakerName)
        line.flags &= ~SCENE_LINE_FLAG_CHAT;
    if (SceneClient::IContext* context = ScnCliContextGet())
        context->Say(line);
    return true;
}

const Msg::MsgRecvDef s_scnMsgRecv[] = {
    {s_scnMsgLineDef, ScnRecvLine},
};

}  // namespace

void ScnCliMsgRegisterTables() {
    uint32_t largest = 0;
    if (Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest)) {
        // Finding the handler already on the channel is what makes later calls harmless. The
        // channel is released before either way out.
        const bool registered = Msg::MsgChannelFindRecv(channel, SCENE_MSG_RECV_LINE) != nullptr;
        Msg::MsgChannelRelease(channel);
        if (registered)
            return;
    }
    Msg::MsgChannelRegisterRecvByValue(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, unsigned(std::size(s_scnMsgRecv)),
                                       s_scnMsgRecv);
}
