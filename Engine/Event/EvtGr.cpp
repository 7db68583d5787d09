#include "Engine/Event/EvtGr.h"

#include "Core/Common/Assert.h"
#include "Engine/Event/Evt.h"
#include "Engine/GrSeam/GrSeam.h"

namespace {

IGrDevice* s_grDevice;

}  // namespace

void EvtGrSetDevice(IGrDevice* device) {
    ASSERTMSG(device, "device");
    ASSERTMSG(!s_grDevice, "!s_grDevice");
    if (!device || s_grDevice)
        return;
    device->AddRef();
    s_grDevice = device;
    EvtSetFreeCallback(EvtGrReleaseDevice);
    const bool applied = device->ApplySettings();
    ASSERTMSG(applied, "Failed to validate Gr device");
}

void EvtGrReleaseDevice() {
    ASSERTMSG(s_grDevice, "s_grDevice");
    if (!s_grDevice)
        return;
    IGrDevice* device = s_grDevice;
    s_grDevice = nullptr;
    device->Release();
}

IGrDevice* EvtGrGetDevice() {
    return s_grDevice;
}
