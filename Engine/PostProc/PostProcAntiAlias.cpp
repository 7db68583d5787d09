// The anti-aliasing pass over a finished image, and the compute module of
// the morphological anti-aliasing kernels, loaded from start-up to
// shutdown (the frame never launches its kernels).

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Compute/Windows/Compute.h"
#include "Engine/Compute/Windows/ComputeMlaaModule.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/PostProc/PostProcManager.h"
#include "Engine/PostProc/PostProcPacks.h"
#include "Services/Compress/CmpApi.h"

#include <vector>

namespace {

// Draws the filter as a single quad pass through PostProcDrawPass, and separately keeps the
// handles of a compute module. The two halves share no state: the pass works whether or not the
// module loaded. s_mlaaModule is the mark of a loaded module, which makes a second load or an
// unload without a load do nothing.
enum : uint32_t { POST_ROW_ANTI_ALIAS = 23 };
constexpr uint32_t kPostTexelConstant = 0xB9198626;

// The loaded module and what was taken from it; all 0 while none is loaded.
uint32_t s_mlaaModule = 0;
uint32_t s_mlaaKernel = 0;
uint32_t s_mlaaKernelColorDiff = 0;
uint32_t s_mlaaKernelVisualize = 0;
uint32_t s_mlaaStream = 0;

// The module text, copied through the decompressor and terminated; empty
// when the copy fails.
std::vector<char> PostProcCopyModuleText() {
    // One byte more than the module, for the terminator. It also means a successful copy is never
    // empty, so the caller can take an empty result as failure.
    std::vector<char> text(size_t(kComputeMlaaModuleBytes) + 1);
    if (!CmpDecompress(text.data(), kComputeMlaaModuleBytes, kComputeMlaaModuleText, kComputeMlaaModuleBytes,
                       nullptr, 0))
        return {};
    text.back() = '\0';
    return text;
}

// Needs s_mlaaModule set. A missing kernel is only asserted and does not undo the load.
void PostProcTakeKernels() {
    s_mlaaKernel = ComputeGetFunction(s_mlaaModule, "MLAA");
    ASSERTMSG(s_mlaaKernel, "s_mlaaKernel");
    s_mlaaKernelColorDiff = ComputeGetFunction(s_mlaaModule, "ComputeColorDifferences");
    ASSERTMSG(s_mlaaKernelColorDiff, "s_mlaaKernelColorDiff");
    s_mlaaKernelVisualize = ComputeGetFunction(s_mlaaModule, "VisualizeColorDifferences");
    ASSERTMSG(s_mlaaKernelVisualize, "s_mlaaKernelVisualize");
}

}  // namespace

void PostProcAntiAlias(uint32_t source, uint32_t destination) {
    ASSERTMSG(source != POST_SURFACE_BACK_BUFFER, "source != POST_SURFACE_BACK_BUFFER");
    // Stands beside the assertion because slot 0 never holds a texture that the pass could sample.
    if (source == POST_SURFACE_BACK_BUFFER)
        return;
    const ImgDims dims = PostProcGetDims(source);
    // The size of one source texel in texture coordinates: a 40 x 24 source gives 0.025 and about
    // 0.0417. It comes from the source, not the destination, as the source is what gets sampled.
    const float texel[4] = {1.0f / float(dims.x), 1.0f / float(dims.y), 0.0f, 0.0f};
    GrDevSetShaderConstant(kPostTexelConstant, texel);
    PostProcPass pass{};
    pass.destination = destination;
    pass.row = POST_ROW_ANTI_ALIAS;
    pass.pack = POST_PACK_ANTI_ALIAS;
    pass.textureCount = 1;
    pass.textures[0] = PostProcGetRenderTarget(source);
    pass.mesh = POST_MESH_QUAD;
    pass.keyLow = POST_COMBINE_NO_OPTIONS;
    PostProcDrawPass(pass);
}

void PostProcLoadComputeModule(CIGrDevice* device) {
    if (!device || s_mlaaModule)
        return;
    // From here on, both failure paths call ComputeShutdown to pair with this start.
    if (!ComputeInit(true))
        return;
    const std::vector<char> text = PostProcCopyModuleText();
    if (text.empty()) {
        ComputeShutdown();
        return;
    }
    s_mlaaModule = ComputeLoadModule(text.data());
    if (!s_mlaaModule) {
        LogMsg(LOG_SEVERITY_ERROR, "Error loading MLAA compute module.");
        ComputeShutdown();
        return;
    }
    PostProcTakeKernels();
    s_mlaaStream = ComputeCreateStream();
}

void PostProcUnloadComputeModule() {
    if (!s_mlaaModule)
        return;
    // The stream goes before the shutdown, while compute is still running.
    ComputeDestroyStream(s_mlaaStream);
    ComputeShutdown();
    // Clearing the module handle lets PostProcLoadComputeModule load again later.
    s_mlaaModule = s_mlaaKernel = s_mlaaKernelColorDiff = s_mlaaKernelVisualize = s_mlaaStream = 0;
}
