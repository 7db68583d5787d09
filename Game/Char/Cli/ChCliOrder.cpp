// The order base and the factory of the server's orders.

#include "Game/Char/Cli/ChCliOrder.h"

#include "Core/Platform/Common/Log.h"
#include "Game/Agent/AgChar.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliOrderKinds.h"
#include "Game/Char/Cli/ChCliOrderSkill.h"
#include "Game/Char/Cli/ChCliSkillAnimData.h"

#include <cstring>

namespace CharClient {

namespace {

// Data sizes by kind, header included: 0 reads the header only,
// ORDER_SIZE_NONE marks kinds the server never sends (no class or local).
constexpr uint32_t s_chCliOrderDataBytes[ORDER_KINDS] = {
    14, ORDER_SIZE_NONE, ORDER_SIZE_NONE, ORDER_SIZE_NONE, ORDER_SIZE_NONE,  // 0..4
    12, 2, ORDER_SIZE_NONE, 2, 0,                                              // 5..9
    8, ORDER_SIZE_NONE, 6, 2, ORDER_SIZE_NONE,                                 // 10..14
    12, 9, 2, 2, ORDER_SIZE_NONE,                                              // 15..19
    2, 6, 0, 3, 0,                                                             // 20..24
    0, 0, 0, ORDER_SIZE_NONE, 0,                                               // 25..29
    0, 0, 6, 8, 13,                                                            // 30..34
    ORDER_SIZE_NONE, 9, 6,                                                     // 35..37
};

}  // namespace

// Reads the header from its own copy of the record. The flag byte is kept unmasked, so a record
// starting 0x22 0x04 gives kind 34 (skill) with only the update flag set.
COrder::COrder(uint32_t commandFlags, const AgentBehavior& behavior, CCharacter* owner)
    : m_owner(owner), m_commandFlags(commandFlags), m_behavior(behavior) {
    const uint8_t* data = m_behavior.Data();
    const bool hasHeader = m_behavior.bytes >= ORDER_HEADER_BYTES;
    // A record under 2 bytes gets ORDER_KINDS (38), one past the last real kind, so OrderDataBytes
    // answers ORDER_SIZE_NONE for it.
    m_kind = hasHeader ? uint32_t{data[0]} : uint32_t{ORDER_KINDS};
    m_flags = hasHeader ? data[1] : 0;
}

COrder::COrder(uint32_t kind, uint32_t flags, CCharacter* owner)
    : m_owner(owner), m_kind(kind), m_flags(flags), m_commandFlags(0) {
    AgentBehaviorInit(&m_behavior);
}

void COrder::WriteHeader(const uint8_t* extra, uint32_t extraBytes) {
    uint8_t* data = AgentBehaviorResize(&m_behavior, ORDER_HEADER_BYTES + extraBytes);
    if (!data)
        return;
    data[0] = uint8_t(m_kind);
    // The mask keeps the interrupt (0x40), local (0x80) and begun (0x100) bits out of the record:
    // flags 0x1A1 are written as 0x21.
    data[1] = uint8_t(m_flags & ORDER_HEADER_FLAG_MASK);
    // ExecuteOnAgent passes a null pointer with 0 bytes, and memcpy must not be given a null
    // pointer even for an empty copy.
    if (extraBytes)
        std::memcpy(data + ORDER_HEADER_BYTES, extra, extraBytes);
}

// Null has three causes: no owner, an owner without an agent, or an agent that is not a character.
IAgentChar* COrder::GetAgentChar() const {
    IAgent* agent = m_owner ? m_owner->GetAgent() : nullptr;
    return agent ? agent->AsChar() : nullptr;
}

uint32_t OrderDataBytes(uint32_t kind) {
    // The kind can be any byte of a record, so 38..255 must be caught before the table is indexed.
    return kind < ORDER_KINDS ? s_chCliOrderDataBytes[kind] : ORDER_SIZE_NONE;
}

// Only the skill's update is shorter than its behaviour.
uint32_t OrderUpdateBytes(uint32_t kind) {
    return kind == ORDER_SKILL ? uint32_t{ORDER_SKILL_UPDATE_BYTES} : OrderDataBytes(kind);
}

bool OrderCheckBehavior(const AgentBehavior& behavior) {
    if (behavior.bytes < ORDER_HEADER_BYTES) {
        LogMsg(LOG_SEVERITY_ERROR, "Orders: behaviour %u dropped: sizeof(T) <= m_dataBytes (%u bytes)", behavior.id,
               behavior.bytes);
        return false;
    }
    const uint32_t kind = behavior.Data()[0];
    const bool update = (behavior.Data()[1] & ORDER_BASE_FLAG_UPDATE) != 0;
    const uint32_t expected = update ? OrderUpdateBytes(kind) : OrderDataBytes(kind);
    // Comes before the size test because ORDER_SIZE_NONE is nonzero and would be reported there as
    // a wrong length; it also leaves only kinds below ORDER_KINDS for the name lookup.
    if (expected == ORDER_SIZE_NONE) {
        LogMsg(LOG_SEVERITY_ERROR, "Orders: behaviour %u dropped: order kind %u has no class", behavior.id, kind);
        return false;
    }
    // An expected 0 lets any length from 2 bytes through. Otherwise the match is exact, since the
    // constructors read at fixed offsets: a knockdown (kind 16) of 8 bytes is refused because it
    // wants 9.
    if (expected && behavior.bytes != expected) {
        LogMsg(LOG_SEVERITY_ERROR, "Orders: behaviour %u dropped: m_dataBytes == sizeof(T) (%u bytes, %S wants %u)",
               behavior.id, behavior.bytes, CharCommon::COrderNameGet(kind), expected);
        return false;
    }
    return true;
}

COrder* OrderCreate(uint32_t commandFlags, const AgentBehavior& behavior, CCharacter* owner) {
    return OrderCheckBehavior(behavior) ? OrderKindCreate(behavior.Data()[0], commandFlags, behavior, owner) : nullptr;
}

}  // namespace CharClient
