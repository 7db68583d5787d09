// Textures as the device sees them, surface copies, read-back and the
// queries that answer through the driver layer.

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/Img/ImgBlt.h"
#include "Engine/Gr/Img/ImgFmt.h"

namespace {

// What the texture module says of a texture; a texture that follows the
// screen has the back buffer's size.
void GrDevTextureInfoOf(const CIGrTexture* texture, GrDevTextureInfo* info) {
    // The active device is dereferenced without a null test, so a device has to exist before a
    // texture is described through this default procedure.
    const CIGrDevice& device = *GrDevActive();
    // m_mode indexes m_metrics, so a value of GR_MODES or more would read past the table; the
    // fullscreen row stands in for it.
    const uint32_t mode = device.m_mode < GR_MODES ? device.m_mode : uint32_t(GR_MODE_FULLSCREEN);
    const ImgDims screen = {device.m_metrics[mode][GR_METRIC_BACK_BUFFER_CX],
                            device.m_metrics[mode][GR_METRIC_BACK_BUFFER_CY]};
    const ImgDims dims = GrTextureGetRenderDims(texture, screen);
    *info = {GrTextureGetDdiId(texture), GrTextureGetDeviceTexture(texture), dims.x, dims.y};
}

// Not null at any time: it starts as the default and GrDevSetTextureInfoProc turns null back into
// the default.
FGrDevTextureInfo s_textureInfoProc = GrDevTextureInfoOf;

// Bytes of one row of width pixels of format.
uint32_t GrDevRowBytes(uint32_t format, uint32_t width) {
    // Rows are packed without padding. Five pixels of a 24-bit format take 5 * 24 / 8 = 15 bytes;
    // dividing by 8 first would lose the bits of formats whose depth is not a multiple of 8.
    return width * ImgFmtGetBitsPerPixel(format) / 8;
}

// Fills the read-back destination from the surface: the overlap of both
// sizes, converted by the image blitter. The destination is cleared first,
// so what the surface does not cover (all of it without surface data, or
// when no converter serves the formats) reads 0.
void GrDevReadPixelsConvert(const GrDdiSurface* surface, const GrCmdReadPixels& cmd) {
    uint8_t* dest = static_cast<uint8_t*>(cmd.bits);
    const uint32_t destPitch = GrDevRowBytes(cmd.format, cmd.width);
    // The caller's buffer must hold height packed rows, since all of them are written here before
    // the surface is looked at. The product is formed in size_t rather than in 32 bits.
    MemZero(dest, size_t(destPitch) * cmd.height);
    if (!surface || !surface->bits)
        return;
    // A surface of 800x600 read into 1024x512 gives an overlap of 800x512; the right 224 columns
    // of the destination keep the zeros written above.
    const ImgDims overlap = {surface->width < cmd.width ? surface->width : cmd.width,
                             surface->height < cmd.height ? surface->height : cmd.height};
    if (!overlap.x || !overlap.y)
        return;
    uint8_t* const destBits[1] = {dest};
    const uint8_t* const sourceBits[1] = {static_cast<const uint8_t*>(surface->bits)};
    const uint32_t destPitches[1] = {destPitch};
    // Taken from the surface, not computed from its width, so that padding at the end of its rows
    // is stepped over. The destination pitch above is the packed one.
    const uint32_t sourcePitches[1] = {surface->pitch};
    ImgBltFull(destBits, cmd.format, destPitches, sourceBits, surface->format, sourcePitches, overlap, 1, 0,
               nullptr);
}

// Serves optional outputs: a caller that does not want a value passes null.
template <class T>
void GrDevClearOut(T* out) {
    if (out)
        *out = 0;
}

}  // namespace

// ---- Textures ----

void GrDevSetTextureInfoProc(FGrDevTextureInfo proc) {
    s_textureInfoProc = proc ? proc : GrDevTextureInfoOf;
}

// Starts from an invalid id, no device texture and size 0 x 0, which is what a null texture
// answers and what stays if the procedure writes nothing.
GrDevTextureInfo GrDevDescribeTexture(const CIGrTexture* texture) {
    GrDevTextureInfo info = {DDI_INVALID_ID, nullptr, 0, 0};
    if (!texture)
        return info;
    ASSERT(s_textureInfoProc);
    if (s_textureInfoProc)
        s_textureInfoProc(texture, &info);
    return info;
}

// In commands "no texture" is written as 0 here, without asking GrDevDescribeTexture, whose answer
// for null is DDI_INVALID_ID.
int32_t GrDevTextureCommandId(const CIGrTexture* texture) {
    return texture ? GrDevDescribeTexture(texture).ddiId : 0;
}

