#include "Game/Seams/GrTex.h"

#include "Core/Common/Assert.h"
#include "Core/Common/MathBits.h"

namespace {

uint32_t s_grTexOption;
uint32_t s_grTexMinDim;

}  // namespace

void GrTex2dSetOption(uint32_t value) {
    s_grTexOption = value;
}

uint32_t GrTex2dGetOption() {
    return s_grTexOption;
}

void GrTex2dSetMinTextureDim(uint32_t minTextureDim, float) {
    ASSERT(MathIsPow2(minTextureDim));
    s_grTexMinDim = minTextureDim;
}

uint32_t GrTex2dGetMinTextureDim() {
    return s_grTexMinDim;
}
