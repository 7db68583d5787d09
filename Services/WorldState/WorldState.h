#pragma once
// One process-wide record of where the player and the camera are and of the
// renderer's last frame counters, written out as one XML element
// ("WorldState", one attribute per present field) for crash reports and bug
// reports, and read back from a pasted element to put the view where it was.
//
// There is no lock: setters run on the game and render loop, and a report
// may read the record while they run, so a field can show half-updated.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"

#include <cstdint>

// Presence bits of the fields of WorldState.
enum WorldStateFlag : uint32_t {
    WORLD_STATE_FLAG_CAMERA_FWD = 0x1,
    WORLD_STATE_FLAG_CAMERA_POS = 0x2,
    WORLD_STATE_FLAG_BUFFER_CAPACITY = 0x4,
    WORLD_STATE_FLAG_BUFFER_USED = 0x8,
    WORLD_STATE_FLAG_DRAW_CALLS = 0x10,
    WORLD_STATE_FLAG_FPS = 0x20,
    WORLD_STATE_FLAG_EFFECT_LIGHTS = 0x40,
    WORLD_STATE_FLAG_IMAGE_MEMORY = 0x80,
    WORLD_STATE_FLAG_LIGHTS = 0x100,
    WORLD_STATE_FLAG_MATERIALS = 0x200,
    WORLD_STATE_FLAG_OCCLUSION_QUERIES_OCCLUDED = 0x400,
    WORLD_STATE_FLAG_OCCLUSION_QUERIES_STALLED = 0x800,
    WORLD_STATE_FLAG_OCCLUSION_QUERIES_UNOCCLUDED = 0x1000,
    WORLD_STATE_FLAG_PARTICLES = 0x2000,
    WORLD_STATE_FLAG_SUBMODELS = 0x4000,
    WORLD_STATE_FLAG_TEXTURE_LOADS_PENDING = 0x8000,
    WORLD_STATE_FLAG_TEXTURE_MEMORY = 0x10000,
    WORLD_STATE_FLAG_TRIANGLES = 0x20000,
    WORLD_STATE_FLAG_VERTICES_SOFTWARE_TRANSFORMED = 0x40000,
    WORLD_STATE_FLAG_VIDEO_MEMORY_TOTAL = 0x80000,
    WORLD_STATE_FLAG_MAP = 0x100000,
    WORLD_STATE_FLAG_MAP_FLOOR = 0x200000,
    WORLD_STATE_FLAG_MAP_ID = 0x400000,
    WORLD_STATE_FLAG_MAP_NAME = 0x800000,
    WORLD_STATE_FLAG_MAP_NAMESPACE = 0x1000000,
    WORLD_STATE_FLAG_MAP_TYPE = 0x2000000,
    WORLD_STATE_FLAG_MAP_SECTOR = 0x4000000,
    WORLD_STATE_FLAG_PLAYER_FACING = 0x8000000,
    WORLD_STATE_FLAG_PLAYER_POS = 0x10000000,
    WORLD_STATE_FLAG_PLAYER_VELOCITY = 0x20000000,
};

// Masks of WorldStateToXml: the crash report writes every field, the bug
// report positions, directions and map fields without render counters.
inline constexpr uint32_t WORLD_STATE_MASK_ALL = 0xFFFFFFFF;
inline constexpr uint32_t WORLD_STATE_MASK_BUG_REPORT = 0xFFF00003;

inline constexpr unsigned WORLD_STATE_MAP_CHARS = 260;
inline constexpr unsigned WORLD_STATE_NAME_CHARS = 128;

