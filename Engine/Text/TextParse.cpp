/*
 * Reads coded strings by recursive descent, with two readers of one grammar. CTextScan takes
 * unchecked words: it tests bounds, number widths, nesting depth and the id limit, and serves
 * CParser::Validate, CParser::CodedEnd and TextLogInvalid. CTextWalk takes words accepted before,
 * does not test numbers for width, and hands each finished segment to OnSegment, where the two
 * walkers at the end gather a key or leaf ids. Both share TextAfterElement, so a change to the
 * grammar in one reader has to be made in the other.
 */
#include "Engine/Text/TextParse.h"

#include "Engine/Text/TextWalk.h"
#include "Engine/Text/TextWords.h"

#include "Core/Platform/Common/Log.h"

#include <atomic>
#include <cstdio>

namespace {

// A CTextScan reads it once, when built, so a limit stored meanwhile by another thread counts from
// the next scan on.
std::atomic<uint32_t> s_idLimit{0};

constexpr unsigned TEXT_LOG_WORDS_MAX = 64;
// Holds the leading text (cut at 32 characters), its colon, five characters a word, " ..." and the
// ending zero: 33 + 64 * 5 + 4 + 1 = 358 of 368 bytes.
constexpr unsigned TEXT_LOG_LINE_MAX = 40 + TEXT_LOG_WORDS_MAX * 5 + 8;

enum class ETextAfter { NEXT, DONE, BAD };

// The word after an element: another element follows, or the string ends
// with its own end word (TERM_INTERMEDIATE for a nested string, TERM_FINAL
// at the top), or the words are no string.
ETextAfter TextAfterElement(const char16_t** pos, const char16_t* end, bool nested) {
    if (*pos == end)
        return ETextAfter::BAD;
    const char16_t word = **pos;
    if (word == TERM_FINAL || word == TERM_INTERMEDIATE) {
        ++*pos;
        // Either end word is consumed, but the one of the other level fails: in 0x0105 1 0 the 1
        // is BAD, as it closes nested strings.
        return word == (nested ? TERM_INTERMEDIATE : TERM_FINAL) ? ETextAfter::DONE : ETextAfter::BAD;
    }
    // The concat word stays unread, because the element reader needs it to tell a literal from a
    // coded segment.
    return word == CONCAT_CODED || word == CONCAT_LITERAL ? ETextAfter::NEXT : ETextAfter::BAD;
}

// One pass over a coded string; keyMask, when given, gets 1 for every word
// read as part of a key; ids, when given, get the text id of every segment
// whose segment parameters hold no coded segment, after the segments nested
// in it, and m_keyed tells whether a segment carries a key other than 0.
class CTextScan {
public:
    CTextScan(const char16_t* begin, const char16_t* end, uint8_t* keyMask, TFArray<uint32_t>* ids = nullptr)
        : m_begin(begin), m_pos(begin), m_end(end), m_keyMask(keyMask), m_ids(ids),
          m_idLimit(s_idLimit.load(std::memory_order_relaxed)) {}

    // Parses one string, its end word included; *segments counts its coded
    // segments, nested ones not.
    bool String(unsigned depth, bool nested, unsigned* segments) {
        // Each nested string recurses through Segment, so this also bounds the stack used. The top
        // string has depth 0, which leaves TEXT_NESTING_MAX levels below it.
        if (depth > TEXT_NESTING_MAX)
            return false;
        for (;;) {
            if (!Element(depth, segments))
                return false;
            // A nested string's TERM_INTERMEDIATE is never the last word: the
            // outer string's TERM_FINAL follows it.
            const ETextAfter after = TextAfterElement(&m_pos, m_end, nested);
            if (after != ETextAfter::NEXT)
                return after == ETextAfter::DONE;
        }
    }

    const char16_t* Pos() const { return m_pos; }
    bool m_keyed = false;

private:
    bool Element(unsigned depth, unsigned* segments) {
        if (m_pos == m_end)
            return false;
        if (*m_pos == CONCAT_LITERAL) {
            ++m_pos;
            return Literal();
        }
        // Optional here, so a string may begin with it: 2 0x0105 0 reads like 0x0105 0. Between
        // elements TextAfterElement has already required a concat word.
        if (*m_pos == CONCAT_CODED)
            ++m_pos;
        ++*segments;
        return Segment(depth);
    }

