#pragma once
// The world-map renderer's items: the base of everything it places in its
// scene (WorldMap::CWorldMapItem: origin, sort, scene, visibility), the
// quad models they draw, the materials of the renderer's assets, the two
// scrolling cloud layers (CWorldMapItemClouds) and the solid cover quad
// that hides floor switches (CWorldMapItemImageSimple).

#include "Core/Basics/Math.h"
#include "Core/Basics/MathRect.h"

#include <cstdint>

class CIGrMaterial;
class CIGrModel;
class CIGrScene;
class CIGrTexture;

namespace WorldMap {

// A rectangle of a texture: u0, v0 the top-left corner, u1, v1 the
// bottom-right (v downward).
struct WorldMapUvRect {
    float u0, v0, u1, v1;
};

inline constexpr WorldMapUvRect WORLD_MAP_UV_WHOLE = {0.0f, 0.0f, 1.0f, 1.0f};
// The scalar parameter of every model: no stereo separation, plus 1.
inline constexpr float WORLD_MAP_SCALAR_PARAM = 1.0f;
enum : uint32_t {
    WORLD_MAP_TEXTURE_CATEGORY = 140,
    WORLD_MAP_MATERIAL_FLAGS = 64,
    WORLD_MAP_CLOUD_TEXTURE_FLAGS = 96,
};

// The material of a renderer asset (WorldMapCommon.h) with the textures,
// one reference for the caller (null when it cannot be made). Tests draw
// with materials of their own: a non-null function makes every material
// from now on, null restores the files'.
using FWorldMapMaterialCreate = CIGrMaterial* (*)(uint32_t asset, uint32_t textureCount,
                                                  CIGrTexture* const* textures);
CIGrMaterial* WorldMapMaterialCreate(uint32_t asset, uint32_t textureCount, CIGrTexture* const* textures);
void WorldMapSetMaterialCreate(FWorldMapMaterialCreate create);
// The texture of an asset (its archive file id), one reference.
CIGrTexture* WorldMapAssetTextureCreate(uint32_t asset, uint32_t flags);

enum : uint32_t {
    WORLD_MAP_QUAD_UV_SETS_MAX = 3,
};
// A quad over (0, 0)-size at z 0 facing the camera, with 1 to 3 UV sets;
// the model takes its own reference on the material. Null when refused.
CIGrModel* WorldMapQuadModelCreate(const Vec2& size, const WorldMapUvRect* uvs, uint32_t uvCount,
                                   CIGrMaterial* material);
// Whether the model's material has loaded.
bool WorldMapModelIsReady(CIGrModel* model);
// Draw order of the model (WorldMapSortKey).
void WorldMapModelSetSort(CIGrModel* model, int32_t sort, int32_t subsort);
// Out of its scene and released (null ignored).
void WorldMapModelFree(CIGrModel* model);
// The model's transform: a translation, a turn about the view axis and a
// uniform scale.
void WorldMapModelPlace(CIGrModel* model, const Vec2& position, float rotation, float scale);
void WorldMapModelSetConstant(CIGrModel* model, uint32_t id, float x, float y, float z, float w);

class CWorldMapItem {
public:
    CWorldMapItem(CIGrScene* scene, int32_t sort) : m_scene(scene), m_sort(sort) {}
    virtual ~CWorldMapItem() = default;
    CWorldMapItem(const CWorldMapItem&) = delete;
    CWorldMapItem& operator=(const CWorldMapItem&) = delete;

    // The per-frame update with the floor's rectangle (0, 0, W, H).
    virtual void Update(float dt, const MathRect& floorRect) {}

    int32_t GetSort() const { return m_sort; }
    CIGrScene* GetScene() const { return m_scene; }
    // The origin of the item (its chunk grid's, or the turn of a quad).
    const Vec2& GetAngles() const { return m_angles; }

protected:
    Vec2 m_angles{0.0f, 0.0f};
    CIGrScene* m_scene;
    int32_t m_sort;
    bool m_visible = true;
};

// Two scrolling layers over the floor.
class CWorldMapItemClouds final : public CWorldMapItem {
public:
    using CWorldMapItem::CWorldMapItem;
    ~CWorldMapItemClouds() override;

    // A null file takes the layer's default texture.
    void Setup(const char16_t* file0, const char16_t* file1, const Vec2& floorSize);
    void Update(float dt, const MathRect& floorRect) override;
    void SetAlpha(uint8_t alpha) { m_alpha = alpha; }
    uint8_t GetAlpha() const { return m_alpha; }
    // The u offset of each layer as last sent.
    float GetLayerOffset(uint32_t layer) const { return m_offsets[layer & 1]; }
    CIGrModel* GetModel() const { return m_model; }

private:
    float m_offsets[2] = {0.0f, 0.0f};
    CIGrModel* m_model = nullptr;
    Vec2 m_floorSize{0.0f, 0.0f};
    uint8_t m_alpha = 255;
    float m_time = 0.0f;
};

// A solid quad over the floor.
class CWorldMapItemImageSimple final : public CWorldMapItem {
public:
    using CWorldMapItem::CWorldMapItem;
    ~CWorldMapItemImageSimple() override;

    // Colour ARGB.
    void SetColour(uint32_t colour, const Vec2& floorSize);
    void Update(float dt, const MathRect& floorRect) override;
    void SetAlpha(uint8_t alpha);
    bool IsUsable() const { return m_model != nullptr; }
    CIGrModel* GetModel() const { return m_model; }

private:
    CIGrModel* m_model = nullptr;
    Vec3 m_size{0.0f, 0.0f, 1.0f};
};

}  // namespace WorldMap
