// The texture-file reader: a state machine over the header, the level
// records and each level's run-code passes and raw sections, resumable at
// every byte.
#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgQtex.h"
#include "Engine/Gr/Img/ImgQtexInt.h"
#include "Engine/Gr/Img/ImgSize.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

namespace {

uint8_t* ImgQtexLevelBits(const ImgDecoder* decoder) {
    return decoder->levelBits[decoder->level];
}

uint8_t* ImgQtexBlockBits(const ImgDecoder* decoder, uint32_t block) {
    return ImgQtexLevelBits(decoder) + uint64_t(block) * decoder->blockBytes;
}

// --- Fields and bits -----------------------------------------------------------

// A 16-bit header field, byte-swapped on big-endian platforms.
bool ImgQtexReadU16(ImgDecoder* decoder, ImgQtexDetail* state, uint32_t* value) {
    // The bytes gather in the reader's record, not in a local, so a field split between two input
    // pieces survives until the next call.
    if (!ImgDecoderReadBytes(decoder, state->fieldBytes, 2))
        return false;
    // Bytes 00 01 give 256 on a little-endian platform and 1 on a big-endian one.
    const uint32_t first = state->fieldBytes[0];
    const uint32_t second = state->fieldBytes[1];
    *value = ImgPlatformIsBigEndian(decoder->platform) ? (first << 8 | second) : (second << 8 | first);
    return true;
}

// Makes at least `need` bits valid, loading one little-endian word below the
// valid bits when fewer are. Loads only what the next field needs, so the
// buffer never holds more than the current word.
bool ImgQtexBitsEnsure(ImgDecoder* decoder, ImgQtexDetail* state, uint32_t need) {
    // One word is enough for the requests made here: the widest is the 24-bit colour, and a word
    // adds 32 bits.
    if (decoder->bitCount >= need)
        return true;
    if (!ImgDecoderReadBytes(decoder, state->fieldBytes, 4))
        return false;
    const uint8_t* bytes = state->fieldBytes;
    const uint64_t word = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                          uint32_t(bytes[3]) << 24;
    // Valid bits sit at the top of the 64-bit buffer. With 5 of them the word moves up by 27 and
    // fills bits 58 to 27, directly below.
    decoder->bitBuffer |= word << (32 - decoder->bitCount);
    decoder->bitCount += 32;
    return true;
}

// The caller must have ensured count bits, as bitCount is unsigned and would wrap. count must be 1
// to 32: a count of 0 would shift by 64, which is undefined.
uint32_t ImgQtexBitsTake(ImgDecoder* decoder, uint32_t count) {
    const uint32_t value = uint32_t(decoder->bitBuffer >> (64 - count));
    decoder->bitBuffer <<= count;
    decoder->bitCount -= count;
    return value;
}

// The bits a run code and its value take at the top of the buffer, or 0
// when the valid bits do not hold them yet.
uint32_t ImgQtexPeekRun(const ImgDecoder* decoder, bool alphaValues, uint32_t* runLength, unsigned* value) {
    // Bits below the valid ones are zero, so a short buffer can look like a six-bit code. The
    // length check catches that: a single valid 0 bit looks up as 6 bits, and 7 > 1 asks for more.
    const QtexRunCode code = ImgQtexLookupRunCode(uint32_t(decoder->bitBuffer >> 58));
    const uint32_t valid = decoder->bitCount;
    if (code.bits + 1u > valid)
        return 0;
    *runLength = code.length;
    // With the code shifted out, the value bit is on top. In an alpha pass 0 1 1 1 means 18 blocks
    // of the level's alpha and takes 4 bits; in a colour pass 0 1 1 means 18 filled blocks and
    // takes 3.
    const uint64_t rest = decoder->bitBuffer << code.bits;
    if (!(rest >> 63)) {
        *value = QTEX_RUN_LEAVE;
        return code.bits + 1u;
    }
    if (!alphaValues) {
        *value = QTEX_RUN_FILL;
        return code.bits + 1u;
    }
    if (code.bits + 2u > valid)
        return 0;
    *value = (rest >> 62) & 1 ? QTEX_RUN_VALUE : QTEX_RUN_ZERO;
    return code.bits + 2u;
}

bool ImgQtexReadRun(ImgDecoder* decoder, ImgQtexDetail* state, bool alphaValues, uint32_t* runLength,
                    unsigned* value) {
    // Asks for one bit more than it has, not for the 8 bits of the longest run. The last run may
    // end inside the word already loaded, and loading another would swallow the first bytes of the
    // raw sections. Nothing is taken until the whole run is there, so a stop for input can simply
    // start over.
    for (;;) {
        if (const uint32_t used = ImgQtexPeekRun(decoder, alphaValues, runLength, value)) {
            ImgQtexBitsTake(decoder, used);
            return true;
        }
        if (!ImgQtexBitsEnsure(decoder, state, decoder->bitCount + 1))
            return false;
    }
}

// --- Passes ----------------------------------------------------------------------

uint32_t* ImgQtexSkipMap(ImgQtexDetail* state, const QtexPassInfo& info) {
    return info.skipsFirstMap ? state->mapA : state->mapB;
}

// A mark says that half of the block is finished. Later passes and raw sections that test the map
// hold no data for it, so marks and written halves must go together.
void ImgQtexMarkBlock(ImgQtexDetail* state, const QtexPassInfo& info, uint32_t block) {
    if (info.marksFirst)
        ImgQtexMapSet(state->mapA, block);
    if (info.marksColor)
        ImgQtexMapSet(state->mapB, block);
}

void ImgQtexFillBlock(ImgDecoder* decoder, ImgQtexDetail* state, unsigned pass, unsigned value,
                      uint32_t block) {
    uint8_t* bits = ImgQtexBlockBits(decoder, block);
    const QtexBlockLayout layout = ImgQtexGetBlockLayout(decoder->format);
    switch (pass) {
        case QTEX_PASS_TRANSPARENT:
            // color0 below color1 selects three-colour mode, and index bits all set give each
            // texel index 3, the transparent entry.
            ImgQtexStoreColorBlock(bits + layout.colorOffset, {0xFFFE, 0xFFFF, 0xFFFFFFFF});
            break;
        case QTEX_PASS_ALPHA4:
            // Two texels share a byte, so the 4-bit alpha is doubled: 0xA becomes 0xAA.
            MemSet(bits, value == QTEX_RUN_VALUE ? uint8_t(state->alpha * 0x11) : 0, DXT_HALF_BLOCK_BYTES);
            break;
        case QTEX_PASS_ALPHA8:
            ImgDxtMakeSolidAlphaBlock(bits, value == QTEX_RUN_VALUE ? state->alpha : 0);
            break;
        case QTEX_PASS_COLOR:
            ImgQtexStoreColorBlock(bits + layout.colorOffset, ImgQtexSolidColorBlock(state->color, decoder->format));
            break;
        default:
            ASSERT_SWITCH_DEFAULT(pass);
            return;
    }
    ImgQtexMarkBlock(state, ImgQtexGetPassInfo(pass), block);
}

// Gives the next runLength unmarked blocks from the cursor the run's value,
// then steps over the marked blocks that follow.
void ImgQtexApplyRun(ImgDecoder* decoder, ImgQtexDetail* state, unsigned pass, uint32_t runLength,
                     unsigned value) {
    // Run lengths count unmarked blocks only, so the marks made so far decide where a run lands. A
    // run longer than the blocks left is cut at the end of the level.
    const uint32_t* skip = ImgQtexSkipMap(state, ImgQtexGetPassInfo(pass));
    for (; state->cursor < state->blockCount && runLength; ++state->cursor) {
        if (ImgQtexMapTest(skip, state->cursor))
            continue;
        if (value != QTEX_RUN_LEAVE)
            ImgQtexFillBlock(decoder, state, pass, value, state->cursor);
        --runLength;
    }
    // Brings the cursor to blockCount once no unmarked block is left; otherwise ImgQtexRunPass
    // would read one more run. With blocks 4 and 5 of 6 marked, a run of 4 stops at 4 and this
    // moves on to 6.
    while (state->cursor < state->blockCount && ImgQtexMapTest(skip, state->cursor))
        ++state->cursor;
}

// The pass's value (4, 8 or 24 bits); false while input is missing.
bool ImgQtexReadPassValue(ImgDecoder* decoder, ImgQtexDetail* state, unsigned pass) {
    const uint32_t bits = ImgQtexGetPassInfo(pass).valueBits;
    // The transparent pass has no value, and ImgQtexBitsTake cannot take 0 bits.
    if (!bits)
        return true;
    if (!ImgQtexBitsEnsure(decoder, state, bits))
        return false;
    const uint32_t value = ImgQtexBitsTake(decoder, bits);
    if (pass == QTEX_PASS_COLOR)
        state->color = 0xFF000000 | value;
    else
        state->alpha = uint8_t(value);
    return true;
}

bool ImgQtexLevelHasPass(const ImgDecoder* decoder, const ImgQtexDetail* state, unsigned pass) {
    return (state->levelInfo.flags & ImgQtexGetPassInfo(pass).levelFlag) &&
           ImgQtexPassApplies(pass, decoder->format);
}

bool ImgQtexRunPass(ImgDecoder* decoder, ImgQtexDetail* state, unsigned pass) {
    const bool alphaValues = ImgQtexGetPassInfo(pass).alphaValues;
    // The cursor lives in the record, so after a stop for input the pass goes on at the same
    // block. A pass whose blocks are all marked still reads one run.
    while (state->cursor < state->blockCount) {
        uint32_t runLength;
        unsigned value;
        if (!ImgQtexReadRun(decoder, state, alphaValues, &runLength, &value))
            return false;
        ImgQtexApplyRun(decoder, state, pass, runLength, value);
    }
    state->cursor = 0;
    return true;
}

// --- Raw sections --------------------------------------------------------------

bool ImgQtexReadRawSection(ImgDecoder* decoder, ImgQtexDetail* state, unsigned section) {
    QtexRawSection raw;
    // A section covers the whole level before the next one starts. An unmarked GR_FORMAT_DXT5
    // block gets 8 bytes at offset 0, then 4 at offset 8, then 4 at offset 12. On missing input
    // the cursor stays on its block and the next call repeats the same read.
    if (ImgQtexGetRawSection(section, ImgQtexGetBlockLayout(decoder->format), &raw)) {
        const uint32_t* skip = raw.firstMap ? state->mapA : state->mapB;
        for (; state->cursor < state->blockCount; ++state->cursor) {
            if (ImgQtexMapTest(skip, state->cursor))
                continue;
            if (!ImgDecoderReadBytes(decoder, ImgQtexBlockBits(decoder, state->cursor) + raw.offset, raw.bytes))
                return false;
        }
    }
    state->cursor = 0;
    return true;
}

// --- Terrain borders -------------------------------------------------------------

bool ImgQtexLevelHasTerrain(const ImgDecoder* decoder, const ImgQtexDetail* state) {
    return (state->levelInfo.flags & QTEX_LEVEL_TERRAIN_BORDERS) &&
           (decoder->format == GR_FORMAT_DXT2 || decoder->format == GR_FORMAT_DXT3) &&
           state->levelDims == ImgDims{QTEX_TERRAIN_SIDE, QTEX_TERRAIN_SIDE};
}

// With border blocks marked in both maps, passes and raw sections carry nothing for them. Each
// tile keeps its columns and rows 2 to 29, so 56 x 56 = 3136 of the 4096 blocks come from the
// stream.
void ImgQtexMarkTerrain(ImgQtexDetail* state) {
    for (uint32_t block = 0; block < state->blockCount; ++block) {
        if (ImgQtexIsTerrainBorder(block % QTEX_TERRAIN_BLOCKS_PER_ROW) ||
            ImgQtexIsTerrainBorder(block / QTEX_TERRAIN_BLOCKS_PER_ROW)) {
            ImgQtexMapSet(state->mapA, block);
            ImgQtexMapSet(state->mapB, block);
        }
    }
}

// Each nibble is one texel's alpha: 0x1234 becomes 0x4321. The input must fit 16 bits, or the last
// term lets extra bits in.
uint32_t ImgQtexReverseNibbles(uint32_t row16) {
    return (row16 & 0xF) << 12 | (row16 & 0xF0) << 4 | (row16 >> 4 & 0xF0) | row16 >> 12;
}

// Each pair of bits is one texel's index: 0xE4 becomes 0x1B.
uint8_t ImgQtexReverseIndices(uint8_t row) {
    return uint8_t((row & 3) << 6 | (row & 0xC) << 2 | (row >> 2 & 0xC) | row >> 6);
}

// A "DXT2"/"DXT3" block mirrored left to right and/or top to bottom.
void ImgQtexMirrorBlock(uint8_t* dest, const uint8_t* source, bool mirrorX, bool mirrorY) {
    // Each row has two alpha bytes from byte 0 on and one index byte from byte 12 on. dest and
    // source must be different blocks, since rows are written before mirrored ones are read.
    for (unsigned row = 0; row < 4; ++row) {
        const unsigned sourceRow = mirrorY ? 3 - row : row;
        uint32_t alphas = source[2 * sourceRow] | uint32_t(source[2 * sourceRow + 1]) << 8;
        uint8_t indices = source[12 + sourceRow];
        if (mirrorX) {
            alphas = ImgQtexReverseNibbles(alphas);
            indices = ImgQtexReverseIndices(indices);
        }
        dest[2 * row] = uint8_t(alphas);
        dest[2 * row + 1] = uint8_t(alphas >> 8);
        dest[12 + row] = indices;
    }
    // The endpoints serve the whole block, so mirroring leaves them as they are.
    MemCopy(dest + 8, source + 8, 4);
}

void ImgQtexRebuildTerrain(ImgDecoder* decoder, ImgQtexDetail* state) {
    for (uint32_t block = 0; block < state->blockCount; ++block) {
        const uint32_t x = block % QTEX_TERRAIN_BLOCKS_PER_ROW;
        const uint32_t y = block / QTEX_TERRAIN_BLOCKS_PER_ROW;
        const bool borderX = ImgQtexIsTerrainBorder(x);
        const bool borderY = ImgQtexIsTerrainBorder(y);
        if (!borderX && !borderY)
            continue;
        // Flipping the two low bits turns 0, 1, 30, 31 into 3, 2, 29, 28, the mirror image across
        // the border's inner edge. Sources are thus never border blocks, and the rebuild can work
        // in place in any order. Corners mirror both ways: block (0, 0) comes from (3, 3).
        const uint32_t xSource = borderX ? x ^ 3 : x;
        const uint32_t ySource = borderY ? y ^ 3 : y;
        ASSERT(!(1 << (xSource & 31) & TERRAIN_BORDERS));
        ASSERT(!(1 << (ySource & 31) & TERRAIN_BORDERS));
        ImgQtexMirrorBlock(ImgQtexBlockBits(decoder, block),
                           ImgQtexBlockBits(decoder, ySource * QTEX_TERRAIN_BLOCKS_PER_ROW + xSource), borderX,
                           borderY);
    }
}

// --- Header and levels -------------------------------------------------------------

bool ImgQtexIsCompressed(const ImgDecoder* decoder) {
    return decoder->blockDims.x > 1;
}

// Blocks of the current level (pixels for uncompressed formats).
void ImgQtexSetLevel(ImgDecoder* decoder, ImgQtexDetail* state) {
    const ImgDims block = decoder->blockDims;
    // Not clamped to 1: a side that shifts down to 0 makes ImgQtexFinishLevel end the file.
    // Partial blocks round up, so 10 x 6 texels in 4 x 4 blocks make 3 x 2 = 6.
    state->levelDims = {decoder->dims.x >> decoder->level, decoder->dims.y >> decoder->level};
    state->blockCount = ((state->levelDims.x + block.x - 1) / block.x) * ((state->levelDims.y + block.y - 1) / block.y);
    state->mapWords = ImgQtexMapWords(state->blockCount);
}

bool ImgQtexReadSignature(ImgDecoder* decoder) {
    uint32_t signature;
    if (!ImgDecoderReadU32(decoder, &signature))
        return false;
    // A failure returns true as well: false means missing input only, and the error travels in the
    // state.
    if (!ImgQtexIsSignature(signature)) {
        ImgQtexFail(decoder, "invalid QTEX file signature");
        return true;
    }
    decoder->textureFlags = ImgQtexFlagsFromSignature(signature);
    ImgQtexGetDetail(decoder)->state = QTEX_STATE_FORMAT;
    return true;
}

bool ImgQtexReadFormat(ImgDecoder* decoder) {
    uint32_t code;
    if (!ImgDecoderReadU32(decoder, &code))
        return false;
    const unsigned format = ImgQtexFormatFromCode(code);
    if (format == GR_FORMATS) {
        ImgQtexFail(decoder, "invalid image format");
        return true;
    }
    // The code table knows this format, so it has to be turned away here.
    if (format == GR_FORMAT_P_8) {
        ImgQtexFail(decoder, "GR_FORMAT_P_8 is deprecated");
        return true;
    }
    decoder->format = format;
    decoder->bitsPerPixel = ImgFmtGetBitsPerPixel(format);
    decoder->blockDims = ImgFmtGetBlockDims(format);
    decoder->blockBytes = decoder->blockDims.x * decoder->blockDims.y * decoder->bitsPerPixel / 8;
    ImgQtexGetDetail(decoder)->state = QTEX_STATE_WIDTH;
    return true;
}

bool ImgQtexReadDims(ImgDecoder* decoder, ImgQtexDetail* state) {
    const bool width = state->state == QTEX_STATE_WIDTH;
    if (!ImgQtexReadU16(decoder, state, width ? &decoder->dims.x : &decoder->dims.y))
        return false;
    state->state = width ? QTEX_STATE_HEIGHT : QTEX_STATE_LEVEL_BUFFERS;
    if (!width && !ImgDecoderCheckDims(decoder))
        state->state = QTEX_STATE_ERROR;
    return true;
}

bool ImgQtexReadLevelBytes(ImgDecoder* decoder, ImgQtexDetail* state) {
    if (!ImgDecoderReadU32(decoder, &state->levelInfo.bytes))
        return false;
    if (state->levelInfo.bytes < QTEX_LEVEL_RECORD_BYTES) {
        ImgQtexFail(decoder, "byte count for QtexLevel is too small");
        return true;
    }
    decoder->blocksPerRow = state->levelDims.x / decoder->blockDims.x;
    // A level smaller than a block on either side ends the file undecoded, so a format with 4 x 4
    // blocks goes no further than levels of at least 4 x 4.
    const bool tooSmall = state->levelDims.x < decoder->blockDims.x || state->levelDims.y < decoder->blockDims.y;
    state->state = tooSmall ? QTEX_STATE_FINISHED : QTEX_STATE_LEVEL_FLAGS;
    return true;
}

// Both maps sized for the current level, cleared; one allocation for the
// file, made by the first level that needs it.
void ImgQtexPrepareMaps(ImgQtexDetail* state) {
    // Map B lies directly behind map A, at a distance that follows the current level. Sides halve
    // from level to level, so the first request is the largest: 256 x 256 in 4 x 4 blocks needs 2
    // x 128 words, the next level 2 x 32. Clearing drops the previous level's marks.
    const uint32_t words = 2 * state->mapWords;
    if (!state->mapStorage) {
        state->mapStorage = static_cast<uint32_t*>(MemAlloc(MEM_ARENA_TRANSIENT, words * 4, 4, false, __FILE__,
                                                            __LINE__, IMG_MEM_CATEGORY, 0));
        state->mapStorageWords = words;
    }
    ASSERT(words <= state->mapStorageWords);
    state->mapA = state->mapStorage;
    state->mapB = state->mapStorage + state->mapWords;
    MemZero(state->mapStorage, size_t(words) * 4);
}

bool ImgQtexReadLevelFlags(ImgDecoder* decoder, ImgQtexDetail* state) {
    if (!ImgDecoderReadU32(decoder, &state->levelInfo.flags))
        return false;
    state->cursor = 0;
    decoder->bitBuffer = 0;
    decoder->bitCount = 0;
    // Uncompressed formats ignore the level flags. A compressed level without flags has no bit
    // stream and goes straight to the raw sections, where the cleared maps let each block be read.
    if (!ImgQtexIsCompressed(decoder))
        state->state = QTEX_STATE_PIXELS;
    else if (state->levelInfo.flags & QTEX_LEVEL_RLE)
        state->state = QTEX_STATE_RLE_SETUP;
    else {
        ImgQtexPrepareMaps(state);
        state->state = state->levelInfo.flags ? QTEX_STATE_MARK_TERRAIN : QTEX_STATE_RAW_FIRST;
    }
    return true;
}

// The most levels the caller's buffers hold.
unsigned ImgQtexLevelLimit(const ImgDecoder* decoder) {
    return decoder->levels ? decoder->levels : ImgCalcLevelCount(decoder->format, decoder->dims);
}

unsigned ImgQtexFinishLevel(ImgDecoder* decoder, ImgQtexDetail* state) {
    // Moves on before returning, so when the caller sees IMG_DECODE_LEVEL_DONE, decoder->level is
    // already one past the finished level.
    ++decoder->level;
    ImgQtexSetLevel(decoder, state);
    const bool finished = decoder->inTotal >= decoder->fileSize || !state->levelDims.x || !state->levelDims.y ||
                          decoder->level >= ImgQtexLevelLimit(decoder);
    if (finished && !decoder->levels)
        decoder->levels = decoder->level;
    state->state = finished ? QTEX_STATE_FINISHED : QTEX_STATE_LEVEL_BYTES;
    return IMG_DECODE_LEVEL_DONE;
}

// One state's work: false while input is missing.
bool ImgQtexStep(ImgDecoder* decoder, ImgQtexDetail* state) {
    const uint32_t current = state->state;
    // A pass has its value state at an even distance from QTEX_STATE_PASS_VALUE and its runs at
    // the odd one after it. State 13 lies 13 - 8 = 5 on: pass 2, runs.
    if (current >= QTEX_STATE_PASS_VALUE && current < QTEX_STATE_RAW_FIRST) {
        const unsigned pass = (current - QTEX_STATE_PASS_VALUE) / 2;
        const bool runs = (current - QTEX_STATE_PASS_VALUE) & 1;
        if (!runs && !ImgQtexLevelHasPass(decoder, state, pass)) {
            state->state = current + 2;
            return true;
        }
        if (!(runs ? ImgQtexRunPass(decoder, state, pass) : ImgQtexReadPassValue(decoder, state, pass)))
            return false;
        state->state = current + 1;
        if (state->state == QTEX_STATE_RAW_FIRST) {
            // The rest of the current word pads the bit stream.
            ASSERT(decoder->bitCount < 32);
            decoder->bitBuffer = 0;
            decoder->bitCount = 0;
        }
        return true;
    }
    switch (current) {
        case QTEX_STATE_SIGNATURE:
            return ImgQtexReadSignature(decoder);
        case QTEX_STATE_FORMAT:
            return ImgQtexReadFormat(decoder);
        case QTEX_STATE_WIDTH:
        case QTEX_STATE_HEIGHT:
            return ImgQtexReadDims(decoder, state);
        case QTEX_STATE_LEVEL_BYTES:
            return ImgQtexReadLevelBytes(decoder, state);
        case QTEX_STATE_LEVEL_FLAGS:
            return ImgQtexReadLevelFlags(decoder, state);
        case QTEX_STATE_MARK_TERRAIN:
            if (ImgQtexLevelHasTerrain(decoder, state))
                ImgQtexMarkTerrain(state);
            state->state = QTEX_STATE_PASS_VALUE;
            return true;
        case QTEX_STATE_RAW_FIRST:
        case QTEX_STATE_RAW_ENDPOINTS:
        case QTEX_STATE_RAW_INDICES:
            if (!ImgQtexReadRawSection(decoder, state, current - QTEX_STATE_RAW_FIRST))
                return false;
            // Relies on the enum order: the raw states follow the section numbers, and
            // QTEX_STATE_REBUILD_TERRAIN comes next, when the interior blocks are complete.
            state->state = current + 1;
            return true;
        case QTEX_STATE_REBUILD_TERRAIN:
            if (ImgQtexLevelHasTerrain(decoder, state))
                ImgQtexRebuildTerrain(decoder, state);
            state->state = QTEX_STATE_LEVEL_DONE;
            return true;
        case QTEX_STATE_RLE_SETUP:
            ImgQtexRleSetup(decoder);
            state->state = QTEX_STATE_RLE;
            return true;
        case QTEX_STATE_PIXELS:
            if (!ImgDecoderReadBytes(decoder, ImgQtexLevelBits(decoder),
                                     uint64_t(state->blockCount) * decoder->blockBytes))
                return false;
            state->state = QTEX_STATE_LEVEL_DONE;
            return true;
        default:
            ASSERT_SWITCH_DEFAULT(state->state);
            ImgQtexFail(decoder, "invalid reader state");
            return true;
    }
}

}  // namespace

