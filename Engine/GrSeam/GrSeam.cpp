#include "Engine/GrSeam/GrSeam.h"

#include <atomic>

namespace {

std::atomic<const GrSeamDevice*> s_grSeamDevice{nullptr};

}  // namespace

void GrSeamSetDevice(const GrSeamDevice* device) {
    s_grSeamDevice.store(device);
}

bool GrDeviceIsAvailable() {
    return s_grSeamDevice.load() != nullptr;
}

void GrDevMinimizeWindow() {
    const GrSeamDevice* device = s_grSeamDevice.load();
    if (device && device->minimizeWindow)
        device->minimizeWindow();
}

void HandleRelease(IGrDevice* device) {
    if (device)
        device->Release();
}
