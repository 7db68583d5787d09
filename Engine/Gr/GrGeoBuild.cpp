// Geoset construction: the buffers are taken, group vertex counts are
// counted from the group bytes, and data that would lead a query or the
// bounds outside the buffers is refused.
#include "Engine/Gr/GrGeoInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

#include <algorithm>

namespace {

bool GrGeoTakeBuffers(CIGrGeoset* geoset, const GrGeoLayout& layout) {
    const uint32_t vertexBufferCount = layout.vertexBufferCount;
    ASSERT(vertexBufferCount > 0);
    ASSERT(vertexBufferCount < GR_GEOSET_MAX_VERTEX_BUFFERS);
    ASSERT(layout.indexBuffer);
    if (!vertexBufferCount || vertexBufferCount >= GR_GEOSET_MAX_VERTEX_BUFFERS || !layout.indexBuffer)
        return false;
    geoset->m_indexBuffer = layout.indexBuffer;
    geoset->m_indexBuffer->IncRef();
    for (uint32_t i = 0; i < vertexBufferCount; ++i) {
        ASSERT(layout.buffers[i]);
        if (!layout.buffers[i])
            return false;
        geoset->m_vertex[i] = layout.buffers[i];
        geoset->m_vertex[i]->IncRef();
        // Raised one buffer at a time, so that after a null entry the count covers exactly the
        // buffers that hold a reference. Nothing is released here on failure.
        geoset->m_vertexBufferCount = i + 1;
    }
    return true;
}

// Every buffer unlocked and of the primary buffer's vertex count.
bool GrGeoCheckBuffers(const CIGrGeoset* geoset) {
    // Lock states are gathered over all buffers and judged at the end, while a wrong vertex count
    // returns at once. Equal counts matter because one index selects the same vertex in every
    // buffer.
    bool unlocked = !(geoset->m_indexBuffer->m_flags & GR_GEOSET_BUFFER_CREATION_LOCK);
    const uint32_t vertexCount = geoset->Primary().m_count;
    for (uint32_t i = 0; i < geoset->m_vertexBufferCount; ++i) {
        const CGrGeosetVertexBuffer& buf = *geoset->m_vertex[i];
        unlocked = unlocked && !(buf.m_flags & GR_GEOSET_BUFFER_CREATION_LOCK);
        if (buf.m_count != vertexCount) {
            LogMsg(LOG_SEVERITY_ERROR, "Geoset vertex buffer %u has %u vertices, buffer 0 has %u.", i,
                   buf.m_count, vertexCount);
            return false;
        }
    }
    ASSERTMSG(unlocked, "!m_creationLock");
    return unlocked;
}

// Later code, such as CGrGeoBvh::Build, uses the indices to address positions without a check of
// its own. With 4 vertices the highest index accepted is 3; with none, only an empty index buffer
// passes.
bool GrGeoCheckIndices(const CIGrGeoset* geoset) {
    const CGrGeosetIndexBuffer& ib = *geoset->m_indexBuffer;
    const uint32_t vertexCount = geoset->Primary().m_count;
    const uint16_t* indices = ib.Indices();
    for (uint32_t i = 0; i < ib.m_count; ++i) {
        if (indices[i] >= vertexCount) {
            LogMsg(LOG_SEVERITY_ERROR, "Geoset index %u is %u, at or above the vertex count %u.", i,
                   unsigned(indices[i]), vertexCount);
            return false;
        }
    }
    return true;
}

// Counts the influences of each group in one buffer's group bytes.
bool GrGeoCountGroups(CIGrGeoset* geoset, const CGrGeosetVertexBuffer& buf) {
    uint32_t* counts = geoset->m_groupVertexCount.Ptr();
    const uint32_t groupCount = geoset->m_groupCount;
    bool inRange = true;
    for (uint32_t offset = 0; inRange && offset + buf.m_stride <= buf.m_byteSize; offset += buf.m_stride) {
        GrGeoForEachInfluence(buf.m_data + offset, buf.m_fvf, [&](uint32_t group) {
            if (group < groupCount)
                ++counts[group];
            else
                inRange = false;
        });
    }
    if (!inRange)
        LogMsg(LOG_SEVERITY_ERROR, "Geoset group byte at or above the group count %u.", groupCount);
    return inRange;
}

// GrGeoBoundsWeighted relies on this: a group without influences would keep its inverted box,
// whose half size is minus infinity and whose centre, infinity plus minus infinity, is not a
// number.
bool GrGeoCheckWeightedGroups(const CIGrGeoset* geoset) {
    for (uint32_t g = 0; g < geoset->m_groupCount; ++g) {
        if (!geoset->m_groupVertexCount[g]) {
            LogMsg(LOG_SEVERITY_ERROR, "Geoset group %u has no weighted influence.", g);
            return false;
        }
    }
    return true;
}

bool GrGeoSetGroupCounts(CIGrGeoset* geoset) {
    geoset->m_groupVertexCount.SetCount(geoset->m_groupCount);
    MemZero(geoset->m_groupVertexCount.Ptr(), sizeof(uint32_t) * geoset->m_groupCount);
    const CGrGeosetVertexBuffer* grouped = nullptr;
    for (uint32_t i = 0; i < geoset->m_vertexBufferCount; ++i) {
        const CGrGeosetVertexBuffer& buf = *geoset->m_vertex[i];
        // An empty buffer has no group bytes to count, so it does not take the place of the one
        // grouped buffer allowed.
        if (!buf.m_count || !(buf.m_fvf & GR_FVF_GROUP))
            continue;
        ASSERTMSG(!grouped, "hasGroup == false");
        // A second grouped buffer would add to the same counters and count the vertices twice, so
        // it is refused.
        if (grouped || !GrGeoCountGroups(geoset, buf))
            return false;
        grouped = &buf;
    }
    // Only weighted data must reach every group; without weights a group may have a count of 0,
    // which makes an empty run in GrGeoBoundsRuns.
    if (grouped)
        return !(grouped->m_fvf & GR_FVF_WEIGHTS) || GrGeoCheckWeightedGroups(geoset);
    ASSERTMSG(geoset->m_groupCount <= 1, "(groupCount <= 1) || (hasGroup)");
    // Without group bytes nothing tells which vertex belongs where, so only a single group is
    // accepted, and it takes all of them.
    if (geoset->m_groupCount != 1)
        return false;
    geoset->m_groupVertexCount[0] = geoset->Primary().m_count;
    return true;
}

bool GrGeoSetTransforms(CIGrGeoset* geoset, const GrGeoLayout& layout) {
    return GrGeoFillTransformTables(geoset->m_groupCount, layout.groupTransformCounts, layout.transformCount,
                                    layout.transforms, &geoset->m_groupTransformCount,
                                    &geoset->m_transforms, &geoset->m_transformsUsed);
}

}  // namespace

