#pragma once
// Device commands: plain records that the front end appends back to back to
// its queues and the driver layer's executor dispatches by type.
//
// Every record starts with GrCmd: its total size in bytes (header and any
// trailing data included) and its type. Records are 8-byte aligned and their
// sizes are multiples of 8, so that the pointers some of them carry (the
// caller's out-variables, valid until the record has run) stay aligned in a
// queue. Sizes follow from the structures; nothing here fixes them by hand.

#include <cstddef>
#include <cstdint>

struct GrSubmodel;
struct GrVec4A;

struct GrDdiTexture;  // a device texture of the driver layer

// The pixels of a surface that a read-back hands to its conversion.
struct GrDdiSurface {
    const void* bits;
    uint32_t pitch;
    uint32_t format;  // GR_FORMAT_*
    uint32_t width;
    uint32_t height;
};

// Command types.
enum : uint32_t {
    GR_CMD_SET_TEXTURE = 0,
    GR_CMD_SET_VERTEX_TEXTURE = 1,
    GR_CMD_CLEAR = 2,
    GR_CMD_SET_CLIP_PLANES = 3,
    GR_CMD_DESTROY_WINDOW = 4,
    GR_CMD_COPY_SURFACE = 5,
    GR_CMD_COPY_DEPTH = 6,
    GR_CMD_SET_GLOBAL_TEXTURE = 7,
    GR_CMD_DESTROY_DEVICE = 8,
    GR_CMD_DISABLE_CAPS = 10,
    GR_CMD_SET_FOG = 11,
    GR_CMD_QUERY_HARDWARE = 12,
    GR_CMD_GET_WINDOW = 13,
    GR_CMD_IME = 14,
    GR_CMD_CREATE_DEVICE = 15,
    GR_CMD_SET_SWITCH_A = 16,
    GR_CMD_MINIMIZE = 17,
    GR_CMD_RESET = 18,
    GR_CMD_SET_PERF_HUD = 19,
    GR_CMD_SET_GLOBAL_VECTOR = 20,
    GR_CMD_PRESENT = 21,
    GR_CMD_READ_PIXELS = 22,
    GR_CMD_APPLY_CHANGES = 23,
    GR_CMD_SET_RENDER_TARGETS = 24,
    GR_CMD_NOTE_TEXTURES = 25,
    GR_CMD_SET_SWITCH_B = 30,
    GR_CMD_SET_VIEWPORT = 31,
    GR_CMD_SET_GLOBAL_DIRECTION = 32,
    GR_CMD_DRAW_BATCH = 33,
    GR_CMD_BATCH_TEXTURE = 34,  // records 34..38 live only inside a draw batch
    GR_CMD_BATCH_DRAW_A = 35,
    GR_CMD_BATCH_DRAW_B = 36,
    GR_CMD_BATCH_RECORD_C = 37,
    GR_CMD_BATCH_SHADER = 38,
    GR_CMD_GET_ADAPTER_INFO = 39,
    GR_CMD_GET_DISPLAY_MODE = 40,
    GR_CMD_RELEASE_ID = 41,
    GR_CMD_PERF_BEGIN = 42,
    GR_CMD_PERF_END = 43,
    GR_CMD_PERF_GRAPH = 44,
    GR_CMD_CHECK_SHADER = 46,
    GR_CMD_TYPES = 47,
};

// Results of executed commands.
enum : uint32_t {
    GR_RESULT_OK = 0,
    GR_RESULT_APPLY_FAILED = 1,
    GR_RESULT_DEVICE_LOST = 2,
    GR_RESULT_DRIVER_ERROR = 3,
    GR_RESULT_NO_DEVICE = 4,  // also a bad adapter index
    GR_RESULT_NO_D3D = 5,
    GR_RESULT_BAD_MODE_INDEX = 6,
    GR_RESULT_INVALID = 7,
    GR_RESULT_NO_DEVICE_TEXTURE = 8,
    GR_RESULT_UNHANDLED = 9,  // unknown type or other failure
};

// Bits of GR_CMD_CLEAR.
enum : uint32_t {
    GR_CLEAR_COLOR = 1u << 0,
    GR_CLEAR_DEPTH = 1u << 1,
    GR_CLEAR_STENCIL = 1u << 2,
};

