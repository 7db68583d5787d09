#pragma once
// The entities a visibility phantom holds, in one array: the confirmed
// entries, then the pending removals (a null slot is a cancelled removal),
// then the pending additions. Overlaps that start and end between two
// refreshes cancel out; a refresh confirms the additions and drops the
// removals, and tells the caller which entities entered and left.

#include "Engine/Map/Collide/CoEntity.h"

#include <cstdint>
#include <vector>

namespace MapCollide {

enum class ECollideVisibleChange : uint32_t {
    NONE,     // nothing for the refresh to do
    REFRESH,  // the set waits for a refresh
    LEFT,     // the entity left the confirmed entries at once; a refresh waits too
};

class CCollideVisibleSet {
public:
    // An overlap with the entity began.
    ECollideVisibleChange OnOverlapStart(IEntity* entity);
    // An overlap ended; `leftScene` when the entity or the owner has left
    // the scene, so a confirmed entity leaves at once.
    ECollideVisibleChange OnOverlapEnd(IEntity* entity, bool leftScene);
    // Confirmed or waiting to be added, and not waiting to be removed.
    bool IsHeld(const IEntity* entity) const;
    bool IsPendingRemoval(const IEntity* entity) const;
    bool HasPending() const { return m_pendingAdditions || m_pendingRemovals; }

    // Confirms the additions and drops the removals; appends the entities
    // that left, then those that entered.
    void Refresh(std::vector<IEntity*>* left, std::vector<IEntity*>* entered);

    uint32_t ConfirmedCount() const;
    IEntity* Confirmed(uint32_t index) const { return m_visible[index]; }
    uint32_t HeldCount() const { return uint32_t(m_visible.size()); }

private:
    uint32_t RemovalsBegin() const { return ConfirmedCount(); }
    uint32_t AdditionsBegin() const { return uint32_t(m_visible.size()) - m_pendingAdditions; }
    // Index of the entity in [begin, end), or -1.
    int32_t Find(const IEntity* entity, uint32_t begin, uint32_t end) const;

    std::vector<IEntity*> m_visible;
    uint16_t m_pendingAdditions = 0;
    uint16_t m_pendingRemovals = 0;
};

} // namespace MapCollide
