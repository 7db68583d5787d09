/*
 * Collects quads that share a render state into a batch and passes batches, geosets and viewport
 * changes to the driver layer. Two states take turns: the current one holds the quads queued so
 * far, while the setters build the next one beside it. The next draw call sends out the old quads
 * and swaps the two, so several setters in a row cost one batch break. Begin empties both states,
 * so it comes before the setters and draws of a pass. Texture regions live apart from this, as a
 * texture and a rectangle looked up by id.
 */
#include "Engine/Gr/GrRender2dInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Dev/GrDdi.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterialInt.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTrans.h"

#include <cstring>

namespace {

}  // namespace

// The first id is 1, so 0 is not handed out before the 32-bit counter wraps.
uint32_t GrRender2dNextId() {
    static uint32_t s_nextId = 0;
    return ++s_nextId;
}

// Built on the first call and kept for the rest of the run, so callers may hold the reference.
const Transform& GrRender2dIdentity() {
    static const Transform identity = [] {
        Transform m;
        MathTransformIdentity(&m);
        return m;
    }();
    return identity;
}

namespace {

// The new material gains its reference before the old one loses its own; otherwise setting the
// same material again could free it in between. Null leaves the state without a material.
void GrRender2dSetMaterial(GrRender2dState* state, CIGrMaterial* material) {
    if (material)
        GrMaterialAddRef(material);
    GrMaterialRelease(state->material);
    state->material = material;
}

// Drops the state's material and everything it queued.
void GrRender2dEmpty(GrRender2dState* state) {
    GrRender2dSetMaterial(state, nullptr);
    state->constants.SetCount(0);
    state->vertices.SetCount(0);
    state->indices.SetCount(0);
    state->rects.SetCount(0);
}

// (x, y, 0, 1) through the first two rows of m.
void GrRender2dTransform2(const Transform& m, float x, float y, float* outX, float* outY) {
    *outX = m.m[0][0] * x + m.m[0][1] * y + m.m[0][3];
    *outY = m.m[1][0] * x + m.m[1][1] * y + m.m[1][3];
}

void GrRender2dSetConstants(const TFArray<GrRender2dConstant>& constants) {
    for (const GrRender2dConstant& constant : constants) {
        float value[4];
        // Copying the bytes gives the call four floats whatever type the constant stores them as.
        std::memcpy(value, constant.value, sizeof(value));
        GrDevSetShaderConstant(constant.id, value);
    }
}

}  // namespace

GrRender2dState::GrRender2dState() {
    constants.SetGrowSize(12);
    vertices.SetGrowSize(5);
    indices.SetGrowSize(128);
    rects.SetGrowSize(16);
}

// Does nothing without a driver layer. The material must not be null, which DrawQueued checks
// before calling. The constants are set first so that the draw finds them in place.
void GrRender2dDrawMesh(CIGrMaterial* material, uint64_t key, const TFArray<GrRender2dConstant>& constants,
                        const Transform& transform, uint32_t fvf, uint32_t vertexCount, const void* vertices,
                        const TFArray<uint16_t>& indices) {
    IGrDdi* ddi = DdiGet();
    if (!ddi)
        return;
    GrRender2dSetConstants(constants);
    GrMaterialDrawInfo info;
    GrMaterialGetDrawInfo(material, &info);
    ddi->DrawUi(info.shaderId, key, material->Collage(), transform, fvf, vertexCount, vertices, indices.Count(),
                indices.Ptr(), info.materialFlags);
}

// Gets a material with the same shader, flags and sort order but other textures. The result
// carries a reference for the caller, who must release it; the material passed in keeps its own.
CIGrMaterial* GrRender2dRetexture(CIGrMaterial* material, uint32_t count, CIGrTexture* const* textures) {
    CIGrMaterial* result =
        GrMaterialGet(GrCollageGet(count, textures), material->Shader(), material->Flags(), material->SortOrder());
    GrMaterialAddRef(result);
    return result;
}

IGrRender2d* GrRender2dCreate() {
    auto* renderer = new CGrRender2d;
    // This reference belongs to the caller, who gives it back with Release.
    renderer->AddRef();
    return renderer;
}

CGrRender2d::CGrRender2d()
    : m_textSpare(MEM_ARENA_DEFAULT, GR_RENDER2D_MEM_CATEGORY),
      m_regionSpare(MEM_ARENA_DEFAULT, GR_RENDER2D_MEM_CATEGORY) {
    m_texts.Init();
    m_regions.Init();
    MathTransformIdentity(&m_transform);
    MathTransformIdentity(&m_transform2);
    m_viewportStack.SetGrowSize(16);
}

