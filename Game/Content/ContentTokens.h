#pragma once
// The content module's token tables: enumerations and flag sets of the
// documents as words. The tables come from the schema (Game/Content/Schema);
// the readers below serve the parser and the typed values.

#include "Game/Content/ContentFields.h"
#include "Services/TokenTable/TokenTable.h"

#include <cstdint>

namespace Content {

using CTokenTable = TTokenTable<char16_t>;

// Tokens of a word list count up to 79 characters; longer ones are cut.
enum : unsigned { CONTENT_TOKEN_CHARS = 80 };

// The schema's token table of that name (exact), or null when the schema
// has none yet.
const CTokenTable* ContentTokenTableFind(const char16_t* name);

// An enumeration word (ASCII case ignored): its value, else false with
// 0xFFFFFFFF.
bool ContentTokenParseEnum(const CTokenTable& table, const char16_t* text, uint32_t* value);
// Words separated by spaces and commas, their values ORed (an empty text is
// 0). An unknown word logs "Content: Unknown flag '%s'" and fails; the value
// then holds the words before it.
bool ContentTokenParseFlags(const CTokenTable& table, const char16_t* text, uint32_t* value);

}  // namespace Content
