// The device object, its lifetime, the command queues, frames and present.

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Gr/Cloud/GrCloud.h"
#include "Engine/Gr/Dev/GrDdi.h"
#include "Engine/Gr/Dev/GrDevDebug.h"
#include "Engine/Gr/Dev/GrDevOcclusion.h"
#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrFont.h"
#include "Engine/Gr/GrGlyphColor.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrPerfGraph.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTrans.h"
#include "Services/QueuedFile/QueuedFile.h"

#include <algorithm>
#include <iterator>

namespace {

// Growing in large steps spares a queue a reallocation for every few small records.
enum : unsigned { GR_QUEUE_GROW_BYTES = 65536 };

// State of GrDevSmoothFrameTime: the running average, and the time measured but not yet shown. It
// is global and not part of the device, so it carries over to a later device unless
// GrDevResetFrameTimeFilter clears it.
struct GrFrameTimeFilter {
    float average = 0.0f;
    float carry = 0.0f;
};

GrFrameTimeFilter s_frameTimeFilter;

// The device's frame-time graph.
const char16_t* const s_frameTimeSeries[] = {u"Time", u"Smooth time"};
// One colour per name above, in the same order. The series count given to the graph in the device
// constructor and the values array in GrDevGraphFrameTime must change together with these.
const uint32_t s_frameTimeColors[] = {0xFF4040FF, 0xFFFFFF00};

// Now in 100-ns units. The clock is monotonic, so that a change of the
// wall-clock time never shows as a frame time.
uint64_t GrDevNow() {
    return TimePerfTicksToUs(TimeGetPerfCounter()) * 10;
}

// Adds the frame since the last present to the frame-time graph: the
// frame's milliseconds and its smoothed milliseconds.
void GrDevGraphFrameTime(CIGrDevice& device) {
    const uint64_t now = GrDevNow();
    // A frame of 16,667 microseconds is 166,670 units here, which gives 16.667 ms, and 0.016667
    // seconds for the filter.
    const float ms = static_cast<float>(now - device.m_lastPresentTime) / 10000.0f;
    const float seconds = ms / 1000.0f;
    const float values[] = {ms, GrDevSmoothFrameTime(seconds) * 1000.0f};
    GrPerfGraphUpdate(device.m_frameTimeGraph, values);
    device.m_lastPresentTime = now;
}

// Runs the queues by index, not in the order their records were made across queues. Executing a
// record may queue more, so m_queueFlushing tells GrDevReserveSlow which array is in use;
// GR_QUEUES, which is no valid queue, means that none is. The assert rules out a nested run.
bool GrDevExecuteQueuesOf(CIGrDevice& device) {
    ASSERT(device.m_queueFlushing == GR_QUEUES);
    bool result = true;
    for (uint32_t queue = 0; queue < GR_QUEUES; ++queue) {
        device.m_queueFlushing = queue;
        TFArray<uint8_t>& records = device.m_queues[queue];
        if (!records.Count())
            continue;
        result = DdiExecute(records.Count(), records.Ptr()) == GR_RESULT_OK;
        records.Trim(0);
    }
    device.m_queueFlushing = GR_QUEUES;
    // Records made during the run can be left over in a queue that had its turn already. The bind
    // count is cleared only when nothing waits any more.
    if (std::all_of(std::begin(device.m_queues), std::end(device.m_queues),
                    [](const TFArray<uint8_t>& records) { return !records.Count(); }))
        device.m_queuedTextureBinds = 0;
    GrIdClearDrawn();
    return result;
}

// Unbinds every sampler stage and forgets what was bound.
void GrDevUnbindAllStages(CIGrDevice& device) {
    // The remembered binding becomes unknown while the unbind itself is only queued, so it takes
    // effect when the main queue runs.
    for (uint32_t stage = 0; stage < GR_PIXEL_STAGES; ++stage) {
        device.m_pixelStages[stage] = GR_STAGE_UNKNOWN;
        GrDevQueueCommand<GrCmdSetTexture>(GR_QUEUE_MAIN, GR_CMD_SET_TEXTURE)->stage = stage;
    }
    for (uint32_t stage = 0; stage < GR_VERTEX_STAGES; ++stage) {
        device.m_vertexStages[stage] = GR_STAGE_UNKNOWN;
        GrDevQueueCommand<GrCmdSetTexture>(GR_QUEUE_MAIN, GR_CMD_SET_VERTEX_TEXTURE)->stage = stage;
    }
}

// Runs the queues that hold the present and closes the frame, inside
// profiler zone "GrPresent"; true when the executor answered success.
bool GrDevCloseFrame(CIGrDevice& device) {
    GrPerfBegin("GrPresent");
    bool result = true;
    if (device.m_inSubFrame)
        result = GrDevCloseSubFrame();
    device.m_inFrame = false;
    GrPerfEnd();
    return result;
}

// The per-frame completion checks, inside profiler zone "GrCheckPending".
void GrDevCheckPending(CIGrDevice& device) {
    GrTextureUpdateStatistics();
    GrPerfBegin("GrCheckPending");
    // Polled before the material and texture checks, so that a read completed by this poll can be
    // picked up in the same frame.
    device.m_fileQueue->Poll();
    GrMaterialAdvanceFileLoads();
    GrTextureCheckPending();
    GrPerfEnd();
}

// The global constants that the built-in packs' shaders read: the tint
// white, the highlight none.
void GrDevSetBuiltinConstantDefaults() {
    const float white[4] = {1, 1, 1, 1};
    const float none[4] = {};
    GrDevSetShaderConstant(GR_MODEL_CONSTANT_SHADER_KEY, white);
    GrDevSetShaderConstant(GR_MATERIAL_CONSTANT_HIGHLIGHT, none);
}

}  // namespace

