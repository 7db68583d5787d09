// The encoder writes segments into one buffer and checks the result before
// handing it out.

#include "Engine/Text/Text.h"
#include "Engine/Text/TextContext.h"
#include "Engine/Text/TextParse.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"

#include <cstdarg>

namespace {

// An empty buffer gives a literal empty string, so callers get a terminated result even when
// nothing has been written.
const char16_t* TextWords(const TextBuffer* buffer) {
    return buffer->Count() ? buffer->Ptr() : u"";
}

bool TextIsValidBuffer(const TextBuffer* buffer) {
    // Count includes the TERM_FINAL, so term lies one past it. Validation has to get exactly there
    // for the buffer to count as one whole coded string.
    const char16_t* const term = buffer->Ptr() + buffer->Count();
    return CParser::Validate(buffer->Ptr(), term, true) == term;
}

// A whole coded string from a caller; reports one error line when invalid.
bool TextIsValidString(const char16_t* codedString) {
    ASSERT(codedString);
    if (!codedString)
        return false;
    // The added 1 takes in the terminator, which puts term in the same place as in
    // TextIsValidBuffer.
    const char16_t* const term = codedString + StrLen(codedString) + 1;
    return CParser::Validate(codedString, term, true) == term;
}

// A caller's buffer that holds no valid coded string is emptied.
void TextCheckBuffer(TextBuffer* buffer) {
    // An empty buffer is a proper start for a new string, so it is not put to validation.
    if (buffer->Count() && !TextIsValidBuffer(buffer))
        buffer->Trim(0);
}

// Builds on a buffer that is empty or holds a coded string ended by TERM_FINAL. The calls have an
// order: Number, HeadOf or Words first, then Params if there are any, then Finish. Until Finish
// has run, the buffer has no terminator and its old one is a CONCAT_CODED.
class CTextEncoder {
public:
    // Opens a segment after the buffer's words: its TERM_FINAL becomes
    // CONCAT_CODED.
    explicit CTextEncoder(TextBuffer* buffer) : m_buffer(buffer), m_startCount(buffer->Count()) {
        if (!m_startCount)
            return;
        ASSERT(*m_buffer->Top() == TERM_FINAL);
        *m_buffer->Top() = CONCAT_CODED;
    }

    // Text ids and numeric parameters share this form.
    void Number(uint32_t value) { TextWriteNumber(m_buffer, value); }

    // The text id that heads codedString and the key after it.
    void HeadOf(const char16_t* codedString) {
        // The word after the id decides whether there is a key: the first word of a key has
        // WORD_BIT_MORE, a parameter tag or terminator does not. From 0105 8101 0100 0101 0107
        // this copies 0105, then 8101 0100, and stops at the tag 0101.
        const char16_t* word = CopyNumber(codedString);
        if (*word & WORD_BIT_MORE)
            CopyNumber(word);
    }

    // Reads tag and value pairs until TEXT_PARAM_END, which callers have to pass last. The tag
    // alone decides the type that va_arg reads: a string pointer for literals and segments, a
    // uint32_t for the rest. The arguments 1, 100000u, 6, 3u, 0 become 0101 8103 0AA0 0106 0103. A
    // tag outside the string ranges is written as a number too; whether it is a known one is left
    // to the validation in Finish.
    void Params(uint32_t tag, va_list args) {
        for (; tag != TEXT_PARAM_END; tag = va_arg(args, uint32_t)) {
            m_buffer->Push(char16_t(WORD_VALUE_BASE + tag));
            if (tag >= TEXT_PARAM_LITERAL1 && tag <= TEXT_PARAM_LITERAL6)
                Literal(va_arg(args, const char16_t*));
            else if (tag >= TEXT_PARAM_SEGMENT1 && tag <= TEXT_PARAM_SEGMENT6)
                Nested(va_arg(args, const char16_t*));
            else
                Number(va_arg(args, uint32_t));
        }
    }

    // The words of a coded string up to its TERM_FINAL.
    void Words(const char16_t* codedString) {
        // The terminator stays out, because Finish or Nested writes the one that fits the place.
        m_buffer->Add(codedString, StrLen(codedString));
    }

    // Ends the string; a result that is no valid coded string is taken back,
    // leaving the buffer as it was.
    const char16_t* Finish() {
        ASSERT(m_buffer->Count());
        // With nothing written, last stands as TERM_FINAL, so the next assertion reports that case
        // as well.
        const char16_t last = m_buffer->Count() ? *m_buffer->Top() : char16_t(TERM_FINAL);
        ASSERT(last != TERM_FINAL);
        ASSERT(last != CONCAT_CODED);
        ASSERT(last != CONCAT_LITERAL);
        m_buffer->Push(TERM_FINAL);
        // Checks the whole buffer, old words included. Bad literals, unknown tags and empty nested
        // strings are all caught here, not where they are written.
        if (!TextIsValidBuffer(m_buffer)) {
            // After the trim the last word is the CONCAT_CODED that the constructor put in place
            // of the old terminator, so it has to be turned back. A failed append to 0105 0 thus
            // goes from 0105 2 and more words back to 0105 2, then to 0105 0.
            m_buffer->Trim(m_startCount);
            if (m_startCount)
                *m_buffer->Top() = TERM_FINAL;
        }
        // After a failure this is the earlier string, or an empty one, so the result does not tell
        // the caller that the segment was dropped.
        return TextWords(m_buffer);
    }

private:
    // Copies one number and returns the word after it. The end is found only by a word without
    // WORD_BIT_MORE, so the source must have been validated before.
    const char16_t* CopyNumber(const char16_t* word) {
        for (;;) {
            ASSERT(TextIsValueWord(*word));
            m_buffer->Push(*word);
            if (!(*word++ & WORD_BIT_MORE))
                return word;
        }
    }

