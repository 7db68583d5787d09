#pragma once
// The device object and the front end's internal steps, shared by the
// device's own modules (queues and frames, render state, display modes and
// metrics). Nothing outside Engine/Gr/Dev includes this.

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/GrId.h"

#include <cstdint>

class CIGrDebug;
class CIGrPerfGraph;

class CIGrDevice final : public CIGrIdObject {
public:
    explicit CIGrDevice(uint32_t option);
    ~CIGrDevice() override;

    bool InFrame() const { return m_inFrame; }
    bool InSubFrame() const { return m_inSubFrame; }

    uint32_t m_clipPlaneCount = 0;
    float m_clipPlane[GR_MAX_CLIP_PLANES][4] = {};
    uint32_t m_debugMode = 0;
    // The debug mode's primary and secondary material sets, or null.
    CIGrDebug* m_debugSets[2] = {};
    bool m_resetSincePresent = false;
    bool m_inFrame = false;
    bool m_inSubFrame = false;
    uint32_t m_createOption;
    uint32_t m_metrics[GR_MODES][GR_METRICS] = {};
    uint32_t m_metricMasks[GR_MODES] = {};
    uint32_t m_mode = GR_MODES;
    GrViewport m_displayViewport = {0.0f, 0.0f, 1.0f, 1.0f};
    TFArray<uint8_t> m_queues[GR_QUEUES];
    uint32_t m_queueFlushing = GR_QUEUES;
    int32_t m_pixelStages[GR_PIXEL_STAGES];
    int32_t m_vertexStages[GR_VERTEX_STAGES];
    // What the global texture slots hold; kept over presents.
    int32_t m_globalTextures[GR_GLOBAL_TEXTURES];
    // Binding records that name a device texture, queued since the queues
    // last ran empty; a freed texture is looked for only when there are some.
    uint32_t m_queuedTextureBinds = 0;
    uint32_t m_frameStamp = 0;
    GrDevSize m_targetSize = {0, 0};
    uint32_t m_resetCount = 0;
    uint32_t m_frameFlags = 0;
    float m_stereoScale = 1.0f;
    char* m_title = nullptr;
    uint32_t m_pendingChanges = GR_CHANGE_ALL;
    // "Frame Time (ms)": series "Time" and "Smooth time", updated at each
    // present.
    CIGrPerfGraph* m_frameTimeGraph = nullptr;
    uint64_t m_lastPresentTime = 0;  // 100-ns units of the monotonic clock
    CFileQueue* m_fileQueue = nullptr;
    CIGrTexture* m_whiteTexture = nullptr;  // made on first use
    CIGrTexture* m_noiseTexture = nullptr;  // made on first use

    // The active device, or null.
    static CIGrDevice* s_activeDevice;
};

// Stage cache value of a stage whose binding is unknown.
enum : int32_t { GR_STAGE_UNKNOWN = -2 };

// The active device; asserts "s_activeDevice".
inline CIGrDevice* GrDevActive() {
    CIGrDevice* device = CIGrDevice::s_activeDevice;
    ASSERTMSG(device, "s_activeDevice");
    return device;
}

// The record size of bytes: at least a header, rounded up to GR_CMD_ALIGN.
constexpr uint32_t GrDevRecordBytes(uint32_t bytes) {
    return GrCmdAlign(bytes < sizeof(GrCmd) ? sizeof(GrCmd) : bytes);
}

// GrDevReserve's path for a queue that must grow or that is executing.
GrCmd* GrDevReserveSlow(CIGrDevice& device, uint32_t queue, uint32_t bytes, uint32_t room);

// Reserves a record as GrDevAllocCommand does, on device; queue must be
// valid. Inline: every recorded command passes here, and most only move
// the queue's count.
inline GrCmd* GrDevReserve(CIGrDevice& device, uint32_t queue, uint32_t bytes, uint32_t room) {
    const uint32_t size = GrDevRecordBytes(bytes);
    TFArray<uint8_t>& records = device.m_queues[queue];
    const unsigned offset = records.Count();
    const unsigned count = offset + size;
    // Written as the array's own growth test, which the compiler then drops.
    if (queue == device.m_queueFlushing || count < offset || count > records.Capacity() ||
        room > records.Capacity() - offset)
        return GrDevReserveSlow(device, queue, bytes, room);
    records.SetCount(count);
    GrCmd* cmd = reinterpret_cast<GrCmd*>(records.Ptr() + offset);
    cmd->bytes = size;
    return cmd;
}

// GrDevQueueCommand on device.
template <class T>
T* GrDevRecord(CIGrDevice& device, uint32_t queue, uint32_t type, uint32_t bytes = sizeof(T)) {
    return GrDevPlaceCommand<T>(GrDevReserve(device, queue, bytes, sizeof(T)), type);
}

// Hands queues 0, 1 and 2 in turn to the executor; answers the result of
// the last non-empty one (true for success), true when all were empty.
bool GrDevExecuteQueues();
// Opens a sub-frame on device, which has none open (applying pending
// changes first).
void GrDevOpenClosedSubFrame(CIGrDevice& device);
// Opens the frame and, if none is open, a sub-frame (applying pending
// changes first).
inline void GrDevOpenSubFrame(CIGrDevice& device) {
    device.m_inFrame = true;
    if (!device.m_inSubFrame)
        GrDevOpenClosedSubFrame(device);
}
inline void GrDevOpenSubFrame() {
    GrDevOpenSubFrame(*GrDevActive());
}
// Asserts an open sub-frame; executes the queues and closes it.
bool GrDevCloseSubFrame();
// Queues the pending change bits and executes the queues; the bits are
// cleared only when that succeeded. True when nothing was pending.
bool GrDevApplyChanges();
void GrDevMarkChanges(uint32_t bits);

// What the device needs of a texture; null gives id DDI_INVALID_ID, no
// device texture and size 0 x 0.
GrDevTextureInfo GrDevDescribeTexture(const CIGrTexture* texture);
// The id a command names a texture by: 0 for null.
int32_t GrDevTextureCommandId(const CIGrTexture* texture);

// Executes one record built on the stack, at once.
uint32_t GrDevExecuteNow(GrCmd* cmd, uint32_t bytes, uint32_t type);

// The smoothed frame time shown for a frame of x seconds: short frames are
// averaged, carrying the error so the total is kept; a frame of 0.25 s or
// more is shown at once with the carried error, which then resets.
float GrDevSmoothFrameTime(float x);
void GrDevResetFrameTimeFilter();
