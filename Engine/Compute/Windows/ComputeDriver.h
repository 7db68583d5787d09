/*
 * Declares the driver's functions as one table of pointers, generated from two entry lists. Each
 * list takes a macro and applies it to every row, so the same rows produce both the members of
 * ComputeDriverProcs and the lookups in ComputeLoadDriver, and the two cannot drift apart.
 * ComputeLoadDriver has to succeed before a pointer obtained through ComputeDriver is called;
 * until then the members are null. The start list is separate because the driver has to be
 * initialised and asked its version before the loader can decide which rows of the second list
 * apply.
 */
#pragma once
// The GPU compute driver library ("nvcuda.dll"), loaded by name through the
// kit's library loader at run time, and its entry points resolved by name.
// The library is never freed once loaded. Renderer thread only.

#include "Kits/D3d9/D3d9.h"

#include <cstdint>

// Driver result codes: 0 is success; the loader's own failure is 999.
using ComputeResult = int32_t;
// Names only the two values this code produces or relies on; other codes from the driver pass
// through unchanged as plain numbers. If cuInit returned 5, ComputeLoadDriver would return 5 and
// ComputeInit would log that 5 and return false. The fixed underlying type is the same as
// ComputeResult, so the names can be returned and compared without a cast.
enum : ComputeResult {
    // Has to stay 0: callers do not compare with this name but test the result as a condition, as
    // in "if (const ComputeResult result = ...)", where any non-zero value takes the failure path.
    // ComputeLoadDriver returns it only after the whole table has been resolved and stored.
    COMPUTE_RESULT_OK = 0,
    // Covers both a library that cannot be loaded and a single entry point that cannot be found,
    // so the number alone does not tell the two apart; the line printed on the standard output
    // does, and it names the missing function. A driver call that itself returned 999 would look
    // the same to the caller, but without such a line.
    COMPUTE_RESULT_NO_DRIVER = 999,
};

// The driver's opaque objects; devices are ordinals of the driver's own.
using ComputeDriverContext = void*;
using ComputeDriverModule = void*;
using ComputeDriverFunction = void*;
using ComputeDriverStream = void*;
using ComputeDriverDevice = int32_t;

// The device attribute that counts a device's multiprocessors.
enum : int32_t { COMPUTE_ATTRIBUTE_MULTIPROCESSOR_COUNT = 16 };

// The entry points the program calls.
using FComputeInit = ComputeResult (*)(uint32_t flags);
using FComputeDriverGetVersion = ComputeResult (*)(int32_t* version);
using FComputeDeviceGetCount = ComputeResult (*)(int32_t* count);
using FComputeDeviceGet = ComputeResult (*)(ComputeDriverDevice* device, int32_t ordinal);
using FComputeDeviceGetAttribute = ComputeResult (*)(int32_t* value, int32_t attribute,
                                                     ComputeDriverDevice device);
using FComputeCtxCreate = ComputeResult (*)(ComputeDriverContext* context, uint32_t flags,
                                            ComputeDriverDevice device);
using FComputeD3D9CtxCreate = ComputeResult (*)(ComputeDriverContext* context,
                                                ComputeDriverDevice* device, uint32_t flags,
                                                IDirect3DDevice9* d3dDevice);
using FComputeCtxDestroy = ComputeResult (*)(ComputeDriverContext context);
using FComputeModuleLoadData = ComputeResult (*)(ComputeDriverModule* module, const void* image);
using FComputeModuleGetFunction = ComputeResult (*)(ComputeDriverFunction* function,
                                                    ComputeDriverModule module, const char* name);
using FComputeStreamCreate = ComputeResult (*)(ComputeDriverStream* stream, uint32_t flags);
using FComputeStreamDestroy = ComputeResult (*)(ComputeDriverStream stream);
// Entry points that only have to be present.
using FComputeUnused = void (*)();

// Every entry point in the order the loader resolves it: X(name, type,
// lowest driver version that has it; 0 for every driver). cuInit and
// cuDriverGetVersion come first and are called before the rest is resolved.
#define COMPUTE_DRIVER_START_ENTRIES(X)       \
    X(cuInit, FComputeInit, 0)                \
    X(cuDriverGetVersion, FComputeDriverGetVersion, 0)