// ---- Copies and read-back ----

void GrDevCopySurface(const CIGrTexture* source, const CIGrTexture* destination) {
    // The copy runs the queues, so it must not be called inside a sub-frame; GrDevRenderScreenCopy
    // closes the open one first and opens another afterwards.
    ASSERT(!GrDevActive()->InSubFrame());
    GrCmdCopySurface* cmd = GrDevQueueCommand<GrCmdCopySurface>(GR_QUEUE_MAIN, GR_CMD_COPY_SURFACE);
    cmd->source = GrDevTextureCommandId(source);
    cmd->destination = GrDevTextureCommandId(destination);
    GrDevExecuteQueues();
}

void GrDevCopyDepth(const CIGrTexture* target, const CIGrTexture* depthSource,
                    const CIGrTexture* destination, const float params[2]) {
    GrDevActive();
    GrCmdCopyDepth* cmd = GrDevQueueCommand<GrCmdCopyDepth>(GR_QUEUE_MAIN, GR_CMD_COPY_DEPTH);
    cmd->target = GrDevTextureCommandId(target);
    cmd->depthSource = GrDevTextureCommandId(depthSource);
    cmd->destination = GrDevTextureCommandId(destination);
    // The two floats are copied into the record, which keeps no pointer to the caller's array.
    cmd->params[0] = params[0];
    cmd->params[1] = params[1];
    GrDevExecuteQueues();
}

void GrDevNoteTextureUse(const CIGrTexture* first, const CIGrTexture* second) {
    GrDevActive();
    if (!first && !second)
        return;
    // Unlike the copies, this record is only queued and waits for a later run of the queues. One
    // of the two textures may be null and is then written as 0.
    GrCmdNoteTextures* cmd = GrDevQueueCommand<GrCmdNoteTextures>(GR_QUEUE_MAIN, GR_CMD_NOTE_TEXTURES);
    cmd->first = GrDevTextureCommandId(first);
    cmd->second = GrDevTextureCommandId(second);
}

bool GrDevReadPixels(uint32_t format, const GrDevSize& dims, void* bits) {
    CIGrDevice* device = GrDevActive();
    ASSERT(bits);
    ASSERT(!(ImgFmtClassify(format) & IMG_FMT_COMPRESSED));
    // The asserted conditions are tested again, so that bad input is refused with false wherever
    // execution goes on past the asserts. Compressed formats are refused because GrDevRowBytes
    // assumes that each row of pixels is stored by itself.
    if (!bits || (ImgFmtClassify(format) & IMG_FMT_COMPRESSED))
        return false;
    // The sub-frame is closed for the read-back and not opened again: a caller that wants to go on
    // drawing must open a new one.
    if (device->InSubFrame())
        GrDevCloseSubFrame();
    GrCmdReadPixels* cmd = GrDevQueueCommand<GrCmdReadPixels>(GR_QUEUE_MAIN, GR_CMD_READ_PIXELS);
    // The record carries the converter along with the format, size and destination it needs, so
    // whoever executes the command only has to supply the surface.
    cmd->convert = GrDevReadPixelsConvert;
    cmd->format = format;
    cmd->width = dims.width;
    cmd->height = dims.height;
    cmd->bits = bits;
    // The record holds the caller's raw pointer, so the queues run before returning; a record left
    // waiting could write to a buffer that is gone.
    return GrDevExecuteQueues();
}

// ---- Queries ----

bool GrDevQueryHardware(uint32_t* vendorId, uint32_t driverVersion[2]) {
    GrDevActive();
    GrCmdQueryHardware* cmd =
        GrDevQueueCommand<GrCmdQueryHardware>(GR_QUEUE_MAIN, GR_CMD_QUERY_HARDWARE);
    // Both outputs are passed as pointers for the command to fill, so they must stay valid until
    // the queues have run below.
    cmd->vendorId = vendorId;
    cmd->driverVersion = driverVersion;
    return GrDevExecuteQueues();
}

bool GrDevGetAdapterDriver(uint32_t* vendorId, uint64_t* driverVersion) {
    *vendorId = 0;
    *driverVersion = 0;
    // Word 0 is the low half and word 1 the high half of the result: {5, 2} becomes
    // 0x0000000200000005. The output pointers are written without a test, so both are required.
    uint32_t version[2] = {};
    // The short circuit keeps the query from being queued when no device is available. On either
    // failure driverVersion stays 0.
    if (!GrDeviceIsAvailable() || !GrDevQueryHardware(vendorId, version))
        return false;
    *driverVersion = uint64_t(version[1]) << 32 | version[0];
    return true;
}

