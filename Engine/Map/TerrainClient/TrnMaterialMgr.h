#pragma once
// The terrain's materials: one chunk material per terrain chunk, each with a
// full-detail, a reduced and a fader material read from the "trn"
// materials record, the shader constants and textures they share (by key,
// compared by value) and the terrain's paged image, whose pages are the
// embedded textures. Client context thread only.

#include "Core/Collections/Array.h"
#include "Core/Collections/Hash.h"
#include "Engine/Map/MapModule.h"
#include "Engine/Map/Terrain/TerrainPins.h"
#include "Engine/Map/TerrainClient/TrnTexture.h"
#include "Engine/Map/TerrainClient/TrnVertex.h"

#include <cstdint>

class CIGrMaterial;
class IPagedImage;
struct MapTerrainImg;
struct PackMapTerrainMaterial;
struct PackMapTerrainMaterials;

namespace NTerrain {

// Texture-coordinate sets a chunk material tiles.
inline constexpr unsigned MAP_TRN_UV_SETS = TRN_UV_SETS;
inline constexpr uint8_t TRN_MATERIAL_TILING_DEFAULT = 8;
// Resident pages of the terrain's paged image.
inline constexpr uint32_t TRN_MATERIAL_PAGE_LIMIT = 0x3400;
// The global shader constant {midFade x, midFade y, farFade x, farFade y}.
inline constexpr uint32_t TRN_MATERIAL_FADE_CONSTANT = 0x54730E9A;
// Material flags of the built materials.
inline constexpr uint32_t TRN_MATERIAL_FLAGS_DRAWN = 0x40000000;
inline constexpr uint32_t TRN_MATERIAL_FLAG_ANIMATED = 0x8;
// Bits of a stored vertex format that the material drops.
inline constexpr uint32_t TRN_MATERIAL_FVF_DROPPED = 0x20000000 | 0xE0;
// ARGB: a chunk without a usable material, and a texture that yields none.
inline constexpr uint32_t TRN_MATERIAL_FALLBACK_COLOR = 0xFFF64AAF;
inline constexpr uint32_t TRN_MATERIAL_MISSING_TEXTURE_COLOR = 0xFF0000FF;

// A chunk's texture animation.
struct TrnUvData {
    float translation[2] = {0.0f, 0.0f};
    float xScaleRange[2] = {1.0f, 1.0f};
    float yScaleRange[2] = {1.0f, 1.0f};
    float scaleSpeed[2] = {0.0f, 0.0f};
    float rotation = 0.0f;
};

// One material of a chunk: its material file, vertex format and the
// constants and textures it holds a reference on.
class CTrnMaterial {
public:
    CTrnMaterial() = default;
    CTrnMaterial(const CTrnMaterial&) = delete;
    CTrnMaterial& operator=(const CTrnMaterial&) = delete;
    ~CTrnMaterial() { Clear(); }

    // Drops every reference and the file.
    void Clear();
    void SetFile(const char16_t* interned) { m_materialFile = interned; }
    void SetFvf(uint32_t fvf) { m_fvf = fvf & ~TRN_MATERIAL_FVF_DROPPED; }
    // Takes a reference on each.
    void AddConst(CTrnConst* constant);
    void AddTexture(CTrnTexture* texture);

    const char16_t* GetFile() const { return m_materialFile; }
    uint32_t GetFvf() const { return m_fvf; }
    const TFArray<CTrnConst*>& GetConsts() const { return m_consts; }
    const TFArray<CTrnTexture*>& GetTextures() const { return m_textures; }

private:
    TFArray<CTrnConst*> m_consts;
    TFArray<CTrnTexture*> m_textures;
    const char16_t* m_materialFile = nullptr;  // in the map's file table
    uint32_t m_fvf = 0;
};

// The materials of one chunk.
class CTrnChunkMaterial {
public:
    enum : unsigned {
        TRN_SLOT_REDUCED = 0,
        TRN_SLOT_FULL = 1,
        TRN_SLOT_FADER = 2,
        TRN_SLOT_OVERRIDE = 3,
        TRN_SLOTS = 4,
    };

    explicit CTrnChunkMaterial(TrnCoord coord) : m_coord(coord) {}
    static void* operator new(size_t bytes) { return TrnMaterialAlloc(bytes); }
    static void operator delete(void* block) { TrnMaterialFree(block); }

    CTrnMaterial& Slot(unsigned slot) { return m_slots[slot]; }
    const CTrnMaterial& Slot(unsigned slot) const { return m_slots[slot]; }
    // Whether the override slot has a material (never, from data).
    bool HasOverride() const { return m_slots[TRN_SLOT_OVERRIDE].GetFile() != nullptr; }
    void Clear();

