#pragma once
// The objective context's class: the table of objectives sorted by unique
// id, which owns them.

#include "Core/Collections/Array.h"
#include "Game/Objective/Cli/ObCliContext.h"

namespace ObjectiveClient {

class CContext final : public IContext {
public:
    // One pair of the table; the key comes first for the sorted lookups.
    struct CEntry {
        uint32_t uniqueId;
        CObjective* objective;
    };

    CContext();
    // Clears first, so that a context destroyed without a reset still
    // tells every objective's listeners.
    ~CContext();
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    CObjective* FindObjective(uint32_t uniqueId) override;
    void Reset() override { Clear(); }
    void Clear() override;

    // Takes an objective made by a creation message. An id already present
    // asserts "!findResult"; the new one goes in before the old one, so
    // later lookups find it.
    void AddObjective(CObjective* objective);
    // The pair of the id, or null.
    CEntry* FindEntry(uint32_t uniqueId);
    // Destroys the objective of the id (its listeners are told) and removes
    // its pair; an unknown id asserts "objectiveData" and changes nothing.
    void RemoveObjective(uint32_t uniqueId);

    uint32_t GetCount() const { return m_objectives.Count(); }
    const CEntry& GetEntry(uint32_t index) const { return m_objectives[index]; }

private:
    TFArray<CEntry> m_objectives;
};

// The calling thread's context itself (made on first use).
CContext* ObCliContextOwn();

}  // namespace ObjectiveClient
