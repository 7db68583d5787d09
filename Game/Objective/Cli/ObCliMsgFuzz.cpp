// Arbitrary bytes as a game server's objective traffic into the objective
// context, in any order, on a thread without content (every definition id
// is unknown): the input is a run of records {choice, length, body}.
// Choices 0 to 46 hand the body to one of the 47 objective messages through
// the message layer; 47 advances the agent clock by the body's first two
// bytes in milliseconds (the timer kinds fall due); 48 subscribes a
// listener to the objective of the body's first byte, one that removes
// itself at its first update. Whatever the bytes, the table is sorted by
// unique id and each pair holds its own objective, every kind's values
// read within their counts, event entries stay sorted by event id, and
// every listener is told of its objective's end exactly once; any breach
// ends the run. Each input starts from an empty table and ends with its
// reset.

#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Error.h"
#include "Game/Agent/AgTimer.h"
#include "Game/Net/GcConn.h"
#include "Game/Objective/Cli/ObCliCaptureLocation.h"
#include "Game/Objective/Cli/ObCliContextInt.h"
#include "Game/Objective/Cli/ObCliCounter.h"
#include "Game/Objective/Cli/ObCliEventStatus.h"
#include "Game/Objective/Cli/ObCliMsg.h"
#include "Game/Objective/Cli/ObCliRepairGadgets.h"
#include "Game/Objective/Cli/ObCliWvwHold.h"
#include "Game/Objective/Cli/ObCliWvwUpgrade.h"
#include "Tests/MsgTestDispatch.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <vector>

namespace {

using namespace ObjectiveClient;

const uint16_t s_objFuzzIds[] = {
    OBJ_MSG_RECV_BREAK_MORALE_CREATE,     OBJ_MSG_RECV_BREAK_MORALE_VALUE,
    OBJ_MSG_RECV_CAPTURE_CREATE,          OBJ_MSG_RECV_CAPTURE_PROGRESS,
    OBJ_MSG_RECV_COLLECT_STATE,           OBJ_MSG_RECV_COLLECT_CREATE,
    OBJ_MSG_RECV_COUNTER_COUNT,           OBJ_MSG_RECV_COUNTER_CREATE,
    OBJ_MSG_RECV_COUNTER_PERCENT,         OBJ_MSG_RECV_COUNTER_SCALING_CREATE,
    OBJ_MSG_RECV_KILL_COUNT_COUNT,        OBJ_MSG_RECV_KILL_COUNT_AGENT,
    OBJ_MSG_RECV_KILL_COUNT_CREATE,       OBJ_MSG_RECV_CULL_STATE,
    OBJ_MSG_RECV_CULL_CREATE,             OBJ_MSG_RECV_GADGETS_DEFEND,
    OBJ_MSG_RECV_GADGETS_GADGET,          OBJ_MSG_RECV_GADGETS_CREATE,
    OBJ_MSG_RECV_ESCORT_VALUE,            OBJ_MSG_RECV_ESCORT_AGENT,
    OBJ_MSG_RECV_ESCORT_CREATE,           OBJ_MSG_RECV_INTERACT_VALUE,
    OBJ_MSG_RECV_INTERACT_CREATE,         OBJ_MSG_RECV_INTIMIDATE_VALUE,
    OBJ_MSG_RECV_INTIMIDATE_AGENT,        OBJ_MSG_RECV_INTIMIDATE_CREATE,
    OBJ_MSG_RECV_INTIMIDATE_SCALED_FRACTION, OBJ_MSG_RECV_INTIMIDATE_SCALED_CREATE,
    OBJ_MSG_RECV_STATE,                   OBJ_MSG_RECV_REPAIR_ADD,
    OBJ_MSG_RECV_REPAIR_REMOVE,           OBJ_MSG_RECV_REPAIR_VALUE,
    OBJ_MSG_RECV_REPAIR_CREATE,           OBJ_MSG_RECV_TIMER_SET,
    OBJ_MSG_RECV_TIMER_CREATE,            OBJ_MSG_RECV_TRIPWIRE_VALUE,
    OBJ_MSG_RECV_TRIPWIRE_CREATE,         OBJ_MSG_RECV_REMOVE,
    OBJ_MSG_RECV_WVW_HOLD_SET,            OBJ_MSG_RECV_WVW_HOLD_CREATE,
    OBJ_MSG_RECV_WVW_UPGRADE_SET,         OBJ_MSG_RECV_WVW_UPGRADE_CREATE,
    OBJ_MSG_RECV_EVENT_STATUS_STATE,      OBJ_MSG_RECV_EVENT_STATUS_CREATE,
    OBJ_MSG_RECV_EVENT_STATUS_FINALIZE,   OBJ_MSG_RECV_ORB_RESET_VALUE,
    OBJ_MSG_RECV_ORB_RESET_CREATE,
};
static_assert(std::size(s_objFuzzIds) == 47);
enum : size_t {
    OBJ_FUZZ_ADVANCE = std::size(s_objFuzzIds),
    OBJ_FUZZ_LISTEN,
    OBJ_FUZZ_CHOICES,
};

// The server's faults are reported as assertions; the run checks the model.
void ObjFuzzAssert(const char*, const char*, unsigned) {}

// A listener of one objective: told of its end once, and then no more.
class CObjFuzzListener final : public IObjectiveNotify {
public:
    void OnObjectiveDestroyed(IObjective*) override {
        if (m_ended)
            abort();
        m_ended = true;
    }
    void OnObjectiveStateChanged(IObjective*, uint32_t) override { Alive(); }
    void OnObjectiveUpdated(IObjective* objective) override {
        Alive();
        if (!m_removed) {
            m_removed = true;
            objective->RemoveNotify(this);
        }
    }
    // Whether the listener still waits for its objective's end.
    bool Waits() const { return !m_ended && !m_removed; }

private:
    void Alive() const {
        if (m_ended)
            abort();
    }

