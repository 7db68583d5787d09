#pragma once
// The decoder of the calling thread's text context: it asks the string
// cache for the strings of the innermost segments of a coded string,
// substitutes each delivered string with its parameters, asks for the
// segments that became innermost, and when nothing is outstanding runs the
// fix-up pass and calls the result function. A string that cannot be
// decoded completes with empty text and one error line.

#include "Engine/Text/TextCache.h"
#include "Engine/Text/TextDecode.h"
#include "Engine/Text/TextWords.h"

#include "Core/Collections/Dictionary.h"

#include <cstdint>
#include <memory>
#include <vector>

class CTextFixup;

// Dropped from display text after the fix-up pass.
inline constexpr char16_t TEXT_CARRIAGE_RETURN = 13;

// "1[sep]234[sep]567[plur]": the digits of number with separator tags
// between groups of three, then [sing] for 1 and [plur] otherwise.
void TextFormatNumber(uint32_t number, TextBuffer* out);
// The string text with its %num1% to %num6% and %str1% to %str6%
// placeholders filled from the segment parameters in [params, paramsEnd);
// "%%" gives one '%', an unclosed '%' drops the rest. A literal parameter
// that holds a '<' is written as the markup's literal run ("<quote=N>",
// N its characters in the display text), so player text opens no tag.
// False when the parameters are malformed.
bool TextExpandTemplate(const char16_t* params, const char16_t* paramsEnd, const char16_t* text, TextBuffer* out);
// One substitution pass over the coded string in [start, term) into out:
// every segment of textId whose segment parameters hold no coded segment
// becomes a literal run of text expanded with its parameters; the text ids
// of the segments that became innermost by it are appended to ids. False
// when the words are malformed.
bool TextSubstitute(const char16_t* start, const char16_t* term, uint32_t textId, const char16_t* text,
                    TextBuffer* out, TFArray<uint32_t>* ids);
// The text of a string-file entry (null: empty text), deciphered with key
// when it is not 0 (bytes holds the deciphered data); ends with 0.
const char16_t* TextGetEntryText(const TextFileEntry* entry, uint64_t key, TFArray<uint8_t>* bytes,
                                 TextBuffer* text);

class CTextDecoder;

// One decode, reused through the decoder's free list.
class CTextDecode final : public ITextDecodeWaiter {
public:
    explicit CTextDecode(CTextDecoder* decoder) : m_decoder(decoder) {}

    // checkedEnd: the end CParser::CodedEnd found for codedString, which
    // also collected the leaf ids and set keyed; null when the string is
    // still to be checked.
    void TextDecodeStart(const char16_t* codedString, const char16_t* checkedEnd, bool keyed,
                         FTextDecodeResult resultFunc, uint32_t userData, unsigned language, bool female);
    void TextDecodeDeliver(uint32_t textId, const TextFileEntry* entry) override;

private:
    friend class CTextDecoder;

    TextBuffer* Other() { return m_current == &m_bufferOne ? &m_bufferTwo : &m_bufferOne; }
    bool CheckAndCollect(const char16_t* start, const char16_t* term);
    void RequestCollected();
    void Substitute(uint32_t textId, const TextFileEntry* entry);
    bool SubstitutedValid(const TextBuffer* words) const;
    void TextDecodeFinish();
    const char16_t* FinalText();

    CTextDecoder* m_decoder;
    FTextDecodeResult m_resultFunc = nullptr;
    uint32_t m_userData = 0;
    TextBuffer m_bufferOne;
    TextBuffer m_bufferTwo;
    TextBuffer* m_current = &m_bufferOne;
    // Text ids whose strings no string file holds, given empty text.
    TFArray<uint32_t> m_emptyIds;
    // Outstanding requests, plus one while a step runs.
    unsigned m_pendingCount = 0;
    // The id limit the string was validated against.
    uint32_t m_idLimit = 0;
    unsigned m_language = 0;
    bool m_female = false;
    bool m_failed = false;
    // Whether a segment of the string carries a key: without one no
    // substitution looks for one.
    bool m_keyed = false;
    bool m_hashed = false;
    CTextDecode* m_hashLink = nullptr;
};

class CTextDecoder final : public ITextDecoder {
public:
    // keys: the context's keys by text id (TextGetStringKey), read on its
    // thread.
    CTextDecoder(CTextCache* cache, CTextFixup* fixup, TDictionary<uint32_t, uint64_t>* keys)
        : m_cache(cache), m_fixup(fixup), m_keys(keys) {}
    CTextDecoder(const CTextDecoder&) = delete;
    CTextDecoder& operator=(const CTextDecoder&) = delete;

    void Start(const char16_t* codedString, FTextDecodeResult resultFunc, uint32_t userData, unsigned language,
               bool female) override;
    void Cancel(FTextDecodeResult resultFunc, uint32_t userData) override;
    // Start for a coded string from outside, checked by the walk that also
    // collects its leaf ids; false, with nothing started, when the string is
    // not valid.
    bool StartIfValid(const char16_t* codedString, FTextDecodeResult resultFunc, uint32_t userData,
                      unsigned language, bool female);

    unsigned ActiveCount() const { return unsigned(m_records.size() - m_free.size()); }

private:
    friend class CTextDecode;

    static constexpr unsigned HASH_BUCKETS = 64;
    CTextDecode** Bucket(FTextDecodeResult resultFunc, uint32_t userData) {
        return &m_hash[(reinterpret_cast<uintptr_t>(resultFunc) ^ userData) % HASH_BUCKETS];
    }
    // A free decode record, hashed under the pair.
    CTextDecode* Begin(FTextDecodeResult resultFunc, uint32_t userData);
    void Unhash(CTextDecode* decode);
    void Release(CTextDecode* decode);
    // TextGetEntryText through the memo of entries read without a key;
    // *wordBelow tells whether the text holds a character below 10.
    const char16_t* EntryText(const TextFileEntry* entry, uint64_t key, bool* wordBelow);

    CTextCache* m_cache;
    CTextFixup* m_fixup;
    TDictionary<uint32_t, uint64_t>* m_keys;
    std::vector<std::unique_ptr<CTextDecode>> m_records;
    std::vector<CTextDecode*> m_free;
    // Active decodes that can still be cancelled, chained by m_hashLink.
    CTextDecode* m_hash[HASH_BUCKETS] = {};
    // Text ids collected during one step; empty between steps.
    TFArray<uint32_t> m_decodeIdArray;
    TFArray<uint8_t> m_cipherBytes;
    TextBuffer m_entryText;
    // Without a key an entry's text depends on its bytes alone: a slot keeps
    // the bytes of an entry it read and the text, which serves again while
    // an entry's bytes are the same. The entry's address picks a set of two
    // slots; a miss replaces the one its set filled earlier.
    struct SEntryMemo {
        TFArray<uint8_t> bytes;
        TextBuffer text;
        bool wordBelow = false;
    };
    static constexpr unsigned ENTRY_MEMO_SETS = 16;
    static constexpr unsigned ENTRY_MEMO_BYTES_MAX = 1024;
    SEntryMemo m_entryMemo[ENTRY_MEMO_SETS][2];
    uint8_t m_entryMemoNext[ENTRY_MEMO_SETS] = {};
};
