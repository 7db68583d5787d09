// The mission protocol's received messages: what each does to the mission
// client's record and to the view. Every value comes from a server, so a
// value the client cannot use drops its message with an Error line; the
// connection goes on.

#include "Game/Mission/MsnMsg.h"
#include "Game/Mission/MsnMsgInt.h"
#include "Game/Mission/MsnObserve.h"
#include "Game/Mission/MsnState.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrameCore.h"
#include "Game/Main/Main.h"
#include "Game/Net/GcAuth.h"
#include "Game/Net/GcTrans.h"
#include "Game/View/ViewContext.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace {

// Turns unpacked server records into changes of the mission context, calls on the view and frame
// broadcasts. A handler reads msg as its record through MsnMsgAs, refuses values the client cannot
// use, then stores the rest or passes it on. Where handlers use the context or the view directly,
// they fetch it anew and skip that part when it is null. Some messages depend on others: 390 takes
// back the server-ready state that 378 sets, 393 gathers games that 394 publishes, and 379 and 389
// are answered at once with 108 and 106.
enum : uint32_t {
    // The bits that message 371 replaces as a group; other player flags survive it.
    MSN_MSG_PLAYER_FLAGS_CLEARED = MSN_PLAYER_FLAG_1 | MSN_PLAYER_FLAG_4 | MSN_PLAYER_FLAG_8,
    MSN_MSG_MAP_ID_FLAG = 0x80000000,
};

// Null means that message 385 runs ClientRestart.
FMsnMsgRestart s_msnMsgRestart = nullptr;
// Set before the restart runs, so a second 385 does nothing until MsnMsgSetRestart resets it.
bool s_msnMsgRestarted = false;

// Nothing checks the type: a handler must name the record that its message id is unpacked into.
// The reference points into msg; no copy is made.
template <class T>
const T& MsnMsgAs(const void* msg) {
    return *static_cast<const T*>(msg);
}

bool MsnMsgAllFinite(const float* values, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
        if (!std::isfinite(values[i]))
            return false;
    }
    return true;
}

}  // namespace

void MsnMsgSetRestart(FMsnMsgRestart restart) {
    s_msnMsgRestart = restart;
    s_msnMsgRestarted = false;
}

unsigned MsnMsgCopyText(char16_t* out, const char16_t* text, unsigned chars) {
    unsigned copied = 0;
    for (; text && copied < chars; ++copied) {
        char16_t c;
        // Goes through memcpy since text may lie at an odd address, where a direct char16_t read
        // is undefined.
        memcpy(&c, text + copied, sizeof(c));
        if (!c)
            break;
        out[copied] = c;
    }
    // copied can equal chars here, so the terminator needs the extra element: with a limit of 20,
    // the characters fill out[0] to out[19] and the zero goes to out[20]. A null text gives an
    // empty string.
    out[copied] = 0;
    return copied;
}

float MsnMsgFacingOfByte(uint8_t facing) {
    // Dividing by 255 makes the byte 255 a full turn, the same direction as 0; 51 gives 0.4 pi.
    return MATH_TWO_PI * float(facing) / 255.0f;
}

bool MsnMsgParseAddress(const uint8_t raw[MSN_MSG_ADDRESS_BYTES], NetAddress* address) {
    static_assert(sizeof(NetAddress) == MSN_MSG_ADDRESS_BYTES);
    NetAddress parsed;
    memcpy(&parsed, raw, sizeof(parsed));
    static constexpr uint8_t s_zero[sizeof(parsed.ipv6)] = {};
    const bool v6Empty = !memcmp(parsed.ipv6, s_zero, sizeof(s_zero));
    // An IPv4 address must leave the IPv6 bytes and the scope id zero. For IPv6 the ipv4 field
    // holds flow information and is not tested, nor is the scope id. The port is only compared
    // with zero, so its network byte order does not matter.
    const bool valid = parsed.port != 0 &&
                       ((parsed.family == NET_ADDRESS_FAMILY_IPV4 && parsed.ipv4 && v6Empty && !parsed.scopeId) ||
                        (parsed.family == NET_ADDRESS_FAMILY_IPV6 && !v6Empty));
    *address = valid ? parsed : NetAddress{};
    return valid;
}

bool MsnMsgRecvPlayerFlags(void*, void* msg) {
    const uint8_t flags = MsnMsgAs<MsnMsgByte>(msg).value;
    if (MissionClient::CContext* context = MsCliContextGet()) {
        // Cleared first so that a zero bit switches its flag off: a byte of 2 leaves only
        // MSN_PLAYER_FLAG_8 set out of the three. MSN_PLAYER_FLAG_1 is cleared and not set again
        // here.
        context->playerFlags &= ~uint32_t(MSN_MSG_PLAYER_FLAGS_CLEARED);
        if (flags & 1)
            context->playerFlags |= MSN_PLAYER_FLAG_4;
        if (flags & 2)
            context->playerFlags |= MSN_PLAYER_FLAG_8;
    }
    // Sent after the flags are stored, so a listener that reads the context finds the new ones. It
    // goes out even without a context.
    FrameBroadcastMsg(MSN_FRAME_MSG_PLAYER_FLAGS, nullptr, nullptr);
    return true;
}

