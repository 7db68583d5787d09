#pragma once
// What the texture-file reader and writer share: format codes, the block
// halves of each format, the run-code passes, the run codes and the block
// maps.

#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgDxt.h"
#include "Engine/Gr/Img/ImgFmt.h"
#include "Engine/Gr/Img/ImgQtex.h"

#include <cstdint>

inline constexpr uint32_t QTEX_HEADER_BYTES = 12;
inline constexpr uint32_t QTEX_LEVEL_RECORD_BYTES = 8;
inline constexpr uint32_t QTEX_MAX_RUN = 18;
inline constexpr uint32_t QTEX_COLOR_HALF_INDEX_OFFSET = 4;  // index word within the colour half

// The format a code names; GR_FORMATS for an unknown code.
unsigned ImgQtexFormatFromCode(uint32_t code);
// The code of a format; 0 for a format without one.
uint32_t ImgQtexCodeFromFormat(unsigned format);

// Where the 8-byte halves of a compressed block sit.
struct QtexBlockLayout {
    uint32_t blockBytes;
    bool hasFirst;         // at byte 0
    bool hasColor;         // a DXT colour block
    uint32_t colorOffset;  // of the colour half
};
QtexBlockLayout ImgQtexGetBlockLayout(unsigned format);

// The raw sections after the bit stream: first halves, colour endpoints,
// colour index words, each of the blocks its map leaves unmarked.
enum : unsigned { QTEX_RAW_SECTIONS = 3 };
struct QtexRawSection {
    bool firstMap;    // blocks marked in map A are left out, else map B
    uint32_t offset;  // within the block
    uint32_t bytes;
};
// False when the format has no such section.
bool ImgQtexGetRawSection(unsigned section, const QtexBlockLayout& layout, QtexRawSection* raw);

// The run-code passes, in stream order.
enum : unsigned {
    QTEX_PASS_TRANSPARENT,
    QTEX_PASS_ALPHA4,
    QTEX_PASS_ALPHA8,
    QTEX_PASS_COLOR,
    QTEX_PASSES,
};

// Values a run gives its blocks.
enum : unsigned {
    QTEX_RUN_LEAVE = 0,  // left for the raw sections
    QTEX_RUN_FILL  = 1,  // transparent and colour passes: the pass's block
    QTEX_RUN_ZERO  = 1,  // alpha passes: alpha 0
    QTEX_RUN_VALUE = 2,  // alpha passes: the level's alpha
};

struct QtexPassInfo {
    uint32_t levelFlag;
    unsigned valueBits;  // width of the level's value before the runs
    bool alphaValues;    // runs carry 0, 1 0 or 1 1 instead of one bit
    bool skipsFirstMap;  // blocks marked in map A are skipped, else map B
    bool marksFirst;
    bool marksColor;
};
const QtexPassInfo& ImgQtexGetPassInfo(unsigned pass);
// Whether a level of format may carry the pass.
bool ImgQtexPassApplies(unsigned pass, unsigned format);

// Run codes: "1" is 1 block, "0 1" 18 blocks, "0 0 vvvv" 17 - v blocks.
struct QtexRunCode {
    uint8_t bits;    // code length
    uint8_t length;  // run length; 0 for none
};
// The code whose bits lead the 6 bits given (bit 5 first).
QtexRunCode ImgQtexLookupRunCode(uint32_t next6Bits);
// The bits of the code for a run of 1..18 blocks, and their count.
uint32_t ImgQtexEncodeRunCode(uint32_t length, unsigned* bitCount);

// Block maps: one bit per block, block i at bit i & 31 of word i >> 5.
inline uint32_t ImgQtexMapWords(uint32_t blockCount) {
    return (blockCount + 31) / 32;
}
inline bool ImgQtexMapTest(const uint32_t* map, uint32_t block) {
    return (map[block >> 5] >> (block & 31)) & 1;
}
inline void ImgQtexMapSet(uint32_t* map, uint32_t block) {
    map[block >> 5] |= 1u << (block & 31);
}

// Terrain levels: 256 x 256 "DXT2" or "DXT3" as four tiles of 32 x 32 blocks.
inline constexpr uint32_t QTEX_TERRAIN_SIDE = 256;
inline constexpr uint32_t QTEX_TERRAIN_BLOCKS_PER_ROW = QTEX_TERRAIN_SIDE / DXT_BLOCK_CX;
inline constexpr uint32_t TERRAIN_BORDERS = 0xC0000003;  // columns and rows 0, 1, 30, 31 of a tile
inline bool ImgQtexIsTerrainBorder(uint32_t column) {
    return (1u << (column & 31)) & TERRAIN_BORDERS;
}

