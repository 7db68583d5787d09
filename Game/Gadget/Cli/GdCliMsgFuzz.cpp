// Arbitrary bytes as a game server's gadget traffic into the gadget client
// of a running agent world over a small empty scene: the input is a run of
// records {choice, length, body}. Choices 0 to 12 hand the body to one of
// the thirteen gadget messages through the message layer; 13 and 14 make a
// gadget agent (body byte 0 the agent id 1 to 8, byte 1 the gadget type, the
// rest its create record) or an attack-target agent (byte 0 the id 9 to 12,
// the rest its record); 15 hands the rest of the body to agent 1 to 12 as a
// behaviour signal; 16 destroys an agent and 17 steps the scene. Whatever
// the bytes, the client reports and drops what it cannot apply: any
// assertion ends the run, and so does a gadget table past the agent
// world's bound. The world and its agents go at the end of each input.

#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Error.h"
#include "Game/Agent/AgCommands.h"
#include "Game/Agent/AgCommandsKeyframed.h"
#include "Game/Agent/AgContext.h"
#include "Game/Agent/AgMsg.h"
#include "Game/Agent/AgWorld.h"
#include "Game/Gadget/Cli/GdCliContextInt.h"
#include "Game/Net/GcConn.h"
#include "Kits/Physics/Physics.h"
#include "Tests/Fuzz/FuzzAgentWorld.h"
#include "Tests/MsgTestDispatch.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const uint16_t s_gdCliFuzzIds[] = {
    GadgetClient::GADGET_MSG_ATTITUDE,       GadgetClient::GADGET_MSG_CAPTURE_CYLINDER,
    GadgetClient::GADGET_MSG_CAPTURE_VERTEX, GadgetClient::GADGET_MSG_CAPTURE_POLYGON,
    GadgetClient::GADGET_MSG_SKILL_CHALLENGE, GadgetClient::GADGET_MSG_TAG,
    GadgetClient::GADGET_MSG_PLAYER_OWNED,   GadgetClient::GADGET_MSG_PROP_BOSS_RECORD,
    GadgetClient::GADGET_MSG_PROP_BOSS_PHASE, GadgetClient::GADGET_MSG_DETAILS,
    GadgetClient::GADGET_MSG_NODE_BIT,       GadgetClient::GADGET_MSG_NODE_AVAILABLE,
    GadgetClient::GADGET_MSG_TURRET_TEXT,
};

enum : uint8_t {
    GD_FUZZ_CREATE_GADGET = 13,
    GD_FUZZ_CREATE_ATTACK_TARGET = 14,
    GD_FUZZ_SIGNAL = 15,
    GD_FUZZ_DESTROY = 16,
    GD_FUZZ_STEP = 17,
    GD_FUZZ_CHOICES = 18,
    GD_FUZZ_GADGET_IDS = 8,
    GD_FUZZ_AGENT_IDS = 12,
    GD_FUZZ_GADGET_TYPES = 19,
};

void GdCliFuzzAssert(const char*, const char*, unsigned) {
    abort();
}

// The client thread context of every run, with the gadget client's tables;
// made once.
struct GdCliFuzzContext {
    GdCliFuzzContext() : previous(PropContextGet()), context(PropContextCreate(PROP_CONTEXT_FLAG_CLIENT)) {
        PropContextSet(context);
        PhysMemoryStart();
        GdCliMsgRegisterTables();
        ErrorSetAssertRecorder(GdCliFuzzAssert);
        AgentContextGet()->contextType = CONTEXT_TYPE_CLIENT;
    }
    // The process ends on the default context.
    ~GdCliFuzzContext() {
        PropContextSet(previous);
        PropContextDestroy(context);
    }
    PropContext* previous;
    PropContext* context;
};

// The agent world of one input.
class CGdCliFuzzRun {
public:
    void Run(const uint8_t* data, size_t size) {
        size_t at = 0;
        while (at + 2 <= size) {
            const uint8_t choice = data[at] % GD_FUZZ_CHOICES;
            const size_t bytes = std::min<size_t>(data[at + 1], size - at - 2);
            Apply(choice, data + at + 2, bytes);
            at += 2 + bytes;
        }
        if (GadgetClient::GdCliContextOwn()->GetGadgetTableCount() > GadgetClient::GADGET_AGENT_ID_LIMIT)
            abort();
    }

private:
    void Apply(uint8_t choice, const uint8_t* body, size_t bytes) {
        const uint32_t first = bytes ? body[0] : 0;
        switch (choice) {
            case GD_FUZZ_CREATE_GADGET:
                Create(first % GD_FUZZ_GADGET_IDS + 1, AGENT_TYPE_GADGET,
                       bytes > 1 ? body[1] % GD_FUZZ_GADGET_TYPES : 0, body + std::min<size_t>(bytes, 2),
                       bytes > 2 ? bytes - 2 : 0);
                return;
            case GD_FUZZ_CREATE_ATTACK_TARGET:
                Create(first % (GD_FUZZ_AGENT_IDS - GD_FUZZ_GADGET_IDS) + GD_FUZZ_GADGET_IDS + 1,
                       AGENT_TYPE_GADGET_ATTACK_TARGET, 0, body + std::min<size_t>(bytes, 1), bytes ? bytes - 1 : 0);
                return;
            case GD_FUZZ_SIGNAL:
                if (IAgent* agent = AgentGetById(first % GD_FUZZ_AGENT_IDS + 1); agent && agent->GetNotify()) {
                    const size_t length = std::min<size_t>(bytes ? bytes - 1 : 0, AGENT_BEHAVIOR_MAX_BYTES);
                    agent->GetNotify()->OnSignal(0, AgentBehavior(uint32_t(length), body + 1));
                }
                return;
            case GD_FUZZ_DESTROY: {
                Agent::AgMsgDestroy destroy;
                destroy.head.agentId = uint16_t(first % GD_FUZZ_AGENT_IDS + 1);
                destroy.head.tick = AgentWorldGet()->GetTick();
                Agent::AgentQueueMsg(AgentWorldGet(), destroy);
                m_world.Step();
                return;
            }
            case GD_FUZZ_STEP: m_world.Step(); return;
            default: MsgTestDispatchBody(GC_PROTOCOL_GAME, s_gdCliFuzzIds[choice], body, bytes); return;
        }
    }

    static void Create(uint32_t agentId, uint32_t agentType, uint32_t creationValue, const uint8_t* record,
                       size_t bytes) {
        if (AgentGetById(agentId))
            return;
        Agent::AgMsgCreateKeyframed msg;
        msg.agent.head.agentId = uint16_t(agentId);
        msg.agent.head.tick = AgentWorldGet()->GetTick();
        msg.agent.type = uint8_t(agentType);
        msg.agent.creationValue = creationValue;
        msg.agent.behavior.bytes = uint8_t(std::min<size_t>(bytes, AGENT_BEHAVIOR_MAX_BYTES));
        memcpy(msg.agent.behavior.data, record, msg.agent.behavior.bytes);
        msg.position = Agent::AgentPointToMsg({1600.0f, 1600.0f, 0.0f, 0});
        Agent::AgentQueueMsg(AgentWorldGet(), msg);
    }

    CFuzzAgentWorld m_world;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    return FuzzSkipLeakCheck(argc, argv);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static GdCliFuzzContext s_context;
    (void)s_context;
    CGdCliFuzzRun run;
    run.Run(data, size);
    return 0;
}
