#pragma once
// The creature and gadget values the rest of the client tests against.

#include <cstdint>

namespace Content {

// The gathering types of a resource node (Foraging 0, Logging 1, Mining 2);
// a node of type 3 gathers nothing.
enum : uint32_t {
    GATHERING_TYPES = 3,
};

// The armour colours a team holds (TeamDef::GetArmorColor).
enum : uint32_t {
    TEAM_ARMOR_COLORS = 4,
};

}  // namespace Content
