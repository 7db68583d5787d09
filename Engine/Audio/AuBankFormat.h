#pragma once
// The voice bank index file: a pack file with one chunk "BIDX" listing, per
// language row, the voice bank files; entry n of a row holds the voices
// 10n to 10n + 9 (row 0 is the base language).

#include "Services/Packfile/PackDef.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"

#include <cstdint>

namespace Audio {

inline constexpr uint32_t BANK_INDEX_FILE_TYPE = PackFourcc('B', 'I', 'D', 'X');
inline constexpr uint32_t BANK_INDEX_CHUNK = PackFourcc('B', 'I', 'D', 'X');
inline constexpr uint32_t BANK_INDEX_CHUNK_VERSION = 0;
inline constexpr int32_t BANK_VOICES_PER_FILE = 10;

#pragma pack(push, 1)

struct BankFileNameData {
    NPackFile::TPackPtr<char16_t> fileName;
};

struct BankLanguageData {
    NPackFile::TPackArray<BankFileNameData> bankFileName;
};

struct BankIndexData {
    NPackFile::TPackArray<BankLanguageData> bankLanguage;
};

#pragma pack(pop)

extern const NPackFile::PackTypeDef g_bankIndexDataDef[];

}  // namespace Audio
