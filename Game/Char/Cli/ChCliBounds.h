#pragma once
// The bounds of the server's ids that index the character client's arrays:
// an id past them comes from a faulty server and would grow an array for
// nothing, so the protocol's checks refuse its message and the context
// refuses the creation.

#include <cstdint>

namespace CharClient {

enum : uint32_t {
    // Agent ids are those of the agent world, below its bound.
    CHAR_CLIENT_AGENT_ID_LIMIT = 1u << 16,
    // A map holds far fewer players than this.
    CHAR_CLIENT_PLAYER_ID_LIMIT = 1u << 12,
};

}  // namespace CharClient
