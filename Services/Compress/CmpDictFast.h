#pragma once
// The fast inner loop of the method 0 decoders: whole symbols while the input
// and the output have room for the longest one, with wide match copies. The
// careful loops of CmpDict and CmpDict2 handle everything else (block
// headers, the last bytes of input and output, history copies).

#include "Services/Compress/CmpDict.h"
#include "Services/Compress/CmpHuff.h"
#include "Services/Compress/CmpIo.h"

#include <cstdint>

enum : unsigned {
    // Input the loop needs before a symbol: four words cover the longest.
    CMP_DICT_FAST_INPUT = 16,
    // Output slack a wide copy may overwrite past the end of its match.
    CMP_DICT_COPY_SLACK = 16,
    // Output room the loop needs before a symbol: the longest match (with a
    // minimum match of 16) and the slack.
    CMP_DICT_FAST_OUTPUT = CMP_DICT_MAX_LENGTH_VALUE + 16 + CMP_DICT_COPY_SLACK,
};

// Copies a match from distance bytes back (1 or more) in 8- and 16-byte
// steps; writes up to CMP_DICT_COPY_SLACK bytes past dst + length.
void CmpDictCopyWide(uint8_t* dst, unsigned distance, unsigned length);

enum ECmpDictFast : unsigned {
    CMP_DICT_FAST_STOPPED,  // input, output room or the block's symbols ran short
    CMP_DICT_FAST_FAR,      // a match reaches before start: length and distance returned
    CMP_DICT_FAST_CORRUPT,
};

struct CCmpDictFastRun {
    CCmpBitReader* bits;
    const uint8_t* start;     // earliest byte a match may copy from
    uint8_t* output;          // next byte to write
    const uint8_t* outputEnd; // the loop keeps CMP_DICT_FAST_OUTPUT bytes before it
    unsigned minMatch;
    unsigned blockSymbols;    // symbols left in the block
    unsigned farLength;       // CMP_DICT_FAST_FAR: the match taken but not copied
    unsigned farDistance;
};

// Decodes symbols of the block with the tables L and D.
ECmpDictFast CmpDictDecodeFast(CCmpDictFastRun* run, const CCmpHuffTable& literals,
                               const CCmpHuffTable& distances);