// ---- The device object ----

CIGrDevice* CIGrDevice::s_activeDevice = nullptr;

// An option of 0 is stored as 1. GrDevCreate makes the device active only after this constructor
// returns, so code called from here must not count on finding it through GrDevActive.
CIGrDevice::CIGrDevice(uint32_t option) : CIGrIdObject(DDI_ID_DEVICE), m_createOption(option ? option : 1) {
    for (uint32_t mode = 0; mode < GR_MODES; ++mode) {
        m_metrics[mode][GR_METRIC_OCCLUSION] = 1;
        m_metrics[mode][GR_METRIC_SHADER_QUALITY] = 3;
        // Marks the two metrics given a default above, one bit per metric, as set in this mode.
        m_metricMasks[mode] = (1u << GR_METRIC_OCCLUSION) | (1u << GR_METRIC_SHADER_QUALITY);
    }
    for (TFArray<uint8_t>& records : m_queues)
        records.SetGrowSize(GR_QUEUE_GROW_BYTES);
    for (int32_t& stage : m_pixelStages)
        stage = GR_STAGE_UNKNOWN;
    for (int32_t& stage : m_vertexStages)
        stage = GR_STAGE_UNKNOWN;
    for (int32_t& slot : m_globalTextures)
        slot = GR_STAGE_UNKNOWN;
    m_fileQueue = new CFileQueue;
    m_frameTimeGraph = new CIGrPerfGraph(u"Frame Time (ms)", 2, s_frameTimeSeries, s_frameTimeColors,
                                         {0.0f, 100.0f}, 0, nullptr);
    // The device's own reference, dropped by GrPerfGraphRelease in the destructor.
    m_frameTimeGraph->IncRef();
    // The first frame counts from the device's creation.
    m_lastPresentTime = GrDevNow();
    GrTransInit();
    GrModelBoundsJobsStart();
    GrCloudStartup();
    // The occlusion kit lives at least as long as the device.
    IGrDeviceUmbraAddRef();
}

