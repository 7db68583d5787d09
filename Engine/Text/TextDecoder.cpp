/*
 * Turns coded strings into display text by repeated substitution. CTextDecoder lends out reusable
 * CTextDecode records, chained by result function and user data while they can be cancelled. A
 * record copies the string and requests its leaf ids; each delivered string is substituted from
 * the current buffer into the other, which may uncover more ids to request. When the pending count
 * reaches 0, the fix-up pass writes the final text, the result function runs and the record is
 * released. The records share the decoder's id array, so a step must empty it before another step
 * begins.
 */
#include "Engine/Text/TextDecoder.h"

#include "Engine/Text/Text.h"
#include "Engine/Text/TextFixup.h"
#include "Engine/Text/TextParse.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr unsigned TEXT_INVALID_WORDS_MAX = 64;
constexpr char16_t TEXT_LINE_FEED = 10;

// Characters that display text never holds: 0 to 9 (below 10 a coded
// string's structure words) and 11 to 31.
bool TextIsControl(char16_t ch) {
    return ch < 32 && ch != TEXT_LINE_FEED;
}

// A character below 10 would read as a coded word.
bool TextHasWordBelowChars(const char16_t* text) {
    for (; *text; ++text) {
        if (*text < STRING_CHAR_FIRST)
            return true;
    }
    return false;
}

// One error line: the words of text as "%04x" groups, at most 64.
void TextLogInvalidText(const char16_t* text, unsigned count) {
    // Room for the longest line: 15 characters of heading, 64 groups of 5 (a space and at most
    // four hex digits), 4 for " ..." and the ending 0 make 340 of the 360 bytes.
    char line[32 + TEXT_INVALID_WORDS_MAX * 5 + 8];
    int used = snprintf(line, sizeof(line), "Invalid string:");
    const unsigned shown = std::min(count, TEXT_INVALID_WORDS_MAX);
    for (unsigned i = 0; i < shown && used > 0; ++i)
        used += snprintf(line + used, sizeof(line) - used, " %04x", unsigned(text[i]));
    if (count > shown && used > 0)
        snprintf(line + used, sizeof(line) - used, " ...");
    LogMsg(LOG_SEVERITY_ERROR, "%s", line);
}

}  // namespace

void CTextDecoder::Start(const char16_t* codedString, FTextDecodeResult resultFunc, uint32_t userData,
                         unsigned language, bool female) {
    Begin(resultFunc, userData)->TextDecodeStart(codedString, nullptr, false, resultFunc, userData, language, female);
}

bool CTextDecoder::StartIfValid(const char16_t* codedString, FTextDecodeResult resultFunc, uint32_t userData,
                                unsigned language, bool female) {
    bool keyed = false;
    // The ids stay in the shared array until TextDecodeStart requests them, so no other decode may
    // start in between.
    const char16_t* const term = CParser::CodedEnd(codedString, &m_decodeIdArray, &keyed);
    if (!term)
        return false;
    Begin(resultFunc, userData)->TextDecodeStart(codedString, term, keyed, resultFunc, userData, language, female);
    return true;
}

// The decoder owns the records through m_records, and their addresses hold while that vector
// grows, so the free list and the hash chains can keep plain pointers.
CTextDecode* CTextDecoder::Begin(FTextDecodeResult resultFunc, uint32_t userData) {
    CTextDecode* decode = nullptr;
    if (m_free.empty()) {
        m_records.push_back(std::make_unique<CTextDecode>(this));
        decode = m_records.back().get();
    } else {
        decode = m_free.back();
        m_free.pop_back();
    }
    // The pair must be the one TextDecodeStart then stores in the record, because Unhash finds the
    // bucket again from the stored fields.
    CTextDecode** const bucket = Bucket(resultFunc, userData);
    decode->m_hashLink = *bucket;
    *bucket = decode;
    decode->m_hashed = true;
    return decode;
}

// Removes all pending decodes of the pair, not just the first. After a removal the link already
// names the next record, so it is not advanced.
void CTextDecoder::Cancel(FTextDecodeResult resultFunc, uint32_t userData) {
    for (CTextDecode** link = Bucket(resultFunc, userData); *link;) {
        CTextDecode* const decode = *link;
        if (decode->m_resultFunc != resultFunc || decode->m_userData != userData) {
            link = &decode->m_hashLink;
            continue;
        }
        // It finishes without calling back.
        *link = decode->m_hashLink;
        decode->m_hashed = false;
        // The record cannot be released yet, because its outstanding requests still deliver to it.
        // It counts as active until the last one arrives.
        decode->m_resultFunc = nullptr;
        decode->m_userData = 0;
    }
}

