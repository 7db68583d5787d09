// The models frames draw: pooled quads over one shared unit quad, plain
// quads, nine-grids and images, and the cache of art textures by name.

#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTrans.h"

#include <cmath>
#include <string>
#include <unordered_map>

namespace {

constexpr uint32_t OWNER_TAG = 'f' << 24 | 'r' << 16 | 'm' << 8 | 'e';
constexpr uint32_t FRAME_MODEL_GROUP = 9;
constexpr uint32_t FVF_UNIT_QUAD = 0xF01;  // position, four coordinate sets
constexpr uint32_t FVF_FLAT = 0x101;       // position, one coordinate set
// Corners are numbered (x0, y0), (x1, y0), (x0, y1), (x1, y1); the two triangles share the edge
// from 1 to 2.
constexpr uint16_t QUAD_INDICES[6] = {0, 2, 1, 1, 2, 3};

// Must stay five packed floats: FVF_FLAT describes this layout, and the nine-grid casts its float
// array to it.
struct FlatVertex {
    float x, y, z, u, v;
};

// Idle quads ready for reuse. The pool holds their references until they are taken again or
// shutdown releases them.
std::vector<CIGrModel*> s_pool;
CIGrGeoset* s_unitQuad;
// Keys in lower case: names compare without case.
std::unordered_map<std::u16string, CIGrTexture*> s_textures;

// Built on first use and kept until FrameQuadPoolShutdown. A failed creation leaves null, so the
// next call tries again.
CIGrGeoset* UnitQuad() {
    if (s_unitQuad)
        return s_unitQuad;
    struct Vertex {
        float x, y, z;
        float uv[FRAME_CONTENT_MAX_TEXTURE_COORDINATES][2];
    };
    // Each row is x, y, u, v. The corner at y = 0 has v = 1, so v runs against y.
    const float corners[4][4] = {{0, 0, 0, 1}, {1, 0, 1, 1}, {0, 1, 0, 0}, {1, 1, 1, 0}};
    Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        vertices[i] = {corners[i][0], corners[i][1], 0, {}};
        // All four sets start out the same; the texture transforms of each model make them differ.
        for (auto& uv : vertices[i].uv)
            uv[0] = corners[i][2], uv[1] = corners[i][3];
    }
    s_unitQuad = GrGeoCreateMulti(1, &FVF_UNIT_QUAD, 4, FVF_UNIT_QUAD, vertices, 6, QUAD_INDICES,
                                  FRAME_CONTENT_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    return s_unitQuad;
}

// ARGB to the renderer's R, G, B, A bytes.
uint32_t ToRgbaBytes(uint32_t argb) {
    const uint32_t a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    // Red ends up in the lowest byte: 0x80FF4020 becomes 0x802040FF.
    return r | g << 8 | b << 16 | a << 24;
}

// Needed once per model; a quad from the pool keeps its tag and group.
void TagFrameModel(CIGrModel* model) {
    GrModelSetOwnerTag(model, OWNER_TAG, GR_MODEL_DEBUG_TOKEN_FOURCC);
    GrModelSetGroup(model, FRAME_MODEL_GROUP);
}

// For models whose vertices already hold their final coordinates, unlike the unit quad, which
// PlaceQuad stretches.
void SetIdentityWorld(CIGrModel* model) {
    GrTransLoadIdentity(GR_TRANSFORM_WORLD);
    GrModelSetTransform(model, 0);
}

// One model over its own geoset of flat vertices; null when none is made.
CIGrModel* MakeFlatModel(const FlatVertex* vertices, uint32_t vertexCount, const uint16_t* indices,
                         uint32_t indexCount, CIGrMaterial* material) {
    CIGrGeoset* geoset = GrGeoCreateMulti(1, &FVF_FLAT, vertexCount, FVF_FLAT, vertices, indexCount, indices,
                                          FRAME_CONTENT_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    CIGrGeometry* geometry = geoset;
    CIGrModel* model = nullptr;
    if (geoset) {
        model = GrModelCreate(1, &geometry, &material, 0, nullptr, nullptr);
        // Gives up the local reference once the model has been created, and also when that failed.
        GrGeoRelease(geoset);
    }
    // Covers a failed geoset as well as a failed model, since both leave null here.
    ASSERTMSG(model, "model");
    if (!model)
        return nullptr;
    TagFrameModel(model);
    SetIdentityWorld(model);
    return model;
}

CIGrModel* TakePooledQuad(CIGrMaterial* material) {
    if (!s_pool.empty()) {
        CIGrModel* model = s_pool.back();
        s_pool.pop_back();
        // Only the material is exchanged here. The quad still carries values from its last use,
        // and MakePooledQuad sets colour, texture transforms, placement and insets again.
        GrModelSetMaterial(model, material);
        return model;
    }
    CIGrGeometry* geometry = UnitQuad();
    CIGrModel* model = geometry ? GrModelCreate(1, &geometry, &material, 0, nullptr, nullptr) : nullptr;
    ASSERTMSG(model, "model");
    if (model)
        TagFrameModel(model);
    return model;
}

// Texture transform i: the slot's matrix after the half-texel offset of its
// art, rows 0 and 1.
void TextureRows(const FrameContentParams& params, uint32_t i, float rows[8]) {
    Vec2 dims = params.m_textureArtworkDims[i];
    // A slot without dimensions of its own uses those of the material.
    if (!dims.x && !dims.y)
        dims = params.artworkDims;
    // Unset (infinite) or zero dimensions give no offset, which also avoids dividing by zero.
    const float hx = std::isfinite(dims.x) && dims.x ? 0.5f / dims.x : 0;
    const float hy = std::isfinite(dims.y) && dims.y ? 0.5f / dims.y : 0;
    const float* s = params.m_textureTransforms[i];
    for (int row = 0; row < 2; ++row) {
        const float* r = s + 4 * row;
        rows[4 * row + 0] = r[0];
        rows[4 * row + 1] = r[1];
        rows[4 * row + 2] = r[2];
        // The half texel is added before the matrix, so it is scaled along with the coordinates.
        // With a scale of 0.5, an offset of 0.25 and art 64 wide: 0.5 * 0.0078125 + 0.25 =
        // 0.25390625.
        rows[4 * row + 3] = r[0] * hx + r[1] * hy + r[3];
    }
}

void PlaceQuad(CIGrModel* model, const FrameRect& r, Vec2 pivot, float rotation) {
    GrTransLoadIdentity(GR_TRANSFORM_WORLD);
    if (rotation != 0) {
        // The pivot is relative to the rect's corner, so the corner is added to get the point to
        // turn about.
        const Vec3 at{r.x0 + pivot.x, r.y0 + pivot.y, 0};
        GrTransTranslate(GR_TRANSFORM_WORLD, at);
        GrTransRotate(GR_TRANSFORM_WORLD, {0, 0, -1}, rotation);
        // The order matters: the rotation stands between the move to the pivot and the move back,
        // so the pivot itself stays in place.
        GrTransTranslate(GR_TRANSFORM_WORLD, -at);
    }
    // Stretches the unit quad over r: for (10, 20, 110, 70) the scale is 100 x 50 and the offset
    // (10, 20).
    GrTransScaleTranslate(GR_TRANSFORM_WORLD, {r.x1 - r.x0, r.y1 - r.y0, 1}, {r.x0, r.y0, 0});
    GrModelSetTransform(model, 0);
}

CIGrModel* MakePooledQuad(const FrameContentParams& params, const FrameRect& r, Vec2 pivot) {
    CIGrModel* model = TakePooledQuad(params.material);
    if (!model)
        return nullptr;
    // The alpha set here is unscaled; FrameLayerAdd replaces it with the scaled one unless the
    // frame handles opacity itself.
    GrModelSetColor(model, ToRgbaBytes(params.color));
    // Each of the slots is written, even when it holds the identity, because a reused quad may
    // carry other transforms.
    for (uint32_t i = 0; i < FRAME_CONTENT_MAX_TEXTURE_COORDINATES; ++i) {
        float rows[8];
        TextureRows(params, i, rows);
        GrModelSetTextureTransform(model, i, rows);
    }
    PlaceQuad(model, r, pivot, params.rotation);
    GrModelSetConstant(model, FRAME_CONTENT_INSET_CONSTANT,
                       {{params.insets[0], params.insets[1], params.insets[2], params.insets[3]}});
    return model;
}

bool IsEmpty(const FrameRect& r) {
    // Reversed rects count as empty too.
    return r.x0 >= r.x1 || r.y0 >= r.y1;
}

// Shared entry check of the content functions: null for a zero id, a layer out of range or an id
// that FrameLookup does not find. The last case raises no assertion here.
CFrame* ContentFrame(uint32_t frameId, uint32_t layer) {
    ASSERTMSG(frameId, "frameId");
    ASSERTMSG(layer < FRAME_CONTENT_LAYERS, "layer < FRAME_CONTENT_LAYERS");
    return frameId && layer < FRAME_CONTENT_LAYERS ? FrameLookup(frameId) : nullptr;
}

void AddModel(CFrame* frame, CIGrModel* model, uint32_t kind, uint8_t alpha, uint32_t layer) {
    // Lets callers pass on a failed creation unchecked. A model that is added belongs to the layer
    // from then on.
    if (model)
        FrameLayerAdd(frame, 1, &model, kind, alpha, layer);
}

bool IsPow2(float v) {
    const uint32_t n = uint32_t(v);
    // A power of two has a single bit set: 32 & 31 is 0, while 48 & 47 is 32. The comparison with
    // n refuses fractions such as 2.5.
    return v >= 1 && float(n) == v && !(n & (n - 1));
}

// The returned texture is borrowed: the map keeps the reference until shutdown, so callers must
// not release it.
CIGrTexture* ArtTexture(const char16_t* name) {
    std::u16string key(name);
    for (char16_t& c : key)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    auto found = s_textures.find(key);
    if (found != s_textures.end())
        return found->second;
    // The file is opened under the name as given, not under the folded key. A failure is not
    // stored, so a later call tries again.
    CIGrTexture* texture = GrTextureCreateFromFile(name, FRAME_ART_TEXTURE_FLAGS, FRAME_ART_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    if (texture)
        s_textures.emplace(std::move(key), texture);
    return texture;
}

// The two splits of one axis, and whether they crossed.
bool Splits(float v0, float v1, float margin, float* a, float* b) {
    // Makes the margins point inwards for a mirrored axis too, where v0 is greater than v1.
    const float sign = v0 > v1 ? -1.0f : 1.0f;
    *a = v0 + sign * margin;
    *b = v1 - sign * margin;
    // Splits that just touch are not crossed. From 0 to 120 with a margin of 21.33 they are 21.33
    // and 98.67; from 0 to 20 they pass each other and both become 10.
    if ((*a - *b) * sign <= 0)
        return false;
    *a = *b = v0 + (v1 - v0) * 0.5f;
    return true;
}

// Coordinates at the four lines of one axis: low to high for u, from the
// top (1 - n) down for v.
void GridCoords(float art, bool crossed, float extent, bool flip, float out[4]) {
    // Half a texel, which keeps the outer coordinates off the very edge of the art.
    const float m = 0.5f / art;
    out[0] = m;
    out[1] = m + (1 - 2 * m) / 3;
    out[2] = m + 2 * (1 - 2 * m) / 3;
    out[3] = 1 - m;
    // On a crossed axis the corners are cut short, not squeezed: an extent of 20 on art 64 wide
    // shows 10 texels from each end, at 10/64 and 54/64.
    if (crossed) {
        const float d = std::fabs(extent) / 2;
        out[1] = d / art;
        out[2] = 1 - d / art;
    }
    for (int i = 0; flip && i < 4; ++i)
        out[i] = 1 - out[i];
}

}  // namespace

// The caller provides room for 80 floats and 54 indices. The art dimensions must not be zero,
// because GridCoords divides by them.
void FrameNineGridVertices(const FrameRect& r, Vec2 artDims, float* vertices, uint16_t* indices) {
    float xs[4] = {r.x0, 0, 0, r.x1}, ys[4] = {r.y0, 0, 0, r.y1}, us[4], vs[4];
    // The margin is a third of the art in the rect's own units, so corners keep their size however
    // far the rect is stretched.
    const bool crossX = Splits(r.x0, r.x1, artDims.x / 3, &xs[1], &xs[2]);
    const bool crossY = Splits(r.y0, r.y1, artDims.y / 3, &ys[1], &ys[2]);
    GridCoords(artDims.x, crossX, r.x1 - r.x0, false, us);
    GridCoords(artDims.y, crossY, r.y1 - r.y0, true, vs);
    // Each corner cell's lines, corners (x0 side, y0 side) first.
    static constexpr int CELLS[4][2] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    static constexpr int CORNERS[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int cell = 0; cell < 4; ++cell) {
        for (int corner = 0; corner < 4; ++corner) {
            const int xi = CELLS[cell][0] + CORNERS[corner][0], yi = CELLS[cell][1] + CORNERS[corner][1];
            float* v = vertices + 5 * (4 * cell + corner);
            v[0] = xs[xi], v[1] = ys[yi], v[2] = 0, v[3] = us[xi], v[4] = vs[yi];
        }
    }
    // Cells as corner lists P00, P10, P11, P01.
    static constexpr uint16_t GRID[9][4] = {{0, 1, 2, 3},   {1, 4, 7, 2},    {2, 7, 8, 13},
                                            {3, 2, 13, 12}, {4, 5, 6, 7},    {7, 6, 9, 8},
                                            {8, 9, 10, 11}, {12, 13, 14, 15}, {13, 8, 11, 14}};
    // Edge and centre cells add no vertices but join those of the corner cells. Where splits have
    // crossed, the cells between them have no area.
    for (int c = 0; c < 9; ++c) {
        const uint16_t* p = GRID[c];
        // Both triangles share the diagonal from P00 to P11.
        const uint16_t tris[6] = {p[0], p[2], p[1], p[0], p[3], p[2]};
        for (int i = 0; i < 6; ++i)
            indices[6 * c + i] = tris[i];
    }
}

// The rect is snapped before the vertices are made, so the model cannot be resized later without
// new geometry. The caller owns the result, which may be null.
CIGrModel* FrameContentMakePlainQuad(const FrameRect& rect, CIGrMaterial* material, Vec2 uvSize, Vec2 uvOrigin) {
    const FrameRect r = FrameSnapRect(rect);
    const float ua = uvOrigin.x, va = uvOrigin.y, ub = ua + uvSize.x, vb = va + uvSize.y;
    const FlatVertex vertices[4] = {
        {r.x0, r.y0, 0, ua, vb}, {r.x1, r.y0, 0, ub, vb}, {r.x0, r.y1, 0, ua, va}, {r.x1, r.y1, 0, ub, va}};
    return MakeFlatModel(vertices, 4, QUAD_INDICES, 6, material);
}

void FrameQuadPoolReturn(CIGrModel* model) {
    // The layer's reference passes to the pool, so nothing is released here and the caller must
    // forget the model.
    s_pool.push_back(model);
}

void FrameQuadPoolShutdown() {
    for (CIGrModel* model : s_pool)
        GrModelRelease(model);
    s_pool.clear();
    if (s_unitQuad)
        GrGeoRelease(s_unitQuad);
    // Cleared so that a later UnitQuad call builds a new one instead of returning the released
    // geoset.
    s_unitQuad = nullptr;
    for (auto& [name, texture] : s_textures)
        GrTextureRelease(texture);
    s_textures.clear();
}

void FrameSetContent(uint32_t frameId, const FrameContentParams& params) {
    // An unset layer equals FRAME_CONTENT_LAYERS and already gives null here, which is why the
    // test below leaves the layer out.
    CFrame* frame = ContentFrame(frameId, params.layer);
    ASSERTMSG(params.IsLayerSpecified(), "params.IsLayerSpecified()");
    ASSERTMSG(params.IsMaterialSpecified(), "params.IsMaterialSpecified()");
    ASSERTMSG(params.IsModelRectSpecified(), "params.IsModelRectSpecified()");
    if (!frame || !params.IsMaterialSpecified() || !params.IsModelRectSpecified())
        return;
    const FrameRect r = params.pixelSnap ? FrameSnapRect(params.modelRect) : params.modelRect;
    // Tested after snapping, on the rectangle that would really be drawn.
    if (IsEmpty(r))
        return;
    // One infinite component is enough to choose the centre, which is relative to the corner: (50,
    // 25) for a quad of 100 x 50.
    const Vec2 pivot = std::isinf(params.pivot.x) || std::isinf(params.pivot.y)
                           ? Vec2{(r.x1 - r.x0) / 2, (r.y1 - r.y0) / 2}
                           : params.pivot;
    CIGrModel* model = MakePooledQuad(params, r, pivot);
    if (model && params.scalar >= 0)
        GrModelSetScalarParam(model, params.scalar);
    // The colour's top byte becomes the entry's alpha: 0x80FFFFFF gives 128, which an effective
    // opacity of 0.5 turns into 64.
    AddModel(frame, model, FRAME_LAYER_POOLED, uint8_t(params.color >> 24), params.layer);
}

void FrameSetContentQuad(uint32_t frameId, const FrameRect& rect, CIGrMaterial* material, Vec2 uvSize,
                         Vec2 uvOrigin, uint32_t layer) {
    // With an entry alpha of 255 the quad follows the frame's opacity alone.
    if (CFrame* frame = ContentFrame(frameId, layer))
        AddModel(frame, FrameContentMakePlainQuad(rect, material, uvSize, uvOrigin), FRAME_LAYER_MODEL, 255, layer);
}

void FrameSetContentImage(uint32_t frameId, const FrameRect& rect, IFrame::CImgList* imgList, uint32_t imageIndex,
                          uint32_t layer) {
    CFrame* frame = ContentFrame(frameId, layer);
    ASSERTMSG(imgList, "imgList");
    if (!frame || !imgList)
        return;
    Vec2 texDims, texPos;
    // Comes with a reference of its own, which this function has to release.
    CIGrMaterial* material = FrameImgListGetImage(imgList, imageIndex, &texDims, &texPos);
    ASSERTMSG(material, "material");
    if (!material)
        return;
    AddModel(frame, FrameContentMakePlainQuad(rect, material, texDims, texPos), FRAME_LAYER_MODEL, 255, layer);
    // Must follow the making of the model, and runs even if no model was made.
    GrMaterialRelease(material);
}

void FrameSetContentNineGrid(uint32_t frameId, const FrameRect& rect, Vec2 artDims, const char16_t* artFilename,
                             uint32_t layer) {
    CFrame* frame = ContentFrame(frameId, layer);
    // The dimensions come from the caller and are not compared with the texture itself.
    ASSERTMSG(IsPow2(artDims.x), "MathIsPow2(artDims.x)");
    ASSERTMSG(IsPow2(artDims.y), "MathIsPow2(artDims.y)");
    ASSERTMSG(artDims.x >= artDims.y, "artDims.x >= artDims.y");
    ASSERTMSG(artFilename, "artFilename");
    if (!frame || !IsPow2(artDims.x) || !IsPow2(artDims.y) || artDims.x < artDims.y || !artFilename)
        return;
    CIGrTexture* texture = ArtTexture(artFilename);
    // A texture or material that cannot be made ends the call without an assertion and leaves the
    // frame unchanged.
    CIGrMaterial* material =
        texture ? GrMaterialCreateFromTextureEx(texture, 1, FRAME_UI_MATERIAL_FLAGS, 0, FRAME_ART_MEM_CATEGORY) : nullptr;
    if (!material)
        return;
    // Sixteen vertices of five floats, the layout of FlatVertex, which the cast below depends on.
    float vertices[16 * 5];
    uint16_t indices[54];
    FrameNineGridVertices(FrameSnapRect(rect), artDims, vertices, indices);
    CIGrModel* model = MakeFlatModel(reinterpret_cast<const FlatVertex*>(vertices), 16, indices, 54, material);
    // Only the material is released: the texture belongs to the cache.
    GrMaterialRelease(material);
    AddModel(frame, model, FRAME_LAYER_MODEL, 255, layer);
}

void FrameSetLayerConstant(uint32_t frameId, uint32_t layer, const float value[4]) {
    CFrame* frame = ContentFrame(frameId, layer);
    ASSERTMSG(value, "value");
    // A layer that was never used may lie past the end of the vector, which is not an error.
    if (!frame || !value || layer >= frame->content.layers.size())
        return;
    // Writes the constant that also carries a quad's insets, so it replaces them. It reaches only
    // the models present now: a repaint builds new ones, and the value must then be set again.
    for (const FrameLayerEntry& entry : frame->content.layers[layer])
        GrModelSetConstant(entry.model, FRAME_CONTENT_INSET_CONSTANT, {{value[0], value[1], value[2], value[3]}});
}

void FrameSetLayerScalar(uint32_t frameId, uint32_t layer, float value) {
    CFrame* frame = ContentFrame(frameId, layer);
    if (!frame || layer >= frame->content.layers.size())
        return;
    // Passes the value on as it is; the rule that a negative scalar means none belongs to
    // FrameSetContent.
    for (const FrameLayerEntry& entry : frame->content.layers[layer])
        GrModelSetScalarParam(entry.model, value);
}
