// The texture-file writer: the header, then each level behind its level
// record; block levels get the run-code passes that pay for themselves and
// the raw sections of the blocks those passes leave.
#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgQtex.h"
#include "Engine/Gr/Img/ImgQtexInt.h"
#include "Engine/Gr/Img/ImgSize.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <algorithm>

namespace {

// A side is stored in a 16-bit header field, so 65535 is the largest that fits; ImgQtexEncode
// refuses 65536 and above.
constexpr uint32_t QTEX_MAX_WRITE_SIDE = 65536;
constexpr uint64_t QTEX_LEVEL_WORST_OVERHEAD = 72;
constexpr uint64_t QTEX_HALF_BITS = 64;
constexpr unsigned QTEX_COLOR_SETTLE_LIMIT = 16;

void ImgQtexStoreField32(uint8_t* address, uint32_t value, bool bigEndian) {
    ImgStoreU32(address, bigEndian ? ImgSwap32(value) : value);
}

void ImgQtexStoreField16(uint8_t* address, uint32_t value, bool bigEndian) {
    address[bigEndian ? 1 : 0] = uint8_t(value);
    address[bigEndian ? 0 : 1] = uint8_t(value >> 8);
}

// --- Bit writer -------------------------------------------------------------------

struct QtexBitWriter {
    uint8_t* out;
    uint64_t pos;
    // Bits gather from the top of the word down. Between calls freeBits stays in 1 to 32, and 32
    // means the word is empty, since a full word is stored at once.
    uint32_t word;
    uint32_t freeBits;
};

// A field of up to 24 bits, most significant bit first.
void ImgQtexPutBits(QtexBitWriter* writer, uint32_t value, uint32_t count) {
    // A field may straddle two words. With 2 bits free, the 5-bit value 10110 puts 10 at the
    // bottom of this word, which is stored, and 110 at the top of the next, leaving 29 free. One
    // step must not take 32 bits, as the mask shifts by the same amount; callers keep count below
    // that.
    while (count) {
        const uint32_t take = std::min(count, writer->freeBits);
        const uint32_t part = (value >> (count - take)) & ((1u << take) - 1);
        writer->word |= part << (writer->freeBits - take);
        writer->freeBits -= take;
        count -= take;
        if (!writer->freeBits) {
            ImgStoreU32(writer->out + writer->pos, writer->word);
            writer->pos += 4;
            writer->word = 0;
            writer->freeBits = 32;
        }
    }
}

// Pads the last word with zero bits.
void ImgQtexFlushBits(QtexBitWriter* writer) {
    // An empty word has 32 bits free; the test keeps it from going out as an extra zero word.
    if (writer->freeBits < 32)
        ImgQtexPutBits(writer, 0, writer->freeBits);
}

// --- Passes -------------------------------------------------------------------------

struct QtexLevelBlocks {
    const uint8_t* blocks;
    uint32_t blockCount;
    unsigned format;
    QtexBlockLayout layout;
    // One bit per block in both maps. A set bit means a written pass already stands for that part
    // of the block, so later passes and raw sections that consult the map step over it.
    uint32_t* mapA;
    uint32_t* mapB;
    uint8_t* kinds;  // one per block, for the running pass
};

const uint8_t* ImgQtexBlockAt(const QtexLevelBlocks& level, uint32_t block) {
    return level.blocks + uint64_t(block) * level.layout.blockBytes;
}

bool ImgQtexUniformAlpha4(const uint8_t* half, uint32_t* alpha) {
    *alpha = half[0] & 0xF;
    // Two 4-bit alphas share a byte, so a half uniform at 9 is eight bytes of 0x99, which is 9 *
    // 0x11. The output is set even when the answer is false.
    for (unsigned i = 0; i < DXT_HALF_BLOCK_BYTES; ++i) {
        if (half[i] != *alpha * 0x11)
            return false;
    }
    return true;
}

bool ImgQtexUniformAlpha8(const uint8_t* half, uint32_t* alpha) {
    // Bytes 2 to 7 hold sixteen 3-bit indices, gathered low byte first into 48 bits; bytes 0 and 1
    // are the endpoints of the palette. The answer is the palette's alpha rather than the index,
    // so blocks with different endpoints can still count as equal.
    uint64_t indices = 0;
    for (unsigned i = 0; i < 6; ++i)
        indices |= uint64_t(half[2 + i]) << (8 * i);
    const uint64_t first = indices & 7;
    for (unsigned pixel = 1; pixel < DXT_BLOCK_PIXELS; ++pixel) {
        if (((indices >> (3 * pixel)) & 7) != first)
            return false;
    }
    uint8_t palette[8];
    ImgDxt5AlphaPalette(palette, half);
    *alpha = palette[first];
    return true;
}

bool ImgQtexUniformColor(const uint8_t* half, uint32_t* color) {
    DxtColorBlock block;
    ImgQtexLoadColorBlock(&block, half);
    const uint32_t index = block.indices & 3;
    // Multiplying by 0x55555555 repeats the 2-bit index over the sixteen pixels: index 2 gives
    // 0xAAAAAAAA.
    if (block.indices != index * 0x55555555u)
        return false;
    *color = ImgQtexColorOfIndex(block, index);
    return true;
}

bool ImgQtexIsTransparentHalf(const uint8_t* half) {
    DxtColorBlock block;
    ImgQtexLoadColorBlock(&block, half);
    return block.indices == 0xFFFFFFFF && block.color1 >= block.color0;
}

// The block's alpha or colour when its pixels share it; for the transparent
// pass, whether the block is transparent.
bool ImgQtexBlockValue(const QtexLevelBlocks& level, unsigned pass, uint32_t block, uint32_t* value) {
    const uint8_t* bits = ImgQtexBlockAt(level, block);
    switch (pass) {
        case QTEX_PASS_TRANSPARENT:
            *value = 0;
            return ImgQtexIsTransparentHalf(bits + level.layout.colorOffset);
        case QTEX_PASS_ALPHA4:
            return ImgQtexUniformAlpha4(bits, value);
        case QTEX_PASS_ALPHA8:
            return ImgQtexUniformAlpha8(bits, value);
        case QTEX_PASS_COLOR:
            return ImgQtexUniformColor(bits + level.layout.colorOffset, value);
        default:
            ASSERT_SWITCH_DEFAULT(pass);
            return false;
    }
}

const uint32_t* ImgQtexWriterSkipMap(const QtexLevelBlocks& level, unsigned pass) {
    return ImgQtexGetPassInfo(pass).skipsFirstMap ? level.mapA : level.mapB;
}

// The alpha most frequent among uniform non-zero blocks; ties go to the one
// that reached the count first. 0 when there is none.
uint32_t ImgQtexChooseAlpha(const QtexLevelBlocks& level, unsigned pass) {
    uint32_t counts[256] = {};
    uint32_t best = 0;
    uint32_t bestCount = 0;
    const uint32_t* skip = ImgQtexWriterSkipMap(level, pass);
    for (uint32_t block = 0; block < level.blockCount; ++block) {
        uint32_t alpha;
        if (ImgQtexMapTest(skip, block) || !ImgQtexBlockValue(level, pass, block, &alpha) || !alpha)
            continue;
        if (++counts[alpha] > bestCount) {
            best = alpha;
            bestCount = counts[alpha];
        }
    }
    return best;
}

// The opaque colour most frequent among uniform blocks (ties to the smaller
// value); false when there is none.
bool ImgQtexChooseColor(const QtexLevelBlocks& level, uint32_t* chosen) {
    TFArray<uint32_t> colors(MEM_ARENA_TRANSIENT);
    for (uint32_t block = 0; block < level.blockCount; ++block) {
        uint32_t color;
        // Colours that are not opaque are dropped, since the stream keeps 24 bits of colour and no
        // alpha.
        if (!ImgQtexMapTest(level.mapB, block) && ImgQtexBlockValue(level, QTEX_PASS_COLOR, block, &color) &&
            (color >> 24) == 0xFF)
            colors.Add(color);
    }
    std::sort(colors.begin(), colors.end());
    uint32_t bestCount = 0;
    for (unsigned start = 0, end = 0; start < colors.Count(); start = end) {
        while (end < colors.Count() && colors[end] == colors[start])
            ++end;
        if (end - start > bestCount) {
            bestCount = end - start;
            *chosen = colors[start];
        }
    }
    return bestCount != 0;
}

// The colour a constant-colour run will show: the solid-colour encoder
// applied until its first index renders the colour it was given.
uint32_t ImgQtexSettleColor(uint32_t color, unsigned format) {
    // A colour may change when squeezed into the block's endpoints, so the shown colour is encoded
    // again until it comes back unchanged. Alpha is forced to 0xFF because the chosen colour
    // carries it and the comparison covers all 32 bits. At the limit the last shown colour is
    // used, with an assert.
    for (unsigned round = 0; round < QTEX_COLOR_SETTLE_LIMIT; ++round) {
        const DxtColorBlock block = ImgQtexSolidColorBlock(color, format);
        const uint32_t shown = ImgQtexColorOfIndex(block, block.indices & 3) | 0xFF000000;
        if (shown == color)
            return color;
        color = shown;
    }
    ASSERT_ALWAYS("the solid colour did not settle");
    return color;
}

// Fills the kinds of the blocks the pass may touch; answers the pass's value.
uint32_t ImgQtexClassify(const QtexLevelBlocks& level, unsigned pass) {
    uint32_t value = 0;
    // Keeps the starting value 0 from matching a block when no opaque uniform colour was found.
    bool haveColor = false;
    if (pass == QTEX_PASS_ALPHA4 || pass == QTEX_PASS_ALPHA8)
        value = ImgQtexChooseAlpha(level, pass);
    else if (pass == QTEX_PASS_COLOR)
        haveColor = ImgQtexChooseColor(level, &value);
    const uint32_t* skip = ImgQtexWriterSkipMap(level, pass);
    for (uint32_t block = 0; block < level.blockCount; ++block) {
        uint32_t blockValue;
        uint8_t kind = QTEX_RUN_LEAVE;
        if (ImgQtexMapTest(skip, block) || !ImgQtexBlockValue(level, pass, block, &blockValue))
            kind = QTEX_RUN_LEAVE;
        else if (pass == QTEX_PASS_TRANSPARENT || (pass == QTEX_PASS_COLOR && haveColor && blockValue == value))
            kind = QTEX_RUN_FILL;
        else if (pass == QTEX_PASS_ALPHA4 || pass == QTEX_PASS_ALPHA8)
            kind = !blockValue ? QTEX_RUN_ZERO : blockValue == value ? QTEX_RUN_VALUE : QTEX_RUN_LEAVE;
        // Skipped blocks are written too: the array is shared by the passes, and a kind left from
        // the pass before must not survive.
        level.kinds[block] = kind;
    }
    // Settling comes after the blocks were compared, because they are matched by the colour they
    // show, not by the one the encoder settles on.
    return haveColor ? ImgQtexSettleColor(value, level.format) & 0xFFFFFF : value;
}

// Calls fn(kind, length) for the runs of equal kind over the blocks the
// pass does not skip, cut at the longest run.
template <class TFn>
void ImgQtexForEachRun(const QtexLevelBlocks& level, unsigned pass, TFn&& fn) {
    const uint32_t* skip = ImgQtexWriterSkipMap(level, pass);
    uint32_t length = 0;
    uint8_t kind = 0;
    // A skipped block does not end a run: two fills, a skipped block and another fill make one run
    // of 3. A run's length therefore counts unskipped blocks, not positions in the level.
    for (uint32_t block = 0; block < level.blockCount; ++block) {
        if (ImgQtexMapTest(skip, block))
            continue;
        // The length test comes first, as kind holds nothing useful until a block has been seen.
        // 40 equal blocks reach the callback as runs of 18, 18 and 4.
        if (length && (level.kinds[block] != kind || length == QTEX_MAX_RUN)) {
            fn(kind, length);
            length = 0;
        }
        kind = level.kinds[block];
        ++length;
    }
    if (length)
        fn(kind, length);
}

uint32_t ImgQtexRunValueBits(const QtexPassInfo& info, uint8_t kind) {
    // Alpha passes use a prefix: 0 leaves the blocks, 10 is alpha zero, 11 the chosen alpha. The
    // other passes need one bit, the kind itself.
    return info.alphaValues && kind != QTEX_RUN_LEAVE ? 2 : 1;
}

// Runs the pass when its codes cost fewer bits than the halves they replace.
void ImgQtexWritePass(const QtexLevelBlocks& level, unsigned pass, QtexBitWriter* writer, uint32_t* levelFlags) {
    const QtexPassInfo& info = ImgQtexGetPassInfo(pass);
    // Must come before the two walks below, which read the kinds it leaves. The first walk adds up
    // the cost in bits, the second writes the same runs.
    const uint32_t value = ImgQtexClassify(level, pass);
    uint64_t cost = info.valueBits;
    uint64_t gain = 0;
    ImgQtexForEachRun(level, pass, [&](uint8_t kind, uint32_t length) {
        unsigned codeBits;
        ImgQtexEncodeRunCode(length, &codeBits);
        cost += codeBits + ImgQtexRunValueBits(info, kind);
        gain += kind != QTEX_RUN_LEAVE ? QTEX_HALF_BITS * length : 0;
    });
    // On a tie the halves stay raw. Leaving here sets no flag and no map bit, so the blocks remain
    // open to later passes and the raw sections.
    if (cost >= gain)
        return;
    *levelFlags |= info.levelFlag;
    ImgQtexPutBits(writer, value, info.valueBits);
    ImgQtexForEachRun(level, pass, [&](uint8_t kind, uint32_t length) {
        unsigned codeBits;
        const uint32_t code = ImgQtexEncodeRunCode(length, &codeBits);
        ImgQtexPutBits(writer, code, codeBits);
        const uint32_t valueBits = ImgQtexRunValueBits(info, kind);
        ImgQtexPutBits(writer, valueBits == 2 ? 2 + (kind == QTEX_RUN_VALUE) : kind, valueBits);
    });
    // The maps change after the runs are out. Marked any earlier, blocks would be skipped by the
    // second walk whenever the pass marks the map it also skips by.
    const uint32_t* skip = ImgQtexWriterSkipMap(level, pass);
    for (uint32_t block = 0; block < level.blockCount; ++block) {
        if (ImgQtexMapTest(skip, block) || level.kinds[block] == QTEX_RUN_LEAVE)
            continue;
        if (info.marksFirst)
            ImgQtexMapSet(level.mapA, block);
        if (info.marksColor)
            ImgQtexMapSet(level.mapB, block);
    }
}

bool ImgQtexWriterRunsPass(unsigned pass, unsigned format) {
    return ImgQtexPassApplies(pass, format) && !(pass == QTEX_PASS_COLOR && format == GR_FORMAT_3DC);
}

// The payload of a block level at out + pos; answers its level flags.
uint32_t ImgQtexWriteBlockLevel(const uint8_t* blocks, uint32_t blockCount, unsigned format, uint8_t* out,
                                uint64_t* pos) {
    const uint32_t mapWords = ImgQtexMapWords(blockCount);
    // One allocation holds both maps, mapA in the first half and mapB in the second; the zeros say
    // no block has been replaced yet.
    TFArray<uint32_t> maps(MEM_ARENA_TRANSIENT, 2 * mapWords);
    MemZero(maps.Ptr(), size_t(maps.Count()) * 4);
    TFArray<uint8_t> kinds(MEM_ARENA_TRANSIENT, blockCount);
    const QtexLevelBlocks level = {blocks,     blockCount,           format,     ImgQtexGetBlockLayout(format),
                                   maps.Ptr(), maps.Ptr() + mapWords, kinds.Ptr()};
    // Run words and raw blocks are written alike for all platforms; in a block level just the
    // record fields take the platform's byte order.
    QtexBitWriter writer = {out, *pos, 0, 32};
    uint32_t flags = 0;
    for (unsigned pass = 0; pass < QTEX_PASSES; ++pass) {
        if (ImgQtexWriterRunsPass(pass, format))
            ImgQtexWritePass(level, pass, &writer, &flags);
    }
    // The raw bytes start at writer.pos, which does not count bits still held in the word, so the
    // flush has to come first.
    ImgQtexFlushBits(&writer);
    for (unsigned section = 0; section < QTEX_RAW_SECTIONS; ++section) {
        QtexRawSection raw;
        if (!ImgQtexGetRawSection(section, level.layout, &raw))
            continue;
        const uint32_t* skip = raw.firstMap ? level.mapA : level.mapB;
        for (uint32_t block = 0; block < blockCount; ++block) {
            if (ImgQtexMapTest(skip, block))
                continue;
            MemCopy(out + writer.pos, ImgQtexBlockAt(level, block) + raw.offset, raw.bytes);
            writer.pos += raw.bytes;
        }
    }
    *pos = writer.pos;
    return flags;
}

// The output's size before trimming: the worst case of every level.
uint64_t ImgQtexWorstFileBytes(uint32_t bitsPerPixel, ImgDims dims, unsigned levels) {
    uint64_t total = QTEX_HEADER_BYTES;
    for (unsigned level = 0; level < levels; ++level)
        total += QTEX_LEVEL_WORST_OVERHEAD +
                 2 * ImgCalcLevelBytesForBpp(bitsPerPixel, {DXT_BLOCK_CX, DXT_BLOCK_CY}, dims, level);
    return total;
}

}  // namespace

