#pragma once
// The map's modules: the common base every module implements, the static
// description of each module (its id, name, map types, dependencies and
// create and destroy procedures) and the registry that orders them.

#include "Core/Basics/Math.h"
#include "Core/Basics/MathRect.h"

#include <cstdint>

class IPackFile;
namespace NPackFile {
struct PackTypeDef;
}

namespace NMap {
class IMap;
}

// Map types: the last letter of a map pack file's type code.
enum : uint32_t {
    MAP_TYPE_FULL = 0,    // 'r'
    MAP_TYPE_CLIENT = 1,  // 'c'
    MAP_TYPE_SERVER = 2,  // 's'
    MAP_TYPES = 3,
};

// Projects: the three-letter stem of a map pack file's type code.
enum : int32_t {
    MAP_PROJECT_MAP = 0,    // "map"
    MAP_PROJECT_NGM = 1,    // "ngm"
    MAP_PROJECT_OTHER = 2,
};

// Module ids (indexes of the map's module array).
enum : uint32_t {
    MAP_MODULE_AUDIO = 0,
    MAP_MODULE_BLOCK = 1,
    MAP_MODULE_COLLIDE = 2,
    MAP_MODULE_CUBE_MAP = 4,
    MAP_MODULE_DECAL = 5,
    MAP_MODULE_ENVIRONMENT = 7,
    MAP_MODULE_UNUSED_8 = 8,
    MAP_MODULE_LIGHT = 9,
    MAP_MODULE_MISSION = 10,
    MAP_MODULE_MORPH_REGION = 11,
    MAP_MODULE_OBSTACLE = 12,
    MAP_MODULE_OCCLUSION = 14,
    MAP_MODULE_PARAMS = 15,
    MAP_MODULE_PROP = 16,
    MAP_MODULE_RIVER = 18,
    MAP_MODULE_SHADOW = 19,
    MAP_MODULE_SHORE = 20,
    MAP_MODULE_SURFACE = 21,
    MAP_MODULE_TERRAIN = 22,
    MAP_MODULE_TERRAIN_CLIENT = 23,
    MAP_MODULE_TOOL_FS = 24,
    MAP_MODULE_WATER = 25,
    MAP_MODULE_ZONE = 26,
    MAP_MODULE_AREA = 27,
    MODULE_COUNT_MAX = 32,
};

// A rectangle of world units: minimum corner (x0, y0), maximum (x1, y1).
using MapRect = MathRect;

// What PrefetchView and PrefetchAhead hand every module.
struct MapPrefetchView {
    Vec3 eye;
    Vec3 direction;  // unit target - eye; zero when shorter than 1e-6
    Vec3 third;      // the caller's third vector, unchanged
    float farDistance;
    uint32_t reserved;  // 0
    uint32_t flag;      // the caller's flag as 0 or 1 (0 for PrefetchAhead)
};

// The base of every map module.
class IMapModule {
public:
    virtual ~IMapModule() = default;
    virtual void PrefetchView(const MapPrefetchView& view) {}
    virtual void PrefetchAhead(const MapPrefetchView& view) {}
    // 0..1.
    virtual float GetLoadProgress() { return 1.0f; }
};

// Bit of MapModuleCreateParams::flags: the blocks stream around the focus.
inline constexpr uint32_t MAP_CREATE_FLAG_STREAM_BLOCKS = 0x20;

// What the loader hands every module's create procedure.
struct MapModuleCreateParams {
    float dimX;  // 6144: the map's size when it has no parameters chunk
    float dimY;
    MapRect rect;    // the loader's rectangle
    uint32_t flags;  // MAP_CREATE_FLAG_...; the loader passes 0
};

// The new module, or null when its chunk cannot be used (the load fails).
// packFile may be null.
using FMapModuleCreate = IMapModule* (*)(NMap::IMap* map, const MapModuleCreateParams* params,
                                         IPackFile* packFile);
using FMapModuleDestroy = void (*)(IMapModule* module, uint32_t id);
// Copies the module's chunk from one pack file being written to another for a
// target map type: 1 when copied. Map data preparation only.
using FMapModuleStrip = uint32_t (*)(IPackFile* source, IPackFile* target, uint32_t mapType);

// One static record per module.
struct MapModuleInfo {
    uint32_t id;  // < MODULE_COUNT_MAX
    const char16_t* name;
    uint32_t mapTypeMask;                 // bit t: the module exists in maps of type t
    uint32_t dependencies[::MAP_TYPES];   // bit i: created after module i
    FMapModuleCreate create;              // null: not built into this client
    FMapModuleDestroy destroy;
    FMapModuleStrip strip;
};

// The destroy procedure of modules deleted through their destructor.
void MapModuleDelete(IMapModule* module, uint32_t id);

// The strip procedure of a module whose chunks another module copies:
// copies nothing and answers 1.
uint32_t MapModuleCopyNothing(IPackFile* source, IPackFile* target, uint32_t mapType);
// The strip procedure of a module of full and client maps with one chunk:
// copies the chunk at its version, read through its definition, unless the
// target is a server map; 1 when copied.
uint32_t MapModuleCopyClientChunk(IPackFile* source, IPackFile* target, uint32_t mapType,
                                  uint32_t fourcc, uint32_t version, const NPackFile::PackTypeDef* def);

// Registers the built-in records in table order, then the extras, sorts the
// client list; once per process (later calls change nothing).
void MapModulesInit(unsigned extraCount, const MapModuleInfo* extraInfos);
// Appends one record to the list of every map type in its mask; nothing once
// registration is complete.
void MapModuleRegister(const MapModuleInfo& info);
// Sorts one map type's list into dependency order.
void MapModulesSort(uint32_t mapType);
// Destroys a map's modules, the list of its map type from last to first.
void MapModulesDestroy(uint32_t mapType, unsigned moduleCount, IMapModule** modules);
// One map type's list (creation order once sorted).
const MapModuleInfo* MapModulesGetList(uint32_t mapType, unsigned* count);
// The highest registered id (31 at least).
uint32_t MapModulesMaxId();
// The built-in records, in registration order (MapModuleTable.cpp).
const MapModuleInfo* MapModulesBuiltIn(unsigned* count);
// The extras the client shell hands MapModulesInit: the collision scene's and
// the water's records.
const MapModuleInfo* MapModulesStartupExtras(unsigned* count);
