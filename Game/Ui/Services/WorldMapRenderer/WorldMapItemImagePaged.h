#pragma once
// One detail level of a floor's artwork as a grid of square chunks: each
// chunk a quad whose textures are pages of the level's paged images, the
// interior overlay's page, the tiling textures and the discovery mask.
// Only the active level makes chunks, within one chunk of the visible
// rectangle; chunks fade in, cross-fade when rebuilt, linger two seconds
// out of range and are freed once faded out. The four detail levels share
// a coverage grid; the base image (level -1) has none.

#include "Core/Basics/Math.h"
#include "Core/Basics/MathRect.h"
#include "Core/Collections/Array.h"
#include "Engine/Gr/Img/ImgFmt.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapItems.h"

#include <cstdint>
#include <map>
#include <memory>

class IPagedImage;

namespace WorldMap {

class CWorldMapCoverage;
class IWorldMapMaskProvider;

enum : uint32_t {
    WORLD_MAP_LAYER_KIND_PAGED = 0,
    WORLD_MAP_LAYER_KIND_TEXTURE = 1,
    WORLD_MAP_IMAGE_LAYERS = 5,
    WORLD_MAP_PAGE_BUDGET_KB = 50000,
};

// Chunk states.
enum : uint32_t {
    WORLD_MAP_CHUNK_LOADING = 0,
    WORLD_MAP_CHUNK_FADING_IN = 1,
    WORLD_MAP_CHUNK_SHOWN = 2,
    WORLD_MAP_CHUNK_FADING_OUT = 3,
};

inline constexpr float WORLD_MAP_CHUNK_LINGER = 2.0f;

// One layer as the renderer names it: a file (null ends the list), its page
// set, its size and kind.
struct WorldMapLayerDesc {
    const char16_t* file;
    uint32_t pageSet;
    uint32_t width, height;
    uint32_t kind;
};

struct WorldMapChunkRange {
    int32_t x0, y0, x1, y1;  // first and end (last + 1)
    bool operator==(const WorldMapChunkRange&) const = default;
};

class CWorldMapItemImagePaged final : public CWorldMapItem {
public:
    struct Transition {
        CIGrModel* model;
        MathSmoothDampState fade;
        uint32_t state;
    };
    struct Chunk {
        CIGrModel* model = nullptr;
        float linger = 0.0f;
        uint32_t state = WORLD_MAP_CHUNK_LOADING;
        TFArray<Transition> transitions;
        uint32_t transition = 0;
        bool dirty = false;
        MathSmoothDampState fade{0.3f, 0.0f, 1.0f, 0.0f};
        float lastTint = -1.0f;
        float lastDim = -1.0f;
    };

    // level: 0..3, or -1 for the base image (no coverage).
    CWorldMapItemImagePaged(CIGrScene* scene, int32_t level, IWorldMapMaskProvider* mask,
                            CWorldMapCoverage* coverage);
    ~CWorldMapItemImagePaged() override;

    // Frees every layer and chunk, then opens the layers; false (no layers,
    // nothing drawn) when a reference side is not a multiple of 512 (an
    // Error line), when the chunk grid is too large, or when a layer cannot
    // be opened. A layer without a file ends the list (no layers at all).
    bool Configure(const WorldMapLayerDesc layers[WORLD_MAP_IMAGE_LAYERS], ImgDims referenceSize,
                   ImgDims floorSize);
    using CWorldMapItem::Update;
    void Update(float dt, const MathRect& visibleRect, const MathRect& targetRect, const Vec2& playerViewPoint,
                float zoom, bool active);
    // Marks the chunks over the rectangle (one chunk of margin) for rebuilding.
    void Invalidate(const MathRect& continentRect);
    uint32_t AddOverlay(IPagedImage* pagedImage, uint32_t handle, float scale);
    void RemoveOverlay(uint32_t id);
    void RemoveAllOverlays();
    void SetTint(bool on) { m_tint.target = on ? 0.75f : 0.0f; }
    // WORLD_MAP_INTERIOR_FLAG_*.
    void SetInteriorFlags(uint32_t flags);
    void SetOverlaysEnabled(bool on) { m_overlaysEnabled = on; }
    void SetPixelRatio(float ratio) { m_pixelRatio = ratio; }
    void SetFloorId(int32_t floorId) { m_floorId = floorId; }

    // The chunk range of a continent rectangle (with the one-chunk margin).
    WorldMapChunkRange ChunkRangeOf(const MathRect& rect) const;
    ImgDims GetChunkCount() const { return m_chunkCount; }
    Vec2 GetChunkSize() const { return m_chunkSize; }
    uint32_t GetLayerCount() const { return m_layers.Count(); }
    const Chunk* FindChunk(int32_t x, int32_t y) const;
    size_t GetChunkTotal() const { return m_chunks.size(); }
    float GetDimFactor() const;
    float GetTintValue() const { return m_tint.value; }
    // The textures a new chunk at (x, y) would take, with a reference each
    // (the caller releases them), and its page UV rectangle.
    void ChunkTextures(int32_t x, int32_t y, TFArray<CIGrTexture*>* out, WorldMapUvRect* pageUv);

private:
    struct Layer {
        uint32_t kind;
        IPagedImage* image;
        CIGrTexture* texture;
        uint32_t width, height, pageSet;
        float scaleX, scaleY;
    };
    struct Overlay {
        IPagedImage* image;
        uint32_t handle;
        float scaleX, scaleY;
        bool ready;
    };

    void FreeAll();
    bool LayersReady() const;
    void PollOverlays();
    void InvalidateOverlayArea(const Overlay& overlay);
    void BuildChunk(int32_t x, int32_t y, const MathRect& visibleRect);
    CIGrModel* MakeChunkModel(int32_t x, int32_t y);
    void RunChunk(int32_t x, int32_t y, Chunk* chunk, float dt, const MathRect& visibleRect, bool active,
                  bool* remove);
    void RunTransitions(Chunk* chunk, const Vec2& position, float dt);
    void DrawChunk(Chunk* chunk, const Vec2& position);
    void SendConstants(Chunk* chunk, CIGrModel* model, bool first);
    void MarkCoverage(int32_t x, int32_t y, bool on);
    uint32_t CoveringLevel(int32_t x, int32_t y, const MathRect& visibleRect) const;
    static uint64_t KeyOf(int32_t x, int32_t y);

    IWorldMapMaskProvider* m_maskProvider;
    std::map<uint32_t, Overlay> m_overlays;
    CWorldMapCoverage* m_coverage;
    TFArray<Layer> m_layers;
    std::map<uint64_t, std::unique_ptr<Chunk>> m_chunks;
    Vec2 m_chunkSize{0.0f, 0.0f};
    ImgDims m_chunkCount{0, 0};
    WorldMapChunkRange m_range{0, 0, 0, 0};
    bool m_hasRange = false;
    ImgDims m_floorSize{0, 0};
    MathSmoothDampState m_tint{0.2f, 0.0f, 0.0f, 0.0f};
    MathSmoothDampState m_dim{0.3f, 0.0f, 0.0f, 0.0f};
    bool m_interiorConstantOff = false;
    bool m_overlaysEnabled = true;
    Vec2 m_playerViewPoint{0.0f, 0.0f};
    Vec2 m_viewExtent{1.0f, 1.0f};
    float m_pixelRatio = 1.0f;
    CIGrTexture* m_defaultTexture = nullptr;
    int32_t m_floorId = 0;
    float m_zoom = 0.0f;
};

}  // namespace WorldMap
