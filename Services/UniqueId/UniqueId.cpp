// Unique ids from the clock, a counter and the machine's address.

#include "Services/UniqueId/UniqueId.h"

#include "Core/Collections/Hash.h"
#include "Core/Platform/Common/Address.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Time.h"

namespace {

uint32_t UniqueIdSeedOf(const NetAddress& address) {
    if (!AddressIsIPv4(address))
        return HashBytes(&address, sizeof(address));
    const auto* bytes = reinterpret_cast<const uint8_t*>(&address.ipv4);
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

}  // namespace

void UniqueIdInit(CUniqueIdGenerator* generator) {
    AtomicSet(&generator->counter, 0u);
    NetAddress first;
    generator->seed = AddressGetLocal(1, &first) ? UniqueIdSeedOf(first) : 0;
}

uint64_t UniqueIdNext(CUniqueIdGenerator* generator) {
    // Each caller gets its own count, and XOR with a fixed seed maps different counts to different
    // words, so low words repeat only after the 32-bit counter wraps.
    const uint32_t low = AtomicIncrement(&generator->counter) ^ generator->seed;
    return uint64_t(TimeGetSeconds()) << 32 | low;
}
