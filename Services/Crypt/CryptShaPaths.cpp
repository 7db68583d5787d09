// Which way SHA blocks run on this processor.

#include "Services/Crypt/CryptInt.h"

#include "Core/Platform/Common/Perf.h"

namespace Crypt {

// The instruction path needs SSE4.1 beside SHA, because its functions are compiled for both and
// use SSE4.1 blends and extracts.
bool ShaPathAvailable(EShaPath path) {
#if defined(__x86_64__) || defined(__i386__)
    const uint32_t features = CpuGetFeatures();
    switch (path) {
        case EShaPath::PLAIN:
            return true;
        case EShaPath::SIMD:
            return (features & CPU_FEATURE_SSSE3) != 0;
        case EShaPath::INSTRUCTIONS:
            return (features & CPU_FEATURE_SHA) && (features & CPU_FEATURE_SSE41);
    }
    return false;
#else
    return path == EShaPath::PLAIN;
#endif
}

EShaPath ShaBestPath() {
    // Worked out on the first call and then kept; the first available path in this order wins, and
    // PLAIN remains when neither is.
    static const EShaPath s_best = [] {
        for (EShaPath path : {EShaPath::INSTRUCTIONS, EShaPath::SIMD}) {
            if (ShaPathAvailable(path))
                return path;
        }
        return EShaPath::PLAIN;
    }();
    return s_best;
}

// Does not test the processor, so the path passed in must be one ShaPathAvailable accepts. SIMD
// pairs the plain SHA-1 with the SSSE3 SHA-256.
ShaBlocks ShaBlocksOf(EShaPath path) {
#if defined(__x86_64__) || defined(__i386__)
    switch (path) {
        case EShaPath::SIMD:
            return {Sha1PlainBlocks, Sha256SimdBlocks};
        case EShaPath::INSTRUCTIONS:
            return {Sha1InstructionBlocks, Sha256InstructionBlocks};
        case EShaPath::PLAIN:
            break;
    }
#endif
    return {Sha1PlainBlocks, Sha256PlainBlocks};
}

}  // namespace Crypt
