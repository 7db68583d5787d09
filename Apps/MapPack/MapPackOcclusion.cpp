// The occlusion tome statement of a map description, chunk "octm":
//
//   occlusiontome <enable tome queries> [<tome byte>...]
//
// The tome's bytes are stored as given; the prop id map and the reserved
// block stay empty.

#include "Apps/MapPack/MapPackInt.h"
#include "Apps/MapPack/MapPackWords.h"

#include "Engine/Map/Occlusion/OcclusionFormat.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <cstring>

bool MapPackOcclusionKnows(const std::string& keyword) {
    return keyword == "occlusiontome";
}

bool MapPackOcclusionParse(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    SMapPackOcclusionTome& tome = desc->occlusionTome;
    std::vector<uint32_t> bytes;
    if (tome.present || !words.Number(0xFFFFFFFFu, &tome.enableTomeQueries) ||
        (words.More() && !words.Numbers(255, &bytes))) {
        *reason = "occlusiontome is given once, with the queries' switch and the tome's bytes";
        return false;
    }
    tome.present = true;
    tome.tome.assign(bytes.begin(), bytes.end());
    return true;
}

bool MapPackHasOcclusion(const SMapPackDesc& desc) {
    return desc.occlusionTome.present;
}

void* MapPackBuildOcclusion(const SMapPackDesc& desc, NPackFile::CRecordHeap* heap) {
    const SMapPackOcclusionTome& tome = desc.occlusionTome;
    auto* root = MpkNew<MapOcclusionTome>(heap, 1);
    auto* bytes = MpkNew<uint8_t>(heap, tome.tome.size());
    if (!root || !bytes)
        return nullptr;
    memset(root, 0, sizeof(*root));
    root->enableTomeQueries = tome.enableTomeQueries;
    memcpy(bytes, tome.tome.data(), tome.tome.size());
    root->tome.Set(bytes, unsigned(tome.tome.size()));
    return root;
}
