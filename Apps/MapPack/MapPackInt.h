#pragma once
// What the map pack writer's chunk writers share: records made in the
// writer's record heap, and the writers that live in files of their own.

#include "Apps/MapPack/MapPack.h"
#include "Engine/Map/River/RiverGeometry.h"
#include "Services/Broadphase/Broadphase.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class IPackFile;
class CMpkWords;
struct PackMapTerrainMaterials;

// count records (at least one, so that an empty array has an address).
template <class T>
T* MpkNew(NPackFile::CRecordHeap* heap, size_t count) {
    return static_cast<T*>(heap->Alloc(unsigned(std::max<size_t>(count, 1) * sizeof(T))));
}

// A UTF-8 text as a UTF-16 string of the heap.
char16_t* MapPackWideDup(NPackFile::CRecordHeap* heap, const std::string& text);
// The static broadphase of boxes[i] under identifier i + 1, saved into the
// heap as the blob of a chunk's broadphase field.
void MapPackBroadphaseBlob(const std::vector<BroadphaseRect>& boxes, NPackFile::CRecordHeap* heap,
                           NPackFile::TPackArray<uint8_t>* blob);

// Chunk "trn" of the description's terrain (MapPackTerrain.cpp).
void* MapPackTerrainBuild(const SMapPackDesc& desc, NPackFile::CRecordHeap* heap);
// The terrain's materials record, chunk "trni" and the art files they name
// (MapPackTerrainArt.cpp), when the description asks for materials.
const PackMapTerrainMaterials* MapPackTerrainMaterialsBuild(const SMapPackDesc& desc, NPackFile::CRecordHeap* heap);
void* MapPackTerrainImageBuild(const SMapPackDesc& desc, NPackFile::CRecordHeap* heap);
bool MapPackTerrainArtFiles(const SMapPackDesc& desc, std::vector<SMapPackFile>* files, std::string* error);
// Texels of a page side: 128 a chunk, 4 x 4 chunks a page, as the terrain's
// vertices address them.
constexpr uint32_t MAP_PACK_TERRAIN_PAGE_SIDE = 512;
// A page texel of the rock and path shares (0 to 1): the grass, rock and
// path weights (0 to 255, together 255) as red, green and blue; rounded
// rock and path never take grass below 0.
uint32_t MapPackTerrainWeightTexel(float rock, float path);
// A page's grass, rock and path weights (red, green, blue; rows from the
// north), the texels of a chunk's shared edge repeated on both chunks.
std::vector<uint32_t> MapPackTerrainPageTexels(const SMapPackDesc& desc, uint32_t pageX, uint32_t pageY);
// Writes chunk "btrn" of a block file when the description has a terrain;
// false when it does not fit.
bool MapPackTerrainWriteBlock(const SMapPackDesc& desc, const SMapPackBlockFile& block,
                              IPackFile* file);
// The "envskycard" statement of the current environment record, its cards
// in the stored record and their generated art files (MapPackSkyCard.cpp).
bool MapPackSkyCardParse(CMpkWords& words, SMapPackEnvRecord* record, std::string* reason);
void MapPackSkyCardsBuild(const SMapPackEnvRecord& record, NPackFile::CRecordHeap* heap,
                          PackMapEnvDataCommon* stored);
bool MapPackSkyCardArtFiles(const SMapPackDesc& desc, std::vector<SMapPackFile>* files, std::string* error);
// Generated 64 x 64 art ("sun", "moon", "mote" or "cloud") at an archive file id:
// its file appended once (nothing for id 0 or an id already written), and
// the name a stored record gives it (null for id 0).
bool MapPackArtFile(const std::string& art, uint32_t fileId, std::vector<SMapPackFile>* files,
                    std::string* error);
char16_t* MapPackArtFileName(NPackFile::CRecordHeap* heap, uint32_t fileId);
// The optional "<art> <file id>" closing a statement: true when nothing
// follows, or the art word and a file id other than 0 end it.
bool MapPackOptionalArt(CMpkWords& words, const char* art, std::string* given, uint32_t* fileId);
// The "river" and "rivermaterial" statements of a description
// (MapPackRiver.cpp): false with the fault in *reason.
bool MapPackRiverParse(const std::string& words, SMapPackDesc* desc, std::string* reason);
bool MapPackRiverMaterialParse(CMpkWords& words, SMapPackDesc* desc, std::string* reason);
// Chunk "rive" of the description's rivers, their points on the terrain.
bool MapPackRiverWrite(const SMapPackDesc& desc, IPackFile* file);
// The depth files of every river's reaches beside the map.
bool MapPackRiverFiles(const SMapPackDesc& desc, const std::string& mapName, std::vector<SMapPackFile>* files,
                       std::string* error);
