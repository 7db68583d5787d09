// The cloth's fill: skinning of the locked vertices, the blend of the last
// two steps and the vertex writers.

#include "Engine/Gr/GrClothInt.h"

#include "Engine/Gr/GrClothOutput.h"
#include "Engine/Map/Structure/MeshAccumulate.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <algorithm>
#include <cstring>

namespace {

// Shared by every cloth's fill, grown as needed.
struct GrClothScratch {
    // Grown to the largest level filled so far and not cut back, so Count() may exceed the current
    // level's vertexCount; loops must be bounded by the level, not by the array.
    TFArray<Vec3> positions;
    TFArray<Vec3> normals;
    TFArray<Vec3> tangents;
    TFArray<Vec3> bitangents;
    // One entry per soft lock, in soft lock order, not one per vertex.
    TFArray<Vec3> softSkinned;
};

GrClothScratch& GrClothFillScratch() {
    static GrClothScratch s_scratch;
    return s_scratch;
}

Vec3 GrClothLerp(const Vec3& a, const Vec3& b, float f) {
    return a + (b - a) * f;
}

// The buffers hold what the counts ask, in the cloth's own format.
bool GrClothFillFits(const CIGrCloth& cloth, const GrDynasetFillArgs& args) {
    const GrClothLevel& l = cloth.Level();
    ASSERTMSG(args.indexCount == l.indices.Count(), "indexCount == m_ib[m_lodLevel].Count()");
    ASSERTMSG(args.fvf == cloth.m_fvf, "vertexFvf == m_fvf");
    ASSERTMSG(args.vertexCount == cloth.GetVertexCount(), "vertexCount == GetVertexCount()");
    // Widened before the multiply so that the byte count cannot wrap at 32 bits.
    const uint64_t vertexBytes = uint64_t(cloth.GetVertexCount()) * cloth.m_vertexSize;
    const uint64_t indexBytes = uint64_t(l.indices.Count()) * sizeof(uint16_t);
    // Tested again after the asserts because Fill acts on this result. Counts and format must
    // match exactly, the byte sizes may be larger, and the index buffer may be null only when the
    // level has no indices.
    const bool fits = args.indexCount == l.indices.Count() && args.fvf == cloth.m_fvf &&
                      args.vertexCount == cloth.GetVertexCount() && args.vertices && args.vertexBytes >= vertexBytes &&
                      (!indexBytes || (args.indices && args.indexBytes >= indexBytes));
    ASSERTMSG(fits, "the fill's buffers hold the cloth");
    return fits;
}

// Vertex v uses vertex group v. These vertices are skinned with the palette of this fill instead
// of being blended between steps, so they stay on the skeleton as it is drawn.
void GrClothSkinLockedOutput(const CIGrCloth& cloth, const GrClothPalette& palette, GrClothScratch* out) {
    const bool normals = cloth.m_restNormals.Count() != 0;
    const bool tangents = cloth.m_restTangents.Count() != 0;
    for (uint32_t v = 0; v < cloth.m_numLockedVerts; ++v) {
        const Transform m = GrClothBlendTransform(cloth, v, palette);
        out->positions[v] = MathTransformPoint(m, cloth.m_restPositions[v]);
        if (normals)
            out->normals[v] = MathTransformVector(m, cloth.m_restNormals[v]);
        if (tangents) {
            out->tangents[v] = MathTransformVector(m, cloth.m_restTangents[v]);
            out->bitangents[v] = MathTransformVector(m, cloth.m_restBitangents[v]);
        }
    }
}

// Needs the locked positions already in out, since a weld may copy from one of them.
void GrClothBlendPositions(const CIGrCloth& cloth, const GrClothPalette& palette, float f, GrClothScratch* out) {
    const GrClothLevel& l = cloth.Level();
    Vec3* p = out->positions.Ptr();
    for (uint32_t v = cloth.m_numLockedVerts; v < l.vertexCount; ++v)
        p[v] = GrClothLerp(l.prevPositions[v], l.positions[v], f);
    // Runs after the blend so that A takes B's final position, which for a locked B is the freshly
    // skinned one. Welds go in link order: a B that was the A of an earlier weld passes that
    // result on.
    for (uint32_t i = l.firstWeld; i < l.links.Count(); ++i)
        p[l.links[i].vertIndexA] = p[l.links[i].vertIndexB];
    if (!cloth.m_softLocks.Count())
        return;
    out->softSkinned.SetCount(cloth.m_softLocks.Count());
    GrClothSkinSoftLocks(cloth, palette, out->softSkinned.Ptr());
    for (uint32_t s = 0; s < cloth.m_softLocks.Count(); ++s) {
        const GrClothSoftLock& lock = cloth.m_softLocks[s];
        // A vertex that level 1 drops is skipped. The weight is used directly here, not the pull:
        // 0.25 moves the vertex a quarter of the way to its skinned place.
        if (lock.vertIndex < l.vertexCount)
            p[lock.vertIndex] = GrClothLerp(p[lock.vertIndex], out->softSkinned[s], lock.weight);
    }
}

// From first on: at level 0 the normalised blend, at level 1 the current
// values.
void GrClothBlendDirections(const CIGrCloth& cloth, const TFArray<Vec3>& previous, const TFArray<Vec3>& current,
                            uint32_t first, float f, TFArray<Vec3>* out) {
    const uint32_t count = cloth.Level().vertexCount;
    // Blending shortens unit vectors: halfway between (1,0,0) and (0,1,0) lies (0.5,0.5,0), about
    // 0.71 long, hence the normalising.
    for (uint32_t v = first; v < count; ++v)
        (*out)[v] = cloth.m_lod ? current[v] : MathNormalizeRough(GrClothLerp(previous[v], current[v], f));
}

}  // namespace

