#pragma once
// "Params" (module 15): the map's rectangle in world units, its flags word
// and its guid, from chunk "parm" or, without a pack file, from the
// loader's dimensions.

#include "Engine/Map/MapModuleApi.h"

#include <cstdint>

// The edge of a terrain chunk; a map's dimensions are whole multiples of it.
inline constexpr float CHUNK_DIMS = 3072.0f;

namespace NMap {

class CMapParams final : public IMapParams {
public:
    CMapParams(const MapRect& rect, uint32_t flags, const uint8_t guid[16]);

    void ClearFlags(uint32_t mask) override { m_flags &= ~mask; }
    uint32_t GetFlags() override { return m_flags; }
    const uint8_t* GetGuid() override { return m_guid; }
    const MapRect* GetRect() override { return &m_rect; }
    void SetFlags(uint32_t mask) override { m_flags |= mask; }
    void SetRect(const MapRect& rect) override { m_rect = rect; }

private:
    MapRect m_rect;
    uint32_t m_flags;
    uint8_t m_guid[16];
};

}  // namespace NMap

// The rectangle of a map of dimX x dimY world units centred on the origin, an
// odd chunk count putting the extra chunk on the positive side. Dimensions
// that are not whole chunks assert (and still give the rounded rectangle).
MapRect MapParamsRectFromDims(float dimX, float dimY);

// The module table's procedures. Without a pack file the rectangle comes
// from the create parameters' dimensions; with one, from chunk "parm", and
// a file without it fails the load (null).
IMapModule* MapParamsCreate(NMap::IMap* map, const MapModuleCreateParams* params, IPackFile* packFile);
void MapParamsDestroy(IMapModule* module, uint32_t id);
