/*
 * Loads ground-cover definitions and keeps them in a hash table owned by the default definition.
 * That definition sits in its own table under token 0 and is the answer for tokens the table
 * lacks. Init must come before loading, as it sets up the table and the context that page sets
 * need. Each stored layer is checked, copied and given its models; a bad layer is skipped in
 * place, while excess probability or a failed page set drops the whole definition. File names are
 * replaced by shared pointers before they are kept.
 */
#include "Engine/Map/Zones/ZnZoneDefinition.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Map/Zones/ZnPage.h"
#include "Engine/Map/Zones/ZnZoneFormat.h"

#include <cstring>

namespace MapZone {

namespace {

enum : unsigned { ZN_DEFINITION_TABLE_SLOTS = 64, ZN_NAME_CHARS = 260 };

// Callers pass stack buffers that the next read overwrites, so what a layer keeps must be the
// table's pointer and not the argument.
const char16_t* ZnDefinitionSharedName(const char16_t* name) {
    if (!name || !name[0])
        return nullptr;
    if (!MapFileTableExists()) {
        LogMsg(LOG_SEVERITY_ERROR, "Zones: no map file table for a ground-cover file name.");
        return nullptr;
    }
    return MapFileTableResolve(name);
}

// A stored model's file name, flags (translated or as stored), probability,
// colour and height offsets. False for a model without a file name.
bool ZnDefinitionReadModel(const PackMapZoneModel* pack, bool translate, char16_t* name, ZoneLayerModel* model) {
    if (!NPackFile::PackReadString(pack->filename, name, ZN_NAME_CHARS) || !name[0])
        return false;
    // Points into the caller's buffer and holds only until the next read into it. AddModel or the
    // sub-model code swaps it for a shared name.
    model->file = name;
    // Entries of the model array are translated; the sub-model's flags are taken as stored.
    model->flags = translate ? ZnModelFlagsFromPack(pack->flags) : pack->flags;
    model->probability = pack->probability;
    std::memcpy(model->hslOffset, pack->hslOffset, sizeof(model->hslOffset));
    std::memcpy(model->zOffsets, pack->zOffsets, sizeof(model->zOffsets));
    return true;
}

void ZnDefinitionCopyRanges(ZoneLayer* layer, const PackMapZoneLayerDef* pack) {
    // Derived from type and tiling together, because tiling decides the kind for types other than
    // 1 to 3.
    layer->kind = ZnLayerKindFromPack(pack->type, pack->tiling);
    layer->height = pack->height;
    layer->width = pack->width;
    layer->radiusGround = pack->radiusGround;
    layer->sortGroup = pack->sortGroup;
    layer->tiling = pack->tiling;
    std::memcpy(layer->scaleRange, pack->scaleRange, sizeof(layer->scaleRange));
    layer->probability = pack->probability;
    std::memcpy(layer->fadeRange, pack->fadeRange, sizeof(layer->fadeRange));
    std::memcpy(layer->rotRange, pack->rotRange, sizeof(layer->rotRange));
    std::memcpy(layer->hslRanges, pack->hslRanges, sizeof(layer->hslRanges));
    layer->instanceScaleJitter = pack->instanceScaleJitter;
    layer->noise = pack->noise;
    layer->layerFlags = pack->layerFlags;
}

// SKIPPED gives up one layer and loading goes on; REFUSED makes LoadDefinition give up the
// definition.
enum class ZnLayerLoad { LOADED, SKIPPED, REFUSED };

// Why a stored layer cannot be used, or null.
const char* ZnDefinitionLayerFault(const PackMapZoneLayerDef* pack) {
    if (pack->tiling > MAX_TILING)
        return "tiling above 4";
    const uint32_t layerFlags = pack->layerFlags;
    if (!ZnLayerFlagsValid(layerFlags))
        return "layer flags past bit 9";
    return nullptr;
}

// The layer's sub-model and models. REFUSED when the models' probabilities
// pass the limit; SKIPPED (the layer left without models) for a model
// without a file name.
ZnLayerLoad ZnDefinitionLoadModels(ZoneLayer* layer, const PackMapZoneLayerDef* pack, IZnModelNames* names) {
    char16_t name[ZN_NAME_CHARS];
    if (const PackMapZoneModel* subPack = pack->subModel.Get()) {
        ZoneLayerModel subModel;
        if (!ZnDefinitionReadModel(subPack, false, name, &subModel))
            return ZnLayerLoad::SKIPPED;
        // The sub-model bypasses AddModel, so its probability does not count towards the layer's
        // sum.
        layer->subModel.file = names ? names->InternModelFile(name) : ZnDefinitionSharedName(name);
        layer->subModel.flags = subModel.flags;
        layer->subModel.probability = subModel.probability;
    }
    const PackMapZoneModel* models = pack->modelArray.Data();
    const uint32_t count = pack->modelArray.Count();
    for (uint32_t i = 0; i < count; ++i) {
        ZoneLayerModel model;
        if (!ZnDefinitionReadModel(&models[i], true, name, &model)) {
            // Drops the models already added, so a skipped layer does not grow just some of its
            // models.
            layer->models.Trim(0);
            layer->subModel.file = nullptr;
            return ZnLayerLoad::SKIPPED;
        }
        // The models added so far stay in the layer, which is fine because the caller deletes the
        // definition that owns it.
        if (!AddModel(layer, model, names))
            return ZnLayerLoad::REFUSED;
    }
    return ZnLayerLoad::LOADED;
}

ZnLayerLoad ZnDefinitionLoadLayer(ZoneLayer* layer, const PackMapZoneLayerDef* pack, IZnModelNames* names,
                                  uint32_t token, uint32_t index) {
    // Checked before the layer is touched, so a layer with a fault keeps its default values.
    if (const char* fault = ZnDefinitionLayerFault(pack)) {
        LogMsg(LOG_SEVERITY_ERROR, "Zones: definition %u layer %u skipped: %s.", token, index, fault);
        return ZnLayerLoad::SKIPPED;
    }
    ZnDefinitionCopyRanges(layer, pack);
    char16_t material[ZN_NAME_CHARS];
    // Materials go through the map file table even when names is given, as names serves model
    // files. An empty material ends up as null.
    if (NPackFile::PackReadString(pack->materialname, material, ZN_NAME_CHARS))
        layer->material = ZnDefinitionSharedName(material);
    const ZnLayerLoad result = ZnDefinitionLoadModels(layer, pack, names);
    // REFUSED is not logged here, because LoadDefinition writes the line for it.
    if (result == ZnLayerLoad::SKIPPED)
        LogMsg(LOG_SEVERITY_ERROR, "Zones: definition %u layer %u skipped: a model without a file.", token,
               index);
    return result;
}

}  // namespace

// ---------------------------------------------------------------------------

ZoneDefinition::ZoneDefinition(uint32_t definitionToken)
    : THashKeyVal<uint32_t>(definitionToken), token(definitionToken) {
    layers.SetGrowSize(64);
}

ZoneDefinition::~ZoneDefinition() {
    FreeLayers();
}

// Can run twice: ~ZoneDefaultDefinition reaches it through Destroy, and then the base destructor
// calls it again. The emptied array and the null pageSet make the second run do nothing.
void ZoneDefinition::FreeLayers() {
    for (ZoneLayer* layer : layers)
        delete layer;
    layers.Free();
    delete pageSet;
    pageSet = nullptr;
}

ZoneDefaultDefinition::ZoneDefaultDefinition() : ZoneDefinition(0) {}

ZoneDefaultDefinition::~ZoneDefaultDefinition() {
    Destroy();
}

void ZoneDefaultDefinition::Init(CIZoneContext* context, IZnModelNames* names) {
    // Clears an earlier setup, so that Init can be called again without leaking layers or
    // definitions.
    Destroy();
    m_context = context;
    m_table.Init(ZN_DEFINITION_TABLE_SLOTS);
    for (uint32_t i = 0; i < MAX_LAYERS_PER_ZONE; ++i) {
        auto* layer = new ZoneLayer;
        for (uint32_t k = 0; k < MAX_MODELS_PER_LAYER; ++k) {
            ZoneLayerModel model;
            model.file = ZONE_DEFAULT_MODEL_FILE;
            // Equal shares that add up to 1, so each model of the default layer fits within the
            // limit.
            model.probability = 1.0f / MAX_MODELS_PER_LAYER;
            AddModel(layer, model, names);
        }
        layers.Add(layer);
    }
    // Lets token 0 be found like other tokens. It also means that Destroy meets this object in the
    // table and must not delete it.
    m_table.Add(this);
}

bool ZoneDefaultDefinition::LoadDefinition(const PackMapZoneDef* pack, IZnModelNames* names) {
    const uint32_t definitionToken = pack->token;
    auto* definition = new ZoneDefinition(definitionToken);
    // Raised before the layers are read, so a definition that is refused later counts too.
    if (definitionToken > maxToken)
        maxToken = definitionToken;
    uint32_t count = pack->layerDefArray.Count();
    if (count > MAX_LAYERS_PER_ZONE) {
        LogMsg(LOG_SEVERITY_ERROR, "Zones: definition %u has %u layers; those past %u are skipped.",
               definitionToken, count, MAX_LAYERS_PER_ZONE);
        count = MAX_LAYERS_PER_ZONE;
    }
    // Reserves room but leaves the array empty, since the loop appends with Add.
    definition->layers.SetAlloc(count, 0);
    const PackMapZoneLayerDef* records = pack->layerDefArray.Data();
    for (uint32_t i = 0; i < count; ++i) {
        auto* layer = new ZoneLayer;
        // Added before it is loaded, so the definition owns it on every path. A skipped layer also
        // keeps its slot: if layer 1 is skipped, layer 2 is still at index 2.
        definition->layers.Add(layer);
        if (ZnDefinitionLoadLayer(layer, &records[i], names, definitionToken, i) == ZnLayerLoad::REFUSED) {
            LogMsg(LOG_SEVERITY_ERROR, "Zones: definition %u layer %u: model probabilities add up past 1.",
                   definitionToken, i);
            // The definition is not in the table yet, so deleting it, with the layers loaded so
            // far, leaves no link behind.
            delete definition;
            return false;
        }
    }
    if (const PackMapZonePageTable* table = pack->pageTable.Get()) {
        // A definition without a page table keeps a null pageSet, which is valid. A table that
        // fails to load is an error for the whole definition.
        definition->pageSet = ZonePageSetLoad(table, m_context, definitionToken);
        if (!definition->pageSet) {
            delete definition;
            return false;
        }
    }
    // Entered last, so lookups do not meet a half-loaded definition. From here on the table's
    // Destroy frees it.
    m_table.Add(definition);
    return true;
}

const ZoneDefinition* ZoneDefaultDefinition::FindDefinition(uint32_t definitionToken) const {
    const ZoneDefinition* found = m_table.Find(THashKeyVal<uint32_t>(definitionToken));
    // The result is not null. If only token 2 is loaded, a zone asking for 9 gets the default
    // layers.
    return found ? found : this;
}

void ZoneDefaultDefinition::Destroy() {
    while (ZoneDefinition* definition = m_table.Head()) {
        // Unlinked before it is deleted, so that Head does not return freed memory. The default
        // definition is unlinked too but not deleted, as this may be its own destructor running.
        m_table.Remove(definition);
        if (definition != this)
            delete definition;
    }
    m_table.Destroy();
    // The default definition's own layers are not freed by the loop, so they go here.
    FreeLayers();
}

bool AddModel(ZoneLayer* layer, const ZoneLayerModel& model, IZnModelNames* names) {
    const float sum = layer->probabilitySum + model.probability;
    // Written as a negated comparison so that a NaN probability is refused as well. A layer at 0.6
    // offered another 0.5 would reach 1.1; it is refused and left unchanged.
    if (!(sum <= ZONE_PROBABILITY_LIMIT))
        return false;
    layer->probabilitySum = sum;
    ZoneLayerModel added = model;
    // The copy gets the shared name, as model.file may point into the loader's stack buffer.
    added.file = names ? names->InternModelFile(model.file) : ZnDefinitionSharedName(model.file);
    layer->models.Add(added);
    return true;
}

uint32_t ZnLayerKindFromPack(uint8_t type, uint8_t tiling) {
    switch (type) {
    case 1:
        return ZONE_LAYER_KIND_0;
    case 2:
        return ZONE_LAYER_KIND_1;
    case 3:
        return ZONE_LAYER_KIND_2;
    default:
        // For example, type 0 with tiling 4 gives ZONE_LAYER_KIND_0, and type 0 with tiling 0
        // gives ZONE_LAYER_KIND_2.
        return tiling ? ZONE_LAYER_KIND_0 : ZONE_LAYER_KIND_2;
    }
}

uint32_t ZnModelFlagsFromPack(uint32_t fileFlags) {
    // Each pair holds a stored bit and the bit it becomes. Stored bits without a pair, such as
    // 0x40, are dropped.
    static constexpr uint32_t s_pairs[][2] = {
        {0x1, 0x1},         {0x2, 0x2},         {0x4, 0x8},        {0x8, 0x10},       {0x10, 0x40},
        {0x20, 0x80},       {0x80, 0x400},      {0x100, 0x800},    {0x200, 0x100},    {0x400, 0x2000},
        {0x800, 0x4000},    {0x1000, 0x8000},   {0x2000, 0x10000}, {0x10000, 0x80000}, {0x20000, 0x20},
        {0x40000, 0x1000},  {0x80000, 0x20000}, {0x100000, 0x40000}, {0x200000, 0x4}, {0x400000, 0x200},
    };
    uint32_t flags = 0;
    for (const auto& pair : s_pairs) {
        // Tests the stored value and collects into a separate one, because the bits overlap: 0x4
        // becomes 0x8, while a stored 0x8 becomes 0x10. So 0x24 gives 0x80 | 0x8 = 0x88.
        if (fileFlags & pair[0])
            flags |= pair[1];
    }
    return flags;
}

bool ZnLayerFlagsValid(uint32_t layerFlags) {
    // The two masks together are 0x3FF, so the value survives only if no higher bit is set: 0x8F
    // passes, 0x400 is reduced to 0 and fails.
    return layerFlags == ((layerFlags & 0x1FF) | (layerFlags & 0x200));
}

}  // namespace MapZone