    bool Segment(unsigned depth) {
        uint64_t id = 0;
        if (!Number(UINT32_MAX, false, &id) || (m_idLimit && id >= m_idLimit))
            return false;
        uint64_t key = 0;
        // A key is known by WORD_BIT_MORE in its first word and so takes at least two words; a
        // small one starts with a zero digit, as in 0x8100 0x0105 for key 5. A word without the
        // bit is left for the parameter loop.
        if (m_pos != m_end && (*m_pos & WORD_BIT_MORE) && !Number(UINT64_MAX, true, &key))
            return false;
        // Sums the coded segments of all segment parameters. Nested strings made of literals alone
        // leave it 0, and the segment still counts as a leaf.
        unsigned nested = 0;
        while (m_pos != m_end && IsParam(*m_pos)) {
            const char16_t tag = *m_pos++;
            uint64_t value = 0;
            const bool ok = IsParamNumeric(tag)   ? Number(UINT32_MAX, false, &value)
                            : IsParamSegment(tag) ? String(depth + 1, true, &nested)
                                                  : Literal();
            if (!ok)
                return false;
        }
        // Pushed before the rest of the string is checked, so a scan that fails later leaves ids
        // behind; CodedEnd trims them.
        if (m_ids && !nested)
            TextPush(m_ids, uint32_t(id));
        m_keyed = m_keyed || key;
        return true;
    }

    // Characters of at least STRING_CHAR_FIRST up to TERM_INTERMEDIATE.
    bool Literal() {
        // An empty literal passes. TERM_FINAL lies below STRING_CHAR_FIRST, so a string cannot end
        // inside a literal.
        while (m_pos != m_end) {
            const char16_t word = *m_pos++;
            if (word == TERM_INTERMEDIATE)
                return true;
            if (word < STRING_CHAR_FIRST)
                return false;
        }
        return false;
    }

    // Reads digits of base WORD_VALUE_RANGE, highest first, until a word lacks WORD_BIT_MORE:
    // 0x8101 0x0102 gives 1 * WORD_VALUE_RANGE + 2. *value is written on success only.
    bool Number(uint64_t limit, bool key, uint64_t* value) {
        uint64_t result = 0;
        for (;;) {
            if (m_pos == m_end)
                return false;
            const char16_t word = *m_pos;
            // Marked before the word is judged, so a bad word in the middle of a key is masked in
            // the log too.
            if (key && m_keyMask)
                m_keyMask[m_pos - m_begin] = 1;
            if (!TextIsValueWord(word))
                return false;
            const uint64_t digit = (word & ~WORD_BIT_MORE) - WORD_VALUE_BASE;
            // Dividing keeps the test itself from overflowing. With limit 100, range 10 and digit
            // 5, (100 - 5) / 10 is 9: a result of 9 goes on to 95, while 10 would give 105 and
            // fails.
            if (result > (limit - digit) / WORD_VALUE_RANGE)
                return false;
            result = result * WORD_VALUE_RANGE + digit;
            ++m_pos;
            if (!(word & WORD_BIT_MORE))
                break;
        }
        *value = result;
        return true;
    }

    const char16_t* m_begin;
    const char16_t* m_pos;
    const char16_t* m_end;
    uint8_t* m_keyMask;
    TFArray<uint32_t>* m_ids;
    uint32_t m_idLimit;
};

}  // namespace

// The returned end may lie before the given end; a caller that allows no further words must
// compare the two. A failure is parsed again by TextLogInvalid, so this scan needs no key mask.
const char16_t* CParser::Validate(const char16_t* begin, const char16_t* end, bool report) {
    CTextScan scan(begin, end, nullptr);
    unsigned segments = 0;
    if (begin < end && scan.String(0, false, &segments))
        return scan.Pos();
    if (report)
        TextLogInvalid("Invalid coded string", begin, end);
    return nullptr;
}

