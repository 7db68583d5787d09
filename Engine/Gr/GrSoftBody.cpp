/*
 * Builds dynamic vertex sets from model geometry and copies that geometry into the device's
 * buffers at each fill. GrSoftBodyCreate first has the input checked, then constructs the object,
 * which stores its own vertices and indices, computes its box from them and logs the format. Fill
 * later clamps every copy to both the stored counts and the sizes of the target buffers. Creation
 * leaves the caller with two things to give back, the interface through Release and the handle
 * through GrSoftBodyReleaseDynaset.
 */
#include "Engine/Gr/GrSoftBody.h"

#include "Engine/Gr/GrFvf.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

#include <algorithm>
#include <cmath>

namespace {

enum : unsigned {
    // The growth values below go to SetGrowSize of the index and vertex arrays.
    GR_SOFT_BODY_MEM_CATEGORY = 1,  // "Uncategorized"
    GR_SOFT_BODY_INDEX_GROWTH = 128,
    GR_SOFT_BODY_VERTEX_GROWTH = 256,
    GR_SOFT_BODY_FVF_NAME = 16,
};

// The box of the vertices' first three floats; inverted (min +inf, max
// -inf) without vertices.
void GrSoftBodySetBounds(CIGrDynaset* dynaset, const uint8_t* vertices, uint32_t count, uint32_t stride) {
    Vec4 min = {INFINITY, INFINITY, INFINITY, 0};
    Vec4 max = {-INFINITY, -INFINITY, -INFINITY, 0};
    for (uint32_t i = 0; i < count; ++i) {
        float p[3];
        // The vertices are plain bytes with any stride, so the position is copied out rather than
        // read through a float pointer.
        MemCopy(p, vertices + size_t(i) * stride, sizeof p);
        min = {std::min(min.x, p[0]), std::min(min.y, p[1]), std::min(min.z, p[2]), 0};
        max = {std::max(max.x, p[0]), std::max(max.y, p[1]), std::max(max.z, p[2]), 0};
    }
    GrDynasetSetBoundsMinMax(dynaset, min, max, false);
}

// What model files may get wrong, refused before anything is built.
bool GrSoftBodyCheck(uint32_t vertexCount, uint32_t fvf, const void* vertices, uint32_t indexCount,
                     const uint16_t* indices) {
    // Multiplied in 64 bits, as a 32-bit product would wrap: 0x08000000 vertices of 32 bytes make
    // 0x100000000, which would look like 0. The constructor's 32-bit vertexCount * stride relies
    // on this check.
    if (uint64_t(vertexCount) * GrFvfVertexSize(fvf) > UINT32_MAX) {
        LogMsg(LOG_SEVERITY_ERROR, "Softbody refused: %u vertices of format 0x%x pass 32 bits.", vertexCount, fvf);
        return false;
    }
    if ((vertexCount && !vertices) || (indexCount && !indices)) {
        LogMsg(LOG_SEVERITY_ERROR, "Softbody refused: %u vertices or %u indices without data.", vertexCount,
               indexCount);
        return false;
    }
    const uint16_t* last = indices + indexCount;
    // Without indices the pointer may be null, so the search is skipped and bad equals last, which
    // passes.
    const uint16_t* bad = indexCount ? std::find_if(indices, last, [&](uint16_t i) { return i >= vertexCount; })
                                     : last;
    if (bad != last) {
        LogMsg(LOG_SEVERITY_ERROR, "Softbody refused: index %u is not below its %u vertices.", unsigned(*bad),
               vertexCount);
        return false;
    }
    return true;
}

}  // namespace

