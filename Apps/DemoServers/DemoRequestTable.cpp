/*
 * A linear scan finds a request by its message id, and the field definition and the log name are
 * both read from the entry it finds.
 */
#include "Apps/DemoServers/DemoRequestTable.h"

const DemoRequestDef* DemoRequestFind(std::span<const DemoRequestDef> table, uint16_t msgId) {
    for (const DemoRequestDef& request : table) {
        // The id sits in param of the definition's first element, so def must never be null; of
        // duplicate ids the first wins.
        if (request.def[0].param == msgId)
            return &request;
    }
    return nullptr;
}

MsgFieldDef* DemoRequestFieldDef(std::span<const DemoRequestDef> table, uint16_t msgId) {
    const DemoRequestDef* request = DemoRequestFind(table, msgId);
    return request ? request->def : nullptr;
}

std::string DemoRequestName(std::span<const DemoRequestDef> table, uint16_t msgId) {
    const DemoRequestDef* request = DemoRequestFind(table, msgId);
    return request ? request->name : "Message" + std::to_string(msgId);
}

void DemoRequestPrepare(std::span<const DemoRequestDef> table) {
    for (const DemoRequestDef& request : table)
        MsgDefPrepare(request.def);
}
