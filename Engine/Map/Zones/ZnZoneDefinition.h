#pragma once
// Ground-cover zone definitions: recipes of up to 15 layers, each a kind of
// plant with up to 8 weighted models and its ranges of scale, rotation,
// colour and fade distance (docs/map-zones.md). The default definition
// (token 0) heads the table of all definitions and answers every token that
// the table lacks. Client context thread.

#include "Core/Collections/Array.h"
#include "Core/Collections/Hash.h"

#include <cstdint>

struct PackMapZoneDef;
struct PackMapZoneModel;

namespace MapZone {

class CIZoneContext;
struct ZonePageSet;

inline constexpr uint32_t MAX_LAYERS_PER_ZONE = 15;
inline constexpr uint32_t MAX_MODELS_PER_LAYER = 8;  // a code holds 3 bits of model index
inline constexpr uint32_t MAX_TILING = 4;            // most instances of one filled cell
inline constexpr uint32_t ZONE_LAYER_FLAGS_MASK = 0x3FF;
inline constexpr uint32_t ZONE_LAYER_FLAG_GREY_SUBMODEL = 0x200;
inline constexpr float ZONE_PROBABILITY_LIMIT = 1.001f;
inline constexpr char16_t ZONE_DEFAULT_MODEL_FILE[] = u"Temp/GenericModel.cvmdl2";

// Layer kinds kept in memory.
enum : uint32_t {
    ZONE_LAYER_KIND_0 = 0,
    ZONE_LAYER_KIND_1 = 1,  // its fill groups carry group flag 0x04
    ZONE_LAYER_KIND_2 = 2,
};

// What a definition asks of the ground-cover model manager: the manager's
// shared copy of a model file name.
class IZnModelNames {
public:
    virtual const char16_t* InternModelFile(const char16_t* file) = 0;

protected:
    ~IZnModelNames() = default;
};

struct ZoneLayerModel {
    const char16_t* file = nullptr;
    uint32_t flags = 0;  // placement flags (ZnPlacement.h)
    float probability = 0.0f;
    float hslOffset[3] = {};
    uint8_t zOffsets[2] = {};  // low and high end of the height offset
};

struct ZoneLayer {
    ZoneLayer() { models.SetGrowSize(9); }

    const char16_t* material = nullptr;  // shared through the map's file-name table
    uint32_t kind = ZONE_LAYER_KIND_2;
    uint8_t height = 6;
    uint8_t width = 6;
    uint8_t radiusGround = 2;
    uint8_t sortGroup = 1;
    uint8_t tiling = 1;
    float scaleRange[2] = {1.0f, 1.0f};
    float probability = 1.0f;
    float fadeRange[2] = {3000.0f, 7500.0f};
    float rotRange[3][2] = {{0.0f, 90.0f}, {0.0f, 90.0f}, {0.0f, 360.0f}};
    float hslRanges[4][2] = {{0.0f, 0.0f}, {0.0f, 0.0f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
    float instanceScaleJitter = 500.0f;
    uint32_t noise = 0;
    uint32_t layerFlags = 0x8F;
    TFArray<ZoneLayerModel> models;  // placement reaches the first MAX_MODELS_PER_LAYER
    ZoneLayerModel subModel = {nullptr, 0, 0.0f, {}, {128, 128}};  // file null: none
    float probabilitySum = 0.0f;
};

class ZoneDefinition : public THashKeyVal<uint32_t> {
public:
    explicit ZoneDefinition(uint32_t definitionToken);
    ~ZoneDefinition();
    ZoneDefinition(const ZoneDefinition&) = delete;
    ZoneDefinition& operator=(const ZoneDefinition&) = delete;

    // Frees the layers and the page set.
    void FreeLayers();

    uint32_t token;
    TFArray<ZoneLayer*> layers;  // at most MAX_LAYERS_PER_ZONE
    ZonePageSet* pageSet = nullptr;
};

// The default definition, embedded in the zone context: 15 default layers
// of 8 generic models each, and the table of every definition by token.
class ZoneDefaultDefinition : public ZoneDefinition {
public:
    ZoneDefaultDefinition();
    ~ZoneDefaultDefinition();

    // Builds the default layers (names through the manager when given) and
    // enters this definition under token 0.
    void Init(CIZoneContext* context, IZnModelNames* names);
    // Adds the stored definition; false (the definition freed) when a
    // layer's model probabilities add up to more than ZONE_PROBABILITY_LIMIT
    // or its page table cannot be built. Layers past MAX_LAYERS_PER_ZONE and
    // layers with impossible data are left without models (an Error line).
    bool LoadDefinition(const PackMapZoneDef* pack, IZnModelNames* names);
    // The definition with the token, else this one.
    const ZoneDefinition* FindDefinition(uint32_t definitionToken) const;
    // Every definition but this one deleted, this one's layers freed.
    void Destroy();

    CIZoneContext* m_context = nullptr;
    uint32_t maxToken = 0;  // at least every token loaded; the context adds one after loading
    THashTable<ZoneDefinition, THashKeyVal<uint32_t>> m_table;
};

// Appends the model unless the layer's probabilities would pass
// ZONE_PROBABILITY_LIMIT (false). The file is interned through names when
// given, else through the map's file-name table.
bool AddModel(ZoneLayer* layer, const ZoneLayerModel& model, IZnModelNames* names);

// The kept layer kind of a stored layer type: 1 -> 0, 2 -> 1, 3 -> 2, and 0
// -> 2 with tiling 0, 0 otherwise.
uint32_t ZnLayerKindFromPack(uint8_t type, uint8_t tiling);
// The placement flags of a stored model's file flags (unknown bits dropped).
uint32_t ZnModelFlagsFromPack(uint32_t fileFlags);
// Whether stored layer flags use bits 0 to 9 only.
bool ZnLayerFlagsValid(uint32_t layerFlags);

}  // namespace MapZone