bool MsnMsgRecvGameLeft(void*, void*) {
    if (View::IContext* view = ViewContextGet())
        view->LeaveGame();
    return true;
}

bool MsnMsgRecvGameValues(void*, void* msg) {
    const MsnMsgGameValues& game = MsnMsgAs<MsnMsgGameValues>(msg);
    if (MissionClient::CContext* context = MsCliContextGet()) {
        // The two pairs swap places: wire values 1, 2, 3, 4 are kept as 3, 4, 1, 2.
        context->m_gameValues[0] = game.values[2];
        context->m_gameValues[1] = game.values[3];
        context->m_gameValues[2] = game.values[0];
        context->m_gameValues[3] = game.values[1];
    }
    return true;
}

bool MsnMsgRecvCharacterName(void*, void* msg) {
    char16_t name[MSN_MSG_NAME_CHARS + 1];
    MsnMsgCopyText(name, MsnMsgAs<MsnMsgText>(msg).text, MSN_MSG_NAME_CHARS);
    MsCliSetCharacterName(name);
    return true;
}

bool MsnMsgRecvCharacterData(void*, void* msg) {
    const auto& data = MsnMsgAs<MsnMsgCharacterData>(msg);
    // The size is held against GC_CHAR_DATA_BYTES before anything is stored, so a refused message
    // changes neither the character nor the view.
    if (data.dataBytes > GC_CHAR_DATA_BYTES) {
        LogMsg(LOG_SEVERITY_ERROR, "Character data of %u bytes (at most %u kept); message dropped.",
               unsigned(data.dataBytes), unsigned(GC_CHAR_DATA_BYTES));
        return true;
    }
    char16_t name[MSN_MSG_NAME_CHARS + 1];
    MsnMsgCopyText(name, data.name, MSN_MSG_NAME_CHARS);
    // The character has to be stored before the view is told to select it.
    GcSetCharacter(name, data.characterId, data.dataBytes, data.data);
    if (View::IContext* view = ViewContextGet())
        view->SelectCreatedCharacter();
    return true;
}

bool MsnMsgRecvServerReady(void*, void*) {
    MsCliSetServerReady(true);
    return true;
}

bool MsnMsgRecvServerStep(void*, void*) {
    MsnMsgSendId(MSN_MSG_SEND_STEP_DONE);
    if (View::IContext* view = ViewContextGet())
        view->OnCharCreateReady();
    return true;
}

bool MsnMsgRecvFrameValues(void*, void* msg) {
    const MsnMsgFrameValues& frame = MsnMsgAs<MsnMsgFrameValues>(msg);
    MsnFrameValues payload{};
    // Keeps the low 16 bits: 0x12345 becomes 0x2345.
    for (unsigned i = 0; i < 4; ++i)
        payload.values[i] = uint16_t(frame.values[i]);
    FrameBroadcastMsg(MSN_FRAME_MSG_FRAME_VALUES, &payload, nullptr);
    return true;
}

bool MsnMsgRecvEnterGame(void*, void*) {
    MsCliEnterGame();
    return true;
}

// A map without a game type is the server's error; the client stays where
// it is instead of redirecting to a made-up game type.
bool MsnMsgRecvErrorRedirect(void*, void* msg) {
    const uint32_t mapId = MsnMsgAs<MsnMsgMapId>(msg).mapId;
    const uint32_t gameType = MsnGameTypeOfMapType(MsnGetMapSource()->GetMapType(mapId));
    if (gameType == MSN_GAME_TYPES) {
        LogMsg(LOG_SEVERITY_ERROR, "OnErrorRedirect: map %d", int(mapId));
        return true;
    }
    MsCliRedirectToMap(gameType, mapId, 0);
    return true;
}

bool MsnMsgRecvRestart(void*, void*) {
    if (std::exchange(s_msnMsgRestarted, true))
        return true;
    if (s_msnMsgRestart)
        s_msnMsgRestart();
    else
        ClientRestart();
    return true;
}

bool MsnMsgRecvPublicMap(void*, void* msg) {
    if (MissionClient::CContext* context = MsCliContextGet())
        context->m_lastPublicMapId = MsnMsgAs<MsnMsgMapId>(msg).mapId;
    return true;
}

bool MsnMsgRecvIgnored(void*, void*) {
    return true;
}

bool MsnMsgRecvScheduleStep(void*, void*) {
    if (View::IContext* view = ViewContextGet())
        view->HoldLoadScreen();
    return true;
}

bool MsnMsgRecvLoadMap(void*, void* msg) {
    const MsnMsgLoadMap& load = MsnMsgAs<MsnMsgLoadMap>(msg);
    float position[2];
    float rect[4];
    // Copied out because the packed record puts these floats at offsets 2 and 10, which are not
    // aligned for the float pointers used below.
    memcpy(position, load.position, sizeof(position));
    memcpy(rect, load.rect, sizeof(rect));
    if (!MsnMsgAllFinite(position, 2) || !MsnMsgAllFinite(rect, 4)) {
        LogMsg(LOG_SEVERITY_ERROR, "Map load with a position or bounds that are not numbers; message dropped.");
        return true;
    }
    // The message carries no height, so z is passed as 0.
    MsCliLoadMap(Vec3{position[0], position[1], 0.0f}, rect, MsnMsgFacingOfByte(load.facing), true);
    return true;
}

