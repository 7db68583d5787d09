// Encoder of the dictionary codec: a parse with one position of lookahead
// over the match finders, symbols gathered in blocks, each block written with
// its own Huffman codes. Method 0 uses the lazy parse over the chain finder;
// the deep parse serves method 1 and stays as the reference of method 0.
#include "Services/Compress/CmpDict.h"

#include "Core/Common/CoreTypes.h"
#include "Services/Compress/CmpDictHash.h"
#include "Services/Compress/CmpHuff.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr unsigned DICT_MAX_BLOCK_SYMBOLS = 65536;
// At every multiple of CMP_DICT_BLOCK_UNIT symbols a block ends when
// 2 x matches - matches at the previous multiple reaches this.
constexpr unsigned DICT_MATCH_RULE = 5120;
// An old-data match this close to the previous one moves the cursor onto it.
constexpr int64_t DICT_NEAR_OLD = CMP_DELTA_MIN_OLD_MATCH + CMP_DICT_MAX_LENGTH_VALUE;
// Largest position delta the position codes express.
constexpr int64_t DICT_MAX_DELTA = 0x7FFFFFFF;

// Symbol array entries: literal, window match + length value, old-data
// match + length value.
constexpr uint16_t DICT_WINDOW_SYMBOL = 0x100;
constexpr uint16_t DICT_OLD_SYMBOL = 0x200;

// Gathers the symbols of one block and writes the block when it ends.
class CDictBlockWriter {
public:
    CDictBlockWriter(CCmpBitWriter* writer, bool delta, uint32_t sourceBytes);
    ~CDictBlockWriter();
    CDictBlockWriter(const CDictBlockWriter&) = delete;
    CDictBlockWriter& operator=(const CDictBlockWriter&) = delete;

    void Literal(uint8_t byte);
    void WindowMatch(unsigned length, uint32_t distanceValue);
    // False when the position lies too far from the cursor for a position
    // code; nothing is added then.
    bool OldMatch(unsigned length, uint32_t position);
    // Writes the last block.
    void Finish() { WriteBlock(); }

private:
    void Added(bool match);
    void WriteBlock();
    void WriteSymbols(const CCmpHuffCode& literals, const CCmpHuffCode& distances,
                      const CCmpHuffCode& positions);
    void WriteValue(const CCmpHuffCode& code, unsigned symbol, const CCmpValueCode& value,
                    uint32_t fullValue);

    CCmpBitWriter* m_writer;
    bool m_delta;
    uint16_t* m_symbols;
    uint16_t* m_distances;
    int32_t* m_deltas;
    unsigned m_count = 0;
    unsigned m_distanceCount = 0;
    unsigned m_deltaCount = 0;
    unsigned m_matches = 0;
    unsigned m_matchesAtCheck = 0;
    uint32_t m_literalCounts[CMP_DELTA_ALPHABET] = {};
    uint32_t m_distanceCounts[CMP_DICT_DISTANCE_CODES] = {};
    uint32_t m_positionCounts[CMP_DICT_POSITION_CODES] = {};
    int64_t m_cursor = 0;   // the decoder's position in the old data
    int64_t m_lastOld = 0;  // the last old-data match position
};

void* DictAllocArray(unsigned entries, unsigned entryBytes) {
    return MEM_ALLOC(MEM_ARENA_DEFAULT, std::max(entries, 1u) * entryBytes, MEM_CATEGORY_ARCHIVE);
}

CDictBlockWriter::CDictBlockWriter(CCmpBitWriter* writer, bool delta, uint32_t sourceBytes)
    : m_writer(writer), m_delta(delta) {
    const unsigned capacity = std::min(sourceBytes, uint32_t(DICT_MAX_BLOCK_SYMBOLS));
    m_symbols = static_cast<uint16_t*>(DictAllocArray(capacity, sizeof(uint16_t)));
    m_distances = static_cast<uint16_t*>(DictAllocArray(capacity, sizeof(uint16_t)));
    m_deltas = static_cast<int32_t*>(DictAllocArray(delta ? capacity : 0, sizeof(int32_t)));
}

CDictBlockWriter::~CDictBlockWriter() {
    MemFree(m_symbols);
    MemFree(m_distances);
    MemFree(m_deltas);
}

