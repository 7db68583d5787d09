#pragma once
// Coded text: every localized text the client shows is a coded string, words
// naming text ids with their keys and parameters (TextWords.h). The building
// functions return words in buffers of the calling thread's pool, valid until
// its next TextRecycleBuffers (the next frame on the client context thread);
// a caller that keeps a result copies it. A result that would not be a valid
// coded string is dropped with one error line: a pool result is then the
// existing string (or the empty string), a caller's buffer keeps its words.
//
// Parameters follow the first tag as variable arguments: tag, value, tag,
// value, ..., ended by tag 0. Values are uint32_t for tags 1-6, a
// NUL-terminated literal (const char16_t*) for tags 7-12 and a coded string
// (const char16_t*) for tags 13-18.

#include "Engine/Text/TextWords.h"

#include <cstdint>

// Checks for text from outside (the network, player input); they never stop
// the program. A coded string must begin with a text id.
bool TextValidateCoded(const char16_t* codedString);
bool TextValidateLiteral(const char16_t* literalString);

const char16_t* TextFormat(uint32_t textId, uint32_t firstTag, ...);
const char16_t* TextGetCoded(uint32_t textId);
// The text id that heads codedString and its key, with the given parameters.
const char16_t* TextFormatLiteral(const char16_t* codedString, uint32_t firstTag, ...);
// The existing string (may be empty), then the new segment.
const char16_t* TextConcat(const char16_t* existing, uint32_t textId, uint32_t firstTag, ...);
const char16_t* TextConcatId(const char16_t* existing, uint32_t textId);
const char16_t* TextConcatCoded(const char16_t* existing, const char16_t* codedString);
const char16_t* TextConcatLiteral(const char16_t* existing, const char16_t* codedString,
                                  uint32_t firstTag, ...);

// A caller's buffer is empty or holds one valid coded string; these return
// its words.
const char16_t* TextBufferAppendId(TextBuffer* buffer, uint32_t textId, uint32_t firstTag, ...);
const char16_t* TextBufferAppendIdNoParams(TextBuffer* buffer, uint32_t textId);
const char16_t* TextBufferAppendCoded(TextBuffer* buffer, const char16_t* codedString);
const char16_t* TextBufferSetId(TextBuffer* buffer, uint32_t textId, uint32_t firstTag, ...);
const char16_t* TextBufferSetIdNoParams(TextBuffer* buffer, uint32_t textId);

// Returns the buffers handed out since the last call; keeps at most
// TEXT_POOL_FREE_MAX free ones with their storage.
inline constexpr unsigned TEXT_POOL_FREE_MAX = 16;
void TextRecycleBuffers();
// Buffers of the calling thread's pool, handed out and kept free.
unsigned TextPoolInUse();
unsigned TextPoolFree();

// Language (0 English, 1 Korean, 2 French, 3 German) and feminine default of
// the decodes started afterwards.
enum : unsigned { LANGUAGES = 4 };
void TextSetLanguage(unsigned language);
unsigned TextGetLanguage();
void TextSetFemale(bool female);
bool TextGetFemale();

// Told the id of each string a decode found no entry for (no file of the
// language holds it, or its file has no valid entry); null for none.
using FTextMissing = void (*)(uint32_t textId);
void TextSetMissingHandler(FTextMissing handler);
void TextReportMissing(uint32_t textId);

// Loads the named text tables (manifest, voices, variants; null names are
// skipped) once per process, installs the voices tables on the calling
// thread and sets its string cache up for the languages of languageMask
// (bit n: language n). False when a named file cannot be loaded or is not
// the table it should be; nothing is installed then.
bool TextInit(const char16_t* manifestFile, const char16_t* voicesFile, const char16_t* variantsFile,
              uint32_t languageMask);
// Steps the calling thread's string cache: reads string files, drops
// strings unused for a minute and delivers finished strings.
void TextAdvance(uint32_t elapsedMs);

// Keys of enciphered strings by text id; 0 when none. Text id 0 is ignored.
uint64_t TextGetStringKey(uint32_t textId);
void TextSetStringKey(uint32_t textId, uint64_t key);
