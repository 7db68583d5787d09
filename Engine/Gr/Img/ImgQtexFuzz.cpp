// Texture files through the decode dispatch, fed in pieces cut at points
// the input chooses. Input: one byte that picks the platform, three bytes
// that seed the cuts, then the file. The level buffers are exactly the
// caller's allocation, so a write past a level is caught by the sanitizer.
#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgSize.h"

#include "Core/Platform/Common/Error.h"
#include "Services/JobManager/JobManager.h"

#include <cstdint>
#include <cstdlib>

namespace {

constexpr size_t IMG_QTEX_FUZZ_PREFIX = 4;
constexpr uint64_t IMG_QTEX_FUZZ_ALLOC_LIMIT = 64u << 20;
constexpr unsigned IMG_QTEX_FUZZ_MAX_PIECE = 64;

// Corrupt files are expected to trip the reader's assertions.
void ImgQtexFuzzIgnoreAssert(const char*, const char*, unsigned) {}

uint32_t ImgQtexFuzzNextCut(uint32_t* seed) {
    *seed = *seed * 1103515245u + 12345;
    return 1 + (*seed >> 16) % IMG_QTEX_FUZZ_MAX_PIECE;
}

bool ImgQtexFuzzAllocLevels(ImgDecoder* decoder) {
    unsigned slots = 12;
    const uint64_t bytes = ImgMemCalcLayout(decoder->format, decoder->dims,
                                            ImgClampLevels(decoder->format, decoder->dims, decoder->levels), &slots);
    if (!bytes || bytes > IMG_QTEX_FUZZ_ALLOC_LIMIT)
        return false;
    decoder->levelBits = ImgMemAlloc(decoder->format, decoder->dims, decoder->levels, IMG_MEM_CATEGORY,
                                     MEM_ARENA_DEFAULT, true);
    return decoder->levelBits != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(ImgQtexFuzzIgnoreAssert);
    JmSetupData setup;
    JmSetupDefaults(&setup);
    setup.threadCount = 1;
    JmStartup(&setup);
    // The workers stop before the job manager's statics go at exit.
    std::atexit(JmShutdown);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size <= IMG_QTEX_FUZZ_PREFIX || size - IMG_QTEX_FUZZ_PREFIX > UINT32_MAX)
        return 0;
    const uint8_t* file = data + IMG_QTEX_FUZZ_PREFIX;
    const uint32_t fileSize = uint32_t(size - IMG_QTEX_FUZZ_PREFIX);
    uint32_t seed = uint32_t(data[1]) | uint32_t(data[2]) << 8 | uint32_t(data[3]) << 16;
    ImgDecoder decoder;
    ImgDecoderInit(&decoder);
    decoder.fileSize = fileSize;
    decoder.platform = TARGET_PLATFORM_WIN32 + data[0] % (TARGET_PLATFORM_MAX - TARGET_PLATFORM_WIN32);
    uint32_t offset = 0;
    for (;;) {
        const unsigned result = ImgDecode(&decoder);
        if (decoder.fileType != IMG_FILE_UNKNOWN && decoder.fileType != IMG_FILE_QTEX)
            break;  // the other readers have fuzz programs of their own
        if (result == IMG_DECODE_NEED_INPUT) {
            if (decoder.inAvail)
                abort();  // asked for more with input left
            if (offset == fileSize)
                break;
            const uint32_t piece = ImgQtexFuzzNextCut(&seed);
            decoder.in = file + offset;
            decoder.inAvail = piece < fileSize - offset ? piece : fileSize - offset;
            offset += decoder.inAvail;
        } else if (result == IMG_DECODE_NEED_BUFFERS) {
            if (!ImgQtexFuzzAllocLevels(&decoder))
                break;
        } else if (result != IMG_DECODE_LEVEL_DONE) {
            break;
        }
    }
    ImgDecoderDestroy(&decoder);
    return 0;
}