bool ImgQtexEncode(unsigned platform, const uint8_t* const* levelBits, unsigned format, ImgDims dims,
                   unsigned levels, uint32_t signature, TFArray<uint8_t>* out) {
    if (dims.x >= QTEX_MAX_WRITE_SIDE || dims.y >= QTEX_MAX_WRITE_SIDE || !levels)
        return false;
    const uint32_t code = ImgQtexCodeFromFormat(format);
    if (!code) {
        ASSERT_ALWAYS("No valid case for switch variable 'format'");
        return false;
    }
    ASSERTMSG(format != GR_FORMAT_P_8, "tmpFormat != FORMAT_P_8");
    const uint32_t bitsPerPixel = ImgFmtGetBitsPerPixel(format);
    const uint64_t worst = ImgQtexWorstFileBytes(bitsPerPixel, dims, levels);
    if (worst > UINT32_MAX)
        return false;
    out->SetCount(uint32_t(worst));
    uint8_t* bytes = out->Ptr();
    const bool bigEndian = ImgPlatformIsBigEndian(platform);
    ImgQtexStoreField32(bytes, signature, bigEndian);
    ImgQtexStoreField32(bytes + 4, code, bigEndian);
    ImgQtexStoreField16(bytes + 8, dims.x, bigEndian);
    ImgQtexStoreField16(bytes + 10, dims.y, bigEndian);
    const bool compressed = ImgFmtClassify(format) & IMG_FMT_COMPRESSED;
    const uint32_t blockBytes = DXT_BLOCK_CX * DXT_BLOCK_CY * bitsPerPixel / 8;
    uint64_t pos = QTEX_HEADER_BYTES;
    for (unsigned level = 0; level < levels; ++level) {
        // The record's place is kept because its size and flags are known once the payload is
        // written; both are filled in at the end of the loop.
        const uint64_t record = pos;
        const uint64_t levelBytes = ImgCalcLevelBytes(format, dims, level);
        pos += QTEX_LEVEL_RECORD_BYTES;
        uint32_t flags = 0;
        if (compressed) {
            flags = ImgQtexWriteBlockLevel(levelBits[level], uint32_t(levelBytes / blockBytes), format, bytes, &pos);
        } else {
            MemCopy(bytes + pos, levelBits[level], levelBytes);
            // Swaps the copy in the output, leaving the caller's pixels alone. Formats of other
            // widths go out byte for byte.
            if (bigEndian && (bitsPerPixel == 16 || bitsPerPixel == 32 || bitsPerPixel == 64))
                ImgSwapElements(bytes + pos, levelBytes, bitsPerPixel / 8);
            pos += levelBytes;
        }
        const uint64_t recordBytes = pos - record;
        const uint64_t blockLevelBytes =
            ImgCalcLevelBytesForBpp(bitsPerPixel, {DXT_BLOCK_CX, DXT_BLOCK_CY}, dims, level);
        // A pass is written when it costs less than it replaces, and that gain is a multiple of 64
        // bits, so padding to a 32-bit word does not push the payload past the plain block size.
        // The 2 * sizeof(uint32_t) is the record itself.
        ASSERTMSG(recordBytes <= 2 * sizeof(uint32_t) + blockLevelBytes,
                  "levelInfo->bytes <= 2 * sizeof(dword) + ImgCalcLevelSize(bitCount, Coord2u(DXT_BLOCK_CX, "
                  "DXT_BLOCK_CY), dims, level)");
        // The size counts the record's own 8 bytes: one 4-byte pixel gives 12.
        ImgQtexStoreField32(bytes + record, uint32_t(recordBytes), bigEndian);
        ImgQtexStoreField32(bytes + record + 4, flags, bigEndian);
    }
    out->SetCount(uint32_t(pos));
    return true;
}

bool ImgQtexSave(const uint8_t* const* levelBits, unsigned format, ImgDims dims, unsigned levels,
                 TFArray<uint8_t>* out, unsigned platform, uint32_t textureFlags) {
    return ImgQtexEncode(platform, levelBits, format, dims, levels, ImgQtexSignatureFromFlags(textureFlags), out);
}