// Adding a row makes that function a requirement: if the library does not export it, the whole
// load fails, even when nothing calls it. A non-zero version relaxes this for older drivers. With
// a driver version of 2020 the row for 2030 is skipped and its pointer stays null, while at 3000
// it is looked up and must be found. Code that calls a versioned entry therefore has to check its
// pointer first. To call a row marked FComputeUnused, give it a type with the real signature,
// since that placeholder takes no arguments. Every row but the last ends in a backslash.
#define COMPUTE_DRIVER_ENTRIES(X)                                  \
    X(cuDeviceGet, FComputeDeviceGet, 0)                           \
    X(cuDeviceGetCount, FComputeDeviceGetCount, 0)                 \
    X(cuDeviceGetName, FComputeUnused, 0)                          \
    X(cuDeviceComputeCapability, FComputeUnused, 0)                \
    X(cuDeviceTotalMem, FComputeUnused, 0)                         \
    X(cuDeviceGetProperties, FComputeUnused, 0)                    \
    X(cuDeviceGetAttribute, FComputeDeviceGetAttribute, 0)         \
    X(cuCtxCreate, FComputeCtxCreate, 0)                           \
    X(cuCtxDestroy, FComputeCtxDestroy, 0)                         \
    X(cuCtxAttach, FComputeUnused, 0)                              \
    X(cuCtxDetach, FComputeUnused, 0)                              \
    X(cuCtxPushCurrent, FComputeUnused, 0)                         \
    X(cuCtxPopCurrent, FComputeUnused, 0)                          \
    X(cuCtxGetDevice, FComputeUnused, 0)                           \
    X(cuCtxSynchronize, FComputeUnused, 0)                         \
    X(cuModuleLoad, FComputeUnused, 0)                             \
    X(cuModuleLoadData, FComputeModuleLoadData, 0)                 \
    X(cuModuleLoadDataEx, FComputeUnused, 0)                       \
    X(cuModuleLoadFatBinary, FComputeUnused, 0)                    \
    X(cuModuleUnload, FComputeUnused, 0)                           \
    X(cuModuleGetFunction, FComputeModuleGetFunction, 0)           \
    X(cuModuleGetGlobal, FComputeUnused, 0)                        \
    X(cuModuleGetTexRef, FComputeUnused, 0)                        \
    X(cuMemGetInfo, FComputeUnused, 0)                             \
    X(cuMemAlloc, FComputeUnused, 0)                               \
    X(cuMemAllocPitch, FComputeUnused, 0)                          \
    X(cuMemFree, FComputeUnused, 0)                                \
    X(cuMemGetAddressRange, FComputeUnused, 0)                     \
    X(cuMemAllocHost, FComputeUnused, 0)                           \
    X(cuMemFreeHost, FComputeUnused, 0)                            \
    X(cuMemHostAlloc, FComputeUnused, 0)                           \
    X(cuMemHostGetDevicePointer, FComputeUnused, 0)                \
    X(cuMemcpyHtoD, FComputeUnused, 0)                             \
    X(cuMemcpyDtoH, FComputeUnused, 0)                             \
    X(cuMemcpyDtoD, FComputeUnused, 0)                             \
    X(cuMemcpyDtoA, FComputeUnused, 0)                             \
    X(cuMemcpyAtoD, FComputeUnused, 0)                             \
    X(cuMemcpyHtoA, FComputeUnused, 0)                             \
    X(cuMemcpyAtoH, FComputeUnused, 0)                             \
    X(cuMemcpyAtoA, FComputeUnused, 0)                             \
    X(cuMemcpy2D, FComputeUnused, 0)                               \
    X(cuMemcpy2DUnaligned, FComputeUnused, 0)                      \
    X(cuMemcpy3D, FComputeUnused, 0)                               \
    X(cuMemcpyHtoDAsync, FComputeUnused, 0)                        \
    X(cuMemcpyDtoHAsync, FComputeUnused, 0)                        \
    X(cuMemcpyHtoAAsync, FComputeUnused, 0)                        \
    X(cuMemcpyAtoHAsync, FComputeUnused, 0)                        \
    X(cuMemcpy2DAsync, FComputeUnused, 0)                          \
    X(cuMemcpy3DAsync, FComputeUnused, 0)                          \
    X(cuMemsetD8, FComputeUnused, 0)                               \
    X(cuMemsetD16, FComputeUnused, 0)                              \
    X(cuMemsetD32, FComputeUnused, 0)                              \
    X(cuMemsetD2D8, FComputeUnused, 0)                             \
    X(cuMemsetD2D16, FComputeUnused, 0)                            \
    X(cuMemsetD2D32, FComputeUnused, 0)                            \
    X(cuFuncSetBlockShape, FComputeUnused, 0)                      \
    X(cuFuncSetSharedSize, FComputeUnused, 0)                      \
    X(cuFuncGetAttribute, FComputeUnused, 0)                       \
    X(cuArrayCreate, FComputeUnused, 0)                            \
    X(cuArrayGetDescriptor, FComputeUnused, 0)                     \
    X(cuArrayDestroy, FComputeUnused, 0)                           \
    X(cuArray3DCreate, FComputeUnused, 0)                          \
    X(cuArray3DGetDescriptor, FComputeUnused, 0)                   \
    X(cuTexRefCreate, FComputeUnused, 0)                           \
    X(cuTexRefDestroy, FComputeUnused, 0)                          \
    X(cuTexRefSetArray, FComputeUnused, 0)                         \
    X(cuTexRefSetAddress, FComputeUnused, 0)                       \
    X(cuTexRefSetAddress2D, FComputeUnused, 0)                     \
    X(cuTexRefSetFormat, FComputeUnused, 0)                        \
    X(cuTexRefSetAddressMode, FComputeUnused, 0)                   \
    X(cuTexRefSetFilterMode, FComputeUnused, 0)                    \
    X(cuTexRefSetFlags, FComputeUnused, 0)                         \
    X(cuTexRefGetAddress, FComputeUnused, 0)                       \
    X(cuTexRefGetArray, FComputeUnused, 0)                         \
    X(cuTexRefGetAddressMode, FComputeUnused, 0)                   \
    X(cuTexRefGetFilterMode, FComputeUnused, 0)                    \
    X(cuTexRefGetFormat, FComputeUnused, 0)                        \
    X(cuTexRefGetFlags, FComputeUnused, 0)                         \
    X(cuParamSetSize, FComputeUnused, 0)                           \
    X(cuParamSeti, FComputeUnused, 0)                              \
    X(cuParamSetf, FComputeUnused, 0)                              \
    X(cuParamSetv, FComputeUnused, 0)                              \
    X(cuParamSetTexRef, FComputeUnused, 0)                         \
    X(cuLaunch, FComputeUnused, 0)                                 \
    X(cuLaunchGrid, FComputeUnused, 0)                             \
    X(cuLaunchGridAsync, FComputeUnused, 0)                        \
    X(cuEventCreate, FComputeUnused, 0)                            \
    X(cuEventRecord, FComputeUnused, 0)                            \
    X(cuEventQuery, FComputeUnused, 0)                             \
    X(cuEventSynchronize, FComputeUnused, 0)                       \
    X(cuEventDestroy, FComputeUnused, 0)                           \
    X(cuEventElapsedTime, FComputeUnused, 0)                       \
    X(cuStreamCreate, FComputeStreamCreate, 0)                     \
    X(cuStreamQuery, FComputeUnused, 0)                            \
    X(cuStreamSynchronize, FComputeUnused, 0)                      \
    X(cuStreamDestroy, FComputeStreamDestroy, 0)                   \
    X(cuMemHostGetFlags, FComputeUnused, 2030)                     \
    X(cuMemcpyDtoDAsync, FComputeUnused, 3000)                     \
    X(cuFuncSetCacheConfig, FComputeUnused, 3000)                  \
    X(cuGraphicsUnregisterResource, FComputeUnused, 3000)          \
    X(cuGraphicsSubResourceGetMappedArray, FComputeUnused, 3000)   \
    X(cuGraphicsResourceGetMappedPointer, FComputeUnused, 3000)    \
    X(cuGraphicsResourceSetMapFlags, FComputeUnused, 3000)         \
    X(cuGraphicsMapResources, FComputeUnused, 3000)                \
    X(cuGraphicsUnmapResources, FComputeUnused, 3000)              \
    X(cuGetExportTable, FComputeUnused, 3000)                      \
    X(cuD3D9CtxCreate, FComputeD3D9CtxCreate, 0)                   \
    X(cuD3D9RegisterResource, FComputeUnused, 0)                   \
    X(cuD3D9UnregisterResource, FComputeUnused, 0)                 \
    X(cuD3D9MapResources, FComputeUnused, 0)                       \
    X(cuD3D9UnmapResources, FComputeUnused, 0)                     \
    X(cuD3D9ResourceSetMapFlags, FComputeUnused, 0)                \
    X(cuD3D9ResourceGetMappedPointer, FComputeUnused, 0)           \
    X(cuD3D9ResourceGetMappedSize, FComputeUnused, 0)              \
    X(cuD3D9ResourceGetMappedPitch, FComputeUnused, 0)             \
    X(cuD3D9ResourceGetMappedArray, FComputeUnused, 0)             \
    X(cuD3D9ResourceGetSurfaceDimensions, FComputeUnused, 0)