// Colour blocks as stored: colour0, colour1, index word, little-endian.
void ImgQtexLoadColorBlock(DxtColorBlock* block, const uint8_t* bytes);
void ImgQtexStoreColorBlock(uint8_t* bytes, const DxtColorBlock& block);
// The block a constant-colour run writes.
DxtColorBlock ImgQtexSolidColorBlock(uint32_t color, unsigned format);
// The ARGB colour of one palette index of a colour block (alpha 0 for the
// transparent entry of three-colour mode).
uint32_t ImgQtexColorOfIndex(const DxtColorBlock& block, unsigned index);

// --- Reader ------------------------------------------------------------------

// Reader states.
enum : uint32_t {
    QTEX_STATE_SIGNATURE,
    QTEX_STATE_FORMAT,
    QTEX_STATE_WIDTH,
    QTEX_STATE_HEIGHT,
    QTEX_STATE_LEVEL_BUFFERS,
    QTEX_STATE_LEVEL_BYTES,
    QTEX_STATE_LEVEL_FLAGS,
    QTEX_STATE_MARK_TERRAIN,
    QTEX_STATE_PASS_VALUE,  // + 2 x pass: the pass's value
    QTEX_STATE_PASS_RUNS = QTEX_STATE_PASS_VALUE + 1,  // + 2 x pass: its runs
    QTEX_STATE_RAW_FIRST = QTEX_STATE_PASS_VALUE + 2 * QTEX_PASSES,
    QTEX_STATE_RAW_ENDPOINTS,
    QTEX_STATE_RAW_INDICES,
    QTEX_STATE_REBUILD_TERRAIN,
    QTEX_STATE_RLE_SETUP,
    QTEX_STATE_RLE,
    QTEX_STATE_PIXELS,
    QTEX_STATE_LEVEL_DONE,
    QTEX_STATE_FINISHED,
    QTEX_STATE_ERROR,
};
static_assert(QTEX_STATE_RAW_FIRST == 16 && QTEX_STATE_ERROR == 25);

// States of an RLE level.
enum : uint32_t {
    QTEX_RLE_COMMON_FIRST,
    QTEX_RLE_COMMON_SECOND,
    QTEX_RLE_CODES,
    QTEX_RLE_LITERAL,
    QTEX_RLE_DONE,
};

inline constexpr uint32_t QTEX_RLE_COMMON_BLOCKS = 4;
inline constexpr uint32_t QTEX_RLE_COMMON_BYTES = QTEX_RLE_COMMON_BLOCKS * DXT_HALF_BLOCK_BYTES;

// The reader's record, kept between steps.
struct ImgQtexDetail {
    uint32_t state;
    QtexLevel levelInfo;
    ImgDims levelDims;
    uint32_t blockCount;
    uint32_t mapWords;
    uint32_t* mapStorage;  // owned; both maps
    uint32_t mapStorageWords;
    uint32_t* mapA;        // first halves done
    uint32_t* mapB;        // colour halves done
    uint32_t rleState;
    uint32_t rleBlockCount[2];
    uint32_t rleBlockIndex;
    uint8_t rleCommon[2][QTEX_RLE_COMMON_BYTES];
    uint32_t rleByteCount;  // bytes still to read of a common table or a literal half
    uint32_t rleLength;     // blocks left in the current run
    uint32_t rleWordLeft;   // bytes of fieldBytes still to hand out
    uint32_t cursor;
    uint32_t color;
    uint8_t alpha;
    uint8_t fieldBytes[4];  // a partly read field or the current RLE word
};

inline ImgQtexDetail* ImgQtexGetDetail(ImgDecoder* decoder) {
    return static_cast<ImgQtexDetail*>(decoder->detail);
}

// The RLE level: answers IMG_DECODE_NEED_INPUT until the level is complete
// (state QTEX_STATE_LEVEL_DONE) or failed (QTEX_STATE_ERROR).
void ImgQtexRleSetup(ImgDecoder* decoder);
unsigned ImgQtexRleDecode(ImgDecoder* decoder);
// Ends the file with result 4.
unsigned ImgQtexFail(ImgDecoder* decoder, const char* errorText);