// Appends the depth files (".rdpth") of one river's reaches, reach i from
// reaches[i], named beside the map as the river module looks for them
// (MapPackRiverDepth.cpp). False, with *error, when a path does not fit.
bool MapPackRiverDepthFiles(const std::string& mapName, uint64_t riverGuid,
                            const std::vector<RiReachGeometry>& reaches,
                            std::vector<SMapPackFile>* files, std::string* error);

// Chunk "shor" of the description's shores (MapPackShore.cpp).
bool MapPackHasShores(const SMapPackDesc& desc);
void* MapPackBuildShores(const SMapPackDesc& desc, NPackFile::CRecordHeap* heap);

// The collision statements (MapPackCollide.cpp): whether a keyword is one,
// and its reader (false with the fault in *reason).
bool MapPackCollideKnows(const std::string& keyword);
bool MapPackCollideParse(const std::string& keyword, CMpkWords& words, SMapPackDesc* desc, std::string* reason);
// Chunk "havk" of the description's collision data.
bool MapPackHasCollide(const SMapPackDesc& desc);
void* MapPackBuildCollide(const SMapPackDesc& desc, NPackFile::CRecordHeap* heap);
// The collision geometry files and the manifest beside the map.
bool MapPackCollideFiles(const SMapPackDesc& desc, std::vector<SMapPackFile>* files, std::string* error);

// The surface statements (MapPackSurface.cpp): false for a keyword that is
// none of them, or with the fault in *reason.
bool MapPackSurfaceParse(const std::string& keyword, CMpkWords& words, SMapPackDesc* desc, std::string* reason);
// Chunk "surf" of the description's surfaces and overrides.
bool MapPackHasSurfaces(const SMapPackDesc& desc);
void* MapPackBuildSurfaces(const SMapPackDesc& desc, NPackFile::CRecordHeap* heap);

// The environment statements (MapPackEnv.cpp): whether a keyword is one,
// and its reader (false with the fault in *reason).
bool MapPackEnvKnows(const std::string& keyword);
bool MapPackEnvParse(const std::string& keyword, CMpkWords& words, SMapPackDesc* desc, std::string* reason);
// The record the environment statements fill: the last local one, or the
// global one (made when there is none).
SMapPackEnvRecord& MapPackEnvCurrent(SMapPackDesc* desc);
// The particle-field statement and the fields' records (MapPackEnvField.cpp).
bool MapPackEnvParticleField(CMpkWords& words, SMapPackDesc* desc, std::string* reason);
// The generated textures of the description's particle fields.
bool MapPackEnvFieldArtFiles(const SMapPackDesc& desc, std::vector<SMapPackFile>* files, std::string* error);
void MapPackEnvWriteParticleFields(const SMapPackEnvRecord& record, NPackFile::CRecordHeap* heap,
                                   PackMapEnvDataCommon* stored);
// The cloud-layer statement, the layers' records and their generated
// textures (MapPackEnvCloud.cpp).
bool MapPackEnvCloud(CMpkWords& words, SMapPackDesc* desc, std::string* reason);
void MapPackEnvWriteClouds(const SMapPackEnvRecord& record, NPackFile::CRecordHeap* heap,
                           PackMapEnvDataCommon* stored);
bool MapPackEnvCloudArtFiles(const SMapPackDesc& desc, std::vector<SMapPackFile>* files, std::string* error);
// The audio statements (MapPackAudio.cpp): whether a keyword is one, its
// reader and chunk "audi".
bool MapPackAudioKnows(const std::string& keyword);
bool MapPackAudioParse(const std::string& keyword, CMpkWords& words, SMapPackDesc* desc, std::string* reason);
bool MapPackHasAudio(const SMapPackDesc& desc);
void* MapPackBuildAudio(const SMapPackDesc& desc, NPackFile::CRecordHeap* heap);
// The cube-map statements (MapPackCube.cpp): whether a keyword is one, its
// reader, chunk "cube" and the generated cube files.
bool MapPackCubeKnows(const std::string& keyword);
bool MapPackCubeParse(CMpkWords& words, SMapPackDesc* desc, std::string* reason);
bool MapPackHasCubes(const SMapPackDesc& desc);
void* MapPackBuildCubes(const SMapPackDesc& desc, NPackFile::CRecordHeap* heap);
bool MapPackCubeFiles(const SMapPackDesc& desc, std::vector<SMapPackFile>* files, std::string* error);
// Chunk "env" of the description's environments.
bool MapPackHasEnv(const SMapPackDesc& desc);
void* MapPackBuildEnv(const SMapPackDesc& desc, NPackFile::CRecordHeap* heap);
// The occlusion tome statement (MapPackOcclusion.cpp): whether a keyword is
// it, its reader and chunk "octm".
bool MapPackOcclusionKnows(const std::string& keyword);
bool MapPackOcclusionParse(CMpkWords& words, SMapPackDesc* desc, std::string* reason);
bool MapPackHasOcclusion(const SMapPackDesc& desc);
void* MapPackBuildOcclusion(const SMapPackDesc& desc, NPackFile::CRecordHeap* heap);

