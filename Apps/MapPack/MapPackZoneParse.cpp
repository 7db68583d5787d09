// The ground-cover statements of a map description:
//
//   zonedef <token> [<source file>]
//   zonelayer <type> <tiling> <layer flags> <scale min> <scale max> <fade near> <fade far> [<material>]
//   zonelayerset <field> <value>...          (of the layer above)
//   zonemodel <file> <probability> <flags> <z low> <z high> [<hue> <saturation> <value>]
//   zonesubmodel <file> <probability> <flags> [<z low> <z high>]
//   zonepage <chunk x> <chunk y> <seed> <code> [<step>]   (of the definition above)
//   zonearea <definition> <seed> <x0> <y0> <x1> <y1> [rle] [collide]
//   zonefill <code> [<step>]                 (of the zone above)
//   zonedisc <code> <x> <y> <radius>         (of the zone above)
//
// Layers and models belong to the last definition and layer. A model's
// flags are the file's (before the client translates them); its file is
// an archive path or an archive file id. The fields of zonelayerset: rot
// <six degrees: x, y and z ranges>, hsl <eight: hue, saturation, value and
// alpha ranges>, size <height> <width> <ground radius> <sort group>,
// probability <p>, jitter <j>, noise <byte>. A zone's rectangle is in
// terrain vertices (48 units) from the map rectangle's minimum corner,
// x1 and y1 exclusive; its codes start at 0. zonefill sets the code of
// every vertex (or of every step-th vertex both ways from the corner),
// zonedisc of the vertices within the radius of the world point; a page
// gets its code in every cell, or every step-th both ways.

#include "Apps/MapPack/MapPackInt.h"
#include "Apps/MapPack/MapPackWords.h"

