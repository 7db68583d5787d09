// The passes' drawing resources: the 2D renderer, the quad and grid
// meshes and the cache of pass materials, and the drawing procedure.

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrRender2d.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/PostProc/PostProcManager.h"
#include "Engine/PostProc/PostProcPacks.h"
#include "Engine/PostProc/PostProcSurfaces.h"

#include <cstring>

namespace {

// Draws post-process passes one at a time through PostProcDrawPass, which sets the viewport, binds
// the destination, finds or makes the material, and draws a quad or a grid with the 2D renderer.
// The state all hangs on s_pass: the renderer, the two meshes and the rows of cached materials,
// each made at first need. PostProcClearMaterialCache drops the materials, their texture
// references and the meshes, while the renderer has its own release. A pass drawn after either
// release makes again what it needs.
enum : uint32_t { POST_GRID_SIDE = 40 };
// The flags every pass material is made with.
constexpr uint32_t kPostMaterialFlags = 0x5E000;

// The pack's data address, the mesh and the texture addresses form the key. The entry holds a
// reference on each texture it names, so that address cannot pass to a new texture while the entry
// can still match.
struct PostProcCacheEntry {
    const void* packData;
    uint32_t mesh;
    CIGrMaterial* material;
    CIGrTexture* textures[POST_PASS_TEXTURES];
};

struct PostProcPassResources {
    IGrRender2d* render2d = nullptr;
    CIGrGeoset* quad = nullptr;
    CIGrGeoset* grid = nullptr;
    TFArray<PostProcCacheEntry> rows[POST_CACHE_ROWS];
};

PostProcPassResources s_pass;

// The unit square at z 0, to fit the 0 to 1 projection. Both triangles wind the same way and share
// the edge from vertex 1 to 2.
CIGrGeoset* PostProcMakeQuad() {
    const float vertices[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    const uint16_t indices[] = {0, 1, 2, 2, 1, 3};
    return GrGeoCreate(4, GR_FVF_POSITION, vertices, 6, indices, POST_PROC_MEM_CATEGORY, MEM_ARENA_DEFAULT);
}

// 40 x 40 vertices and 39 x 39 cells, so 1600 vertices and 9126 indices. The highest index is
// 1599, which fits 16 bits; a larger side must keep side x side within 65536.
CIGrGeoset* PostProcMakeGrid() {
    constexpr uint32_t side = POST_GRID_SIDE;
    constexpr uint32_t indexCount = (side - 1) * (side - 1) * 6;
    CGrGeosetVertexBuffer* vb =
        GrGeoVertexBufferCreate(side * side, GR_FVF_POSITION, nullptr, POST_PROC_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    CGrGeosetIndexBuffer* ib = GrGeoIndexBufferCreate(indexCount, nullptr, POST_PROC_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    // Either buffer can fail alone, so the one that was made is given back.
    if (!vb || !ib) {
        if (vb)
            vb->DecRef();
        if (ib)
            ib->DecRef();
        return nullptr;
    }
    auto* position = static_cast<float*>(GrGeoVertexBufferLock(vb));
    for (uint32_t row = 0; row < side; ++row)
        for (uint32_t column = 0; column < side; ++column) {
            *position++ = float(column) / float(side - 1);
            *position++ = float(row) / float(side - 1);
            *position++ = 0.0f;
        }
    GrGeoVertexBufferUnlock(vb);
    uint16_t* index = GrGeoIndexBufferLock(ib);
    for (uint32_t row = 0; row + 1 < side; ++row)
        for (uint32_t column = 0; column + 1 < side; ++column) {
            // The cell's first corner; the next row starts 40 further on. Cell (0, 0) gives 0, 1,
            // 40 and 40, 1, 41, and the last cell starts at 1558 and ends at 1599.
            const auto b = uint16_t(side * row + column);
            const uint16_t cell[] = {b, uint16_t(b + 1), uint16_t(b + side),
                                     uint16_t(b + side), uint16_t(b + 1), uint16_t(b + side + 1)};
            memcpy(index, cell, sizeof(cell));
            index += 6;
        }
    GrGeoIndexBufferUnlock(ib);
    CGrGeosetVertexBuffer* const buffers[1] = {vb};
    CIGrGeoset* grid = GrGeoCreateFromBuffers(1, buffers, ib, MEM_ARENA_DEFAULT);
    vb->DecRef();
    ib->DecRef();
    return grid;
}

// Clears the caller's pointer too, so a second release does nothing and PostProcMeshesCreate sees
// that the mesh is gone.
void PostProcReleaseGeoset(CIGrGeoset*& geoset) {
    if (geoset) {
        GrGeoRelease(geoset);
        geoset = nullptr;
    }
}

bool PostProcEntryMatches(const PostProcCacheEntry& entry, const void* packData, const PostProcPass& pass) {
    if (entry.packData != packData || entry.mesh != pass.mesh)
        return false;
    // Slots past the pass's count must be null in the entry, so a pass with one texture does not
    // match an entry that has the same first texture and a second one.
    for (uint32_t i = 0; i < POST_PASS_TEXTURES; ++i)
        if (entry.textures[i] != (i < pass.textureCount ? pass.textures[i] : nullptr))
            return false;
    return true;
}

}  // namespace

// ---- 2D renderer ----

IGrRender2d* PostProcRender2d() {
    if (!s_pass.render2d)
        s_pass.render2d = GrRender2dCreate();
    return s_pass.render2d;
}

void PostProcRender2dRelease() {
    if (s_pass.render2d) {
        s_pass.render2d->Release();
        s_pass.render2d = nullptr;
    }
}

void PostProcRender2dSetPassProjection() {
    for (uint32_t transform : {GR_TRANSFORM_VIEW, GR_TRANSFORM_PROJECTION}) {
        GrTransPush(transform);
        GrTransLoadIdentity(transform);
    }
    // The eye is 1 in front of the meshes' plane, between the near and far distances, and the
    // projection spans their 0 to 1 range.
    GrTransLookAt(GR_TRANSFORM_VIEW, {0, 0, -1}, {0, 0, 0}, {0, 1, 0});
    GrTransOrtho(GR_TRANSFORM_PROJECTION, {0, 0, 1, 1}, 0.09765625f, 100.0f);
    // Begin has to run while the pass matrices are on top of the stacks; the pops then give the
    // caller's back.
    PostProcRender2d()->Begin(nullptr, nullptr);
    GrTransPop(GR_TRANSFORM_VIEW, 1);
    GrTransPop(GR_TRANSFORM_PROJECTION, 1);
}

void PostProcRender2dSetViewportFor(uint32_t slot) {
    float rect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    if (slot == POST_SURFACE_BACK_BUFFER || slot == POST_SURFACE_COUNT)
        PostProcLetterbox(rect);
    PostProcRender2d()->SetViewport(rect);
}

// ---- Meshes ----

void PostProcMeshesCreate() {
    // Each mesh is tested by itself, so one that failed is tried again at the next pass and the
    // other is kept.
    if (!s_pass.quad)
        s_pass.quad = PostProcMakeQuad();
    if (!s_pass.grid)
        s_pass.grid = PostProcMakeGrid();
}

void PostProcMeshesRelease() {
    PostProcReleaseGeoset(s_pass.quad);
    PostProcReleaseGeoset(s_pass.grid);
}

// ---- Material cache ----

CIGrMaterial* PostProcCacheGetMaterial(const PostProcPass& pass) {
    ASSERTMSG(pass.textureCount <= POST_PASS_TEXTURES, "texCount <= arrsize(model.texture)");
    ASSERT(pass.row < POST_CACHE_ROWS);
    // Tested again after the asserts, so a bad pass gets null instead of an index past the arrays
    // even where asserts do not stop.
    if (pass.textureCount > POST_PASS_TEXTURES || pass.row >= POST_CACHE_ROWS)
        return nullptr;
    const GrMaterialPackBytes pack = PostProcGetPack(pass.pack);
    TFArray<PostProcCacheEntry>& row = s_pass.rows[pass.row];
    for (const PostProcCacheEntry& entry : row)
        if (PostProcEntryMatches(entry, pack.data, pass))
            return entry.material;
    CIGrMaterial* material =
        pack.data ? GrMaterialCreateFromData(pack.bytes, pack.data, pass.textureCount, pass.textures,
                                             kPostMaterialFlags, 0)
                  : nullptr;
    // A failure is not stored, so the next draw of the pass tries again.
    if (!material)
        return nullptr;
    PostProcCacheEntry entry = {pack.data, pass.mesh, material, {}};
    for (uint32_t i = 0; i < pass.textureCount; ++i) {
        entry.textures[i] = pass.textures[i];
        if (entry.textures[i])
            GrTextureAddRef(entry.textures[i]);
    }
    row.Add(entry);
    return material;
}

uint32_t PostProcCacheCountMaterials() {
    uint32_t count = 0;
    for (const TFArray<PostProcCacheEntry>& row : s_pass.rows)
        count += row.Count();
    return count;
}

void PostProcClearMaterialCache() {
    PostProcMeshesRelease();
    for (TFArray<PostProcCacheEntry>& row : s_pass.rows) {
        for (PostProcCacheEntry& entry : row) {
            for (CIGrTexture* texture : entry.textures)
                if (texture)
                    GrTextureRelease(texture);
            GrMaterialRelease(entry.material);
        }
        // The entries now name released objects, so they must go before the next lookup. Material
        // pointers handed out earlier must not be used after this either.
        row.SetCount(0);
    }
}

// ---- Drawing a pass ----

void PostProcDrawPass(const PostProcPass& pass) {
    PostProcRender2dSetViewportFor(pass.destination);
    PostProcBindForPass(pass.destination);
    CIGrMaterial* material = PostProcCacheGetMaterial(pass);
    PostProcMeshesCreate();
    GrDevFlush();
    ASSERTMSG(material != nullptr, "material != NULL");
    CIGrGeoset* mesh = pass.mesh != POST_MESH_QUAD ? s_pass.grid : s_pass.quad;
    if (material && mesh) {
        IGrRender2d* render2d = PostProcRender2d();
        // The keys are not part of the cache key: passes that differ only in them share one
        // material.
        render2d->SetMaterial(material, pass.keyLow, pass.keyHigh);
        render2d->DrawGeoset(mesh);
        render2d->Flush();
    }
    GrDevFlush();
}
