#pragma once
// The map pack writer: a small text description of a map (its file type,
// parameters, interest points, areas and block list) written as a map pack
// file, and the block pack files it asks for beside it (docs/map-data.md).
// Each chunk has its writer in one table; a description that gives nothing
// for a chunk leaves it out of the file.

#include "Apps/MapPack/MapPackDecal.h"
#include "Apps/MapPack/MapPackEnv.h"
#include "Apps/MapPack/MapPackLight.h"
#include "Apps/MapPack/MapPackOldMisc.h"
#include "Apps/MapPack/MapPackOldTerrain.h"
#include "Apps/MapPack/MapPackOldLight.h"
#include "Apps/MapPack/MapPackPortal.h"
#include "Apps/MapPack/MapPackProp.h"
#include "Apps/MapPack/MapPackShadow.h"
#include "Engine/Map/Area/Area.h"
#include "Engine/Map/Collide/CollideWrite.h"
#include "Engine/Map/River/RiverWrite.h"

class IPackFile;

#include <cstdint>
#include <string>
#include <vector>

struct SMapPackPoint {
    float position[3] = {};
    float forward[3] = {};
    bool described = false;  // a description (else the stored pointer is null)
    std::string description;  // UTF-8
};

struct SMapPackArea {
    uint64_t token = 0;
    AreaData data;  // its type is stored as a byte, whatever its value
};

struct SMapPackAreaTool {
    float renderOffset = 0.0f;
    std::string annotation;
};

// A block pack file to write: block (x, y) of the map, of a file type (0:
// the map's own block type).
struct SMapPackBlockFile {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t fileType = 0;
};

// A shore chain: its points and how its foam strip is drawn.
struct SMapPackShore {
    uint32_t flags = 0;  // bit 0: the chain is closed
    float offset = 0.0f;
    float opacity = 1.0f;
    float animationSpeed = 0.1f;
    float edgeSize[2] = {50.0f, 50.0f};  // length of one texture repeat, strip width
    float restTime = 0.0f;
    std::vector<float> points;  // x, y of each point
    std::string material;       // empty: a plain material
    std::vector<std::string> textures;
};

// Flags of one terrain chunk as stored (bit 2: no collision model).
struct SMapPackTerrainFlags {
    uint32_t chunk[2] = {};
    uint32_t flags = 0;
};

// A collision geometry file: one geometry of the map's collision data with
// the meshes and animations, without placements.
struct SMapPackCollideFile {
    std::string name;
    uint32_t geometry = 0;
};

// A collision manifest ("main") beside the map; no name, no file.
struct SMapPackManifest {
    std::string name;
    std::vector<CollideManifestEntryDesc> entries;
};

// A basin pressed into the generated terrain: at its centre the ground lies
// depth below the water plane (z down: at z = depth), blending smoothly back
// into the land at its radius.
struct SMapPackTerrainBasin {
    float x = 0.0f;
    float y = 0.0f;
    float radius = 0.0f;
    float depth = 0.0f;
};

// Generated terrain ("trn", and "btrn" in the block files written): hills
// around a valley floor along the map's x axis, from a seed; the valley
// floor stands lift above the water plane (z 0), and basins hold lakes.
struct SMapPackTerrain {
    bool present = false;
    uint32_t chunks[2] = {};  // chunks a side (32 tiles each)
    uint32_t seed = 0;
    // Materials ("trn" materials and "trni"): the material pack's archive
    // file id, the first id of the generated art (the paged image's pages,
    // then the grass, rock and path textures) and the fade ranges.
    bool materials = false;
    uint32_t materialFileId = 0;
    uint32_t artFileId = 0;
    float fades[4] = {450.0f, 1500.0f, 3500.0f, 6500.0f};
    float lift = 0.0f;                         // terrainlift
    std::vector<SMapPackTerrainBasin> basins = {};  // terrainbasin
};

// The occlusion tome (chunk "octm"): the queries' switch and the tome's bytes.
struct SMapPackOcclusionTome {
    bool present = false;
    uint32_t enableTomeQueries = 0;
    std::vector<uint8_t> tome;
};

// A cube-map sample (chunk "cube") and its generated day and night cubes.
struct SMapPackCubeSample {
    float position[3];
    uint64_t envId;
    std::string name;     // files "Cube/<name>Day.cube" and "Cube/<name>Night.cube"
    uint32_t fileId;      // 0, or the day file's archive id (the night's is the next)
    uint32_t colors[4];   // ARGB: day top, day bottom, night top, night bottom
};

// The map's audio (chunk "audi", MapPackAudio.cpp): names are file names,
// empty for none.
struct SMapPackAudioRegion {
    uint32_t type = 0;
    uint32_t overrideMode = 0;
    uint64_t guid = 0;
    uint32_t flags = 0;
    uint32_t priority = 0;
    float exteriorVolume = 0.0f;
    float fadeBand = 0.0f;
    float height = 0.0f;
    float radius = 0.0f;
    float position[3] = {};
    std::string names[5];  // source day, ambient day, source night, ambient night, interior
    std::vector<Vec3> points;
};