namespace {

// The largest side of a zone's rectangle, in vertices (a map of 128 terrain
// chunks of 32 tiles of 96 units a side).
constexpr uint32_t kMpkZoneMaxSide = 8192;
constexpr uint32_t kMpkZonePageCells = 32;

bool MpkZoneFail(std::string* reason, const char* text) {
    *reason = text;
    return false;
}

bool MpkZoneInt(CMpkWords& words, int32_t* value) {
    float number = 0.0f;
    if (!words.Float(&number) || number != float(int32_t(number)))
        return false;
    *value = int32_t(number);
    return true;
}

bool MpkZoneDef(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    SMapPackZoneDef def;
    if (!words.Number(UINT32_MAX, &def.token))
        return MpkZoneFail(reason, "zonedef is a token and a source file");
    def.sourceFile = words.Rest();
    desc->zones.defs.push_back(def);
    return true;
}

bool MpkZoneLayer(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    if (desc->zones.defs.empty())
        return MpkZoneFail(reason, "zonelayer follows its zonedef");
    SMapPackZoneLayer layer;
    if (!words.Bytes(&layer.type, 1) || !words.Bytes(&layer.tiling, 1) ||
        !words.Number(UINT32_MAX, &layer.layerFlags) || !words.Floats(layer.scaleRange, 2) ||
        !words.Floats(layer.fadeRange, 2))
        return MpkZoneFail(reason, "zonelayer is a type, a tiling, flags, a scale range, a fade range and a material");
    if (words.More() && !MapPackModelFileWord(words, &layer.material))
        return MpkZoneFail(reason, "zonelayer is a type, a tiling, flags, a scale range, a fade range and a material");
    if (!words.AtEnd())
        return MpkZoneFail(reason, "zonelayer has words past its material");
    desc->zones.defs.back().layers.push_back(layer);
    return true;
}

bool MpkZoneLayerField(const std::string& field, CMpkWords& words, SMapPackZoneLayer* layer) {
    if (field == "rot")
        return words.Floats(layer->rotRange, 6);
    if (field == "hsl")
        return words.Floats(layer->hslRanges, 8);
    if (field == "size")
        return words.Bytes(&layer->height, 1) && words.Bytes(&layer->width, 1) &&
               words.Bytes(&layer->radiusGround, 1) && words.Bytes(&layer->sortGroup, 1);
    if (field == "probability")
        return words.Float(&layer->probability);
    if (field == "jitter")
        return words.Float(&layer->instanceScaleJitter);
    if (field == "noise")
        return words.Bytes(&layer->noise, 1);
    return false;
}

SMapPackZoneLayer* MpkZoneLastLayer(SMapPackDesc* desc) {
    if (desc->zones.defs.empty() || desc->zones.defs.back().layers.empty())
        return nullptr;
    return &desc->zones.defs.back().layers.back();
}

bool MpkZoneLayerSet(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    SMapPackZoneLayer* layer = MpkZoneLastLayer(desc);
    if (!layer)
        return MpkZoneFail(reason, "zonelayerset follows its zonelayer");
    std::string field;
    if (!words.Word(&field) || !MpkZoneLayerField(field, words, layer) || !words.AtEnd())
        return MpkZoneFail(reason, "zonelayerset is rot, hsl, size, probability, jitter or noise with its values");
    return true;
}

bool MpkZoneModelHead(CMpkWords& words, SMapPackZoneModel* model) {
    return MapPackModelFileWord(words, &model->file) && words.Float(&model->probability) &&
           words.Number(UINT32_MAX, &model->flags);
}

bool MpkZoneModel(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    SMapPackZoneLayer* layer = MpkZoneLastLayer(desc);
    if (!layer)
        return MpkZoneFail(reason, "zonemodel follows its zonelayer");
    SMapPackZoneModel model;
    if (!MpkZoneModelHead(words, &model) || !words.Bytes(&model.zOffsets[0], 1) ||
        !words.Bytes(&model.zOffsets[1], 1) || (words.More() && !words.Floats(model.hslOffset, 3)) ||
        !words.AtEnd())
        return MpkZoneFail(reason, "zonemodel is a file, a probability, flags, a height offset range and hsl offsets");
    layer->models.push_back(model);
    return true;
}

bool MpkZoneSubModel(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    SMapPackZoneLayer* layer = MpkZoneLastLayer(desc);
    if (!layer)
        return MpkZoneFail(reason, "zonesubmodel follows its zonelayer");
    SMapPackZoneModel& model = layer->subModel;
    if (!MpkZoneModelHead(words, &model) ||
        (words.More() && !(words.Bytes(&model.zOffsets[0], 1) && words.Bytes(&model.zOffsets[1], 1))) ||
        !words.AtEnd())
        return MpkZoneFail(reason, "zonesubmodel is a file, a probability, flags and a height offset range");
    layer->hasSubModel = true;
    return true;
}

// The step of a fill: 1 unless given.
bool MpkZoneStep(CMpkWords& words, uint32_t* step) {
    *step = 1;
    return (!words.More() || (words.Number(kMpkZoneMaxSide, step) && *step)) && words.AtEnd();
}

bool MpkZonePage(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    if (desc->zones.defs.empty())
        return MpkZoneFail(reason, "zonepage follows its zonedef");
    SMapPackZonePage page;
    uint8_t code = 0;
    uint32_t step = 1;
    if (!MpkZoneInt(words, &page.chunk[0]) || !MpkZoneInt(words, &page.chunk[1]) ||
        !words.Bytes(&page.seed, 1) || !words.Bytes(&code, 1) || !MpkZoneStep(words, &step))
        return MpkZoneFail(reason, "zonepage is a chunk, a seed, a code and a step");
    page.codes.assign(kMpkZonePageCells * kMpkZonePageCells, 0);
    for (uint32_t e = 0; e < kMpkZonePageCells; e += step)
        for (uint32_t i = 0; i < kMpkZonePageCells; i += step)
            page.codes[e * kMpkZonePageCells + i] = code;
    SMapPackZoneDef& def = desc->zones.defs.back();
    def.pageTable = true;
    def.pages.push_back(page);
    return true;
}

bool MpkZoneArea(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    SMapPackZone zone;
    uint32_t rect[4] = {};
    if (!words.Number(UINT32_MAX, &zone.defToken) || !words.Bytes(&zone.seed, 1))
        return MpkZoneFail(reason, "zonearea is a definition, a seed and a vertex rectangle");
    for (uint32_t& side : rect) {
        if (!words.Number(kMpkZoneMaxSide, &side))
            return MpkZoneFail(reason, "zonearea is a definition, a seed and a vertex rectangle");
    }
    if (rect[0] >= rect[2] || rect[1] >= rect[3])
        return MpkZoneFail(reason, "a zone's rectangle has its minimum below its maximum");
    std::string option;
    while (words.Word(&option)) {
        if (option == "rle")
            zone.runLength = true;
        else if (option == "collide")
            zone.collide = true;
        else
            return MpkZoneFail(reason, "zonearea's options are rle and collide");
    }
    for (unsigned i = 0; i < 4; ++i)
        zone.vertRect[i] = int32_t(rect[i]);
    zone.codes.assign(size_t(rect[2] - rect[0]) * (rect[3] - rect[1]), 0);
    desc->zones.zones.push_back(zone);
    return true;
}

bool MpkZoneFill(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    if (desc->zones.zones.empty())
        return MpkZoneFail(reason, "zonefill follows its zonearea");
    uint8_t code = 0;
    uint32_t step = 1;
    if (!words.Bytes(&code, 1) || !MpkZoneStep(words, &step))
        return MpkZoneFail(reason, "zonefill is a code and a step");
    SMapPackZone& zone = desc->zones.zones.back();
    const uint32_t width = uint32_t(zone.vertRect[2] - zone.vertRect[0]);
    const uint32_t height = uint32_t(zone.vertRect[3] - zone.vertRect[1]);
    for (uint32_t y = 0; y < height; y += step)
        for (uint32_t x = 0; x < width; x += step)
            zone.codes[size_t(y) * width + x] = code;
    return true;
}

bool MpkZoneDisc(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    if (desc->zones.zones.empty())
        return MpkZoneFail(reason, "zonedisc follows its zonearea");
    uint8_t code = 0;
    float centre[2] = {};
    float radius = 0.0f;
    if (!words.Bytes(&code, 1) || !words.Floats(centre, 2) || !words.Float(&radius) || !words.AtEnd())
        return MpkZoneFail(reason, "zonedisc is a code, a world point and a radius");
    SMapPackZone& zone = desc->zones.zones.back();
    const uint32_t width = uint32_t(zone.vertRect[2] - zone.vertRect[0]);
    const uint32_t height = uint32_t(zone.vertRect[3] - zone.vertRect[1]);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const float dx = desc->rect[0] + 48.0f * float(zone.vertRect[0] + int32_t(x)) - centre[0];
            const float dy = desc->rect[1] + 48.0f * float(zone.vertRect[1] + int32_t(y)) - centre[1];
            if (dx * dx + dy * dy <= radius * radius)
                zone.codes[size_t(y) * width + x] = code;
        }
    }
    return true;
}

