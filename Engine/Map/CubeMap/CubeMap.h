#pragma once
// The map's reflection cube (map module 4): cube-map samples placed on the
// map, each a day and a night cube image with an optional pair of script
// images. Every frame the sample nearest the camera (one of the dominant
// environment first) is blended between day and night into one cube
// texture bound to pixel stage 1; a change of sample cross-fades over ten
// seconds. Game code switches the samples inside a shape to their script
// images.

#include "Core/Basics/Math.h"
#include "Engine/Map/MapModuleApi.h"
#include "Engine/Map/MapShape.h"

#include <cstdint>

class CIGrTexture;
class IPackFile;

// Sample image types, the index of a sample's file names.
enum : unsigned {
    CUBE_MAP_DAY_DEFAULT = 0,
    CUBE_MAP_DAY_SCRIPT = 1,
    CUBE_MAP_NIGHT_DEFAULT = 2,
    CUBE_MAP_NIGHT_SCRIPT = 3,
    CUBE_MAP_SAMPLE_COUNT = 4,
};

// AddSample's id that asks for the next free id.
inline constexpr uint32_t CUBE_MAP_NEXT_ID = 0xFFFFFFFFu;
// The texture stage the result is bound to.
inline constexpr uint32_t CUBE_MAP_TEXTURE_STAGE = 1;
// Seconds of a cross-fade between two samples.
inline constexpr float CUBE_MAP_TRANSITION_SECONDS = 10.0f;
// The side of a grid cell of the samples, in world units.
inline constexpr float CUBE_MAP_CELL_SIZE = 9216.0f;
// The result cube: 64 x 64 faces with 4 levels.
inline constexpr uint32_t CUBE_MAP_OUTPUT_SIZE = 64;
inline constexpr unsigned CUBE_MAP_OUTPUT_LEVELS = 4;

// One sample as the module takes it: file names by sample type (null when
// absent; resolved through the map's file table when added).
struct CubeMapSampleDesc {
    Vec3 position;
    const char16_t* filenames[CUBE_MAP_SAMPLE_COUNT];
    uint64_t envId;  // 0: any environment
};

class ICubeMapContext : public IMapCubeMap {
public:
    // The result texture with one more reference, or null before the first
    // blend.
    virtual CIGrTexture* GetCubeTexture() = 0;
    // Adds the samples of the pack file's "cube" chunk; true, also without
    // a chunk.
    virtual bool Load(IPackFile* packFile) = 0;
    // CUBE_MAP_NEXT_ID takes the next counter value; a repeated id is
    // refused with an Error line and gives CUBE_MAP_NEXT_ID. Answers the id.
    virtual uint32_t AddSample(const CubeMapSampleDesc& sample, uint32_t id) = 0;
    virtual void Clear() = 0;
    // The script flag of every sample within radius (3-D distance).
    virtual void SetScriptInSphere(const Vec3& center, float radius, bool flag) = 0;
    // Within radius horizontally and height / 2 above or below center.z.
    virtual void SetScriptInCylinder(const Vec3& center, float radius, float height, bool flag) = 0;
    // Inside the outline horizontally and within zRange; false for an empty
    // outline.
    virtual bool SetScriptInPolygon(const Vec2* points, unsigned count, const NMap::MapShapeExtent& zRange,
                                    bool flag) = 0;
};

// The cube-map context of the thread's map, or null.
ICubeMapContext* CubeMapFindContext();
// Reports a shape to the context: the samples inside it get the flag.
// A compound reports its children; a null shape nothing.
void CubeMapSetScriptInShape(ICubeMapContext* context, const NMap::IMapShape* shape, bool flag);

// The module table's procedures.
IMapModule* CubeMapCreate(NMap::IMap* map, const MapModuleCreateParams* params, IPackFile* packFile);
// Copies "cube" without its tool records; 1 at once for server maps, 0
// without a chunk.
uint32_t CubeMapStrip(IPackFile* source, IPackFile* target, uint32_t mapType);
