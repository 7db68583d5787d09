/*
 * Keeps the objectives of a client thread in one table sorted by unique id and decides when each
 * of them is destroyed. A static initializer hands the create and destroy procedures to the
 * property system, and ObCliContextOwn fills the slot itself when it is still empty. The message
 * handlers add and remove objectives through that context, and everyone else looks them up by id.
 * Destroying an objective runs listener code that can call back into the table, so Clear empties
 * the table before it destroys anything and RemoveObjective searches again afterwards.
 */
#include "Game/Objective/Cli/ObCliContext.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Prop.h"
#include "Core/Common/PropSlots.h"
#include "Game/Objective/Cli/ObCliContextInt.h"
#include "Game/Objective/Cli/ObCliObjective.h"

#include <cstdint>

namespace ObjectiveClient {

namespace {

enum : unsigned { OBJECTIVE_TABLE_GROWTH = 32 };

void* ObjectiveContextCreate() {
    return new CContext;
}

void ObjectiveContextDestroy(void* value) {
    delete static_cast<CContext*>(value);
}

const bool s_objectiveContextRegistered = [] {
    PropRegisterCreateProc(PROP_SLOT_OBJECTIVE_CLIENT, ObjectiveContextCreate);
    PropRegisterDestroyProc(PROP_SLOT_OBJECTIVE_CLIENT, ObjectiveContextDestroy);
    return true;
}();

}  // namespace

CContext::CContext() {
    m_objectives.SetGrowSize(OBJECTIVE_TABLE_GROWTH);
}

CContext::~CContext() {
    Clear();
}

CObjective* CContext::FindObjective(uint32_t uniqueId) {
    CEntry* entry = FindEntry(uniqueId);
    return entry ? entry->objective : nullptr;
}

CContext::CEntry* CContext::FindEntry(uint32_t uniqueId) {
    return m_objectives.SortedFind(uniqueId);
}

void CContext::Clear() {
    // Taken out first: a listener told of a destruction may look objectives
    // up, and finds none of those going.
    TFArray<CEntry> going;
    going.Swap(m_objectives);
    m_objectives.SetGrowSize(OBJECTIVE_TABLE_GROWTH);
    for (const CEntry& entry : going) {
        if (entry.objective)
            entry.objective->Destroy();
    }
}

void CContext::AddObjective(CObjective* objective) {
    unsigned index = 0;
    // The search also gives the place where the id belongs, so inserting at index keeps the table
    // sorted. With the ids 3 and 8 present, id 5 goes in at index 1.
    const bool findResult = m_objectives.SortedFind(objective->GetUniqueId(), &index) != nullptr;
    ASSERTMSG(!findResult, "!findResult");
    m_objectives.Insert(index, CEntry{objective->GetUniqueId(), objective});
}

void CContext::RemoveObjective(uint32_t uniqueId) {
    unsigned index = 0;
    CEntry* entry = m_objectives.SortedFind(uniqueId, &index);
    ASSERTMSG(entry, "objectiveData");
    if (!entry)
        return;
    CObjective* objective = entry->objective;
    if (!objective) {
        m_objectives.Delete(index);
        return;
    }
    // Listeners are told while the pair is still in the table; as they may
    // change the table, the pair is found again afterwards.
    const uintptr_t going = reinterpret_cast<uintptr_t>(objective);
    // The object may be gone after this call, so the loop below compares its saved address and
    // never dereferences it.
    objective->Destroy();
    m_objectives.SortedFind(uniqueId, &index);
    // Pairs with the same id lie side by side, so the scan ends with the run of equal ids and
    // deletes the one pair that held this object. If a listener has already removed that pair,
    // nothing matches and the table stays as it is.
    for (; index < m_objectives.Count() && m_objectives[index].uniqueId == uniqueId; ++index) {
        if (reinterpret_cast<uintptr_t>(m_objectives[index].objective) == going) {
            m_objectives.Delete(index);
            return;
        }
    }
}

CContext* ObCliContextOwn() {
    PropContext* props = GetContextSafe();
    if (!props->slots[PROP_SLOT_OBJECTIVE_CLIENT])
        PropSetSlot(PROP_SLOT_OBJECTIVE_CLIENT, ObjectiveContextCreate());
    return static_cast<CContext*>(props->slots[PROP_SLOT_OBJECTIVE_CLIENT]);
}

}  // namespace ObjectiveClient

ObjectiveClient::IContext* ObCliContextGet() {
    return ObjectiveClient::ObCliContextOwn();
}
