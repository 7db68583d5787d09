/*
 * Turns box changes and rectangle moves into enter and leave calls on a query's tracker. For a
 * caching query the tracker is the query itself, which updates its cache before passing the call
 * on. Once the broadphase is gone, moving and unregistering do nothing.
 */
#include "Services/Broadphase/BpInt.h"

namespace Broadphase {

void CBroadphaseQueryBase::OnBoxAdded(uint32_t id, const BroadphaseRect& rect) {
    // Set even without an overlap: cached positions are indexes into the record arrays, and a
    // change elsewhere can shift them.
    m_state.positionsStale = 1;
    IBroadphaseQueryNotify* tracker = Tracker();
    if (tracker && MathRectOverlaps(rect, m_state.rect))
        tracker->TestItem(id);
}

void CBroadphaseQueryBase::OnBoxRemoved(uint32_t id, const BroadphaseRect& rect) {
    m_state.positionsStale = 1;
    IBroadphaseQueryNotify* tracker = Tracker();
    if (tracker && MathRectOverlaps(rect, m_state.rect))
        tracker->OnItemLost(id);
}

void CBroadphaseQueryBase::OnBoxMoved(uint32_t id, const BroadphaseRect& oldRect, const BroadphaseRect& newRect) {
    m_state.positionsStale = 1;
    IBroadphaseQueryNotify* tracker = Tracker();
    if (!tracker)
        return;
    const bool before = MathRectOverlaps(oldRect, m_state.rect);
    const bool after = MathRectOverlaps(newRect, m_state.rect);
    // A box that overlaps both before and after the move causes no call.
    if (before && !after)
        tracker->OnItemLost(id);
    else if (!before && after)
        tracker->TestItem(id);
}

void CBroadphaseQueryBase::MoveTo(const BroadphaseRect& rect) {
    if (m_broadphase)
        m_broadphase->QuerySetRect(m_state, rect, Tracker());
}

void CBroadphaseQueryBase::Unregister() {
    if (m_broadphase)
        m_broadphase->QueryUnregister(this);
}

void CBroadphaseQuery::Destroy() {
    // Must precede the delete, or the broadphase would keep a pointer to a dead query.
    Unregister();
    delete this;
}

void CBroadphaseCachingQuery::Destroy() {
    Unregister();
    delete this;
}

int CBroadphaseCachingQuery::TestItem(uint32_t id) {
    const unsigned added = m_cache.Add(id);
    return m_notify ? m_notify->TestItem(id) : int(added);
}

void CBroadphaseCachingQuery::OnItemLost(uint32_t id) {
    m_cache.Remove(id);
    if (m_notify)
        m_notify->OnItemLost(id);
}

}  // namespace Broadphase
