#pragma once
// The 2D renderer behind IGrRender2d: two draw states (the current one and
// the pending one that collects the next change), the text and region
// records and the viewport stack.

#include "Core/Collections/Array.h"
#include "Core/Collections/Hash.h"
#include "Engine/Gr/GrFont.h"
#include "Engine/Gr/GrRender2d.h"
#include "Services/SpareList/SpareList.h"

enum : unsigned { GR_RENDER2D_MEM_CATEGORY = 33 };

// The material key of draws without one.
inline constexpr uint64_t GR_RENDER2D_EMPTY_KEY = 0x2CC22;
// Vertex formats: position with four texture-coordinate pairs, and with one.
inline constexpr uint32_t GR_RENDER2D_QUAD_FVF = 0xF01;
inline constexpr uint32_t GR_RENDER2D_TEXT_FVF = 0x101;

struct GrRender2dVertex {
    float x, y, z;
    float tex[GR_RENDER2D_TEX_COORDS][2];
};
static_assert(sizeof(GrRender2dVertex) == 44);

struct GrRender2dState {
    CIGrMaterial* material = nullptr;
    uint64_t key = GR_RENDER2D_EMPTY_KEY;
    TFArray<GrRender2dConstant> constants;
    TFArray<GrRender2dVertex> vertices;
    TFArray<uint16_t> indices;
    TFArray<GrRender2dRect> rects;

    GrRender2dState();
};

struct GrRender2dText : THashKeyVal<uint32_t> {
    CIGrFont* font;
    char16_t* text;
    uint32_t flags;
    uint32_t colour;
    GrRender2dTextParams params;
    bool laidOut = false;
    GrFontPages chunks;  // one per glyph page, from the first draw
};

struct GrRender2dRegion : THashKeyVal<uint32_t> {
    CIGrTexture* texture;
    GrRender2dRect rect;
};

class CGrRender2d final : public IGrRender2d {
public:
    CGrRender2d();
    ~CGrRender2d() override;
    static void* operator new(size_t bytes);
    static void operator delete(void* object);

    void Release() override;
    void AddRef() override { ++m_refCount; }
    uint32_t GetRefCount() const override { return m_refCount; }
    void Begin(const Matrix* view, const Matrix* projection) override;
    void Flush() override { DrawState(Current()); }
    void DrawText(uint32_t textId, float x, float y) override;
    void DrawQuad(float x0, float y0, float x1, float y1, const Transform& position, uint32_t texCoordCount,
                  const Transform* texCoordTransforms) override;
    void DrawGeoset(CIGrGeoset* geoset) override;
    void PushViewport() override;
    void PopViewport() override;
    void SetConstants(uint32_t count, const GrRender2dConstant* constants) override;
    void SetTextureRegions(uint32_t count, const uint32_t* regionIds) override;
    void SetMaterial(CIGrMaterial* material, uint32_t keyLow, uint32_t keyHigh) override;
    void SetTextures(uint32_t count, CIGrTexture* const* textures, const GrRender2dRect* rects) override;
    void SetViewport(const float viewport[4]) override;
    void SetTransform(const Transform& transform) override;
    void ClearTransform() override { m_geosetTransform = nullptr; }
    uint32_t SetTransform2(const Transform& transform, bool flag) override;
    uint32_t CreateText(CIGrFont* font, const char16_t* text, uint32_t flags, uint32_t colour,
                        const GrRender2dTextParams& params) override;
    void DestroyText(uint32_t textId) override;
    uint32_t CreateTextureRegion(CIGrTexture* texture, const GrRender2dRect& rect) override;
    void DestroyTextureRegion(uint32_t regionId) override;

private:
    GrRender2dState& Current() { return m_states[m_stateIndex]; }
    // The pending state, first taking the current material, key, constants
    // and rectangles when no change is pending yet.
    GrRender2dState& Pending();
    void ApplyPending();
    // Draws the queued quads; the state keeps its material.
    void DrawQueued(GrRender2dState& state);
    // Draws the queued quads and empties the state.
    void DrawState(GrRender2dState& state);
    void FreeText(GrRender2dText* entry);
    void FreeRegion(GrRender2dRegion* entry);
    void LayOut(GrRender2dText* entry);

    uint32_t m_refCount = 0;
    CSpareList m_textSpare;
    THashTable<GrRender2dText, THashKeyVal<uint32_t>> m_texts;
    CSpareList m_regionSpare;
    THashTable<GrRender2dRegion, THashKeyVal<uint32_t>> m_regions;
    GrRender2dState m_states[2];
    uint32_t m_stateIndex = 0;
    bool m_stateFlush = false;
    Transform m_transform;
    const Transform* m_geosetTransform = nullptr;
    Transform m_transform2;
    uint32_t m_transform2Mode = 0;
    TFArray<GrRender2dRect> m_viewportStack;
};

// Shared by the quads and the text: sets the constants as global shader
// constants and draws one triangle list with the material.
void GrRender2dDrawMesh(CIGrMaterial* material, uint64_t key, const TFArray<GrRender2dConstant>& constants,
                        const Transform& transform, uint32_t fvf, uint32_t vertexCount, const void* vertices,
                        const TFArray<uint16_t>& indices);
const Transform& GrRender2dIdentity();
// Text and region ids, one counter for both kinds; never 0.
uint32_t GrRender2dNextId();
// The material with the textures as its collage, with a reference.
CIGrMaterial* GrRender2dRetexture(CIGrMaterial* material, uint32_t count, CIGrTexture* const* textures);

// The debug font's ARGB 4444 texel of a red level: white with alpha r / 16,
// clear below 16.
uint16_t GrDebugFontTexel(uint8_t red);
