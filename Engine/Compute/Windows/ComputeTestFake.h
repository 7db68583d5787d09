#pragma once
// A scripted compute driver for the tests, registered with the kit's loader
// under the driver library's name: every entry point of the driver, the
// called ones answering what the script says and counting their calls.
// Its objects are pointer values above 4 GiB, so a 32-bit store would show.

#include "Engine/Compute/Windows/Compute.h"
#include "Engine/Compute/Windows/ComputeDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

struct ComputeFakeKernel {
    std::string name;
    unsigned params = 0;
};

struct ComputeFakeModule {
    const void* image = nullptr;
    std::vector<ComputeFakeKernel> kernels;
};

struct ComputeFakeScript {
    // Answers.
    ComputeResult initResult = 0;
    ComputeResult versionResult = 0;
    int32_t version = 3000;
    ComputeResult countResult = 0;
    std::vector<int32_t> processors = {4};  // per device; a negative one fails the query
    ComputeResult ctxResult = 0;
    ComputeResult d3dCtxResult = 0;
    ComputeResult moduleResult = 0;
    ComputeResult streamResult = 0;
    // Calls.
    unsigned inits = 0;
    uint32_t initFlags = ~0u;
    unsigned versionCalls = 0;
    unsigned ctxCreates = 0;
    unsigned ctxDestroys = 0;
    uint32_t ctxFlags = ~0u;
    ComputeDriverDevice ctxDevice = -1;
    IDirect3DDevice9* d3dDevice = nullptr;
    void* destroyedContext = nullptr;
    std::vector<ComputeFakeModule> modules;
    std::vector<std::string> functionNames;
    unsigned streamCreates = 0;
    std::vector<void*> destroyedStreams;
};
inline ComputeFakeScript s_computeFake;

// Pointer values of the fake's objects: kind and number above 4 GiB.
inline void* ComputeFakeObject(uint64_t kind, uint64_t number) {
    return reinterpret_cast<void*>((kind << 40) | (uint64_t(1) << 36) | number);
}
inline uint64_t ComputeFakeNumber(const void* object) {
    return reinterpret_cast<uint64_t>(object) & 0xFFFFFFFFu;
}
enum : uint64_t {
    COMPUTE_FAKE_CONTEXT = 1,
    COMPUTE_FAKE_MODULE = 2,
    COMPUTE_FAKE_FUNCTION = 3,
    COMPUTE_FAKE_STREAM = 4,
};
// The graphics context's device number, and the device of ordinal n.
enum : ComputeDriverDevice { COMPUTE_FAKE_D3D_DEVICE = 7, COMPUTE_FAKE_DEVICE_BASE = 100 };

// The kernels a PTX text declares: each ".entry name (" with its ".param"s.
inline std::vector<ComputeFakeKernel> ComputeFakeParseEntries(const char* text) {
    std::vector<ComputeFakeKernel> kernels;
    const std::string ptx = text;
    for (size_t at = ptx.find(".entry "); at != std::string::npos;
         at = ptx.find(".entry ", at + 1)) {
        const size_t nameAt = at + 7;
        const size_t open = ptx.find(" (", nameAt);
        const size_t close = ptx.find(')', open);
        if (open == std::string::npos || close == std::string::npos)
            break;
        ComputeFakeKernel kernel{ptx.substr(nameAt, open - nameAt), 0};
        for (size_t param = ptx.find(".param .u32 ", open); param < close;
             param = ptx.find(".param .u32 ", param + 1))
            ++kernel.params;
        kernels.push_back(kernel);
    }
    return kernels;
}

