// Whole image files through the renderer's decoders: the header alone, the
// 2-D decode with the decode flags that the input's hash picks, the decode
// into an image of the header's layout, and the cube and volume decodes.
// Every image handed back must have exactly the layout it is reported with.
#include "Engine/Gr/GrImage.h"

#include "Core/Platform/Common/Error.h"
#include "Tests/TestJobManager.h"

#include <cstdlib>

namespace {

// Larger images are left out: their mips would take the run's time.
constexpr uint64_t GR_IMAGE_FUZZ_MAX_BYTES = 4u << 20;

// Corrupt texture files are expected to trip the reader's assertions.
void GrImageFuzzIgnoreAssert(const char*, const char*, unsigned) {}

uint64_t GrImageFuzzHash(const uint8_t* data, size_t size) {
    uint64_t hash = 0xCBF29CE484222325ull;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 0x100000001B3ull;
    return hash;
}

void GrImageFuzzCheck(bool decoded, uint8_t** bits, unsigned format, ImgDims dims, unsigned levels) {
    if (decoded && !ImgMemValidate(bits, format, dims, levels))
        abort();  // the image is not what it is reported to be
    if (!decoded && bits)
        abort();  // a failure left an image behind
    GrImageFree(bits);
}

void GrImageFuzzDecode2d(const uint8_t* data, uint32_t size, uint32_t decodeFlags) {
    unsigned format;
    ImgDims dims;
    unsigned levels;
    if (!GrImageDecode(size, data, nullptr, &format, &dims, &levels, GR_IMAGE_MEM_CATEGORY, nullptr,
                       TARGET_PLATFORM_WIN32, 0) ||
        GrImageGetBytes(format, dims, 0) > GR_IMAGE_FUZZ_MAX_BYTES)
        return;
    uint8_t** bits = nullptr;
    bool decoded = GrImageDecode(size, data, &bits, &format, &dims, &levels, GR_IMAGE_MEM_CATEGORY, nullptr,
                                 TARGET_PLATFORM_WIN32, decodeFlags);
    GrImageFuzzCheck(decoded, bits, format, dims, levels);
    // Into an image of the header's layout, which must stay the caller's.
    uint8_t** target = GrImageAlloc(format, dims, levels);
    bits = target;
    decoded = GrImageDecode(size, data, &bits, &format, &dims, &levels, GR_IMAGE_MEM_CATEGORY, nullptr,
                            TARGET_PLATFORM_WIN32, GR_IMAGE_DECODE_INTO);
    if (bits != target)
        abort();
    GrImageFree(target);
}

void GrImageFuzzDecodeCube(const uint8_t* data, uint32_t size) {
    unsigned format;
    ImgDims dims;
    unsigned levels;
    if (!GrImageDecodeCubeDefault(size, data, nullptr, &format, &dims, &levels) ||
        GrImageGetBytes(format, dims, levels) * IMG_CUBE_FACES > GR_IMAGE_FUZZ_MAX_BYTES)
        return;
    ImgCube* cube = nullptr;
    const bool decoded = GrImageDecodeCubeDefault(size, data, &cube, &format, &dims, &levels);
    if (decoded != (cube != nullptr) || (decoded && !ImgMemValidateCube(cube, format, dims, levels)))
        abort();
    GrImageFree(cube);
}

void GrImageFuzzDecodeVolume(const uint8_t* data, uint32_t size) {
    unsigned format;
    ImgDims3 dims;
    unsigned levels;
    if (!GrImageDecodeVolume(size, data, nullptr, &format, &dims, &levels, GR_IMAGE_MEM_CATEGORY) ||
        GrImageGetBytes(format, {dims.x, dims.y}, levels) * dims.n > GR_IMAGE_FUZZ_MAX_BYTES)
        return;
    uint8_t*** slices = nullptr;
    const bool decoded = GrImageDecodeVolume(size, data, &slices, &format, &dims, &levels, GR_IMAGE_MEM_CATEGORY);
    if (decoded != (slices != nullptr))
        abort();
    for (uint32_t slice = 0; decoded && slice < dims.n; ++slice) {
        for (unsigned level = 0; level < levels; ++level) {
            if (!slices[slice][level])
                abort();  // a level the volume is reported with is missing
        }
    }
    GrImageFree(slices);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(GrImageFuzzIgnoreAssert);
    // Run-length levels decode on a job; the workers stop before the job
    // manager's statics go at exit.
    TestJobManagerStart();
    std::atexit(JmShutdown);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!size || size > UINT32_MAX)
        return 0;
    const uint32_t decodeFlags = uint32_t(GrImageFuzzHash(data, size) >> 61);  // flags 1, 2 and 4
    GrImageFuzzDecode2d(data, uint32_t(size), decodeFlags);
    GrImageFuzzDecodeCube(data, uint32_t(size));
    GrImageFuzzDecodeVolume(data, uint32_t(size));
    return 0;
}