void CDictBlockWriter::Literal(uint8_t byte) {
    m_symbols[m_count] = byte;
    ++m_literalCounts[byte];
    ++m_cursor;
    Added(false);
}

void CDictBlockWriter::WindowMatch(unsigned length, uint32_t distanceValue) {
    const unsigned value = length - CMP_DICT_MIN_MATCH;
    m_symbols[m_count] = uint16_t(DICT_WINDOW_SYMBOL + value);
    ++m_literalCounts[CMP_DICT_LITERALS + s_cmpLengthCodeOf[value]];
    m_distances[m_distanceCount++] = uint16_t(distanceValue);
    ++m_distanceCounts[CmpDictValueClass(distanceValue)];
    m_cursor += length;
    Added(true);
}

bool CDictBlockWriter::OldMatch(unsigned length, uint32_t position) {
    const int64_t delta = int64_t(position) - m_cursor;
    if (delta > DICT_MAX_DELTA || delta < -DICT_MAX_DELTA)
        return false;
    const unsigned value = length - CMP_DELTA_MIN_OLD_MATCH;
    m_symbols[m_count] = uint16_t(DICT_OLD_SYMBOL + value);
    ++m_literalCounts[CMP_DICT_ALPHABET + s_cmpLengthCodeOf[value]];
    m_deltas[m_deltaCount++] = int32_t(delta);
    const uint32_t magnitude = uint32_t(delta < 0 ? -delta : delta);
    ++m_positionCounts[2 * CmpDictValueClass(magnitude) + (delta <= 0 ? 1 : 0)];
    const int64_t jump = int64_t(position) - m_lastOld;
    m_cursor = (jump <= DICT_NEAR_OLD && jump >= -DICT_NEAR_OLD ? int64_t(position) : m_cursor) +
               length;
    m_lastOld = position;
    Added(true);
    return true;
}

void CDictBlockWriter::Added(bool match) {
    ++m_count;
    m_matches += match;
    if (m_count == DICT_MAX_BLOCK_SYMBOLS) {
        WriteBlock();
    } else if (!(m_count % CMP_DICT_BLOCK_UNIT)) {
        if (2 * m_matches - m_matchesAtCheck >= DICT_MATCH_RULE)
            WriteBlock();
        else
            m_matchesAtCheck = m_matches;
    }
}

void CDictBlockWriter::WriteValue(const CCmpHuffCode& code, unsigned symbol,
                                  const CCmpValueCode& value, uint32_t fullValue) {
    CmpHuffWrite(m_writer, code, symbol);
    m_writer->Write(fullValue - value.base, value.extraBits);
}

void CDictBlockWriter::WriteSymbols(const CCmpHuffCode& literals, const CCmpHuffCode& distances,
                                    const CCmpHuffCode& positions) {
    unsigned distance = 0, delta = 0;
    for (unsigned i = 0; i < m_count; ++i) {
        const unsigned symbol = m_symbols[i];
        if (symbol < DICT_WINDOW_SYMBOL) {
            CmpHuffWrite(m_writer, literals, symbol);
            continue;
        }
        const bool old = symbol >= DICT_OLD_SYMBOL;
        const unsigned lengthValue = symbol - (old ? DICT_OLD_SYMBOL : DICT_WINDOW_SYMBOL);
        const unsigned lengthCode = s_cmpLengthCodeOf[lengthValue];
        WriteValue(literals, (old ? CMP_DICT_ALPHABET : CMP_DICT_LITERALS) + lengthCode,
                   s_cmpLengthCodes[lengthCode], lengthValue);
        if (!old) {
            const uint32_t value = m_distances[distance++];
            const unsigned valueClass = CmpDictValueClass(value);
            WriteValue(distances, valueClass, CmpDictClassCode(valueClass), value);
        } else {
            const int32_t value = m_deltas[delta++];
            const uint32_t magnitude = uint32_t(value < 0 ? -int64_t(value) : value);
            const unsigned valueClass = CmpDictValueClass(magnitude);
            WriteValue(positions, 2 * valueClass + (value <= 0 ? 1 : 0),
                       CmpDictClassCode(valueClass), magnitude);
        }
    }
}

