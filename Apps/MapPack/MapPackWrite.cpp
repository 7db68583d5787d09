// Writing a map description: each chunk's records built in one record heap
// by its writer in the table below and serialised into the map pack file;
// then the block pack files the description asks for.

#include "Apps/MapPack/MapPack.h"
#include "Apps/MapPack/MapPackInt.h"
#include "Apps/MapPack/MapPackOldEnv.h"
#include "Apps/MapPack/MapPackStars.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/Area/AreaFormat.h"
#include "Engine/Map/Collide/CollideFormat.h"
#include "Engine/Map/CubeMap/CubeMapFormat.h"
#include "Engine/Map/Format/MapAudioFormat.h"
#include "Engine/Map/Occlusion/OcclusionFormat.h"
#include "Engine/Map/Environment/EnvFormat.h"
#include "Engine/Map/Light/LightFormat.h"
#include "Engine/Map/Block/Format/BlockFormat.h"
#include "Engine/Map/MapData.h"
#include "Engine/Map/MapFormat.h"
#include "Engine/Map/MapModule.h"
#include "Engine/Map/Decal/DecalFormat.h"
#include "Engine/Map/Obstacle/ObData.h"
#include "Engine/Map/ToolFs/ToolFsFormat.h"
#include "Engine/Map/PortalLoader/PoData.h"
#include "Engine/Map/Prop/PrApi.h"
#include "Engine/Map/Shore2/ShoreFormat.h"
#include "Engine/Map/Surface/SurfaceFormat.h"
#include "Engine/Map/Terrain/TerrainFormat.h"
#include "Engine/Map/Zones/ZnApi.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

using NPackFile::CRecordHeap;

// The buffer has one UTF-16 unit a byte plus a terminator, which is enough because no UTF-8
// sequence gives more units than it has bytes: "é" is two bytes and one unit. The copy in the heap
// ends at the first null, so the spare units are not stored.
char16_t* MapPackWideDup(CRecordHeap* heap, const std::string& text) {
    std::u16string wide(text.size() + 1, u'\0');
    StrUtf8ToUnicode(wide.data(), text.c_str(), unsigned(wide.size()));
    return heap->StrDup(wide.c_str());
}