// A plain record; texts are terminated wide text, flags holds one
// WorldStateFlag bit per present field.
struct WorldState {
    char16_t Map[WORLD_STATE_MAP_CHARS];
    int32_t MapFloor;
    char16_t MapName[WORLD_STATE_NAME_CHARS];
    char16_t MapNamespace[WORLD_STATE_NAME_CHARS];
    char16_t MapSector[WORLD_STATE_NAME_CHARS];
    char16_t MapType[WORLD_STATE_NAME_CHARS];
    uint32_t MapId;
    Vec3 CameraPos;
    Vec3 CameraFwd;
    Vec3 PlayerFacing;
    Vec3 PlayerPos;
    Vec3 PlayerVelocity;
    uint32_t BufferCapacity;
    uint32_t BufferUsed;
    uint32_t DrawCalls;
    uint32_t Fps;
    uint32_t EffectLights;
    uint32_t ImageMemory;
    uint32_t Lights;
    uint32_t Materials;
    uint32_t OcclusionQueriesOccluded;
    uint32_t OcclusionQueriesStalled;
    uint32_t OcclusionQueriesUnoccluded;
    uint32_t Particles;
    uint32_t Submodels;
    uint32_t TextureLoadsPending;
    uint32_t TextureMemory;
    uint32_t Triangles;
    uint32_t VerticesSoftwareTransformed;
    uint32_t VideoMemoryTotal;
    uint32_t flags;
};

// The process-wide record (zero at start). Callers read it and may write its
// Map text directly (then they set WORLD_STATE_FLAG_MAP themselves).
WorldState* WorldStateGet();
// Sets the whole process-wide record, flags included, to zero.
void WorldStateClear();

// Setters of the process-wide record: each stores the value and sets the
// field's bit.
void WorldStateSetCameraFwd(const Vec3& value);
void WorldStateSetCameraPos(const Vec3& value);
void WorldStateSetPlayerFacing(const Vec3& value);
void WorldStateSetPlayerPos(const Vec3& value);
void WorldStateSetPlayerVelocity(const Vec3& value);
void WorldStateSetMapFloor(int32_t value);
void WorldStateSetMapId(uint32_t value);
void WorldStateSetBufferCapacity(uint32_t value);
void WorldStateSetBufferUsed(uint32_t value);
void WorldStateSetDrawCalls(uint32_t value);
void WorldStateSetFps(uint32_t value);
void WorldStateSetEffectLights(uint32_t value);
void WorldStateSetImageMemory(uint32_t value);
void WorldStateSetLights(uint32_t value);
void WorldStateSetMaterials(uint32_t value);
void WorldStateSetOcclusionQueriesOccluded(uint32_t value);
void WorldStateSetOcclusionQueriesStalled(uint32_t value);
void WorldStateSetOcclusionQueriesUnoccluded(uint32_t value);
void WorldStateSetParticles(uint32_t value);
void WorldStateSetSubmodels(uint32_t value);
void WorldStateSetTextureLoadsPending(uint32_t value);
void WorldStateSetTextureMemory(uint32_t value);
void WorldStateSetTriangles(uint32_t value);
void WorldStateSetVerticesSoftwareTransformed(uint32_t value);
void WorldStateSetVideoMemoryTotal(uint32_t value);
// Text setters: a non-empty text is copied (at most 127 units) and sets the
// bit; null or an empty text empties the field and clears the bit.
void WorldStateSetMapName(const char16_t* text);
void WorldStateSetMapNamespace(const char16_t* text);
void WorldStateSetMapSector(const char16_t* text);
void WorldStateSetMapType(const char16_t* text);

// Replaces dest with the element of the process-wide record holding the
// fields present both in its flags and in mask: terminated wide text whose
// count includes the terminator. Characters outside ASCII in texts are lost.
void WorldStateToXml(TFArray<char16_t>& dest, uint32_t mask);

// Zeroes data and fills it from the element in the clipboard's text (at most
// 2,047 units). The process-wide record is not touched.
void WorldStateFromClipboard(WorldState* data);
// The same from terminated wide text: characters outside ASCII become '?';
// text that is not XML leaves the record zero. Render counters are never
// read back.
void WorldStateFromText(WorldState* data, const char16_t* text);

// Three numbers separated by commas and blanks ("1.5, 2, -3"); a missing one
// gives 0, and so does null text.
Vec3 WorldStateParseVector(const char16_t* text);