CGrSoftBody::CGrSoftBody(uint32_t vertexCount, uint32_t fvf, const void* vertices, uint32_t indexCount,
                         const uint16_t* indices, uint32_t transformCount, const uint32_t* transforms,
                         uint32_t value)
    : CIGrDynaset(0, nullptr, transformCount, transforms, GR_DYNASET_TYPE_GENERIC),
      m_value(value),
      m_dynaset(this),
      m_vertexCount(vertexCount),
      m_vertexFormat(fvf) {
    // The handle reference that GrSoftBodyReleaseDynaset gives back; it is separate from the one
    // AddRef takes.
    IncRef();
    m_ib.SetGrowSize(GR_SOFT_BODY_INDEX_GROWTH);
    m_vb.SetGrowSize(GR_SOFT_BODY_VERTEX_GROWTH);
    const uint32_t stride = GrFvfVertexSize(fvf);
    // Both copies are skipped at a count of 0, where the source pointer may be null.
    if (indexCount)
        m_ib.Set(indices, indexCount);
    if (vertexCount)
        m_vb.Set(static_cast<const uint8_t*>(vertices), vertexCount * stride);
    GrSoftBodySetBounds(this, m_vb.Ptr(), vertexCount, stride);
    char name[GR_SOFT_BODY_FVF_NAME];
    GrFvfToString(name, sizeof name, fvf);
    LogMsg(LOG_SEVERITY_PERF, "Softbody vertex format: %s", name);
}

void* CGrSoftBody::operator new(size_t bytes) {
    return MemAlloc(MEM_ARENA_DEFAULT, static_cast<unsigned>(bytes), alignof(CGrSoftBody), true, __FILE__, __LINE__,
                    GR_SOFT_BODY_MEM_CATEGORY, 0);
}

// The interface's references hold one handle reference between them.
void CGrSoftBody::Release() {
    // A call at 0 asserts and changes nothing, so the count cannot wrap. Going from 1 to 0 drops
    // the shared handle reference, which may destroy the object; nothing may touch members after
    // that.
    ASSERTMSG(m_refCount, "m_refCount.count");
    if (m_refCount && !--m_refCount)
        DecRef();
}

void CGrSoftBody::AddRef() {
    // Only the step from 0 to 1 takes a handle reference, to match the single DecRef in Release.
    if (!m_refCount++)
        IncRef();
}

void CGrSoftBody::Fill(const GrDynasetFillArgs& args) {
    const uint32_t stride = GrFvfVertexSize(m_vertexFormat);
    ASSERTMSG(args.fvf == m_vertexFormat, "vertexFvf == m_vertexFormat");
    ASSERTMSG(args.vertexCount == m_vertexCount, "vertexCount == m_vertexCount");
    ASSERTMSG(args.indexCount == m_ib.Count(), "indexCount == m_ib.Count()");
    ASSERTMSG(uint64_t(args.vertexCount) * stride == m_vb.Count(),
              "vertexCount * GrFvfCalcStride(m_vertexFormat) == m_vb.Bytes()");
    *args.worldSpace = 0;
    // Another format gets no vertices, since the stored stride would not suit it. Otherwise whole
    // vertices are copied: a 100-byte buffer at stride 32 takes 3.
    const uint32_t vertexCount =
        args.fvf == m_vertexFormat
            ? GrDynasetFitCount(std::min(args.vertexCount, m_vertexCount), stride, args.vertexBytes, "vertices")
            : 0;
    if (vertexCount)
        MemCopy(args.vertices, m_vb.Ptr(), size_t(vertexCount) * stride);
    // Indices do not depend on the format, so they are copied even when the vertices are withheld.
    const uint32_t indexCount =
        GrDynasetFitCount(std::min(args.indexCount, m_ib.Count()), sizeof(uint16_t), args.indexBytes, "indices");
    if (indexCount)
        MemCopy(args.indices, m_ib.Ptr(), size_t(indexCount) * sizeof(uint16_t));
}

IGrSoftBody* GrSoftBodyCreate(uint32_t vertexCount, uint32_t fvf, const void* vertices, uint32_t indexCount,
                              const uint16_t* indices, uint32_t transformCount, const uint32_t* transforms,
                              uint32_t value) {
    if (!GrSoftBodyCheck(vertexCount, fvf, vertices, indexCount, indices))
        return nullptr;
    IGrSoftBody* softBody =
        new CGrSoftBody(vertexCount, fvf, vertices, indexCount, indices, transformCount, transforms, value);
    // The first interface reference adds a second handle reference to the constructor's one, so
    // either side can be released first.
    softBody->AddRef();
    return softBody;
}

void GrSoftBodyReleaseDynaset(IGrSoftBody* softBody) {
    softBody->GetDynaset()->DecRef();
}