unsigned ImgQtexFail(ImgDecoder* decoder, const char* errorText) {
    decoder->errorText = errorText;
    ImgQtexGetDetail(decoder)->state = QTEX_STATE_ERROR;
    return IMG_DECODE_FAILED;
}

void ImgQtexDecoderCreate(ImgDecoder* decoder) {
    // The reader counts on a zeroed record: state 0 is QTEX_STATE_SIGNATURE, and a null mapStorage
    // means no maps yet.
    decoder->detail =
        MemAlloc(MEM_ARENA_DEFAULT, sizeof(ImgQtexDetail), alignof(ImgQtexDetail), true, __FILE__, __LINE__,
                 IMG_MEM_CATEGORY, 0);
    decoder->type = IMG_TYPE_2D;
    decoder->depth = 1;
}

void ImgQtexDecoderDestroy(ImgDecoder* decoder) {
    ASSERT(decoder->detail);
    if (!decoder->detail)
        return;
    MemFree(ImgQtexGetDetail(decoder)->mapStorage);
    MemFree(decoder->detail);
    decoder->detail = nullptr;
}

// Runs states until there is something to tell the caller: input or buffers needed, a level done,
// the file done or failed. The state stays in the record, so the caller supplies what was asked
// for and calls again. A compressed level goes through passes and raw sections or through the RLE
// states; an uncompressed one is read as plain pixels.
unsigned ImgQtexDecode(ImgDecoder* decoder) {
    ImgQtexDetail* state = ImgQtexGetDetail(decoder);
    for (;;) {
        switch (state->state) {
            case QTEX_STATE_LEVEL_BUFFERS:
                // The state does not change here, so the request repeats until levelBits is set.
                // Format and dimensions are known by now.
                if (!decoder->levelBits)
                    return IMG_DECODE_NEED_BUFFERS;
                decoder->level = 0;
                ImgQtexSetLevel(decoder, state);
                state->state = QTEX_STATE_LEVEL_BYTES;
                break;
            case QTEX_STATE_RLE: {
                const unsigned result = ImgQtexRleDecode(decoder);
                if (state->state != QTEX_STATE_LEVEL_DONE)
                    return result;
                break;
            }
            case QTEX_STATE_LEVEL_DONE:
                return ImgQtexFinishLevel(decoder, state);
            case QTEX_STATE_FINISHED:
                // Can still be 0 when the file ended at a level smaller than a block.
                if (!decoder->levels)
                    decoder->levels = decoder->level;
                return IMG_DECODE_DONE;
            case QTEX_STATE_ERROR:
                return IMG_DECODE_FAILED;
            default:
                if (!ImgQtexStep(decoder, state))
                    return IMG_DECODE_NEED_INPUT;
                break;
        }
    }
}