void CDictBlockWriter::WriteBlock() {
    if (!m_count)
        return;
    CCmpHuffCode literals, distances, positions;
    CmpHuffMakeCode(&literals, m_literalCounts, m_delta ? CMP_DELTA_ALPHABET : CMP_DICT_ALPHABET);
    CmpHuffWriteTable(m_writer, literals);
    CmpHuffMakeCode(&distances, m_distanceCounts, arrsize(m_distanceCounts));
    CmpHuffWriteTable(m_writer, distances);
    if (m_delta) {
        CmpHuffMakeCode(&positions, m_positionCounts, CMP_DICT_POSITION_CODES);
        CmpHuffWriteTable(m_writer, positions);
    }
    const unsigned totalCode = (m_count + CMP_DICT_BLOCK_UNIT - 1) / CMP_DICT_BLOCK_UNIT - 1;
    ASSERT(totalCode < 0x10);
    m_writer->Write(totalCode & 0xF, 4);
    WriteSymbols(literals, distances, positions);

    m_count = m_distanceCount = m_deltaCount = m_matches = m_matchesAtCheck = 0;
    memset(m_literalCounts, 0, sizeof(m_literalCounts));
    memset(m_distanceCounts, 0, sizeof(m_distanceCounts));
    memset(m_positionCounts, 0, sizeof(m_positionCounts));
}

// The match the parse may take at one position; length 0 for none.
struct CDictChoice {
    unsigned length;
    uint32_t where;
    bool old;
};

struct CDictParse {
    const uint8_t* data;
    uint32_t bytes;
    TDictHashTableBase<3>* window;
    TDictHashTableBase<6>* oldTable;  // method 1 only
    const uint8_t* old;
    uint32_t oldBytes;
};

// The longer of the window and the old-data match; the old one only when
// strictly longer.
CDictChoice DictBestMatch(const CDictParse& parse, uint32_t pos) {
    const CDictMatch window = parse.window->FindWindow(parse.data, parse.bytes, pos);
    CDictChoice best{window.length >= CMP_DICT_MIN_MATCH ? window.length : 0, window.where, false};
    if (parse.oldTable) {
        const CDictMatch old =
            parse.oldTable->FindOld(parse.data, parse.bytes, pos, parse.old, parse.oldBytes);
        if (old.length >= CMP_DELTA_MIN_OLD_MATCH && old.length > best.length)
            best = {old.length, old.where, true};
    }
    return best;
}

// Emits the match that starts at pos; an old-data match that cannot be coded
// goes out as its literals.
void DictEmit(const CDictParse& parse, CDictBlockWriter* block, const CDictChoice& match,
              uint32_t pos) {
    if (!match.old)
        block->WindowMatch(match.length, match.where);
    else if (!block->OldMatch(match.length, match.where))
        for (unsigned i = 0; i < match.length; ++i)
            block->Literal(parse.data[pos + i]);
}

// One position of lookahead: a match found at i waits until i + 1 has been
// searched; a longer match there turns it into a literal.
void DictRunParse(const CDictParse& parse, CDictBlockWriter* block) {
    CDictChoice pending{0, 0, false};
    uint32_t pos = 0;
    while (pos < parse.bytes) {
        const CDictChoice found = DictBestMatch(parse, pos);
        if (pending.length) {
            if (pending.length >= found.length) {
                DictEmit(parse, block, pending, pos - 1);
                parse.window->Insert(parse.data, parse.bytes, pos, pending.length - 1);
                pos += pending.length - 1;
                pending.length = 0;
                continue;
            }
            block->Literal(parse.data[pos - 1]);
            pending = found;
        } else if (found.length) {
            pending = found;
        } else {
            block->Literal(parse.data[pos]);
        }
        parse.window->Insert(parse.data, parse.bytes, pos, 1);
        ++pos;
    }
    block->Finish();
}

// Walk bounds of the lazy parse.
constexpr unsigned DICT_LAZY_CHAIN = 48;  // candidates per search
constexpr unsigned DICT_LAZY_GOOD = 8;    // a pending match this long: a quarter of them
constexpr unsigned DICT_LAZY_NICE = 128;  // a match this long ends the walk
constexpr unsigned DICT_LAZY_TAKE = 16;   // a pending match this long is taken unsearched
// A 3-byte match further back than this costs about as much as its literals.
constexpr uint32_t DICT_LAZY_FAR3 = 1024;

