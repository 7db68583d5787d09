#pragma once
// The chunk 'Main' of the content packs (archive files 198304 .. 198311) and
// of the map-metadata pack (198302), version 0, in their stored byte-packed
// layout (docs/pack-files.md). Wide texts in the image are not aligned: they
// are copied byte-wise before use.

#include "Services/Packfile/PackDef.h"
#include "Services/Packfile/PackPtr.h"

#include <cstdint>

namespace Content {

enum : uint32_t {
    CONTENT_PACK_COUNT = 8,
    CONTENT_PACK_FILE_ID_FIRST = 198304,
    CONTENT_MAP_METADATA_FILE_ID = 198302,
    CONTENT_PACK_VERSION = 0,
};
inline constexpr uint32_t CONTENT_PACK_FOURCC = 'M' | ('a' << 8) | ('i' << 16) | ('n' << 24);

// PackContent flags (pack 0's are read).
enum : uint32_t {
    CONTENT_PACK_FLAG_ENCIPHERED    = 1u << 0,
    CONTENT_PACK_FLAG_NAMES_MANGLED = 1u << 1,
};

// A namespace name whose first unit is this is enciphered: [marker][S][c1..cn].
inline constexpr char16_t CONTENT_ENCIPHERED_NAME_MARKER = 0x1FEE;

#pragma pack(push, 1)
struct PackContentManifest {
    NPackFile::TPackArray<uint8_t> data;
};
struct PackContentNamespace {
    NPackFile::TPackPtr<char16_t> name;
    uint8_t domain;
    NPackFile::TPackArray<uint8_t> data;
};
struct PackContent {
    uint32_t flags;
    PackContentManifest manifest;
    NPackFile::TPackArray<PackContentNamespace> namespaces;
    NPackFile::TPackArray<NPackFile::TPackPtr<char16_t>> fileRefs;
};
struct PackMapMetadataMap {
    uint16_t mapId;
    uint8_t mapType;
};
struct PackMapMetadata {
    NPackFile::TPackArray<PackMapMetadataMap> maps;
};
#pragma pack(pop)

static_assert(sizeof(PackContent) == 28);
static_assert(sizeof(PackContentManifest) == 8);
static_assert(sizeof(PackContentNamespace) == 13);
static_assert(sizeof(PackMapMetadata) == 8);
static_assert(sizeof(PackMapMetadataMap) == 3);

// The type definitions under which the writer stores the chunks and the
// reader converts them: PackContent, PackContentManifest,
// PackContentNamespace, PackMapMetadata, PackMapMetadataMap.
extern const NPackFile::PackTypeDef g_packContentDef[];
extern const NPackFile::PackTypeDef g_packMapMetadataDef[];

// Domains of the manifest.
enum : uint32_t {
    CONTENT_DOMAIN_SYSTEM = 0,
    CONTENT_DOMAIN_GAME = 1,
    CONTENT_DOMAIN_COMMON = 2,
    CONTENT_DOMAIN_TEMPLATE = 3,
    CONTENT_DOMAIN_WORLD = 4,
    CONTENT_DOMAIN_CONTINENT = 5,
    CONTENT_DOMAIN_REGION = 6,
    CONTENT_DOMAIN_MAP = 7,
    CONTENT_DOMAIN_SECTION = 8,
    CONTENT_DOMAIN_NONE = 9,
};

}  // namespace Content