struct MpkZoneStatement {
    const char* word;
    bool (*read)(CMpkWords& words, SMapPackDesc* desc, std::string* reason);
};

constexpr MpkZoneStatement kMpkZoneStatements[] = {
    {"zonedef", MpkZoneDef},           {"zonelayer", MpkZoneLayer}, {"zonelayerset", MpkZoneLayerSet},
    {"zonemodel", MpkZoneModel},       {"zonesubmodel", MpkZoneSubModel}, {"zonepage", MpkZonePage},
    {"zonearea", MpkZoneArea},         {"zonefill", MpkZoneFill},   {"zonedisc", MpkZoneDisc},
};

const MpkZoneStatement* MpkZoneFind(const std::string& keyword) {
    for (const MpkZoneStatement& statement : kMpkZoneStatements)
        if (keyword == statement.word)
            return &statement;
    return nullptr;
}

}  // namespace

bool MapPackZoneKnows(const std::string& keyword) {
    return MpkZoneFind(keyword) != nullptr;
}

bool MapPackZoneParse(const std::string& keyword, CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    return MpkZoneFind(keyword)->read(words, desc, reason);
}

bool MapPackHasZones(const SMapPackDesc& desc) {
    return !desc.zones.defs.empty() || !desc.zones.zones.empty();
}
