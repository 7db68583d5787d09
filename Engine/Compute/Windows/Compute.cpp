/*
 * Keeps one driver context for the process and counts its users. The first ComputeInit loads the
 * driver and makes the context; modules, kernels and streams are then created in it and handed out
 * as integer handles from three tables. The last ComputeShutdown destroys the context and empties
 * the tables, so handles do not outlive it. Creation follows one pattern: reserve a handle, let
 * the driver fill its slot, and give the handle back if a module or kernel fails.
 */
#include "Engine/Compute/Windows/Compute.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Compute/Windows/ComputeDriver.h"
#include "Engine/Compute/Windows/ComputeHandle.h"
#include "Engine/Gr/Dx9/DxDevice.h"

namespace {

struct ComputeKernelEntry {
    ComputeDriverFunction function;
    uint32_t module;  // the module handle the kernel came from
};

// Non-zero exactly while a context exists; the other functions use it as the test for one.
uint32_t s_computeUsers = 0;
ComputeDriverContext s_context = nullptr;

TComputeHandleTable<ComputeKernelEntry> s_computeKernels(COMPUTE_HANDLE_KERNEL);
TComputeHandleTable<ComputeDriverModule> s_computeModules(COMPUTE_HANDLE_MODULE);
TComputeHandleTable<ComputeDriverStream> s_computeStreams(COMPUTE_HANDLE_STREAM);

// The context of a successful creation becomes the module's, with its first
// user; a failed one is logged.
bool ComputeTakeContext(ComputeResult result, ComputeDriverContext context) {
    if (result) {
        LogMsg(LOG_SEVERITY_ERROR, "CUDA context creation failed with error: %d", result);
        return false;
    }
    s_context = context;
    s_computeUsers = 1;
    return true;
}

bool ComputeCreateGraphicsContext() {
    IDirect3DDevice9* d3dDevice = GrDx9GetDevice();
    if (!d3dDevice) {
        LogMsg(LOG_SEVERITY_ERROR,
               "DirectX 9 device must be created before Compute for graphics bind.");
        return false;
    }
    ComputeDriverContext context = nullptr;
    ComputeDriverDevice device = 0;
    const ComputeResult result = ComputeDriver().cuD3D9CtxCreate(&context, &device, 0, d3dDevice);
    return ComputeTakeContext(result, context);
}

// The device with the most multiprocessors, the first on ties; false when
// none has any. A device the driver cannot describe counts as none.
bool ComputeChooseDevice(ComputeDriverDevice* chosen) {
    // Comparing with "greater than" keeps the earliest device on ties: counts of 4, 16 and 16
    // choose the second device. Starting at 0 leaves out devices that report none, and the output
    // is then never written.
    const ComputeDriverProcs& driver = ComputeDriver();
    int32_t count = 0;
    if (driver.cuDeviceGetCount(&count))
        return false;
    int32_t most = 0;
    for (int32_t ordinal = 0; ordinal < count; ++ordinal) {
        ComputeDriverDevice device = 0;
        int32_t processors = 0;
        if (driver.cuDeviceGet(&device, ordinal) ||
            driver.cuDeviceGetAttribute(&processors, COMPUTE_ATTRIBUTE_MULTIPROCESSOR_COUNT,
                                        device))
            continue;
        if (processors > most) {
            most = processors;
            *chosen = device;
        }
    }
    return most > 0;
}

bool ComputeCreateDeviceContext() {
    ComputeDriverDevice device = 0;
    if (!ComputeChooseDevice(&device))
        return false;
    ComputeDriverContext context = nullptr;
    const ComputeResult result = ComputeDriver().cuCtxCreate(&context, 0, device);
    return ComputeTakeContext(result, context);
}

// Driver objects are made only in the context; asking without one is the
// caller's fault.
bool ComputeHasContext() {
    ASSERT(s_computeUsers);
    return s_computeUsers != 0;
}

}  // namespace

bool ComputeInit(bool graphicsBind) {
    // Later users share the existing context, so their graphicsBind has no effect.
    if (s_computeUsers) {
        ++s_computeUsers;
        return true;
    }
    // A failure here or below leaves the user count at 0, so the next call starts again from
    // loading the driver.
    if (const ComputeResult result = ComputeLoadDriver()) {
        LogMsg(LOG_SEVERITY_ERROR, "CUDA initialization failed with %d", result);
        return false;
    }
    return graphicsBind ? ComputeCreateGraphicsContext() : ComputeCreateDeviceContext();
}

void ComputeShutdown() {
    // With 2 users the count drops to 1 and the context stays; with 1 it drops to 0 and the code
    // goes on. The first test keeps an extra call from wrapping the unsigned count.
    if (!s_computeUsers || --s_computeUsers)
        return;
    ComputeDriver().cuCtxDestroy(s_context);
    s_context = nullptr;
    // The context took its modules, kernels and streams with it.
    s_computeKernels.Clear();
    // Only the table entries are dropped; no driver call is made for each object, since the
    // context that owned them is gone.
    s_computeModules.Clear();
    s_computeStreams.Clear();
}

uint32_t ComputeLoadModule(const char* ptx) {
    if (!ComputeHasContext())
        return 0;
    ComputeDriverModule* module = nullptr;
    const uint32_t handle = s_computeModules.Alloc(&module);
    if (!handle)
        return 0;
    // The driver writes straight into the table slot, so a rejected module must give its slot
    // back.
    if (ComputeDriver().cuModuleLoadData(module, ptx)) {
        s_computeModules.Free(handle);
        return 0;
    }
    return handle;
}

uint32_t ComputeGetFunction(uint32_t module, const char* name) {
    // A module handle that resolves already implies a context, because the tables are emptied at
    // shutdown; no separate check is needed.
    const ComputeDriverModule* driverModule = s_computeModules.Lookup(module);
    if (!driverModule)
        return 0;
    ComputeKernelEntry* kernel = nullptr;
    const uint32_t handle = s_computeKernels.Alloc(&kernel);
    if (!handle)
        return 0;
    if (ComputeDriver().cuModuleGetFunction(&kernel->function, *driverModule, name)) {
        s_computeKernels.Free(handle);
        return 0;
    }
    kernel->module = module;
    return handle;
}

uint32_t ComputeCreateStream() {
    if (!ComputeHasContext())
        return 0;
    ComputeDriverStream* stream = nullptr;
    const uint32_t handle = s_computeStreams.Alloc(&stream);
    if (!handle)
        return 0;
    // Unlike a failed module or kernel, the handle is kept: a null stream means the driver's
    // default one, so callers can go on using it.
    if (const ComputeResult result = ComputeDriver().cuStreamCreate(stream, 0)) {
        *stream = nullptr;
        LogMsg(LOG_SEVERITY_ERROR, "Cuda driver error %d in file '%s' at line %i.\n", result,
               __FILE__, __LINE__);
    }
    return handle;
}

void ComputeDestroyStream(uint32_t stream) {
    ComputeDriverStream* driverStream = s_computeStreams.Lookup(stream);
    if (!driverStream)
        return;
    if (*driverStream)  // the default stream is the driver's own
        ComputeDriver().cuStreamDestroy(*driverStream);
    s_computeStreams.Free(stream);
}
