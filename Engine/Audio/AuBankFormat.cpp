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

}  // namespace

const PackTypeDef g_bankIndexDataDef[] = {
    {PACK_TYPE_ARRAY, "bankLanguage", s_bankLanguageDataDef, 0},
    {PACK_TYPE_TERMINATOR, "BankIndexData", nullptr, sizeof(BankIndexData)},
};

}  // namespace Audio
