#pragma once
// The Direct3D 9 runtime binding: the runtime library is loaded when the
// renderer first needs it and one Direct3D object serves the whole process,
// counted by its users (DxBindGetD3D, DxBindAddRef and DxBindRelease are
// declared with the context). The compatibility rules turn an adapter's
// vendor, device, driver version and system version into the COMPAT_* flags
// that switch driver workarounds on in the device, adapter, buffer and
// window code.
//
// Used on the client context thread only.

#include "Engine/Gr/Dx9/DxContext.h"

#include <cstdint>

// Whether the vendor driver API was started beside the runtime.
bool DxBindNvApiIsLoaded();
// An entry of the vendor driver API by name; null when it is not loaded or
// has no such entry.
void* DxBindNvApiProc(const char* name);
// Process exit: asserts that no user is left and unloads.
void DxBindShutdown();

// What the compatibility rules decide for one adapter.
struct DxCompat {
    uint32_t flags;  // COMPAT_*
    uint32_t tuningA;
    uint32_t tuningB;
};

// The system-version class of the low word of a system version (major in
// the low byte, minor in the high byte); 0 for versions the rules do not
// know.
uint32_t DxCompatOsClass(uint32_t versionWord);
// The rules for a hardware adapter; driverVersion is high word first
// (a.b.c.d is a << 48 | b << 32 | c << 16 | d).
DxCompat DxCompatDecide(uint32_t vendorId, uint32_t deviceId, uint64_t driverVersion,
                        uint32_t osClass);
// Fills the adapter record's identifier fields (from the runtime), its
// compatibility flags and its tuning values. Only hardware devices are
// examined; others get no flags and tuning (1, 1).
void DxCompatFill(DxAdapter* adapter);