    uint8_t m_tiling[MAP_TRN_UV_SETS] = {TRN_MATERIAL_TILING_DEFAULT, TRN_MATERIAL_TILING_DEFAULT,
                                         TRN_MATERIAL_TILING_DEFAULT};
    TrnUvData m_uvData;
    TrnCoord m_coord;

private:
    CTrnMaterial m_slots[TRN_SLOTS];
};

// What BuildChunk answers: each material with a reference for the caller
// (second is null without a fader).
struct TrnChunkMaterials {
    CIGrMaterial* material = nullptr;
    CIGrMaterial* second = nullptr;
};

class CTrnMaterialMgr {
public:
    CTrnMaterialMgr() = default;
    CTrnMaterialMgr(const CTrnMaterialMgr&) = delete;
    CTrnMaterialMgr& operator=(const CTrnMaterialMgr&) = delete;
    ~CTrnMaterialMgr();

    // One chunk material per chunk of the tile dims (multiples of 32).
    void Init(const MapRect& mapRect, const TrnCoord& tileDims);
    // Reads the materials record and opens the paged image (from the "trni"
    // table when it has one, else from the record's paged-image file).
    // False, with an Error line, when the record is refused (a chunk
    // material count other than the chunk count, an index past its array):
    // then every chunk has no material file and builds the fallback. The
    // record may be null (no materials: every chunk builds the fallback).
    bool Load(const PackMapTerrainMaterials* pack, const MapTerrainImg* image);

    // The chunk's animation; the default one for a coordinate off the grid.
    const TrnUvData& GetUvData(const TrnCoord& coord) const;
    // The vertex format of the full-detail or the reduced material; 0 off
    // the grid.
    uint32_t GetFvf(const TrnCoord& coord, bool fullDetail) const;
    // The tiling of a texture-coordinate set; the default off the grid or
    // past the sets.
    uint8_t GetTiling(const TrnCoord& coord, unsigned uvSet) const;
    void SetTiling(const TrnCoord& coord, unsigned uvSet, uint8_t tiling);
    // Activates the textures of the chunk's full-detail material (texture
    // files start loading, embedded textures request their pages).
    void ActivateChunk(const TrnCoord& coord);
    // The reverse of ActivateChunk.
    void DeactivateChunk(const TrnCoord& coord);
    // Whether the paged image has its table (true without one).
    bool IsReady() const;
    // The chunk's material (full detail when near, else the reduced one;
    // the fallback colour material when that has no file or a vertex format
    // the chunk's vertices refuse) and the fader as its second material.
    TrnChunkMaterials BuildChunk(const TrnCoord& coord, bool nearViewer, bool animated);
    // A chunk whose vertex format was refused: only the fallback material.
    TrnChunkMaterials BuildFallback() const;

    void SetQuality(uint32_t quality) { m_quality = quality; }
    uint32_t GetQuality() const { return m_quality; }

    const float* GetMidFade() const { return m_midFade; }
    const float* GetFarFade() const { return m_farFade; }
    // Null without one.
    IPagedImage* GetPagedImage() const { return m_pagedImage; }
    TrnCoord GetGridDims() const { return m_gridDims; }
    unsigned GetConstCount() const;
    unsigned GetTextureCount() const;

    // The chunk's materials; null off the grid (asserted).
    const CTrnChunkMaterial* GetChunkMaterial(const TrnCoord& coord) const;
    CTrnChunkMaterial* GetChunkMaterial(const TrnCoord& coord);
    // The first texture of the key.
    CTrnTexture* FindTexture(uint32_t key) const;
    // Called by a constant or texture at its last release.
    void Forget(CTrnConst* constant);
    void Forget(CTrnTexture* texture);

private:
    using ConstTable = THashTable<CTrnConst, THashKeyVal<uint32_t>>;
    using TextureTable = THashTable<CTrnTexture, THashKeyVal<uint32_t>>;

    bool CheckPack(const PackMapTerrainMaterials& pack) const;
    void ReadConsts(const PackMapTerrainMaterials& pack, TFArray<CTrnConst*>* consts);
    void ReadTextures(const PackMapTerrainMaterials& pack, TFArray<CTrnTexture*>* textures);
    CTrnConst* TakeConst(uint32_t token, const float value[4]);
    CTrnTexture* TakeTexFile(uint32_t token, const char16_t* interned);
    CTrnTexture* TakeTexEmb(uint32_t token, const uint32_t position[2], uint32_t layer);
    void ReadMaterial(const PackMapTerrainMaterial& pack, const TFArray<CTrnConst*>& consts,
                      const TFArray<CTrnTexture*>& textures, CTrnMaterial* material);
    void OpenPagedImage(const PackMapTerrainMaterials& pack, const MapTerrainImg* image);
    void SetFades(const float midFade[2], const float farFade[2]);
    CIGrMaterial* BuildMaterial(const CTrnMaterial& material, uint32_t flags) const;
    void ClearChunks();

    ConstTable m_constants;
    TextureTable m_textures;
    TFArray<CTrnChunkMaterial*> m_mtls;
    TrnCoord m_gridDims = {0, 0};
    MapRect m_mapRect = {};
    IPagedImage* m_pagedImage = nullptr;
    uint32_t m_quality = 0;
    float m_midFade[2] = {0.0f, 0.0f};
    float m_farFade[2] = {0.0f, 0.0f};
    uint32_t m_nextEmbeddedKey = 1;
    bool m_fileTableHeld = false;
};

}  // namespace NTerrain
