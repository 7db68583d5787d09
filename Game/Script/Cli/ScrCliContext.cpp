/*
 * Ties the script trace context to its property slot and registers the trace messages, both during
 * static initialisation. The getter fills an empty slot on demand with the same create function
 * that the slot's create procedure uses.
 */
#include "Game/Script/Cli/ScrCliContext.h"

#include "Core/Common/Prop.h"
#include "Core/Common/PropSlots.h"
#include "Game/Script/Cli/ScrCliMsg.h"

namespace {

void* ScrContextCreate() {
    return new ScriptClient::CContext;
}

void ScrContextDestroy(void* value) {
    delete static_cast<ScriptClient::CContext*>(value);
}

const bool s_scrContextRegistered = [] {
    PropRegisterCreateProc(PROP_SLOT_SCRIPT_CLIENT, ScrContextCreate);
    PropRegisterDestroyProc(PROP_SLOT_SCRIPT_CLIENT, ScrContextDestroy);
    ScrCliMsgRegisterTables();
    return true;
}();

}  // namespace

ScriptClient::IContext* ScrCliContextGet() {
    PropContext* props = GetContextSafe();
    if (!props->slots[PROP_SLOT_SCRIPT_CLIENT])
        PropSetSlot(PROP_SLOT_SCRIPT_CLIENT, ScrContextCreate());
    // The slot holds a void pointer made from a CContext pointer, so it is cast back to that type
    // before it becomes an IContext.
    return static_cast<ScriptClient::CContext*>(props->slots[PROP_SLOT_SCRIPT_CLIENT]);
}
