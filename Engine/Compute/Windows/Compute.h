#pragma once
// Optional GPU compute through the vendor's driver library, loaded by name
// at run time, so the program runs where it is missing. One driver context
// for the process, counted by its users; modules, kernels and streams behind
// typed integer handles (ComputeHandle.h), 0 standing for failure.
// Renderer thread only.

#include <cstdint>

// True when a context exists afterwards; each success counts one user. The
// first user makes the context: with graphicsBind on the graphics layer's
// Direct3D 9 device, else on the device with the most multiprocessors. A
// failure is logged (except when no device has a multiprocessor) and counts
// no user.
bool ComputeInit(bool graphicsBind);
// Drops one user; the last destroys the context, and every handle with it.
// Without users nothing happens.
void ComputeShutdown();

// A module loaded from PTX text (NUL-terminated); 0 when the driver rejects it.
uint32_t ComputeLoadModule(const char* ptx);
// The module's kernel of that name; 0 when the module has none.
uint32_t ComputeGetFunction(uint32_t module, const char* name);
// A stream; when the driver cannot make one the failure is logged and the
// handle stands for the driver's default stream.
uint32_t ComputeCreateStream();
// Destroys the handle's driver stream and frees the handle.
void ComputeDestroyStream(uint32_t stream);