const char16_t* CParser::CodedEnd(const char16_t* codedString, TFArray<uint32_t>* ids, bool* keyed) {
    // Turns away strings that Validate accepts, such as those starting with a concat word.
    if (!TextIsValueWord(codedString[0]))
        return nullptr;
    // The words must be zero-ended, as StrLen sets the bound; the + 1 takes in that zero as the
    // TERM_FINAL.
    const char16_t* const term = codedString + StrLen(codedString) + 1;
    const unsigned idCount = ids ? ids->Count() : 0;
    CTextScan scan(codedString, term, nullptr, ids);
    unsigned segments = 0;
    if (scan.String(0, false, &segments) && scan.Pos() == term) {
        if (keyed)
            *keyed = scan.m_keyed;
        return term;
    }
    // Drops what the failed scan pushed and keeps the ids the caller already had.
    if (ids)
        ids->Trim(idCount);
    return nullptr;
}

void TextSetIdLimit(uint32_t limit) {
    s_idLimit.store(limit, std::memory_order_relaxed);
}

uint32_t TextGetIdLimit() {
    return s_idLimit.load(std::memory_order_relaxed);
}

void TextLogInvalid(const char* what, const char16_t* begin, const char16_t* end) {
    const unsigned count = begin < end ? unsigned(end - begin) : 0;
    TFArray<uint8_t> keyMask;
    keyMask.SetCount(count);
    // The scan writes nothing but ones, so the mask has to start at zero.
    for (unsigned i = 0; i < count; ++i)
        keyMask[i] = 0;
    CTextScan scan(begin, end, keyMask.Ptr());
    unsigned segments = 0;
    // Run for the stop position and the mask; whether it succeeds does not matter here.
    if (count)
        scan.String(0, false, &segments);
    // The words read, and the one the parse stopped at.
    unsigned shown = unsigned(scan.Pos() - begin) + (scan.Pos() != end ? 1 : 0);
    const bool cut = shown > TEXT_LOG_WORDS_MAX;
    shown = cut ? TEXT_LOG_WORDS_MAX : shown;
    char line[TEXT_LOG_LINE_MAX];
    int used = snprintf(line, sizeof(line), "%.32s:", what);
    for (unsigned i = 0; i < shown && used > 0; ++i) {
        used += keyMask[i] ? snprintf(line + used, sizeof(line) - used, " ****")
                           : snprintf(line + used, sizeof(line) - used, " %04x", unsigned(begin[i]));
    }
    if (cut && used > 0)
        snprintf(line + used, sizeof(line) - used, " ...");
    LogMsg(LOG_SEVERITY_ERROR, "%s", line);
}

// Without a limit, a number that is too wide wraps, so widths must have been validated before. The
// end is still tested ahead of each read.
bool CTextWalk::Number(uint64_t* value) {
    uint64_t result = 0;
    for (;;) {
        if (m_pos == m_end || !TextIsValueWord(*m_pos))
            return false;
        const char16_t word = *m_pos++;
        result = result * WORD_VALUE_RANGE + ((word & ~WORD_BIT_MORE) - WORD_VALUE_BASE);
        if (!(word & WORD_BIT_MORE))
            break;
    }
    *value = result;
    return true;
}

bool CTextWalk::Literal() {
    while (m_pos != m_end) {
        const char16_t word = *m_pos++;
        if (word == TERM_INTERMEDIATE)
            return true;
        if (word < STRING_CHAR_FIRST)
            return false;
    }
    return false;
}

bool CTextWalk::String(unsigned depth, unsigned* segments) {
    if (depth > TEXT_NESTING_MAX)
        return false;
    for (;;) {
        if (m_pos == m_end)
            return false;
        if (*m_pos == CONCAT_LITERAL) {
            ++m_pos;
            if (!Literal())
                return false;
        } else {
            if (*m_pos == CONCAT_CODED)
                ++m_pos;
            STextSegment segment;
            if (!Segment(depth, &segment))
                return false;
            ++*segments;
        }
        const ETextAfter after = TextAfterElement(&m_pos, m_end, depth != 0);
        if (after != ETextAfter::NEXT)
            return after == ETextAfter::DONE;
    }
}