Transform GrClothBlendTransform(const CIGrCloth& cloth, uint32_t vertexGroup, const GrClothPalette& palette) {
    Transform sum = {};
    bool any = false;
    const GrClothGroupRun run =
        vertexGroup < cloth.m_vertGroups.Count() ? cloth.m_vertGroups[vertexGroup] : GrClothGroupRun{};
    for (uint32_t i = 0; i < run.count; ++i) {
        const GrClothInfluence& influence = cloth.m_influences[run.first + i];
        // An influence is resolved in two steps, group to table entry to transform, and each index
        // is checked before it is used. A null table comes with a count of 0, so it is not read.
        if (influence.group >= palette.groupCount)
            continue;
        const uint32_t index = palette.groupTable[influence.group];
        if (index >= palette.transformCount)
            continue;
        const Transform& m = palette.transforms[index];
        for (uint32_t r = 0; r < 3; ++r)
            for (uint32_t c = 0; c < 4; ++c)
                sum.m[r][c] += m.m[r][c] * influence.weight;
        any = true;
    }
    // With no usable influence the vertex keeps its rest position; the zero matrix would collapse
    // it to the origin.
    if (!any)
        MathTransformIdentity(&sum);
    return sum;
}

void GrClothSkinSoftLocks(const CIGrCloth& cloth, const GrClothPalette& palette, Vec3* out) {
    for (uint32_t s = 0; s < cloth.m_softLocks.Count(); ++s) {
        const uint32_t vertex = cloth.m_softLocks[s].vertIndex;
        // Soft lock groups follow those of the locked vertices: with 10 locked vertices, soft lock
        // 2 uses group 12.
        out[s] = MathTransformPoint(GrClothBlendTransform(cloth, cloth.m_numLockedVerts + s, palette),
                                    cloth.m_restPositions[vertex]);
    }
}

void CIGrCloth::Fill(const GrDynasetFillArgs& args) {
    // Set before the early returns, so the caller gets the answer even when nothing is written.
    if (args.worldSpace)
        *args.worldSpace = 1;
    if (!GetVertexCount() || !GrClothFillFits(*this, args))
        return;
    const GrClothLevel& l = Level();
    const uint32_t verts = l.vertexCount;
    const CClothOutputInterface* front = GrClothFindOutput(m_uvSetCount, false, HasTangents());
    const CClothOutputInterface* back = GrClothFindOutput(m_uvSetCount, true, HasTangents());
    ASSERTMSG(front && back, "output");
    if (!front || !back)
        return;
    GrClothScratch& out = GrClothFillScratch();
    for (TFArray<Vec3>* a : {&out.positions, &out.normals, &out.tangents, &out.bitangents})
        if (a->Count() < verts)
            a->SetCount(verts);
    const GrClothPalette palette = {args.groupTable, args.groupTable ? m_groupCount : 0, args.transforms,
                                    args.transforms ? args.transformCount : 0};
    // m_timer counts down to the next step: a full 1/30 s left gives 0, the previous state; 1/60 s
    // gives 0.5; none left gives 1, the current state.
    const float f = std::clamp(1 - m_timer / GR_CLOTH_STEP, 0.0f, 1.0f);
    GrClothSkinLockedOutput(*this, palette, &out);
    GrClothBlendPositions(*this, palette, f, &out);
    // Starts after the locked vertices whose normals were skinned. If the cloth was given no
    // locked normals the count is 0, and the locked vertices take the simulated ones too.
    GrClothBlendDirections(*this, m_normalsPrev, m_normals, m_restNormals.Count(), f, &out.normals);
    if (HasTangents()) {
        GrClothBlendDirections(*this, m_tangentsPrev, m_tangents, m_restTangents.Count(), f, &out.tangents);
        GrClothBlendDirections(*this, m_bitangentsPrev, m_bitangents, m_restTangents.Count(), f, &out.bitangents);
    }
    front->Output(args.vertices, out.positions.Ptr(), out.normals.Ptr(), out.tangents.Ptr(), out.bitangents.Ptr(),
                  m_uvs.Ptr(), verts);
    // The back copy follows the front one directly: 100 vertices of 32 bytes put it at byte 3200.
    // It reuses the same arrays, and the level's back triangles already index it.
    if (DoubleSided())
        back->Output(static_cast<uint8_t*>(args.vertices) + size_t(verts) * m_vertexSize, out.positions.Ptr(),
                     out.normals.Ptr(), out.tangents.Ptr(), out.bitangents.Ptr(), m_uvs.Ptr(), verts);
    if (l.indices.Count())
        MemCopy(args.indices, l.indices.Ptr(), l.indices.Count() * sizeof(uint16_t));
}
