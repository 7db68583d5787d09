// Feeds arbitrary bytes to the agent protocol's receive handlers as a game
// server would: the first byte picks one entry of the receive table, the
// rest are the message's bytes after its id. A message that unpacks runs
// its handler, which decodes and checks it; whatever reaches the receiver
// must have passed every check (finite values, radii above 0, positions in
// the scene's box, a confined name) and must come back unchanged from its
// own wire bytes. Any breach ends the run.

#include "Game/Agent/AgMsg.h"
#include "Game/Agent/AgMsgCheck.h"

#include "Core/Platform/Common/Path.h"
#include "Game/Net/GcConn.h"
#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgPackBuffer.h"
#include "Tests/MsgTestDispatch.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <variant>
#include <vector>

using namespace Agent;

namespace {

const uint16_t s_agFuzzIds[AG_MSG_RECV_COUNT] = {8,  9,   10,  11, 12,  13, 14, 15, 16, 17, 18, 19, 20,
                                                 21, 22,  23,  24, 563, 25, 27, 593, 594, 28, 524, 29, 30,
                                                 31, 32,  33,  584, 34, 519, 35, 36, 37, 38, 39, 40, 41};

class CAgFuzzReceiver final : public IMsgReceiver {
public:
    void GetBounds(Aabb* box) override { *box = Aabb{{-4096.0f, -4096.0f, -2048.0f}, {4096.0f, 4096.0f, 2048.0f}}; }
    void OnAgentMsg(const AgMsgRecv& msg) override {
        std::visit([this](const auto& delivered) { Verify(delivered); }, msg);
    }

private:
    template <class T>
    void Verify(const T& delivered) {
        Aabb box;
        GetBounds(&box);
        T checked = delivered;
        if (!AgMsgCheck(checked, box))
            abort();  // a refused value got through
        if constexpr (std::is_same_v<T, AgMsgCreateKeyframed>) {
            if (delivered.name[0] && !PathIsConfined(delivered.name))
                abort();
        }
        std::vector<uint8_t> wire;
        T back;
        if (!AgMsgToWire(delivered, &wire) || !AgMsgFromWire(wire.data(), unsigned(wire.size()), &back) ||
            !(back == delivered))
            abort();
    }
};

struct AgFuzzSetup {
    AgFuzzSetup() {
        AgMsgRegisterTables();
        AgMsgSetReceiver(&receiver);
    }
    CAgFuzzReceiver receiver;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static AgFuzzSetup s_setup;
    if (!size)
        return 0;
    const uint16_t msgId = s_agFuzzIds[data[0] % AG_MSG_RECV_COUNT];
    MsgTestDispatchBody(GC_PROTOCOL_GAME, msgId, data + 1, size - 1);
    return 0;
}