CGrRender2d::~CGrRender2d() {
    // Freeing an entry takes it off its list, so Head moves on until the list is empty.
    while (GrRender2dText* entry = m_texts.Head())
        FreeText(entry);
    while (GrRender2dRegion* entry = m_regions.Head())
        FreeRegion(entry);
    // Quads still queued are dropped without being drawn; emptying the states gives back their
    // material references.
    GrRender2dEmpty(&m_states[0]);
    GrRender2dEmpty(&m_states[1]);
}

// Memory from MemAlloc has to go back through MemFree, so the two operators must be changed
// together.
void* CGrRender2d::operator new(size_t bytes) {
    return MemAlloc(MEM_ARENA_DEFAULT, unsigned(bytes), 0, false, __FILE__, __LINE__, GR_RENDER2D_MEM_CATEGORY, 0);
}

void CGrRender2d::operator delete(void* object) {
    MemFree(object);
}

void CGrRender2d::Release() {
    ASSERTMSG(m_refCount, "m_refCount.count");
    // A count already at 0 is left alone, so it cannot wrap around and the object is not deleted
    // again.
    if (m_refCount && !--m_refCount)
        delete this;
}

// Starts a pass with the given matrices, or with the device's own. Quads left in either state are
// dropped, not drawn, and the flag is cleared so that the next draw does not swap in an emptied
// state.
void CGrRender2d::Begin(const Matrix* view, const Matrix* projection) {
    ASSERTMSG((view == nullptr) == (projection == nullptr), "(view == NULL) == (projection == NULL)");
    GrRender2dEmpty(&m_states[0]);
    GrRender2dEmpty(&m_states[1]);
    m_stateFlush = false;
    GrDevFlush();
    // Declared outside the branch because view and projection may point at them until
    // SetUiTransform has been called.
    Matrix defaultView;
    Matrix defaultProjection;
    // If either matrix is missing, both come from the device, so a given one is not mixed with a
    // default.
    if (!view || !projection) {
        GrTransGetDeviceMatrices(&defaultView, &defaultProjection);
        view = &defaultView;
        projection = &defaultProjection;
    }
    if (IGrDdi* ddi = DdiGet())
        ddi->SetUiTransform(*view, *projection);
}

// Returns the state being built. The first change after a swap starts from a copy of the current
// settings, so a setter replaces only its own part; the queued vertices and indices are not
// copied, as they belong to the old state. A setter must then set m_stateFlush: without it the
// next call copies afresh and the change is lost.
GrRender2dState& CGrRender2d::Pending() {
    GrRender2dState& pending = m_states[m_stateIndex ^ 1];
    if (m_stateFlush)
        return pending;
    const GrRender2dState& current = Current();
    GrRender2dEmpty(&pending);
    GrRender2dSetMaterial(&pending, current.material);
    pending.key = current.key;
    pending.constants.Set(current.constants.Ptr(), current.constants.Count());
    pending.rects.Set(current.rects.Ptr(), current.rects.Count());
    return pending;
}

void CGrRender2d::ApplyPending() {
    if (!m_stateFlush)
        return;
    // The queued quads were made under the old settings, so they are drawn before the index flips.
    // The state just drawn is left empty and becomes the one to build next.
    DrawState(Current());
    m_stateFlush = false;
    m_stateIndex ^= 1;
}

// Sends the queued quads and keeps the settings, so more quads can follow under the same state;
// DrawState drops the settings as well. The identity is passed because DrawQuad has already
// transformed the corners. The queue is emptied even when there is no material to draw it with.
void CGrRender2d::DrawQueued(GrRender2dState& state) {
    if (state.material && state.vertices.Count())
        GrRender2dDrawMesh(state.material, state.key, state.constants, GrRender2dIdentity(), GR_RENDER2D_QUAD_FVF,
                           state.vertices.Count(), state.vertices.Ptr(), state.indices);
    state.vertices.SetCount(0);
    state.indices.SetCount(0);
}

void CGrRender2d::DrawState(GrRender2dState& state) {
    DrawQueued(state);
    GrRender2dEmpty(&state);
}

