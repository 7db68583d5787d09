// The effect records' accessors that do more than read a field: a
// material's priority, answered negated, and a flux bolt's action points,
// read by index one end at a time.

#include "Core/Common/Assert.h"
#include "Game/Content/ContentClasses.h"

#include <cstdint>
#include <limits>

namespace Content {

// The lowest priority has no negation in 32 bits: it reads as the highest.
int32_t CEffectMaterial::GetPriority() const {
    if (m_Priority == std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::max();
    return -m_Priority;
}

namespace {

// The action point at a bolt's index; an index past the count is the
// caller's fault: reported, and read as no point.
const CEffectFluxActionPoint* EffectFluxBoltPoint(const TContentArray<const void*>& points, uint32_t index) {
    ASSERTMSG(index < points.m_count, "index < m_count");
    if (index >= points.m_count)
        return nullptr;
    return static_cast<const CEffectFluxActionPoint*>(points.m_data[index]);
}

}  // namespace

uint32_t CEffectFluxBolt::GetActionPointCount() const {
    return m_ActionPoint.m_count;
}

uint64_t CEffectFluxBolt::GetActionPointDest(uint32_t index) const {
    const CEffectFluxActionPoint* point = EffectFluxBoltPoint(m_ActionPoint, index);
    return point ? point->m_Dest : 0;
}

uint64_t CEffectFluxBolt::GetActionPointSrc(uint32_t index) const {
    const CEffectFluxActionPoint* point = EffectFluxBoltPoint(m_ActionPoint, index);
    return point ? point->m_Src : 0;
}

}  // namespace Content
