#pragma once
// One run of arbitrary bytes as a game server's instance traffic into the
// thread's instance client, for the fuzz program (InsCliMsgFuzz.cpp) and the
// replay of its seeds. The input is a run of records {choice, length,
// body}: choices 0 to 15 hand the body to one of the sixteen instance
// messages through the message layer; the others are the player's and the
// client's doings (INS_FUZZ_...). Requests are caught, not sent. After every
// record the model must hold: an offer's group is a byte and its names end
// within their bound; without a request there are no members and no time
// left; at most eight members, at most the request's time left, at most 32
// boundary points; the member walk ends. A breach makes Run answer false.
// Each input ends with the context reset and a controlled character of its
// own removed.

#include "Game/Agent/AgAgent.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Instance/Cli/InsCliContextInt.h"
#include "Game/Instance/Cli/InsCliMsg.h"
#include "Game/Net/GcConn.h"
#include "Tests/MsgTestDispatch.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace InstanceClient {

// The server's messages in the order of their registration.
inline constexpr uint16_t INS_FUZZ_MSG_IDS[] = {
    INS_MSG_RECV_FLAG3_CLEARED,   INS_MSG_RECV_FLAG3_SET,       INS_MSG_RECV_INSTANCE_INFO,
    INS_MSG_RECV_FLAG2_SET,       INS_MSG_RECV_OFFER_ENTRY,     INS_MSG_RECV_JOIN_OFFER,
    INS_MSG_RECV_OFFER_READY,     INS_MSG_RECV_FLAG2_CLEARED,   INS_MSG_RECV_OFFER_WITHDRAWN,
    INS_MSG_RECV_NOTICE,          INS_MSG_RECV_ENTRANCE,        INS_MSG_RECV_REQUEST_ENDED,
    INS_MSG_RECV_REQUEST_STARTED, INS_MSG_RECV_MEMBER_ACCEPTED, INS_MSG_RECV_MEMBER_DECLINED,
    INS_MSG_RECV_FLAG1_SET,
};

enum : uint8_t {
    // A frame.
    INS_FUZZ_ADVANCE = std::size(INS_FUZZ_MSG_IDS),
    // Joins body byte 0's group with the data id of bytes 1 and 2.
    INS_FUZZ_JOIN,
    INS_FUZZ_CANCEL,
    INS_FUZZ_ACCEPT,
    INS_FUZZ_DECLINE,
    // Leaves and travels out.
    INS_FUZZ_LEAVE,
    INS_FUZZ_RESET,
    // Agent time runs on by body byte 0 times 100 ms.
    INS_FUZZ_TIME,
    // The controlled character dies or (again) lives.
    INS_FUZZ_LIFE,
    INS_FUZZ_CHOICES,
};

// A character agent at the origin.
class CInsFuzzAgent final : public IAgent {
public:
    uint32_t GetCategory() const override { return AGENT_CATEGORY_CHAR; }
    IAgentKeyframed* AsKeyframed() override { return nullptr; }
    uint32_t GetAgentId() const override { return 1; }
    uint32_t GetCreationValue() const override { return CharClient::CHAR_KIND_MONSTER; }
    uint32_t GetType() const override { return AGENT_TYPE_CHAR; }
};

class CInsFuzzRun {
public:
    // The context must be the thread's (the messages reach it).
    explicit CInsFuzzRun(CContext* context) : m_context(context) {
        Agent::AgentTimerHeapSet(&m_heap);
        InsCliMsgSetSender(Catch);
        CharClient::CContext* characters = CharClientContext();
        m_character = characters->CreateCharacter(&m_agent);
        if (m_character && m_character->Finalize())
            characters->SetControlledCharacter(m_character);
    }
    ~CInsFuzzRun() {
        CharClient::CContext* characters = CharClientContext();
        characters->SetControlledCharacter(nullptr);
        if (m_character)
            characters->RemoveCharacter(m_character);
        InsCliMsgSetSender(nullptr);
        Agent::AgentTimerHeapSet(nullptr);
    }
    CInsFuzzRun(const CInsFuzzRun&) = delete;
    CInsFuzzRun& operator=(const CInsFuzzRun&) = delete;

    bool Run(const uint8_t* data, size_t size) {
        size_t at = 0;
        bool holds = true;
        while (holds && at + 2 <= size) {
            const uint8_t choice = data[at] % INS_FUZZ_CHOICES;
            const size_t bytes = std::min<size_t>(data[at + 1], size - at - 2);
            const uint8_t* body = data + at + 2;
            if (choice < std::size(INS_FUZZ_MSG_IDS))
                MsgTestDispatchBody(GC_PROTOCOL_GAME, INS_FUZZ_MSG_IDS[choice], body, bytes);
            else
                Act(choice, body, bytes);
            holds = Holds();
            at += 2 + bytes;
        }
        m_context->Reset();
        return holds && Holds() && !m_context->GetInstanceJoinable() && !m_context->GetRequestId();
    }

private:
    static void Catch(const void*, unsigned) {}

    static uint8_t At(const uint8_t* body, size_t bytes, size_t index) { return index < bytes ? body[index] : 0; }

    void Act(uint8_t choice, const uint8_t* body, size_t bytes) {
        switch (choice) {
            case INS_FUZZ_ADVANCE: m_context->Advance(); break;
            case INS_FUZZ_JOIN:
                m_context->JoinInstance(At(body, bytes, 0), At(body, bytes, 1) | (At(body, bytes, 2) << 8));
                break;
            case INS_FUZZ_CANCEL: m_context->CancelOwnRequest(); break;
            case INS_FUZZ_ACCEPT: m_context->AcceptInstanceRequest(); break;
            case INS_FUZZ_DECLINE: m_context->DeclineInstanceRequest(); break;
            case INS_FUZZ_LEAVE:
                m_context->LeaveInstance();
                m_context->TravelOutOfInstance();
                break;
            case INS_FUZZ_RESET: m_context->Reset(); break;
            case INS_FUZZ_TIME: m_heap.FireUntil(m_heap.GetTime() + 100u * At(body, bytes, 0)); break;
            case INS_FUZZ_LIFE:
                if (m_character)
                    m_character->SetLifeState(m_character->IsAlive() ? CharClient::CHAR_LIFE_DEAD
                                                                     : CharClient::CHAR_LIFE_ALIVE);
                break;
            default: break;
        }
    }

    bool Holds() {
        if (const CInstanceJoinable* joinable = m_context->GetInstanceJoinable()) {
            if (joinable->instanceEntryGroupIndex > 0xFF)
                return false;
            for (const CInstanceEntry& entry : joinable->validInstanceEntries) {
                if (std::find(std::begin(entry.name), std::end(entry.name), u'\0') == std::end(entry.name))
                    return false;
            }
        }
        const uint32_t members = m_context->GetRequestMemberCount();
        const uint32_t timeLeft = m_context->GetRequestTimeLeft();
        if (!m_context->GetRequestId() && (members || timeLeft))
            return false;
        if (members > INSTANCE_REQUEST_MEMBERS_MAX || timeLeft > INSTANCE_REQUEST_TIMEOUT_MS)
            return false;
        if (m_context->GetInstanceBoundary().Count() > INSTANCE_BOUNDARY_POINTS_MAX)
            return false;
        uint32_t iterator = 0;
        for (uint32_t step = 0; m_context->NextRequestMember(&iterator); ++step) {
            if (step >= members)
                return false;
        }
        return iterator == members;
    }

    CContext* m_context;
    Agent::CAgentTimerHeap m_heap;
    CInsFuzzAgent m_agent;
    CharClient::CCharacter* m_character = nullptr;
};

}  // namespace InstanceClient
