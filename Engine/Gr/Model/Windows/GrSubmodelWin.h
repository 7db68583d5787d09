#pragma once
// Per-submodel render data: the state that the device layer reads when it
// turns a queued submodel into a draw command, written by the model through
// small setters. The hooks that hand over geometry, shader data and
// collages only check their arguments on this platform.

#include "Core/Collections/Array.h"
#include "Engine/Gr/GrCurve.h"

#include <cstdint>

class CGrLightningSystem;
class CGrStreak;
class CIGrAppDynaset;
class CIGrCloud;
struct Transform;

enum : uint32_t {
    GR_SUBMODEL_MEM_CATEGORY = 48,  // "DDI"
};
inline constexpr uint64_t GR_SUBMODEL_DEFAULT_SHADER_KEY = 0x2CC22;

struct GrSubmodelWin {
    TFArray<GrVec4A> values;  // parallel to tokens
    TFArray<uint32_t> tokens;  // constant ids, strictly ascending
    uint64_t lightMask;
    uint64_t ShaderKey;
    uint8_t color[4];  // R, G, B, A
    uint32_t materialFlags;
    uint32_t shaderFlags;
    uint32_t textureTransformCount;  // 0-4
    uint64_t windMask;
    uint32_t sortOrder;  // 0-14
    uint32_t paramFlags;  // stored beside the shader key by the submodel parameters
};

GrSubmodelWin* GrSubmodelRenderDataCreate();
void GrSubmodelRenderDataFree(GrSubmodelWin* renderData);

void GrSubmodelSetMaterialFlags(GrSubmodelWin* renderData, uint32_t flags);
uint32_t GrSubmodelGetMaterialFlags(const GrSubmodelWin* renderData);
void GrSubmodelSetShaderFlags(GrSubmodelWin* renderData, uint32_t flags);
uint32_t GrSubmodelGetShaderFlags(const GrSubmodelWin* renderData);
void GrSubmodelSetSortOrder(GrSubmodelWin* renderData, uint32_t sortOrder);
uint32_t GrSubmodelGetSortOrder(const GrSubmodelWin* renderData);
void GrSubmodelSetColor(GrSubmodelWin* renderData, const uint8_t value[4]);
void GrSubmodelGetColor(const GrSubmodelWin* renderData, uint8_t value[4]);
void GrSubmodelSetTextureTransformCount(GrSubmodelWin* renderData, uint32_t count);
uint32_t GrSubmodelGetTextureTransformCount(const GrSubmodelWin* renderData);
void GrSubmodelSetShaderKey(GrSubmodelWin* renderData, uint64_t key);
uint64_t GrSubmodelGetShaderKey(const GrSubmodelWin* renderData);
void GrSubmodelSetParamFlags(GrSubmodelWin* renderData, uint32_t flags);
uint32_t GrSubmodelGetParamFlags(const GrSubmodelWin* renderData);
// The device layer's masks of the lights and wind points that touch the
// submodel's bound.
void GrSubmodelSetLightMask(GrSubmodelWin* renderData, uint64_t mask);
uint64_t GrSubmodelGetLightMask(const GrSubmodelWin* renderData);
void GrSubmodelSetWindMask(GrSubmodelWin* renderData, uint64_t mask);
uint64_t GrSubmodelGetWindMask(const GrSubmodelWin* renderData);

// Overwrites the token's value, or inserts both in token order.
void GrSubmodelSetConstant(GrSubmodelWin* renderData, uint32_t token, const GrVec4A& value);
void GrSubmodelGetConstants(const GrSubmodelWin* renderData, uint32_t* count, const uint32_t** tokens,
                            const GrVec4A** values);

// The model's hooks.
void GrSubmodelSetAppDynaset(GrSubmodelWin* renderData, const CIGrAppDynaset* appDynaset);
void GrSubmodelSetCloud(GrSubmodelWin* renderData, const CIGrCloud* cloud);
void GrSubmodelSetLightning(GrSubmodelWin* renderData, const CGrLightningSystem* lightning);
void GrSubmodelSetStreak(GrSubmodelWin* renderData, const CGrStreak* streak);
// The platform pointers of a geoset, of shader data and of a collage are
// null on this platform.
void GrSubmodelSetGeoset(GrSubmodelWin* renderData, const void* geoset);
void GrSubmodelSetShaderData(GrSubmodelWin* renderData, const void* shaderData);
void GrSubmodelSetCollage(GrSubmodelWin* renderData, const void* collage);
void GrSubmodelSetInstances(GrSubmodelWin* renderData, uint32_t geosetId, const Transform* transforms,
                            uint32_t transformCount);
void GrSubmodelEnableChanged(GrSubmodelWin* renderData);
void GrSubmodelBoundChanged(GrSubmodelWin* renderData);
void GrSubmodelUserFlagsChanged(GrSubmodelWin* renderData, uint8_t userFlags);
