// The scene's records built in a record heap and saved through the pack
// writer, and its pictures encoded by the image writers.

#include "Apps/CinemaPack/CinemaPack.h"
#include "Apps/SoundPack/SoundPack.h"

#include "Engine/Gr/GrImage.h"
#include "Engine/Gr/Img/ImgSize.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace Cinema;
using NPackFile::CRecordHeap;
using NPackFile::TPackArray;
using NPackFile::TPackPtr;

namespace {

// Zeroed records designated by the field (which lies in the heap).
template <class T>
T* CinemaPackNewArray(CRecordHeap& heap, TPackArray<T>& field, size_t count) {
    // The field is left as it was, which is an empty array since its record was zeroed. Callers
    // may ignore the null, because their loops then run zero times.
    if (!count)
        return nullptr;
    auto* records = static_cast<T*>(heap.Alloc(unsigned(sizeof(T) * count)));
    // Callers set only what the description gives, and CinemaPackString skips empty texts, so
    // whatever they leave out has to be zero already.
    std::memset(static_cast<void*>(records), 0, sizeof(T) * count);
    field.Set(records, uint32_t(count));
    return records;
}

// Plain records copied into the heap.
template <class T>
void CinemaPackCopyArray(CRecordHeap& heap, TPackArray<T>& field, const std::vector<T>& records) {
    // An empty vector gives null here, so nothing is copied.
    if (T* copy = CinemaPackNewArray(heap, field, records.size()))
        std::memcpy(static_cast<void*>(copy), records.data(), sizeof(T) * records.size());
}

// A text or file name; an empty one stays null.
void CinemaPackString(CRecordHeap& heap, TPackPtr<char16_t>& field, const std::u16string& text) {
    // The test of the round trip relies on this: a sequence without a map must read back with a
    // null pointer, not an empty string.
    if (!text.empty())
        field.Set(heap.StrDup(text.c_str()));
}

// Fills a record that already has its place in the heap, then adds the arrays below it. Records
// must stay where they are while the heap grows: props is still written to after the strings have
// taken more of it.
void CinemaPackGroup(CRecordHeap& heap, const SCinemaPackGroup& group, TrackGroupDataV33& out) {
    out.name = group.name;
    out.flags = group.flags;
    out.type = group.type;
    PropertyDataV33* props = CinemaPackNewArray(heap, out.prop, group.props.size());
    for (size_t i = 0; i < group.props.size(); ++i) {
        props[i].value = group.props[i].value;
        props[i].type = group.props[i].type;
        CinemaPackString(heap, props[i].pathVal, group.props[i].path);
    }
    TrackDataV33* tracks = CinemaPackNewArray(heap, out.track, group.tracks.size());
    for (size_t i = 0; i < group.tracks.size(); ++i) {
        const SCinemaPackTrack& track = group.tracks[i];
        tracks[i].name = track.name;
        tracks[i].type = track.type;
        // Key kinds that a track does not use are empty vectors and leave their arrays empty.
        CinemaPackCopyArray(heap, tracks[i].curveKey, track.curveKeys);
        CinemaPackCopyArray(heap, tracks[i].flagKey, track.flagKeys);
        CinemaPackCopyArray(heap, tracks[i].triggerKey, track.triggerKeys);
    }
}

void CinemaPackSequence(CRecordHeap& heap, const SCinemaPackSequence& sequence, SequenceDataV33& out) {
    out.name = sequence.name;
    out.playScript = sequence.playScript;
    out.updateScript = sequence.updateScript;
    CinemaPackString(heap, out.environmentMap, sequence.environmentMap);
    CinemaPackString(heap, out.map, sequence.map);
    CinemaPackString(heap, out.clientMap, sequence.clientMap);
    out.length = sequence.length;
    out.flags = sequence.flags;
    // The whole array of groups is taken first and then filled one by one, so that the groups lie
    // side by side while their own properties and tracks follow later in the heap.
    TrackGroupDataV33* groups = CinemaPackNewArray(heap, out.trackGroup, sequence.groups.size());
    for (size_t i = 0; i < sequence.groups.size(); ++i)
        CinemaPackGroup(heap, sequence.groups[i], groups[i]);
}

// The resources in the order of their names as unsigned 64-bit numbers.
template <class T>
std::vector<const T*> CinemaPackByName(const std::vector<T>& resources) {
    // The pointers refer to the elements of the caller's vector, so that vector must outlive the
    // result and stay unchanged.
    std::vector<const T*> sorted;
    for (const T& resource : resources)
        sorted.push_back(&resource);
    // The sort is stable, so resources of equal name would keep the order of the description.
    std::stable_sort(sorted.begin(), sorted.end(), [](const T* a, const T* b) { return a->name < b->name; });
    return sorted;
}

void CinemaPackResources(CRecordHeap& heap, const SCinemaPackScene& scene, ResourceDataV33& out) {
    out.crc = scene.crc;
    // Ambient lights keep the order of the description, while the three kinds below are sorted by
    // name.
    CinemaPackCopyArray(heap, out.ambientLightResource, scene.ambientLights);
    const auto fileNames = CinemaPackByName(scene.fileNames);
    FileNameRefDataV33* fileNameRefs = CinemaPackNewArray(heap, out.fileNameRef, fileNames.size());
    for (size_t i = 0; i < fileNames.size(); ++i) {
        fileNameRefs[i].name = fileNames[i]->name;
        CinemaPackString(heap, fileNameRefs[i].fileName, fileNames[i]->fileName);
    }
    const auto scripts = CinemaPackByName(scene.scripts);
    ScriptDataV33* scriptRecords = CinemaPackNewArray(heap, out.script, scripts.size());
    for (size_t i = 0; i < scripts.size(); ++i) {
        scriptRecords[i].name = scripts[i]->name;
        // The byte code is already assembled when it gets here and is copied byte for byte.
        CinemaPackCopyArray(heap, scriptRecords[i].byteCode, scripts[i]->byteCode);
    }
    const auto texts = CinemaPackByName(scene.texts);
    TextResourceDataV33* textRecords = CinemaPackNewArray(heap, out.textResource, texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        textRecords[i].name = texts[i]->name;
        textRecords[i].index = texts[i]->index;
        textRecords[i].voiceId = texts[i]->voiceId;
        // Entries are not sorted by language: the first one written stays first.
        TextEntryDataV33* entries = CinemaPackNewArray(heap, textRecords[i].textEntry, texts[i]->entries.size());
        for (size_t e = 0; e < texts[i]->entries.size(); ++e) {
            entries[e].language = texts[i]->entries[e].language;
            CinemaPackString(heap, entries[e].text, texts[i]->entries[e].text);
        }
    }
}

// One channel of a corner colour, blended across the picture.
uint8_t CinemaPackBlend(const uint32_t corners[4], unsigned shift, float x, float y) {
    // The shift picks the channel: 0 for blue, 8 for green, 16 for red and 24 for alpha. Working
    // in float keeps a falling gradient's difference negative and not wrapped round.
    auto channel = [&](unsigned corner) { return float((corners[corner] >> shift) & 0xFF); };
    const float top = channel(0) + (channel(1) - channel(0)) * x;
    const float bottom = channel(2) + (channel(3) - channel(2)) * x;
    // Corners 0 and 1 are blended along the top edge, 2 and 3 along the bottom, and then the two
    // results by y. With x and y from 0 to 1 the result stays between 0 and 255. Halves round up:
    // a channel of 0, 255, 0, 255 gives 127.5 in the middle and is stored as 128.
    return uint8_t(std::lround(top + (bottom - top) * y));
}

// The gradient at the size of one level.
void CinemaPackFillLevel(const SCinemaPackImage& image, ImgDims dims, uint8_t* bits) {
    // In memory blue, green, red, alpha.
    for (uint32_t y = 0; y < dims.y; ++y) {
        for (uint32_t x = 0; x < dims.x; ++x) {
            // Dividing by the width less one puts the first and last pixels exactly on the corner
            // colours: in a row of 5, x = 4 gives 1 and x = 2 gives 0.5. A width or height of 1,
            // as in the smallest levels, would divide by zero, so it takes the middle.
            const float u = dims.x > 1 ? float(x) / float(dims.x - 1) : 0.5f;
            const float v = dims.y > 1 ? float(y) / float(dims.y - 1) : 0.5f;
            uint8_t* pixel = bits + 4 * (size_t(y) * dims.x + x);
            // The channel number is both the byte's place in the pixel and, times 8, its shift in
            // the corner colour, so the lowest byte, blue, comes first.
            for (unsigned channel = 0; channel < 4; ++channel)
                pixel[channel] = CinemaPackBlend(image.corners, 8 * channel, u, v);
        }
    }
}

}  // namespace

