/*
 * Decodes a dictionary stream in pieces, with a state machine that stops where input or output
 * space runs out. CmpDict2Decode checks its arguments, lets Dict2Run step through header, tables,
 * budget and symbols, then stores the call's output in the history ring. A state that reads bits
 * asks for them before it changes anything, so a stopped call resumes in the same state. Dict2Fast
 * decodes symbols in bulk and the single states take what it leaves; Dict2Copy reads matches from
 * before the call out of the ring.
 */
#include "Services/Compress/CmpDict2.h"

#include "Core/Common/Assert.h"
#include "Services/Compress/CmpDict.h"
#include "Services/Compress/CmpDictFast.h"

#include <algorithm>
#include <cstring>

namespace {

// The order matters: ++state must lead from L_SIZE through L_LENGTHS, D_SIZE and D_LENGTHS to
// BUDGET.
enum : unsigned {
    DICT2_HEADER,          // method and minimum match
    DICT2_L_SIZE,          // alphabet size of L
    DICT2_L_LENGTHS,       // run bytes of L
    DICT2_D_SIZE,
    DICT2_D_LENGTHS,
    DICT2_BUDGET,          // block budget
    DICT2_SYMBOL,          // one L symbol
    DICT2_LENGTH_EXTRA,
    DICT2_DISTANCE,        // one D symbol
    DICT2_DISTANCE_EXTRA,
    DICT2_COPY,
    DICT2_LITERAL,
    DICT2_DONE,
    DICT2_ERROR,
};

bool Dict2Fail(CCmpDict2State* state) {
    state->state = DICT2_ERROR;
    return false;
}

// Makes bitCount bits available; false when the call has to stop and wait
// for more input.
bool Dict2Need(CCmpDict2State* state, unsigned bitCount, bool final) {
    return state->Fill(bitCount) || final;
}

// Reads the run bytes of one table, one per step, then builds it.
bool Dict2TableStep(CCmpDict2State* state, CCmpHuffTable* table) {
    // Tested before any read: after the last run byte the next bits belong to the following field.
    if (CmpHuffDone(&state->builder)) {
        if (!CmpHuffBuild(&state->builder, table))
            return Dict2Fail(state);
        ++state->state;
        return true;
    }
    unsigned runByte;
    if (!CmpHuffDecode(CmpHuffRunTable(), state, &runByte) ||
        !CmpHuffAddRun(&state->builder, runByte))
        return Dict2Fail(state);
    return true;
}

// Copies as much of the match as the output space allows. Bytes from before
// this call come from the history ring, at most up to where this call's
// output begins or to the ring's end per step.
void Dict2Copy(CCmpDict2State* state, const uint8_t* callStart) {
    // The source is worked out anew each round, as a piece may end at callStart, at the ring's end
    // or at the end of the space.
    while (state->symbol && state->outputBytes) {
        const unsigned producedInCall = unsigned(state->output - callStart);
        unsigned count = std::min(state->symbol, state->outputBytes);
        if (state->distance <= producedInCall) {
            CmpDictCopyMatch(state->output, state->distance, count);
        } else {
            const unsigned missing = state->distance - producedInCall;
            // Adding the ring size keeps the unsigned difference from wrapping. With historyPos 2,
            // distance 10 and 4 bytes produced, missing is 6 and ringPos 32764: 4 bytes come from
            // the ring's end, 2 from its start and the rest from this call's output.
            const unsigned ringPos =
                (state->historyPos + CMP_DICT2_HISTORY - missing) % CMP_DICT2_HISTORY;
            count = std::min({count, missing, CMP_DICT2_HISTORY - ringPos});
            memcpy(state->output, state->history + ringPos, count);
        }
        state->output += count;
        state->outputBytes -= count;
        state->totalBytes += count;
        state->symbol -= count;
    }
    if (!state->symbol)
        state->state = DICT2_SYMBOL;
}

// Keeps the last bytes of a call's output for the matches of later calls.
void Dict2Remember(CCmpDict2State* state, const uint8_t* bytes, unsigned count) {
    // No distance exceeds 32768, so of 40000 bytes the first 7232 can be dropped.
    if (count > CMP_DICT2_HISTORY) {
        bytes += count - CMP_DICT2_HISTORY;
        count = CMP_DICT2_HISTORY;
    }
    while (count) {
        const unsigned part = std::min(count, CMP_DICT2_HISTORY - state->historyPos);
        memcpy(state->history + state->historyPos, bytes, part);
        state->historyPos = (state->historyPos + part) % CMP_DICT2_HISTORY;
        state->historyFill = std::min(state->historyFill + part, unsigned(CMP_DICT2_HISTORY));
        bytes += part;
        count -= part;
    }
}

// Reads a value code's extra bits.
bool Dict2Value(CCmpDict2State* state, const CCmpValueCode& code, uint32_t* value) {
    // The bases are 0 where the extra bits go, so OR adds them: length code 9 has base 10, and an
    // extra bit of 1 gives 11.
    uint32_t extra;
    if (!state->Take(code.extraBits, &extra))
        return false;
    *value = code.base | extra;
    return true;
}

// Runs the fast loop while it has room; a match into the history goes on in
// the copy state. False for corruption.
bool Dict2Fast(CCmpDict2State* state, const uint8_t* callStart) {
    const unsigned room =
        std::min(state->outputBytes, state->totalUncompressedSize - state->totalBytes);
    CCmpDictFastRun run{state, callStart, state->output, state->output + room,
                        state->minMatch, state->blockSymbols, 0, 0};
    const ECmpDictFast result = CmpDictDecodeFast(&run, state->literals, state->distances);
    const unsigned produced = unsigned(run.output - state->output);
    // Updated before the result is judged, so that the far distance is compared with a total that
    // includes these bytes and output ahead of a corruption still counts.
    state->output = run.output;
    state->outputBytes -= produced;
    state->totalBytes += produced;
    state->blockSymbols = run.blockSymbols;
    if (result == CMP_DICT_FAST_CORRUPT ||
        (result == CMP_DICT_FAST_FAR && run.farDistance > state->totalBytes))
        return Dict2Fail(state);
    if (result == CMP_DICT_FAST_FAR) {
        state->symbol = run.farLength;
        state->distance = run.farDistance;
        state->state = DICT2_COPY;
    }
    return true;
}

// Runs the states; true when the call stops for input or output space or at
// the end.
bool Dict2Run(CCmpDict2State* state, bool final, const uint8_t* callStart) {
    for (;;) {
        uint32_t value;
        switch (state->state) {
        case DICT2_HEADER:
            if (!Dict2Need(state, 8, final))
                return true;
            if (!state->Take(8, &value))
                return Dict2Fail(state);
            // The first bits read end up on top: the method is dropped and the low 4 bits give the
            // minimum match, 2 meaning 3.
            state->minMatch = (value & 0xF) + 1;
            state->state = DICT2_L_SIZE;
            break;
        case DICT2_L_SIZE:
        case DICT2_D_SIZE:
            // Complete output ends the stream before L, but not before D, where the block is
            // already under way.
            if (state->state == DICT2_L_SIZE && state->totalBytes == state->totalUncompressedSize) {
                state->state = DICT2_DONE;
                break;
            }
            if (!Dict2Need(state, 16, final))
                return true;
            if (!state->Take(16, &value))
                return Dict2Fail(state);
            CmpHuffBegin(&state->builder, value);
            ++state->state;
            break;
        case DICT2_L_LENGTHS:
        case DICT2_D_LENGTHS:
            if (!CmpHuffDone(&state->builder) && !Dict2Need(state, CMP_MAX_ENCODED_BITS, final))
                return true;
            if (!Dict2TableStep(state, state->state == DICT2_L_LENGTHS ? &state->literals
                                                                       : &state->distances))
                return false;
            break;
        case DICT2_BUDGET:
            if (!Dict2Need(state, 4, final))
                return true;
            if (!state->Take(4, &value))
                return Dict2Fail(state);
            state->blockSymbols = (value + 1) * CMP_DICT_BLOCK_UNIT;
            state->state = DICT2_SYMBOL;
            break;
        case DICT2_SYMBOL:
            // A used-up budget goes to L_SIZE, which also ends the stream if the output is
            // complete.
            if (!state->blockSymbols) {
                state->state = DICT2_L_SIZE;
                break;
            }
            if (state->totalBytes == state->totalUncompressedSize) {
                state->state = DICT2_DONE;
                break;
            }
            if (!Dict2Fast(state, callStart))
                return false;
            // The top of the loop handles these cases. Otherwise one symbol is decoded here, so
            // each round advances even if the fast loop did nothing.
            if (state->state != DICT2_SYMBOL || !state->blockSymbols ||
                state->totalBytes == state->totalUncompressedSize)
                break;
            // The next code's length is unknown until it is decoded, so CMP_MAX_ENCODED_BITS are
            // asked for; at the end of the stream the last codes may fall short of that, and only
            // final lets them through.
            if (!Dict2Need(state, CMP_MAX_ENCODED_BITS, final))
                return true;
            if (!CmpHuffDecode(state->literals, state, &state->symbol))
                return Dict2Fail(state);
            --state->blockSymbols;
            state->state = state->symbol < CMP_DICT_LITERALS ? DICT2_LITERAL : DICT2_LENGTH_EXTRA;
            break;
        case DICT2_LENGTH_EXTRA: {
            // symbol keeps the L symbol until the extra bits are in, so a stop here loses nothing.
            const unsigned lengthCode = state->symbol - CMP_DICT_LITERALS;
            if (lengthCode >= CMP_DICT_LENGTH_CODES)
                return Dict2Fail(state);
            if (!Dict2Need(state, s_cmpLengthCodes[lengthCode].extraBits, final))
                return true;
            if (!Dict2Value(state, s_cmpLengthCodes[lengthCode], &value))
                return Dict2Fail(state);
            state->symbol = value + state->minMatch;
            state->state = DICT2_DISTANCE;
            break;
        }
        case DICT2_DISTANCE:
            if (!Dict2Need(state, CMP_MAX_ENCODED_BITS, final))
                return true;
            if (!CmpHuffDecode(state->distances, state, &state->distance))
                return Dict2Fail(state);
            state->state = DICT2_DISTANCE_EXTRA;
            break;
        case DICT2_DISTANCE_EXTRA: {
            // Code 29 has base 24576 and 13 extra bits, so the largest distance is 24576 + 8191 +
            // 1 = 32768, just what the ring holds.
            if (state->distance >= CMP_DICT_DISTANCE_CODES)
                return Dict2Fail(state);
            const CCmpValueCode code = CmpDictClassCode(state->distance);
            if (!Dict2Need(state, code.extraBits, final))
                return true;
            if (!Dict2Value(state, code, &value))
                return Dict2Fail(state);
            state->distance = value + 1;
            // The match must lie within the output so far and end by its end.
            if (state->distance > state->totalBytes ||
                state->symbol > state->totalUncompressedSize - state->totalBytes)
                return Dict2Fail(state);
            state->state = DICT2_COPY;
            break;
        }
        case DICT2_COPY:
            Dict2Copy(state, callStart);
            if (state->state == DICT2_COPY)
                return true;
            break;
        case DICT2_LITERAL:
            // The byte waits in symbol for space; DICT2_SYMBOL has made sure that output is still
            // due.
            if (!state->outputBytes)
                return true;
            *state->output++ = uint8_t(state->symbol);
            --state->outputBytes;
            ++state->totalBytes;
            state->state = DICT2_SYMBOL;
            break;
        case DICT2_DONE:
            // Input handed over after the end, even in a later call, makes the finished stream
            // corrupt.
            if (state->inputBytes)
                return Dict2Fail(state);
            return true;
        case DICT2_ERROR:
            return false;
        default:
            ASSERT_SWITCH_DEFAULT(state->state);
            return Dict2Fail(state);
        }
    }
}

}  // namespace

