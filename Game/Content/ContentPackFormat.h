#pragma once
// The chunk 'Main' of the content packs (archive files 198304 .. 198311) and
// of the map-metadata pack (198302), version 0, in their stored byte-packed
// layout (docs/pack-files.md). Wide texts in the image are not aligned: they
// are copied byte-wise before use.

#include "Services/Packfile/PackDef.h"
#include "Services/Packfile/PackPtr.h"

#include <cstdint>

class IPackFile;

namespace Content {

enum : uint32_t {
    CONTENT_PACK_COUNT = 8,
    CONTENT_PACK_FILE_ID_FIRST = 198304,
    CONTENT_MAP_METADATA_FILE_ID = 198302,
    CONTENT_PACK_VERSION = 0,
    CONTENT_MEM_CATEGORY = 135,  // "Content"
};
inline constexpr uint32_t CONTENT_PACK_FOURCC = 'M' | ('a' << 8) | ('i' << 16) | ('n' << 24);
// The pack files' own types (their header's file type), "cntc" and "mapc".
inline constexpr uint32_t CONTENT_PACK_FILE_TYPE = 'c' | ('n' << 8) | ('t' << 16) | ('c' << 24);
inline constexpr uint32_t CONTENT_MAP_METADATA_FILE_TYPE =
    'm' | ('a' << 8) | ('p' << 16) | ('c' << 24);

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

// Where the packs are read from: by default the archive files of their file
// ids; after ContentPackSetFolder the files "<folder>/<file id>.pack" of a
// disk folder (tests and tools; null returns to the archive). Set it before
// the first load.
void ContentPackSetFolder(const char16_t* folder);
// The path of a pack: its archive file-id path or its file in the folder.
void ContentPackGetPath(uint32_t fileId, char16_t* path, unsigned chars);

// The step at which opening a pack stopped.
enum EContentPackOpen : uint32_t {
    CONTENT_PACK_OPENED = 0,
    CONTENT_PACK_OPEN_FAILED,    // the file cannot be opened
    CONTENT_PACK_DATA_FAILED,    // its contents cannot be taken
    CONTENT_PACK_CREATE_FAILED,  // they are no pack file
    CONTENT_PACK_CHUNK_FAILED,   // no chunk 'Main' v0 whose records fit def
};
// Opens the pack of fileId and locks its chunk 'Main' at version 0, checked
// against def: *pack (one reference) and *root on success; both null on
// failure, with nothing left open.
EContentPackOpen ContentPackOpen(uint32_t fileId, const NPackFile::PackTypeDef* def,
                                 IPackFile** pack, const void** root);
// Unlocks the chunk and releases the pack (null is allowed).
void ContentPackClose(IPackFile* pack);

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