    // Brackets and backslashes get a backslash before them, so that they stay plain text: a[b
    // becomes a\[b. A null text is written as an empty literal. Other characters pass unchecked
    // until Finish.
    void Literal(const char16_t* text) {
        ASSERT(text);
        for (; text && *text; ++text) {
            if (*text == u'[' || *text == u'\\' || *text == u']')
                m_buffer->Push(u'\\');
            m_buffer->Push(*text);
        }
        m_buffer->Push(TERM_INTERMEDIATE);
    }

    // The nested string keeps its own CONCAT_CODED words; just its TERM_FINAL gives way to
    // TERM_INTERMEDIATE. Null or empty input leaves a tag without a segment, which Finish rejects.
    void Nested(const char16_t* codedString) {
        ASSERT(codedString);
        if (codedString)
            Words(codedString);
        m_buffer->Push(TERM_INTERMEDIATE);
    }

    // Belongs to the caller.
    TextBuffer* m_buffer;
    // The word count before this segment, to which Finish trims back; 0 means that there is no old
    // terminator to restore.
    unsigned m_startCount;
};

// Null when there is no text context; the append functions then return an empty string.
TextBuffer* TextPoolBuffer() {
    CTextContext* context = TextGetContext();
    return context ? context->m_pool.Get() : nullptr;
}

// A pool buffer holding a copy of existing; an invalid existing string is
// dropped, an empty one leaves the buffer empty so that the result begins
// with its first text id.
TextBuffer* TextPoolCopy(const char16_t* existing) {
    ASSERT(existing);
    TextBuffer* buffer = TextPoolBuffer();
    // The test of existing[0] comes before validation, so an empty string logs no error. The copy
    // includes the terminator, since CTextEncoder expects to find it as the last word.
    if (buffer && existing && existing[0] && TextIsValidString(existing))
        buffer->Add(existing, StrLen(existing) + 1);
    return buffer;
}

const char16_t* TextAppendSegment(TextBuffer* buffer, uint32_t textId, uint32_t firstTag, va_list args) {
    if (!buffer)
        return u"";
    CTextEncoder encoder(buffer);
    encoder.Number(textId);
    encoder.Params(firstTag, args);
    return encoder.Finish();
}

// Heads a segment with the text id and key of codedString.
const char16_t* TextAppendHeadOf(TextBuffer* buffer, const char16_t* codedString, uint32_t firstTag,
                                 va_list args) {
    // The checks come before the encoder opens a segment, so a refused string leaves the buffer's
    // words untouched.
    if (!buffer || !TextIsValidString(codedString))
        return buffer ? TextWords(buffer) : u"";
    // A string can be valid and still begin with a concatenation word, as 0002 0105 does. It has
    // no id to copy, so it gets an error line of its own.
    if (!TextIsValueWord(codedString[0])) {
        TextLogInvalid("Coded string without a text id first", codedString, codedString + StrLen(codedString) + 1);
        return TextWords(buffer);
    }
    CTextEncoder encoder(buffer);
    encoder.HeadOf(codedString);
    encoder.Params(firstTag, args);
    return encoder.Finish();
}

const char16_t* TextAppendString(TextBuffer* buffer, const char16_t* codedString) {
    ASSERT(codedString && codedString[0]);
    if (!buffer || !codedString || !codedString[0] || !TextIsValidString(codedString))
        return buffer ? TextWords(buffer) : u"";
    CTextEncoder encoder(buffer);
    encoder.Words(codedString);
    return encoder.Finish();
}

// A caller's buffer can hold anything, unlike a pool copy, so it is checked before the encoder
// relies on its last word.
const char16_t* TextCallerAppend(TextBuffer* buffer, uint32_t textId, uint32_t firstTag, va_list args) {
    ASSERT(buffer);
    if (!buffer)
        return u"";
    TextCheckBuffer(buffer);
    return TextAppendSegment(buffer, textId, firstTag, args);
}

// The body of each function that takes parameters: call runs with the
// variable arguments after firstTag as args.
#define TEXT_WITH_PARAMS(firstTag, call) \
    va_list args;                        \
    va_start(args, firstTag);            \
    const char16_t* result = call;       \
    va_end(args);                        \
    return result

}  // namespace

