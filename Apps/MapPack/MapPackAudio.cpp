// The audio statements of a map description, chunk "audi" version 8:
//
//   audioambience <day surface> <day under water> <night surface> <night under water>
//   audiodep <file name> <flags>               (the first: the map's voice bank index)
//   audioregion <type> <override mode> <guid> <flags> <priority> <exterior volume> <fade band>
//               <height> <radius> <x> <y> <z> <source day> <ambient day> <source night>
//               <ambient night> <interior> [<x> <y> <z>]...
//   audiotool [<annotation>...]                (an editor record)
//
// A name of "-" is none, "file:<id>" an archive file. The client reads only the voice bank index; the
// regions come to it from the game's content, and are written here for the
// chunk's readers and tools.

#include "Apps/MapPack/MapPackInt.h"
#include "Apps/MapPack/MapPackWords.h"

#include "Engine/Map/Format/MapAudioFormat.h"
#include "Services/File3/File.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <cstdlib>
#include <cstring>

namespace {

// Valid types run from 0 to 6. The reader is given this count minus one as its highest accepted
// value, so "audioregion 7" is refused and "audioregion 6" passes.
constexpr uint32_t kMpkAudioRegionTypes = 7;

// Leaves the name empty for "-", and MpkAudioWide later turns an empty name into a null string
// pointer. Only a missing word makes this fail.
bool MpkAudioName(CMpkWords& words, std::string* name) {
    if (!words.Word(name))
        return false;
    if (*name == "-")
        name->clear();
    return true;
}

// The result is false on every call, so a parser can store the reason and give up in one return
// statement.
bool MpkAudioFail(std::string* reason, const char* text) {
    *reason = text;
    return false;
}

// Fields are read strictly in statement order, and the && chain stops at the first one that fails.
// The region is built in a local and appended only once the whole line has been read, so a refused
// statement adds nothing to the list.
bool MpkAudioRegion(CMpkWords& words, SMapPackAudio* audio, std::string* reason) {
    SMapPackAudioRegion region;
    bool read = words.Number(kMpkAudioRegionTypes - 1, &region.type) &&
                words.Number(0xFFFFFFFFu, &region.overrideMode) && words.Token(&region.guid) &&
                words.Number(0xFFFFFFFFu, &region.flags) && words.Number(0xFFFFFFFFu, &region.priority) &&
                words.Float(&region.exteriorVolume) && words.Float(&region.fadeBand) &&
                words.Float(&region.height) && words.Float(&region.radius) && words.Floats(region.position, 3);
    // The test of read comes first, so no further words are consumed once an earlier field has
    // failed.
    for (std::string& name : region.names)
        read = read && MpkAudioName(words, &name);
    // Whatever follows the five names must be whole x y z triples. With "1 2" left over, Vec fails
    // and ends the loop; the incomplete point has been pushed by then, but the region holding it
    // is dropped below.
    while (read && words.More()) {
        Vec3 point;
        read = words.Vec(&point);
        region.points.push_back(point);
    }
    if (!read)
        return MpkAudioFail(reason, "audioregion needs a type below 7, a mode, a guid, flags, a priority, five "
                                    "numbers, a position, five names and whole points");
    audio->regions.push_back(std::move(region));
    return true;
}

// "file:<id>" names an archive file by its id.
char16_t* MpkAudioWide(NPackFile::CRecordHeap* heap, const std::string& name) {
    if (name.empty())
        return nullptr;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Names without the prefix are copied as they are.
    if (name.rfind("file:", 0) != 0)
        return MapPackWideDup(heap, name);
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
    // Skips the five characters of "file:" and reads the rest as decimal, so "file:150404" gives
    // the path of archive file 150404.
    MakeArchiveFileIdPath(uint32_t(std::strtoul(name.c_str() + 5, nullptr, 10)), path);
    return heap->StrDup(path);
}

}  // namespace

// Has to list the same keywords as MapPackAudioParse. That function handles whatever is not one of
// the other three as audioambience, so callers need to ask here first.
bool MapPackAudioKnows(const std::string& keyword) {
    return keyword == "audioambience" || keyword == "audiodep" || keyword == "audioregion" ||
           keyword == "audiotool";
}

bool MapPackAudioParse(const std::string& keyword, CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    SMapPackAudio& audio = desc->audio;
    if (keyword == "audioregion")
        return MpkAudioRegion(words, &audio, reason);
    if (keyword == "audiotool") {
        // Rejoins the words with single spaces, so "audiotool the well" stores "the well". A
        // statement with no words still adds a record, with an empty annotation.
        std::string annotation, word;
        while (words.Word(&word))
            annotation += (annotation.empty() ? "" : " ") + word;
        audio.tools.push_back(annotation);
        return true;
    }
    if (keyword == "audiodep") {
        std::pair<std::string, uint32_t> dependency;
        if (!words.Word(&dependency.first) || !words.Number(0xFFFFFFFFu, &dependency.second) || !words.AtEnd())
            return MpkAudioFail(reason, "audiodep needs a file name and flags");
        audio.dependencies.push_back(dependency);
        return true;
    }
    // The names go straight into the description, so a later audioambience statement replaces the
    // earlier four instead of adding to them.
    for (std::string& name : audio.ambience)
        if (!MpkAudioName(words, &name))
            return MpkAudioFail(reason, "audioambience needs four names");
    return words.AtEnd() || MpkAudioFail(reason, "audioambience needs four names");
}

