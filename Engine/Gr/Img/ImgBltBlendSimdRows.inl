// The SIMD blend of ImgBltBlendSimd.cpp for one instruction set, included
// once per set inside a namespace of its own. Before it: Vec, the vector
// operations on 16-bit lanes (Vec::PIXELS lanes), and BLT_BLEND_SIMD_TARGET,
// the target attribute of every function here.
//
// The plain blend adds the two table terms T[w][s] + T[15 - w][d] per
// channel, where T[w][v] = (v x w + 8) / 15 for weights up to 7 and
// (v x w + 6) / 15 from 8 (the table's v - T[15 - w][v]).

// One channel per 16-bit lane, a pixel per lane.
struct SBltBlendPlanes {
    Vec::V red;
    Vec::V green;
    Vec::V blue;
    Vec::V alpha;
};

// Vec::PIXELS "ARGB 8888" pixels. Each half packs to 16 bits in lane
// order; PackArgb undoes the same order.
BLT_BLEND_SIMD_TARGET inline SBltBlendPlanes BltBlendUnpackArgb(const uint8_t* pixels) {
    const Vec::V first = Vec::Load(pixels);
    const Vec::V second = Vec::Load(pixels + Vec::PIXELS * 2);
    const Vec::V greenBlue = Vec::Packs32(Vec::Sra32<16>(Vec::Sll32<16>(first)), Vec::Sra32<16>(Vec::Sll32<16>(second)));
    const Vec::V alphaRed = Vec::Packs32(Vec::Sra32<16>(first), Vec::Sra32<16>(second));
    const Vec::V byte = Vec::Set16(0xFF);
    return {Vec::And(alphaRed, byte), Vec::Srl16<8>(greenBlue), Vec::And(greenBlue, byte), Vec::Srl16<8>(alphaRed)};
}

BLT_BLEND_SIMD_TARGET inline void BltBlendPackArgb(uint8_t* pixels, const SBltBlendPlanes& planes) {
    const Vec::V greenBlue = Vec::Or(Vec::Sll16<8>(planes.green), planes.blue);
    const Vec::V alphaRed = Vec::Or(Vec::Sll16<8>(planes.alpha), planes.red);
    Vec::Store(pixels, Vec::UnpackLo16(greenBlue, alphaRed));
    Vec::Store(pixels + Vec::PIXELS * 2, Vec::UnpackHi16(greenBlue, alphaRed));
}

// A 5- or 6-bit channel widened by repeating its bits.
template <unsigned BITS>
BLT_BLEND_SIMD_TARGET inline Vec::V BltBlendWiden(Vec::V channel) {
    return Vec::Or(Vec::Sll16<8 - BITS>(channel), Vec::Srl16<2 * BITS - 8>(channel));
}

// An 8-bit channel narrowed to the nearest level:
// ((v + 1) x (2^BITS - 1) x 2 + 256) >> 9.
template <unsigned BITS>
BLT_BLEND_SIMD_TARGET inline Vec::V BltBlendNarrow(Vec::V channel) {
    constexpr unsigned twiceMax = 2 * ((1u << BITS) - 1);
    return Vec::Srl16<9>(Vec::Add16(Vec::MulLo16(channel, Vec::Set16(twiceMax)), Vec::Set16(twiceMax + 256)));
}

// Vec::PIXELS "RGB 565" pixels, in the lane order of BltBlendUnpackArgb;
// alpha is opaque.
BLT_BLEND_SIMD_TARGET inline SBltBlendPlanes BltBlendUnpack565(const uint8_t* pixels) {
    const Vec::V packed = Vec::ToPackOrder(Vec::Load(pixels));
    return {BltBlendWiden<5>(Vec::Srl16<11>(packed)), BltBlendWiden<6>(Vec::And(Vec::Srl16<5>(packed), Vec::Set16(0x3F))),
            BltBlendWiden<5>(Vec::And(packed, Vec::Set16(0x1F))), Vec::Set16(0xFF)};
}

BLT_BLEND_SIMD_TARGET inline void BltBlendPack565(uint8_t* pixels, const SBltBlendPlanes& planes) {
    const Vec::V packed = Vec::Or(Vec::Or(Vec::Sll16<11>(BltBlendNarrow<5>(planes.red)),
                                          Vec::Sll16<5>(BltBlendNarrow<6>(planes.green))),
                                  BltBlendNarrow<5>(planes.blue));
    Vec::Store(pixels, Vec::ToPackOrder(packed));
}

