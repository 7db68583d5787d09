// The screen capture of replayed sessions: when the current folder holds a
// "Capture" entry, every rendered frame is read back at 640 x 480 and
// written there as "%08u.bmp", numbered from 0. The folder is never made.

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Path.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/GrImage.h"
#include "Engine/Gr/Img/ImgFmt.h"
#include "Services/Path/Path.h"

namespace {

constexpr ImgDims CAPTURE_DIMS{640, 480};
constexpr const char16_t CAPTURE_FOLDER[] = u"Capture";

// Both images exist or neither does. A null s_captureBits means that no capture runs, which is
// what FrameCaptureWrite tests first.
uint8_t** s_captureBits;
uint8_t** s_bufferBits;
uint32_t s_captureCount;

bool HasCaptureFolder() {
    TFArray<PathFindRecord> found;
    PathFindFiles(&found, CAPTURE_FOLDER, FILE_FIND_DIRECTORIES);
    return found.Count() != 0;
}

}  // namespace

bool FrameCaptureStart() {
    if (!HasCaptureFolder())
        return false;
    GrDevSetModeMetric(GR_MODE_HIDDEN, GR_METRIC_BACK_BUFFER_CX, CAPTURE_DIMS.x);
    GrDevSetModeMetric(GR_MODE_HIDDEN, GR_METRIC_BACK_BUFFER_CY, CAPTURE_DIMS.y);
    GrDevSetMode(GR_MODE_HIDDEN);
    ASSERT(!s_captureBits);
    ASSERT(!s_bufferBits);
    // A second start without a stop keeps the images and the running number instead of allocating
    // over them.
    if (s_captureBits || s_bufferBits)
        return true;
    s_captureBits = GrImageAlloc(GR_FORMAT_ARGB_8888, CAPTURE_DIMS, 1);
    s_bufferBits = GrImageAlloc(GR_FORMAT_RGB_888, CAPTURE_DIMS, 1);
    return true;
}

void FrameCaptureWrite() {
    if (!s_captureBits)
        return;
    ASSERT(s_bufferBits);
    if (!s_bufferBits)
        return;
    // Room for the largest count: 10 digits, 4 characters of ending and the terminator make 15.
    char16_t name[16];
    // The number is used up before the pixels are read, so a failed read leaves a gap: if picture
    // 5 fails, the next one is still 00000006.bmp.
    StrPrintf(name, 16, u"%08u.bmp", s_captureCount++);
    char16_t path[ENV_MAX_PATH];
    PathCombine(path, CAPTURE_FOLDER, name, ENV_MAX_PATH);
    if (!GrDevReadPixels(GR_FORMAT_ARGB_8888, {CAPTURE_DIMS.x, CAPTURE_DIMS.y}, s_captureBits[0]))
        return;
    // The read-back has four bytes per pixel and the saved picture three; this step drops the
    // alpha.
    GrImageBlt(s_bufferBits, GR_FORMAT_RGB_888, s_captureBits, GR_FORMAT_ARGB_8888, CAPTURE_DIMS, 1, 0);
    GrImageSaveToFile(path, s_bufferBits, GR_FORMAT_RGB_888, CAPTURE_DIMS, 1, TARGET_PLATFORM_WIN32, 0);
}

// Clearing the pointers turns FrameCaptureWrite off, and the next capture numbers from 0 again,
// over pictures of the same names.
void FrameCaptureStop() {
    ASSERTMSG(!s_captureBits == !s_bufferBits, "s_bufferBits");
    GrImageFree(s_captureBits);
    GrImageFree(s_bufferBits);
    s_captureBits = nullptr;
    s_bufferBits = nullptr;
    s_captureCount = 0;
}
