#pragma once
// The font file: a pack file of type 'AFNT' with one chunk 'AFNT' of
// {u32 record count, reference to the records}. Each 68-byte record names
// a font of one language set, size step and two-word key: its cell size, a
// value for the text layer and one UTF-16 range-file path (or null) per
// standard character range. Records keep this stored layout in memory.

#include "Services/Packfile/PackDef.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"

#include <cstdint>

inline constexpr uint32_t FONT_FILE_TYPE = PackFourcc('A', 'F', 'N', 'T');
inline constexpr uint32_t FONT_FILE_CHUNK = PackFourcc('A', 'F', 'N', 'T');
inline constexpr uint32_t FONT_FILE_CHUNK_VERSION = 0;
inline constexpr uint32_t FONT_RANGE_COUNT = 13;
// The base id of the content set's font file (game data: the client opens
// it by its archive file-id path).
inline constexpr uint32_t FONT_FILE_ID = 0x6000;

// Characters first <= code < terminating.
struct FontRange {
    uint32_t first;
    uint32_t terminating;
};

// The standard character ranges, in the order of a record's paths.
extern const FontRange FONT_STANDARD_RANGES[FONT_RANGE_COUNT];

#pragma pack(push, 1)
struct FontFileRecord {
    uint8_t languageSet;
    uint8_t sizeStep;
    uint32_t key[2];
    uint32_t value;
    uint8_t cellWidth;
    uint8_t cellHeight;
    NPackFile::TPackPtr<char16_t> paths[FONT_RANGE_COUNT];
};
struct FontFileData {
    NPackFile::TPackArray<FontFileRecord> records;
};
#pragma pack(pop)
static_assert(sizeof(FontFileRecord) == 68);
static_assert(sizeof(FontFileData) == 8);

extern const NPackFile::PackTypeDef FontFileDataDef[];
