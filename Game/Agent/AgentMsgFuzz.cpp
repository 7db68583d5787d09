// Arbitrary bytes as a game server's stream of agent messages into a
// running agent world over a small empty scene on the thread's map. Each
// message runs the receive table's handler, which decodes and checks it
// and hands it to the world's receiver: the world queues its command or
// acts at once. A byte with bit 7 set steps the scene instead,
// so queued commands fall due, run, move characters and objects and
// complete. Whatever is left goes with the world at the end of the input.

#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Error.h"
#include "Game/Agent/AgContext.h"
#include "Game/Agent/AgMsg.h"
#include "Game/Agent/AgWorld.h"
#include "Game/Net/GcConn.h"
#include "Kits/Physics/Physics.h"
#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgPackBuffer.h"
#include "Tests/Fuzz/FuzzAgentWorld.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

const uint16_t s_agentMsgFuzzIds[AG_MSG_RECV_COUNT] = {8,  9,   10,  11, 12,  13, 14, 15, 16, 17, 18, 19, 20,
                                                       21, 22,  23,  24, 563, 25, 27, 593, 594, 28, 524, 29, 30,
                                                       31, 32,  33,  584, 34, 519, 35, 36, 37, 38, 39, 40, 41};

enum : uint8_t {
    AGENT_MSG_FUZZ_STEP = 0x80,
    AGENT_MSG_FUZZ_STEPS_MASK = 0x07,
};

// Assertions on server values whose code then goes on safely; any other
// is a finding.
void AgentMsgFuzzAssert(const char* expression, const char*, unsigned) {
    static constexpr std::string_view s_accepted[] = {
        "isUnit || isZero",
        "MathIsUnitVector(localFacing, 0.01f)",
        "MathIsUnitVector(facing, EPSILON_POINT_COMPARE)",
        "command->m_durationMs",
        // Characters near the scene's border reach out of it.
        "m_scene->BroadphaseContains(aabb)",
        "m_scene->BroadphaseContains(m_positionWorld)",
        "m_scene->BroadphaseContains(worldPosition)",
        "speed",
        "speed >= 0",
        "durationMs",
        "m_desiredSpeed",
        "!(m_flags & COLLIDER_FLAG_ENTERED_SCENE)",
        "m_flags & COLLIDER_FLAG_ENTERED_SCENE",
        "!m_flags.TestBits(COLLIDER_FLAG_ENTERED_SCENE)",
        "m_flags.TestBits(COLLIDER_FLAG_ENTERED_SCENE)",
    };
    for (std::string_view accepted : s_accepted)
        if (accepted == expression)
            return;
    abort();
}

// Every agent type gets no client object.
class CAgentMsgFuzzFactory final : public IAgentFactoryNotify {
public:
    IAgentNotify* Create(IAgent*, const AgentBehavior&) override { return nullptr; }
};

// The client thread context of every run, with the agent tables and a
// factory for every agent type; made once.
struct AgentMsgFuzzContext {
    AgentMsgFuzzContext() : previous(PropContextGet()), context(PropContextCreate(PROP_CONTEXT_FLAG_CLIENT)) {
        PropContextSet(context);
        PhysMemoryStart();
        Agent::AgMsgRegisterTables();
        ErrorSetAssertRecorder(AgentMsgFuzzAssert);
        // The client contexts serve their types (characters, effects);
        // here the fuzz's factory serves every type.
        for (uint32_t type = 0; type < AGENT_TYPE_LIMIT; ++type) {
            AgentUnregisterFactory(type, AgentGetFactory(type));
            AgentRegisterFactory(type, &factory);
        }
        AgentContextGet()->contextType = CONTEXT_TYPE_CLIENT;
    }
    // The process ends on the default context.
    ~AgentMsgFuzzContext() {
        PropContextSet(previous);
        PropContextDestroy(context);
    }
    PropContext* previous;
    PropContext* context;
    CAgentMsgFuzzFactory factory;
};

// The agent world of one input.
class CAgentMsgFuzzRun {
public:
    void Run(const uint8_t* data, size_t size) {
        size_t at = 0;
        while (at < size) {
            const uint8_t op = data[at++];
            if (op & AGENT_MSG_FUZZ_STEP) {
                for (uint32_t i = 0; i <= (op & AGENT_MSG_FUZZ_STEPS_MASK); ++i)
                    m_world.Step();
                continue;
            }
            const size_t length = at < size ? data[at++] : 0;
            const size_t body = length < size - at ? length : size - at;
            Dispatch(s_agentMsgFuzzIds[op % AG_MSG_RECV_COUNT], data + at, body);
            at += body;
        }
    }

private:
    static void Dispatch(uint16_t msgId, const uint8_t* body, size_t bytes) {
        uint32_t largest = 0;
        Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest);
        const Msg::MsgRecvEntry* entry = channel ? Msg::MsgChannelFindRecv(channel, msgId) : nullptr;
        if (entry && entry->defArray && entry->dispatch) {
            std::vector<uint8_t> wire(sizeof(msgId) + bytes);
            memcpy(wire.data(), &msgId, sizeof(msgId));
            if (bytes)
                memcpy(wire.data() + sizeof(msgId), body, bytes);
            CMsgPackBuffer buffer;
            if (void* record = buffer.Unpack(entry->defArray, wire.data(), unsigned(wire.size())))
                entry->dispatch(nullptr, record);
        }
        if (channel)
            Msg::MsgChannelRelease(channel);
    }

    CFuzzAgentWorld m_world;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    return FuzzSkipLeakCheck(argc, argv);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static AgentMsgFuzzContext s_context;
    (void)s_context;
    CAgentMsgFuzzRun run;
    run.Run(data, size);
    return 0;
}
