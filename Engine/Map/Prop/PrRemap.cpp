/*
 * Looks identifiers up in one step: after adding 1 to 2 and 2 to 3, 1 gives 2.
 */
#include "Engine/Map/Prop/PrRemap.h"

namespace MapPropNs {

uint64_t CMapIdRemaper::Remap(uint64_t id) {
    const uint64_t* mapped = m_table.Find(id);
    return mapped ? *mapped : id;
}

void CMapIdRemaper::Add(uint64_t from, uint64_t to) {
    m_table.Set(from, to);
}

}  // namespace MapPropNs
