// The cube-map statements of a map description, chunk "cube" and the
// generated cube images its samples name:
//
//   cubemap <x> <y> <z> <env id> <name> <file id> <day top> <day bottom> <night top> <night bottom>
//
// Colours are ARGB numbers. Each sample gets "Cube/<name>Day.cube" and
// "Cube/<name>Night.cube", which the chunk names by path with a file id of 0,
// else as archive files <file id> and <file id> + 1: DDS cube files (named
// apart from the set's 2-D ".dds" art) of 64 x 64 "ARGB 8888" faces with 4
// levels, the upper face in the top colour, the lower face in the bottom
// colour and the four side faces fading from top to bottom.

#include "Apps/MapPack/MapPackInt.h"
#include "Apps/MapPack/MapPackWords.h"

#include "Engine/Gr/GrImage.h"
#include "Engine/Map/CubeMap/CubeMap.h"
#include "Engine/Map/CubeMap/CubeMapFormat.h"
#include "Services/File3/File.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <cstring>

namespace {

// The cube faces' order: +x, -x, +y (up), -y (down), +z, -z.
constexpr unsigned kMpkCubeFaceUp = 2;
constexpr unsigned kMpkCubeFaceDown = 3;

std::string MpkCubeFileName(const SMapPackCubeSample& sample, bool night) {
    return "Cube/" + sample.name + (night ? "Night.cube" : "Day.cube");
}

// The name the chunk gives a sample's file.
std::u16string MpkCubeChunkName(const SMapPackCubeSample& sample, bool night) {
    if (!sample.fileId) {
        const std::string path = MpkCubeFileName(sample, night);
        return std::u16string(path.begin(), path.end());
    }
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(sample.fileId + (night ? 1 : 0), path);
    return path;
}

// top toward bottom by t (0..1), per channel.
uint32_t MpkCubeMix(uint32_t top, uint32_t bottom, float t) {
    uint32_t out = 0;
    for (unsigned shift = 0; shift < 32; shift += 8) {
        const float a = float((top >> shift) & 0xFF);
        const float b = float((bottom >> shift) & 0xFF);
        out |= uint32_t(a + (b - a) * t + 0.5f) << shift;
    }
    return out;
}

// The file of one cube: side faces fade by row, level by level.
bool MpkCubeFile(uint32_t top, uint32_t bottom, std::vector<uint8_t>* bytes) {
    const ImgDims dims = {CUBE_MAP_OUTPUT_SIZE, CUBE_MAP_OUTPUT_SIZE};
    ImgCube* cube = GrImageAllocCube(GR_FORMAT_ARGB_8888, dims, CUBE_MAP_OUTPUT_LEVELS, GR_IMAGE_MEM_CATEGORY);
    if (!cube)
        return false;
    for (unsigned face = 0; face < IMG_CUBE_FACES; ++face) {
        for (unsigned level = 0; level < CUBE_MAP_OUTPUT_LEVELS; ++level) {
            const uint32_t side = dims.x >> level;
            for (uint32_t y = 0; y < side; ++y) {
                const float t = face == kMpkCubeFaceUp ? 0.0f
                                : face == kMpkCubeFaceDown ? 1.0f
                                                           : (float(y) + 0.5f) / float(side);
                const uint32_t color = MpkCubeMix(top, bottom, t);
                for (uint32_t x = 0; x < side; ++x)
                    memcpy(cube->faces[face][level] + 4 * (size_t(y) * side + x), &color, 4);
            }
        }
    }
    TFArray<uint8_t> out;
    const bool written = ImgDdsSaveCube(cube->faces, GR_FORMAT_ARGB_8888, dims, CUBE_MAP_OUTPUT_LEVELS, &out,
                                        TARGET_PLATFORM_WIN32);
    GrImageFree(cube);
    bytes->assign(out.begin(), out.end());
    return written;
}

bool MpkCubeColor(CMpkWords& words, uint32_t* color) {
    uint64_t value = 0;
    if (!words.Token(&value) || value > 0xFFFFFFFFu)
        return false;
    *color = uint32_t(value);
    return true;
}

}  // namespace

bool MapPackCubeKnows(const std::string& keyword) {
    return keyword == "cubemap";
}

bool MapPackCubeParse(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    SMapPackCubeSample sample = {};
    uint64_t fileId = 0;
    bool read = words.Floats(sample.position, 3) && words.Token(&sample.envId) && words.Word(&sample.name) &&
                words.Token(&fileId) && fileId < 0xFFFFFFFFu;
    sample.fileId = uint32_t(fileId);
    for (uint32_t& color : sample.colors)
        read = read && MpkCubeColor(words, &color);
    if (!read || !words.AtEnd()) {
        *reason = "cubemap needs a position, an environment id, a name, a file id and four colours";
        return false;
    }
    desc->cubeSamples.push_back(sample);
    return true;
}

bool MapPackHasCubes(const SMapPackDesc& desc) {
    return !desc.cubeSamples.empty();
}

void* MapPackBuildCubes(const SMapPackDesc& desc, NPackFile::CRecordHeap* heap) {
    auto* root = MpkNew<PackMapCubeMapV3>(heap, 1);
    auto* samples = MpkNew<PackMapCubeMapSampleV3>(heap, desc.cubeSamples.size());
    if (!root || !samples)
        return nullptr;
    memset(root, 0, sizeof(*root));
    memset(samples, 0, sizeof(*samples) * desc.cubeSamples.size());
    for (size_t i = 0; i < desc.cubeSamples.size(); ++i) {
        const SMapPackCubeSample& sample = desc.cubeSamples[i];
        memcpy(samples[i].position, sample.position, sizeof(sample.position));
        samples[i].filenameDayDefault.Set(heap->StrDup(MpkCubeChunkName(sample, false).c_str()));
        samples[i].filenameNightDefault.Set(heap->StrDup(MpkCubeChunkName(sample, true).c_str()));
        memcpy(&samples[i].envID, &sample.envId, sizeof(sample.envId));
    }
    root->sampleArray.Set(samples, unsigned(desc.cubeSamples.size()));
    return root;
}

bool MapPackCubeFiles(const SMapPackDesc& desc, std::vector<SMapPackFile>* files, std::string* error) {
    for (const SMapPackCubeSample& sample : desc.cubeSamples) {
        for (const bool night : {false, true}) {
            SMapPackFile file{MpkCubeFileName(sample, night), {}, sample.fileId ? sample.fileId + (night ? 1 : 0) : 0};
            const unsigned top = night ? 2 : 0;
            if (!MpkCubeFile(sample.colors[top], sample.colors[top + 1], &file.bytes)) {
                *error = "the cube " + file.name + " cannot be written";
                return false;
            }
            files->push_back(std::move(file));
        }
    }
    return true;
}
