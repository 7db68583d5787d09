#pragma once
// The repair kind: the gadgets to repair, each with its text and value, in
// arrival order.

#include "Core/Collections/Array.h"
#include "Game/Objective/Cli/ObCliObjectiveInt.h"

namespace ObjectiveClient {

class CObjectiveRepairGadgets final : public IObjectiveRepairGadgets, public CObjective {
public:
    CObjectiveRepairGadgets(uint32_t uniqueId, uint32_t flags);
    ~CObjectiveRepairGadgets() override;

    ObjectiveType GetType() const override { return Content::OBJECTIVE_TYPE_REPAIR_PLACED_GADGET; }
    const IObjectiveRepairGadgets* AsRepairGadgets() const override { return this; }
    CObjectiveRepairGadgets* AsRepairGadgets() override { return this; }
    // Empties the list without notification.
    void Reset() override;

    const ObjectiveRepairGadget& GetRepairGadget(uint32_t index) const override;
    uint32_t GetRepairGadgetCount() const override { return m_repairGadgets.Count(); }
    uint32_t GetFlag0() const override { return ObjectiveFlagBit(m_flags, 0); }

    // A gadget already listed changes nothing and tells nobody.
    void AddRepairGadget(uint32_t gadgetId, const char16_t* text, float value);
    // The last entry moves into the gap. An id not listed asserts and
    // changes nothing, like for a value.
    void RemoveRepairGadget(uint32_t gadgetId);
    void SetRepairGadgetValue(uint32_t gadgetId, float value);

private:
    // The index of the first entry of the id; the count when none.
    uint32_t Find(uint32_t gadgetId) const;
    // As Find, asserting a missing id.
    uint32_t FindListed(uint32_t gadgetId) const;

    uint32_t m_flags;
    // The entries own their texts.
    TFArray<ObjectiveRepairGadget> m_repairGadgets;
};

}  // namespace ObjectiveClient
