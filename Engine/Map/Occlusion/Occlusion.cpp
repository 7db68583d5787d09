/*
 * Keeps one counted reference on the occlusion data object, dropped when it is replaced or when
 * the module ends. The module is counted too: the create procedure hands out its first reference
 * and the destroy procedure gives one back.
 */
#include "Engine/Map/Occlusion/Occlusion.h"

#include "Core/Common/Assert.h"
#include "Engine/Map/Occlusion/OcclusionFormat.h"

COcclusion::COcclusion(NMap::IMap* map) : m_map(map) {}

COcclusion::~COcclusion() {
    if (m_data)
        m_data->Release();
}

void COcclusion::Release() {
    ASSERTMSG(m_refCount, "m_refCount.count");
    if (m_refCount && !--m_refCount)
        delete this;
}

void COcclusion::SetOcclusionData(IRefCount* data) {
    // The new reference first: data may be the object held.
    if (data)
        data->AddRef();
    if (m_data)
        m_data->Release();
    m_data = data;
}

IMapModule* OcclusionCreate(NMap::IMap* map, const MapModuleCreateParams*, IPackFile* packFile) {
    // The result only tells whether there is a lock to undo; the module is made either way.
    if (PackFileLockChunkChecked(packFile, OCCLUSION_TOME_FOURCC, OCCLUSION_TOME_VERSION, g_mapOcclusionTomeDef))
        packFile->UnlockChunk(OCCLUSION_TOME_FOURCC);
    return new COcclusion(map);
}

void OcclusionDestroy(IMapModule* module, uint32_t) {
    static_cast<COcclusion*>(static_cast<IOcclusion*>(module))->Release();
}
