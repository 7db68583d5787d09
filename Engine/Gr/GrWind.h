#pragma once
// Wind points: local wind sources in a scene. Each rendered view selects
// up to 63 of them with the lights' fading selection, hands their records
// to the driver layer's effect-wind table and answers per-sphere masks for
// the submodels whose shaders use wind. Client context thread only.

#include "Engine/Gr/GrLight.h"

#include <cstdint>

enum : uint32_t {
    DDI_WIND = 1,  // kinds
    DDI_WIND_MAX_COUNT = 63,
};

class CGrWind : public TGrEmitter<CGrWind> {
public:
    CGrWind() : TGrEmitter(0) {}
};

class IGrWindPoint : public IRefCount {
public:
    // Both below HUGE_EXTENT.
    virtual void SetRange(float nearDist, float farDist) = 0;
    virtual void SetEnabled(int32_t enabled) = 0;
    virtual void SetStrength(float strength) = 0;
    // Every coordinate's magnitude below HUGE_EXTENT.
    virtual void SetPosition(const Vec3& position) = 0;
    virtual void SetScene(CIGrScene* scene) = 0;
};

// With one reference.
IGrWindPoint* GrWindPointCreate();
CGrWind* GrWindOf(IGrWindPoint* wind);

// Builds the frame wind state for a view of the camera; answers the number
// of wind points gathered. The render flags are not used.
uint32_t GrWindCollect(IGrDdi* ddi, CIGrCamera* camera, uint32_t renderFlags);
// The bits of the frame's wind points whose spheres touch (x, y, z, radius).
uint64_t GrWindGetMask(const Vec4& sphere);
CGrWind* const* GrWindGetArray();
// Entries of kind 0, or all at DDI_WIND.
uint32_t GrWindGetCount(uint32_t kind);
