#pragma once
// Map module 14, the occlusion module: in the client a holder of the one
// reference-counted occlusion data object that the renderer's side hands it;
// it reads none of the map's occlusion chunks and does nothing per frame.

#include "Core/Platform/Common/Thread.h"
#include "Engine/Map/MapModule.h"

#include <cstdint>

class IOcclusion : public IMapModule {
public:
    // Takes a reference on data (null holds none), then lets go of the
    // object held before.
    virtual void SetOcclusionData(IRefCount* data) = 0;
};

class COcclusion final : public IOcclusion, public IRefCount {
public:
    explicit COcclusion(NMap::IMap* map);
    // Lets go of the data object.
    ~COcclusion() override;

    // IRefCount: starts at 1; the last Release deletes the module.
    void Release() override;
    void AddRef() override { ++m_refCount; }
    uint32_t GetRefCount() const override { return m_refCount; }

    void SetOcclusionData(IRefCount* data) override;
    IRefCount* GetOcclusionData() const { return m_data; }
    NMap::IMap* GetMap() const { return m_map; }

private:
    uint32_t m_refCount = 1;
    NMap::IMap* m_map;
    IRefCount* m_data = nullptr;
};

// The module's create procedure: asks for chunk "octm" and lets it go.
IMapModule* OcclusionCreate(NMap::IMap* map, const MapModuleCreateParams* params, IPackFile* packFile);
// Its destroy procedure: one Release.
void OcclusionDestroy(IMapModule* module, uint32_t id);
