/*
 * Turns overlap starts and ends into edits of one array whose section borders are not stored but
 * worked out from its size and two pending counts, so an edit must keep array and counts in step.
 * A start or end first tries to undo an opposite change that is still waiting, and otherwise
 * queues a new one. Refresh then settles what was queued and sets both counts to zero.
 */
#include "Engine/Map/Collide/CoVisibleSet.h"

#include <algorithm>

namespace MapCollide {

uint32_t CCollideVisibleSet::ConfirmedCount() const {
    return uint32_t(m_visible.size()) - m_pendingAdditions - m_pendingRemovals;
}

int32_t CCollideVisibleSet::Find(const IEntity* entity, uint32_t begin, uint32_t end) const {
    for (uint32_t i = begin; i < end; ++i) {
        if (m_visible[i] == entity)
            return int32_t(i);
    }
    return -1;
}

bool CCollideVisibleSet::IsPendingRemoval(const IEntity* entity) const {
    return Find(entity, RemovalsBegin(), AdditionsBegin()) >= 0;
}

bool CCollideVisibleSet::IsHeld(const IEntity* entity) const {
    // An entity waiting for removal still sits among the confirmed entries, so it is ruled out
    // before those are searched.
    if (!entity || IsPendingRemoval(entity))
        return false;
    return Find(entity, 0, RemovalsBegin()) >= 0 ||
           Find(entity, AdditionsBegin(), uint32_t(m_visible.size())) >= 0;
}

ECollideVisibleChange CCollideVisibleSet::OnOverlapStart(IEntity* entity) {
    const int32_t removal = Find(entity, RemovalsBegin(), AdditionsBegin());
    if (removal >= 0) {
        // The slot is emptied, not erased, so the count and borders stay valid; the entity never
        // left the confirmed entries.
        m_visible[removal] = nullptr;
        return ECollideVisibleChange::NONE;
    }
    // A full 16-bit count takes no more additions, as wrapping to 0 would shift the borders.
    if (IsHeld(entity) || m_pendingAdditions == UINT16_MAX)
        return ECollideVisibleChange::NONE;
    m_visible.push_back(entity);
    ++m_pendingAdditions;
    return ECollideVisibleChange::REFRESH;
}

ECollideVisibleChange CCollideVisibleSet::OnOverlapEnd(IEntity* entity, bool leftScene) {
    if (!IsHeld(entity))
        return ECollideVisibleChange::NONE;
    const int32_t addition = Find(entity, AdditionsBegin(), uint32_t(m_visible.size()));
    if (addition >= 0) {
        // Additions come last, so the back entry is one too and can fill the gap; their order is
        // not kept.
        m_visible[addition] = m_visible.back();
        m_visible.pop_back();
        --m_pendingAdditions;
        return ECollideVisibleChange::NONE;
    }
    if (m_pendingRemovals == UINT16_MAX)
        return ECollideVisibleChange::NONE;
    const int32_t confirmed = Find(entity, 0, RemovalsBegin());
    if (leftScene) {
        // The last confirmed entry takes the slot; the freed slot becomes a
        // cancelled removal.
        const uint32_t last = RemovalsBegin() - 1;
        // With a, b, c confirmed, a leaving gives c, b, null: two confirmed entries and one
        // cancelled removal.
        m_visible[confirmed] = m_visible[last];
        m_visible[last] = nullptr;
        ++m_pendingRemovals;
        return ECollideVisibleChange::LEFT;
    }
    m_visible.insert(m_visible.begin() + AdditionsBegin(), entity);
    ++m_pendingRemovals;
    return ECollideVisibleChange::REFRESH;
}

void CCollideVisibleSet::Refresh(std::vector<IEntity*>* left, std::vector<IEntity*>* entered) {
    if (!HasPending())
        return;
    uint32_t confirmedEnd = RemovalsBegin();
    const uint32_t additions = AdditionsBegin();
    for (uint32_t r = confirmedEnd; r < additions; ++r) {
        IEntity* removal = m_visible[r];
        const int32_t slot = removal ? Find(removal, 0, confirmedEnd) : -1;
        if (slot < 0)
            continue;
        left->push_back(removal);
        // Confirmed a, b, c with removals a, c and addition d: a's slot takes c, then c's slot
        // takes b, leaving b; d follows it.
        m_visible[slot] = m_visible[--confirmedEnd];
    }
    // The additions are reported before the copy below moves them down over the removals.
    entered->insert(entered->end(), m_visible.begin() + additions, m_visible.end());
    std::copy(m_visible.begin() + additions, m_visible.end(), m_visible.begin() + confirmedEnd);
    m_visible.resize(confirmedEnd + m_pendingAdditions);
    m_pendingAdditions = 0;
    m_pendingRemovals = 0;
}

} // namespace MapCollide