    bool m_ended = false;
    bool m_removed = false;
};

struct CObjFuzzSetup {
    CObjFuzzSetup() {
        ErrorSetAssertRecorder(ObjFuzzAssert);
        ObCliMsgRegisterTables();
        PropContextSet(m_context);
        Agent::AgentTimerHeapSet(&heap);
    }
    ~CObjFuzzSetup() {
        Agent::AgentTimerHeapSet(nullptr);
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
        ErrorSetAssertRecorder(nullptr);
    }
    CObjFuzzSetup(const CObjFuzzSetup&) = delete;
    CObjFuzzSetup& operator=(const CObjFuzzSetup&) = delete;

    PropContext* m_context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
    Agent::CAgentTimerHeap heap;
};

// Reads everything a kind answers; out-of-range reads would show under the
// sanitizers.
void ObjFuzzReadKind(const CObjective& objective) {
    if (const IObjectiveRepairGadgets* repair = objective.AsRepairGadgets()) {
        for (uint32_t index = 0; index < repair->GetRepairGadgetCount(); ++index) {
            if (!repair->GetRepairGadget(index).text)
                abort();
        }
    }
    if (const IObjectiveEventStatus* status = objective.AsEventStatus()) {
        for (uint32_t index = 1; index < status->GetEntryCount(); ++index) {
            if (status->GetEntryEventId(index - 1) > status->GetEntryEventId(index))
                abort();
        }
        if (status->GetCountInState1() + status->GetCountInState2() > status->GetEntryCount())
            abort();
    }
    if (const IObjectiveCounter* counter = objective.AsCounter())
        counter->GetPercent();
    if (const IObjectiveCull* cull = objective.AsCull()) {
        const float fraction = cull->GetFraction();
        if (!(fraction >= 0.0f && fraction <= 1.0f))
            abort();
    }
    if (const IObjectiveEscort* escort = objective.AsEscort())
        escort->GetScaledTarget();
    if (const IObjectiveTimer* timer = objective.AsTimer())
        timer->GetTimeLeft();
    if (const IObjectiveWvwUpgrade* upgrade = objective.AsWvwUpgrade())
        upgrade->GetTimeLeft();
    if (const IObjectiveDefendGadgets* gadgets = objective.AsDefendGadgets())
        gadgets->GetGadgetHealthFraction();
    if (const IObjectiveCountKillsEnemy* kills = objective.AsCountKillsEnemy())
        kills->GetAgentHealthFraction();
}

void ObjFuzzCheck(CContext* context) {
    for (uint32_t index = 0; index < context->GetCount(); ++index) {
        const CContext::CEntry& entry = context->GetEntry(index);
        if (!entry.objective || entry.objective->GetUniqueId() != entry.uniqueId)
            abort();
        if (index && context->GetEntry(index - 1).uniqueId > entry.uniqueId)
            abort();
        ObjFuzzReadKind(*entry.objective);
    }
}

uint32_t ObjFuzzByte(const uint8_t* body, size_t bytes, size_t at) {
    return at < bytes ? body[at] : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CObjFuzzSetup s_setup;
    CContext* context = ObCliContextOwn();
    std::vector<std::unique_ptr<CObjFuzzListener>> listeners;
    size_t at = 0;
    while (at + 2 <= size) {
        const size_t choice = data[at] % OBJ_FUZZ_CHOICES;
        const size_t bytes = std::min<size_t>(data[at + 1], size - at - 2);
        const uint8_t* body = data + at + 2;
        if (choice < OBJ_FUZZ_ADVANCE) {
            MsgTestDispatchBody(GC_PROTOCOL_GAME, s_objFuzzIds[choice], body, bytes);
        } else if (choice == OBJ_FUZZ_ADVANCE) {
            const uint32_t step = ObjFuzzByte(body, bytes, 0) | ObjFuzzByte(body, bytes, 1) << 8;
            s_setup.heap.FireUntil(s_setup.heap.GetTime() + step);
        } else if (CObjective* objective = context->FindObjective(ObjFuzzByte(body, bytes, 0))) {
            listeners.push_back(std::make_unique<CObjFuzzListener>());
            objective->AddNotify(listeners.back().get());
        }
        ObjFuzzCheck(context);
        at += 2 + bytes;
    }
    context->Reset();
    if (context->GetCount() || !s_setup.heap.IsEmpty())
        abort();
    for (const auto& listener : listeners) {
        if (listener->Waits())
            abort();
    }
    return 0;
}
