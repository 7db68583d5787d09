#pragma once
// Dynamic vertex sets: geometry whose vertices and indices are written anew
// each time the device draws it, straight into the device's locked dynamic
// buffers. The base keeps the group and transform tables a submodel reads,
// one box its owner updates, and two callbacks: one told of every new box
// (the model that draws the set), one run just before each fill (the owner
// completes its data there). Client context thread only.

#include "Engine/Gr/GrBound.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMatrix.h"

#include "Core/Basics/MathTransform.h"
#include "Core/Collections/Array.h"

#include <cstdint>

enum : uint16_t {
    GR_DYNASET_TYPE_GENERIC = 0,
    GR_DYNASET_TYPE_APP = 1,
    GR_DYNASET_TYPE_CLOUD = 2,
    GR_DYNASET_TYPE_HEIGHTMAP = 3,
    GR_DYNASET_TYPE_LIGHTNING = 4,
    GR_DYNASET_TYPE_STREAK = 5,
    GR_DYNASET_TYPE_CLOTH = 6,
    GR_DYNASET_TYPES = 7,
};

// Draw flags that ask sets sorting their quads to order them back to front.
inline constexpr uint32_t GR_DYNASET_DRAW_SORT_MASK = 0x00800000 | 0x01000000 | 0x02000000;

// Bounds beyond this in any of x, y, z (or NaN) are refused.
inline constexpr float GR_DYNASET_BOUNDS_LIMIT = 1000000.0f;

// The name the renderer logs for a dynaset type; "" past the last.
const char* GrDynasetTypeName(uint32_t type);

// What the device gives a fill: the locked buffers with their sizes in
// bytes (nothing may be written past them), the drawing submodel's group
// table and its model's world matrices, the view of the draw, and where to
// say whether the vertices are in world space.
struct GrDynasetFillArgs {
    uint32_t vertexCount;
    void* vertices;
    uint32_t vertexBytes;
    uint32_t fvf;
    uint32_t indexCount;
    uint16_t* indices;
    uint32_t indexBytes;
    const uint32_t* groupTable;
    uint32_t transformCount;
    const Transform* transforms;
    const GrMatrix* view;
    uint32_t* worldSpace;
    uint32_t drawFlags;
};

// Called as function(value, stored box, context, world space) whenever the
// box is set.
using GrDynasetBoundsCallback = void (*)(uint32_t value, const GrVectorBox* bounds, void* context,
                                         uint32_t worldSpace);
using GrDynasetFillCallback = void (*)(void* context);

class CIGrDynaset : public CIGrGeometry {
public:
    // One group driven by transformIndex (0 for a refused index).
    CIGrDynaset(uint32_t transformIndex, uint16_t dynasetType, unsigned arena = MEM_ARENA_DEFAULT);
    // groupCount groups (transformCount when 0), each with counts[g] (all 1
    // when null) transforms; max(groups, transformCount) transform entries
    // from transforms (all 0 when null). With both counts 0, one group of
    // transform 0.
    CIGrDynaset(uint32_t groupCount, const uint32_t* counts, uint32_t transformCount,
                const uint32_t* transforms, uint16_t dynasetType, unsigned arena = MEM_ARENA_DEFAULT);
    ~CIGrDynaset() override;

    virtual uint32_t GetDebugToken() const { return 0; }
    virtual uint32_t GetFvf() const = 0;
    virtual bool IsWorldSpace(uint32_t destinationFvf) const = 0;
    virtual void Fill(const GrDynasetFillArgs& args) = 0;
    // 0: drawn without indices.
    virtual uint32_t GetIndexCount() const { return 0; }
    virtual uint32_t GetVertexCount() const = 0;

    uint16_t GetDynasetType() const { return m_dynasetType; }

    GrVectorBox m_bounds = {};
    uint16_t m_dynasetType;
    uint16_t m_worldSpace = 0;
    TFArray<uint32_t> m_groupTransformCount;
    TFArray<uint32_t> m_transforms;
    uint32_t m_transformsUsed = 1;
    uint32_t m_groupCount = 1;
    GrDynasetBoundsCallback m_boundsCallback;
    void* m_boundsContext = nullptr;
    uint32_t m_boundsValue = 0xFFFFFFFF;
    GrDynasetFillCallback m_fillCallback;
    void* m_fillContext = nullptr;
};

// Stores the box (extents raised to at least 1) and tells the bounds
// callback; an invalid box is logged (throttled) and replaced by the zero
// box in local space.
void GrDynasetSetBounds(CIGrDynaset* dynaset, const GrVectorBox& box, bool worldSpace);
void GrDynasetSetBoundsMinMax(CIGrDynaset* dynaset, const Vec4& min, const Vec4& max, bool worldSpace);
void GrDynasetClearBounds(CIGrDynaset* dynaset);
// A null function installs the do-nothing default; context and value are
// stored either way.
void GrDynasetSetBoundsCallback(CIGrDynaset* dynaset, GrDynasetBoundsCallback function, void* context,
                                uint32_t value);
// Checks the handle (nothing for a null one); a null function installs the
// default.
void GrDynasetSetFillCallback(CIGrDynaset* dynaset, GrDynasetFillCallback function, void* context);
// The one box for each group; answers the world-space flag.
bool GrDynasetGetGroupBounds(const CIGrDynaset* dynaset, GrPackedBox* out);
void GrDynasetGetGroupTransforms(const CIGrDynaset* dynaset, uint32_t* groupCount, const uint32_t** transforms);
// 1 + the largest transform entry.
uint32_t GrDynasetGetTransformCount(const CIGrDynaset* dynaset);

// How many of count elements of elementBytes fit a fill's buffer of
// bufferBytes: count when all do, else those that fit, with an error line.
uint32_t GrDynasetFitCount(uint32_t count, uint32_t elementBytes, uint32_t bufferBytes, const char* what);

// ---- For the driver layer, by id (0 for a missing set) ----

uint32_t GrDynasetIdGetFvf(int32_t dynasetId);
uint32_t GrDynasetIdGetIndexCount(int32_t dynasetId);
uint32_t GrDynasetIdGetVertexCount(int32_t dynasetId);
// Runs the fill callback, then Fill with the view of frustum frustumId in
// args.view (which the caller leaves null). Nothing for a missing set or
// frustum.
void GrDynasetIdFill(int32_t dynasetId, int32_t frustumId, GrDynasetFillArgs args);
