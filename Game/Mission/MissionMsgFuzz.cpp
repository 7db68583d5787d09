// Feeds arbitrary bytes to the mission client as a game server would: the
// first byte picks one entry of the mission protocol's receive table (or,
// past the last, the join record's check) and the rest are the message's
// bytes after its id. A message that unpacks runs its handler on a client
// context of the program's own, so every handler meets every value its
// definition lets through; requests and restarts go nowhere.
//
// For the join record the second byte's low bits choose what the input
// takes from itself: bit 0 a valid CRC, bit 1 the build id it names, bit 2
// the minute count it names (so the later checks are reached).

#include "Game/Mission/MsnMsg.h"
#include "Game/Mission/MsnMsgInt.h"
#include "Game/Mission/MsnState.h"

#include "Core/Common/Build.h"
#include "Core/Common/Prop.h"
#include "Engine/Event/Evt.h"
#include "Engine/Event/EvtContext.h"
#include "Engine/Event/EvtQueue.h"
#include "Game/Net/GcTrans.h"
#include "Services/Crc/Crc.h"
#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgPackBuffer.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

void MsnFuzzDropRequest(const void*, unsigned) {}
void MsnFuzzNoRestart() {}

// Maps without content: every id has the type of its low four bits (13
// and above: none) and no definition.
class CMsnFuzzMaps final : public MissionClient::IMapSource {
public:
    const Content::IMapDef* GetMapDef(uint32_t) override { return nullptr; }
    uint32_t GetMapType(uint32_t mapId) override { return mapId & 0xF; }
};

// The client context of the runs (an event context, so that the join
// record's timer has a home), given back before the process ends.
class CMsnFuzzContext {
public:
    CMsnFuzzContext() {
        EvtContextDesc desc;
        desc.flags = EVT_CONTEXT_INTERACTIVE;
        m_events = EvtCreateContext(desc);
        EvtFrame(m_events->lastTick + 1, m_events);  // makes it the thread's context
        MsnSetMapSource(&m_maps);
        MsnMsgSetSender(MsnFuzzDropRequest);
        MsnMsgSetRestart(MsnFuzzNoRestart);
    }
    ~CMsnFuzzContext() {
        MsnSetMapSource(nullptr);
        EvtDestroyContext(m_events);
        PropContextSet(nullptr);
    }
    CMsnFuzzContext(const CMsnFuzzContext&) = delete;
    CMsnFuzzContext& operator=(const CMsnFuzzContext&) = delete;

private:
    Event::CContext* m_events = nullptr;
    CMsnFuzzMaps m_maps;
};

void MsnFuzzMessage(const Msg::MsgRecvDef& def, const uint8_t* data, size_t size) {
    const uint16_t msgId = uint16_t(def.defArray[0].param);
    std::vector<uint8_t> wire(sizeof(msgId) + size);
    memcpy(wire.data(), &msgId, sizeof(msgId));
    if (size)
        memcpy(wire.data() + sizeof(msgId), data, size);
    CMsgPackBuffer buffer;
    if (void* record = buffer.Unpack(def.defArray, wire.data(), unsigned(wire.size())))
        def.dispatch(nullptr, record);
    // No connection layer runs here: the redirects and joins the message
    // queued go again.
    GcTransShutdown();
}

void MsnFuzzJoinRecord(const uint8_t* data, size_t size) {
    if (!size)
        return;
    const uint8_t choice = data[0];
    std::vector<uint8_t> bytes(data + 1, data + size);
    uint32_t buildId = BuildGetId();
    uint32_t minutes = 0;
    if (bytes.size() == MSN_JOIN_RECORD_BYTES) {
        if (choice & 2)
            memcpy(&buildId, &bytes[1], sizeof(buildId));
        if (choice & 4)
            memcpy(&minutes, &bytes[69], sizeof(minutes));
        if (choice & 1) {
            const uint32_t crc = CrcCompute(0, bytes.data(), MSN_JOIN_RECORD_BYTES - 4);
            memcpy(&bytes[MSN_JOIN_RECORD_BYTES - 4], &crc, sizeof(crc));
        }
    }
    MsnJoinRecordCheck(bytes.data(), uint32_t(bytes.size()), buildId, minutes + (choice >> 3));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CMsnFuzzContext s_context;
    if (!size)
        return 0;
    const unsigned choice = data[0] % (MSN_MSG_RECV_COUNT + 1);
    if (choice == MSN_MSG_RECV_COUNT)
        MsnFuzzJoinRecord(data + 1, size - 1);
    else
        MsnFuzzMessage(MsnMsgGetRecvDefs()[choice], data + 1, size - 1);
    return 0;
}
