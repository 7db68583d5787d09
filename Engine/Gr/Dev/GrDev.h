#pragma once
// The graphics device front end. The renderer has one active device; the
// rest of the client records its work through these functions as command
// records in three queues, which the driver layer executes in order
// whenever the front end closes a sub-frame (a flush, a read-back, a return
// to the back buffer, a present). Queue 0 carries id releases, queue 1
// debug switches, queue 2 everything else. Commands that answer something
// are executed before their function returns.
//
// Frames: the first clear, draw, flush, present or render-target call opens
// a frame and a sub-frame; opening a sub-frame first applies pending device
// changes. Every function asserts that a device exists unless it says
// otherwise. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Gr/Dev/GrDevCmd.h"

#include <cstdint>
#include <new>

class CIGrDevice;
class CIGrTexture;
class CFileQueue;

enum : uint32_t {
    GR_QUEUE_RELEASE = 0,
    GR_QUEUE_DEBUG = 1,
    GR_QUEUE_MAIN = 2,
    GR_QUEUES = 3,
};

// Display modes.
enum : uint32_t {
    GR_MODE_FULLSCREEN = 0,
    GR_MODE_HIDDEN = 1,
    GR_MODE_WINDOWED = 2,
    GR_MODES = 3,  // also "no mode chosen yet"
};

// Metrics of a display mode.
enum : uint32_t {
    GR_METRIC_COLOR_BITS = 0,
    GR_METRIC_PREALLOCATE_BUFFERS = 1,
    GR_METRIC_CREATED = 3,
    GR_METRIC_DIALOG_BOX_MODE = 4,
    GR_METRIC_GAMMA = 5,
    GR_METRIC_ANTIALIAS = 6,
    GR_METRIC_OCCLUSION = 7,
    GR_METRIC_WINDOW_X = 8,
    GR_METRIC_WINDOW_Y = 9,
    GR_METRIC_REFRESH_RATE = 10,
    GR_METRIC_SHADER_QUALITY = 11,
    GR_METRIC_BACK_BUFFER_CX = 12,
    GR_METRIC_BACK_BUFFER_CY = 13,
    GR_METRIC_STEREO = 14,
    GR_METRIC_TEXTURE_FILTERING = 15,
    GR_METRIC_TEXTURE_QUALITY = 16,
    GR_METRIC_SHADER_OPTION = 17,
    GR_METRIC_VSYNC = 18,
    GR_METRIC_WINDOWED_FULLSCREEN = 19,
    GR_METRIC_DEVICE_ID = 20,
    GR_METRIC_VENDOR_ID = 21,
    GR_METRIC_DEVICE_CAPS = 22,
    GR_METRIC_TUNING_A = 24,
    GR_METRIC_TUNING_B = 25,
    GR_METRIC_TEXTURE_MAX_CX = 26,
    GR_METRIC_TEXTURE_MAX_CY = 27,
    GR_METRIC_VIDEO_MEMORY = 28,
    GR_METRICS = 29,
};

// Pending device changes that are not metrics.
enum : uint32_t {
    GR_CHANGE_CLIP_PLANES = 0x2,
    GR_CHANGE_TITLE = 0x8000,
    GR_CHANGE_VIEWPORT = 0x20000,
    GR_CHANGE_ALL = 0xFFFFFFFF,
};

enum : uint32_t { GR_DEBUGS = 11 };

struct GrViewport {
    float x0;
    float y0;
    float x1;
    float y1;
};

struct GrDevSize {
    uint32_t width;
    uint32_t height;
};

// ---- Lifetime and identity ----

// Creates the active device (option 0 counts as 1) on the given adapter; the
// caller owns one reference, whose last release destroys the device. Null
// on failure. Asserts that no device exists. Gives the global constants of
// the built-in packs their neutral values: the tint (the shader-key
// constant, GR_MODEL_CONSTANT_SHADER_KEY) white, the highlight
// (GR_MATERIAL_CONSTANT_HIGHLIGHT) zero.
CIGrDevice* GrDevCreate(uint32_t option, uint32_t adapter);
// Whether an active device exists; no assertion.
bool GrDeviceIsAvailable();
// Asserts no open sub-frame; applies pending changes, then minimises the
// device's window.
void GrDevMinimizeWindow();

