/*
 * Manages the storage of behaviour bytes and computes yaw angles. Setting and copying go through
 * AgentBehaviorResize, the one place that allocates a block; the byte count decides whether the
 * inline bytes or the block pointer of the union is live.
 */
#include "Game/Agent/AgAgent.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Game/Agent/AgContext.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

const float AGENT_YAW_EPSILON = 1e-6f;

}  // namespace

AgentBehavior::AgentBehavior(uint32_t byteCount, const uint8_t* source) {
    AgentBehaviorSet(this, source, byteCount);
}

// The member initialisers leave an empty inline object, so the assignment finds no block to free.
AgentBehavior::AgentBehavior(const AgentBehavior& source) {
    *this = source;
}

AgentBehavior& AgentBehavior::operator=(const AgentBehavior& source) {
    if (this == &source)
        return *this;
    const uint32_t bigEndian = source.m_bigEndian;
    // AgentBehaviorSet asserts that this flag is clear, so it is cleared for the copy and given
    // the source's value afterwards.
    m_bigEndian = 0;
    AgentBehaviorSet(this, source.Data(), source.bytes);
    id = source.id;
    m_bigEndian = bigEndian;
    m_extra = source.m_extra;
    return *this;
}

AgentBehavior::~AgentBehavior() {
    if (IsAllocated())
        MemFree(m_block);
}

void AgentBehaviorInit(AgentBehavior* behavior) {
    AgentBehaviorResize(behavior, 0);
    behavior->id = AgentContextNextBehaviorId();
    behavior->m_bigEndian = 0;
    behavior->m_extra = 0;
}

uint8_t* AgentBehaviorResize(AgentBehavior* behavior, uint32_t byteCount) {
    ASSERTMSG(byteCount <= AGENT_BEHAVIOR_MAX_BYTES, "bytes <= AGENT_BEHAVIOR_MAX_BYTES");
    if (byteCount > AGENT_BEHAVIOR_MAX_BYTES)
        return nullptr;
    if (byteCount == behavior->bytes)
        return behavior->Data();
    // Must come before bytes changes: IsAllocated reads bytes, and growing from 4 to 20 would make
    // inline data look like a block pointer.
    if (behavior->IsAllocated())
        MemFree(behavior->m_block);
    behavior->bytes = byteCount;
    if (byteCount > AGENT_BEHAVIOR_INLINE_BYTES)
        behavior->m_block = static_cast<uint8_t*>(
            MemAllocDefaultAlign(MEM_ARENA_DEFAULT, byteCount, false, __FILE__, __LINE__, MEM_CATEGORY_INVALID, 0));
    return behavior->Data();
}

void AgentBehaviorSet(AgentBehavior* behavior, const void* source, uint32_t byteCount) {
    ASSERTMSG(!behavior->m_bigEndian, "!m_bigEndian");
    ASSERTMSG(source || !byteCount, "bytes");
    if (!source && byteCount)
        return;
    uint8_t* data = AgentBehaviorResize(behavior, byteCount);
    if (data && byteCount)
        std::memcpy(data, source, byteCount);
}

float AgentYawOf(const Vec3& direction) {
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // Written as a negated comparison so that a NaN length also gives infinity.
    if (!(length > AGENT_YAW_EPSILON))
        return std::numeric_limits<float>::infinity();
    return std::atan2(direction.y / length, direction.x / length);
}

float IAgent::GetYaw() {
    return AgentYawOf(GetFacing());
}

float IAgent::GetMoveYaw() {
    return AgentYawOf(GetMoveDirection());
}
