// The portal manifest statements of a map description and chunk "mfst":
//
//   portalmap <map id>
//   portalstart <token> <x> <y> <z> <radius>           (of the map above)
//   portalmodel <flags> <type> <model file>            (of the start above)
//   portalexit <map id> <token> <x> <y> <z> <radius>   (of the map above)
//
// A manifest file is a description with these statements only; its type
// code is not read.

#include "Apps/MapPack/MapPackInt.h"
#include "Apps/MapPack/MapPackWords.h"

#include "Engine/Map/PortalLoader/PoData.h"

using NPackFile::CRecordHeap;

namespace {

// Returns false so that a parser can set its reason and fail in one statement.
bool MpkPortalFail(std::string* reason, const char* text) {
    *reason = text;
    return false;
}

// Opens a new map, to which the following portalstart and portalexit lines belong. As in the other
// statements here, the values are read into a local and appended once the line has been read to
// its end, so a bad line leaves the description untouched.
bool MpkPortalMap(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    SMapPackPortalMap map;
    if (!words.Number(UINT32_MAX, &map.mapId) || !words.AtEnd())
        return MpkPortalFail(reason, "portalmap is a map id");
    desc->portalMaps.push_back(map);
    return true;
}

// Adds a start to the map opened last. The check for a map must come before back(), which is
// undefined on an empty vector.
bool MpkPortalStart(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    if (desc->portalMaps.empty())
        return MpkPortalFail(reason, "portalstart follows its portalmap");
    SMapPackPortalStart start;
    if (!words.Number(UINT32_MAX, &start.token) || !words.Floats(start.position, 3) || !words.Float(&start.radius) ||
        !words.AtEnd())
        return MpkPortalFail(reason, "portalstart is a token, a position and a radius");
    desc->portalMaps.back().starts.push_back(start);
    return true;
}

// Adds a model to the last start of the last map. A new portalmap line begins with no starts, so a
// portalmodel right after it is refused even if an earlier map has some. A portalexit line in
// between does not matter, as exits are kept in a list of their own.
bool MpkPortalModel(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    if (desc->portalMaps.empty() || desc->portalMaps.back().starts.empty())
        return MpkPortalFail(reason, "portalmodel follows its portalstart");
    SMapPackPortalModel model;
    if (!words.Number(UINT32_MAX, &model.flags) || !words.Number(UINT32_MAX, &model.type) ||
        !MapPackModelFileWord(words, &model.file) || !words.AtEnd())
        return MpkPortalFail(reason, "portalmodel is flags, a type and a model file");
    desc->portalMaps.back().starts.back().models.push_back(model);
    return true;
}

// Adds an exit to the map opened last. The map id and token name the destination and are not
// looked up in the description, so an exit may lead to a map or start that it does not list.
bool MpkPortalExit(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    if (desc->portalMaps.empty())
        return MpkPortalFail(reason, "portalexit follows its portalmap");
    SMapPackPortalExit exit;
    if (!words.Number(UINT32_MAX, &exit.mapId) || !words.Number(UINT32_MAX, &exit.token) ||
        !words.Floats(exit.position, 3) || !words.Float(&exit.radius) || !words.AtEnd())
        return MpkPortalFail(reason, "portalexit is a map id, a start token, a position and a radius");
    desc->portalMaps.back().exits.push_back(exit);
    return true;
}

// Builds the start records in description order, so record i belongs to start i. The caller sets
// the array's count from the same vector.
ContentMapStartV0* MpkPortalStarts(const std::vector<SMapPackPortalStart>& starts, CRecordHeap* heap) {
    auto* records = MpkNew<ContentMapStartV0>(heap, starts.size());
    for (size_t i = 0; i < starts.size(); ++i) {
        const SMapPackPortalStart& start = starts[i];
        ContentMapStartV0& record = records[i];
        record.token = start.token;
        for (unsigned axis = 0; axis < 3; ++axis)
            record.position[axis] = start.position[axis];
        record.radius = start.radius;
        auto* models = MpkNew<ContentMapModelV0>(heap, start.models.size());
        for (size_t m = 0; m < start.models.size(); ++m) {
            // The name is duplicated into the record heap as wide text, since the description
            // holds it as a narrow string.
            models[m].filename.Set(MapPackWideDup(heap, start.models[m].file));
            models[m].flags = start.models[m].flags;
            models[m].type = start.models[m].type;
        }
        // A start without models still gets its array set, with a count of 0.
        record.modelArray.Set(models, uint32_t(start.models.size()));
    }
    return records;
}

// Same scheme as the starts: one record for each exit, in order, with the count left to the
// caller.
ContentMapRedirectorV0* MpkPortalExits(const std::vector<SMapPackPortalExit>& exits, CRecordHeap* heap) {
    auto* records = MpkNew<ContentMapRedirectorV0>(heap, exits.size());
    for (size_t i = 0; i < exits.size(); ++i) {
        records[i].mapId = exits[i].mapId;
        records[i].token = exits[i].token;
        for (unsigned axis = 0; axis < 3; ++axis)
            records[i].position[axis] = exits[i].position[axis];
        records[i].radius = exits[i].radius;
    }
    return records;
}

}  // namespace

// Has to list the same keywords as MapPackPortalParse handles.
bool MapPackPortalKnows(const std::string& keyword) {
    return keyword == "portalmap" || keyword == "portalstart" || keyword == "portalmodel" || keyword == "portalexit";
}

// Call this only for a keyword that MapPackPortalKnows accepts: a word that is none of the first
// three is parsed as portalexit.
bool MapPackPortalParse(const std::string& keyword, CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    if (keyword == "portalmap")
        return MpkPortalMap(words, desc, reason);
    if (keyword == "portalstart")
        return MpkPortalStart(words, desc, reason);
    return keyword == "portalmodel" ? MpkPortalModel(words, desc, reason) : MpkPortalExit(words, desc, reason);
}

bool MapPackHasPortals(const SMapPackDesc& desc) {
    return !desc.portalMaps.empty();
}

// Builds the manifest from the root down, with the records taken from heap. Maps keep the order of
// their portalmap lines, and two lines with the same id give two map records, because nothing
// merges them.
void* MapPackBuildPortals(const SMapPackDesc& desc, CRecordHeap* heap) {
    auto* root = MpkNew<ContentPortalManifestV0>(heap, 1);
    auto* maps = MpkNew<ContentMapV0>(heap, desc.portalMaps.size());
    for (size_t i = 0; i < desc.portalMaps.size(); ++i) {
        const SMapPackPortalMap& map = desc.portalMaps[i];
        maps[i].mapId = map.mapId;
        // The counts come from the vectors the builders looped over, so array and count agree.
        maps[i].mapRedirectorArray.Set(MpkPortalExits(map.exits, heap), uint32_t(map.exits.size()));
        maps[i].mapStartArray.Set(MpkPortalStarts(map.starts, heap), uint32_t(map.starts.size()));
    }
    root->mapArray.Set(maps, uint32_t(desc.portalMaps.size()));
    return root;
}