inline ComputeResult ComputeFakeInit(uint32_t flags) {
    ++s_computeFake.inits;
    s_computeFake.initFlags = flags;
    return s_computeFake.initResult;
}
inline ComputeResult ComputeFakeDriverGetVersion(int32_t* version) {
    ++s_computeFake.versionCalls;
    *version = s_computeFake.version;
    return s_computeFake.versionResult;
}
inline ComputeResult ComputeFakeDeviceGetCount(int32_t* count) {
    *count = int32_t(s_computeFake.processors.size());
    return s_computeFake.countResult;
}
inline ComputeResult ComputeFakeDeviceGet(ComputeDriverDevice* device, int32_t ordinal) {
    if (ordinal < 0 || size_t(ordinal) >= s_computeFake.processors.size())
        return 101;
    *device = COMPUTE_FAKE_DEVICE_BASE + ordinal;
    return 0;
}
inline ComputeResult ComputeFakeDeviceGetAttribute(int32_t* value, int32_t attribute,
                                                   ComputeDriverDevice device) {
    const int32_t ordinal = device - COMPUTE_FAKE_DEVICE_BASE;
    if (attribute != COMPUTE_ATTRIBUTE_MULTIPROCESSOR_COUNT || ordinal < 0 ||
        size_t(ordinal) >= s_computeFake.processors.size() ||
        s_computeFake.processors[ordinal] < 0)
        return 1;
    *value = s_computeFake.processors[ordinal];
    return 0;
}
inline ComputeResult ComputeFakeContextResult(ComputeResult result, ComputeDriverContext* context) {
    if (result)
        return result;
    *context = ComputeFakeObject(COMPUTE_FAKE_CONTEXT, ++s_computeFake.ctxCreates);
    return 0;
}
inline ComputeResult ComputeFakeCtxCreate(ComputeDriverContext* context, uint32_t flags,
                                          ComputeDriverDevice device) {
    s_computeFake.ctxFlags = flags;
    s_computeFake.ctxDevice = device;
    return ComputeFakeContextResult(s_computeFake.ctxResult, context);
}
inline ComputeResult ComputeFakeD3D9CtxCreate(ComputeDriverContext* context,
                                              ComputeDriverDevice* device, uint32_t flags,
                                              IDirect3DDevice9* d3dDevice) {
    s_computeFake.ctxFlags = flags;
    s_computeFake.d3dDevice = d3dDevice;
    *device = COMPUTE_FAKE_D3D_DEVICE;
    return ComputeFakeContextResult(s_computeFake.d3dCtxResult, context);
}
inline ComputeResult ComputeFakeCtxDestroy(ComputeDriverContext context) {
    ++s_computeFake.ctxDestroys;
    s_computeFake.destroyedContext = context;
    return 0;
}
inline ComputeResult ComputeFakeModuleLoadData(ComputeDriverModule* module, const void* image) {
    if (s_computeFake.moduleResult)
        return s_computeFake.moduleResult;
    s_computeFake.modules.push_back(
        {image, ComputeFakeParseEntries(static_cast<const char*>(image))});
    *module = ComputeFakeObject(COMPUTE_FAKE_MODULE, s_computeFake.modules.size());
    return 0;
}
inline ComputeResult ComputeFakeModuleGetFunction(ComputeDriverFunction* function,
                                                  ComputeDriverModule module, const char* name) {
    const uint64_t number = ComputeFakeNumber(module);
    if (module != ComputeFakeObject(COMPUTE_FAKE_MODULE, number) || number == 0 ||
        number > s_computeFake.modules.size())
        return 400;  // not a module of this driver
    const std::vector<ComputeFakeKernel>& kernels = s_computeFake.modules[number - 1].kernels;
    if (std::none_of(kernels.begin(), kernels.end(),
                     [name](const ComputeFakeKernel& kernel) { return kernel.name == name; }))
        return 500;  // no such kernel
    s_computeFake.functionNames.push_back(name);
    *function = ComputeFakeObject(COMPUTE_FAKE_FUNCTION, s_computeFake.functionNames.size());
    return 0;
}
inline ComputeResult ComputeFakeStreamCreate(ComputeDriverStream* stream, uint32_t flags) {
    EXPECT_EQ(flags, 0u);
    if (s_computeFake.streamResult) {
        *stream = ComputeFakeObject(COMPUTE_FAKE_STREAM, 999);  // left behind by the failure
        return s_computeFake.streamResult;
    }
    *stream = ComputeFakeObject(COMPUTE_FAKE_STREAM, ++s_computeFake.streamCreates);
    return 0;
}
inline ComputeResult ComputeFakeStreamDestroy(ComputeDriverStream stream) {
    s_computeFake.destroyedStreams.push_back(stream);
    return 0;
}
inline void ComputeFakeUnused() {}