void CGrRender2d::DrawQuad(float x0, float y0, float x1, float y1, const Transform& position, uint32_t texCoordCount,
                           const Transform* texCoordTransforms) {
    ASSERTMSG(texCoordCount <= GR_RENDER2D_TEX_COORDS, "texCoordCount <= Vertex::TexCoords");
    if (texCoordCount > GR_RENDER2D_TEX_COORDS)
        texCoordCount = GR_RENDER2D_TEX_COORDS;
    ApplyPending();
    GrRender2dState& state = Current();
    float px[2];
    float py[2];
    // Only two opposite corners are transformed. The other two reuse their x and y values, so the
    // quad comes out aligned to the axes.
    GrRender2dTransform2(position, x0, y0, &px[0], &py[0]);
    GrRender2dTransform2(position, x1, y1, &px[1], &py[1]);
    // Corners (x0, y0), (x0, y1), (x1, y0), (x1, y1).
    GrRender2dVertex quad[4];
    // The high bit of v picks the x and the low bit the y: corner 2 is px[1], py[0].
    for (uint32_t v = 0; v < 4; ++v)
        quad[v] = {px[v >> 1], py[v & 1], 0.0f, {}};
    for (uint32_t i = 0; i < GR_RENDER2D_TEX_COORDS; ++i) {
        // A texture coordinate set without a rectangle spans the whole texture, so every set of
        // the vertex is filled, even those beyond texCoordCount.
        const GrRender2dRect rect = i < state.rects.Count() ? state.rects[i] : GrRender2dRect{0.0f, 0.0f, 1.0f, 1.0f};
        const float u[2] = {rect.u0, rect.u1};
        // The order is swapped: y0 takes v1 and y1 takes v0, so with the default rectangle corner
        // (x0, y0) gets (0, 1).
        const float t[2] = {rect.v1, rect.v0};
        for (uint32_t v = 0; v < 4; ++v) {
            float* tex = quad[v].tex[i];
            tex[0] = u[v >> 1];
            tex[1] = t[v & 1];
            // The inputs are passed by value, so writing the result over them is fine.
            if (i < texCoordCount)
                GrRender2dTransform2(texCoordTransforms[i], tex[0], tex[1], &tex[0], &tex[1]);
        }
    }
    // Must be read before the vertices are added, as it is the index of the first new one. A
    // second quad has base 4 and the indices 4, 5, 6 and 6, 5, 7, two triangles sharing the edge
    // from 5 to 6.
    const uint16_t base = uint16_t(state.vertices.Count());
    state.vertices.Add(quad, 4);
    const uint16_t indices[6] = {base, uint16_t(base + 1), uint16_t(base + 2),
                                 uint16_t(base + 2), uint16_t(base + 1), uint16_t(base + 3)};
    state.indices.Add(indices, 6);
}

// Goes straight to the driver layer instead of into the batch. ApplyPending comes first so that
// the draw uses the latest material, key and constants.
void CGrRender2d::DrawGeoset(CIGrGeoset* geoset) {
    ApplyPending();
    GrRender2dState& state = Current();
    IGrDdi* ddi = DdiGet();
    if (!state.material || !geoset || !ddi)
        return;
    GrRender2dSetConstants(state.constants);
    GrMaterialDrawInfo info;
    GrMaterialGetDrawInfo(state.material, &info);
    int32_t geosetId = DDI_INVALID_ID;
    int32_t vertexDataId = DDI_INVALID_ID;
    GrGeoGetIds(geoset, &geosetId, &vertexDataId);
    const GrUiDrawArgs args = {info.shaderFlags};
    ddi->DrawUiBuffered(info.shaderId, state.key, args, state.material->Collage(),
                        m_geosetTransform ? *m_geosetTransform : GrRender2dIdentity(), vertexDataId, geosetId,
                        info.materialFlags);
}

void CGrRender2d::PushViewport() {
    Flush();
    // Without a driver layer the full rectangle is pushed, so each push still has an entry for its
    // pop.
    GrRender2dRect viewport = {0.0f, 0.0f, 1.0f, 1.0f};
    if (IGrDdi* ddi = DdiGet())
        ddi->GetViewport(&viewport.u0);
    m_viewportStack.Push(viewport);
}

void CGrRender2d::PopViewport() {
    Flush();
    ASSERTMSG(m_viewportStack.Count(), "m_viewportStack.Count()");
    if (!m_viewportStack.Count())
        return;
    // Copied before the stack shrinks, since the entry is gone from it afterwards.
    const GrRender2dRect viewport = m_viewportStack[m_viewportStack.Count() - 1];
    m_viewportStack.SetCount(m_viewportStack.Count() - 1);
    SetViewport(&viewport.u0);
}

void CGrRender2d::SetViewport(const float viewport[4]) {
    Flush();
    if (IGrDdi* ddi = DdiGet())
        ddi->SetViewportNow(viewport);
}

