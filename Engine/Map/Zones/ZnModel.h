#pragma once
// Ground-cover chunk models (docs/map-ground-cover.md): one per placement
// group of a grown chunk. Tiled ground cover draws instanced, one renderer
// model per distinct model file carrying every instance's transform and
// colour; single placements draw as individual models. Both fade in and
// out by distance. The model manager interns the model file names, owns
// the pending loads and the colour generator.

#include "Core/Basics/Math.h"
#include "Core/Basics/MathTransform.h"
#include "Core/Collections/Array.h"
#include "Core/Common/Random.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Map/Zones/ZnZoneDefinition.h"
#include "Engine/Model/IModel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

class CIGrScene;
class CIGrModel;
class CIGrTexture;
class CIGrMaterial;

namespace NMap {
class IMap;
}

namespace MapZone {

struct PlacementGroup;
struct PlacementInstance;
class CModelManager;
class CChunkModel;
class CLoadingAsset;
struct ChunkLoadParams;
struct ChunkSlotInstances;

// The hash of the pending-asset table: the core byte hash over the whole address.
struct ZnAssetHash {
    size_t operator()(const CLoadingAsset* asset) const;
};

// Kinds of chunk models.
enum : uint32_t {
    CHUNK_MODEL_KIND_INSTANCE = 1,  // instanced ground cover
    CHUNK_MODEL_KIND_MODELS = 2,    // individual models
    CHUNK_MODEL_KIND_EMPTY = 3,     // draws nothing
};

// CChunkModel::m_state bits.
enum : uint8_t {
    CHUNK_MODEL_FADING_OUT = 0x01,
    CHUNK_MODEL_FADING_IN = 0x02,
    CHUNK_MODEL_HIDDEN = 0x08,
    CHUNK_MODEL_FLOATS = 0x10,
    CHUNK_MODEL_DEBUG_TINT = 0x20,
    CHUNK_MODEL_DEBUG_LOD = 0x40,
};

// CChunkModel::m_lodFlags bits.
enum : uint16_t {
    CHUNK_MODEL_LOD_ANIMATED = 0x1,
    CHUNK_MODEL_LOD_NEAR = 0x2,
};

// Model manager flags.
enum : uint32_t {
    ZONE_MODELS_EMPTY = 0x1,        // ground-cover groups make empty models
    ZONE_MODELS_CLIENT_MAP = 0x2,   // the map is of type 1
};

inline constexpr uint32_t CHUNK_MODEL_SLOTS = 8;          // model files of one instanced group
inline constexpr uint32_t CHUNK_MODEL_TEXTURES = 4;       // diffuse first
inline constexpr uint32_t CHUNK_MODEL_MATERIALS = 16;     // the built-in material table
inline constexpr uint32_t CHUNK_MODEL_DRAW_GROUP = 5;
inline constexpr uint32_t CHUNK_MODEL_SORT = 3;
inline constexpr uint32_t CHUNK_MODEL_MEM_CATEGORY = 109;
inline constexpr uint32_t CHUNK_MODEL_ARENA = 13;
// The kinds of the loads, which are also the draw groups of their models:
// a single placement's model is drawn in group 11.
inline constexpr uint32_t CHUNK_MODEL_KIND_LOAD_INSTANCED = 5;
inline constexpr uint32_t CHUNK_MODEL_KIND_LOAD_INDIVIDUAL = 11;
// The draw flag (the model's render flags) of single placements whose
// first instance asks for the alternative material.
inline constexpr uint32_t CHUNK_MODEL_DRAW_ALTERNATIVE = 0x20;
inline constexpr uint32_t CHUNK_MODEL_LOAD_SYNCHRONOUS = 0x1000;
inline constexpr uint32_t CHUNK_MODEL_MATERIAL_NO_ALTERNATIVE = 0x100000;
inline constexpr uint32_t CHUNK_MODEL_FADE_CONSTANT = 0x30463360;
inline constexpr uint32_t CHUNK_MODEL_DISTANCE_CONSTANT = 0x894BCB5B;
inline constexpr uint32_t CHUNK_MODEL_COLOUR_SEED = 1407;
inline constexpr uint32_t CHUNK_MODEL_MISSING_TEXTURE = 0xFFFFFF00;  // (255, 255, 0, 255) as B, G, R, A
inline constexpr uint32_t CHUNK_MODEL_GREY = 0xFF808080;
inline constexpr float CHUNK_MODEL_FADE_OUT_SQ = 56250000.0f;  // 7,500 squared
inline constexpr float CHUNK_MODEL_FADE_IN_SQ = 2560000.0f;    // 1,600 squared
inline constexpr float CHUNK_MODEL_FADE_IN_MARGIN = 500.0f;
inline constexpr float CHUNK_MODEL_LOD_CHANGE = 2359296.0f;    // one chunk width squared

// A group member's 3 x 4 transform and colour, B, G, R, A bytes low to high.
struct ChunkInstanceData {
    TFArray<Transform> transforms;
    TFArray<uint32_t> colours;
};

// A chunk model as the chunk ring drives it.
class IChunkModel {
public:
    virtual ~IChunkModel() = default;
    virtual uint32_t GetInstanceCount() const = 0;
    virtual uint32_t GetKind() const = 0;
    virtual void StepFade(float elapsed) = 0;
    // 0 none, 2 hidden, 3 debug state 3.
    virtual void SetDebugDisplay(uint32_t value) = 0;
    // Drops the loads still pending and the renderer resources.
    virtual void DropPending() = 0;
    // Writes into *hit (adding no reference) when the segment hits one of
    // the models within maxDistance; true then.
    virtual bool Trace(const Vec3& a, const Vec3& b, float maxDistance, IModel** hit) = 0;
    virtual void SetEnabled(bool on, bool finishFades) = 0;
    virtual void OnDistance(const Vec3& camera, float distanceSq, float change, bool lod) = 0;
    virtual void SetPassFlags(uint32_t flags) = 0;
    virtual void SetDebugTint(bool on) = 0;
    virtual void SetFadeByDistance(bool on) = 0;
};

// The HSV colour as B, G, R, A bytes (each component times 255, rounded down).
uint32_t ZoneHsvToColour(float hue, float saturation, float value, float alpha);

// A plant's colour from four draws: hue, saturation, value and alpha
// within the layer's ranges (alpha the draw itself with group flag 0x40);
// the fixed grey without group flag 0x20.
uint32_t ZoneLayerColour(CRandom& random, const float hslRanges[4][2], uint16_t groupFlags);

// The squared fade-in distance of a group: (fadeFar - 500) squared, never
// more than fadeFar squared (below a fadeFar of 250 the square would reach
// past the fade-out distance, and the plants would never fade out).
float ZoneFadeInSq(float fadeFar);

// The 3 x 4 transform of a placed instance: rotation about x, y, z
// (radians), its 3 x 3 part scaled, then the position.
Transform ZoneInstanceTransform(const PlacementInstance& instance);

// How the chunk ring's flags reach a new model.
struct ChunkModelSetup {
    CIGrScene* scene = nullptr;
    bool visible = true;
    uint32_t loadFlags = 0;  // CHUNK_MODEL_LOAD_SYNCHRONOUS or 0
    uint32_t drawFlags = 0;
    uint8_t state = 0;       // CHUNK_MODEL_HIDDEN, _DEBUG_TINT, _DEBUG_LOD
    bool keepFade = false;   // no initial fade value: fades in when first in range
};

class CModelManager final : public IZnModelNames {
public:
    // Over a client map (type 1), the flag ZONE_MODELS_CLIENT_MAP and the
    // second set of built-in materials.
    explicit CModelManager(NMap::IMap* map);
    ~CModelManager();
    CModelManager(const CModelManager&) = delete;
    CModelManager& operator=(const CModelManager&) = delete;