// Without counts each group has one transform; a count of 0 is refused. A given table must hold
// max(groups, transformCount) entries, since that many are read: 3 groups and a transformCount of
// 5 read 5. On failure used is not written and the arrays may be partly filled.
bool GrGeoFillTransformTables(uint32_t groups, const uint32_t* counts, uint32_t transformCount,
                              const uint32_t* table, TFArray<uint32_t>* groupTransformCount,
                              TFArray<uint32_t>* transforms, uint32_t* used) {
    groupTransformCount->SetCount(groups);
    for (uint32_t g = 0; g < groups; ++g) {
        const uint32_t count = counts ? counts[g] : 1;
        ASSERTMSG(count, "m_groupTransformCount[group]");
        if (!count)
            return false;
        (*groupTransformCount)[g] = count;
    }
    const uint32_t n = std::max(groups, transformCount);
    transforms->SetCount(n);
    uint32_t largest = 0;
    for (uint32_t i = 0; i < n; ++i) {
        (*transforms)[i] = table ? table[i] : 0;
        if ((*transforms)[i] == UINT32_MAX) {
            // The count of transforms used would wrap to 0.
            LogMsg(LOG_SEVERITY_ERROR, "Transform %u is past the transform count.", i);
            return false;
        }
        // The result is one past the highest transform named, not the number of distinct ones: {0,
        // 4, 2} gives 5. A null table is all zeros and gives 1.
        largest = std::max(largest, (*transforms)[i] + 1);
    }
    *used = largest;
    return true;
}

bool GrGeoSizeFits(uint32_t count, uint32_t size) {
    // The product is formed in 64 bits, as 32 would wrap: 65536 elements of 65536 bytes make 2^32,
    // which would become 0 and is refused, while 65535 bytes each still fit.
    if (uint64_t(count) * size <= UINT32_MAX)
        return true;
    LogMsg(LOG_SEVERITY_ERROR, "Geoset buffer of %u elements of %u bytes exceeds 32 bits.", count, size);
    return false;
}

bool GrGeoCheck(const CIGrGeoset* geoset) {
    ASSERT(geoset);
    if (!geoset)
        return false;
    ASSERTMSG(geoset->IdType() == DDI_ID_GEOSET, "ptr->GetType() == DDI_ID_GEOSET");
    return geoset->IdType() == DDI_ID_GEOSET;
}

// Adds up the fields that lie before the group bytes: full position and weights give 12 + 4 = 16,
// compressed position and weights 6 + 4 = 10. GR_FVF_GROUP is not tested, so the caller must know
// that the vertex has group bytes.
uint32_t GrGeoGroupOffset(uint32_t fvf) {
    uint32_t offset = 0;
    if (fvf & GR_FVF_POSITION)
        offset += 12;
    if (fvf & GR_FVF_POSITION_COMPRESSED)
        offset += 6;
    if (fvf & 0x8000000)
        offset += 16;
    if (fvf & GR_FVF_WEIGHTS)
        offset += 4;
    return offset;
}

bool GrGeoBuild(CIGrGeoset* geoset, const GrGeoLayout& layout) {
    ASSERTMSG(!layout.transforms || layout.transformCount, "!transform || transformCount");
    if (layout.transforms && !layout.transformCount)
        return false;
    // Set before the steps below, which size their tables by it; a layout with 0 groups is built
    // as one.
    geoset->m_groupCount = std::max(layout.groupCount, 1u);
    // The order matters, and the first failure ends the chain. Buffers must be taken before
    // Primary() can be used, and found unlocked before their contents are read. A false result
    // undoes nothing: the geoset keeps the references it took and must not be used for queries.
    return GrGeoTakeBuffers(geoset, layout) && GrGeoCheckBuffers(geoset) && GrGeoCheckIndices(geoset) &&
           GrGeoSetGroupCounts(geoset) && GrGeoSetTransforms(geoset, layout);
}