// One pointer per entry point, filled by ComputeLoadDriver.
struct ComputeDriverProcs {
// Turns a row into a member whose name is exactly the exported function's name. The loader depends
// on that, because it uses the one name both as the text to look up and as the member to fill. The
// version is ignored here: an entry the running driver is too old for still has its member, so the
// struct has the same layout with every driver, and the loader's empty initialiser leaves that
// member null.
#define COMPUTE_DRIVER_MEMBER(name, type, version) type name;
    // The macro is passed by name, without arguments, and is expanded only inside the list, once
    // per row. It supplies its own semicolon, so the two lists can follow each other with no
    // separator. Members are reached by name alone, so moving rows within a list changes the order
    // of the lookups, and so which missing function is reported first, but not the meaning of any
    // member. Moving a row into the start list is different: it would be resolved while the
    // version is still 0, where a row with a minimum version is skipped.
    COMPUTE_DRIVER_START_ENTRIES(COMPUTE_DRIVER_MEMBER)
    COMPUTE_DRIVER_ENTRIES(COMPUTE_DRIVER_MEMBER)
#undef COMPUTE_DRIVER_MEMBER
};

// The library's name, as the loader asks for it.
extern const char kComputeDriverLibrary[];

// Loads the library (again, when an earlier load failed), calls cuInit and
// cuDriverGetVersion and resolves every entry point; 0 on success, the
// driver's code when one of those two calls fails, 999 when the library or
// an entry point is missing (printed on the standard output).
ComputeResult ComputeLoadDriver();

// The entry points of the last load; only valid after it succeeded.
const ComputeDriverProcs& ComputeDriver();