struct SMapPackAudio {
    std::string ambience[4];  // day surface, day under water, night surface, night under water
    std::vector<SMapPackAudioRegion> regions;
    std::vector<std::string> tools;  // annotations
    std::vector<std::pair<std::string, uint32_t>> dependencies;  // the first: the voice bank index
};

// A surface of the map's table (chunk "surf"), indexed by its place.
struct SMapPackSurface {
    uint64_t id = 0;
    uint64_t sound = 0;
    uint32_t flags = 0;
};

// Terrain cells or prop shapes (by index) re-assigned to a surface id.
struct SMapPackSurfaceOverride {
    uint64_t surfaceId = 0;
    std::vector<uint32_t> indexes;
};

// The overrides of a terrain chunk (chunk coordinate from the map
// rectangle's minimum corner) or of a prop (its id), in statement order.
struct SMapPackSurfaceOverrides {
    uint64_t propId = 0;
    uint32_t chunk[2] = {};
    std::vector<SMapPackSurfaceOverride> overrides;
};

// A tool file of chunk "tlfs".
struct SMapPackToolFile {
    std::string name;
    uint64_t time = 0;  // file time
    std::string data;
};

struct SMapPackDesc {
    uint32_t fileType = 0;  // four characters in file order
    bool params = false;    // write chunk "parm"
    float rect[4] = {};
    uint32_t paramsFlags = 0;
    uint8_t guid[16] = {};
    std::vector<SMapPackPoint> points;
    std::vector<SMapPackArea> areas;
    std::vector<SMapPackAreaTool> areaTools;  // independent of areas: a reader must check the lengths
    bool blocks = false;  // write chunk "bloc"
    uint32_t blockDims[2] = {};
    std::vector<std::string> blockNames;  // row-major
    std::vector<SMapPackBlockFile> blockFiles;
    std::vector<SMapPackShore> shores;  // chunk "shor"
    SMapPackTerrain terrain;
    std::vector<SMapPackTerrainFlags> terrainFlags;  // of the terrain's chunks (0 unless given)
    // Points in x and y; their heights come from the terrain (0 without).
    std::vector<RiverWriteRiver> rivers;
    CollideChunkDesc collide;  // chunk "havk" when it has anything
    std::vector<SMapPackCollideFile> collideFiles;
    SMapPackManifest manifest;
    std::vector<SMapPackSurface> surfaces;                 // chunk "surf" when any of the three
    std::vector<SMapPackSurfaceOverrides> surfaceTerrain;  // has anything
    std::vector<SMapPackSurfaceOverrides> surfaceProps;
    SMapPackEnv env;  // chunk "env" when it has a record
    SMapPackLights lights;  // chunk "lght" when it has a light
    SMapPackOldLights oldLights;  // "lght"'s version and older fields (MapPackOldLight.h)
    std::vector<SMapPackCubeSample> cubeSamples;  // chunk "cube" when any
    SMapPackAudio audio;                          // chunk "audi" when it has anything
    SMapPackProps props;                          // chunk "prp2" when any prop or tool entry
    SMapPackPhysics physics;                      // chunks "phys" and "pnvm" (MapPackOldProp.cpp)
    std::vector<SMapPackObstacle> obstacles;      // chunk "obs" when any
    SMapPackZones zones;                          // chunk "zon2" when any definition or zone
    std::vector<SMapPackDecal> decals;            // chunk "dcal" when any
    SMapPackOcclusionTome occlusionTome;          // chunk "octm" when given
    SMapPackShadow shadow;  // chunk "shad", or "shex" and the shadow file (MapPackShadow.h)
    std::vector<SMapPackToolFile> toolFiles;      // chunk "tlfs" when any
    std::vector<SMapPackPortalMap> portalMaps;    // chunk "mfst" when any
    std::vector<SMapPackOldChunk> oldMiscChunks;  // older chunks, after the others (MapPackOldMisc.h)
    SMapPackOldTerrain oldTerrain;  // chunks written at older versions (MapPackOldTerrain.h)
};

