#pragma once
// The text data in the archive: the text table pack files (manifest, voices,
// variants) and the per-language string files, one entry per text id.
//
// A string file is an optional "strs" signature, then for each text id of
// the file one entry: a 6-byte header {u16 size (header included), u16 base
// character, u8 bits per character, u8 unused} and size - 6 data bytes.
// Base 0 with 16 bits per character is plain UTF-16 text; anything else is
// packed codes of that many bits; a non-zero base also marks an enciphered
// entry (RC4 under the text's key).

#include "Services/Packfile/PackDef.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"

#include <cstdint>

enum : uint32_t {
    TEXT_MANIFEST_FILE_TYPE = PackFourcc('t', 'x', 't', 'm'),
    TEXT_MANIFEST_CHUNK     = PackFourcc('t', 'x', 't', 'm'),
    TEXT_VOICES_FILE_TYPE   = PackFourcc('t', 'x', 't', 'v'),
    TEXT_VOICES_CHUNK       = PackFourcc('t', 'x', 't', 'v'),
    TEXT_VARIANTS_FILE_TYPE = PackFourcc('t', 'x', 't', 'V'),
    TEXT_VARIANTS_CHUNK     = PackFourcc('v', 'a', 'r', 'i'),
    TEXT_TABLE_VERSION      = 1,

    TEXT_FILE_SIGNATURE     = PackFourcc('s', 't', 'r', 's'),
    TEXT_ENTRY_HEADER_BYTES = 6,
    TEXT_ENTRY_BITS_MAX     = 16,
    TEXT_ENTRY_PLAIN_BITS   = 16,
    // Packed codes from this value on are characters base + code - 32; codes
    // 1 to 31 are the characters of TEXT_PACKED_CHARS, 0 ends the text.
    TEXT_PACKED_FIRST_BASE_CODE = 32,

    TEXT_MEM_CATEGORY = 136,

    // The tables' base ids: game data of the main archive, above the ids of
    // Local.dat's own files and clear of the fixed base ids just above them
    // (4097 the dependency table, 4098 the executable, 4101 the root
    // manifest). Apps/TextPack writes them in this order from its first id,
    // the string files after them.
    TEXT_FILE_ID_MANIFEST = 0x1100,
    TEXT_FILE_ID_VOICES   = 0x1101,
    TEXT_FILE_ID_VARIANTS = 0x1102,
};

// The characters of packed codes 1 to 31.
inline constexpr char16_t TEXT_PACKED_CHARS[] = u"0123456strnum()[]<>%#/:-'\",.! \n";
static_assert(sizeof(TEXT_PACKED_CHARS) / sizeof(char16_t) == 32);

#pragma pack(push, 1)
struct TextFileEntry {
    uint16_t bytes;
    uint16_t base;
    uint8_t bits;
    uint8_t unused;
    // size - 6 data bytes follow
};

struct TextPackLanguage {
    NPackFile::TPackArray<NPackFile::TPackPtr<const char16_t>> filenames;
};
struct TextPackManifest {
    uint32_t stringsPerFile;
    NPackFile::TPackArray<TextPackLanguage> languages;
};
struct TextPackVoice {
    uint32_t textId;
    uint32_t voiceId;
};
struct TextPackVoices {
    NPackFile::TPackArray<TextPackVoice> voices;
};
struct TextPackVariant {
    uint32_t textId;
    NPackFile::TPackArray<uint32_t> variantTextIds;
};
struct TextPackVariants {
    NPackFile::TPackArray<TextPackVariant> variants;
};
#pragma pack(pop)
static_assert(sizeof(TextFileEntry) == TEXT_ENTRY_HEADER_BYTES);
static_assert(sizeof(TextPackManifest) == 12 && sizeof(TextPackLanguage) == 8);
static_assert(sizeof(TextPackVoices) == 8 && sizeof(TextPackVoice) == 8);
static_assert(sizeof(TextPackVariants) == 8 && sizeof(TextPackVariant) == 12);

extern const NPackFile::PackTypeDef TextPackManifestDef[];
extern const NPackFile::PackTypeDef TextPackVoicesDef[];
extern const NPackFile::PackTypeDef TextPackVariantsDef[];

// The table chunk of a pack file of fileType at the table version, checked
// against def; null when the file is of another type or holds no such
// chunk. The chunk stays locked.
const void* TextTableLock(IPackFile* file, uint32_t fileType, uint32_t chunk, const NPackFile::PackTypeDef* def);

inline bool TextEntryIsPlain(const TextFileEntry& entry) {
    return entry.base == 0 && entry.bits == TEXT_ENTRY_PLAIN_BITS;
}

// The entry at offset of a string file of bytes bytes when it lies wholly
// inside the file, is at least a header long and has a usable width
// (packed entries need 1 to 16 bits); null otherwise.
const TextFileEntry* TextFileEntryAt(const uint8_t* file, uint32_t bytes, uint32_t offset);

// Enciphers or deciphers the data of an entry in place: RC4 under the
// 20-byte key expanded from the 8 bytes of key, least significant first.
void TextFileCipher(uint64_t key, uint8_t* data, uint32_t bytes);

// Receives the entries of a string file in order; index counts from 0.
class ITextFileEntrySink {
public:
    virtual void OnEntry(uint32_t index, const TextFileEntry* entry) = 0;

protected:
    ~ITextFileEntrySink() = default;
};

// Hands the first count entries of a string file (after the signature when
// present) to sink and answers count; at the first invalid entry it stops
// and answers that entry's index.
uint32_t TextFileRead(const uint8_t* file, uint32_t bytes, uint32_t count, ITextFileEntrySink* sink);
