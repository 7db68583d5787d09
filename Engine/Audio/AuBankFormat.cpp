/*
 * Describes the voice bank and bank index records to the pack file code, field by field. The two
 * global tables are passed to LockChunkChecked when a bank or an index is parsed, and they reach
 * the nested records through the tables above them. Entries must follow the order and types of the
 * packed structs in AuBankFormat.h, so a change to one needs the same change in the other.
 */
#include "Engine/Audio/AuBankFormat.h"

using namespace NPackFile;

namespace Audio {

namespace {

const PackTypeDef s_bankFileNameDataDef[] = {
    {PACK_TYPE_FILENAME, "fileName", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "BankFileNameData", nullptr, sizeof(BankFileNameData)},
};

const PackTypeDef s_bankLanguageDataDef[] = {
    {PACK_TYPE_ARRAY, "bankFileName", s_bankFileNameDataDef, 0},
    {PACK_TYPE_TERMINATOR, "BankLanguageData", nullptr, sizeof(BankLanguageData)},
};

const PackTypeDef s_reservedBankDataDef[] = {
    {PACK_TYPE_DWORD, "reserved1", nullptr, 0},
    {PACK_TYPE_DWORD, "reserved2", nullptr, 0},
    {PACK_TYPE_DWORD, "reserved3", nullptr, 0},
    {PACK_TYPE_DWORD, "reserved4", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ReservedBankData", nullptr, sizeof(ReservedBankData)},
};

// The fields add up to the asserted 44 bytes: six dwords (24), two floats (8), four bytes (4) and
// the array (8). The audio is described as plain bytes, so its inner pack file is examined only
// when a waveform is copied.
const PackTypeDef s_asndFileDataDef[] = {
    {PACK_TYPE_DWORD, "voiceId", nullptr, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_DWORD, "reserved1", nullptr, 0},
    {PACK_TYPE_DWORD, "reserved2", nullptr, 0},
    {PACK_TYPE_DWORD, "reserved3", nullptr, 0},
    {PACK_TYPE_DWORD, "reserved4", nullptr, 0},
    {PACK_TYPE_FLOAT, "length", nullptr, 0},
    {PACK_TYPE_FLOAT, "offset", nullptr, 0},
    {PACK_TYPE_BYTE, "reserved5", nullptr, 0},
    {PACK_TYPE_BYTE, "reserved6", nullptr, 0},
    {PACK_TYPE_BYTE, "reserved7", nullptr, 0},
    {PACK_TYPE_BYTE, "reserved8", nullptr, 0},
    {PACK_TYPE_ARRAY, "audioData", PackDefByte, 0},
    {PACK_TYPE_TERMINATOR, "AsndFileData", nullptr, sizeof(AsndFileData)},
};

}  // namespace

// Four dwords (16), the array (8) and the pointer (4) make the asserted 28 bytes.
const PackTypeDef g_bankFileDataDef[] = {
    {PACK_TYPE_DWORD, "reserved1", nullptr, 0},
    {PACK_TYPE_DWORD, "reserved2", nullptr, 0},
    {PACK_TYPE_DWORD, "reserved3", nullptr, 0},
    {PACK_TYPE_DWORD, "reserved4", nullptr, 0},
    {PACK_TYPE_ARRAY, "asndFile", s_asndFileDataDef, 0},
    {PACK_TYPE_POINTER, "reservedData", s_reservedBankDataDef, 0},
    {PACK_TYPE_TERMINATOR, "BankFileData", nullptr, sizeof(BankFileData)},
};

const PackTypeDef g_bankIndexDataDef[] = {
    {PACK_TYPE_ARRAY, "bankLanguage", s_bankLanguageDataDef, 0},
    {PACK_TYPE_TERMINATOR, "BankIndexData", nullptr, sizeof(BankIndexData)},
};

}  // namespace Audio
