// The type definitions of the content packs' and the map-metadata pack's
// chunk 'Main' version 0, and the opening of the packs.

#include "Game/Content/ContentPackFormat.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"
#include "Services/File3/File.h"
#include "Services/Packfile/PackFile.h"

namespace Content {

using namespace NPackFile;

namespace {

// The entries follow the struct's fields in order, and the terminator closes the list with the
// packed byte size. A change to PackContentManifest must be made here as well.
const PackTypeDef g_packContentManifestDef[] = {
    {PACK_TYPE_ARRAY, "data", PackDefByte, 0},
    {PACK_TYPE_TERMINATOR, "PackContentManifest", nullptr, sizeof(PackContentManifest)},
};

// The packed record is 13 bytes: 4 for the name pointer, 1 for the domain and 8 for the data
// array.
const PackTypeDef g_packContentNamespaceDef[] = {
    {PACK_TYPE_WSTRING, "name", nullptr, 0},
    {PACK_TYPE_BYTE, "domain", nullptr, 0},
    {PACK_TYPE_ARRAY, "data", PackDefByte, 0},
    {PACK_TYPE_TERMINATOR, "PackContentNamespace", nullptr, sizeof(PackContentNamespace)},
};

const PackTypeDef g_packMapMetadataMapDef[] = {
    {PACK_TYPE_WORD, "mapId", nullptr, 0},
    {PACK_TYPE_BYTE, "mapType", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapMetadataMap", nullptr, sizeof(PackMapMetadataMap)},
};

enum : unsigned { CONTENT_PACK_FOLDER_CHARS = 1024 };

// Guards s_packFolder, so that a path is never built from a half-written folder.
CCritSect s_packFolderLock;
char16_t s_packFolder[CONTENT_PACK_FOLDER_CHARS];

}  // namespace

// The nested definitions stand above because this one points to them. The size is 28: 4 for the
// flags and 8 for each of the manifest and the two arrays.
const PackTypeDef g_packContentDef[] = {
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "flags", nullptr, 0},
    {PACK_TYPE_STRUCT, "manifest", g_packContentManifestDef, 0},
    {PACK_TYPE_ARRAY, "namespaces", g_packContentNamespaceDef, 0},
    {PACK_TYPE_ARRAY, "fileRefs", PackDefFileref, 0},
    {PACK_TYPE_TERMINATOR, "PackContent", nullptr, sizeof(PackContent)},
};

const PackTypeDef g_packMapMetadataDef[] = {
    {PACK_TYPE_ARRAY, "maps", g_packMapMetadataMapDef, 0},
    {PACK_TYPE_TERMINATOR, "PackMapMetadata", nullptr, sizeof(PackMapMetadata)},
};

// Null is stored as an empty text, which ContentPackGetPath takes as the choice of the archive.
void ContentPackSetFolder(const char16_t* folder) {
    CCritSectScope scope(s_packFolderLock);
    StrCopy(s_packFolder, folder ? folder : u"", CONTENT_PACK_FOLDER_CHARS);
}

void ContentPackGetPath(uint32_t fileId, char16_t* path, unsigned chars) {
    CCritSectScope scope(s_packFolderLock);
    if (!s_packFolder[0]) {
        char16_t idPath[ARCHIVE_FILE_ID_PATH_CHARS];
        MakeArchiveFileIdPath(fileId, idPath);
        StrCopy(path, idPath, chars);
        return;
    }
    StrPrintf(path, chars, u"%s/%u.pack", s_packFolder, fileId);
}

EContentPackOpen ContentPackOpen(uint32_t fileId, const PackTypeDef* def, IPackFile** pack,
                                 const void** root) {
    *pack = nullptr;
    *root = nullptr;
    // The 32 extra units cover what is added to the longest folder: a slash, up to 10 digits,
    // ".pack" and the terminator, 17 in all.
    char16_t path[CONTENT_PACK_FOLDER_CHARS + 32];
    ContentPackGetPath(fileId, path, CONTENT_PACK_FOLDER_CHARS + 32);
    unsigned error = 0;
    File::CFileHandle* handle = FileOpen(path, FILE_OPEN_READ, &error);
    if (!handle)
        return CONTENT_PACK_OPEN_FAILED;
    uint32_t bytes = 0;
    const void* data = FileGetData(handle, &bytes);
    if (!data) {
        FileReleaseData(handle, data);
        HandleRelease(handle);
        return CONTENT_PACK_DATA_FAILED;
    }
    IPackFile* file = PackFileGetType(bytes, data)
                          ? PackFileCreate(PACKFILE_CREATE_READ_ONLY, bytes, data, MEM_ARENA_DEFAULT,
                                           CONTENT_MEM_CATEGORY)
                          : nullptr;
    // The file is let go before the result is tested, so the later failure paths have only the
    // pack to release.
    FileReleaseData(handle, data);
    HandleRelease(handle);
    if (!file)
        return CONTENT_PACK_CREATE_FAILED;
    const void* chunk = file->LockChunkChecked(CONTENT_PACK_FOURCC, CONTENT_PACK_VERSION, def);
    if (!chunk) {
        // The chunk was not locked here, so the reference is dropped without an unlock.
        file->Release();
        return CONTENT_PACK_CHUNK_FAILED;
    }
    *pack = file;
    *root = chunk;
    return CONTENT_PACK_OPENED;
}

void ContentPackClose(IPackFile* pack) {
    if (!pack)
        return;
    // The unlock comes first because the release may drop the last reference, after which pack
    // must not be used.
    pack->UnlockChunk(CONTENT_PACK_FOURCC);
    pack->Release();
}

}  // namespace Content
