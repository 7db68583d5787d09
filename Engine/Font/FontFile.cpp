// The standard ranges and the definition the font file is written with.

#include "Engine/Font/FontFile.h"

using NPackFile::PACK_TYPE_ARRAY;
using NPackFile::PACK_TYPE_BYTE;
using NPackFile::PACK_TYPE_DWORD;
using NPackFile::PACK_TYPE_FIXED_ARRAY;
using NPackFile::PACK_TYPE_TERMINATOR;
using NPackFile::PackTypeDef;

// A record's path r is paired with entry r here, so the order is part of the file format and is
// not sorted by code: 0xAC00 comes before 0x4E00. Ends are exclusive, so the first range covers
// 0x21 to 0x7E.
const FontRange FONT_STANDARD_RANGES[FONT_RANGE_COUNT] = {
    {0x0021, 0x007F}, {0x00A1, 0x00FF}, {0x0100, 0x0180}, {0x0391, 0x0460}, {0x2010, 0x266B},
    {0x3000, 0x3020}, {0x3041, 0x3100}, {0x3105, 0x312A}, {0x3131, 0x318F}, {0xAC00, 0xD7A4},
    {0x4E00, 0x9FA6}, {0xF900, 0xFA6B}, {0xFF01, 0xFFE7},
};

namespace {

// The rows follow FontFileRecord's packed layout field by field, with key[2] as two dwords:
// 1+1+4+4+4+1+1 bytes plus 13 references of 4 make 68.
const PackTypeDef FontFileRecordDef[] = {
    {PACK_TYPE_BYTE, "languageSet", nullptr, 0},
    {PACK_TYPE_BYTE, "sizeStep", nullptr, 0},
    {PACK_TYPE_DWORD, "keyFirst", nullptr, 0},
    {PACK_TYPE_DWORD, "keySecond", nullptr, 0},
    {PACK_TYPE_DWORD, "value", nullptr, 0},
    {PACK_TYPE_BYTE, "cellWidth", nullptr, 0},
    {PACK_TYPE_BYTE, "cellHeight", nullptr, 0},
    {PACK_TYPE_FIXED_ARRAY, "paths", NPackFile::PackDefFilename, FONT_RANGE_COUNT},
    {PACK_TYPE_TERMINATOR, "FontFileRecord", nullptr, sizeof(FontFileRecord)},
};

}  // namespace

const PackTypeDef FontFileDataDef[] = {
    {PACK_TYPE_ARRAY, "records", FontFileRecordDef, 0},
    {PACK_TYPE_TERMINATOR, "FontFileData", nullptr, sizeof(FontFileData)},
};
