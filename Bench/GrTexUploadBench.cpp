// Device texture uploads on the GL backend: 256 DXT5 textures of 1024 x 1024
// with their mip chains (down to 4 x 4) filled through DxTextureUploadLevels,
// against glCompressedTextureSubImage2D of the same bytes into 256 GL
// textures of the same storage on the same EGL context. "speed" is the
// GL time over the device textures' time (above 1: the device textures are
// faster). Both sides end each round with glFinish.

#include "Bench/BenchGlDevice.h"
#include "Bench/BenchRatioReporter.h"
#include "Engine/Gr/Dx9/DxTexture.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgSize.h"
#include "Kits/D3d9/D3d9GlDevice.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Uploads one generated image over and over into two equal sets of textures, so that both sides
// move identical bytes on one context. The benchmark builds the device first, then the source and
// the two texture sets, which keep a reference to the device and reach GL through it. Each side's
// textures are created once, outside the timed loop, and a round only refills them. A missing
// device or a different texture format ends the run as skipped before anything is timed.
enum : uint32_t {
    BENCH_TEX_COUNT = 256,
    BENCH_TEX_DIM = 1024,
};

constexpr double BENCH_TEX_MIN_SECONDS = 2.0;

// One DXT5 image with its chain, the bytes not all alike.
class CBenchTexSource {
public:
    // m_bits is allocated with m_levels, so m_levels has to stay declared first: members are
    // initialized in declaration order, whatever the order written here.
    CBenchTexSource()
        : m_levels(ImgCalcLevelCount(GR_FORMAT_DXT5, {BENCH_TEX_DIM, BENCH_TEX_DIM})),
          m_bits(ImgMemAllocDefault(GR_FORMAT_DXT5, {BENCH_TEX_DIM, BENCH_TEX_DIM}, m_levels, 39)) {
        for (uint32_t level = 0; level < m_levels; ++level) {
            const uint64_t bytes = ImgCalcLevelBytes(GR_FORMAT_DXT5, {BENCH_TEX_DIM, BENCH_TEX_DIM}, level);
            // The product is taken in 64 bits and the cast keeps bits 24 to 31. For i + level = 1
            // it is 0x9E3779B1, giving 0x9E; for 2 it is 0x13C6EF362, giving 0x3C. Adding the
            // level shifts the pattern by one byte from each level to the next.
            for (uint64_t i = 0; i < bytes; ++i)
                m_bits[level][i] = uint8_t((i + level) * 2654435761u >> 24);
        }
    }
    ~CBenchTexSource() { ImgMemFree(m_bits); }
    CBenchTexSource(const CBenchTexSource&) = delete;
    CBenchTexSource& operator=(const CBenchTexSource&) = delete;

    uint32_t Levels() const { return m_levels; }
    const uint8_t* const* Bits() const { return m_bits; }

private:
    uint32_t m_levels;
    uint8_t** m_bits;
};

// A surfaceless GL device with the driver layer's context on it.
class CBenchTexDevice {
public:
    CBenchTexDevice() {
        BenchCreateGlDevice(D3DFMT_D24S8, &m_d3d, &m_context.device);
        // Without a device the rest of the context is left unset, so callers test Ready() before
        // they use Context() or Gl().
        if (!m_context.device)
            return;
        m_context.desc.deviceType = D3DDEVTYPE_HAL;
        m_context.frameCounter = 1;
        m_context.device->GetDisplayMode(0, &m_context.displayMode);
        DxTextureProbeFormats(&m_context);
    }
    // The device is released before the IDirect3D9 object it came from. The null tests cover a
    // creation that failed.
    ~CBenchTexDevice() {
        if (m_context.device)
            m_context.device->Release();
        if (m_d3d)
            m_d3d->Release();
    }
    CBenchTexDevice(const CBenchTexDevice&) = delete;
    CBenchTexDevice& operator=(const CBenchTexDevice&) = delete;

    bool Ready() const { return m_context.device != nullptr; }
    DxContext* Context() { return &m_context; }
    // The device's own GL context, made current.
    const SD3d9GlApi& Gl() {
        // The cast is unchecked: it relies on the device being the GL backend's own class, and on
        // Ready() having been true.
        auto* device = static_cast<CD3d9GlDevice*>(m_context.device);
        device->Use();
        return device->Gl();
    }

private:
    IDirect3D9* m_d3d = nullptr;
    DxContext m_context;
};

// The device textures' side.
class CBenchTexDeviceTextures {
public:
    // The device is held by reference and must outlive the textures.
    CBenchTexDeviceTextures(CBenchTexDevice& device, uint32_t levels) : m_device(device) {
        for (uint32_t i = 0; i < BENCH_TEX_COUNT; ++i)
            m_textures.push_back(DxTextureCreate(device.Context(), BENCH_TEX_DIM, BENCH_TEX_DIM, 1, levels, 0,
                                                 DDI_TEXTURE_2D, GR_FORMAT_DXT5, DX_TEXTURE_MEM_CATEGORY,
                                                 MEM_ARENA_DEFAULT));
    }
    ~CBenchTexDeviceTextures() {
        for (DxTexture* texture : m_textures)
            DxTextureFree(texture);
    }
    CBenchTexDeviceTextures(const CBenchTexDeviceTextures&) = delete;
    CBenchTexDeviceTextures& operator=(const CBenchTexDeviceTextures&) = delete;

