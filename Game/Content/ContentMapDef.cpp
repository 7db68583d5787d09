// A map's world-map floors (its own list, or the floors 0, 1 and 2 when the
// map lists none) and the namespace its content loads from.

#include "Game/Content/ContentClasses.h"

#include "Core/Basics/Str.h"

#include <iterator>

namespace Content {

namespace {

const int32_t s_defaultFloors[] = {0, 1, 2};

}  // namespace

const int32_t* CMapDef::GetWorldMapFloorGroup() const {
    return m_WorldMapFloorGroup.m_count ? m_WorldMapFloorGroup.m_data : s_defaultFloors;
}

uint32_t CMapDef::GetWorldMapFloorGroupCount() const {
    return m_WorldMapFloorGroup.m_count ? m_WorldMapFloorGroup.m_count : uint32_t(std::size(s_defaultFloors));
}

CStrPtr CMapDef::GetContentNamespace() const {
    return StrIsNullOrEmpty(m_UNamespace.m_str) ? m_Namespace : m_UNamespace;
}

}  // namespace Content