// Takes one more reference.
void GrDevAddRef(CIGrDevice* device);
// Drops one reference (null is ignored); the last destroys the device.
void GrDevRelease(CIGrDevice* device);
uint32_t GrDevGetCreateOption();
CFileQueue* GrDevGetFileQueue();
// Stores an 8-bit copy (characters above 127 become '?').
void GrDevSetTitle(const char16_t* title);
// "Untitled" when none was set.
const char* GrDevGetTitle();

// ---- Queues and frames ----

// Reserves a record of bytes (rounded up to GR_CMD_ALIGN; the header's
// bytes field written) in queue, or in the next queue when queue is the one
// executing. The caller writes the type and the fields; room bytes from the
// record's start are writable even when the record is shorter (a structure
// whose trailing array the record cuts short). The record is valid until
// the next command is reserved.
GrCmd* GrDevAllocCommand(uint32_t queue, uint32_t bytes, uint32_t room = 0);
void GrDevCheckQueueType(uint32_t queue);

// Turns reserved space into a zeroed record of type T with its header
// written; the reserved size stays.
template <class T>
T* GrDevPlaceCommand(GrCmd* raw, uint32_t type) {
    const uint32_t reserved = raw->bytes;
    T* cmd = new (raw) T{};
    cmd->hdr.bytes = reserved;
    cmd->hdr.type = type;
    return cmd;
}

// A zeroed record of type T with its header written; bytes defaults to
// the size of T.
template <class T>
T* GrDevQueueCommand(uint32_t queue, uint32_t type, uint32_t bytes = sizeof(T)) {
    return GrDevPlaceCommand<T>(GrDevAllocCommand(queue, bytes, sizeof(T)), type);
}

// Opens a sub-frame if none is open, then closes it; true when the
// executor answered success.
bool GrDevFlush();
// Presents the frame and closes it, then ends the profiler's frame; true
// when the executor answered success.
bool GrDevPresent();
// Applies pending changes now; true when none were pending or all applied.
// False without a device (no assertion). Asserts no open sub-frame.
bool GrDevApplySettings();
// Flushes, then resets the device at once.
void GrDevResetDevice();

void GrDevAddFrameFlags(uint32_t bits);
void GrDevClearFrameFlags();
// Flushes first.
uint32_t GrDevGetFrameFlags();

// Called by the driver layer after a device reset.
void GrDevNoteReset();
uint32_t GrDevGetResetCount();

// ---- Render state ----

// Which texture a texture handle holds for the device: its data's
// driver-layer id (DDI_INVALID_ID for none), its current device texture
// and its size. The default query asks the texture module; a null proc
// restores it.
struct GrDevTextureInfo {
    int32_t ddiId;
    GrDdiTexture* deviceTexture;
    uint32_t width;
    uint32_t height;
};
using FGrDevTextureInfo = void (*)(const CIGrTexture* texture, GrDevTextureInfo* info);
void GrDevSetTextureInfoProc(FGrDevTextureInfo proc);

// flags GR_CLEAR_*; color ARGB 8888 (null reads as 0).
void GrDevClear(uint32_t flags, const uint32_t* color);
// A null texture selects the back buffer, closing the sub-frame so that the
// queues run before the call returns.
void GrDevSetRenderTarget(const CIGrTexture* texture, bool useDepthBuffer);
void GrDevSetRenderTargets(uint32_t count, const CIGrTexture* const* textures,
                           const CIGrTexture* depth);
