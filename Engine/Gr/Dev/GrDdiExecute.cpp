#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Thread.h"
#include "Engine/Gr/Dev/GrDdi.h"
#include "Engine/Gr/GrId.h"

#include <array>
#include <atomic>
#include <cstddef>

namespace {

std::atomic<uint32_t> s_mainThreadId{0};
IGrDdiDriver* s_ddiDriver = nullptr;

// Runs one validated record on the driver (null when none is installed).
using FDdiRun = uint32_t (*)(IGrDdiDriver* driver, const GrCmd& cmd);

// 16 bytes, so that a type's entry is one shift away.
struct DdiEntry {
    constexpr DdiEntry() = default;
    constexpr DdiEntry(uint32_t min, FDdiRun runner, bool lost = false, bool byFields = false)
        : run(runner), minBytes(min), lostFails(lost), sizedByFields(byFields) {}

    FDdiRun run = nullptr;
    uint32_t minBytes = 0;
    // A lost device fails the command rather than counting as success.
    bool lostFails = false;
    // The record's size follows from its fields (DdiFieldSize).
    bool sizedByFields = false;
};
static_assert(sizeof(DdiEntry) == 16);

template <class T>
const T& DdiRecord(const GrCmd& cmd) {
    return *reinterpret_cast<const T*>(&cmd);
}

template <class T, uint32_t (IGrDdiDriver::*Op)(const T&)>
uint32_t DdiRunTyped(IGrDdiDriver* driver, const GrCmd& cmd) {
    return driver ? (driver->*Op)(DdiRecord<T>(cmd)) : GR_RESULT_NO_D3D;
}

template <uint32_t (IGrDdiDriver::*Op)()>
uint32_t DdiRunPlain(IGrDdiDriver* driver, const GrCmd&) {
    return driver ? (driver->*Op)() : GR_RESULT_NO_D3D;
}

uint32_t DdiRunUnhandled(IGrDdiDriver*, const GrCmd&) {
    return GR_RESULT_UNHANDLED;
}

uint32_t DdiRunNothing(IGrDdiDriver*, const GrCmd&) {
    return GR_RESULT_OK;
}

uint32_t DdiRunDestroyDevice(IGrDdiDriver* driver, const GrCmd&) {
    const uint32_t result = driver ? driver->DestroyDevice() : GR_RESULT_NO_D3D;
    DdiReleaseThread();
    return result;
}

uint32_t DdiRunAdapterInfo(IGrDdiDriver* driver, const GrCmd& cmd) {
    const uint32_t result = DdiRunTyped<GrCmdGetAdapterInfo, &IGrDdiDriver::GetAdapterInfo>(driver, cmd);
    DdiReleaseThread();
    return result;
}

uint32_t DdiRunDrawBatch(IGrDdiDriver* driver, const GrCmd& cmd) {
    if (!driver)
        return GR_RESULT_NO_D3D;
    return driver->SkipsDrawing() ? GR_RESULT_OK : driver->DrawBatch(DdiRecord<GrCmdDrawBatch>(cmd));
}

uint32_t DdiRunBatchRecord(IGrDdiDriver*, const GrCmd&) {
    ASSERT_ALWAYS("Encountered draw command outside of draw batch");
    return GR_RESULT_OK;
}

uint32_t DdiRunReleaseId(IGrDdiDriver* driver, const GrCmd& record) {
    const GrCmdReleaseId& cmd = DdiRecord<GrCmdReleaseId>(record);
    switch (cmd.kind) {
        case DDI_ID_DYNASET:
        case DDI_ID_GEOSET:
        case DDI_ID_GEOSET_BUFFERS:
        case DDI_ID_MODEL:
        case DDI_ID_PERF_GRAPH:
        case DDI_ID_SHADER:
            if (driver)
                driver->ReleaseId(cmd.kind, cmd.id);
            break;
        case DDI_ID_TEXTURE_DATA:
            // Texture data is released by its owner, never through here.
            ASSERT_ALWAYS("0");
            break;
        default:
            ASSERT_SWITCH_DEFAULT(cmd.type);
            break;
    }
    return GR_RESULT_OK;
}

template <class T>
constexpr uint32_t DdiBytes() {
    return static_cast<uint32_t>(sizeof(T));
}

// One entry per type, and a last one for every unknown type.
constexpr uint32_t DDI_ENTRIES = GR_CMD_TYPES + 1;

constexpr std::array<DdiEntry, DDI_ENTRIES> DdiBuildEntries() {
    std::array<DdiEntry, DDI_ENTRIES> e{};
    for (DdiEntry& entry : e)
        entry = {DdiBytes<GrCmd>(), DdiRunUnhandled};
    using D = IGrDdiDriver;
    e[GR_CMD_SET_TEXTURE] = {DdiBytes<GrCmdSetTexture>(), DdiRunTyped<GrCmdSetTexture, &D::SetTexture>};
    e[GR_CMD_SET_VERTEX_TEXTURE] = e[GR_CMD_SET_TEXTURE];
    e[GR_CMD_SET_GLOBAL_TEXTURE] = e[GR_CMD_SET_TEXTURE];
    e[GR_CMD_CLEAR] = {DdiBytes<GrCmdClear>(), DdiRunTyped<GrCmdClear, &D::Clear>};
    e[GR_CMD_SET_CLIP_PLANES] = {GrCmdClipPlanesBytes(0),
                                 DdiRunTyped<GrCmdSetClipPlanes, &D::SetClipPlanes>, false, true};
    e[GR_CMD_DESTROY_WINDOW] = {DdiBytes<GrCmdPlain>(), DdiRunPlain<&D::DestroyWindow>};
    e[GR_CMD_COPY_SURFACE] = {DdiBytes<GrCmdCopySurface>(), DdiRunTyped<GrCmdCopySurface, &D::CopySurface>};
    e[GR_CMD_COPY_DEPTH] = {DdiBytes<GrCmdCopyDepth>(), DdiRunTyped<GrCmdCopyDepth, &D::CopyDepth>};
    e[GR_CMD_DESTROY_DEVICE] = {DdiBytes<GrCmdPlain>(), DdiRunDestroyDevice};
    e[GR_CMD_DISABLE_CAPS] = {DdiBytes<GrCmdValue>(), DdiRunTyped<GrCmdValue, &D::DisableCaps>};
    e[GR_CMD_SET_FOG] = {DdiBytes<GrCmdSetFog>(), DdiRunTyped<GrCmdSetFog, &D::SetFog>};
    e[GR_CMD_QUERY_HARDWARE] = {DdiBytes<GrCmdQueryHardware>(),
                                DdiRunTyped<GrCmdQueryHardware, &D::QueryHardware>};
    e[GR_CMD_GET_WINDOW] = {DdiBytes<GrCmdGetWindow>(), DdiRunTyped<GrCmdGetWindow, &D::GetWindow>};
    e[GR_CMD_IME] = {DdiBytes<GrCmdIme>(), DdiRunTyped<GrCmdIme, &D::Ime>};
    e[GR_CMD_CREATE_DEVICE] = {DdiBytes<GrCmdCreateDevice>(),
                               DdiRunTyped<GrCmdCreateDevice, &D::CreateDevice>};
    e[GR_CMD_SET_SWITCH_A] = {DdiBytes<GrCmdValue>(), DdiRunTyped<GrCmdValue, &D::SetSwitch>};
    e[GR_CMD_SET_SWITCH_B] = e[GR_CMD_SET_SWITCH_A];
    e[GR_CMD_MINIMIZE] = {DdiBytes<GrCmdPlain>(), DdiRunPlain<&D::Minimize>};
    e[GR_CMD_RESET] = {DdiBytes<GrCmdPlain>(), DdiRunPlain<&D::Reset>};
    e[GR_CMD_SET_PERF_HUD] = {DdiBytes<GrCmdValue>(), DdiRunTyped<GrCmdValue, &D::SetPerfHud>};
    e[GR_CMD_SET_GLOBAL_VECTOR] = {DdiBytes<GrCmdGlobalVector>(),
                                   DdiRunTyped<GrCmdGlobalVector, &D::SetGlobalVector>};
    e[GR_CMD_SET_GLOBAL_DIRECTION] = e[GR_CMD_SET_GLOBAL_VECTOR];
    e[GR_CMD_PRESENT] = {DdiBytes<GrCmdValue>(), DdiRunTyped<GrCmdValue, &D::Present>};
    e[GR_CMD_READ_PIXELS] = {DdiBytes<GrCmdReadPixels>(), DdiRunTyped<GrCmdReadPixels, &D::ReadPixels>,
                             true};
    e[GR_CMD_APPLY_CHANGES] = {DdiBytes<GrCmdValue>(), DdiRunTyped<GrCmdValue, &D::ApplyChanges>};
    e[GR_CMD_SET_RENDER_TARGETS] = {DdiBytes<GrCmdSetRenderTargets>(),
                                    DdiRunTyped<GrCmdSetRenderTargets, &D::SetRenderTargets>};
    e[GR_CMD_SET_VIEWPORT] = {DdiBytes<GrCmdSetViewport>(), DdiRunTyped<GrCmdSetViewport, &D::SetViewport>};
    // A hint that rendering into the surfaces is finished; nothing to do here.
    e[GR_CMD_NOTE_TEXTURES] = {DdiBytes<GrCmdNoteTextures>(), DdiRunNothing};
    e[GR_CMD_DRAW_BATCH] = {DdiBytes<GrCmdDrawBatch>(), DdiRunDrawBatch, false, true};
    for (uint32_t type = GR_CMD_BATCH_TEXTURE; type <= GR_CMD_BATCH_SHADER; ++type)
        e[type] = {DdiBytes<GrCmd>(), DdiRunBatchRecord};
    e[GR_CMD_GET_ADAPTER_INFO] = {DdiBytes<GrCmdGetAdapterInfo>(), DdiRunAdapterInfo};
    e[GR_CMD_GET_DISPLAY_MODE] = {DdiBytes<GrCmdGetDisplayMode>(),
                                  DdiRunTyped<GrCmdGetDisplayMode, &D::GetDisplayMode>};
    e[GR_CMD_RELEASE_ID] = {DdiBytes<GrCmdReleaseId>(), DdiRunReleaseId};
    e[GR_CMD_PERF_BEGIN] = {GrCmdPerfBeginBytes(0), DdiRunNothing};
    e[GR_CMD_PERF_END] = {DdiBytes<GrCmdPlain>(), DdiRunNothing};
    e[GR_CMD_PERF_GRAPH] = {DdiBytes<GrCmdPerfGraph>(), DdiRunTyped<GrCmdPerfGraph, &D::UpdatePerfGraph>};
    e[GR_CMD_CHECK_SHADER] = {DdiBytes<GrCmdCheckShader>(), DdiRunTyped<GrCmdCheckShader, &D::CheckShader>};
    return e;
}

constexpr std::array<DdiEntry, DDI_ENTRIES> kDdiEntries = DdiBuildEntries();

const DdiEntry& DdiEntryOf(uint32_t type) {
    return kDdiEntries[type < GR_CMD_TYPES ? type : GR_CMD_TYPES];
}

// The size of a record whose fields give it: a draw batch its whole batch,
// clip planes their header's, checked against the count of planes; 0 when
// the planes do not fit.
uint32_t DdiFieldSize(const GrCmd& cmd, uint32_t remaining) {
    if (cmd.type == GR_CMD_DRAW_BATCH)
        return remaining >= sizeof(GrCmdDrawBatch) ? DdiRecord<GrCmdDrawBatch>(cmd).batchBytes : cmd.bytes;
    // The count is read only from a record that fits; the others fail the
    // general checks.
    if (cmd.bytes < GrCmdClipPlanesBytes(0) || cmd.bytes > remaining)
        return cmd.bytes;
    const uint32_t count = DdiRecord<GrCmdSetClipPlanes>(cmd).count;
    return count <= GR_MAX_CLIP_PLANES && cmd.bytes >= GrCmdClipPlanesBytes(count) ? cmd.bytes : 0;
}

// The bytes the record at cmd occupies, or 0 when it does not fit in
// remaining (a whole number of GR_CMD_ALIGN, at least one header) or is too
// short for its type.
uint32_t DdiRecordSize(const GrCmd& cmd, const DdiEntry& entry, uint32_t remaining) {
    const uint32_t size = entry.sizedByFields ? DdiFieldSize(cmd, remaining) : cmd.bytes;
    if (size < entry.minBytes || size % GR_CMD_ALIGN || size > remaining)
        return 0;
    return size;
}

// Lost-device and internal-error results count as success, except for the
// commands that a lost device fails.
uint32_t DdiEffectiveResult(const DdiEntry& entry, uint32_t result) {
    const bool success = result == GR_RESULT_DRIVER_ERROR || (result == GR_RESULT_DEVICE_LOST && !entry.lostFails);
    return success ? GR_RESULT_OK : result;
}

}  // namespace

