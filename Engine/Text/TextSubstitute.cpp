// One substitution pass of the decoder and the template expansion that
// fills a string's placeholders from its segment's parameters.

#include "Engine/Text/TextDecoder.h"
#include "Engine/Text/TextWalk.h"

#include "Core/Basics/Str.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr unsigned TEXT_PLACEHOLDER_CHARS = 5;
constexpr unsigned TEXT_PLACEHOLDERS = 12;

// The parameter number of a name spelled "num1%" to "str6%" in any case, 0
// for any other: the common names without hashing.
unsigned TextPlaceholderSpelled(const char16_t* name) {
    const auto lower = [](char16_t ch) { return ch >= u'A' && ch <= u'Z' ? char16_t(ch + (u'a' - u'A')) : ch; };
    const char16_t first = lower(name[0]);
    const char16_t* const rest = first == u'n' ? u"um" : first == u's' ? u"tr" : nullptr;
    if (!rest || lower(name[1]) != rest[0] || lower(name[2]) != rest[1] || name[3] < u'1' || name[3] > u'6' ||
        name[4] != u'%')
        return 0;
    return unsigned(name[3] - u'0') + (first == u's' ? TEXT_PARAM_LITERAL1 - 1 : 0);
}

// The parameter number 1..12 that the five characters after a '%' name by
// their hash, 0 for none.
unsigned TextPlaceholderParam(const char16_t* name) {
    static const struct SHashes {
        uint32_t hash[TEXT_PLACEHOLDERS];
        SHashes() {
            const char16_t* const names[TEXT_PLACEHOLDERS] = {u"num1%", u"num2%", u"num3%", u"num4%",
                                                              u"num5%", u"num6%", u"str1%", u"str2%",
                                                              u"str3%", u"str4%", u"str5%", u"str6%"};
            for (unsigned i = 0; i < TEXT_PLACEHOLDERS; ++i)
                hash[i] = StrHashI(names[i]);
        }
    } s_hashes;
    const uint32_t hash = StrHashI(name, TEXT_PLACEHOLDER_CHARS);
    for (unsigned i = 0; i < TEXT_PLACEHOLDERS; ++i) {
        if (s_hashes.hash[i] == hash)
            return i + 1;
    }
    return 0;
}

// The characters of literal that the display text keeps: the fix-up pass
// drops each unescaped backslash, the decoder every carriage return.
unsigned TextDisplayChars(const char16_t* literal, unsigned count) {
    unsigned chars = 0;
    for (unsigned i = 0; i < count; ++i) {
        if (literal[i] == u'\\')
            ++i;  // the escaped character stays
        if (i < count && literal[i] != TEXT_CARRIAGE_RETURN)
            ++chars;
    }
    return chars;
}

// A literal (player text) that holds a '<' goes into the markup's literal
// run, so that it opens no tag: "<quote=N>" and then its N characters.
void TextAppendPlayerText(const char16_t* literal, unsigned count, TextBuffer* out) {
    if (std::find(literal, literal + count, u'<') != literal + count) {
        char16_t quote[24];
        StrPrintf(quote, unsigned(std::size(quote)), u"<quote=%u>", TextDisplayChars(literal, count));
        TextAppend(out, quote);
    }
    TextAppend(out, literal, count);
}

// The characters of a literal value up to its TERM_INTERMEDIATE; the
// position after it, null when it is malformed.
const char16_t* TextCopyLiteral(const char16_t* value, const char16_t* end, TextBuffer* out) {
    CTextRead walk(value, end);
    if (!walk.Literal())
        return nullptr;
    TextAppendPlayerText(value, unsigned(walk.Pos() - 1 - value), out);
    return walk.Pos();
}

// A nested string that holds only literal runs, run by run.
bool TextCopyRuns(const char16_t* pos, const char16_t* end, TextBuffer* out) {
    for (;;) {
        if (pos == end || *pos != CONCAT_LITERAL)
            return false;
        pos = TextCopyLiteral(pos + 1, end, out);
        if (!pos || pos == end)
            return false;
        if (*pos == TERM_INTERMEDIATE)
            return true;
    }
}

