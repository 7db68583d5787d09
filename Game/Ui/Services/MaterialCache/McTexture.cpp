/*
 * Keeps UI textures in two hash tables, one keyed by art file name and mip-map flag, the other by
 * colour. A request looks its key up, creates the entry on a miss, adds a reference for the caller
 * and returns the entry's texture. Initialize has to come before requests, and Shutdown before
 * destruction. An entry owns one texture reference, which its destructor releases, so a texture
 * that a caller still holds outlives its entry.
 */
#include "Game/Ui/Services/MaterialCache/McTexture.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrTexture.h"
#include "Services/File3/File.h"

namespace Ui {

namespace {

// Built by the static initialisers, before the entry function.
CTextureCache s_textureCache;

void* TextureCacheAlloc(size_t bytes) {
    return MemAlloc(MEM_ARENA_DEFAULT, unsigned(bytes), 0, false, __FILE__, __LINE__, TEXTURE_CACHE_MEM_CATEGORY, 0);
}

char16_t* TextureCacheCopyName(const char16_t* filename) {
    // The 1 is for the terminator, which has to be copied too: a name of 5 characters takes (5 +
    // 1) * 2 = 12 bytes.
    const unsigned bytes = (StrLen(filename) + 1) * unsigned(sizeof(char16_t));
    return static_cast<char16_t*>(
        MemDup(MEM_ARENA_DEFAULT, filename, bytes, __FILE__, __LINE__, TEXTURE_CACHE_MEM_CATEGORY, 0));
}

// The opaque magenta of a missing art file, with one log line naming it.
CIGrTexture* TextureCacheMissingArt(const char16_t* filename) {
    char16_t* name = FileRefFormatName(filename);
    LogMsg(LOG_SEVERITY_ERROR, u"Failed to find local UI artwork: %s", name);
    MemFree(name);
    return GrBuildColorTexture(TEXTURE_CACHE_MISSING_COLOR, 0, TEXTURE_CACHE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
}

}  // namespace

// ---- Entries ----

uint32_t CTextureCacheFileKey::GetHash() const {
    // Hashing the name without case keeps the hash in step with operator==: names that compare
    // equal have to give the same hash, or the table would miss the entry and a second texture
    // would be made.
    const uint32_t nameHash = StrHashI(m_filename);
    const uint8_t flag = m_mipMapped ? 1 : 0;
    return HashBytesContinue(HashValue(nameHash), &flag, 1);
}

bool CTextureCacheFileKey::operator==(const CTextureCacheFileKey& other) const {
    if (m_mipMapped != other.m_mipMapped)
        return false;
    // StrCmpI is reached only with two names; a null name equals only another null one.
    if (!m_filename || !other.m_filename)
        return m_filename == other.m_filename;
    return !StrCmpI(m_filename, other.m_filename);
}

// A lookup key only borrows the caller's string, while an entry outlives the request, so it needs
// a name of its own.
TextureCacheFileEntry::TextureCacheFileEntry(const char16_t* filename, bool mipMapped, CIGrTexture* texture,
                                             bool fromFile)
    : CTextureCacheFileKey(TextureCacheCopyName(filename), mipMapped), m_texture(texture), m_fromFile(fromFile) {}

TextureCacheFileEntry::~TextureCacheFileEntry() {
    ASSERTMSG(m_texture, "m_texture");
    GrTextureRelease(m_texture);
    MemFree(const_cast<char16_t*>(m_filename));
}

void* TextureCacheFileEntry::operator new(size_t bytes) {
    return TextureCacheAlloc(bytes);
}

void TextureCacheFileEntry::operator delete(void* entry) {
    MemFree(entry);
}

TextureCacheSolidEntry::TextureCacheSolidEntry(uint32_t color, CIGrTexture* texture)
    : CTextureCacheSolidKey(color), m_texture(texture) {}

TextureCacheSolidEntry::~TextureCacheSolidEntry() {
    ASSERTMSG(m_texture, "m_texture");
    GrTextureRelease(m_texture);
}

void* TextureCacheSolidEntry::operator new(size_t bytes) {
    return TextureCacheAlloc(bytes);
}

void TextureCacheSolidEntry::operator delete(void* entry) {
    MemFree(entry);
}

// ---- The cache ----

bool UiTextureCacheArtExists(const char16_t* filename) {
    // The null output asks only whether the name is a file-id path. Such a path is not looked for
    // as a local file, even when no archive is available.
    if (ExtractArchiveFileId(filename, nullptr))
        return FileIdPathsHaveArchive() && FileExists(filename);
    return DiskFileExists(filename);
}

CTextureCache::CTextureCache()
    : m_fileTextureTable(THashTable<TextureCacheFileEntry, CTextureCacheFileKey>::DEFAULT_MAX_SLOT_COUNT,
                         MEM_ARENA_DEFAULT),
      m_solidTextureTable(THashTable<TextureCacheSolidEntry, CTextureCacheSolidKey>::DEFAULT_MAX_SLOT_COUNT,
                          MEM_ARENA_DEFAULT) {}

CTextureCache::~CTextureCache() {
    ASSERTMSG(!m_isInitialized, "!m_isInitialized");
    ASSERTMSG(!m_fileTextureTable.Head(), "!m_fileTextureTable.Head()");
    ASSERTMSG(!m_solidTextureTable.Head(), "!m_solidTextureTable.Head()");
    m_fileTextureTable.Destroy();
    m_solidTextureTable.Destroy();
}

TextureCacheFileEntry* CTextureCache::CreateFileEntry(const char16_t* filename, bool mipMapped) {
    const uint32_t flags = mipMapped ? TEXTURE_CACHE_FILE_FLAGS_MIPMAPPED : TEXTURE_CACHE_FILE_FLAGS_FLAT;
    CIGrTexture* texture = UiTextureCacheArtExists(filename)
                               ? GrTextureCreateFromFile(filename, flags, TEXTURE_CACHE_MEM_CATEGORY, MEM_ARENA_DEFAULT)
                               : nullptr;
    // Taken before the fallback below fills texture, or the magenta would count as read from the
    // file and be reloaded.
    const bool fromFile = texture != nullptr;
    if (!texture)
        texture = TextureCacheMissingArt(filename);
    // Null only when the colour texture could not be built either; nothing is then cached and the
    // next request tries again.
    return texture ? new TextureCacheFileEntry(filename, mipMapped, texture, fromFile) : nullptr;
}

CIGrTexture* CTextureCache::GetFileTexture(const char16_t* filename, bool mipMapped) {
    ASSERTMSG(m_isInitialized, "m_isInitialized");
    ASSERTMSG(filename, "filename");
    if (!m_isInitialized || !filename)
        return nullptr;
    const TextureCacheFileEntry* entry = UiCacheFindOrCreate(
        m_fileTextureTable, CTextureCacheFileKey(filename, mipMapped),
        [&] { return CreateFileEntry(filename, mipMapped); });
    if (!entry)
        return nullptr;
    // This reference is the caller's, on top of the one the entry keeps: after one request the
    // count is 2, after three it is 4.
    GrTextureAddRef(entry->m_texture);
    return entry->m_texture;
}

CIGrTexture* CTextureCache::GetSolidTexture(uint32_t color) {
    ASSERTMSG(m_isInitialized, "m_isInitialized");
    if (!m_isInitialized)
        return nullptr;
    const TextureCacheSolidEntry* entry =
        UiCacheFindOrCreate(m_solidTextureTable, CTextureCacheSolidKey(color), [&]() -> TextureCacheSolidEntry* {
            CIGrTexture* texture =
                GrBuildColorTexture(color, 0, TEXTURE_CACHE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
            return texture ? new TextureCacheSolidEntry(color, texture) : nullptr;
        });
    if (!entry)
        return nullptr;
    GrTextureAddRef(entry->m_texture);
    return entry->m_texture;
}

void CTextureCache::Initialize() {
    ASSERTMSG(!m_isInitialized, "!m_isInitialized");
    if (m_isInitialized)
        return;
    m_fileTextureTable.Init();
    m_solidTextureTable.Init();
    m_isInitialized = true;
}

// Reloads in place: the texture pointers stay the same, so whoever holds them needs no update. Art
// whose file has gone since it was loaded is skipped.
void CTextureCache::ReloadFileTextures() {
    ASSERTMSG(m_isInitialized, "m_isInitialized");
    if (!m_isInitialized)
        return;
    for (TextureCacheFileEntry* entry = m_fileTextureTable.Head(); entry; entry = m_fileTextureTable.Next(entry)) {
        // The missing-art colour stays until the UI starts again: the
        // materials made of it keep it in any case.
        if (entry->m_fromFile && UiTextureCacheArtExists(entry->Filename()))
            GrTextureReload(entry->m_texture, true);
    }
}

bool CTextureCache::IsLoading() const {
    for (const TextureCacheFileEntry* entry = FirstFileEntry(); entry; entry = NextFileEntry(entry)) {
        // A failed texture counts as finished; without the second test one broken file would keep
        // the answer true.
        if (!GrTextureIsReady(entry->m_texture) && !GrTextureIsMissing(entry->m_texture))
            return true;
    }
    return false;
}

void CTextureCache::Shutdown() {
    ASSERTMSG(m_isInitialized, "m_isInitialized");
    if (!m_isInitialized)
        return;
    // Destroying the tables drops only the cache's own references. With the flag cleared, requests
    // assert and return null until the next Initialize.
    m_fileTextureTable.Destroy();
    m_solidTextureTable.Destroy();
    m_isInitialized = false;
}

}  // namespace Ui

Ui::ITextureCache* UiTextureCacheGet() {
    return &Ui::s_textureCache;
}