// Runs the queues twice: first for work that still names live textures, then for the releases
// queued by the teardown and the destroy command behind them. Ids are freed and the active device
// is cleared only after that, since the steps before may still need them.
CIGrDevice::~CIGrDevice() {
    // Queued binds name device textures by address: they run before the
    // textures go.
    GrDevExecuteQueuesOf(*this);
    GrModelBoundsJobsStop();
    GrCloudShutdown();
    GrTransShutdown();
    GrBuildReleaseCachedTextures();
    GrFontEndFrame();
    GrTextureRelease(m_whiteTexture);
    m_whiteTexture = nullptr;
    GrTextureRelease(m_noiseTexture);
    m_noiseTexture = nullptr;
    GrDevReleaseDebugSets(*this);
    GrTexture2dSetDefault(nullptr);
    MemFree(m_title);
    m_title = nullptr;
    // Its id's release (queue 0) runs before the device goes.
    GrPerfGraphRelease(m_frameTimeGraph);
    m_frameTimeGraph = nullptr;
    // Recorded through the device reference and not through GrDevActive, because no device is
    // active when GrDevCreate deletes one that failed.
    GrDevRecord<GrCmdPlain>(*this, GR_QUEUE_MAIN, GR_CMD_DESTROY_DEVICE);
    GrDevExecuteQueuesOf(*this);
    GrIdFreeAll();
    // Null is allowed for the failed-create path, where GrDevCreate has already cleared the
    // pointer.
    ASSERT(s_activeDevice == this || !s_activeDevice);
    s_activeDevice = nullptr;
    FntColorPurge(true);
    delete m_fileQueue;
    IGrDeviceUmbraRelease();
}

// ---- Lifetime and identity ----

CIGrDevice* GrDevCreate(uint32_t option, uint32_t adapter) {
    CIGrDevice* device = new CIGrDevice(option);
    ASSERT(!CIGrDevice::s_activeDevice);
    // Set before the create command runs, so that code reached from the executor can find the
    // device through GrDevActive.
    CIGrDevice::s_activeDevice = device;
    GrTextureInstall();
    // May live on the stack, because the command is executed before GrDevExecuteNow returns.
    uint32_t outputs[3] = {};
    GrCmdCreateDevice cmd{};
    cmd.adapter = adapter;
    cmd.outputs = outputs;
    if (GrDevExecuteNow(&cmd.hdr, sizeof(cmd), GR_CMD_CREATE_DEVICE) != GR_RESULT_OK) {
        CIGrDevice::s_activeDevice = nullptr;
        delete device;
        return nullptr;
    }
    GrDevSetBuiltinConstantDefaults();
    // The caller's reference, to be given back with GrDevRelease. The failure path above deletes
    // the device directly, as no reference was taken yet.
    device->IncRef();
    return device;
}

bool GrDeviceIsAvailable() {
    return CIGrDevice::s_activeDevice != nullptr;
}

void GrDevMinimizeWindow() {
    ASSERT(!GrDevActive()->InSubFrame());
    // Settings still pending reach the driver before the window is minimized.
    GrDevApplyChanges();
    GrCmdPlain cmd{};
    GrDevExecuteNow(&cmd.hdr, sizeof(cmd), GR_CMD_MINIMIZE);
}

void GrDevAddRef(CIGrDevice* device) {
    device->IncRef();
}

void GrDevRelease(CIGrDevice* device) {
    if (device)
        device->DecRef();
}

uint32_t GrDevGetCreateOption() {
    return GrDevActive()->m_createOption;
}

CFileQueue* GrDevGetFileQueue() {
    return GrDevActive()->m_fileQueue;
}

void GrDevSetTitle(const char16_t* title) {
    CIGrDevice* device = GrDevActive();
    ASSERT(title);
    if (!title)
        return;
    // One byte per character plus the terminator. The device owns the copy and frees the previous
    // one, so a pointer from GrDevGetTitle is good only until the next call.
    const unsigned bytes = StrLen(title) + 1;
    char* copy = static_cast<char*>(MemAlloc(MEM_ARENA_DEFAULT, bytes, 0, false, __FILE__, __LINE__,
                                             MEM_CATEGORY_STRING, 0));
    StrUnicodeToAscii(copy, title, bytes);
    MemFree(device->m_title);
    device->m_title = copy;
    GrDevMarkChanges(GR_CHANGE_TITLE);
}

