#pragma once
// The graphics device bound to the client event context: it lives exactly
// as long as that context. Client context thread only.

class CIGrDevice;

// Takes a reference to the device, releases it when the interactive
// context is freed, and applies the device's pending settings (asserts
// "Failed to validate Gr device" when that fails). Asserts "device" and
// "!s_grDevice".
void EvtGrSetDevice(CIGrDevice* device);
// Drops the bound device's reference; asserts "s_grDevice".
void EvtGrReleaseDevice();
// The bound device, or null.
CIGrDevice* EvtGrGetDevice();
