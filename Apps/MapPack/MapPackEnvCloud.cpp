// The cloud-layer statement of a map description (see MapPackEnv.cpp's
// list), the layers' records in chunk "env" and their generated textures.
//
//   envcloud <altitude> <cut out> <depth> <extent> <scale> <day> <night> <water>
//            [cloud <file id>]
//   set: <brightness> <density> <haze> <light intensity> <velocity x> <velocity y>
//        <fade width> <fade end>
//
// The altitude is the height above the water plane; the extent 0..1 takes
// the sheet from 0.5925 to 1 far distance. Without "cloud" the layer shows
// the environment's placeholder texture; with it, a tiling cloud texture
// generated at that archive file id.

#include "Apps/MapPack/MapPackInt.h"
#include "Apps/MapPack/MapPackWords.h"

#include "Services/Packfile/PackRecordHeap.h"

namespace {

bool MpkCloudSet(CMpkWords& words, PackMapEnvDataLayerAttributes* set) {
    float values[8];
    if (!words.Floats(values, 8))
        return false;
    *set = {values[0], values[1], values[2], values[3], {values[4], values[5]}, values[6], values[7], 0};
    return true;
}

}  // namespace

bool MapPackEnvCloud(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    SMapPackEnvCloud given;
    float values[5];
    PackMapEnvDataLayer& layer = given.layer;
    if (!words.Floats(values, 5) || !MpkCloudSet(words, &given.sets[0]) || !MpkCloudSet(words, &given.sets[1]) ||
        !MpkCloudSet(words, &given.sets[2]) || !MapPackOptionalArt(words, "cloud", &given.art, &given.artFileId)) {
        *reason = "envcloud is an altitude, a cut-out, a depth, an extent, a scale, the day, night and water sets "
                  "of eight numbers each and optionally cloud and a file id";
        return false;
    }
    layer.altitude = values[0];
    layer.cutOut = values[1];
    layer.depth = values[2];
    layer.extent = values[3];
    layer.scale = values[4];
    MapPackEnvCurrent(desc).clouds.push_back(given);
    return true;
}

void MapPackEnvWriteClouds(const SMapPackEnvRecord& record, NPackFile::CRecordHeap* heap,
                           PackMapEnvDataCommon* stored) {
    if (record.clouds.empty())
        return;
    const auto count = uint32_t(record.clouds.size());
    auto* layers = MpkNew<PackMapEnvDataLayer>(heap, count);
    for (uint32_t i = 0; i < count; ++i) {
        const SMapPackEnvCloud& given = record.clouds[i];
        layers[i] = given.layer;
        auto* sets = MpkNew<PackMapEnvDataLayerAttributes>(heap, ENV_PACK_GROUP_TYPES);
        for (uint32_t g = 0; g < ENV_PACK_GROUP_TYPES; ++g)
            sets[g] = given.sets[g];
        layers[i].attributes.Set(sets, ENV_PACK_GROUP_TYPES);
        layers[i].texture.Set(MapPackArtFileName(heap, given.artFileId));
    }
    auto* clouds = MpkNew<PackMapEnvDataClouds>(heap, 1);
    clouds->layers.Set(layers, count);
    stored->clouds.Set(clouds);
}

bool MapPackEnvCloudArtFiles(const SMapPackDesc& desc, std::vector<SMapPackFile>* files, std::string* error) {
    for (const SMapPackEnvRecord& record : desc.env.records)
        for (const SMapPackEnvCloud& cloud : record.clouds)
            if (!MapPackArtFile(cloud.art, cloud.artFileId, files, error))
                return false;
    return true;
}