void CTextDecoder::Unhash(CTextDecode* decode) {
    // A cancelled record is already off its chain and its pair is cleared, so the search below
    // would look in the wrong bucket and run past the end.
    if (!decode->m_hashed)
        return;
    decode->m_hashed = false;
    CTextDecode** link = Bucket(decode->m_resultFunc, decode->m_userData);
    while (*link != decode)
        link = &(*link)->m_hashLink;
    *link = decode->m_hashLink;
}

void CTextDecoder::Release(CTextDecode* decode) {
    decode->m_resultFunc = nullptr;
    decode->m_userData = 0;
    m_free.push_back(decode);
}

// The returned text lies in a memo slot or in m_entryText and lasts only until a later call
// overwrites it. Entries with a key or outside the size range bypass the memo, as does a null
// entry.
const char16_t* CTextDecoder::EntryText(const TextFileEntry* entry, uint64_t key, bool* wordBelow) {
    if (!entry || key || entry->bytes < TEXT_ENTRY_HEADER_BYTES || entry->bytes > ENTRY_MEMO_BYTES_MAX) {
        const char16_t* const text = TextGetEntryText(entry, key, &m_cipherBytes, &m_entryText);
        *wordBelow = TextHasWordBelowChars(text);
        return text;
    }
    static_assert(ENTRY_MEMO_SETS == 16, "the set takes the top four bits of the address hash");
    // Shifting the 64-bit product right by 60 leaves 0 to 15, one value for each set.
    const uint64_t set = (uint64_t(reinterpret_cast<uintptr_t>(entry)) * 0x9E3779B97F4A7C15ull) >> 60;
    const unsigned bytes = entry->bytes;
    for (SEntryMemo& memo : m_entryMemo[set]) {
        // The address only picks the set; the bytes decide a match, so different data at an
        // address seen before is a miss.
        if (memo.bytes.Count() == bytes && memcmp(memo.bytes.Ptr(), entry, bytes) == 0) {
            *wordBelow = memo.wordBelow;
            return memo.text.Ptr();
        }
    }
    SEntryMemo& memo = m_entryMemo[set][m_entryMemoNext[set]];
    // Flips between 0 and 1, so the next miss in this set replaces the other slot.
    m_entryMemoNext[set] ^= 1;
    TextGetEntryText(entry, 0, &m_cipherBytes, &memo.text);
    memo.bytes.SetCount(bytes);
    memcpy(memo.bytes.Ptr(), entry, bytes);
    memo.wordBelow = TextHasWordBelowChars(memo.text.Ptr());
    *wordBelow = memo.wordBelow;
    return memo.text.Ptr();
}

void CTextDecode::TextDecodeStart(const char16_t* codedString, const char16_t* checkedEnd, bool keyed,
                                  FTextDecodeResult resultFunc, uint32_t userData, unsigned language, bool female) {
    // A record may start only when nothing is outstanding, or an old delivery would land in the
    // new decode.
    ASSERT(!m_pendingCount);
    m_resultFunc = resultFunc;
    m_userData = userData;
    m_language = language;
    m_female = female;
    m_failed = false;
    m_keyed = keyed;
    m_current = &m_bufferOne;
    m_bufferOne.Trim(0);
    // The words are copied with their ending 0, so the caller's string need not outlive the call.
    TextAppend(&m_bufferOne, codedString,
               checkedEnd ? unsigned(checkedEnd - codedString) : StrLen(codedString) + 1);
    // This extra count stands for the start itself. With one string held in the cache the count
    // goes 1, 2 on the request, 1 on delivery and 0 only in the last line here; without it, the
    // delivery would finish the decode early.
    m_pendingCount = 1;
    m_idLimit = TextGetIdLimit();
    const char16_t* const start = m_bufferOne.Ptr();
    const char16_t* const term = start + m_bufferOne.Count();
    if (!checkedEnd)
        m_failed = !CheckAndCollect(start, term);
    // After a failed check the id array is empty, so this requests nothing and the decode ends
    // below with empty text.
    RequestCollected();
    m_decoder->m_cache->Step(0);
    TextDecodeFinish();
}

// Validates the words and collects their leaf ids, with an error line when
// they fail.
bool CTextDecode::CheckAndCollect(const char16_t* start, const char16_t* term) {
    if (CParser::Validate(start, term, true) != term)
        return false;
    if (TextParseCollectLeafIds(start, term, &m_decoder->m_decodeIdArray, &m_keyed))
        return true;
    TextLogInvalid("Undecodable coded string", start, term);
    m_decoder->m_decodeIdArray.Trim(0);
    return false;
}

void CTextDecode::TextDecodeDeliver(uint32_t textId, const TextFileEntry* entry) {
    if (!entry)
        TextReportMissing(textId);
    // After a failure the remaining deliveries are only counted, so the result still comes once,
    // after the last of them.
    if (!m_failed)
        Substitute(textId, entry);
    TextDecodeFinish();
}