// The ring and the tables need no clearing: distances are checked against totalBytes, which starts
// at 0, and both tables are read before the first symbol.
void CmpDict2Reset(CCmpDict2State* state) {
    state->bitBuffer = 0;
    state->bitsHeld = 0;
    state->totalBytes = 0;
    state->state = DICT2_HEADER;
    state->minMatch = 0;
    state->blockSymbols = 0;
    state->symbol = 0;
    state->distance = 0;
    state->historyFill = 0;
    state->historyPos = 0;
}

bool CmpDict2Decode(CCmpDict2State* state, bool final) {
    if (state->inputBytes)
        ASSERT(state->input);
    if (state->outputBytes)
        ASSERT(state->output);
    ASSERT(state->totalUncompressedSize > 0);
    // Refused without touching the state, so a corrected call can still go on.
    if ((state->inputBytes && !state->input) || (state->outputBytes && !state->output) ||
        !state->totalUncompressedSize)
        return false;
    uint8_t* const callStart = state->output;
    if (!Dict2Run(state, final, callStart))
        return false;
    // The ring is updated last because Dict2Copy relies on historyPos standing for callStart
    // during the whole call.
    Dict2Remember(state, callStart, unsigned(state->output - callStart));
    return true;
}

bool CmpDict2IsDone(const CCmpDict2State* state) {
    return state->state == DICT2_DONE;
}
