#pragma once
// One run of arbitrary bytes as a game server's marker traffic into the
// thread's marker context, for the fuzz program (MkrCliMsgFuzz.cpp) and the
// replay of its seeds. The input is a run of records {choice, length,
// body}: choices 0 to 6 hand the body to one of the seven marker messages
// through the message layer; 7 advances the markers by body[0] / 16
// seconds; 8 disconnects (every marker dropped); 9 and 10 add and remove
// the client marker of type body[1] % 17 on test agent body[0] % 4; 11
// makes a standard position marker of kind body[0] % 17; 12 removes the
// client position marker body[0] of the walk. A listener keeps the set of
// visible markers from the notices and reads every marker it is told of;
// after every record that set must be the markers of EnumMarkers, each
// agent's displayed marker among them, and every walked marker must have
// its definition. A breach makes Run answer false. Each input ends with
// the context disconnected.

#include "Game/Agent/AgAgent.h"
#include "Game/Marker/Cli/MkrCliContextInt.h"
#include "Game/Marker/Cli/MkrCliMsg.h"
#include "Game/Net/GcConn.h"
#include "Tests/MsgTestDispatch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>

namespace MarkerClient {

enum : uint8_t {
    MKR_FUZZ_ADVANCE = MARKER_MSG_RECV_COUNT,
    MKR_FUZZ_DISCONNECT,
    MKR_FUZZ_ADD_AGENT_MARKER,
    MKR_FUZZ_REMOVE_AGENT_MARKER,
    MKR_FUZZ_STANDARD_MARKER,
    MKR_FUZZ_REMOVE_MARKER,
    MKR_FUZZ_CHOICES,
    MKR_FUZZ_AGENTS = 4,
};

// An agent the world does not hold.
class CMkrFuzzAgent final : public IAgent {
public:
    explicit CMkrFuzzAgent(uint32_t agentId) : m_agentId(agentId) {}
    uint32_t GetCategory() const override { return 0; }
    IAgentKeyframed* AsKeyframed() override { return nullptr; }
    uint32_t GetAgentId() const override { return m_agentId; }
    uint32_t GetType() const override { return 0; }
    uint32_t GetCreationValue() const override { return 0; }

private:
    uint32_t m_agentId;
};

class CMkrFuzzRun final : public IMarkerNotify {
public:
    explicit CMkrFuzzRun(CContext* context) : m_context(context) { m_context->AddNotify(this); }
    ~CMkrFuzzRun() { m_context->RemoveNotify(this); }
    CMkrFuzzRun(const CMkrFuzzRun&) = delete;
    CMkrFuzzRun& operator=(const CMkrFuzzRun&) = delete;

    // Applies the records, then disconnects; whether the model held
    // throughout.
    bool Run(const uint8_t* data, size_t size) {
        size_t at = 0;
        while (m_holds && at + 2 <= size) {
            const uint8_t choice = data[at] % MKR_FUZZ_CHOICES;
            const size_t bytes = std::min<size_t>(data[at + 1], size - at - 2);
            Apply(choice, data + at + 2, bytes);
            m_holds = m_holds && ModelHolds();
            at += 2 + bytes;
        }
        Disconnect();
        uint32_t iterator = 0;
        return m_holds && !m_context->EnumMarkers(&iterator);
    }

    void OnMarkerAdded(IMarker* marker) override {
        Read(marker);
        m_holds = m_holds && m_visible.insert(marker).second;
    }
    void OnMarkerRemoved(IMarker* marker) override {
        Read(marker);
        m_holds = m_holds && m_visible.erase(marker) == 1;
    }
    void OnMarkerUpdate2(IMarker* marker) override { Read(marker); }
    void OnMarkerUpdate3(IMarker* marker) override { Read(marker); }
    void OnMarkerUpdate5(IMarker* marker) override { Read(marker); }
    void OnMarkerUpdate6(IMarker* marker) override { Read(marker); }
    void OnMarkerFloorChanged(IMarker* marker, int32_t) override { Read(marker); }
    void OnMarkerFlagsChanged(IMarker* marker, uint32_t) override { Read(marker); }
    void OnMarkerColorChanged(IMarker* marker, const uint8_t*) override { Read(marker); }

private:
    void Apply(uint8_t choice, const uint8_t* body, size_t bytes) {
        const uint8_t first = bytes ? body[0] : 0;
        const uint8_t second = bytes > 1 ? body[1] : 0;
        IAgent* agent = &m_agents[first % MKR_FUZZ_AGENTS];
        const uint32_t clientType = second % MARKER_CLIENT_GENERIC;
        switch (choice) {
            case MKR_FUZZ_ADVANCE: m_context->Advance(first / 16.0f); return;
            case MKR_FUZZ_DISCONNECT: Disconnect(); return;
            case MKR_FUZZ_ADD_AGENT_MARKER:
                if (!m_context->HasAgentMarker(agent, clientType))
                    m_context->AddAgentMarker(agent, clientType, second & 0x80);
                return;
            case MKR_FUZZ_REMOVE_AGENT_MARKER:
                if (m_context->HasAgentMarker(agent, clientType))
                    m_context->RemoveAgentMarker(agent, clientType);
                return;
            case MKR_FUZZ_STANDARD_MARKER:
                m_context->CreateStandardMarker({float(first), float(second), 0}, first % MARKER_CLIENT_GENERIC);
                return;
            case MKR_FUZZ_REMOVE_MARKER: RemoveWalked(first); return;
            default:
                MsgTestDispatchBody(GC_PROTOCOL_GAME, MkrCliMsgRecvIds()[choice], body, bytes);
        }
    }
    // The client position marker at that place of the walk, if it is one.
    void RemoveWalked(uint32_t place) {
        uint32_t iterator = 0;
        for (IMarker* marker = m_context->EnumMarkers(&iterator); marker; marker = m_context->EnumMarkers(&iterator)) {
            if (!place--) {
                if (!marker->IsAgentMarker() && marker->GetClientMarkerType() != MARKER_CLIENT_TYPES)
                    m_context->RemoveMarker(marker);
                return;
            }
        }
    }
    void Disconnect() {
        m_context->Disconnect();
        m_visible.clear();
    }
    // Everything a marker answers without asking other contexts.
    void Read(IMarker* marker) {
        if (!marker || !marker->GetMarkerDef()) {
            m_holds = false;
            return;
        }
        Vec3 position;
        marker->GetPosition(&position);
        uint8_t color[4];
        marker->GetColor(color);
        const uint32_t sum = marker->GetFlags() + uint32_t(marker->GetFloor()) + color[0] + marker->IsHidden() +
                             marker->GetSubRegionId() + uint32_t(std::isnan(position.x));
        (void)sum;
    }
    bool ModelHolds() {
        std::set<IMarker*> walked;
        uint32_t iterator = 0;
        while (IMarker* marker = m_context->EnumMarkers(&iterator)) {
            if (!marker->GetMarkerDef() || !walked.insert(marker).second)
                return false;
            if (marker->IsAgentMarker() && m_context->GetAgentMarker(marker->GetAgentId()) != marker)
                return false;
        }
        return walked == m_visible;
    }

    CContext* m_context;
    CMkrFuzzAgent m_agents[MKR_FUZZ_AGENTS] = {CMkrFuzzAgent(1), CMkrFuzzAgent(2), CMkrFuzzAgent(3),
                                               CMkrFuzzAgent(4)};
    std::set<IMarker*> m_visible;
    bool m_holds = true;
};

}  // namespace MarkerClient