    // The table's copy of a model file name (compared without case).
    const char16_t* InternModelFile(const char16_t* file) override;
    // Null for a group without instances.
    std::unique_ptr<IChunkModel> CreateChunkModel(const PlacementGroup& group, const ZoneLayer& layer,
                                                  const ChunkModelSetup& setup);

    void SetFlags(uint32_t flags) { m_flags = flags; }
    uint32_t GetFlags() const { return m_flags; }
    NMap::IMap* GetMap() const { return m_map; }
    CRandom& GetColourRandom() { return m_random; }
    // Pass flags of new models: 3 when map preference 1 is above 1, else 2.
    uint32_t GetPassFlags() const;
    // The pack of a built-in material, by NoAlpha x 8 + (near x 2 +
    // animated) x 2 + normal; no data for an entry without one. The client's
    // maps replace four entries with the ground cover's own packs.
    GrMaterialPackBytes GetBuiltinMaterial(uint32_t index) const;

    // A model of the file for an individual placement, or null.
    IModel* CreateModel(const ChunkLoadParams& params);
    // Starts loading a slot's model: the asset while the load is pending,
    // null once it was handled (loaded at once, or no model).
    CLoadingAsset* LoadAsset(const ChunkLoadParams& params, ChunkSlotInstances&& instances, CChunkModel* owner);
    // Stops and frees a pending asset.
    void DestroyAsset(CLoadingAsset* asset);
    uint32_t GetPendingCount() const { return uint32_t(m_assets.size()); }

private:
    // A renderer's built-in pack (GR_MATERIAL_BUILTIN_...) or pack bytes of
    // our own; neither for an entry without data.
    struct ZnMaterialEntry {
        int builtin = -1;
        const uint8_t* data = nullptr;
        uint32_t bytes = 0;
    };

    CRandom m_random{CHUNK_MODEL_COLOUR_SEED};
    uint32_t m_flags = 0;
    NMap::IMap* m_map;
    struct ZnModelName {
        std::u16string copy;
        const char16_t* text;  // copy, or the map file table's
    };
    std::unordered_map<std::u16string, ZnModelName> m_names;  // by the name folded to lower case
    std::unordered_set<CLoadingAsset*, ZnAssetHash> m_assets;
    ZnMaterialEntry m_materials[CHUNK_MODEL_MATERIALS];
};

}  // namespace MapZone
