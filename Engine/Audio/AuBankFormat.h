#pragma once
// The voice bank index file: a pack file with one chunk "BIDX" listing, per
// language row, the voice bank files; entry n of a row holds the voices
// 10n to 10n + 9 (row 0 is the base language). A voice bank file: a pack
// file of type "ABNK" whose chunk "BKCK" lists its voices, each with its
// waveform as an embedded "ASND" pack file.

#include "Services/Packfile/PackDef.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"

#include <cstdint>

namespace Audio {

inline constexpr uint32_t BANK_INDEX_FILE_TYPE = PackFourcc('B', 'I', 'D', 'X');
inline constexpr uint32_t BANK_INDEX_CHUNK = PackFourcc('B', 'I', 'D', 'X');
inline constexpr uint32_t BANK_INDEX_CHUNK_VERSION = 0;
inline constexpr int32_t BANK_VOICES_PER_FILE = 10;

inline constexpr uint32_t BANK_FILE_TYPE = PackFourcc('A', 'B', 'N', 'K');
inline constexpr uint32_t BANK_CHUNK = PackFourcc('B', 'K', 'C', 'K');
inline constexpr uint32_t BANK_CHUNK_VERSION = 2;
// AsndFileData::flags: the voice is not available.
inline constexpr uint32_t BANK_VOICE_FLAG_UNAVAILABLE = 0x1;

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

struct ReservedBankData {
    uint32_t reserved1;
    uint32_t reserved2;
    uint32_t reserved3;
    uint32_t reserved4;
};

struct AsndFileData {
    int32_t voiceId;
    uint32_t flags;  // BANK_VOICE_FLAG_*
    uint32_t reserved1;
    uint32_t reserved2;
    uint32_t reserved3;
    uint32_t reserved4;
    float length;  // seconds
    float offset;
    uint8_t reserved5;
    uint8_t reserved6;
    uint8_t reserved7;
    uint8_t reserved8;
    NPackFile::TPackArray<uint8_t> audioData;  // an "ASND" pack file image
};

struct BankFileData {
    uint32_t reserved1;
    uint32_t reserved2;
    uint32_t reserved3;
    uint32_t reserved4;
    NPackFile::TPackArray<AsndFileData> asndFile;
    NPackFile::TPackPtr<ReservedBankData> reservedData;
};

#pragma pack(pop)

static_assert(sizeof(AsndFileData) == 44);
static_assert(sizeof(BankFileData) == 28);

extern const NPackFile::PackTypeDef g_bankIndexDataDef[];
extern const NPackFile::PackTypeDef g_bankFileDataDef[];

}  // namespace Audio
