#pragma once
// A player's 16-byte id record: the player's own GUID and the GUID of the
// guild the player represents, which the guild context resolves. All zero
// means none.

#include <cstdint>
#include <cstring>

namespace CharClient {

enum : uint32_t { PLAYER_GUID_BYTES = 16 };

struct PlayerGuid {
    uint8_t bytes[PLAYER_GUID_BYTES];

    bool IsZero() const {
        for (uint8_t byte : bytes) {
            if (byte)
                return false;
        }
        return true;
    }
    bool operator==(const PlayerGuid& other) const { return std::memcmp(bytes, other.bytes, PLAYER_GUID_BYTES) == 0; }
};

static_assert(sizeof(PlayerGuid) == PLAYER_GUID_BYTES, "a player GUID is 16 bytes");

}  // namespace CharClient