// Requests the collected text ids; one that no string file holds gets
// empty text at once.
void CTextDecode::RequestCollected() {
    TFArray<uint32_t>& ids = m_decoder->m_decodeIdArray;
    // Refused ids are set aside and not delivered in this loop, because a delivery can reach
    // Substitute, which fills the array being walked.
    for (uint32_t textId : ids) {
        ++m_pendingCount;
        if (!m_decoder->m_cache->Request(m_language, textId, this))
            m_emptyIds.Push(textId);
    }
    // Must be emptied before the deliveries below, which collect new ids into the same array and
    // call this method again.
    ids.Trim(0);
    while (m_emptyIds.Count())
        TextDecodeDeliver(m_emptyIds.Pop(), nullptr);
}

void CTextDecode::Substitute(uint32_t textId, const TextFileEntry* entry) {
    const char16_t* const start = m_current->Ptr();
    const char16_t* const term = start + m_current->Count();
    uint64_t key = 0;
    // With a key somewhere in the string, failing to look up this segment's key ends the decode. A
    // key of 0 falls back to the one stored for the text id, and if that is missing too, the entry
    // is read without a key.
    if (m_keyed && !TextParseFindKey(start, term, textId, &key)) {
        TextLogInvalid("Undecodable coded string", start, term);
        m_failed = true;
        return;
    }
    if (!key && m_decoder->m_keys->Count()) {
        const uint64_t* const known = m_decoder->m_keys->Find(textId);
        key = known ? *known : 0;
    }
    bool wordBelow = false;
    const char16_t* const text = m_decoder->EntryText(entry, key, &wordBelow);
    if (wordBelow) {
        TextLogInvalidText(text, StrLen(text));
        m_failed = true;
        return;
    }
    TextBuffer* const dest = Other();
    dest->Trim(0);
    TFArray<uint32_t>& ids = m_decoder->m_decodeIdArray;
    if (!TextSubstitute(start, term, textId, text, dest, &ids) || !SubstitutedValid(dest)) {
        TextLogInvalid("Undecodable coded string", start, term);
        m_failed = true;
        ids.Trim(0);
        return;
    }
    m_current = dest;
    // Comes last: it can deliver at once and run Substitute again, which overwrites the buffer
    // that start and term point into and possibly text as well.
    RequestCollected();
}

// A substitution of a valid string with text of no character below 10 is
// valid, as long as the id limit it was checked against holds; a lower
// limit can make a remaining id invalid.
bool CTextDecode::SubstitutedValid(const TextBuffer* words) const {
    const char16_t* const end = words->Ptr() + words->Count();
    // A delivery may come long after the start, so the limit can have changed meanwhile. Only then
    // are the words walked again.
    if (TextGetIdLimit() != m_idLimit)
        return CParser::Validate(words->Ptr(), end, false) == end;
    return true;
}

void CTextDecode::TextDecodeFinish() {
    ASSERT(m_pendingCount);
    // Each request and the start itself hold one count, so with two strings outstanding the first
    // delivery returns here and the second goes on.
    if (--m_pendingCount)
        return;
    const char16_t* const text = FinalText();
    // Taken off its chain before the call, so a Cancel of the same pair from inside the result
    // function does not touch this record.
    m_decoder->Unhash(this);
    if (m_resultFunc)
        m_resultFunc(m_userData, text);
    // Released only after the call: the text lies in this record's buffer, and a decode started by
    // the result function must not be given the same record.
    m_decoder->Release(this);
}

// The fix-up pass over the substituted text, without carriage returns;
// empty text when the decode failed or the result holds control
// characters. Text without a character below 32 but line feeds, the
// common case, is done after one look.
const char16_t* CTextDecode::FinalText() {
    if (m_failed)
        return u"";
    TextBuffer* const dest = Other();
    m_decoder->m_fixup->Run(dest, m_current->Ptr(), m_language, m_female);
    char16_t* const begin = dest->Ptr();
    const unsigned written = dest->Count();
    const auto control = [](char16_t ch) { return TextIsControl(ch); };
    // Carriage returns count as control characters here, so text that holds one takes the longer
    // way below.
    if (written && !begin[written - 1] && std::none_of(begin, begin + written - 1, control))
        return begin;
    // For "a\r\nb" and its ending 0, five words become four, "a\nb" and the 0.
    char16_t* const end = std::remove(begin, begin + dest->Count(), TEXT_CARRIAGE_RETURN);
    dest->Trim(unsigned(end - begin));
    if (!dest->Count() || *dest->Top()) {
        ASSERT_ALWAYS("!*dest->Top()");
        return u"";
    }
    // Leaves out the ending 0, which would itself count as a control character; a 0 further
    // forward is still caught and gives empty text.
    const unsigned count = dest->Count() - 1;
    if (std::find_if(begin, begin + count, control) != begin + count) {
        TextLogInvalidText(begin, count);
        return u"";
    }
    return begin;
}
