#pragma once
// The order classes behind the kinds, for the order factory.

#include "Game/Char/Cli/ChCliOrder.h"

#include <cstring>

namespace CharClient {

// The order of a kind from a server behaviour whose size was checked; null
// for a kind without a server class.
COrder* OrderKindCreate(uint32_t kind, uint32_t commandFlags, const AgentBehavior& behavior, CCharacter* owner);

// Local kinds that the server sends too, from a server behaviour.
COrder* OrderLocalKindCreate(uint32_t kind, uint32_t commandFlags, const AgentBehavior& behavior, CCharacter* owner);

// A field of behaviour data, read with memcpy.
template <class T>
T OrderRead(const AgentBehavior& behavior, uint32_t at) {
    T value;
    std::memcpy(&value, behavior.Data() + at, sizeof(T));
    return value;
}

}  // namespace CharClient
