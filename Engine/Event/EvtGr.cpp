/*
 * Holds one reference to a graphics device in a file-level pointer, from binding until the event
 * module's free callback, EvtGrReleaseDevice, gives it back.
 */
#include "Engine/Event/EvtGr.h"

#include "Core/Common/Assert.h"
#include "Engine/Event/Evt.h"
#include "Engine/Gr/Dev/GrDev.h"

namespace {

CIGrDevice* s_grDevice;

}  // namespace

void EvtGrSetDevice(CIGrDevice* device) {
    ASSERTMSG(device, "device");
    ASSERTMSG(!s_grDevice, "!s_grDevice");
    if (!device || s_grDevice)
        return;
    GrDevAddRef(device);
    s_grDevice = device;
    EvtSetFreeCallback(EvtGrReleaseDevice);
    const bool applied = GrDevApplySettings();
    ASSERTMSG(applied, "Failed to validate Gr device");
}

void EvtGrReleaseDevice() {
    ASSERTMSG(s_grDevice, "s_grDevice");
    if (!s_grDevice)
        return;
    CIGrDevice* device = s_grDevice;
    // Cleared first, so EvtGrGetDevice already returns null while the release runs.
    s_grDevice = nullptr;
    GrDevRelease(device);
}

CIGrDevice* EvtGrGetDevice() {
    return s_grDevice;
}