const char* GrDevGetTitle() {
    const char* title = GrDevActive()->m_title;
    return title ? title : "Untitled";
}

// ---- Queues and frames ----

GrCmd* GrDevReserveSlow(CIGrDevice& device, uint32_t queue, uint32_t bytes, uint32_t room) {
    // A record made while its own queue executes goes to the next queue, since growing the running
    // array could move it under the executor. From queue 0 it lands in queue 1 and still runs in
    // this pass; from the last queue it wraps to 0 and waits for the next run.
    if (queue == device.m_queueFlushing)
        queue = (queue + 1) % GR_QUEUES;
    const uint32_t size = GrDevRecordBytes(bytes);
    TFArray<uint8_t>& records = device.m_queues[queue];
    const unsigned offset = records.Count();
    // Raising the count to the room and then setting it back makes the array grow once for records
    // to come. At offset 100 with size 32 and room 256, the count goes to 356 and back to 132.
    if (room > size)
        records.SetCount(offset + room);
    records.SetCount(offset + size);
    // Points into the queue's array, so it must be filled before the queue grows again or runs.
    // Only the size is written here; the type is left to the caller.
    GrCmd* cmd = reinterpret_cast<GrCmd*>(records.Ptr() + offset);
    cmd->bytes = size;
    return cmd;
}

GrCmd* GrDevAllocCommand(uint32_t queue, uint32_t bytes, uint32_t room) {
    CIGrDevice* device = GrDevActive();
    ASSERT(bytes >= sizeof(GrCmd));
    ASSERT(queue < GR_QUEUES);
    // Where asserts are compiled out, a queue out of range falls back to the main queue instead of
    // indexing past the array.
    return GrDevReserve(*device, queue < GR_QUEUES ? queue : GR_QUEUE_MAIN, bytes, room);
}

void GrDevCheckQueueType(uint32_t queue) {
    GrDevActive();
    ASSERT(queue < GR_QUEUES);
}

bool GrDevExecuteQueues() {
    return GrDevExecuteQueuesOf(*GrDevActive());
}

// Bypasses the queues, so the command overtakes anything still queued. Callers that need the order
// flush first, as GrDevResetDevice does.
uint32_t GrDevExecuteNow(GrCmd* cmd, uint32_t bytes, uint32_t type) {
    cmd->bytes = bytes;
    cmd->type = type;
    return DdiExecute(bytes, cmd);
}

void GrDevMarkChanges(uint32_t bits) {
    GrDevActive()->m_pendingChanges |= bits;
}

// Queues the pending bits as one command and runs the queues. On failure the bits stay pending, so
// the next call tries again.
bool GrDevApplyChanges() {
    CIGrDevice* device = GrDevActive();
    const uint32_t bits = device->m_pendingChanges;
    if (!bits)
        return true;
    GrDevQueueCommand<GrCmdValue>(GR_QUEUE_MAIN, GR_CMD_APPLY_CHANGES)->value = bits;
    const bool applied = GrDevExecuteQueues();
    // Clears only the bits that were sent. If 0x5 was sent and 0x8 was marked during the run, 0x8
    // stays pending.
    if (applied)
        device->m_pendingChanges &= ~bits;
    return applied;
}

void GrDevOpenClosedSubFrame(CIGrDevice& device) {
    if (device.m_pendingChanges) {
        // Queues run by index, so a change recorded in the main queue could overtake older records
        // waiting in a later one. Running them first keeps those records ahead of the change.
        GrDevExecuteQueues();
        GrDevApplyChanges();
    }
    device.m_inSubFrame = true;
}

bool GrDevCloseSubFrame() {
    CIGrDevice* device = GrDevActive();
    ASSERT(device->InSubFrame());
    const bool result = GrDevExecuteQueues();
    device->m_inSubFrame = false;
    return result;
}

// Leaves the subframe closed, also when one was open before the call.
bool GrDevFlush() {
    GrDevOpenSubFrame();
    return GrDevCloseSubFrame();
}