void TextAppendGrowing(TextBuffer* buffer, const char16_t* words, unsigned count) {
    const char16_t* const block = buffer->Ptr();
    // True when the source range overlaps the buffer's own block. Such words go to Add, because
    // SetCount below may move the block and leave words pointing at the old one.
    if (block && words < block + buffer->Capacity() && block < words + count) {
        buffer->Add(words, count);
        return;
    }
    const unsigned at = buffer->Count();
    buffer->SetCount(at + count);
    // Ptr is read again here, since SetCount may have moved the block.
    std::copy_n(words, count, buffer->Ptr() + at);
}

// Writes digits in base WORD_VALUE_RANGE, highest first, each raised by WORD_VALUE_BASE; all but
// the last carry WORD_BIT_MORE. 100000 is 3 * 0x7F00 + 0x9A0, so it becomes 8103 0AA0.
void TextWriteNumber(TextBuffer* buffer, uint32_t value) {
    if (value < WORD_VALUE_RANGE) {
        buffer->Push(char16_t(value + WORD_VALUE_BASE));
        return;
    }
    // Finds the place value of the highest digit. Dividing value, rather than multiplying further
    // to compare, keeps power within 32 bits: it stops at 0x7F00 squared at the latest.
    uint32_t power = WORD_VALUE_RANGE;
    while (value / power >= WORD_VALUE_RANGE)
        power *= WORD_VALUE_RANGE;
    for (; power >= WORD_VALUE_RANGE; power /= WORD_VALUE_RANGE)
        buffer->Push(char16_t(((value / power) % WORD_VALUE_RANGE + WORD_VALUE_BASE) | WORD_BIT_MORE));
    buffer->Push(char16_t(value % WORD_VALUE_RANGE + WORD_VALUE_BASE));
}

bool TextValidateCoded(const char16_t* codedString) {
    ASSERT(codedString);
    return codedString && CParser::CodedEnd(codedString);
}

// An empty literal is valid, a null one is not. Brackets and backslashes need no check, because
// the encoder escapes them.
bool TextValidateLiteral(const char16_t* literalString) {
    if (!literalString)
        return false;
    for (; *literalString; ++literalString) {
        if (*literalString < STRING_CHAR_FIRST)
            return false;
    }
    return true;
}

// The result lies in a pool buffer, so the caller does not free it.
const char16_t* TextFormat(uint32_t textId, uint32_t firstTag, ...) {
    TEXT_WITH_PARAMS(firstTag, TextAppendSegment(TextPoolBuffer(), textId, firstTag, args));
}

const char16_t* TextGetCoded(uint32_t textId) {
    return TextFormat(textId, TEXT_PARAM_END);
}

const char16_t* TextFormatLiteral(const char16_t* codedString, uint32_t firstTag, ...) {
    TEXT_WITH_PARAMS(firstTag, TextAppendHeadOf(TextPoolBuffer(), codedString, firstTag, args));
}

// Works on a copy, so existing itself stays unchanged.
const char16_t* TextConcat(const char16_t* existing, uint32_t textId, uint32_t firstTag, ...) {
    TEXT_WITH_PARAMS(firstTag, TextAppendSegment(TextPoolCopy(existing), textId, firstTag, args));
}

const char16_t* TextConcatId(const char16_t* existing, uint32_t textId) {
    return TextConcat(existing, textId, TEXT_PARAM_END);
}

const char16_t* TextConcatCoded(const char16_t* existing, const char16_t* codedString) {
    return TextAppendString(TextPoolCopy(existing), codedString);
}

// Takes just the id and key of codedString; its parameters and later segments are left behind.
const char16_t* TextConcatLiteral(const char16_t* existing, const char16_t* codedString,
                                  uint32_t firstTag, ...) {
    TEXT_WITH_PARAMS(firstTag, TextAppendHeadOf(TextPoolCopy(existing), codedString, firstTag, args));
}

// The result points into buffer, so a later append that grows the buffer can leave it dangling.
const char16_t* TextBufferAppendId(TextBuffer* buffer, uint32_t textId, uint32_t firstTag, ...) {
    TEXT_WITH_PARAMS(firstTag, TextCallerAppend(buffer, textId, firstTag, args));
}

const char16_t* TextBufferAppendIdNoParams(TextBuffer* buffer, uint32_t textId) {
    return TextBufferAppendId(buffer, textId, TEXT_PARAM_END);
}

const char16_t* TextBufferAppendCoded(TextBuffer* buffer, const char16_t* codedString) {
    ASSERT(buffer);
    if (!buffer)
        return u"";
    TextCheckBuffer(buffer);
    return TextAppendString(buffer, codedString);
}

// The old words go first, so a rejected segment leaves the buffer empty instead of bringing them
// back.
const char16_t* TextBufferSetId(TextBuffer* buffer, uint32_t textId, uint32_t firstTag, ...) {
    if (buffer)
        buffer->Trim(0);
    TEXT_WITH_PARAMS(firstTag, TextCallerAppend(buffer, textId, firstTag, args));
}

const char16_t* TextBufferSetIdNoParams(TextBuffer* buffer, uint32_t textId) {
    return TextBufferSetId(buffer, textId, TEXT_PARAM_END);
}
