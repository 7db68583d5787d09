/*
 * Implements the shared half of a dynamic vertex set: its group and transform tables, its one
 * bounding box and its two callbacks. The constructor settles the tables once; later the owner
 * sets a box, which is checked, stored and passed on through the bounds callback. The by-id
 * functions resolve an id first and answer 0 or do nothing when it yields no set. A draw ends in
 * GrDynasetIdFill, which runs the fill callback and then the virtual Fill. Both callback pointers
 * are kept non-null by do-nothing defaults, so the calls need no test.
 */
#include "Engine/Gr/GrDyn.h"

#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrGeoInt.h"

#include "Core/Basics/MathHalf.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Common/Assert.h"

#include <cmath>

namespace {

void GrDynasetNoBounds(uint32_t, const GrVectorBox*, void*, uint32_t) {}
void GrDynasetNoFill(void*) {}

// The limit is inclusive on both sides: 1000000 and -1000000 pass, 1000001 does not.
bool GrDynasetInRange(float value) {
    return std::fabs(value) <= GR_DYNASET_BOUNDS_LIMIT;  // false for NaN
}

// The w components are not examined. Negative extents within the limit pass too, since
// GrDynasetSetBounds raises them to 1 afterwards.
bool GrDynasetBoxValid(const GrVectorBox& box) {
    return GrDynasetInRange(box.centre.x) && GrDynasetInRange(box.centre.y) &&
           GrDynasetInRange(box.centre.z) && GrDynasetInRange(box.extent.x) &&
           GrDynasetInRange(box.extent.y) && GrDynasetInRange(box.extent.z);
}

CIGrDynaset* GrDynasetById(int32_t id) {
    return static_cast<CIGrDynaset*>(GrIdDeref(DDI_ID_DYNASET, id));
}

}  // namespace

const char* GrDynasetTypeName(uint32_t type) {
    static const char* const s_names[GR_DYNASET_TYPES] = {"GENERIC", "APP",      "CLOUD", "HEIGHTMAP",
                                                           "LIGHTNING", "STREAK", "CLOTH"};
    return type < GR_DYNASET_TYPES ? s_names[type] : "";
}

// The parameter serves as a table of one entry. Its address need only last for the delegated call,
// which fills m_transforms from it.
CIGrDynaset::CIGrDynaset(uint32_t transformIndex, uint16_t dynasetType, unsigned arena)
    : CIGrDynaset(1, nullptr, 1, &transformIndex, dynasetType, arena) {}

CIGrDynaset::CIGrDynaset(uint32_t groupCount, const uint32_t* counts, uint32_t transformCount,
                         const uint32_t* transforms, uint16_t dynasetType, unsigned arena)
    : CIGrGeometry(DDI_ID_DYNASET), m_dynasetType(dynasetType), m_groupTransformCount(arena),
      m_transforms(arena), m_boundsCallback(GrDynasetNoBounds), m_fillCallback(GrDynasetNoFill) {
    // With 0 groups and 4 transforms the set gets 4 groups.
    m_groupCount = groupCount ? groupCount : transformCount;
    // Without groups or transforms (a soft body or cloth of no bones) the
    // set is one group driven by transform 0, so that its model has that
    // palette entry to place it.
    if (!m_groupCount) {
        m_groupCount = 1;
        counts = nullptr;
        transforms = nullptr;
    }
    // A refused table (a zero count) falls back to one transform, 0, a group.
    if (!GrGeoFillTransformTables(m_groupCount, counts, transformCount, transforms, &m_groupTransformCount,
                                  &m_transforms, &m_transformsUsed))
        GrGeoFillTransformTables(m_groupCount, nullptr, transformCount, nullptr, &m_groupTransformCount,
                                 &m_transforms, &m_transformsUsed);
}

CIGrDynaset::~CIGrDynaset() = default;

void GrDynasetSetBounds(CIGrDynaset* dynaset, const GrVectorBox& box, bool worldSpace) {
    // Works on a copy, as the caller's box is const and may have to be replaced or widened.
    GrVectorBox stored = box;
    if (!GrDynasetBoxValid(box)) {
        LogMsgThrottled(LOG_SEVERITY_ERROR, __FILE__, __LINE__, "Invalid dynaset (of type %u) bounds (world space=%s)",
                        unsigned(dynaset->GetDynasetType()), worldSpace ? "true" : "false");
        stored = {};
        worldSpace = false;
    }
    // fmax returns the other operand when one is NaN, so a NaN extent.w, which the check lets
    // through, becomes 1 here.
    stored.extent = {std::fmax(stored.extent.x, 1.0f), std::fmax(stored.extent.y, 1.0f),
                     std::fmax(stored.extent.z, 1.0f), std::fmax(stored.extent.w, 1.0f)};
    // Box and flag are both stored before the callback runs, so a callback that reads the set sees
    // the new state. It is handed the address of m_bounds, which lasts only as long as the set.
    dynaset->m_bounds = stored;
    dynaset->m_worldSpace = worldSpace ? 1 : 0;
    dynaset->m_boundsCallback(dynaset->m_boundsValue, &dynaset->m_bounds, dynaset->m_boundsContext,
                              dynaset->m_worldSpace);
}