void GrDevSetViewport(const GrViewport& viewport);
// planes: count rows of a, b, c, d.
void GrDevSetClipPlanes(uint32_t count, const float (*planes)[4]);
void GrDevSetTexture(const CIGrTexture* texture, uint32_t stage);
// Bind the device's opaque white texture (4 x 4 DXT1, three levels) or its
// noise texture (256 x 256 L 8) to pixel stage 3; each is made on first use.
void GrDevSetWhiteTexture();
void GrDevSetNoiseTexture();
void GrDevSetVertexTexture(const CIGrTexture* texture, uint32_t stage);
// Binds a texture (null unbinds) to a global slot below GR_GLOBAL_TEXTURES,
// which every shader that samples the slot's sampler reads (slot 0 the morph
// region, slot 1 the water's debug texture). A slot that already holds the
// texture queues nothing; unlike the stages, the slots keep their textures
// over presents.
void GrDevSetGlobalTexture(const CIGrTexture* texture, uint32_t slot);
// A device texture about to be freed (texture, the id of its data) leaves
// every binding: queued binding records that name it unbind their stage
// instead, and the stage caches and global slots that hold the id forget
// what they hold, so the next bind of that id is queued again. Nothing
// without an active device.
void GrDevForgetTexture(const GrDdiTexture* texture, int32_t ddiId);
// Null vectors and ranges read as zeros.
void GrDevDisableFog();
void GrDevSetFogTwoRange(const float* a, const float* b, const float* range1, const float* c,
                         const float* range2, float density);
void GrDevSetFogThreeRange(const float* a, const float* b, const float* rangeP,
                           const float* rangeQ, const float* c, const float* rangeR,
                           float density);
void GrDevSetGlobalVector(const Vec3& vector);
void GrDevSetGlobalDirection(const Vec3& vector, float scale);
// The environment's haze over the fog command: mode 1 with the distance and
// height ranges, mode 3 with the sun-direction range besides them. Colours
// are RGBA, ranges near and far; GrDevDisableFog switches the haze off.
void GrDevSetHaze(const float nearColor[4], const float farColor[4], const float distRange[2],
                  const float heightColor[4], const float heightRange[2], float depthCue);
void GrDevSetHazeSunDir(const float nearColor[4], const float farColor[4], const float sunDirRange[2],
                        const float distRange[2], const float heightColor[4], const float heightRange[2],
                        float depthCue);
// The wind of the shaders: the blown vector and the gust on top of it (the
// global direction command).
void GrDevSetWind(float x, float y, float z, float gust);
// A global shader constant, read by the shaders that name its token; set at
// once on the calling (driver) thread, nothing is queued.
void GrDevSetShaderConstant(uint32_t token, const float value[4]);
void GrDevSetDebugMode(uint32_t debugMode);
uint32_t GrDevGetDebugMode();

// ---- Copies, read-back and queries ----

// Asserts no open sub-frame; runs the queues.
void GrDevCopySurface(const CIGrTexture* source, const CIGrTexture* destination);
void GrDevCopyDepth(const CIGrTexture* target, const CIGrTexture* depthSource,
                    const CIGrTexture* destination, const float params[2]);
void GrDevNoteTextureUse(const CIGrTexture* first, const CIGrTexture* second);
// Fills bits (rows of width pixels of format, tight) from the current
// target; cleared when the device has no surface data. The format may not
// be a block format. False when nothing was read (the device lost).
bool GrDevReadPixels(uint32_t format, const GrDevSize& dims, void* bits);
bool GrDevQueryHardware(uint32_t* vendorId, uint32_t driverVersion[2]);
// The adapter's vendor id and 64-bit driver version (high word first);
// false, with both 0, when no device is active or the driver layer fails.
bool GrDevGetAdapterDriver(uint32_t* vendorId, uint64_t* driverVersion);
// Applies pending changes first; asserts no open sub-frame.
void* GrDevGetWindow();
void GrDevImeControl(uint32_t operation, uint32_t value, void* data);
// Executed at once; true when the driver layer answered success.
bool GrDevGetAdapterInfo(uint32_t adapter, uint32_t nameChars, char16_t* name,
                         uint32_t* capabilityFlags, uint64_t* videoMemory);
bool GrDevGetDisplayMode(uint32_t adapter, uint32_t index, uint32_t* width, uint32_t* height,
                         uint32_t* colorBits, uint32_t* refreshRate);

// The current colour target's size; the back buffer's while none is set.
GrDevSize GrDevGetTargetSize();
// width / height; 1 when either is 0.
float GrDevGetAspect();

// ---- Accessors for the driver layer ----

void GrDevSetDisplayViewport(const GrViewport& rect);
void GrDevGetDisplayViewport(GrViewport* rect);
void GrDevSetStereoScale(float scale);
// 1 without a device (no assertion).
float GrDevGetStereoScale();

// An ARGB 8888 colour as a pixel of format.
uint32_t GrDevConvertColor(uint32_t format, uint32_t color);