constexpr unsigned DICT_LAZY_HASHED = CDictChainFinder::HASH_BYTES;

// Adds the positions first to end - 1 that have the hashed bytes.
void DictLazyInsert(CDictChainFinder* finder, const uint8_t* data, uint32_t bytes, uint32_t first,
                    uint32_t end) {
    end = std::min(end, bytes >= DICT_LAZY_HASHED ? bytes - DICT_LAZY_HASHED + 1 : 0);
    for (uint32_t pos = first; pos < end; ++pos)
        finder->Insert(data, pos);
}

// Lazy matching: a match found at i waits until i + 1 has been searched for
// a longer one, unless it is long already; the walk shortens behind a good
// match.
void DictRunLazyParse(const uint8_t* data, uint32_t bytes, CDictBlockWriter* block) {
    CDictChainFinder finder(bytes);
    CDictMatch pending{0, 0};
    bool literalPending = false;
    for (uint32_t pos = 0; pos < bytes;) {
        CDictMatch found{0, 0};
        if (pos + DICT_LAZY_HASHED <= bytes) {
            const unsigned atLeast = std::max(pending.length, CMP_DICT_MIN_MATCH - 1);
            if (pending.length < DICT_LAZY_TAKE) {
                const unsigned chain =
                    pending.length >= DICT_LAZY_GOOD ? DICT_LAZY_CHAIN / 4 : DICT_LAZY_CHAIN;
                CDictMatch match = finder.Find(data, bytes, pos, atLeast, chain, DICT_LAZY_NICE);
                if (match.length <= CMP_DICT_MIN_MATCH)
                    match = finder.Find3(data, pos, DICT_LAZY_FAR3);
                if (match.length > atLeast)
                    found = match;
            }
            finder.Insert(data, pos);
        }
        if (pending.length && !found.length) {
            block->WindowMatch(pending.length, pending.where);
            const uint32_t end = pos - 1 + pending.length;
            DictLazyInsert(&finder, data, bytes, pos + 1, end);
            pos = end;
            pending.length = 0;
            literalPending = false;
            continue;
        }
        if (literalPending)
            block->Literal(data[pos - 1]);
        pending = found;
        literalPending = true;
        ++pos;
    }
    if (literalPending)
        block->Literal(data[bytes - 1]);
    block->Finish();
}

}  // namespace

void CmpDictEncode(CCmpBitWriter* writer, const uint8_t* sourceData, unsigned sourceBytes,
                   ECmpDictParse parse) {
    writer->Write(CMP_METHOD_DICT, 4);
    writer->Write(CMP_DICT_MIN_MATCH - 1, 4);
    CDictBlockWriter block(writer, false, sourceBytes);
    if (parse == CMP_DICT_PARSE_LAZY) {
        DictRunLazyParse(sourceData, sourceBytes, &block);
        return;
    }
    TDictHashTableBase<3>* window = DictCreateWindowTable(sourceBytes, false);
    DictRunParse({sourceData, sourceBytes, window, nullptr, nullptr, 0}, &block);
    delete window;
}

void CmpDictEncodeDelta(CCmpBitWriter* writer, const uint8_t* sourceData, unsigned sourceBytes,
                        const uint8_t* oldSourceData, unsigned oldSourceBytes) {
    ASSERT(oldSourceData);
    ASSERT(oldSourceBytes);
    if (!oldSourceData || !oldSourceBytes) {
        CmpDictEncode(writer, sourceData, sourceBytes);
        return;
    }
    writer->Write(CMP_METHOD_DELTA, 4);
    writer->Write(CMP_DICT_MIN_MATCH - 1, 4);
    writer->Write(CMP_DELTA_MIN_OLD_MATCH - 1, 4);
    TDictHashTableBase<3>* window = DictCreateWindowTable(sourceBytes, true);
    TDictHashTableBase<6>* old = DictCreateOldTable(oldSourceData, oldSourceBytes);
    CDictBlockWriter block(writer, true, sourceBytes);
    DictRunParse({sourceData, sourceBytes, window, old, oldSourceData, oldSourceBytes}, &block);
    delete old;
    delete window;
}
