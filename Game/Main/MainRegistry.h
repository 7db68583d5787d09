#pragma once
// The one table of what the game's modules register before the program's
// entry runs: each module's slot of the per-thread context table and its
// message ids on the game server's channel (channel 0, the client's side).
// The modules register themselves from static initialisers; the table is
// what they must register, and MainRegistryCheck finds a slot or a message
// id of one direction that two rows claim. A module added later adds its
// row here.

#include <cstdint>
#include <span>
#include <string>

enum : int32_t {
    MAIN_REGISTRY_NO_SLOT = -1,
};

struct MainRegistryRow {
    const char* module;
    // The context slot whose create or destroy procedure the module
    // registers, or MAIN_REGISTRY_NO_SLOT for a process-wide object.
    int32_t slot;
    std::span<const uint16_t> send;
    std::span<const uint16_t> recv;
};

std::span<const MainRegistryRow> MainRegistryRows();

// Empty when no slot and no id of one direction belongs to two rows (or
// twice to one); otherwise a line naming the first such slot or id and
// both rows.
std::string MainRegistryCheck(std::span<const MainRegistryRow> rows);
