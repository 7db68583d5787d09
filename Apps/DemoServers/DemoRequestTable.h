#pragma once
// A table of the client requests one demo service reads: each request's
// field definition (its message id first), its name in the log and a
// number the service reads its record by. The lookups every service's
// table needs.

#include "Services/Msg/MsgDef.h"

#include <cstdint>
#include <span>
#include <string>

struct DemoRequestDef {
    MsgFieldDef* def;
    const char* name;
    uint32_t size;  // what the service's decoder copies (its own unit)
};

// The request of the message, or null.
const DemoRequestDef* DemoRequestFind(std::span<const DemoRequestDef> table, uint16_t msgId);
// Its field definition, or null.
MsgFieldDef* DemoRequestFieldDef(std::span<const DemoRequestDef> table, uint16_t msgId);
// Its name in the log; "Message<id>" for one the table lacks.
std::string DemoRequestName(std::span<const DemoRequestDef> table, uint16_t msgId);
// Prepares every definition for unpacking.
void DemoRequestPrepare(std::span<const DemoRequestDef> table);