void DdiSetDriver(IGrDdiDriver* driver) {
    s_ddiDriver = driver;
}

IGrDdiDriver* DdiGetDriver() {
    return s_ddiDriver;
}

IGrDdi* DdiGet() {
    return s_ddiDriver ? s_ddiDriver->GetDdi() : nullptr;
}

void DdiCheckThread() {
    const uint32_t threadId = ThreadGetCurrentId();
    uint32_t expected = 0;
    if (s_mainThreadId.compare_exchange_strong(expected, threadId))
        return;
    ASSERT(s_mainThreadId == threadId);
}

void DdiReleaseThread() {
    s_mainThreadId = 0;
}

uint32_t DdiExecute(uint32_t bytes, const void* data) {
    DdiCheckThread();
    const bool aligned = !(reinterpret_cast<uintptr_t>(data) % GR_CMD_ALIGN);
    ASSERT(aligned);
    if (!aligned)
        return GR_RESULT_INVALID;
    // Accepted sizes are whole numbers of GR_CMD_ALIGN, so the records end
    // exactly where the whole part of the run does; a rest is refused there.
    const uint32_t whole = bytes - bytes % GR_CMD_ALIGN;
    const uint8_t* cursor = static_cast<const uint8_t*>(data);
    const uint8_t* const end = cursor + whole;
    // Only the last record's result is answered: it is mapped once, after
    // the loop.
    uint32_t result = GR_RESULT_OK;
    const DdiEntry* last = nullptr;
    while (cursor != end) {
        const GrCmd& cmd = *reinterpret_cast<const GrCmd*>(cursor);
        const DdiEntry& entry = DdiEntryOf(cmd.type);
        const uint32_t recordSize = DdiRecordSize(cmd, entry, static_cast<uint32_t>(end - cursor));
        ASSERT(recordSize);
        if (!recordSize)
            return GR_RESULT_INVALID;
        result = entry.run(s_ddiDriver, cmd);
        last = &entry;
        cursor += recordSize;
    }
    ASSERTMSG(whole == bytes, "recordSize");
    if (whole != bytes)
        return GR_RESULT_INVALID;
    return last ? DdiEffectiveResult(*last, result) : GR_RESULT_OK;
}