// The fake's entry for an entry point: the scripted one for those the
// program calls, a stub for the others.
inline void* ComputeFakeProc(const char* name) {
    static const SD3dModuleEntry called[] = {
        {"cuInit", reinterpret_cast<void*>(&ComputeFakeInit)},
        {"cuDriverGetVersion", reinterpret_cast<void*>(&ComputeFakeDriverGetVersion)},
        {"cuDeviceGetCount", reinterpret_cast<void*>(&ComputeFakeDeviceGetCount)},
        {"cuDeviceGet", reinterpret_cast<void*>(&ComputeFakeDeviceGet)},
        {"cuDeviceGetAttribute", reinterpret_cast<void*>(&ComputeFakeDeviceGetAttribute)},
        {"cuCtxCreate", reinterpret_cast<void*>(&ComputeFakeCtxCreate)},
        {"cuD3D9CtxCreate", reinterpret_cast<void*>(&ComputeFakeD3D9CtxCreate)},
        {"cuCtxDestroy", reinterpret_cast<void*>(&ComputeFakeCtxDestroy)},
        {"cuModuleLoadData", reinterpret_cast<void*>(&ComputeFakeModuleLoadData)},
        {"cuModuleGetFunction", reinterpret_cast<void*>(&ComputeFakeModuleGetFunction)},
        {"cuStreamCreate", reinterpret_cast<void*>(&ComputeFakeStreamCreate)},
        {"cuStreamDestroy", reinterpret_cast<void*>(&ComputeFakeStreamDestroy)},
    };
    for (const SD3dModuleEntry& entry : called)
        if (!strcmp(entry.name, name))
            return entry.proc;
    return reinterpret_cast<void*>(&ComputeFakeUnused);
}

// Every entry point's name, in the loader's order.
inline std::vector<const char*> ComputeFakeEntryNames() {
    std::vector<const char*> names;
#define COMPUTE_FAKE_NAME(name, type, version) names.push_back(#name);
    COMPUTE_DRIVER_START_ENTRIES(COMPUTE_FAKE_NAME)
    COMPUTE_DRIVER_ENTRIES(COMPUTE_FAKE_NAME)
#undef COMPUTE_FAKE_NAME
    return names;
}

// Registers the fake under the library's name without the named entry
// points; the entries stay in use until the registration is dropped.
inline void ComputeFakeRegister(const std::vector<std::string>& missing, std::vector<SD3dModuleEntry>* entries) {
    entries->clear();
    for (const char* name : ComputeFakeEntryNames())
        if (std::find(missing.begin(), missing.end(), name) == missing.end())
            entries->push_back({name, ComputeFakeProc(name)});
    D3dRegisterModule(kComputeDriverLibrary, entries->data(), uint32_t(entries->size()));
}

// Test names of a table's rows: their labels.
template <class TCase>
std::string ComputeTestLabel(const testing::TestParamInfo<TCase>& info) {
    return info.param.label;
}

// A fixture with the fake driver registered, every entry point present
// (Drop leaves some out); the context is gone again after each test.
class CComputeFakeTest : public testing::Test {
protected:
    void SetUp() override {
        s_computeFake = {};
        Drop({});
    }
    void TearDown() override {
        for (unsigned i = 0; i < 8 && s_computeFake.ctxDestroys < s_computeFake.ctxCreates; ++i)
            ComputeShutdown();
        EXPECT_EQ(s_computeFake.ctxDestroys, s_computeFake.ctxCreates);
        D3dRegisterModule(nullptr, nullptr, 0);
    }

    // Registers the fake again without the named entry points.
    void Drop(const std::vector<std::string>& missing) { ComputeFakeRegister(missing, &m_entries); }

    std::vector<SD3dModuleEntry> m_entries;
};
