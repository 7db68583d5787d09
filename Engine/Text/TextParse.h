#pragma once
// Validation of coded strings. Strings from outside (chat links, the server)
// are checked here before anything reads them: every read stays inside the
// given words, segment parameters nest at most TEXT_NESTING_MAX deep, numbers
// fit their width (text ids and numeric parameters 32 bits, keys 64), and
// text ids stay below the id limit of the loaded manifest.

#include "Core/Collections/Array.h"

#include <cstdint>

class CParser {
public:
    // The end of a valid coded string that starts with a text id and ends at
    // its first TERM_FINAL, null otherwise (no line is logged). With ids
    // given, a valid string's leaf ids are appended as by
    // TextParseCollectLeafIds, and *keyed is set as it sets it; an invalid
    // one leaves ids as they were.
    static const char16_t* CodedEnd(const char16_t* codedString, TFArray<uint32_t>* ids = nullptr,
                                    bool* keyed = nullptr);
    // The end of the coded string at begin (one past its TERM_FINAL), or null
    // when the words up to end hold no valid coded string. With report a
    // failure logs one error line (TextLogInvalid).
    static const char16_t* Validate(const char16_t* begin, const char16_t* end, bool report);
};

// Text ids at or above limit are invalid; 0, the start value, sets no bound.
// The string cache sets it from the manifest it loads.
void TextSetIdLimit(uint32_t limit);
uint32_t TextGetIdLimit();

// Logs one error line: what failed, then the words from begin up to where
// their parse stopped as "%04x" groups, key words masked as "****".
void TextLogInvalid(const char* what, const char16_t* begin, const char16_t* end);

// Walks of strings validated before; each answers false, leaving its
// outputs as far as it got, when the words are not a valid string after
// all.
// The key carried by the last segment of textId, 0 when it carries none.
bool TextParseFindKey(const char16_t* start, const char16_t* term, uint32_t textId, uint64_t* key);
// Appends the text id of every segment whose segment parameters hold no
// coded segment, in order of appearance; *keyed, when given, tells whether
// any segment carries a key other than 0.
bool TextParseCollectLeafIds(const char16_t* start, const char16_t* term, TFArray<uint32_t>* ids,
                             bool* keyed = nullptr);