    // Rejects a texture that did not end up as DXT5, because the source's blocks are handed over
    // unconverted, and one that is static.
    bool Ready() const {
        for (const DxTexture* texture : m_textures)
            if (texture->m_format != GR_FORMAT_DXT5 || DxTextureIsStatic(texture))
                return false;
        return true;
    }
    bool Round(const CBenchTexSource& source) {
        bool uploaded = true;
        // The &= has no short circuit, so a failed upload does not stop the later ones and the
        // round keeps its full count of calls.
        for (DxTexture* texture : m_textures)
            uploaded &= DxTextureUploadLevels(texture, source.Levels(), GR_FORMAT_DXT5, source.Bits());
        // Waits until GL has completed the uploads, so the measured time holds the transfers and
        // not just their queueing.
        m_device.Gl().Finish();
        return uploaded;
    }

private:
    CBenchTexDevice& m_device;
    std::vector<DxTexture*> m_textures;
};

// GL's side on the same context.
class CBenchTexGlTextures {
public:
    CBenchTexGlTextures(CBenchTexDevice& device, uint32_t levels) : m_device(device), m_names(BENCH_TEX_COUNT) {
        const SD3d9GlApi& gl = device.Gl();
        gl.CreateTextures(GL_TEXTURE_2D, GLsizei(m_names.size()), m_names.data());
        for (GLuint name : m_names)
            gl.TextureStorage2D(name, GLsizei(levels), GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, BENCH_TEX_DIM,
                                BENCH_TEX_DIM);
    }
    // Gl() makes the context current again before the names are deleted, so the device must still
    // be alive here.
    ~CBenchTexGlTextures() { m_device.Gl().DeleteTextures(GLsizei(m_names.size()), m_names.data()); }
    CBenchTexGlTextures(const CBenchTexGlTextures&) = delete;
    CBenchTexGlTextures& operator=(const CBenchTexGlTextures&) = delete;

    void Round(const CBenchTexSource& source) {
        const SD3d9GlApi& gl = m_device.Gl();
        for (GLuint name : m_names)
            for (uint32_t level = 0; level < source.Levels(); ++level) {
                // Size and byte count must both match the level's storage. Level 3 is 128 x 128,
                // which is 32 x 32 blocks of 16 bytes, or 16,384 bytes; the last, level 8, is a
                // single block.
                const ImgDims dims = ImgLevelDims({BENCH_TEX_DIM, BENCH_TEX_DIM}, level);
                const uint64_t bytes = ImgCalcLevelBytes(GR_FORMAT_DXT5, {BENCH_TEX_DIM, BENCH_TEX_DIM}, level);
                gl.CompressedTextureSubImage2D(name, GLint(level), 0, 0, GLsizei(dims.x), GLsizei(dims.y),
                                               GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GLsizei(bytes),
                                               source.Bits()[level]);
            }
        gl.Finish();
    }

private:
    CBenchTexDevice& m_device;
    std::vector<GLuint> m_names;
};

void BM_GrTexUploadRatio(benchmark::State& state) {
    CBenchTexDevice device;
    if (!device.Ready()) {
        state.SkipWithError("no surfaceless OpenGL 4.5 device");
        return;
    }
    // Locals are destroyed in reverse order, so both texture sets go before the source and the
    // device they refer to.
    const CBenchTexSource source;
    CBenchTexDeviceTextures textures(device, source.Levels());
    CBenchTexGlTextures gl(device, source.Levels());
    if (!textures.Ready()) {
        state.SkipWithError("the device has no DXT5 textures");
        return;
    }
    bool uploaded = true;
    // Round stands left of the && so that it still runs after an earlier failure; the flag
    // remembers any failed round until the loop ends.
    BenchRatioLoop(state, [&] { uploaded = textures.Round(source) && uploaded; }, [&] { gl.Round(source); });
    if (!uploaded)
        state.SkipWithError("a level could not be uploaded");
    // The chain is estimated as 4/3 of its top level: 1,048,576 bytes give about 1,398,101 per
    // texture, against 1,398,096 when the nine levels are summed. The division comes last, so it
    // rounds once, on the whole product. One set of 256 textures is counted per iteration, not
    // both sides.
    state.SetBytesProcessed(int64_t(state.iterations()) * BENCH_TEX_COUNT *
                            int64_t(ImgCalcLevelBytes(GR_FORMAT_DXT5, {BENCH_TEX_DIM, BENCH_TEX_DIM}, 0)) * 4 / 3);
}

BENCHMARK(BM_GrTexUploadRatio)->MinTime(BENCH_TEX_MIN_SECONDS)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "Device texture uploads against glCompressedTextureSubImage2D "
                               "(GL time / device textures' time):");
}