// Lines (# starts a comment; numbers are decimal, or hexadecimal after 0x):
//   type <four characters>                 e.g. mapc
//   rect <minX> <minY> <maxX> <maxY>
//   flags <n>
//   guid <8-4-4-4-12 hex digits>
//   point <x> <y> <z> <fx> <fy> <fz> [<description>...]
//   polygon <token> <floor> <flags> <height> <x> <y> <z> [<x> <y> <z>]...
//   volume <token> <floor> <flags> <position> <extents> <interior> <exterior>
//   portal <position> <extents> <rotation>     (of the volume above)
//   areatype <type>                            (the area above: its stored type)
//   tool <render offset> [<annotation>...]
//   blocks <x> <y>
//   block <file name>
//   blockfile <x> <y> [<type code>]
//   shore <flags> <offset> <opacity> <speed> <repeat> <width> <rest time> <x> <y> <x> <y> [<x> <y>]...
//   shorematerial <material> [<texture>...]     (of the shore above)
//   terrain <chunks x> <chunks y> <seed>       (at most 128 chunks a side)
//   terrainmaterials <material file id> <first art file id> [<mid near> <mid far> <far near> <far far>]
//   river <guid> <width> <x> <y> <x> <y> [<x> <y>]...  (a reach per pair of points)
//   rivermaterial <material file> [<texture file>...]  (every reach of the river above)
//   terrainflags <chunk x> <chunk y> <flags>    (4: the chunk's tile has no collision)
//   collidebounds <min x> <min y> <min z> <max x> <max y> <max z>   (kit units)
//   collidemesh <surface> <x> <y> <z> [...]     (a triangle list: three points a triangle)
//   collidebox <surface> <min x> <min y> <min z> <max x> <max y> <max z>
//   collideanim <token word 1> <token word 2> <mesh> [<mesh>...]
//   collidegeometry <extent in steps of 4> <animation> [<animation>...]
//   obstacle <x> <y> <z> <geometry>
//   prop <id> <token word 1> <token word 2> <scale> <x> <y> <z> <rx> <ry> <rz> <geometry>
//   zone <scale> <x> <y> <z> <rx> <ry> <rz> <geometry>
//   collidefile <file name> <geometry>          (a collision geometry file beside the map)
//   manifest <file name>
//   manifestentry <model file> <collision file> [<model name>]   (of the manifest above)
//   surface <id> <sound> [<flags>]              (the next surface index)
//   surfaceterrain <chunk x> <chunk y> <surface id> <cell> [<cell>...]   (cells 0 to 1023)
//   surfaceprop <prop id> <surface id> <shape> [<shape>...]              (shapes 0 to 65535)
//   env... statements: the environments (MapPackEnv.cpp)
//   light... statements: the placed lights (MapPackLight.cpp)
//   lightversion, lightvolumeflood: "lght" at an older version (MapPackOldLight.cpp)
//   toolfile <name> <file time> [<text>...]     (a tool file of chunk "tlfs")
//   prop..., obs... and zone... statements: the placed props, obstacles and
//   ground-cover zones (MapPackProp.cpp, MapPackObstacle.cpp, MapPackZone.cpp)
//   decal... statements: the static decals (MapPackDecal.cpp)
//   occlusiontome <enable> [<byte>...]: chunk "octm" (MapPackOcclusion.cpp)
//   shadow and shadowtile statements: the baked shadow map (MapPackShadow.h)
//   portal... statements: a portal manifest (MapPackPortal.cpp)
//   oldterrain <chunk> <version>: a chunk at an older version (MapPackOldTerrain.h)
//   propversion, proptoolglom, physics, physblock, physobject and
//   physnavmesh: older versions of "prp2", and "phys" and "pnvm"
//   (MapPackOldProp.cpp)
// rect, flags and guid make chunk "parm"; blocks and block lines chunk
// "bloc"; shore lines chunk "shor"; surface lines chunk "surf" (a chunk or
// prop named again gets one more override). False with the line and the fault in
// *error.
bool MapPackParse(const std::string& text, SMapPackDesc* desc, std::string* error);

struct SMapPackFile {
    std::string name;  // the map's name, then each block file's, then the other files'
    std::vector<uint8_t> bytes;
    uint32_t fileId = 0;  // the archive file id of generated art, else 0
};

// The map pack file (named mapName) followed by its block files, named as
// the map's blocks are (BlockFileName, "/" between parts on this system),
// the files beside it and the terrain's generated art (with file ids).
bool MapPackBuild(const SMapPackDesc& desc, const std::string& mapName, std::vector<SMapPackFile>* files,
                  std::string* error);

// The map pack file of a description read back over a copy of its bytes,
// for tests and benchmarks; null (with *error) when it cannot be written.
// Release it when done.
IPackFile* MapPackOpen(const SMapPackDesc& desc, std::string* error);

// Writes every file of MapPackBuild, making the block files' folders.
bool MapPackWriteFiles(const std::vector<SMapPackFile>& files, std::string* error);

// The generated terrain's height (z down) at vertex (vx, vy) of the map's
// grid (x from the rectangle's minimum x, rows from its maximum y; the
// chunks' borders reach -1 and dims + 1).
float MapPackTerrainHeight(const SMapPackDesc& desc, int32_t vx, int32_t vy);
// Its height between the vertices at world (x, y), bilinear over the
// vertices round the point; 0 without a terrain.
float MapPackTerrainHeightAt(const SMapPackDesc& desc, float x, float y);
// Its tile layer at a vertex: 1 on the hills, 0 on the valley floor.
uint32_t MapPackTerrainLayer(const SMapPackDesc& desc, int32_t vx, int32_t vy);
// The ground's colour (ARGB) at world (x, y) as the world map draws it
// from above: grass, rock and path as the terrain's materials mix them,
// lit from the north-west, sand at the water's edge and blue below the
// water plane.
uint32_t MapPackTerrainMapColor(const SMapPackDesc& desc, float x, float y);

// MapPack <description> <map file>: writes the map file and its block files.
int MapPackToolRun(int argc, char** argv);
