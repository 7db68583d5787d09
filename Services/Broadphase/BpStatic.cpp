/*
 * Fills the static broadphase in one go: a batch is taken only while no box is held and nothing is
 * to be removed, and each registered query is then offered the new boxes.
 */
#include "Services/Broadphase/BpInt.h"

#include "Core/Common/Assert.h"

namespace Broadphase {

void CBroadphaseStatic::MoveBox(uint32_t, const BroadphaseRect&) {
    ASSERT_ALWAYS("Function unavailable in static broadphase");
}

void CBroadphaseStatic::ApplyBatch(BroadphaseBatchData* data) {
    ASSERT(!m_boxCount);
    ASSERT(!data->removeBoxArray.Count());
    if (m_boxCount || data->removeBoxArray.Count())
        return;
    m_maxSize[0] = m_maxSize[1] = 0;
    ApplyAdditions(*data);
    for (IQueryInternal* query : m_queryArray) {
        // Slot 0 is skipped because 0 is never a box's identifier, and an unset mark is a gap.
        for (uint32_t id = 1; id < m_boxArray.Count(); ++id) {
            if (m_boxArray[id].mark)
                query->OnBoxAdded(id, m_boxArray[id].rect);
        }
    }
}

}  // namespace Broadphase

IBroadphase* BroadphaseCreateStatic() {
    return new Broadphase::CBroadphaseStatic;
}

IBroadphase* BroadphaseCreateStaticFromData(uint32_t size, const uint8_t* data, uint32_t idLimit) {
    return new Broadphase::CBroadphaseStatic(size, data, idLimit);
}