// Fog modes of GR_CMD_SET_FOG.
enum : uint32_t {
    GR_FOG_OFF = 0,
    GR_FOG_TWO_RANGE = 1,
    GR_FOG_THREE_RANGE = 3,
};

enum : uint32_t {
    GR_CMD_ALIGN = 8,
    GR_MAX_CLIP_PLANES = 1,
    GR_MAX_RENDER_TARGETS = 4,
    GR_PIXEL_STAGES = 7,
    GR_VERTEX_STAGES = 2,
    GR_GLOBAL_TEXTURES = 2,
};

// A command size rounded up to the record alignment.
constexpr uint32_t GrCmdAlign(size_t bytes) {
    return static_cast<uint32_t>((bytes + GR_CMD_ALIGN - 1) & ~size_t(GR_CMD_ALIGN - 1));
}

struct alignas(GR_CMD_ALIGN) GrCmd {
    uint32_t bytes;
    uint32_t type;
};

// Records without fields: GR_CMD_DESTROY_WINDOW, GR_CMD_DESTROY_DEVICE,
// GR_CMD_MINIMIZE, GR_CMD_RESET and GR_CMD_PERF_END.
struct GrCmdPlain {
    GrCmd hdr;
};

// GR_CMD_SET_TEXTURE (stage < GR_PIXEL_STAGES), GR_CMD_SET_VERTEX_TEXTURE
// (stage < GR_VERTEX_STAGES) and GR_CMD_SET_GLOBAL_TEXTURE (stage: the
// global slot, < GR_GLOBAL_TEXTURES); a null texture unbinds.
struct GrCmdSetTexture {
    GrCmd hdr;
    GrDdiTexture* texture;
    uint32_t stage;
};

struct GrCmdClear {
    GrCmd hdr;
    uint32_t flags;  // GR_CLEAR_*
    uint32_t color;  // ARGB 8888
};

// Followed by count planes; the record's size covers them.
struct GrCmdSetClipPlanes {
    GrCmd hdr;
    uint32_t applyNow;
    uint32_t count;
    float planes[GR_MAX_CLIP_PLANES][4];
};

constexpr uint32_t GrCmdClipPlanesBytes(uint32_t count) {
    return GrCmdAlign(offsetof(GrCmdSetClipPlanes, planes) + size_t(count) * 4 * sizeof(float));
}

// Driver-layer ids of texture data; 0 stands for the back buffer.
struct GrCmdCopySurface {
    GrCmd hdr;
    int32_t source;
    int32_t destination;
};

struct GrCmdCopyDepth {
    GrCmd hdr;
    int32_t target;
    int32_t depthSource;  // GR_FORMAT_D24
    int32_t destination;  // GR_FORMAT_R_32F of the same size
    float params[2];
};

// GR_CMD_DISABLE_CAPS, GR_CMD_SET_SWITCH_A, GR_CMD_SET_SWITCH_B,
// GR_CMD_SET_PERF_HUD, GR_CMD_PRESENT (the reset-since-present flag) and
// GR_CMD_APPLY_CHANGES (the change bits).
struct GrCmdValue {
    GrCmd hdr;
    uint32_t value;
};

struct GrCmdSetFog {
    GrCmd hdr;
    uint32_t mode;  // GR_FOG_*
    float a[4];
    float b[4];
    float c[4];
    float ranges[3][2];  // start, end
    float density;
};

struct GrCmdQueryHardware {
    GrCmd hdr;
    uint32_t* vendorId;
    uint32_t* driverVersion;  // low 32 bits, then high 32 bits
};

struct GrCmdGetWindow {
    GrCmd hdr;
    void** window;
};

struct GrCmdIme {
    GrCmd hdr;
    uint32_t operation;  // 0..6
    uint32_t value;
    void* data;
};

struct GrCmdCreateDevice {
    GrCmd hdr;
    uint32_t adapter;
    uint32_t* outputs;  // three values, set to 0
};

// GR_CMD_SET_GLOBAL_VECTOR uses x, y, z; GR_CMD_SET_GLOBAL_DIRECTION also
// the scale.
struct GrCmdGlobalVector {
    GrCmd hdr;
    float x;
    float y;
    float z;
    float scale;
};

struct GrCmdReadPixels;
// Called by the driver layer with the surface it read (null when there is
// no surface data) to convert it into the record's destination.
using FGrReadPixelsConvert = void (*)(const GrDdiSurface* surface, const GrCmdReadPixels& cmd);

