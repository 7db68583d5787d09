// Feeds arbitrary bytes to the missile client as a game server would: the
// input is a run of records {op, length, body}. By op % 5 the body is
// message 370 after its id (through the message layer), a behaviour
// signal's data for one of the missiles, a frame (the missiles advance by
// body[0] ms, then world time moves on and the motions step), a new
// missile agent's create record, or the end of a missile's agent (op >> 3
// picks the missile; 31 drops every missile from the context). Three
// missiles of keys 1 to 3 and the demonstration content's skill 4 exist at
// the start of each input, and every agent goes at its end. Assertions on
// server values, after which the client goes on without effect, are
// accepted; any other ends the run, and so does a missile the table does
// not hold under its key or a table that outlives its agents.

#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Error.h"
#include "Game/Agent/AgTimer.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentPackFormat.h"
#include "Game/Missile/MslCliContext.h"
#include "Game/Missile/MslCliMissile.h"
#include "Game/Missile/MslCliMsg.h"
#include "Game/Net/GcConn.h"
#include "Tests/DemoContentLoad.h"
#include "Tests/MsgTestDispatch.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace {

enum : uint8_t {
    MSL_FUZZ_OP_MESSAGE = 0,
    MSL_FUZZ_OP_SIGNAL = 1,
    MSL_FUZZ_OP_FRAME = 2,
    MSL_FUZZ_OP_CREATE = 3,
    MSL_FUZZ_OP_DESTROY = 4,
    MSL_FUZZ_OPS = 5,
    MSL_FUZZ_DESTROY_ALL = 31,
};

constexpr uint32_t kMslFuzzSkill = 4;

void MslFuzzAssert(const char* expression, const char*, unsigned) {
    static constexpr std::string_view s_accepted[] = {
        "speed > 0.0f",
        "No valid case for switch variable 'm_motion'",
        "No valid case for switch variable 'behaviorData.signal'",
        "sizeof(T) <= m_dataBytes",
        "effectDef",
        "skillDef",
        "m_dataBytes == sizeof(T)",
        "!missileKey",
        "IsValidPoint(m_point)",
        "IsValidPoint(m_targetPoint)",
        "IsValidPoint(m_nextPoint)",
        "!MathIsZeroVector(m_velocity)",
        "!MathIsZeroVector(result) && IsValidCoord(result)",
        "ISFINITE(t)",
    };
    for (std::string_view accepted : s_accepted)
        if (accepted == expression)
            return;
    abort();
}

class CMslFuzzAgent final : public IAgentKeyframed {
public:
    explicit CMslFuzzAgent(uint32_t agentId) : m_id(agentId) {}
    ~CMslFuzzAgent() { ClearRefs(); }
    uint32_t GetCategory() const override { return AGENT_CATEGORY_KEYFRAMED; }
    IAgentKeyframed* AsKeyframed() override { return this; }
    uint32_t GetAgentId() const override { return m_id; }
    uint32_t GetCreationValue() const override { return 0; }
    uint32_t GetType() const override { return MissileClient::AGENT_TYPE_MISSILE; }

private:
    uint32_t m_id;
};

// A client context with the demonstration packs and a timer heap of its
// own, once for the run.
struct CMslFuzzSetup {
    CMslFuzzSetup() {
        ErrorSetAssertRecorder(MslFuzzAssert);
        PropContextSet(m_context);
        if (!TestLoadDemoContent("MslCliMsgFuzz"))
            abort();
        MslCliMsgRegisterTables();
        Agent::AgentTimerHeapSet(&m_heap);
    }
    ~CMslFuzzSetup() {
        Agent::AgentTimerHeapSet(nullptr);
        ContentDataRelease();
        Content::ContentPackSetFolder(nullptr);
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
    }
    CMslFuzzSetup(const CMslFuzzSetup&) = delete;
    CMslFuzzSetup& operator=(const CMslFuzzSetup&) = delete;

    PropContext* m_context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
    Agent::CAgentTimerHeap m_heap;
};

