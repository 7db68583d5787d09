/*
 * Keeps a list of gadgets keyed by id, each entry with its own duplicated text and a value.
 * Lookups scan the array from the front and answer the count for a miss, which the callers test
 * before they touch an entry. Additions, removals and value changes end in NotifyUpdated, while
 * emptying the list stays silent.
 */
#include "Game/Objective/Cli/ObCliRepairGadgets.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

namespace ObjectiveClient {

namespace {

enum : unsigned { REPAIR_GADGETS_GROWTH = 16 };

// What a bad index answers.
const ObjectiveRepairGadget s_repairGadgetPlaceholder = {0, u"", 0.0f};

// The text comes from StrDup in AddRepairGadget and is owned by the entry; the cast is needed only
// because the entry exposes it as const.
void RepairGadgetFreeText(ObjectiveRepairGadget* entry) {
    MemFree(const_cast<char16_t*>(entry->text));
    entry->text = nullptr;
}

}  // namespace

CObjectiveRepairGadgets::CObjectiveRepairGadgets(uint32_t uniqueId, uint32_t flags)
    : CObjective(uniqueId), m_flags(flags) {
    m_repairGadgets.SetGrowSize(REPAIR_GADGETS_GROWTH);
}

CObjectiveRepairGadgets::~CObjectiveRepairGadgets() {
    Reset();
}

void CObjectiveRepairGadgets::Reset() {
    for (ObjectiveRepairGadget& entry : m_repairGadgets)
        RepairGadgetFreeText(&entry);
    m_repairGadgets.Free();
}

// The reference points into the array, so do not hold it across a removal, which can put another
// gadget in that slot.
const ObjectiveRepairGadget& CObjectiveRepairGadgets::GetRepairGadget(uint32_t index) const {
    const bool valid = index < m_repairGadgets.Count();
    ASSERTMSG(valid, "index < m_repairGadgets.Count()");
    return valid ? m_repairGadgets[index] : s_repairGadgetPlaceholder;
}

uint32_t CObjectiveRepairGadgets::Find(uint32_t gadgetId) const {
    uint32_t index = 0;
    while (index < m_repairGadgets.Count() && m_repairGadgets[index].gadgetId != gadgetId)
        ++index;
    return index;
}

uint32_t CObjectiveRepairGadgets::FindListed(uint32_t gadgetId) const {
    const uint32_t index = Find(gadgetId);
    ASSERTMSG(index < m_repairGadgets.Count(), "currRepairGadget != termRepairGadget");
    return index;
}

void CObjectiveRepairGadgets::AddRepairGadget(uint32_t gadgetId, const char16_t* text, float value) {
    if (Find(gadgetId) < m_repairGadgets.Count())
        return;
    // A null text is stored as a duplicated empty string, so the entry still owns an allocation.
    m_repairGadgets.Add(ObjectiveRepairGadget{gadgetId, StrDup(text ? text : u""), value});
    NotifyUpdated();
}

void CObjectiveRepairGadgets::RemoveRepairGadget(uint32_t gadgetId) {
    const uint32_t index = FindListed(gadgetId);
    if (index >= m_repairGadgets.Count())
        return;
    // Free the text before the slot is overwritten, or its pointer is lost. Removing index 0 from
    // A, B, C leaves C, B.
    RepairGadgetFreeText(&m_repairGadgets[index]);
    m_repairGadgets.DeleteUnordered(index);
    NotifyUpdated();
}

void CObjectiveRepairGadgets::SetRepairGadgetValue(uint32_t gadgetId, float value) {
    const uint32_t index = FindListed(gadgetId);
    if (index >= m_repairGadgets.Count())
        return;
    m_repairGadgets[index].value = value;
    NotifyUpdated();
}

}  // namespace ObjectiveClient