struct GrCmdReadPixels {
    GrCmd hdr;
    FGrReadPixelsConvert convert;
    uint32_t format;  // GR_FORMAT_*
    uint32_t width;
    uint32_t height;
    void* bits;
};

struct GrCmdSetRenderTargets {
    GrCmd hdr;
    uint32_t count;  // 0..GR_MAX_RENDER_TARGETS
    int32_t texture[GR_MAX_RENDER_TARGETS];
    int32_t depth;  // 0 for none
    uint32_t useDepthBuffer;
};

struct GrCmdNoteTextures {
    GrCmd hdr;
    int32_t first;
    int32_t second;
};

// Normalised rectangle.
struct GrCmdSetViewport {
    GrCmd hdr;
    float x0;
    float y0;
    float x1;
    float y1;
    uint32_t applyNow;
};

// Followed by the batch's own records; batchBytes is the whole batch,
// header included, and is what the executor advances by.
struct GrCmdDrawBatch {
    GrCmd hdr;
    uint32_t batchBytes;
};

// The records of a draw batch's body, back to back after its header: a
// shader record, a texture record and the items they apply to.
struct GrCmdBatchShader {  // GR_CMD_BATCH_SHADER
    GrCmd hdr;
    int32_t shaderId;
    uint32_t shaderFlags;
};

struct GrCmdBatchTexture {  // GR_CMD_BATCH_TEXTURE
    GrCmd hdr;
    int32_t collageId;
};

// GR_CMD_BATCH_DRAW_A (a dynamic vertex set: vertexDataId -1) or
// GR_CMD_BATCH_DRAW_B (a geoset and its vertex data). The transform is the
// drawing model's id and the bone set its submodel's index; the texture
// transform table is the submodel's sorted constants (tokens with one row
// each).
struct GrCmdBatchItem {
    GrCmd hdr;
    int32_t transformId;
    uint32_t boneSet;
    int32_t geometryId;
    int32_t vertexDataId;
    int32_t frustumId;
    uint32_t itemFlags;
    uint8_t colour[4];  // R, G, B, A
    uint32_t groupValue;
    uint32_t lightMask[2];  // lights 0-31, 32-63
    uint32_t windMask[2];
    uint32_t materialKey[2];  // low, high
    uint32_t vsItemBits;
    uint32_t stencilFlags;  // 0-255
    uint32_t firstPass;
    uint32_t endPass;  // 0xFFFFFFFF: every pass from the first
    const uint32_t* textureTransformTokens;
    const GrVec4A* textureTransformValues;
    uint32_t textureTransformCount;
    const GrSubmodel* submodel;
};

inline constexpr uint32_t GR_BATCH_ALL_PASSES = 0xFFFFFFFF;

struct GrCmdGetAdapterInfo {
    GrCmd hdr;
    uint32_t adapter;
    uint32_t nameChars;
    char16_t* name;             // optional
    uint32_t* capabilityFlags;  // optional
    uint64_t* videoMemory;      // bytes; optional
};

struct GrCmdGetDisplayMode {
    GrCmd hdr;
    uint32_t adapter;
    uint32_t mode;
    uint32_t* width;
    uint32_t* height;
    uint32_t* colorBits;
    uint32_t* refreshRate;
};

struct GrCmdReleaseId {
    GrCmd hdr;
    uint32_t kind;  // DDI_ID_*
    int32_t id;
};

// Followed by the zone name and its terminating zero; the record's size
// covers them.
struct GrCmdPerfBegin {
    GrCmd hdr;
    uint8_t color[4];
    char name[4];
};

constexpr uint32_t GrCmdPerfBeginBytes(size_t nameChars) {
    return GrCmdAlign(offsetof(GrCmdPerfBegin, name) + nameChars + 1);
}

struct GrCmdPerfGraph {
    GrCmd hdr;
    int32_t graphId;
    const float* samples;
};

struct GrCmdCheckShader {
    GrCmd hdr;
    int32_t shaderBinaryId;
};

static_assert(sizeof(GrCmdPlain) == 8);
static_assert(sizeof(GrCmdClear) == 16);
static_assert(sizeof(GrCmdReleaseId) == 16);
static_assert(sizeof(GrCmdSetFog) == 88);