// The missile agents of one input.
class CMslFuzzRun {
public:
    explicit CMslFuzzRun(Agent::CAgentTimerHeap* heap) : m_heap(heap), m_context(MslCliContextGet()) {
        for (uint32_t key = 1; key <= 3; ++key) {
            const MissileClient::BehaviorSrvCreateData record = {
                key, 0, kMslFuzzSkill, 100.0f * float(key), 0.0f, -50.0f, 0, 0, 0};
            Create(reinterpret_cast<const uint8_t*>(&record), sizeof(record));
        }
    }
    ~CMslFuzzRun() {
        while (!m_agents.empty())
            Destroy(m_agents.size() - 1);
        if (m_context->GetMissileCount())
            abort();
    }
    CMslFuzzRun(const CMslFuzzRun&) = delete;
    CMslFuzzRun& operator=(const CMslFuzzRun&) = delete;

    void Run(const uint8_t* data, size_t size) {
        size_t at = 0;
        while (at + 2 <= size) {
            const uint8_t op = data[at];
            const size_t bytes = std::min<size_t>(data[at + 1], size - at - 2);
            Apply(op, data + at + 2, bytes);
            at += 2 + bytes;
            Check();
        }
    }

private:
    struct Entry {
        std::unique_ptr<CMslFuzzAgent> agent;
        MissileClient::CMissile* missile;
    };

    void Apply(uint8_t op, const uint8_t* body, size_t bytes) {
        const size_t pick = op >> 3;
        // Behaviour data never exceeds what an agent command carries.
        const uint32_t behaviorBytes = uint32_t(std::min<size_t>(bytes, AGENT_BEHAVIOR_MAX_BYTES));
        switch (op % MSL_FUZZ_OPS) {
        case MSL_FUZZ_OP_MESSAGE:
            MsgTestDispatchBody(GC_PROTOCOL_GAME, MSL_MSG_RECV_LAUNCH, body, bytes);
            break;
        case MSL_FUZZ_OP_SIGNAL:
            if (!m_agents.empty())
                m_agents[pick % m_agents.size()].missile->OnSignal(0, AgentBehavior(behaviorBytes, body));
            break;
        case MSL_FUZZ_OP_FRAME: {
            const uint32_t ms = bytes ? body[0] : 20;
            m_context->Advance(float(ms) / 1000.0f);
            m_heap->FireUntil(m_heap->GetTime() + ms);
            break;
        }
        case MSL_FUZZ_OP_CREATE:
            Create(body, behaviorBytes);
            break;
        default:
            if (pick == MSL_FUZZ_DESTROY_ALL)
                m_context->DestroyAllMissiles();
            else if (!m_agents.empty())
                Destroy(pick % m_agents.size());
            break;
        }
    }
    void Create(const uint8_t* body, uint32_t bytes) {
        auto agent = std::make_unique<CMslFuzzAgent>(1000 + m_created++);
        IAgentNotify* notify = m_context->GetAgentFactory()->Create(agent.get(), AgentBehavior(bytes, body));
        if (!notify)
            return;
        auto* missile = static_cast<MissileClient::CMissile*>(static_cast<IAgentKeyframedNotify*>(notify));
        missile->OnCreated();
        m_agents.push_back({std::move(agent), missile});
    }
    void Destroy(size_t index) {
        MissileClient::CMissile* missile = m_agents[index].missile;
        missile->OnDestroy();
        missile->OnUnbound();
        m_agents.erase(m_agents.begin() + long(index));
    }
    // Every missile still in its context is the one of its key there.
    void Check() {
        uint32_t inTable = 0;
        for (const Entry& entry : m_agents) {
            if (entry.missile->IsRetired())
                continue;
            ++inTable;
            if (m_context->FindMissile(entry.missile->GetKey()) != entry.missile)
                abort();
        }
        if (inTable != m_context->GetMissileCount())
            abort();
    }

    Agent::CAgentTimerHeap* m_heap;
    MissileClient::CContext* m_context;
    std::vector<Entry> m_agents;
    uint32_t m_created = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CMslFuzzSetup s_setup;
    CMslFuzzRun run(&s_setup.m_heap);
    run.Run(data, size);
    return 0;
}
