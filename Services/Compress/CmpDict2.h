#pragma once
// Streaming decoder of method-0 dictionary streams: compressed bytes are
// handed over as they arrive and the output goes to a window of the caller's
// size; the decoder stops when either runs out and resumes with its state
// kept. The output equals that of CmpDecompress for the same stream.
//
// Use: set totalUncompressedSize, CmpDict2Reset, then before each
// CmpDict2Decode point input/inputBytes at the new bytes (with the 1 to 3
// bytes a stopped call left unread in front) and output/outputBytes at free
// space. The state is large (history and tables): allocate it once.

#include "Services/Compress/CmpDict.h"
#include "Services/Compress/CmpHuff.h"
#include "Services/Compress/CmpIo.h"

#include <cstdint>

enum : unsigned { CMP_DICT2_HISTORY = CMP_DICT_WINDOW };

// The input pointer and bytes left come from the bit reader.
struct CCmpDict2State : CCmpBitReader {
    uint8_t* output;      // next byte to write
    unsigned outputBytes; // space left

    unsigned totalBytes;             // produced since the reset
    unsigned totalUncompressedSize;  // expected output, above 0
    unsigned state;                  // 0-13; 12 done, 13 corrupt

    unsigned minMatch;
    unsigned blockSymbols;  // symbols left in the block
    unsigned symbol;        // the current symbol, then the match length left
    unsigned distance;      // the distance code, then the distance

    // The last output bytes of earlier calls.
    unsigned historyFill;
    unsigned historyPos;
    uint8_t history[CMP_DICT2_HISTORY];

    CCmpHuffTable literals;   // L
    CCmpHuffTable distances;  // D
    CCmpHuffBuilder builder;  // the table being read
};

// State 0, empty bit buffer, nothing produced, empty history. The expected
// size and the input and output fields are left as they are.
void CmpDict2Reset(CCmpDict2State* state);

// Runs until the input or the output space runs out or the stream ends
// (true), or the stream is found corrupt (false, for good). final: no more
// input will come; missing bits then read as 0, and a code that needs them
// is corruption. The end needs the input used up exactly.
bool CmpDict2Decode(CCmpDict2State* state, bool final);

bool CmpDict2IsDone(const CCmpDict2State* state);
