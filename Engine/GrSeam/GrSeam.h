#pragma once
// What the plain windows ask of the graphics device before it exists: the
// device registers itself here when it is created and unregisters when it
// is destroyed; until then there is no device.

struct GrSeamDevice {
    // Applies pending device changes, then minimises the device's window.
    void (*minimizeWindow)();
};

// The device stays registered until null is set; it must outlive that.
void GrSeamSetDevice(const GrSeamDevice* device);

// Whether an active graphics device exists.
bool GrDeviceIsAvailable();
// Applies pending device changes, then minimises the device's window; does
// nothing without a device.
void GrDevMinimizeWindow();