// Stops at the first parameter; innermost and end are left to Segment. A segment without a key
// gets 0, the same as one whose key is 0.
bool CTextWalk::SegmentHead(STextSegment* segment) {
    segment->begin = m_pos;
    uint64_t id = 0;
    if (!Number(&id))
        return false;
    segment->textId = uint32_t(id);
    segment->key = 0;
    if (m_pos != m_end && (*m_pos & WORD_BIT_MORE) && !Number(&segment->key))
        return false;
    segment->params = m_pos;
    return true;
}

// Parameters are walked before OnSegment is called, so nested segments are reported first: 0x0105
// 0x010D 0x0106 1 0 reports id 6, then id 5.
bool CTextWalk::Segment(unsigned depth, STextSegment* segment, STextParamMarks* marks) {
    if (!SegmentHead(segment))
        return false;
    // Starts true because Params can only clear it.
    segment->innermost = true;
    if (!Params(depth, &segment->innermost, marks))
        return false;
    // The next element or the end: a word of 0 to 3.
    if (m_pos == m_end || *m_pos > CONCAT_LITERAL)
        return false;
    segment->end = m_pos;
    OnSegment(*segment);
    return true;
}

bool CTextWalk::Params(unsigned depth, bool* innermost, STextParamMarks* marks) {
    while (m_pos != m_end && IsParam(*m_pos)) {
        const char16_t* const tag = m_pos;
        bool coded = false;
        if (!Param(depth, &coded))
            return false;
        *innermost = *innermost && !coded;
        if (marks) {
            const unsigned number = TextParamNumber(*tag);
            // The first parameter of a number wins and later ones are walked unmarked, so the tags
            // must be null on entry.
            if (!marks->tags[number]) {
                marks->tags[number] = tag;
                marks->ends[number] = m_pos;
            }
        }
    }
    return true;
}

bool CTextWalk::Param(unsigned depth, bool* coded) {
    if (m_pos == m_end || !IsParam(*m_pos))
        return false;
    const char16_t tag = *m_pos++;
    uint64_t value = 0;
    if (IsParamNumeric(tag))
        return Number(&value);
    if (!IsParamSegment(tag))
        return Literal();
    // As in CTextScan, a nested string counts as coded only if it has a coded segment; for other
    // parameters *coded keeps the caller's value.
    unsigned segments = 0;
    const bool ok = String(depth + 1, &segments);
    *coded = segments != 0;
    return ok;
}

namespace {

// Each match overwrites the last, even with 0. An outer segment is reported after those inside it,
// so its key replaces that of a nested segment with the same id.
class CTextFindKey final : public CTextWalk {
public:
    CTextFindKey(const char16_t* start, const char16_t* term, uint32_t textId)
        : CTextWalk(start, term), m_textId(textId) {}
    uint64_t m_key = 0;

private:
    void OnSegment(const STextSegment& segment) override {
        if (segment.textId == m_textId)
            m_key = segment.key;
    }
    uint32_t m_textId;
};

// A segment that holds a coded one adds no id, but its key still counts for m_keyed.
class CTextCollectLeafIds final : public CTextWalk {
public:
    CTextCollectLeafIds(const char16_t* start, const char16_t* term, TFArray<uint32_t>* ids)
        : CTextWalk(start, term), m_ids(ids) {}
    bool m_keyed = false;

private:
    void OnSegment(const STextSegment& segment) override {
        if (segment.innermost)
            TextPush(m_ids, segment.textId);
        m_keyed = m_keyed || segment.key;
    }
    TFArray<uint32_t>* m_ids;
};

}  // namespace

// True means the string reached its end word, which need not be at term. *key is written either
// way.
bool TextParseFindKey(const char16_t* start, const char16_t* term, uint32_t textId, uint64_t* key) {
    CTextFindKey walk(start, term, textId);
    unsigned segments = 0;
    const bool ok = walk.String(0, &segments);
    *key = walk.m_key;
    return ok;
}

// A failed walk keeps the ids appended so far, unlike CParser::CodedEnd, and the id limit is not
// applied.
bool TextParseCollectLeafIds(const char16_t* start, const char16_t* term, TFArray<uint32_t>* ids, bool* keyed) {
    CTextCollectLeafIds walk(start, term, ids);
    unsigned segments = 0;
    const bool ok = walk.String(0, &segments);
    if (keyed)
        *keyed = walk.m_keyed;
    return ok;
}