// Ends the frame. The unbinds are queued ahead of the present in the same queue, and the per-frame
// upkeep below runs only after the queues have executed. The answer is that of the queue run, not
// of the upkeep.
bool GrDevPresent() {
    CIGrDevice* device = GrDevActive();
    GrDevOpenSubFrame();
    ASSERT(device->InFrame());
    if (device->m_frameTimeGraph)
        GrDevGraphFrameTime(*device);
    GrDevUnbindAllStages(*device);
    GrDevQueueCommand<GrCmdValue>(GR_QUEUE_MAIN, GR_CMD_PRESENT)->value = device->m_resetSincePresent;
    // Cleared before the queues run, so that a reset noted during this present is kept for the
    // next one.
    device->m_resetSincePresent = false;
    const bool result = GrDevCloseFrame(*device);
    GrComputeAdvanceStamp();
    GrFontEndFrame();
    IGrDeviceUmbraFrameStep();
    GrDevCheckPending(*device);
    FntColorPurge(false);
    GrPerfFrameEnd();
    return result;
}

bool GrDevApplySettings() {
    if (!CIGrDevice::s_activeDevice)
        return false;
    ASSERT(!CIGrDevice::s_activeDevice->InSubFrame());
    return GrDevApplyChanges();
}

void GrDevResetDevice() {
    // Work queued before the reset reaches the device first, because the reset command itself does
    // not go through a queue.
    GrDevFlush();
    GrCmdPlain cmd{};
    GrDevExecuteNow(&cmd.hdr, sizeof(cmd), GR_CMD_RESET);
}

void GrDevAddFrameFlags(uint32_t bits) {
    GrDevActive()->m_frameFlags |= bits;
}

void GrDevClearFrameFlags() {
    GrDevActive()->m_frameFlags = 0;
}

uint32_t GrDevGetFrameFlags() {
    // Queued records run first, so that flags added while they execute are part of the answer.
    GrDevFlush();
    return GrDevActive()->m_frameFlags;
}

void GrDevNoteReset() {
    CIGrDevice* device = GrDevActive();
    ++device->m_resetCount;
    device->m_resetSincePresent = true;
    // A reset loses the samplers' bindings: the next binding of a global
    // slot is sent again.
    for (int32_t& slot : device->m_globalTextures)
        slot = GR_STAGE_UNKNOWN;
}

uint32_t GrDevGetResetCount() {
    return GrDevActive()->m_resetCount;
}

// ---- Frame time ----

float GrDevSmoothFrameTime(float x) {
    GrFrameTimeFilter& filter = s_frameTimeFilter;
    if (x < 0.25f) {
        // Below a quarter second, the shown time moves an eighth of the way and the rest goes into
        // the carry, so shown times plus carry add up to the measured time. From a cleared filter,
        // x = 0.016 shows 0.002 and carries 0.014; a second 0.016 shows 0.0055 and carries 0.0245.
        filter.average += (x - filter.average) * 0.125f;
        const float shown = filter.average + 0.125f * filter.carry;
        filter.carry += x - shown;
        return shown;
    }
    // A long frame is shown at once together with the carry, and the average is left alone so that
    // one hitch does not distort later frames. With 0.0245 carried, x = 0.5 shows 0.5245.
    const float shown = x + filter.carry;
    filter.carry = 0.0f;
    return shown;
}

void GrDevResetFrameTimeFilter() {
    s_frameTimeFilter = {};
}

// ---- Accessors for the driver layer ----

void GrDevSetDisplayViewport(const GrViewport& rect) {
    GrDevActive()->m_displayViewport = rect;
}

void GrDevGetDisplayViewport(GrViewport* rect) {
    *rect = GrDevActive()->m_displayViewport;
}

void GrDevSetStereoScale(float scale) {
    GrDevActive()->m_stereoScale = scale;
}

float GrDevGetStereoScale() {
    // Unlike the setter, this can be called without a device and then answers the neutral scale 1.
    return CIGrDevice::s_activeDevice ? CIGrDevice::s_activeDevice->m_stereoScale : 1.0f;
}