void GrDynasetSetBoundsMinMax(CIGrDynaset* dynaset, const Vec4& min, const Vec4& max, bool worldSpace) {
    // The extent is half the span: x from 2 to 4 gives 1 and centre 3. With half.w at 1, a min.w
    // of 0 gives a centre.w of 1.
    const Vec4 half = {(max.x - min.x) * 0.5f, (max.y - min.y) * 0.5f, (max.z - min.z) * 0.5f, 1.0f};
    const Vec4 centre = {min.x + half.x, min.y + half.y, min.z + half.z, min.w + half.w};
    GrDynasetSetBounds(dynaset, {centre, half}, worldSpace);
}

// Goes through GrDynasetSetBounds, so the callback is told and the stored extents are 1, not 0.
void GrDynasetClearBounds(CIGrDynaset* dynaset) {
    GrDynasetSetBounds(dynaset, {}, false);
}

void GrDynasetSetBoundsCallback(CIGrDynaset* dynaset, GrDynasetBoundsCallback function, void* context,
                                uint32_t value) {
    // Installing does not call the function; it first hears of a box at the next
    // GrDynasetSetBounds.
    dynaset->m_boundsCallback = function ? function : GrDynasetNoBounds;
    dynaset->m_boundsContext = context;
    dynaset->m_boundsValue = value;
}

void GrDynasetSetFillCallback(CIGrDynaset* dynaset, GrDynasetFillCallback function, void* context) {
    if (!dynaset)
        return;
    GrIdCheckType(dynaset, DDI_ID_DYNASET);
    // The check above may return after reporting, so the type is tested again before anything is
    // written.
    if (dynaset->IdType() != DDI_ID_DYNASET)
        return;
    dynaset->m_fillCallback = function ? function : GrDynasetNoFill;
    dynaset->m_fillContext = context;
}

bool GrDynasetGetGroupBounds(const CIGrDynaset* dynaset, GrPackedBox* out) {
    const GrVectorBox& box = dynaset->m_bounds;
    // Packed once, outside the loop. The caller's array must have room for m_groupCount entries.
    const GrPackedBox packed = {MathVec3ToHalf3({box.centre.x, box.centre.y, box.centre.z}),
                                MathVec3ToHalf3({box.extent.x, box.extent.y, box.extent.z})};
    for (uint32_t g = 0; g < dynaset->m_groupCount; ++g)
        out[g] = packed;
    return dynaset->m_worldSpace != 0;
}

// Lends the set's own table: the pointer must not be freed or used after the set is gone.
void GrDynasetGetGroupTransforms(const CIGrDynaset* dynaset, uint32_t* groupCount, const uint32_t** transforms) {
    *groupCount = dynaset->m_groupCount;
    *transforms = dynaset->m_transforms.Ptr();
}

uint32_t GrDynasetGetTransformCount(const CIGrDynaset* dynaset) {
    return dynaset->m_transformsUsed;
}

uint32_t GrDynasetFitCount(uint32_t count, uint32_t elementBytes, uint32_t bufferBytes, const char* what) {
    // The product is taken in 64 bits, as 0x80000000 elements of 16 bytes would wrap to 0 in 32
    // and seem to fit. An element size of 0 returns early, which also keeps the division below
    // from dividing by 0.
    if (!elementBytes || uint64_t(count) * elementBytes <= bufferBytes)
        return count;
    LogMsgThrottled(LOG_SEVERITY_ERROR, __FILE__, __LINE__, "Dynaset fill of %u %s does not fit %u bytes.", count,
                    what, bufferBytes);
    return bufferBytes / elementBytes;
}

uint32_t GrDynasetIdGetFvf(int32_t dynasetId) {
    const CIGrDynaset* dynaset = GrDynasetById(dynasetId);
    return dynaset ? dynaset->GetFvf() : 0;
}

uint32_t GrDynasetIdGetIndexCount(int32_t dynasetId) {
    const CIGrDynaset* dynaset = GrDynasetById(dynasetId);
    return dynaset ? dynaset->GetIndexCount() : 0;
}

uint32_t GrDynasetIdGetVertexCount(int32_t dynasetId) {
    const CIGrDynaset* dynaset = GrDynasetById(dynasetId);
    return dynaset ? dynaset->GetVertexCount() : 0;
}

void GrDynasetIdFill(int32_t dynasetId, int32_t frustumId, GrDynasetFillArgs args) {
    CIGrDynaset* dynaset = GrDynasetById(dynasetId);
    const auto* frustum = static_cast<const CIGrFrustum*>(GrIdDeref(DDI_ID_FRUSTUM, frustumId));
    if (!dynaset || !frustum)
        return;
    // The callback must come first, as the owner completes there the data Fill writes out. args is
    // a by-value copy, so setting its view leaves the caller's struct unchanged.
    dynaset->m_fillCallback(dynaset->m_fillContext);
    args.view = &frustum->m_view;
    dynaset->Fill(args);
}