// Writes the value of the first parameter that fills placeholder number,
// which one does; the parameters end at paramsEnd.
bool TextWriteParam(const STextParamMarks& marks, unsigned number, const char16_t* paramsEnd, TextBuffer* out) {
    const char16_t* const tag = marks.tags[number];
    if (IsParamNumeric(*tag)) {
        CTextRead value(tag + 1, paramsEnd);
        uint64_t number64 = 0;
        value.Number(&number64);
        TextFormatNumber(uint32_t(number64), out);
        return true;
    }
    if (IsParamSegment(*tag))
        return TextCopyRuns(tag + 1, paramsEnd, out);
    // The walk read the literal through its TERM_INTERMEDIATE.
    TextAppendPlayerText(tag + 1, unsigned(marks.ends[number] - 1 - (tag + 1)), out);
    return true;
}

// The parameters' marks, taken by the segment's walk or, for parameters on
// their own, by one walk when a placeholder first asks.
class CTextParamIndex {
public:
    // walked: the marks are taken already.
    CTextParamIndex(const char16_t* params, const char16_t* paramsEnd, STextParamMarks* marks, bool walked)
        : m_params(params), m_paramsEnd(paramsEnd), m_marks(marks), m_walked(walked) {}

    // Writes the value of the first parameter that fills placeholder number;
    // false when the parameters are malformed.
    bool Write(unsigned number, TextBuffer* out) {
        if (!m_walked) {
            m_walked = true;
            CTextRead walk(m_params, m_paramsEnd);
            bool innermost = true;
            m_malformed = !walk.Params(0, &innermost, m_marks) || walk.Pos() != m_paramsEnd;
        }
        if (!m_marks->tags[number])
            return !m_malformed;
        return TextWriteParam(*m_marks, number, m_paramsEnd, out);
    }

private:
    const char16_t* m_params;
    const char16_t* m_paramsEnd;
    STextParamMarks* m_marks;
    bool m_walked;
    bool m_malformed = false;
};

// The text with its placeholders filled through index.
bool TextExpandIndexed(CTextParamIndex* index, const char16_t* text, TextBuffer* out) {
    const char16_t* pos = text;
    while (*pos) {
        if (*pos != u'%') {
            const char16_t* const run = pos;
            while (*pos && *pos != u'%')
                ++pos;
            TextAppend(out, run, unsigned(pos - run));
            continue;
        }
        if (pos[1] == u'%') {
            TextPush(out, u'%');
            pos += 2;
            continue;
        }
        // A name spelled out closes with its fifth character.
        const unsigned spelled = TextPlaceholderSpelled(pos + 1);
        const unsigned number = spelled ? spelled : TextPlaceholderParam(pos + 1);
        const char16_t* const close = spelled ? pos + TEXT_PLACEHOLDER_CHARS : StrChr(pos + 1, u'%');
        if (!close)
            break;
        pos = close + 1;
        if (number && !index->Write(number, out))
            return false;
    }
    return true;
}

// Copies coded words while substituting one text id's string.
class CTextSubstitution {
public:
    CTextSubstitution(const char16_t* start, const char16_t* term, uint32_t textId, const char16_t* text,
                      TextBuffer* out, TFArray<uint32_t>* ids)
        : m_pos(start), m_term(term), m_textId(textId), m_text(text), m_out(out), m_ids(ids) {}