namespace {

// 67,108,864 bytes, shared by the records of one map file rather than granted to each chunk.
constexpr unsigned kMpkHeapBytes = 64u << 20;

// Same conversion as MapPackWideDup, but the result is a string of its own outside a record heap.
// The resize matters for text beyond ASCII: without it the unused units would stay in the string
// as trailing nulls.
std::u16string MpkWide(const std::string& text) {
    std::u16string wide(text.size() + 1, u'\0');
    StrUtf8ToUnicode(wide.data(), text.c_str(), unsigned(wide.size()));
    wide.resize(StrLen(wide.c_str()));
    return wide;
}


// Copying bytes asks no alignment of the target, which must have room for a whole Vec3.
void MpkStoreVec(void* stored, const Vec3& value) { MemCopy(stored, &value, sizeof(value)); }

// Each writer adds its chunk when the description holds something for it.
struct MpkChunkWriter {
    uint32_t fourcc;
    uint32_t version;
    // Must describe the record type that build returns: the root travels as void*, so the compiler
    // cannot notice a mismatch.
    const NPackFile::PackTypeDef* def;
    // Asked before build; a false answer leaves the chunk out of the file altogether.
    bool (*present)(const SMapPackDesc& desc);
    // Returns the chunk's root record, or null when it cannot be built, which makes the whole map
    // file fail. The root belongs to the heap and is not freed on its own.
    void* (*build)(const SMapPackDesc& desc, CRecordHeap* heap);
};

void* MpkParams(const SMapPackDesc& desc, CRecordHeap* heap) {
    auto* record = MpkNew<MapParam>(heap, 1);
    MemCopy(record->rect, desc.rect, sizeof(record->rect));
    record->flags = desc.paramsFlags;
    MemCopy(record->guid, desc.guid, sizeof(record->guid));
    return record;
}

void* MpkMission(const SMapPackDesc& desc, CRecordHeap* heap) {
    auto* root = MpkNew<MapMission>(heap, 1);
    auto* points = MpkNew<PackMapInterestPoint>(heap, desc.points.size());
    for (size_t i = 0; i < desc.points.size(); ++i) {
        const SMapPackPoint& point = desc.points[i];
        MemCopy(points[i].position, point.position, sizeof(points[i].position));
        MemCopy(points[i].forward, point.forward, sizeof(points[i].forward));
        // The flag decides, not the text, so a point can carry a description that is empty.
        if (point.described)
            points[i].description.Set(MapPackWideDup(heap, point.description));
    }
    root->interestPoint.Set(points, unsigned(desc.points.size()));
    return root;
}

// Fills a record that already lies in the caller's array; only the points and portals take further
// room in the heap. The values are stored as given, without a check of the polygon or the portals.
void MpkAreaRecord(const SMapPackArea& area, CRecordHeap* heap, PackMapAreaV4* record) {
    const AreaData& data = area.data;
    record->token = area.token;
    record->type = uint8_t(data.type);
    // Stored as a signed byte, so a floor keeps its value only within -128 to 127.
    record->floor = int8_t(data.floor);
    record->flags = data.flags;
    auto* points = MpkNew<float[3]>(heap, data.points.size());
    for (size_t p = 0; p < data.points.size(); ++p)
        MpkStoreVec(points[p], data.points[p]);
    record->polygon.points.Set(points, unsigned(data.points.size()));
    record->polygon.height = data.height;
    auto* portals = MpkNew<PackMapAreaPortalV4>(heap, data.portals.size());
    for (size_t p = 0; p < data.portals.size(); ++p) {
        MpkStoreVec(portals[p].position, data.portals[p].position);
        MpkStoreVec(portals[p].extents, data.portals[p].extents);
        MpkStoreVec(portals[p].rotation, data.portals[p].rotation);
    }
    record->volume.portals.Set(portals, unsigned(data.portals.size()));
    MpkStoreVec(record->volume.position, data.position);
    MpkStoreVec(record->volume.extents, data.extents);
    MpkStoreVec(record->volume.pointInterior, data.pointInterior);
    MpkStoreVec(record->volume.pointExterior, data.pointExterior);
}

// Either list alone is enough for the chunk to be written, so the other may be stored with a count
// of zero.
void* MpkAreas(const SMapPackDesc& desc, CRecordHeap* heap) {
    auto* root = MpkNew<PackMapAreasV4>(heap, 1);
    auto* areas = MpkNew<PackMapAreaV4>(heap, desc.areas.size());
    for (size_t i = 0; i < desc.areas.size(); ++i)
        MpkAreaRecord(desc.areas[i], heap, &areas[i]);
    root->areas.Set(areas, unsigned(desc.areas.size()));
    auto* tools = MpkNew<PackMapAreaToolV4>(heap, desc.areaTools.size());
    for (size_t i = 0; i < desc.areaTools.size(); ++i) {
        tools[i].annotation.Set(MapPackWideDup(heap, desc.areaTools[i].annotation));
        tools[i].renderOffset = desc.areaTools[i].renderOffset;
    }
    root->areaTools.Set(tools, unsigned(desc.areaTools.size()));
    return root;
}

// The blocks flag brings this chunk in, not the number of names, so a map without block names
// still stores its dimensions beside an empty array.
void* MpkBlocks(const SMapPackDesc& desc, CRecordHeap* heap) {
    auto* root = MpkNew<PackMapBlock>(heap, 1);
    root->blockDims[0] = desc.blockDims[0];
    root->blockDims[1] = desc.blockDims[1];
    auto* records = MpkNew<PackMapBlockRecord>(heap, desc.blockNames.size());
    for (size_t i = 0; i < desc.blockNames.size(); ++i)
        records[i].filename.Set(MapPackWideDup(heap, desc.blockNames[i]));
    root->blockRecordArray.Set(records, unsigned(desc.blockNames.size()));
    return root;
}

// Chunks are written in the order of these rows. A new chunk needs only a row here, provided its
// build function returns the type its definition describes. The light row takes just the current
// version; lights at an older one are left to MapPackOldLightWrite, so that the two do not both
// write them.
constexpr MpkChunkWriter kMpkChunkWriters[] = {
    {MAP_PARAM_FOURCC, MAP_PARAM_VERSION, g_mapParamDef, [](const SMapPackDesc& d) { return d.params; },
     MpkParams},
    {MAP_MISSION_FOURCC, MAP_MISSION_VERSION, g_mapMissionDef, [](const SMapPackDesc& d) { return !d.points.empty(); },
     MpkMission},
    {MAP_AREA_FOURCC, MAP_AREA_VERSION, g_packMapAreasV4Def,
     [](const SMapPackDesc& d) { return !d.areas.empty() || !d.areaTools.empty(); }, MpkAreas},
    {MAP_BLOCK_FOURCC, MAP_BLOCK_VERSION, g_packMapBlockDef, [](const SMapPackDesc& d) { return d.blocks; },
     MpkBlocks},
    {MAP_SHORE_FOURCC, MAP_SHORE_VERSION, g_mapShoreDef, MapPackHasShores, MapPackBuildShores},
    {TRN_FOURCC, TRN_VERSION, g_packMapTerrainDef, [](const SMapPackDesc& d) { return d.terrain.present; },
     MapPackTerrainBuild},
    {TRN_IMAGE_FOURCC, TRN_IMAGE_VERSION, g_mapTerrainImgDef,
     [](const SMapPackDesc& d) { return d.terrain.present && d.terrain.materials; }, MapPackTerrainImageBuild},
    {COLLIDE_FOURCC, COLLIDE_VERSION, g_packMapCollideV14Def, MapPackHasCollide, MapPackBuildCollide},
    {MAP_SURFACE_FOURCC, MAP_SURFACE_VERSION, g_mapSurfacesDef, MapPackHasSurfaces, MapPackBuildSurfaces},
    {ENV_FOURCC, ENV_VERSION, g_packMapEnvironmentDef, MapPackHasEnv, MapPackBuildEnv},
    {MAP_LIGHT_FOURCC, MAP_LIGHT_VERSION, g_packMapLightsDef,
     [](const SMapPackDesc& d) { return MapPackHasLights(d) && d.oldLights.version == MAP_LIGHT_VERSION; },
     MapPackBuildLights},
    {CUBE_MAP_FOURCC, CUBE_MAP_VERSION, g_packMapCubeMapV3Def, MapPackHasCubes, MapPackBuildCubes},
    {MAP_AUDIO_FOURCC, MAP_AUDIO_VERSION, g_packMapAudioDef, MapPackHasAudio, MapPackBuildAudio},
    {OCCLUSION_TOME_FOURCC, OCCLUSION_TOME_VERSION, g_mapOcclusionTomeDef, MapPackHasOcclusion,
     MapPackBuildOcclusion},
    {MapPropNs::PROP_CHUNK_FOURCC, MapPropNs::PROP_CHUNK_VERSION, MapPropNs::g_packMapPropDef, MapPackHasProps,
     MapPackBuildProps},
    {MAP_OBSTACLE_FOURCC, MAP_OBSTACLE_VERSION, g_packMapObstaclesDef, MapPackHasObstacles, MapPackBuildObstacles},
    {MapZone::ZONE_CHUNK_FOURCC, MapZone::ZONE_CHUNK_VERSION, g_packMapZonesDef, MapPackHasZones,
     MapPackBuildZones},
    {MAP_DECAL_FOURCC, MAP_DECAL_VERSION, g_packMapDecalsDef, MapPackHasDecals, MapPackBuildDecals},
    {TOOL_FS_FOURCC, TOOL_FS_VERSION, g_packMapToolFsDef, MapPackHasToolFiles, MapPackBuildToolFiles},
    {PORTAL_MANIFEST_FOURCC, PORTAL_MANIFEST_VERSION, g_contentPortalManifestV0Def, MapPackHasPortals,
     MapPackBuildPortals},
};

// Takes over the caller's reference: the file is released here and must not be used or released
// again afterwards.
std::vector<uint8_t> MpkSave(IPackFile* file) {
    TFArray<uint8_t> bytes;
    file->Save(&bytes);
    file->Release();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Runs the chunk table first and then the writers that stand outside it. Each failure releases the
// file and names its cause before returning, while on success MpkSave does the release, so an
// added step must keep to the same pattern. The output bytes are assigned only when every step has
// succeeded.
bool MpkMapFile(const SMapPackDesc& desc, std::vector<uint8_t>* bytes, std::string* error) {
    IPackFile* file = PackFileCreateEmpty(desc.fileType);
    // Declared outside the loop so that the records stay valid until the file has been saved. The
    // sizes of the chunks built in it therefore add up against one limit.
    CRecordHeap heap(kMpkHeapBytes);
    for (const MpkChunkWriter& writer : kMpkChunkWriters) {
        if (!writer.present(desc))
            continue;
        void* root = writer.build(desc, &heap);
        // A null root is caught before WriteChunk sees it; both failures share one message.
        if (!root || !file->WriteChunk(writer.fourcc, writer.version, writer.def, root)) {
            file->Release();
            // The lowest byte comes first: 0x73666C74 prints as "tlfs". The fifth element ends the
            // string.
            const char code[5] = {char(writer.fourcc), char(writer.fourcc >> 8), char(writer.fourcc >> 16),
                                  char(writer.fourcc >> 24), 0};
            *error = std::string("chunk '") + code +
                     "' cannot be written: it does not fit in the writer's heap or its 16-bit indices";
            return false;
        }
    }
    // The rivers are tested for presence here. The writers after them are called for every map
    // that gets this far, so they have to report success when the description holds nothing for
    // them.
    if (!desc.rivers.empty() && !MapPackRiverWrite(desc, file)) {
        file->Release();
        *error = "the rivers did not fit in the writer's heap";
        return false;
    }
    // Shares the table's heap, as the older lights do below, so what the table has used up is no
    // longer available to them.
    if (!MapPackOldMiscWrite(desc, file, &heap)) {
        file->Release();
        *error = "the older chunks did not fit in the writer's heap";
        return false;
    }
    if (!MapPackOldLightWrite(desc, &heap, file)) {
        file->Release();
        *error = "the lights at their older version did not fit in the writer's heap";
        return false;
    }
    if (!MapPackOldPropWrite(desc, file)) {
        file->Release();
        *error = "an older prop chunk or a physics chunk cannot be written";
        return false;
    }
    if (!MapPackShadowWrite(desc, file)) {
        file->Release();
        *error = "the shadow map did not fit in the writer's heap";
        return false;
    }
    if (!MapPackOldTerrainWrite(desc, file)) {
        file->Release();
        *error = "a chunk could not be written at its older version";
        return false;
    }
    if (!MapPackOldEnvWrite(desc, file)) {
        file->Release();
        *error = "the environments at their older version did not fit in the writer's heap";
        return false;
    }
    *bytes = MpkSave(file);
    return true;
}

// The block type of the map's own type and project.
uint32_t MpkBlockType(uint32_t mapFileType) {
    // Zero stands for no block type. That is not yet a fault: MapPackBuild refuses it only for a
    // block that names no type of its own, so a map without block files can still be built.
    const uint32_t mapType = MapTypeFromFileType(mapFileType);
    const int32_t project = ProjectFromMapFileType(mapFileType);
    if (mapType >= MAP_TYPES || project > MAP_PROJECT_NGM)
        return 0;
    return BlockFileType(mapType, project);
}

}  // namespace

// Collects the files in memory and writes nothing to disk; that is left to MapPackWriteFiles. The
// map file is the first entry, followed by the block files and then the companion files. After a
// failure the list may hold the entries made so far, so it is of use only when the result is true.
bool MapPackBuild(const SMapPackDesc& desc, const std::string& mapName, std::vector<SMapPackFile>* files,
                  std::string* error) {
    files->clear();
    files->push_back({mapName, {}});
    if (!MpkMapFile(desc, &files->back().bytes, error))
        return false;
    const uint32_t ownType = MpkBlockType(desc.fileType);
    const std::u16string wideName = MpkWide(mapName);
    for (const SMapPackBlockFile& block : desc.blockFiles) {
        // A type given with the block wins over the one derived from the map.
        const uint32_t type = block.fileType ? block.fileType : ownType;
        char16_t name[BLOCK_FILE_NAME_CHARS];
        // Three bytes a unit are enough for any name: a single unit takes at most three in UTF-8,
        // and a surrogate pair takes four for its two units.
        char utf8[BLOCK_FILE_NAME_CHARS * 3];
        if (!type || !BlockFileName(wideName.c_str(), block.x, block.y, name, BLOCK_FILE_NAME_CHARS)) {
            *error = "block " + std::to_string(block.x) + ", " + std::to_string(block.y) +
                     " has no block type or name for map " + mapName;
            return false;
        }
        StrUnicodeToUtf8(utf8, name, sizeof(utf8));
        std::string path = utf8;
        // std::filesystem takes a forward slash as a separator on every platform, whereas outside
        // Windows a backslash would become part of the file name and no directory would be made.
        std::replace(path.begin(), path.end(), '\\', '/');
        IPackFile* blockFile = PackFileCreateEmpty(type);
        if (!MapPackTerrainWriteBlock(desc, block, blockFile)) {
            blockFile->Release();
            *error = "the terrain of block " + std::to_string(block.x) + ", " + std::to_string(block.y) +
                     " did not fit in the writer's heap";
            return false;
        }
        files->push_back({path, MpkSave(blockFile)});
    }
    // Each step adds its files to the same list, and the chain stops at the first that fails,
    // leaving the error as that step set it.
    return MapPackRiverFiles(desc, mapName, files, error) && MapPackCollideFiles(desc, files, error) &&
           MapPackTerrainArtFiles(desc, files, error) && MapPackCubeFiles(desc, files, error) &&
           MapPackSkyCardArtFiles(desc, files, error) && MapPackSkyArtFiles(desc, files, error) &&
           MapPackEnvFieldArtFiles(desc, files, error) && MapPackEnvCloudArtFiles(desc, files, error) &&
           MapPackShadowFiles(desc, files, error);
}

// Builds the map file alone, without block or companion files, and opens it straight from memory.
// The caller owns the result and must Release it; null means the build failed and error says why.
IPackFile* MapPackOpen(const SMapPackDesc& desc, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!MpkMapFile(desc, &bytes, error))
        return nullptr;
    // The pack file takes ownership of its image, so the bytes are copied out of the vector, which
    // would free its own storage on return. For the same reason the image is not freed here.
    void* image = MEM_ALLOC(MEM_ARENA_DEFAULT, unsigned(bytes.size()), MEM_CATEGORY_PACKFILE);
    MemCopy(image, bytes.data(), bytes.size());
    return PackFileCreateDefault(PACKFILE_CREATE_TRANSFER_OWNERSHIP, unsigned(bytes.size()), image);
}

// Stops at the first file that cannot be written; those before it stay on disk. Existing files are
// replaced.
bool MapPackWriteFiles(const std::vector<SMapPackFile>& files, std::string* error) {
    for (const SMapPackFile& file : files) {
        const std::filesystem::path path(file.name);
        std::error_code code;
        // A bare name such as "a.map" has no directory to make. The error code keeps a failure
        // from throwing and is not looked at, because a directory that could not be made shows up
        // when the file is opened in it.
        if (path.has_parent_path())
            std::filesystem::create_directories(path.parent_path(), code);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.bytes.data()), std::streamsize(file.bytes.size()));
        // A failed open or write leaves the stream in a failed state, and flushing pushes out what
        // is still buffered, so this one test covers all three.
        if (!out.flush()) {
            *error = "cannot write " + file.name;
            return false;
        }
    }
    return true;
}