bool MsnMsgRecvStepAsk(void*, void*) {
    MsnMsgSendId(MSN_MSG_SEND_STEP_ANSWER);
    return true;
}

bool MsnMsgRecvMapInfo(void*, void* msg) {
    const auto& info = MsnMsgAs<MsnMsgMapInfo>(msg);
    MissionClient::CContext* context = MsCliContextGet();
    if (!context)
        return true;
    context->m_mapFirstValue = info.firstValue;
    MsCliSetMapId(info.mapId);
    context->m_mapValue = int32_t(info.value);
    context->m_mapInstanceKey = info.instanceKey;
    if (info.flagA)
        context->playerFlags |= MSN_PLAYER_FLAG_20;
    if (info.flagB)
        context->playerFlags |= MSN_PLAYER_FLAG_10;
    // New map information takes back the ready state; message 378 sets it again.
    MsCliSetServerReady(false);
    return true;
}

bool MsnMsgRecvObserveGame(void*, void* msg) {
    if (MissionClient::CContext* context = MsCliContextGet())
        MsnObserveAdd(&context->m_observe, MsnMsgAs<MsnMsgObserveGame>(msg));
    return true;
}

bool MsnMsgRecvObserveEnd(void*, void*) {
    if (MissionClient::CContext* context = MsCliContextGet())
        MsnObservePublish(&context->m_observe);
    return true;
}

// The address is the server's choice of host: only a well-formed IPv4 or
// IPv6 endpoint is joined.
bool MsnMsgRecvJoinServer(void*, void* msg) {
    const auto& join = MsnMsgAs<MsnMsgJoinServer>(msg);
    NetAddress address;
    if (!MsnMsgParseAddress(join.address, &address)) {
        LogMsg(LOG_SEVERITY_ERROR, "Join order for map %u with an address that is no IPv4 or IPv6 endpoint; "
                                   "message dropped.", unsigned(join.mapId));
        return true;
    }
    MsCliOrderJoin(join.joinKey, join.mapId, address, join.joinValue);
    return true;
}

bool MsnMsgRecvRedirectQueue(void*, void* msg) {
    const auto& queue = MsnMsgAs<MsnMsgRedirectQueue>(msg);
    MsCliSetRedirectQueue(queue.mapId, queue.flags);
    return true;
}

bool MsnMsgRecvRedirectReady(void*, void* msg) {
    const auto& ready = MsnMsgAs<MsnMsgRedirectReady>(msg);
    MsCliSetRedirectReady(ready.mapId, ready.durationMs, ready.flags);
    return true;
}

bool MsnMsgRecvVector(void*, void* msg) {
    const MsnMsgVector& vector = MsnMsgAs<MsnMsgVector>(msg);
    if (MissionClient::CContext* context = MsCliContextGet()) {
        for (unsigned i = 0; i < 3; ++i)
            context->m_vector[i] = vector.values[i];
    }
    return true;
}

bool MsnMsgRecvLine(void*, void* msg) {
    MissionClient::CContext* context = MsCliContextGet();
    if (!context)
        return true;
    // The newest line is the one lost: with 256 kept, the 257th is dropped and the older ones
    // stay. The log line is throttled because a server may go on sending after the list is full.
    if (context->m_lineList.Count() >= MSN_LINE_LIST_MAX) {
        LogMsgThrottled(LOG_SEVERITY_ERROR, __FILE__, __LINE__,
                        "Server lines: %u are kept already; further lines dropped.", unsigned(MSN_LINE_LIST_MAX));
        return true;
    }
    MissionClient::CLine line;
    line.chars = MsnMsgCopyText(line.text, MsnMsgAs<MsnMsgText>(msg).text, MSN_MSG_LINE_CHARS);
    context->m_lineList.Add(line);
    return true;
}

bool MsnMsgRecvScale(void*, void* msg) {
    const float scale = MsnMsgAs<MsnMsgScale>(msg).scale;
    // Zero is accepted. The test precedes both writes, so a refused value reaches neither the
    // context nor the view.
    if (!std::isfinite(scale) || scale < 0.0f) {
        LogMsg(LOG_SEVERITY_ERROR, "Time scale that is no finite number of 0 or more; message dropped.");
        return true;
    }
    if (MissionClient::CContext* context = MsCliContextGet())
        context->m_scale = scale;
    if (View::IContext* view = ViewContextGet())
        view->SetTimeScale(scale);
    return true;
}

bool MsnMsgRecvMapValue(void*, void* msg) {
    // Overwrites the field that 390 also fills, so the later of the two messages wins. The value
    // is kept as signed: 0xFFFFFFFF becomes -1.
    if (MissionClient::CContext* context = MsCliContextGet())
        context->m_mapValue = int32_t(MsnMsgAs<MsnMsgValue>(msg).value);
    return true;
}
