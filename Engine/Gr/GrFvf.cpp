#include "Engine/Gr/GrFvf.h"

#include "Core/Common/MathBits.h"

namespace {

// Bytes that one flag bit adds when it is set.
constexpr uint32_t GrFvfBitBytes(uint32_t flags, unsigned bit, uint32_t bytes) {
    return (flags >> bit & 1u) * bytes;
}

}  // namespace

uint32_t GrFvfTexCoordCount(uint32_t flags) {
    const uint32_t field = flags & GR_FVF_TEXCOORD_BITS;
    return field ? MathHighBitPos(field) - 7u : 0u;
}

uint32_t GrFvfTexCoordCountF16(uint32_t flags) {
    const uint32_t field = flags & GR_FVF_TEXCOORD_F16_BITS;
    return field ? MathHighBitPos(field) - 15u : 0u;
}

uint32_t GrFvfVertexSize(uint32_t flags) {
    return 8u * GrFvfTexCoordCount(flags) + 4u * GrFvfTexCoordCountF16(flags) +
           GrFvfBitBytes(flags, 0, 12) + GrFvfBitBytes(flags, 1, 4) + GrFvfBitBytes(flags, 2, 4) +
           GrFvfBitBytes(flags, 3, 12) + GrFvfBitBytes(flags, 4, 4) + GrFvfBitBytes(flags, 5, 12) +
           GrFvfBitBytes(flags, 6, 12) + GrFvfBitBytes(flags, 7, 12) +
           GrFvfBitBytes(flags, 24, 48) + GrFvfBitBytes(flags, 25, 4) +
           GrFvfBitBytes(flags, 26, 4) + GrFvfBitBytes(flags, 27, 16) +
           GrFvfBitBytes(flags, 28, 6) + GrFvfBitBytes(flags, 29, 12);
}