void* GrDevGetWindow() {
    CIGrDevice* device = GrDevActive();
    GrDevApplyChanges();
    ASSERT(!device->InSubFrame());
    // The record receives the address of this local, so the queues must run before the function
    // returns. The answer is null if the command writes nothing.
    void* window = nullptr;
    GrDevQueueCommand<GrCmdGetWindow>(GR_QUEUE_MAIN, GR_CMD_GET_WINDOW)->window = &window;
    GrDevExecuteQueues();
    return window;
}

void GrDevImeControl(uint32_t operation, uint32_t value, void* data) {
    ASSERT(!GrDevActive()->InSubFrame());
    GrCmdIme* cmd = GrDevQueueCommand<GrCmdIme>(GR_QUEUE_MAIN, GR_CMD_IME);
    cmd->operation = operation;
    cmd->value = value;
    // Only the pointer is stored; running the queues below means the caller's data has to live no
    // longer than this call.
    cmd->data = data;
    GrDevExecuteQueues();
}

bool GrDevGetAdapterInfo(uint32_t adapter, uint32_t nameChars, char16_t* name,
                         uint32_t* capabilityFlags, uint64_t* videoMemory) {
    GrDevActive();
    // The empty string needs room for one character, so with nameChars 0 the buffer is not
    // touched.
    if (name && nameChars)
        name[0] = 0;
    GrDevClearOut(capabilityFlags);
    GrDevClearOut(videoMemory);
    // The record is a zeroed local handed straight to GrDevExecuteNow, so nothing is queued and
    // the queues are not run for it.
    GrCmdGetAdapterInfo cmd{};
    cmd.adapter = adapter;
    cmd.nameChars = nameChars;
    cmd.name = name;
    cmd.capabilityFlags = capabilityFlags;
    cmd.videoMemory = videoMemory;
    return GrDevExecuteNow(&cmd.hdr, sizeof(cmd), GR_CMD_GET_ADAPTER_INFO) == GR_RESULT_OK;
}

bool GrDevGetDisplayMode(uint32_t adapter, uint32_t index, uint32_t* width, uint32_t* height,
                         uint32_t* colorBits, uint32_t* refreshRate) {
    GrDevActive();
    ASSERT(width);
    ASSERT(height);
    ASSERT(refreshRate);
    ASSERT(colorBits);
    // Here all four outputs are required, unlike the optional ones of GrDevGetAdapterInfo. They
    // are zeroed before the command, so a failed call leaves no old values in them unless the
    // command wrote some.
    if (!width || !height || !refreshRate || !colorBits)
        return false;
    *width = *height = *colorBits = *refreshRate = 0;
    GrCmdGetDisplayMode cmd{};
    cmd.adapter = adapter;
    cmd.mode = index;
    cmd.width = width;
    cmd.height = height;
    cmd.colorBits = colorBits;
    cmd.refreshRate = refreshRate;
    return GrDevExecuteNow(&cmd.hdr, sizeof(cmd), GR_CMD_GET_DISPLAY_MODE) == GR_RESULT_OK;
}

GrDevSize GrDevGetTargetSize() {
    const CIGrDevice* device = GrDevActive();
    // The target size counts only when both sides are set: {512, 0} falls through to the back
    // buffer.
    if (device->m_targetSize.width && device->m_targetSize.height)
        return device->m_targetSize;
    // Without a valid mode the answer is {0, 0}, whereas GrDevTextureInfoOf falls back to the
    // fullscreen metrics. Callers must expect the zero size, as GrDevGetAspect does.
    if (device->m_mode >= GR_MODES)
        return {0, 0};
    const uint32_t* metrics = device->m_metrics[device->m_mode];
    return {metrics[GR_METRIC_BACK_BUFFER_CX], metrics[GR_METRIC_BACK_BUFFER_CY]};
}

float GrDevGetAspect() {
    const GrDevSize size = GrDevGetTargetSize();
    // Avoids a division by zero while there is no size; a square aspect is answered instead.
    if (!size.width || !size.height)
        return 1.0f;
    // Both sides are converted first, since an integer division would turn 1920 / 1080 into 1
    // instead of about 1.78.
    return static_cast<float>(size.width) / static_cast<float>(size.height);
}

uint32_t GrDevConvertColor(uint32_t format, uint32_t color) {
    return ImgFmtConvertColor(format, GR_FORMAT_ARGB_8888, color);
}