std::vector<uint8_t> CinemaPackWriteScene(const SCinemaPackScene& scene) {
    // The heap owns every record built below and ends with this function, so the root must be
    // saved before returning; the caller gets bytes that no longer depend on it.
    CRecordHeap heap;
    auto* root = static_cast<SceneDataV33*>(heap.Alloc(sizeof(SceneDataV33)));
    std::memset(static_cast<void*>(root), 0, sizeof(SceneDataV33));
    root->startingSequence = scene.startingSequence;
    SequenceDataV33* sequences = CinemaPackNewArray(heap, root->sequence, scene.sequences.size());
    for (size_t i = 0; i < scene.sequences.size(); ++i)
        CinemaPackSequence(heap, scene.sequences[i], sequences[i]);
    CinemaPackResources(heap, scene, root->resources);
    return SoundPackSaveChunk(SCENE_FILE_TYPE, SCENE_CHUNK, SCENE_CHUNK_VERSION, g_sceneDataV33Def, root);
}

// With its whole mip chain, as the texture layer asks of mip-mapped art;
// the first level alone for a writer that takes one level only.
bool CinemaPackWriteImage(const SCinemaPackImage& image, std::vector<uint8_t>* bytes, std::string* error) {
    const ImgDims dims = {image.width, image.height};
    const unsigned levels = ImgCalcLevelCount(GR_FORMAT_ARGB_8888, dims);
    uint8_t** bits = GrImageAlloc(GR_FORMAT_ARGB_8888, dims, levels);
    if (!bits) {
        *error = image.name + ": no memory for the picture";
        return false;
    }
    // Each level is drawn afresh from the corner colours at its own size and not shrunk from the
    // one above, so even small levels keep exact corners.
    for (unsigned level = 0; level < levels; ++level)
        CinemaPackFillLevel(image, ImgLevelDims(dims, level), bits[level]);
    // Each char becomes one UTF-16 unit, which carries an ASCII name over unchanged.
    const std::u16string name(image.name.begin(), image.name.end());
    TFArray<uint8_t> file;
    // The second call runs only if the first one fails. It offers the same pixels with a level
    // count of 1, so bits must stay allocated until both have had their turn.
    const bool written =
        GrImageEncode(&file, name.c_str(), bits, GR_FORMAT_ARGB_8888, dims, levels, TARGET_PLATFORM_WIN32, 0) ||
        GrImageEncode(&file, name.c_str(), bits, GR_FORMAT_ARGB_8888, dims, 1, TARGET_PLATFORM_WIN32, 0);
    // The levels are released before the result is looked at, so both ways out below are covered.
    GrImageFree(bits);
    if (!written) {
        *error = image.name + ": no image writer takes it";
        return false;
    }
    bytes->assign(file.begin(), file.end());
    return true;
}

bool CinemaPackBuild(const SCinemaPackScene& scene, std::vector<SCinemaPackFile>* files, std::string* error) {
    files->clear();
    // The scene's file comes first and the pictures follow in the order of the description.
    files->push_back({scene.fileId, scene.name, CinemaPackWriteScene(scene)});
    for (const SCinemaPackImage& image : scene.images) {
        SCinemaPackFile file{image.fileId, image.name, {}};
        // On failure the list still holds the files finished so far, so callers must look at the
        // result before using it. The error text was set by the picture's writer.
        if (!CinemaPackWriteImage(image, &file.bytes, error))
            return false;
        files->push_back(std::move(file));
    }
    return true;
}