// T[weight][source] + T[15 - weight][dest] of one channel; rounding is the
// constant of weight, 14 - rounding that of 15 - weight. x / 15 is
// (x x 4370) >> 16 for every x up to 255 x 15 + 8.
BLT_BLEND_SIMD_TARGET inline Vec::V BltBlendChannel(Vec::V source, Vec::V dest, Vec::V weight, Vec::V rounding) {
    const Vec::V divide15 = Vec::Set16(4370);
    const Vec::V sourceTerm = Vec::MulHi16(Vec::Add16(Vec::MulLo16(source, weight), rounding), divide15);
    const Vec::V destWeight = Vec::Sub16(Vec::Set16(15), weight);
    const Vec::V destRounding = Vec::Sub16(Vec::Set16(14), rounding);
    return Vec::Add16(sourceTerm, Vec::MulHi16(Vec::Add16(Vec::MulLo16(dest, destWeight), destRounding), divide15));
}

// ImgBltBlendArgb on every lane. The weight (15 x alpha + 128) / 255 is
// ((alpha + 8) x 3856) >> 16 for every byte.
BLT_BLEND_SIMD_TARGET inline SBltBlendPlanes BltBlendPlanes(const SBltBlendPlanes& source, const SBltBlendPlanes& dest) {
    const Vec::V weight = Vec::MulHi16(Vec::Add16(source.alpha, Vec::Set16(8)), Vec::Set16(3856));
    const Vec::V fromEight = Vec::Srl16<3>(weight);
    const Vec::V rounding = Vec::Sub16(Vec::Set16(8), Vec::Add16(fromEight, fromEight));
    return {BltBlendChannel(source.red, dest.red, weight, rounding),
            BltBlendChannel(source.green, dest.green, weight, rounding),
            BltBlendChannel(source.blue, dest.blue, weight, rounding), Vec::Max16(source.alpha, dest.alpha)};
}

// The destination formats: their blocks and the plain blender of the
// pixels after the last whole block of a row.
struct SBltBlendDestArgb {
    static constexpr unsigned BYTES = 4;
    using Plain = CBltBlendArgbOntoArgb;
    BLT_BLEND_SIMD_TARGET static SBltBlendPlanes Unpack(const uint8_t* pixels) { return BltBlendUnpackArgb(pixels); }
    BLT_BLEND_SIMD_TARGET static void Pack(uint8_t* pixels, const SBltBlendPlanes& planes) {
        BltBlendPackArgb(pixels, planes);
    }
};

struct SBltBlendDest565 {
    static constexpr unsigned BYTES = 2;
    using Plain = CBltBlendArgbOnto565;
    BLT_BLEND_SIMD_TARGET static SBltBlendPlanes Unpack(const uint8_t* pixels) { return BltBlendUnpack565(pixels); }
    BLT_BLEND_SIMD_TARGET static void Pack(uint8_t* pixels, const SBltBlendPlanes& planes) {
        BltBlendPack565(pixels, planes);
    }
};

template <class Dest>
BLT_BLEND_SIMD_TARGET void BltBlendRect(uint8_t* dest, int destPitch, const uint8_t* source, int sourcePitch,
                                        ImgDims dims) {
    const uint32_t blockEnd = dims.x / Vec::PIXELS * Vec::PIXELS;
    for (uint32_t y = 0; y < dims.y; ++y) {
        uint8_t* destRow = dest + ptrdiff_t(y) * destPitch;
        const uint8_t* sourceRow = source + ptrdiff_t(y) * sourcePitch;
        for (uint32_t x = 0; x < blockEnd; x += Vec::PIXELS) {
            uint8_t* destBlock = destRow + size_t(x) * Dest::BYTES;
            Dest::Pack(destBlock, BltBlendPlanes(BltBlendUnpackArgb(sourceRow + size_t(x) * 4), Dest::Unpack(destBlock)));
        }
        ImgBltBlendEachPixel<Dest::BYTES, 4>(
            destRow + size_t(blockEnd) * Dest::BYTES, destPitch, sourceRow + size_t(blockEnd) * 4, sourcePitch,
            {dims.x - blockEnd, 1},
            [](uint32_t destPixel, uint32_t sourcePixel) { return Dest::Plain::BlendPixel(destPixel, sourcePixel); });
    }
}

constexpr SBltBlendSimd BLENDERS = {&BltBlendRect<SBltBlendDestArgb>, &BltBlendRect<SBltBlendDest565>};