    // A string through its end word; counts its segments that stay coded
    // and those replaced.
    bool String(unsigned depth, unsigned* coded, unsigned* replaced) {
        if (depth > TEXT_NESTING_MAX)
            return false;
        for (;;) {
            if (m_pos == m_term)
                return false;
            if (*m_pos == CONCAT_LITERAL) {
                CTextRead walk(m_pos + 1, m_term);
                if (!walk.Literal())
                    return false;
                Copy(walk.Pos());
            } else if (!Segment(depth, coded, replaced)) {
                return false;
            }
            if (m_pos == m_term)
                return false;
            const char16_t word = *m_pos;
            if (word == TERM_FINAL || word == TERM_INTERMEDIATE) {
                Copy(m_pos + 1);
                return word == (depth ? TERM_INTERMEDIATE : TERM_FINAL);
            }
            if (word != CONCAT_CODED && word != CONCAT_LITERAL)
                return false;
        }
    }

private:
    // A segment of the text id whose parameters hold no coded segment is
    // replaced; any other is copied with its parameters' strings substituted.
    bool Segment(unsigned depth, unsigned* coded, unsigned* replaced) {
        const bool concat = *m_pos == CONCAT_CODED;
        CTextRead head(m_pos + concat, m_term);
        STextSegment segment;
        if (!head.SegmentHead(&segment))
            return false;
        if (segment.textId == m_textId) {
            CTextRead walk(m_pos + concat, m_term);
            STextParamMarks marks;
            if (!walk.Segment(depth, &segment, &marks))
                return false;
            if (segment.innermost)
                return Replace(segment, &marks, replaced);
        }
        Copy(segment.params);
        unsigned nestedCoded = 0;
        unsigned nestedReplaced = 0;
        while (m_pos != m_term && IsParam(*m_pos)) {
            if (IsParamSegment(*m_pos)) {
                Copy(m_pos + 1);
                if (!String(depth + 1, &nestedCoded, &nestedReplaced))
                    return false;
                continue;
            }
            CTextRead param(m_pos, m_term);
            bool nested = false;
            if (!param.Param(depth, &nested))
                return false;
            Copy(param.Pos());
        }
        // The next element or the end: a word of 0 to 3.
        if (m_pos == m_term || *m_pos > CONCAT_LITERAL)
            return false;
        if (nestedReplaced && !nestedCoded)
            m_ids->Push(segment.textId);  // it has just become innermost
        ++*coded;
        return true;
    }

    // The segment as a literal run of the text expanded with its parameters.
    bool Replace(const STextSegment& segment, STextParamMarks* marks, unsigned* replaced) {
        TextPush(m_out, char16_t(CONCAT_LITERAL));
        CTextParamIndex index(segment.params, segment.end, marks, true);
        if (!TextExpandIndexed(&index, m_text, m_out))
            return false;
        TextPush(m_out, char16_t(TERM_INTERMEDIATE));
        m_pos = segment.end;
        ++*replaced;
        return true;
    }

    // The words up to to, as they are.
    void Copy(const char16_t* to) {
        TextAppend(m_out, m_pos, unsigned(to - m_pos));
        m_pos = to;
    }

    const char16_t* m_pos;
    const char16_t* m_term;
    uint32_t m_textId;
    const char16_t* m_text;
    TextBuffer* m_out;
    TFArray<uint32_t>* m_ids;
};

}  // namespace

// Written from the last digit back: a separator before every group of
// three that has digits in front of it.
void TextFormatNumber(uint32_t number, TextBuffer* out) {
    static constexpr char16_t s_separator[] = u"[sep]";
    static constexpr char16_t s_single[] = u"[sing]";
    static constexpr char16_t s_plural[] = u"[plur]";
    constexpr unsigned separatorChars = std::size(s_separator) - 1;
    constexpr unsigned agreementChars = std::size(s_single) - 1;
    static_assert(std::size(s_plural) == std::size(s_single));
    // Ten digits, three separators and the agreement tag at most.
    char16_t text[10 + 3 * separatorChars + agreementChars];
    char16_t* write = text + std::size(text) - agreementChars;
    std::copy_n(number == 1 ? s_single : s_plural, agreementChars, write);
    uint32_t rest = number;
    for (unsigned digits = 0;; ++digits) {
        if (digits && digits % 3 == 0) {
            write -= separatorChars;
            std::copy_n(s_separator, separatorChars, write);
        }
        *--write = char16_t(u'0' + rest % 10);
        rest /= 10;
        if (!rest)
            break;
    }
    TextAppend(out, write, unsigned(text + std::size(text) - write));
}

bool TextExpandTemplate(const char16_t* params, const char16_t* paramsEnd, const char16_t* text, TextBuffer* out) {
    STextParamMarks marks;
    CTextParamIndex index(params, paramsEnd, &marks, false);
    return TextExpandIndexed(&index, text, out);
}

bool TextSubstitute(const char16_t* start, const char16_t* term, uint32_t textId, const char16_t* text,
                    TextBuffer* out, TFArray<uint32_t>* ids) {
    CTextSubstitution substitution(start, term, textId, text, out, ids);
    unsigned coded = 0;
    unsigned replaced = 0;
    return substitution.String(0, &coded, &replaced);
}