// An audioambience statement of four "-" leaves four empty names and does not count as audio by
// itself.
bool MapPackHasAudio(const SMapPackDesc& desc) {
    const SMapPackAudio& audio = desc.audio;
    bool any = !audio.regions.empty() || !audio.tools.empty() || !audio.dependencies.empty();
    for (const std::string& name : audio.ambience)
        any = any || !name.empty();
    return any;
}

// Lays the description out as chunk records on the given heap and returns the root, or null when
// one of the record arrays cannot be allocated. The arrays are allocated before they are filled,
// then attached to the root with their counts.
void* MapPackBuildAudio(const SMapPackDesc& desc, NPackFile::CRecordHeap* heap) {
    const SMapPackAudio& audio = desc.audio;
    auto* root = MpkNew<PackMapAudio>(heap, 1);
    auto* regions = MpkNew<PackMapAudioRegion>(heap, audio.regions.size());
    auto* tools = MpkNew<PackMapAudioRegionTool>(heap, audio.tools.size());
    auto* deps = MpkNew<PackMapAudioDep>(heap, audio.dependencies.size());
    if (!root || !regions || !tools || !deps)
        return nullptr;
    memset(root, 0, sizeof(*root));
    // Listed in the order of the statement's words, because index i here is matched with
    // audio.ambience[i].
    NPackFile::TPackPtr<char16_t>* ambience[4] = {&root->filenameAmbientDaySurface,
                                                  &root->filenameAmbientDayUnderwater,
                                                  &root->filenameAmbientNightSurface,
                                                  &root->filenameAmbientNightUnderwater};
    for (unsigned i = 0; i < 4; ++i)
        ambience[i]->Set(MpkAudioWide(heap, audio.ambience[i]));
    for (size_t i = 0; i < audio.regions.size(); ++i) {
        const SMapPackAudioRegion& in = audio.regions[i];
        PackMapAudioRegion& out = regions[i];
        // Clears the record first, so a field that is not assigned below is written as zero and
        // not as whatever the heap held.
        memset(&out, 0, sizeof(out));
        out.regionType = in.type;
        out.overrideMode = in.overrideMode;
        // Same order as the names in the audioregion statement: source day, ambient day, source
        // night, ambient night, interior. Changing one order without the other would swap sounds
        // silently.
        NPackFile::TPackPtr<char16_t>* names[5] = {&out.filenameSourceDay, &out.filenameAmbientDay,
                                                   &out.filenameSourceNight, &out.filenameAmbientNight,
                                                   &out.filenameInterior};
        for (unsigned n = 0; n < 5; ++n)
            names[n]->Set(MpkAudioWide(heap, in.names[n]));
        out.exteriorVolume = in.exteriorVolume;
        out.priority = in.priority;
        // A region without points still goes through here with a count of zero; null is taken as a
        // failed allocation even then.
        auto* points = MpkNew<float[3]>(heap, in.points.size());
        if (!points)
            return nullptr;
        for (size_t p = 0; p < in.points.size(); ++p)
            memcpy(points[p], &in.points[p], sizeof(points[p]));
        out.points.Set(points, unsigned(in.points.size()));
        memcpy(out.position, in.position, sizeof(out.position));
        out.fadeBand = in.fadeBand;
        out.height = in.height;
        out.radius = in.radius;
        out.guid = in.guid;
        out.flags = in.flags;
    }
    root->audioRegions.Set(regions, unsigned(audio.regions.size()));
    // Annotations and dependency names are copied literally. Unlike the sound names they do not
    // pass through MpkAudioWide, so "-" and "file:" have no special meaning in them.
    for (size_t i = 0; i < audio.tools.size(); ++i)
        tools[i].annotation.Set(MapPackWideDup(heap, audio.tools[i]));
    root->audioRegionTools.Set(tools, unsigned(audio.tools.size()));
    // Keeps the order of the statements, which matters because the first dependency is the one
    // taken as the voice bank index.
    for (size_t i = 0; i < audio.dependencies.size(); ++i) {
        deps[i].dependency.Set(MapPackWideDup(heap, audio.dependencies[i].first));
        deps[i].flags = audio.dependencies[i].second;
    }
    root->audioDepArray.Set(deps, unsigned(audio.dependencies.size()));
    return root;
}
