#pragma once
// The account client's agreement side: the end-user agreement's version and
// text, read from its pack file for each call (archive file 154807 for
// territory 3, 154806 for every other), chunk 'eula' version 0. Any thread.
// docs/account-client.md.

#include "Core/Collections/Array.h"
#include "Services/Packfile/PackPtr.h"

#include <cstdint>

namespace NPackFile {
struct PackTypeDef;
}

inline constexpr uint32_t ACCT_CLI_EULA_FILE_ID = 154806;
inline constexpr uint32_t ACCT_CLI_EULA_FILE_ID_TERRITORY3 = 154807;
inline constexpr uint32_t ACCT_CLI_EULA_FOURCC = 'e' | ('u' << 8) | ('l' << 16) | ('a' << 24);
inline constexpr uint32_t ACCT_CLI_EULA_VERSION = 0;
inline constexpr uint32_t ACCT_CLI_TERRITORIES = 8;
inline constexpr uint32_t ACCT_CLI_LANGUAGES = 4;

#pragma pack(push, 1)
struct PackEulaLanguageV0 {
    uint8_t language;
    NPackFile::TPackPtr<char16_t> text;  // lines separated by a line feed
};
static_assert(sizeof(PackEulaLanguageV0) == 5);

struct PackEulaV0 {
    NPackFile::TPackArray<PackEulaLanguageV0> language;
    uint8_t version;
};
static_assert(sizeof(PackEulaV0) == 9);
#pragma pack(pop)

// The chunk's root definition, for the writers of the pack too.
extern const NPackFile::PackTypeDef g_packEulaV0Def[];

// The archive file of the territory's agreement.
uint32_t AcctCliEulaFileId(uint32_t territory);
// The agreement's version; 0 when the territory is out of range or its pack
// is missing or unreadable (one Error line).
uint8_t AcctCliGetEulaVersion(uint32_t territory);
// Appends the agreement's text in the language, or in language 0 when the
// pack has none in it, with its terminator. Appends nothing (one Error
// line) when the arguments are out of range, the pack is missing or
// unreadable, or it has neither language.
void AcctCliGetEulaText(uint32_t territory, uint32_t language, TFArray<char16_t>* text);