// The light statements (MapPackLight.cpp): whether a keyword is one, and
// its reader (false with the fault in *reason).
bool MapPackLightKnows(const std::string& keyword);
bool MapPackLightParse(const std::string& keyword, CMpkWords& words, SMapPackDesc* desc, std::string* reason);
// Chunk "lght" of the description's lights, with the broadphase of their
// boxes; null when an embedded image cannot be written.
bool MapPackHasLights(const SMapPackDesc& desc);
void* MapPackBuildLights(const SMapPackDesc& desc, NPackFile::CRecordHeap* heap);
// The box a light of the chunk is found by, as the light module gives it.
BroadphaseRect MapPackLightBox(const SMapPackLight& light);
// A volume light's image record (an embedded image in the heap); false when
// the embedded image cannot be written.
bool MapPackLightImage(const SMapPackLightImage& image, NPackFile::CRecordHeap* heap, PackMapVolumeImage* out);
// Chunk "lght" at an older version (MapPackOldLight.cpp) when the
// description asks for one; false when it does not fit.
bool MapPackOldLightKnows(const std::string& keyword);
bool MapPackOldLightParse(const std::string& keyword, CMpkWords& words, SMapPackDesc* desc, std::string* reason);
bool MapPackOldLightWrite(const SMapPackDesc& desc, NPackFile::CRecordHeap* heap, IPackFile* file);

// The model file word of a statement: an archive path, or a whole number
// for the file-id path of that archive file (the content sets' models go
// by id). False for 0 or a number past the largest id.
bool MapPackModelFileWord(CMpkWords& words, std::string* modelFile);

// The prop statements (MapPackProp.cpp): whether a keyword is one, and its
// reader (false with the fault in *reason); chunk "prp2" of the
// description's props with the static broadphase of their ground
// rectangles.
bool MapPackPropKnows(const std::string& keyword);
bool MapPackPropParse(const std::string& keyword, CMpkWords& words, SMapPackDesc* desc, std::string* reason);
bool MapPackHasProps(const SMapPackDesc& desc);
void* MapPackBuildProps(const SMapPackDesc& desc, NPackFile::CRecordHeap* heap);

// The statements of older prop chunks and of the physics chunks
// (MapPackOldProp.cpp); the writer that puts "prp2" at an older version in
// place of the current one and adds "phys" and "pnvm" (false when one
// cannot be written).
bool MapPackOldPropKnows(const std::string& keyword);
bool MapPackOldPropParse(const std::string& keyword, CMpkWords& words, SMapPackDesc* desc, std::string* reason);
bool MapPackOldPropWrite(const SMapPackDesc& desc, IPackFile* file);

// The decal statements (MapPackDecal.cpp) and chunk "dcal".
bool MapPackDecalKnows(const std::string& keyword);
bool MapPackDecalParse(const std::string& keyword, CMpkWords& words, SMapPackDesc* desc, std::string* reason);
bool MapPackHasDecals(const SMapPackDesc& desc);
void* MapPackBuildDecals(const SMapPackDesc& desc, NPackFile::CRecordHeap* heap);
// The tool file statement (MapPackToolFs.cpp) and chunk "tlfs".
bool MapPackToolFsKnows(const std::string& keyword);
bool MapPackToolFsParse(CMpkWords& words, SMapPackDesc* desc, std::string* reason);
bool MapPackHasToolFiles(const SMapPackDesc& desc);
void* MapPackBuildToolFiles(const SMapPackDesc& desc, NPackFile::CRecordHeap* heap);

// The obstacle statements (MapPackObstacle.cpp) and chunk "obs".
bool MapPackObstacleKnows(const std::string& keyword);
bool MapPackObstacleParse(const std::string& keyword, CMpkWords& words, SMapPackDesc* desc, std::string* reason);
bool MapPackHasObstacles(const SMapPackDesc& desc);
void* MapPackBuildObstacles(const SMapPackDesc& desc, NPackFile::CRecordHeap* heap);

// The ground-cover statements (MapPackZone.cpp) and chunk "zon2" with the
// static broadphase of the zones' world rectangles; null when a zone's
// codes or ground data do not fit their 16-bit indices.
bool MapPackZoneKnows(const std::string& keyword);
bool MapPackZoneParse(const std::string& keyword, CMpkWords& words, SMapPackDesc* desc, std::string* reason);
bool MapPackHasZones(const SMapPackDesc& desc);
void* MapPackBuildZones(const SMapPackDesc& desc, NPackFile::CRecordHeap* heap);

// The portal manifest statements (MapPackPortal.cpp) and chunk "mfst".
bool MapPackPortalKnows(const std::string& keyword);
bool MapPackPortalParse(const std::string& keyword, CMpkWords& words, SMapPackDesc* desc, std::string* reason);
bool MapPackHasPortals(const SMapPackDesc& desc);
void* MapPackBuildPortals(const SMapPackDesc& desc, NPackFile::CRecordHeap* heap);
