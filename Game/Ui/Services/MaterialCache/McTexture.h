#pragma once
// The UI texture cache: every texture of a UI art file and every one-colour
// texture is made once and handed out with one new reference on each
// request. Entries stay, with the cache's own reference, until Shutdown.
// A missing art file is no error: it shows an opaque magenta texture and
// the log names the file once. The UI material cache is its only user: it
// starts it, forwards its reload to it and stops it. One static cache,
// built at program start; client context thread only.

#include "Core/Collections/Hash.h"

#include <cstdint>

class CIGrTexture;

namespace Ui {

// Entries and their textures: arena Default, category "UI Textures".
inline constexpr unsigned TEXTURE_CACHE_MEM_CATEGORY = 72;
// The colour a missing art file shows (bytes blue, green, red, alpha:
// 255, 0, 255, 255).
inline constexpr uint32_t TEXTURE_CACHE_MISSING_COLOR = 0xFFFF00FF;
// GrTextureCreateFromFile flags of art with and without mip maps.
inline constexpr uint32_t TEXTURE_CACHE_FILE_FLAGS_MIPMAPPED = 0x20;
inline constexpr uint32_t TEXTURE_CACHE_FILE_FLAGS_FLAT = 0x60;

class ITextureCache {
public:
    // The texture of an art file (an archive file-id path or a local path),
    // with or without mip maps, with one reference for the caller.
    virtual CIGrTexture* GetFileTexture(const char16_t* filename, bool mipMapped) = 0;
    // A texture of one colour (ARGB, so its bytes in memory are blue, green,
    // red, alpha), with one reference for the caller.
    virtual CIGrTexture* GetSolidTexture(uint32_t color) = 0;
    virtual void Initialize() = 0;
    // Reads every art file texture again from its file.
    virtual void ReloadFileTextures() = 0;
    // Whether an art file's texture is still loading (not ready, not
    // failed).
    virtual bool IsLoading() const = 0;
    // Destroys every entry.
    virtual void Shutdown() = 0;

protected:
    ~ITextureCache() = default;
};

// ---- Entries ----

// The key of an art file: its name (compared without ASCII case) and the
// mip-map flag.
class CTextureCacheFileKeyFields {
protected:
    template <class T, class K>
    friend class ::THashTable;

    const char16_t* m_filename = nullptr;
    bool m_mipMapped = false;
    CHashLinks m_hashLinks;
};

class CTextureCacheFileKey : public CTextureCacheFileKeyFields {
public:
    using Key = CTextureCacheFileKey;
    using KeyFields = CTextureCacheFileKeyFields;

    CTextureCacheFileKey(const char16_t* filename, bool mipMapped) {
        m_filename = filename;
        m_mipMapped = mipMapped;
    }

    const char16_t* Filename() const { return m_filename; }
    bool MipMapped() const { return m_mipMapped; }
    // The value hash of the name's case-blind hash (lowest byte first), then
    // of the flag as one byte.
    uint32_t GetHash() const;
    bool operator==(const CTextureCacheFileKey& other) const;
};

class TextureCacheFileEntry final : public CTextureCacheFileKey {
public:
    // Takes over the caller's reference to texture; keeps a copy of the name.
    TextureCacheFileEntry(const char16_t* filename, bool mipMapped, CIGrTexture* texture, bool fromFile);
    ~TextureCacheFileEntry();
    TextureCacheFileEntry(const TextureCacheFileEntry&) = delete;
    TextureCacheFileEntry& operator=(const TextureCacheFileEntry&) = delete;

    static void* operator new(size_t bytes);
    static void operator delete(void* entry);

    CIGrTexture* m_texture;
    // Made from the file; false for the missing-art colour, which has no
    // file to read again.
    bool m_fromFile;
};

class CTextureCacheSolidKeyFields {
protected:
    template <class T, class K>
    friend class ::THashTable;

    uint32_t m_color = 0;
    CHashLinks m_hashLinks;
};

class CTextureCacheSolidKey : public CTextureCacheSolidKeyFields {
public:
    using Key = CTextureCacheSolidKey;
    using KeyFields = CTextureCacheSolidKeyFields;

    explicit CTextureCacheSolidKey(uint32_t color) { m_color = color; }

    uint32_t GetHash() const { return HashValue(m_color); }
    bool operator==(const CTextureCacheSolidKey& other) const { return m_color == other.m_color; }
};

class TextureCacheSolidEntry final : public CTextureCacheSolidKey {
public:
    TextureCacheSolidEntry(uint32_t color, CIGrTexture* texture);
    ~TextureCacheSolidEntry();
    TextureCacheSolidEntry(const TextureCacheSolidEntry&) = delete;
    TextureCacheSolidEntry& operator=(const TextureCacheSolidEntry&) = delete;

    static void* operator new(size_t bytes);
    static void operator delete(void* entry);

    CIGrTexture* m_texture;
};

// The entry of key in a cache table, made by create() when it is missing,
// moved to the end of the table's list (which so runs in order of last
// use); null when create answers null.
template <class T, class K, class TCreate>
T* UiCacheFindOrCreate(THashTable<T, K>& table, const K& key, TCreate&& create) {
    const uint32_t hash = key.GetHash();
    T* entry = table.Find(key, hash);
    if (entry)
        table.Remove(entry);
    else
        entry = create();
    if (entry)
        table.Add(entry, hash);
    return entry;
}

// ---- The cache ----

class CTextureCache final : public ITextureCache {
public:
    CTextureCache();
    // Asserts that the cache was shut down and is empty, then frees what is
    // left.
    ~CTextureCache();
    CTextureCache(const CTextureCache&) = delete;
    CTextureCache& operator=(const CTextureCache&) = delete;

    CIGrTexture* GetFileTexture(const char16_t* filename, bool mipMapped) override;
    CIGrTexture* GetSolidTexture(uint32_t color) override;
    void Initialize() override;
    void ReloadFileTextures() override;
    bool IsLoading() const override;
    void Shutdown() override;

    bool IsInitialized() const { return m_isInitialized; }
    // The entries in order of last use.
    const TextureCacheFileEntry* FirstFileEntry() const { return m_fileTextureTable.Head(); }
    const TextureCacheFileEntry* NextFileEntry(const TextureCacheFileEntry* entry) const {
        return m_fileTextureTable.Next(entry);
    }
    const TextureCacheSolidEntry* FirstSolidEntry() const { return m_solidTextureTable.Head(); }

private:
    static TextureCacheFileEntry* CreateFileEntry(const char16_t* filename, bool mipMapped);

    bool m_isInitialized = false;
    THashTable<TextureCacheFileEntry, CTextureCacheFileKey> m_fileTextureTable;
    THashTable<TextureCacheSolidEntry, CTextureCacheSolidKey> m_solidTextureTable;
};

// Whether an art file can be read: a file-id path that an archive holds,
// or an existing local file.
bool UiTextureCacheArtExists(const char16_t* filename);

}  // namespace Ui

Ui::ITextureCache* UiTextureCacheGet();