void CGrRender2d::SetConstants(uint32_t count, const GrRender2dConstant* constants) {
    const GrRender2dState& current = Current();
    // The count is tested first so that memcmp is not called for an empty set, where constants may
    // be null.
    if (count == current.constants.Count() &&
        (!count || !std::memcmp(constants, current.constants.Ptr(), count * sizeof(GrRender2dConstant))))
        return;
    // The new constants replace the whole set; they are not merged by id.
    Pending().constants.Set(constants, count);
    m_stateFlush = true;
}

void CGrRender2d::SetMaterial(CIGrMaterial* material, uint32_t keyLow, uint32_t keyHigh) {
    // Widened before the shift, which would be undefined on 32 bits. High 1 and low 2 give
    // 0x100000002.
    const uint64_t key = uint64_t(keyHigh) << 32 | keyLow;
    if (material == Current().material && key == Current().key)
        return;
    GrRender2dState& pending = Pending();
    GrRender2dSetMaterial(&pending, material);
    pending.key = key;
    m_stateFlush = true;
}

// Swaps the textures of the latest material set, even if nothing has been drawn with it yet. With
// null rects the rectangles already in the state stay in use.
void CGrRender2d::SetTextures(uint32_t count, CIGrTexture* const* textures, const GrRender2dRect* rects) {
    GrRender2dState& pending = Pending();
    ASSERTMSG(pending.material, "m_states[m_stateIndex].material");
    if (!pending.material)
        return;  // no shader to give the textures to
    if (rects)
        pending.rects.Set(rects, count);
    CIGrMaterial* material = GrRender2dRetexture(pending.material, count, textures);
    GrRender2dSetMaterial(&pending, material);
    // The state took its own reference, so the one that came with GrRender2dRetexture is given
    // back here.
    GrMaterialRelease(material);
    m_stateFlush = true;
}

// Looks up each region before touching the state, so an unknown id leaves textures and rectangles
// as they were. Too many regions are refused as a whole, whereas DrawQuad cuts its count down.
void CGrRender2d::SetTextureRegions(uint32_t count, const uint32_t* regionIds) {
    ASSERTMSG(count <= GR_RENDER2D_TEX_COORDS, "state.rects.Count() <= Vertex::TexCoords");
    if (count > GR_RENDER2D_TEX_COORDS)
        return;
    CIGrTexture* textures[GR_RENDER2D_TEX_COORDS];
    GrRender2dRect rects[GR_RENDER2D_TEX_COORDS];
    for (uint32_t i = 0; i < count; ++i) {
        const GrRender2dRegion* entry = m_regions.Find(THashKeyVal<uint32_t>(regionIds[i]));
        ASSERTMSG(entry != nullptr, "entry != NULL");
        if (!entry)
            return;
        textures[i] = entry->texture;
        rects[i] = entry->rect;
    }
    SetTextures(count, textures, rects);
}

void CGrRender2d::SetTransform(const Transform& transform) {
    // Copied into a member, so the caller's transform need not outlive the call. Only DrawGeoset
    // uses it; quads bring their own position transform, so no batch has to be broken here.
    m_transform = transform;
    m_geosetTransform = &m_transform;
}

// Returns the mode it stores, 2 with the flag and 0 without.
uint32_t CGrRender2d::SetTransform2(const Transform& transform, bool flag) {
    m_transform2 = transform;
    m_transform2Mode = flag ? 2 : 0;
    return m_transform2Mode;
}

uint32_t CGrRender2d::CreateTextureRegion(CIGrTexture* texture, const GrRender2dRect& rect) {
    auto* entry = new (m_regionSpare.Alloc(sizeof(GrRender2dRegion), __FILE__)) GrRender2dRegion;
    // The key has to be in place before the entry is added, as lookups go by it.
    entry->SetKey(GrRender2dNextId());
    // The region holds its own reference until FreeRegion, so the caller may release the texture
    // after this.
    GrTextureAddRef(texture);
    entry->texture = texture;
    entry->rect = rect;
    m_regions.Add(entry);
    return entry->GetKey();
}

// An id that is unknown or already destroyed is ignored.
void CGrRender2d::DestroyTextureRegion(uint32_t regionId) {
    if (GrRender2dRegion* entry = m_regions.Find(THashKeyVal<uint32_t>(regionId)))
        FreeRegion(entry);
}

// The entry leaves the table first, so no lookup can reach it once it is destroyed. It was built
// by placement new in memory from the spare pool, hence the explicit destructor call and the
// return to that pool instead of a delete.
void CGrRender2d::FreeRegion(GrRender2dRegion* entry) {
    m_regions.Remove(entry);
    GrTextureRelease(entry->texture);
    entry->~GrRender2dRegion();
    m_regionSpare.Free(entry);
}
